/*
 * Turns a plan, and in some cases its simulation result, into small figures and ready-made
 * sentences. The estate part rests on one flat list: estateAssets gathers the plan's property,
 * accounts, policies and grants, trustTotals sums the part held in trusts, and heirTotals and
 * heirDistribution split both parts among the heirs. The bequest and giving answers take an estate
 * figure already in today's dollars, such as terminalEstateToday computes by running a projection
 * of its own. The functions keep no state between calls apart from the fixed intake table, and
 * they leave the plan unchanged.
 */
#include "health/summaries.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "health/estate_figures.hpp"
#include "lib/calendar.hpp"
#include "lib/dmath.hpp"
#include "lib/schedule.hpp"
#include "lib/text.hpp"
#include "plan/values.hpp"
#include "projection/compile.hpp"

namespace vel::health {
namespace {

// Folds a missing trust id and an empty one into the same "no trust" result, so the estate
// functions can test the optional alone. An empty id let through would gather assets under a
// nameless trust and withhold them from their own heirs.
std::optional<std::string> trustIdOf(const schema::Maybe<std::string>& trustId) {
  const std::string* id = trustId.value();
  return id && !id->empty() ? std::optional<std::string>(*id) : std::nullopt;
}

// A missing list and an empty one both come out empty, which means nothing is directed. Heir ids
// and shares are copied unchecked; heirDistribution does its own filtering.
std::vector<EstateAllocation> allocationsOf(const std::optional<std::vector<plan::BequestAllocation>>& allocations) {
  std::vector<EstateAllocation> out;
  if (allocations)
    for (const plan::BequestAllocation& a : *allocations) out.push_back({a.heirId, a.percent});
  return out;
}

// Works for record types that share id, trustId, bequestAllocations and description; only the
// field holding the value differs, so the caller passes a reader for it. Callers must spell out T,
// because it cannot be deduced from a lambda, and the lambda must capture nothing to convert to a
// function pointer.
template <typename T>
void addAssets(std::vector<EstateAsset>& out, const std::vector<T>& items, EstateAssetKind kind, const char* fallback,
               double (*valueOf)(const T&)) {
  for (const T& item : items)
    out.push_back({kind, item.id, valueOf(item), trustIdOf(item.trustId), allocationsOf(item.bequestAllocations),
                   item.description.empty() ? std::string(fallback) : item.description});
}

// The first amount creates the key, even when that amount is zero. A key's presence therefore
// means that something was assigned, not that it is worth anything, and heirsAnswer relies on that
// difference.
void addTo(schema::OrderedMap<double>& totals, const std::string& key, double amount) {
  if (double* total = totals.find(key)) *total += amount;
  else totals.set(key, amount);
}

// The pointer refers into the plan's own heir list, so it holds only while that list stays
// unchanged. Null means the id names no heir now in the plan.
const plan::Heir* heirWithId(const plan::Plan& p, std::string_view id) {
  for (const plan::Heir& h : p.heirs)
    if (h.id == id) return &h;
  return nullptr;
}

std::string trustLabel(const plan::Trust& t) {
  if (!t.name.empty()) return t.name;
  return t.type == plan::TrustType::revocable ? "Revocable trust" : "Irrevocable trust";
}

const char* goalKind(const plan::BequestGoal& goal) {
  return goal.kind == plan::BequestGoalKind::heirs ? "heirs" : "charity";
}

// An amount can remain stored while the goal is switched off, so both are checked. The three
// answers below share this test and so agree on whether a goal exists.
bool hasGoal(const plan::BequestGoal& goal) { return goal.enabled && goal.amountTodayDollars > 0; }

}  // namespace

// With 3% inflation, needs of 50,000 and then 51,500 discount to 50,000 each, so the liabilities
// are 100,000. Starting investments of 95,000 then give a ratio of 0.95, which falls in the medium
// band.
FundedRatio fundedRatio(const plan::Plan& p, const engine::SimulationResult& result) {
  FundedRatio out;
  out.assets = result.summary.startingTotalInvestments;
  double discount = 1;
  for (const engine::YearResult& y : result.yearResults) {
    // The shortfall is added because spending the portfolio could not pay is still a need; without
    // it, a plan that runs dry would look better funded. Surplus put back offsets withdrawals, but
    // a year with a net surplus counts as zero and does not reduce other years' needs.
    const double need = std::max(0.0, y.actualWithdrawal + y.withdrawalShortfall - y.reinvestedSurplus);
    out.pvLiabilities += need / discount;
    // Updated after use, so the first simulated year counts at face value and each later one is
    // divided by the inflation built up before it. The rate is looked up by distance from the
    // retirement start year, not by position in the results.
    discount *= 1 + plan::rateAtOffset(p.retirement.inflation, y.year - p.retirement.startYear);
  }
  // With no liabilities the ratio is set to infinity instead of divided, since zero assets over
  // zero would give NaN, fail both comparisons below and land in the low band. Infinity lands in
  // the high band.
  out.ratio = out.pvLiabilities == 0 ? std::numeric_limits<double>::infinity() : out.assets / out.pvLiabilities;
  out.band = out.ratio >= 1 ? FundedRatioBand::high : out.ratio >= 0.9 ? FundedRatioBand::medium : FundedRatioBand::low;
  return out;
}

// The terminal year is read as the depletion year only once the flag says the money did not last,
// so the flag has to be tested first.
std::optional<int64_t> depletionYear(const engine::SimulationResult& result) {
  if (result.summary.moneyLastedFullHorizon) return std::nullopt;
  return result.summary.terminalYear;
}

std::optional<int64_t> lastProjectionYear(const engine::SimulationResult& result) {
  if (result.yearResults.empty()) return std::nullopt;
  return result.yearResults.back().year;
}

// Built once on first use and shared by reference from then on. The ids are matched against stored
// records by unansweredIntakeFacts, so renaming one makes a record that still holds the old id
// read as empty.
const std::vector<IntakeFact>& intakeFacts() {
  static const std::vector<IntakeFact> kFacts = {
      {"monthlySocialSecurity", "Monthly Social Security",
       "The plan will project as though no Social Security is coming, which understates their income for life and "
       "usually makes the plan look far worse than it is."},
      {"monthlyPension", "Monthly pension",
       "The plan will project as though there is no pension. Same direction as Social Security: it understates "
       "guaranteed income and overstates what the portfolio has to carry."},
      {"taxableCostBasis", "Cost basis of the taxable account",
       "The plan falls back to its own assumption about how much of the account is gain, which changes the tax on "
       "every sale — and so changes what they can actually spend."},
      {"housingMonthly", "Monthly housing cost",
       "The plan will show no housing cost at all, which understates spending by the largest single line most "
       "households have."},
      {"preMedicarePremiumMonthly", "Pre-Medicare health premium",
       "The plan will show no premium in the years before Medicare, understating spending across the most expensive "
       "stretch of most early retirements."},
      {"preMedicareOop", "Pre-Medicare out-of-pocket costs",
       "The plan will show no out-of-pocket medical cost before Medicare, understating spending across the same "
       "expensive stretch as the premium — and an entry that only said \"same as above\" would be read past by "
       "whoever has to decide the placeholder is acceptable."},
  };
  return kFacts;
}

// The record is taken whole or not at all: a single entry that is not a string or not a known id
// empties the result instead of being skipped. An accepted list comes back in table order with
// repeats merged, so preMedicareOop, monthlyPension, monthlyPension yields monthlyPension and then
// preMedicareOop.
std::vector<IntakeFact> unansweredIntakeFacts(const Json& record) {
  if (!record.is_object()) return {};
  const auto asked = record.find("askedAt");
  const auto unanswered = record.find("unanswered");
  // Each lookup is compared with end() before it is dereferenced, so the order of these tests
  // matters.
  if (asked == record.end() || !asked->is_string() || unanswered == record.end() || !unanswered->is_array()) return {};
  const auto& facts = intakeFacts();
  for (const Json& id : *unanswered) {
    if (!id.is_string()) return {};
    if (std::none_of(facts.begin(), facts.end(), [&](const IntakeFact& f) { return f.id == id.get<std::string>(); }))
      return {};
  }
  std::vector<IntakeFact> out;
  for (const IntakeFact& f : facts)
    if (std::any_of(unanswered->begin(), unanswered->end(), [&](const Json& id) { return id == f.id; }))
      out.push_back(f);
  return out;
}

// For the pension and cost basis facts this gives "Still to find out: monthly pension, cost basis
// of the taxable account."
std::string intakeGapSentence(const std::vector<IntakeFact>& facts) {
  if (facts.empty()) return "Nothing was left unanswered.";
  std::string labels;
  for (const IntakeFact& f : facts) {
    if (!labels.empty()) labels += ", ";
    std::string lower = f.label;
    // The character goes through unsigned char because tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    labels += lower;
  }
  return "Still to find out: " + labels + ".";
}

// Sums investment balances, without the cash accounts, and yearly recurring income, then picks a
// band whose lower bound is inclusive. Exactly 1,000,000 falls in "$1M–$2M", and 9,000 a month
// makes 108,000 a year, in "$100k–$175k". Below 500,000 or 100,000 the band stays unset and is not
// named in the filled list, leaving the question open.
LtcIntakeBands ltcIntakeBands(const plan::Plan& p) {
  double investable = 0, income = 0;
  for (const plan::Investment& inv : p.investments) investable += inv.balance;
  for (const plan::IncomeStream& s : p.income)
    if (const auto* r = std::get_if<plan::RecurringIncome>(&s.value)) income += r->monthlyAmountTodayDollars * 12;
  LtcIntakeBands out;
  if (investable >= 5000000) out.investableBand = "$5M+";
  else if (investable >= 2000000) out.investableBand = "$2M–$5M";
  else if (investable >= 1000000) out.investableBand = "$1M–$2M";
  else if (investable >= 500000) out.investableBand = "$500k–$1M";
  if (income >= 300000) out.incomeBand = "$300k+";
  else if (income >= 175000) out.incomeBand = "$175k–$300k";
  else if (income >= 100000) out.incomeBand = "$100k–$175k";
  out.planningScope = p.individuals.size() > 1 ? LtcPlanningScope::couple : LtcPlanningScope::client_only;
  out.existingCoverage = nullptr;
  if (out.investableBand) out.filled.emplace_back("what they hold");
  if (out.incomeBand) out.filled.emplace_back("what they earn");
  return out;
}

// The MM-DD parts are compared as text, which matches calendar order because they are zero-padded.
// Someone born 1960-06-15 is 64 on 2025-06-14 and 65 a day later; a birthday on 02-29 counts from
// 03-01 in common years. Both strings need ten characters, since substr would otherwise compare a
// cut-off date or throw.
std::optional<int64_t> ageOnDate(std::string_view dateOfBirth, std::string_view onDate) {
  const auto born = engine::yearOfDate(dateOfBirth);
  const auto on = engine::yearOfDate(onDate);
  if (!born || !on || *born < 1900 || dateOfBirth.size() < 10 || onDate.size() < 10) return std::nullopt;
  const bool birthdayPassed = onDate.substr(5, 5) >= dateOfBirth.substr(5, 5);
  return *on - *born - (birthdayPassed ? 0 : 1);
}

// Assets are listed even when they are worth nothing or assigned to nobody; filtering is left to
// the callers. A policy counts at its cash value, not at what it would pay on death.
std::vector<EstateAsset> estateAssets(const plan::Plan& p) {
  std::vector<EstateAsset> out;
  using K = EstateAssetKind;
  addAssets<plan::Home>(out, p.homes, K::home, "Home", [](const plan::Home& h) { return h.currentValue; });
  addAssets<plan::RentalProperty>(out, p.rentals, K::rental, "Rental property",
                                  [](const plan::RentalProperty& r) { return r.currentValue; });
  addAssets<plan::Investment>(out, p.investments, K::investment, "Investment account",
                              [](const plan::Investment& i) { return i.balance; });
  addAssets<plan::Policy>(out, p.policies, K::policy, "Insurance policy",
                          [](const plan::Policy& x) { return x.cashValue; });
  addAssets<plan::Vehicle>(out, p.vehicles, K::vehicle, "Vehicle",
                           [](const plan::Vehicle& v) { return v.currentValue; });
  // Grants are a variant, so the shared fields are reached through a visitor, while the value is
  // computed from the whole grant and not from the alternative inside it.
  for (const plan::EquityGrant& grant : p.equityGrants)
    std::visit(
        [&](const auto& g) {
          out.push_back({K::equityGrant, g.id, equityGrantValue(grant), trustIdOf(g.trustId),
                         allocationsOf(g.bequestAllocations),
                         g.description.empty() ? std::string("Equity grant") : g.description});
        },
        grant.value);
  addAssets<plan::CashAccount>(out, p.cashAccounts, K::cash, "Cash account",
                               [](const plan::CashAccount& a) { return a.balance; });
  return out;
}

// A trust that holds no assets has no entry here, which is why the callers read a missing total as
// zero.
schema::OrderedMap<double> trustTotals(const plan::Plan& p) {
  schema::OrderedMap<double> out;
  for (const EstateAsset& a : estateAssets(p))
    if (a.trustId) addTo(out, *a.trustId, a.value);
  return out;
}

// An asset held in a trust reaches heirs only through the trust's beneficiary shares; its own
// allocations are ignored, or it would be counted twice. Shares are fractions: 0.5 of a 400,000
// home plus 0.25 of a trust holding 600,000 gives an heir 200,000 + 150,000 = 350,000.
schema::OrderedMap<double> heirTotals(const plan::Plan& p) {
  schema::OrderedMap<double> out;
  for (const EstateAsset& a : estateAssets(p))
    if (!a.trustId)
      for (const EstateAllocation& al : a.bequestAllocations) addTo(out, al.heirId, a.value * al.percent);
  const schema::OrderedMap<double> trusts = trustTotals(p);
  for (const plan::Trust& t : p.trusts) {
    const double* total = trusts.find(t.id);
    for (const plan::BequestAllocation& al : t.beneficiaryAllocations)
      addTo(out, al.heirId, (total ? *total : 0) * al.percent);
  }
  return out;
}

// Follows the same two routes as heirTotals but keeps only positive flows to heirs still in the
// plan, so that the source totals and the heir totals describe the same money.
HeirDistribution heirDistribution(const plan::Plan& p) {
  HeirDistribution out;
  schema::OrderedMap<double> byHeir;
  const auto addSource = [&](const std::string& label, double value, const std::vector<EstateAllocation>& allocations) {
    // The source is what flows on to the heirs of the plan: a share left to a removed
    // heir (or never directed) does not swell it past the flows drawn out of it.
    DistributionSource source{label, 0, {}};
    for (const EstateAllocation& al : allocations) {
      // If 0.6 of a 100,000 account goes to a present heir and 0.4 to a removed one, the source
      // shows 60,000. The negated comparisons also turn away NaN, which a plain "<= 0" test would
      // let through.
      if (!heirWithId(p, al.heirId) || !(al.percent > 0)) continue;
      const double amount = value * al.percent;
      if (!(amount > 0)) continue;
      source.byHeir.push_back({al.heirId, amount});
      source.total += amount;
      addTo(byHeir, al.heirId, amount);
    }
    if (!source.byHeir.empty()) out.sources.push_back(std::move(source));
  };
  for (const EstateAsset& a : estateAssets(p))
    if (!a.trustId) addSource(a.label, a.value, a.bequestAllocations);
  const schema::OrderedMap<double> trusts = trustTotals(p);
  for (const plan::Trust& t : p.trusts) {
    const double* total = trusts.find(t.id);
    addSource(trustLabel(t), total ? *total : 0, allocationsOf(t.beneficiaryAllocations));
  }
  // Walking the plan's heirs keeps the output in plan order, whatever order the flows arrived in.
  for (const plan::Heir& h : p.heirs)
    if (const double* total = byHeir.find(h.id); total && *total > 0)
      out.heirs.push_back({h.id, h.name.empty() ? std::string("Unnamed heir") : h.name, *total});
  return out;
}

std::vector<PreRetirementRow> preRetirementBalances(const plan::Plan& p, int64_t currentYear) {
  std::vector<PreRetirementRow> rows;
  // The projection itself starts this year when it simulates from today; only the years
  // before its first simulated year are grown here.
  const int64_t firstSimulated = p.retirement.simulateFromCurrentYear ? currentYear : p.retirement.startYear;
  if (currentYear >= firstSimulated) return rows;
  // Each bucket's balances compound at its first account's own rate, else the plan's
  // first-year target return; homes and rentals at their first record's appreciation.
  const double fallback = rateForYearOffset(engine::rateTableOf(p.retirement.targetReturn), 0);
  struct Group {
    std::string bucket;
    double balance = 0;
    double rate = 0;
  };
  std::vector<Group> groups;
  for (const plan::Investment& inv : p.investments) {
    const std::string bucket(plan::toString(inv.bucket));
    auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.bucket == bucket; });
    // Only the first account in a bucket sets the rate; later ones add balance alone. Accounts of
    // 100,000 at 5% and 300,000 at 7% in one bucket grow as 400,000 at 5%, or 441,000 after two
    // years. The iterator is taken from insert because growing the vector invalidates the old one.
    if (g == groups.end()) g = groups.insert(groups.end(), {bucket, 0, inv.ratePerYear.value_or(fallback)});
    g->balance += inv.balance;
  }
  double homes = 0;
  double rentals = 0;
  for (const plan::Home& h : p.homes) homes += h.currentValue;
  for (const plan::RentalProperty& r : p.rentals) rentals += r.currentValue;
  // The check keeps front() off an empty list. The 0.03 used then has no effect, since it is
  // applied to a balance of zero.
  const double homeRate = p.homes.empty() ? 0.03 : p.homes.front().appreciationRatePerYear;
  const double rentalRate = p.rentals.empty() ? 0.03 : p.rentals.front().appreciationRatePerYear;
  const auto grown = [](double amount, double rate, int64_t years) {
    return amount * dmath::pow(1 + rate, static_cast<double>(years));
  };
  // The first row has t = 0 and shows today's balances; from 2025 with a first simulated year of
  // 2028, the rows are 2025, 2026 and 2027. Each year is grown from today's amount and not from
  // the previous row, so rounding does not build up.
  for (int64_t year = currentYear; year < firstSimulated; ++year) {
    const int64_t t = year - currentYear;
    PreRetirementRow row{year, {}, std::round(grown(homes, homeRate, t) + grown(rentals, rentalRate, t))};
    for (const Group& g : groups) row.byBucket.set(g.bucket, std::round(grown(g.balance, g.rate, t)));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Runs a full simulation on every call, so a caller needing the figure for several answers should
// compute it once and pass it on. Input validation is switched off for this run, so the plan has
// to be well formed before it gets here.
double terminalEstateToday(const plan::Plan& p, const refdata::RefDataHandle& refData) {
  const auto saved = engine::yearOfDate(p.meta.updatedAt);
  engine::SimulateOptions options;
  options.currentYear = saved ? std::optional<int64_t>(*saved) : std::nullopt;
  options.refData = refData;
  options.validateInput = false;
  options.trace = false;
  const engine::SimulationResult result = engine::simulate(engine::compilePlan(p), options);
  // The dollars are those of the year the plan was saved, matching the year the run starts from.
  // If the save date does not read, the retirement start year becomes the base and the simulation
  // is given no current year.
  const int64_t base = saved ? *saved : p.retirement.startYear;
  return result.summary.terminalBalance / inflationFactorToYear(engine::rateTableOf(p.retirement.inflation),
                                                                p.retirement.startYear, result.summary.terminalYear,
                                                                base);
}

// The estate must already be in today's dollars, because the goal is stated that way. An estate
// equal to the goal meets it; 450,000 against a goal of 500,000 falls short by 50,000.
Answer bequestGoalAnswer(const plan::Plan& p, double estateToday) {
  const plan::BequestGoal& goal = p.retirement.bequestGoal;
  const std::string estate = dollars(estateToday);
  if (!hasGoal(goal))
    return {"No bequest goal is set in this plan.",
            {{"This plan's projected terminal estate is " + estate + " (today's $)",
              "No target is set to compare it against — set a bequest goal on the Estate screen to see whether this "
              "plan is on track to hit it."}}};
  const std::string target = dollars(goal.amountTodayDollars);
  const std::string start = "This plan's projected terminal estate (" + estate + ", today's $) ";
  return {"Here's what this plan's numbers show against its " + target + " bequest goal.",
          {{estateToday >= goal.amountTodayDollars
                ? start + "meets the " + target + " goal for " + goalKind(goal)
                : start + "falls short of the " + target + " goal for " + goalKind(goal) + " by " +
                      dollars(goal.amountTodayDollars - estateToday),
            "Same figure Plan Health's bequest-goal check (G10) reports, deflated to today's dollars using this plan's "
            "inflation assumption."}}};
}

// Gifts that are switched off are left out. The total adds the yearly amounts of the enabled gifts
// without regard to their start and stop years, which the detail text gives for each gift.
Answer givingAnswer(const plan::Plan& p, double estateToday) {
  Answer out{"Here's what this plan already models for lifetime and charitable giving.", {}};
  std::vector<const plan::LifetimeGift*> gifts;
  for (const plan::LifetimeGift& g : p.lifetimeGifts)
    if (g.enabled) gifts.push_back(&g);
  if (gifts.empty()) {
    out.steps.push_back({"No lifetime gifts are configured in this plan",
                         "Lifetime gifts (money or appreciated stock given away while alive) are entered on the Estate "
                         "screen — each debits a chosen taxable account every year it's active."});
  } else {
    double total = 0;
    std::string detail;
    for (const plan::LifetimeGift* g : gifts) {
      total += g->annualAmountTodayDollars;
      if (!detail.empty()) detail += " ";
      detail += (g->description.empty() ? std::string("Untitled gift") : g->description) +
                (g->recipientName.empty() ? std::string() : " to " + g->recipientName) + ": " +
                dollars(g->annualAmountTodayDollars) + "/yr, " +
                (g->mode == plan::GiftMode::cash ? "sold from" : "transferred in-kind from") +
                " its source account, starting " + std::to_string(g->startYear) +
                (g->stopYear ? " through " + std::to_string(*g->stopYear) : std::string(" with no end date set")) + ".";
    }
    out.steps.push_back({"This plan has " + std::to_string(gifts.size()) + " active lifetime gift" +
                             (gifts.size() == 1 ? "" : "s") + " totaling " + dollars(total) + "/yr (today's $)",
                         detail});
  }
  const plan::BequestGoal& goal = p.retirement.bequestGoal;
  // Only a charitable goal belongs in this answer; a goal for heirs is covered by
  // bequestGoalAnswer.
  if (hasGoal(goal) && goal.kind == plan::BequestGoalKind::charity)
    out.steps.push_back({"This plan also has a charitable bequest goal of " + dollars(goal.amountTodayDollars) +
                             " (today's $) at death",
                         "Projected terminal estate is " + dollars(estateToday) +
                             " (today's $) — see \"Can I leave a minimum estate?\" for the full comparison against "
                             "this goal."});
  return out;
}

Answer heirsAnswer(const plan::Plan& p) {
  const plan::BequestGoal& goal = p.retirement.bequestGoal;
  if (p.heirs.empty())
    return {"No heirs are set up in this plan yet.",
            {{"Add heirs on the Estate screen to split bequests unevenly",
              hasGoal(goal)
                  ? "Right now the only bequest figure is a single flat target — " + dollars(goal.amountTodayDollars) +
                        " (today's $) for " + goalKind(goal) +
                        " as one number. Add named heirs, then assign a % share of a specific asset or trust to each "
                        "one, to leave different amounts to different people."
                  : "Add named heirs, then assign each a % share of a specific asset (or of a trust holding several "
                    "assets) to leave different amounts to different people."}}};
  const schema::OrderedMap<double> totals = heirTotals(p);
  Answer out;
  std::vector<std::string> unassigned;
  for (const plan::Heir& h : p.heirs) {
    const std::string name = h.name.empty() ? "Unnamed heir" : h.name;
    // Tests for an entry, not for an amount: an heir who is a beneficiary of a trust holding
    // nothing is shown with a zero total, not listed as unassigned.
    if (const double* total = totals.find(h.id))
      out.steps.push_back(
          {name + (h.relationship.empty() ? "" : " (" + h.relationship + ")") + ": " + dollars(*total),
           "Current value of everything assigned to this heir, directly or through a trust — not a simulated "
           "terminal-year projection."});
    else unassigned.push_back(h.name.empty() ? "Unnamed" : h.name);
  }
  // Heirs without a share are gathered into a single closing step, after the heirs who have one.
  if (!unassigned.empty()) {
    std::string names;
    for (const std::string& n : unassigned) names += (names.empty() ? "" : ", ") + n;
    out.steps.push_back(
        {std::to_string(unassigned.size()) +
             (unassigned.size() == 1 ? " heir has no assigned share yet" : " heirs have no assigned share yet"),
         names});
  }
  const std::size_t m = totals.entries.size(), n = p.heirs.size();
  out.headline = m > 0 ? std::to_string(m) + " of " + std::to_string(n) + (n == 1 ? " heir" : " heirs") +
                             (m == 1 ? " has" : " have") + " an assigned share."
                       : "Heirs exist, but nothing is assigned to any of them yet.";
  return out;
}

}  // namespace vel::health
