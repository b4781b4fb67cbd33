/*
 * Turns one projected year plus the plan into a nine-box picture of the household, where the rows
 * carry the printed figures and the leaves say where a figure comes from and which screen changes
 * it. buildYearView fills the boxes through one builder function per box, then adds the findings
 * counts. The builders share the small helpers above them, which make the leaf sources, name the
 * owners and order the buckets. yearViewBox, everActiveLabels and leafTrend read finished views
 * through the one kBoxes table; the last two rebuild a view for every year they are given, so
 * their cost grows with the length of the projection.
 */
#include "reports/year_view.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "health/entry_labels.hpp"
#include "projection/result_checks.hpp"
#include "rules/accounts/accounts.hpp"
#include "rules/household/income_plan.hpp"

namespace vel::reports {
namespace {

using engine::YearResult;

constexpr const char* kComputedReason =
    "The engine works this out from the rest of the plan, so there is nothing here to type over.";
constexpr const char* kCategoryReason =
    "This is a category totalling several records, so there is no single figure to change here.";

// Ties a leaf kind to the plan list holding its record and to the screen that edits it; `rest`
// names what else that screen can change. The pointers refer to string literals, so nothing here
// is owned.
struct RecordEditor {
  LeafSourceKind kind;
  const char* list;
  const char* route;
  const char* label;
  const char* rest;
};

// The screen that edits the whole record behind a quick-editable figure.
constexpr RecordEditor kRecordEditors[] = {
    {LeafSourceKind::investmentAccount, "investments", "/assets", "Assets", "growth, contributions, balance history"},
    {LeafSourceKind::cashAccount, "cashAccounts", "/assets", "Assets", "interest, and what it is for"},
    {LeafSourceKind::home, "homes", "/housing", "Housing", "mortgage, costs, and a future sale"},
    {LeafSourceKind::vehicle, "vehicles", "/vehicle", "Vehicles", "loan, running costs and replacement"},
    {LeafSourceKind::rental, "rentals", "/rental", "Rentals", "rent, costs and mortgage"},
    {LeafSourceKind::oneTimeEvent, "oneTimeEvents", "/budget", "Budget", "its category and exact date"},
    {LeafSourceKind::termLife, "termLife", "/survivor-protection", "Survivor Protection",
     "premium, term length and who it covers"},
    {LeafSourceKind::ltcScenario, "ltcScenarios", "/ltc-funding", "Long-Term Care",
     "when care starts, how long it lasts and what it costs"},
    {LeafSourceKind::mortgage, "homes", "/housing", "Housing", "rate, payment, payoff date and refinancing"},
    {LeafSourceKind::policy, "policies", "/assets", "Assets", "growth rate, money type and who it belongs to"},
    {LeafSourceKind::incomeStream, "income", "/income", "Income", "tax treatment, escalation, survivor"},
};

// Builds a source that cannot be edited in place. It leaves the id and list unset; savingsBox adds
// an id afterwards so that leafTrend can tell one account from another.
LeafSource routeOnly(LeafSourceKind kind, std::string reason) {
  LeafSource s;
  s.kind = kind;
  s.quickEdit = QuickEditMode::routeOnly;
  s.reason = std::move(reason);
  return s;
}

LeafSource computedSource(std::string reason = kComputedReason) {
  return routeOnly(LeafSourceKind::computed, std::move(reason));
}
LeafSource categorySource(std::string reason = kCategoryReason) {
  return routeOnly(LeafSourceKind::category, std::move(reason));
}

// The record-backed source of one record; `list` overrides the kind's list (a
// mortgage is held by a home or by a rental property).
LeafSource recordSource(LeafSourceKind kind, const std::string& id, const char* list = nullptr) {
  LeafSource s;
  s.kind = kind;
  s.id = id;
  s.quickEdit = QuickEditMode::available;
  // The search does not stop at the first hit, so a kind must appear once in the table or the
  // later row would win. A kind missing from the table keeps its id but gets no list or editor.
  for (const RecordEditor& e : kRecordEditors)
    if (e.kind == kind) {
      s.list = list ? list : e.list;
      s.editorRoute = e.route;
      s.editorLabel = e.label;
      s.editorRest = e.rest;
    }
  // The table sends mortgages to Housing, but a loan held by a rental property is edited on
  // Rentals. Only the route and label change; the text about rate, payment and payoff stays as the
  // table gave it.
  if (kind == LeafSourceKind::mortgage && list && std::string_view(list) == "rentals") {
    s.editorRoute = "/rental";
    s.editorLabel = "Rentals";
  }
  return s;
}

// Rule of the single record: one record gives its own source, none or several a total.
LeafSource singleRecord(LeafSourceKind kind, const std::vector<std::string>& ids, const std::string& noun) {
  // With one id the total and that record are the same thing, so the leaf can offer an edit. For
  // example, one home gives a `home` source, while two homes, or none, give a bucketTotal with a
  // reason.
  if (ids.size() == 1) return recordSource(kind, ids.front());
  return routeOnly(LeafSourceKind::bucketTotal,
                   "This adds up every one of your " + noun + ", so there is no single figure to change here.");
}

template <class Records, class Pred>
std::vector<std::string> idsOf(const Records& records, Pred keep) {
  // Ids come out in plan order, and singleRecord relies on their count, so the filter passed in
  // must select the same records as the amount shown beside it.
  std::vector<std::string> ids;
  for (const auto& r : records)
    if (keep(r)) ids.push_back(r.id);
  return ids;
}
template <class Records>
std::vector<std::string> idsOf(const Records& records) {
  return idsOf(records, [](const auto&) { return true; });
}

YearViewNode box(std::string title, const char* route, const char* routeLabel) {
  YearViewNode n;
  n.title = std::move(title);
  n.route = route;
  n.routeLabel = routeLabel;
  return n;
}

MapLeaf leaf(std::string label, double amount, LeafSource source) {
  MapLeaf l;
  l.label = std::move(label);
  l.amount = amount;
  l.source = std::move(source);
  return l;
}

// Holds a reference to the plan, so it must not outlive it. Names are looked up by position: index
// 0 is the primary and index 1 the spouse, with a generic word when the person is absent or has a
// blank name.
struct Owners {
  const plan::Plan& plan;
  std::string name(LeafOwner who) const {
    if (who == LeafOwner::joint) return "Joint";
    const size_t at = who == LeafOwner::primary ? 0 : 1;
    if (at < plan.individuals.size() && !plan.individuals[at].name.empty()) return plan.individuals[at].name;
    return who == LeafOwner::primary ? "Primary" : "Spouse";
  }
  // Sets the owner and the printed name together so the two cannot disagree.
  void give(MapLeaf& l, LeafOwner who) const {
    l.who = who;
    l.whoName = name(who);
  }
};

LeafOwner ownerOf(plan::OwnerId id) {
  switch (id) {
    case plan::OwnerId::primary: return LeafOwner::primary;
    case plan::OwnerId::spouse: return LeafOwner::spouse;
    default: return LeafOwner::joint;
  }
}

// Returns false and leaves `out` untouched for any other text, so the caller must test the result
// before using it.
bool ownerFromText(std::string_view text, LeafOwner& out) {
  if (text == "primary") out = LeafOwner::primary;
  else if (text == "spouse") out = LeafOwner::spouse;
  else if (text == "joint") out = LeafOwner::joint;
  else return false;
  return true;
}

// Inherited accounts are left out because assetsBox reports them on a row of their own. The
// pointers refer into plan.investments and hold only while that vector is unchanged.
std::vector<const plan::Investment*> investmentsIn(const plan::Plan& plan, std::string_view bucket) {
  std::vector<const plan::Investment*> out;
  for (const plan::Investment& inv : plan.investments)
    if (!inv.inheritedInfo && toString(inv.bucket) == bucket) out.push_back(&inv);
  return out;
}

// The owner every investment account of the bucket shares, when they share one.
std::optional<LeafOwner> bucketOwner(const plan::Plan& plan, std::string_view bucket) {
  const std::vector<const plan::Investment*> accounts = investmentsIn(plan, bucket);
  // An empty bucket has no owner, and this check also keeps front() below from being called on an
  // empty vector. Two accounts held by primary and spouse give no owner either, rather than
  // counting as joint.
  if (accounts.empty()) return std::nullopt;
  for (const plan::Investment* inv : accounts)
    if (inv->ownedBy != accounts.front()->ownedBy) return std::nullopt;
  return ownerOf(accounts.front()->ownedBy);
}

// Bucket amounts, largest first (a stable order for equal amounts).
std::vector<std::pair<std::string, double>> bucketRows(const engine::BucketMap& amounts) {
  // Zero buckets are dropped, while a negative amount is kept and sorts last. Equal amounts stay
  // in bucket enum order, because the rows are collected in that order before the stable sort.
  std::vector<std::pair<std::string, double>> rows;
  for (int i = 0; i < engine::kBucketCount; ++i)
    if (amounts[static_cast<size_t>(i)] != 0)
      rows.emplace_back(std::string(engine::bucketId(static_cast<engine::Bucket>(i))), amounts[static_cast<size_t>(i)]);
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return rows;
}

void addRow(YearViewNode& n, std::string label, double amount) { n.rows.push_back({std::move(label), amount}); }

double categoryIncome(const YearResult& y, engine::IncomeCategory c) {
  return y.income.byCategory[static_cast<size_t>(c)];
}

// The rows break income down by category, while the leaves break it down by stream when the year
// has stream detail. The total is the engine's own figure, not a sum of either.
YearViewNode incomeBox(const plan::Plan& plan, const YearResult& y, const Owners& owners) {
  using engine::IncomeCategory;
  YearViewNode n = box("Income", "/income", "Income");
  n.total = y.income.total;
  addRow(n, "Employment", categoryIncome(y, IncomeCategory::employment));
  addRow(n, "Social Security", categoryIncome(y, IncomeCategory::socialSecurity));
  addRow(n, "Pension", categoryIncome(y, IncomeCategory::pension));
  addRow(n, "Annuity", categoryIncome(y, IncomeCategory::annuity));
  addRow(n, "VA benefit", categoryIncome(y, IncomeCategory::vaBenefit));
  addRow(n, "Rental", categoryIncome(y, IncomeCategory::rental));
  addRow(n, "Other", categoryIncome(y, IncomeCategory::other));
  addRow(n, "Lump sums", categoryIncome(y, IncomeCategory::lumpSum));
  (void)plan;
  // Without stream detail the categories stand in as leaves. Zero categories are skipped here,
  // though they remain as rows.
  if (y.incomeByStream.empty()) {
    for (const YearViewRow& r : n.rows)
      if (r.amount != 0) n.leaves.push_back(leaf(r.label, r.amount, categorySource()));
    return n;
  }
  double streams = 0;
  for (const projection::IncomeRow& s : y.incomeByStream) {
    MapLeaf l = leaf(s.description, s.amount, recordSource(LeafSourceKind::incomeStream, s.streamId));
    // A stream attributed to some other text simply carries no owner.
    LeafOwner who{};
    if (ownerFromText(s.attributedTo, who)) owners.give(l, who);
    l.anchorId = "de-income-" + s.streamId;
    n.leaves.push_back(std::move(l));
    streams += s.amount;
  }
  // Whatever the streams do not explain gets a leaf of its own, so that the leaves add up to the
  // total within half a cent. With a total of 90,000, streams of 72,000 and rental income of
  // 18,000, the 18,000 left over matches the rental category and is labelled Rental. Had 20,000
  // been left over, the whole 20,000 would become "Everything else".
  const double remainder = n.total - streams;
  if (std::abs(remainder) >= 0.005) {
    const double rental = categoryIncome(y, IncomeCategory::rental);
    if (std::abs(remainder - rental) <= 0.005) {
      MapLeaf l =
          leaf("Rental", remainder,
               categorySource("Rental income comes from the properties themselves, so it is changed on Rentals."));
      l.to = "/rental";
      l.toLabel = "Rentals";
      n.leaves.push_back(std::move(l));
    } else {
      n.leaves.push_back(leaf("Everything else", remainder, categorySource()));
    }
  }
  return n;
}

YearViewNode savingsBox(const plan::Plan& plan, const YearResult& y, const Owners& owners) {
  YearViewNode n = box("Savings", "/assets", "Assets");
  for (const household::ContributionRow& c : y.trace.contributionDetail) {
    // `inv` stays null when no investment has the contribution's account id. The label then falls
    // back to the bucket text, or to "Account" if that is empty, and the leaf gets no owner.
    const plan::Investment* inv = nullptr;
    for (const plan::Investment& i : plan.investments)
      if (i.id == c.accountId) inv = &i;
    std::string label = inv && !inv->description.empty() ? inv->description
                        : !c.bucket.empty()              ? c.bucket
                                                         : std::string("Account");
    // The figure is everything that reached the account: 10,000 from the employee, 4,000 of
    // employer match and 1,000 of overflow show as 15,000.
    const double amount = c.employeeAmount + c.employerMatchAmount + c.overflowAmount;
    addRow(n, label, amount);
    LeafSource s = routeOnly(LeafSourceKind::account,
                             "This is what the plan contributes this year, worked out from the account's settings.");
    s.id = c.accountId;
    // `label` is moved from here, so the row above has to take its copy first.
    MapLeaf l = leaf(std::move(label), amount, std::move(s));
    if (inv) owners.give(l, ownerOf(inv->ownedBy));
    n.leaves.push_back(std::move(l));
    n.total += amount;
  }
  return n;
}

YearViewNode withdrawalsBox(const plan::Plan& plan, const YearResult& y, const Owners& owners) {
  YearViewNode n = box("Portfolio withdrawals", "/withdrawal-strategy", "Withdrawal order and Spending policy");
  // Taken from the year's recorded withdrawal and not summed from the bucket rows below.
  n.total = y.actualWithdrawal;
  for (const auto& [bucket, amount] : bucketRows(y.withdrawalsByBucket)) {
    const std::string label = "From " + health::bucketLabel(bucket);
    addRow(n, label, amount);
    MapLeaf l = leaf(label, amount,
                     computedSource("Your withdrawal strategy decides how much comes from where, so change the "
                                    "strategy rather than this figure."));
    // The owner is named only when all the non-inherited accounts in the bucket belong to the same
    // one; a mixed bucket stays unattributed.
    if (const std::optional<LeafOwner> who = bucketOwner(plan, bucket)) owners.give(l, *who);
    n.leaves.push_back(std::move(l));
  }
  return n;
}

YearViewNode spendingBox(const plan::Plan& plan, const YearResult& y) {
  YearViewNode n = box("Spending", "/budget", "Budget");
  n.total = y.budget;
  const projection::BudgetDetail& b = y.trace.budgetDetail;
  addRow(n, "Living expenses", b.base);
  addRow(n, "Medical", b.medical);
  addRow(n, "Long-term care", b.ltc);
  // The budget's Medicare line is the income-related surcharge alone; the standard
  // premiums sit in the medical line.
  addRow(n, "Medicare surcharge (IRMAA)", b.irmaa);
  addRow(n, "One-time events", b.oneTime);
  addRow(n, "Education", b.education);
  addRow(n, "Dependent support", b.dependentSupport);
  // The named lines must be summed before the last row is added, since that row is the balance
  // that brings the box to y.budget. A budget of 80,000 with named lines of 74,000 gives 6,000 for
  // "Everything else"; if the named lines came to more than the budget, the row would be negative.
  double named = 0;
  for (const YearViewRow& r : n.rows) named += r.amount;
  addRow(n, "Everything else", y.budget - named);
  // Only events dated in this year count, so a plan with five events still gives an editable leaf
  // in a year that holds exactly one of them.
  const std::vector<std::string> events =
      idsOf(plan.oneTimeEvents, [&](const plan::OneTimeEvent& e) { return e.year == y.year; });
  // Runs after the balancing row is in place so that it gets a leaf too. The one-time row is
  // picked out by its label text, which must therefore match the label added above.
  for (const YearViewRow& r : n.rows)
    n.leaves.push_back(leaf(r.label, r.amount,
                            r.label == "One-time events" ? singleRecord(LeafSourceKind::oneTimeEvent, events,
                                                                        "one-time events in " + std::to_string(y.year))
                                                         : categorySource()));
  return n;
}

// Rounds before the cast because a cast alone truncates: 0.29 * 100 is slightly under 29 in binary
// floating point and would print as 28.
std::string wholePercent(double fraction) { return std::to_string(static_cast<int64_t>(std::round(fraction * 100))); }

YearViewNode taxesBox(const plan::Plan& plan, const YearResult& y) {
  YearViewNode n = box("Taxes", "/taxes", "Taxes");
  n.total = y.tax.total;
  const TaxParts t = taxParts(y.tax);
  addRow(n, "Federal income tax", t.federalIncome);
  addRow(n, "State income tax", t.stateIncome);
  addRow(n, "County & city tax", t.local);
  addRow(n, "Capital gains tax", t.gains);
  addRow(n, "NIIT", t.niit);
  addRow(n, "Depreciation recapture", t.recapture);
  addRow(n, "Early-withdrawal penalty", t.penalty);
  for (const YearViewRow& r : n.rows) n.leaves.push_back(leaf(r.label, r.amount, computedSource()));
  const projection::RothConversionDetail& rc = y.trace.rothConvDetail;
  // The box carries one note or the other: a year with a conversion explains how much was
  // converted and against which ceiling, and any other year shows the marginal bracket and the
  // room left in it.
  if (rc.conversionAmount > 0) {
    ConversionNote c;
    c.converted = rc.conversionAmount;
    c.room = rc.bracketRoom;
    if (rc.strategy == engine::RothConversionSettings::Strategy::fillIrmaaThreshold) {
      // The detail's own tier is used only when its kind says the conversion was of the
      // IRMAA-filling sort; otherwise the strategy is set to IRMAA but the tier is read from the
      // plan's settings.
      const int64_t tier = rc.kind == projection::RothConversionKind::fillIrmaaThreshold
                               ? rc.targetIrmaaTier
                               : plan.retirement.rothConversion.targetIrmaaTier;
      c.ceiling = "IRMAA tier " + std::to_string(tier) + " ceiling";
    } else {
      // A target rate of 0.24 reads "24% bracket ceiling".
      c.ceiling = wholePercent(rc.targetRate) + "% bracket ceiling";
    }
    n.conversion = std::move(c);
  } else {
    n.bracket = BracketNote{y.bracketReading.marginalRate, y.bracketReading.top, y.bracketReading.room};
  }
  return n;
}

YearViewNode assetsBox(const plan::Plan& plan, const YearResult& y, const Owners& owners) {
  YearViewNode n = box("Assets", "/assets", "Assets");
  double buckets = 0;
  for (const auto& [bucket, amount] : bucketRows(y.endingBalances)) {
    const std::string label = health::bucketLabel(bucket);
    addRow(n, label, amount);
    // investmentsIn skips inherited accounts just as the bucket balances do, so a bucket with one
    // ordinary account can be edited through that account even when an inherited one has the same
    // bucket.
    std::vector<std::string> ids;
    for (const plan::Investment* inv : investmentsIn(plan, bucket)) ids.push_back(inv->id);
    MapLeaf l = leaf(label, amount, singleRecord(LeafSourceKind::investmentAccount, ids, "accounts in this bucket"));
    if (const std::optional<LeafOwner> who = bucketOwner(plan, bucket)) owners.give(l, *who);
    n.leaves.push_back(std::move(l));
    buckets += amount;
  }
  // Inherited IRAs are held apart from the buckets; the year's investments count them.
  const double inherited = y.endingTotalInvestments - buckets;
  const std::vector<std::string> inheritedIds =
      idsOf(plan.investments, [](const plan::Investment& i) { return i.inheritedInfo.has_value(); });
  // Adds the row and its leaf under one label and one amount, so the two lists stay in step.
  const auto add = [&](const char* label, double amount, LeafSource source) {
    addRow(n, label, amount);
    n.leaves.push_back(leaf(label, amount, std::move(source)));
  };
  // Buckets of 420,000 against total investments of 500,000 leave 80,000 inherited. The half-cent
  // threshold keeps floating-point residue from the subtraction from showing up as a row.
  if (std::abs(inherited) >= 0.005)
    add("Inherited IRAs", inherited,
        singleRecord(LeafSourceKind::investmentAccount, inheritedIds, "inherited accounts"));
  add("Cash", y.endingCash, singleRecord(LeafSourceKind::cashAccount, idsOf(plan.cashAccounts), "cash accounts"));
  add("Home", y.endingHomeValues, singleRecord(LeafSourceKind::home, idsOf(plan.homes), "homes"));
  add("Rental property", y.endingRentalValues,
      singleRecord(LeafSourceKind::rental, idsOf(plan.rentals), "rental properties"));
  add("Vehicles", y.endingVehicleValues, singleRecord(LeafSourceKind::vehicle, idsOf(plan.vehicles), "vehicles"));
  add("Insurance cash value", y.endingPolicyValue,
      singleRecord(LeafSourceKind::policy, idsOf(plan.policies), "policies"));
  // Summed last, once all the rows exist. The inherited part is a row like the others, so it is
  // counted once.
  for (const YearViewRow& r : n.rows) n.total += r.amount;
  return n;
}

YearViewNode liabilitiesBox(const plan::Plan& plan, const YearResult& y) {
  YearViewNode n = box("Liabilities", "/housing", "Housing");
  addRow(n, "Mortgages & HELOCs", y.endingMortgagePrincipal);
  // One loan and the record that holds it. `id` is the home's or rental property's id, `list` says
  // which of the two collections it is in, and `known` records whether the plan states a current
  // balance.
  struct Owed {
    std::string id;
    const char* list;
    bool known;
  };
  std::vector<Owed> mortgages;
  for (const plan::Home& h : plan.homes)
    if (h.mortgage) mortgages.push_back({h.id, "homes", h.mortgage->currentBalance.has_value()});
  for (const plan::RentalProperty& r : plan.rentals)
    if (r.mortgage) mortgages.push_back({r.id, "rentals", r.mortgage->currentBalance.has_value()});
  // The leaf can be edited only when there is a single loan and the plan gives its current
  // balance, because that balance is the figure an edit would replace. Two loans, or one without a
  // stated balance, get a computed source with a reason. The size test comes first so that front()
  // is never reached on an empty list.
  LeafSource source =
      mortgages.size() == 1 && mortgages.front().known
          ? recordSource(LeafSourceKind::mortgage, mortgages.front().id, mortgages.front().list)
      : mortgages.size() > 1
          ? computedSource("This adds up every loan you owe on, so there is no single balance to change here.")
          : computedSource(
                "This is what is still owed in the year shown, worked out from the loan's terms — change "
                "those on Housing.");
  MapLeaf mortgage = leaf("Mortgages & HELOCs", y.endingMortgagePrincipal, std::move(source));
  // The box as a whole links to Housing, so a lone loan on a rental property needs its own link.
  if (mortgages.size() == 1 && std::string_view(mortgages.front().list) == "rentals") {
    mortgage.to = "/rental";
    mortgage.toLabel = "Rentals";
  }
  n.leaves.push_back(std::move(mortgage));
  // Vehicle loans are owed too: net worth takes them off.
  addRow(n, "Vehicle loans", y.endingVehicleLoans);
  MapLeaf loans = leaf("Vehicle loans", y.endingVehicleLoans,
                       computedSource("This is what is still owed on the vehicles in the year shown, worked out from "
                                      "each loan's terms — change those on Vehicles."));
  loans.to = "/vehicle";
  loans.toLabel = "Vehicles";
  n.leaves.push_back(std::move(loans));
  // Both rows are in place by now, so the total covers property loans and vehicle loans together.
  for (const YearViewRow& r : n.rows) n.total += r.amount;
  return n;
}

// The three rows are an annual charge, a face amount and a monthly benefit. They have no
// meaningful sum, so no total is set here.
YearViewNode protectionBox(const plan::Plan& plan, const YearResult& y) {
  YearViewNode n = box("Protection", "/medical", "Medical");
  const double surcharge = y.irmaa.applies ? y.irmaa.surchargeAnnual : 0;
  // The same tests, in force and enabled, choose the ids here and the amounts summed below. They
  // must change together, or a leaf could point to one record while showing the amount of several.
  const std::vector<std::string> terms = idsOf(plan.termLife, [](const plan::TermLifeEntry& t) { return t.inForce; });
  const std::vector<std::string> ltc = idsOf(plan.ltcScenarios, [](const plan::LtcScenario& s) { return s.enabled; });
  double face = 0, monthly = 0;
  for (const plan::TermLifeEntry& t : plan.termLife)
    if (t.inForce) face += t.faceAmount;
  for (const plan::LtcScenario& s : plan.ltcScenarios)
    if (s.enabled) monthly += s.monthlyInsuranceBenefit;
  addRow(n, "Medicare surcharge (IRMAA)", surcharge);
  addRow(n, "Term life (face)", face);
  addRow(n, "LTC benefit (monthly)", monthly);
  n.leaves.push_back(leaf("Medicare surcharge (IRMAA)", surcharge,
                          computedSource("Medicare's surcharge follows from your income two years earlier, so it is "
                                         "not a figure to type.")));
  n.leaves.push_back(
      leaf("Term life (face)", face, singleRecord(LeafSourceKind::termLife, terms, "term life policies in force")));
  n.leaves.push_back(leaf("LTC benefit (monthly)", monthly,
                          singleRecord(LeafSourceKind::ltcScenario, ltc, "long-term-care scenarios")));
  return n;
}

YearViewNode legacyBox(const YearResult& y) {
  YearViewNode n = box("Legacy", "/estate", "Estate");
  // An estate below zero is shown as zero: -20,000 gives 0. The trust row below is informational
  // and is not added to this total.
  n.total = std::max(0.0, engine::estateValue(y));
  addRow(n, "Estate if this were the last year", n.total);
  addRow(n, "In irrevocable trusts", y.endingLockedInTrusts);
  n.leaves.push_back(leaf("Estate if this were the last year", n.total,
                          computedSource("This adds up everything the household holds in the year shown, so it is "
                                         "decided by the parts, not here.")));
  n.leaves.push_back(leaf("In irrevocable trusts", y.endingLockedInTrusts,
                          computedSource("This is what those trusts hold by the year shown, so change the trust on "
                                         "Estate rather than the figure.")));
  return n;
}

// Maps the first dotted segment of a finding's location to a box, so "homes.0.mortgage" is looked
// up as "homes" and lands in liabilities. A location without a dot is used whole, and an unlisted
// segment gives null. The pointer refers into `v`.
YearViewNode* boxForLocation(YearView& v, std::string_view location) {
  const std::string_view first = location.substr(0, location.find('.'));
  static const std::pair<std::string_view, YearViewNode YearView::*> kTable[] = {
      {"income", &YearView::income},
      {"investments", &YearView::assets},
      {"accounts", &YearView::assets},
      {"assets", &YearView::assets},
      {"budget", &YearView::spending},
      {"livingStandard", &YearView::spending},
      {"taxes", &YearView::taxes},
      {"rothConversion", &YearView::taxes},
      {"medical", &YearView::protection},
      {"estate", &YearView::legacy},
      {"lifetimeGifts", &YearView::legacy},
      {"housing", &YearView::liabilities},
      {"homes", &YearView::liabilities},
      {"rental", &YearView::liabilities},
      {"rentals", &YearView::liabilities},
      {"vehicles", &YearView::liabilities},
      {"retirement", &YearView::withdrawals},
  };
  for (const auto& [segment, member] : kTable)
    if (segment == first) return &(v.*member);
  return nullptr;
}

void countFindings(YearView& v, const std::vector<health::Finding>& findings) {
  for (const health::Finding& f : findings) {
    // Findings of any other severity are not counted anywhere.
    if (f.severity != health::FindingSeverity::critical && f.severity != health::FindingSeverity::warning) continue;
    // A finding with no location, or one that matches no box, is counted against the household so
    // that it is not lost.
    YearViewNode* node = f.location ? boxForLocation(v, *f.location) : nullptr;
    FindingCounts& c = node ? node->findings : v.household;
    (f.severity == health::FindingSeverity::critical ? c.critical : c.warning) += 1;
  }
}

// The public box keys, and also the order in which everActiveLabels lists labels and leafTrend
// searches. A box missing here would be left out of all three lookups.
constexpr std::pair<std::string_view, YearViewNode YearView::*> kBoxes[] = {
    {"income", &YearView::income},
    {"savings", &YearView::savings},
    {"withdrawals", &YearView::withdrawals},
    {"spending", &YearView::spending},
    {"taxes", &YearView::taxes},
    {"assets", &YearView::assets},
    {"liabilities", &YearView::liabilities},
    {"protection", &YearView::protection},
    {"legacy", &YearView::legacy},
};

}  // namespace

// Splits the year's tax into the parts used for display; county and city tax are merged into one
// local figure.
TaxParts taxParts(const tax::YearTax& tax) {
  TaxParts p;
  p.federalIncome = tax.ordinaryIncomeTaxFederal;
  p.stateIncome = tax.ordinaryIncomeTaxState;
  p.local = tax.countyTax + tax.cityTax;
  p.gains = tax.longTermCapitalGainsTax;
  p.stateGains = tax.stateGainsTax;
  p.niit = tax.netInvestmentIncomeTax;
  p.recapture = tax.depreciationRecaptureTax;
  p.penalty = tax.earlyWithdrawalPenalty;
  return p;
}

// `findings` may be null, in which case the counts are left alone; the functions that scan many
// years pass null because they need only the amounts.
YearView buildYearView(const plan::Plan& plan, const engine::YearResult& y,
                       const std::vector<health::Finding>* findings) {
  YearView v;
  v.year = y.year;
  const Owners owners{plan};
  for (size_t i = 0; i < plan.individuals.size(); ++i) {
    const LeafOwner who = i == 0 ? LeafOwner::primary : LeafOwner::spouse;
    // Only index 0 is the primary; a later person is treated as the spouse, and a missing spouse
    // age shows as 0.
    const int64_t age = i == 0 ? y.ages.primary : y.ages.spouse.value_or(0);
    v.people.push_back({owners.name(who), age});
  }
  v.income = incomeBox(plan, y, owners);
  v.savings = savingsBox(plan, y, owners);
  v.withdrawals = withdrawalsBox(plan, y, owners);
  v.spending = spendingBox(plan, y);
  v.taxes = taxesBox(plan, y);
  v.assets = assetsBox(plan, y, owners);
  v.liabilities = liabilitiesBox(plan, y);
  v.protection = protectionBox(plan, y);
  v.legacy = legacyBox(y);
  // Must come after the boxes are assigned, since each assignment replaces the whole node and
  // would wipe out counts already made.
  if (findings) countFindings(v, *findings);
  return v;
}

// Returns null for an unknown key. The pointer refers into the caller's view, so it is valid only
// as long as that view is.
const YearViewNode* yearViewBox(const YearView& view, std::string_view key) {
  for (const auto& [name, member] : kBoxes)
    if (name == key) return &(view.*member);
  return nullptr;
}

std::vector<std::string> everActiveLabels(const plan::Plan& plan, const std::vector<engine::YearResult>& years) {
  std::vector<std::string> labels;
  std::set<std::string, std::less<>> seen;
  for (const engine::YearResult& y : years) {
    const YearView v = buildYearView(plan, y, nullptr);
    // A label counts as active once its amount rounds to a non-zero whole number, so 0.4 is
    // ignored and 0.5 counts. A label used by two boxes, such as the Medicare surcharge in
    // spending and protection, is listed once, at its first appearance.
    for (const auto& entry : kBoxes)
      for (const YearViewRow& r : (v.*entry.second).rows)
        if (std::round(r.amount) != 0 && seen.insert(r.label).second) labels.push_back(r.label);
  }
  return labels;
}

// Gives one point per year in the order of `years`. A year in which the leaf does not exist keeps
// the amount 0, so the series has no gaps.
std::vector<LeafPoint> leafTrend(const plan::Plan& plan, const std::vector<engine::YearResult>& years,
                                 LeafSourceKind kind, std::string_view id, std::string_view label) {
  std::vector<LeafPoint> points;
  points.reserve(years.size());
  for (const engine::YearResult& y : years) {
    const YearView v = buildYearView(plan, y, nullptr);
    LeafPoint p{y.year, 0};
    bool found = false;
    for (const auto& entry : kBoxes) {
      for (const MapLeaf& l : (v.*entry.second).leaves) {
        // With an id, kind and id decide and the label is ignored, so renaming a record does not
        // break its trend. With an empty id the label must match as well, since many computed
        // leaves share a kind. The kind still matters there: the Medicare surcharge is a category
        // leaf in spending but a computed leaf in protection.
        const bool same = l.source.kind == kind && l.source.id.value_or("") == id && (!id.empty() || l.label == label);
        if (same) {
          p.amount = l.amount;
          found = true;
          break;
        }
      }
      // The inner break leaves only the current box, so this one stops the search and keeps a
      // later box from overwriting the first match.
      if (found) break;
    }
    points.push_back(p);
  }
  return points;
}

}  // namespace vel::reports
