// The full report's strategy and household sections. Amounts are the projection's
// nominal dollars unless a field says otherwise.
#include "reports/full_report_strategy.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "health/dated_actions.hpp"
#include "health/entry_labels.hpp"
#include "health/plan_quantities.hpp"
#include "lib/text.hpp"
#include "rules/accounts/accounts.hpp"
#include "rules/accounts/spending_policy.hpp"
#include "rules/benefits/irmaa.hpp"

namespace vel::reports {
namespace {

// The buckets the plan's accounts hold, first seen first.
std::vector<engine::Bucket> heldBucketsOfPlan(const plan::Plan& p) {
  std::vector<engine::Bucket> held;
  for (const plan::Investment& inv : p.investments) {
    // An investment whose bucket id engine::bucketFromId can't read gets no column here, though
    // its balance still counts in plansInvestmentsToday.
    const std::optional<engine::Bucket> b = engine::bucketFromId(plan::toString(inv.bucket));
    if (b && std::find(held.begin(), held.end(), *b) == held.end()) held.push_back(*b);
  }
  return held;
}

// Looks the bucket's id up in the label table and falls back to the id itself, so a bucket without
// an entry still gets a heading.
std::string bucketShortLabelOf(engine::Bucket b) {
  const std::string id(engine::bucketId(b));
  for (const health::BucketLabel& l : health::entryLabelTables().buckets)
    if (l.bucket == id) return l.shortLabel;
  return id;
}

// Adds up the balances as entered, whatever the bucket. accumulationSection opens its first year
// with this sum.
double plansInvestmentsToday(const plan::Plan& p) {
  double total = 0;
  for (const plan::Investment& inv : p.investments) total += inv.balance;
  return total;
}

// These two tests are passed as plain function pointers to the terminal lambda in
// rothConversionSection, so both must keep the signature bool(engine::Bucket).
bool isRothClassBucket(engine::Bucket b) { return engine::taxClassOf(b) == engine::TaxClass::roth; }
bool isTaxDeferredClassBucket(engine::Bucket b) { return engine::isPreTaxDeferredBucket(b); }

double lifetimeIrmaaOf(const engine::SimulationResult& r) {
  double total = 0;
  for (const engine::YearResult& y : r.yearResults) total += y.irmaa.surchargeAnnual;
  return total;
}

// A comparison row: lower is better for taxes and pre-tax money left, higher for the
// rest. A difference counts from $100, or from one year on the years row.
ReportRothMetric rothMetricRow(std::string label, double baseline, double planned, bool lowerBetter,
                               bool inYears = false) {
  ReportRothMetric m{std::move(label), baseline, planned, planned - baseline, inYears, ReportDifferenceTone::even};
  // Years are whole counts, so half a year lets a difference of one count and leaves zero even.
  // Both tests below are strict: a gain of exactly 100 dollars stays even.
  const double threshold = inYears ? 0.5 : 100;
  // Gain turns the sign so that positive is good on each row. Taxes falling from 50,000 to 49,800
  // give a difference of -200, a gain of 200 and the tone better; Roth money falling by the same
  // 200 gives worse.
  const double gain = lowerBetter ? -m.difference : m.difference;
  if (gain > threshold) m.tone = ReportDifferenceTone::better;
  if (gain < -threshold) m.tone = ReportDifferenceTone::worse;
  return m;
}

std::string filingStatusShortOf(plan::FilingStatus s) {
  switch (s) {
    case plan::FilingStatus::MarriedFilingJointly: return "MFJ";
    case plan::FilingStatus::Single: return "Single";
    case plan::FilingStatus::HeadOfHousehold: return "HoH";
    case plan::FilingStatus::MarriedFilingSeparately: return "MFS";
  }
  // Reached by a status the switch doesn't list, which is then shown by its own id.
  return std::string(plan::toString(s));
}

// The rounding comes after the division, so twelve times the monthly figure need not give back the
// annual one.
double monthlyOfAnnual(double annual) { return roundHalfUp(annual / 12); }

ReportRailYear railYearOf(int64_t year, const accounts::GuardrailState& s) {
  const double scheduled = s.scheduledSpend.value_or(0);
  const double planned = engine::totalPlannedSpend(s);
  // A raiseTo or cutTo carried by the state is a full amount and is used as it stands. Otherwise
  // the percentage moves plannedSpend alone and the scheduled spending is added unchanged: 60,000
  // planned, 6,000 scheduled and 0.10 give 72,000 raised and 60,000 cut, or 6,000 and 5,000 a
  // month.
  const double raised = s.raiseTo ? *s.raiseTo : s.plannedSpend * (1 + s.adjustmentPct) + scheduled;
  const double cut = s.cutTo ? *s.cutTo : s.plannedSpend * (1 - s.adjustmentPct) + scheduled;
  // The values are matched to the fields by position, with the cut before the raise. All but the
  // year are plain numbers, so a swapped pair would still compile.
  return {year,
          s.lowerRailPortfolio,
          s.upperRailPortfolio,
          monthlyOfAnnual(planned),
          monthlyOfAnnual(cut),
          monthlyOfAnnual(raised)};
}

// An id that matches no investment, or one with an empty description, reads "Linked account"; only
// an absent id means the plan's normal resources.
std::string fundingSourceOf(const plan::Plan& p, const std::optional<std::string>& accountId) {
  if (!accountId) return "Normal plan resources";
  for (const plan::Investment& inv : p.investments)
    if (inv.id == *accountId && !inv.description.empty()) return inv.description;
  return "Linked account";
}

}  // namespace

// Walks the projection once, carrying each year's ending total forward as the next year's opening.
// The held list fixes the column order for both the labels and the balances, so the two must be
// filled from the same list.
ReportAccumulationSection accumulationSection(const plan::Plan& p, const engine::SimulationResult& r,
                                              int64_t currentYear) {
  ReportAccumulationSection s;
  s.currentYear = currentYear;
  s.today = plansInvestmentsToday(p);
  const std::vector<engine::Bucket> held = heldBucketsOfPlan(p);
  for (engine::Bucket b : held) s.bucketLabels.push_back(bucketShortLabelOf(b));
  // The first row is measured from the balances entered in the plan, since no earlier projected
  // year exists to open from.
  double opening = s.today;
  for (const engine::YearResult& y : r.yearResults) {
    if (y.year >= p.retirement.startYear) continue;
    ReportAccumulationRow row;
    row.year = y.year;
    for (const auto& c : y.trace.contributionDetail)
      row.contributions += c.employeeAmount + c.employerMatchAmount + c.overflowAmount;
    row.surplusReinvested = y.reinvestedSurplus;
    // A year before retirement may draw on the accounts (a partner already retired, a
    // child's college): that is spending, not a loss on the market, so it is shown
    // apart and growth is what remains of the change once it is added back.
    row.withdrawn = y.actualWithdrawal;
    // Growth is the remainder, so a change in the total that no other column names ends up in it.
    // Opening 100,000, ending 112,000, contributions 8,000, surplus 1,000 and withdrawn 2,000
    // leave 5,000.
    row.growth = y.endingTotalInvestments - opening - row.contributions - row.surplusReinvested + row.withdrawn;
    // Half a dollar or less is treated as rounding noise. One year above it sets the flag for the
    // whole section.
    if (row.withdrawn > 0.5) s.anyWithdrawn = true;
    // endingBalances is indexed by the enum's own value, not by the position in held.
    for (engine::Bucket b : held) row.balances.push_back(y.endingBalances[static_cast<std::size_t>(b)]);
    row.endingTotal = y.endingTotalInvestments;
    // Must follow the growth line, which still needs the previous year's total.
    opening = y.endingTotalInvestments;
    s.rows.push_back(std::move(row));
  }
  return s;
}

std::string rothStrategyLabel(const plan::RothConversionSettings& c) {
  switch (c.strategy) {
    case plan::RothConversionStrategy::none: return "No conversions";
    case plan::RothConversionStrategy::fillBracket:
      // The rate is a fraction, and rounding comes before the cast because the cast truncates:
      // 0.29 * 100 falls just under 29 in floating point and would print as 28.
      return "Fill " + std::to_string(static_cast<int64_t>(roundHalfUp(c.targetRate * 100))) + "% federal bracket";
    case plan::RothConversionStrategy::fillIrmaaThreshold:
      return "Fill to IRMAA Tier " + std::to_string(c.targetIrmaaTier) + " ceiling";
  }
  return "No conversions";
}

// Gathers the converting years from the plan's own run, then sets that run against the baseline on
// five figures, then lists the surcharge tiers. The baseline feeds the comparison only; the
// schedule and its totals come from r.
ReportRothSection rothConversionSection(const plan::Plan& p, const engine::SimulationResult& r,
                                        const engine::SimulationResult& baseline, const refdata::IrmaaData& irmaa,
                                        int64_t currentYear) {
  ReportRothSection s;
  const plan::RothConversionSettings& conv = p.retirement.rothConversion;
  s.strategyLabel = rothStrategyLabel(conv);
  s.converting = conv.strategy != plan::RothConversionStrategy::none;

  // Ages in the schedule follow the first individual. With nobody listed, or a birth date that
  // can't be read, the person is taken to be 60 in the current year, so a row five years later
  // shows 65.
  const int64_t birthYear = p.individuals.empty()
                                ? currentYear - 60
                                : health::birthYearOf(p.individuals.front().dateOfBirth).value_or(currentYear - 60);
  for (const engine::YearResult& y : r.yearResults) {
    // Written as a negated test so that a NaN amount is skipped as well as zero and negative ones.
    if (y.year < p.retirement.startYear || !(y.rothConversionAmount > 0)) continue;
    if (!s.firstYear) s.firstYear = y.year;
    s.lastYear = y.year;
    // Counts converting years only, so it can be smaller than the span from firstYear to lastYear
    // when a year in between has no conversion.
    ++s.yearCount;
    s.totalConverted += y.rothConversionAmount;
    // The schedule stops at twenty rows while the count and total go on, so scheduleTotal can
    // exceed the sum of the rows listed. A year without a surcharge tier is shown as tier 1.
    if (s.schedule.size() < 20)
      s.schedule.push_back({y.year, y.year - birthYear, y.rothConversionAmount, y.magi,
                            y.irmaa.applies && y.irmaa.tier ? std::max<int64_t>(1, *y.irmaa.tier) : 1});
  }
  s.scheduleTotal = s.totalConverted;
  // The average is per converting year: 120,000 over three such years is 40,000, whatever gaps lie
  // between them. The test avoids dividing by zero.
  s.averagePerYear = s.yearCount > 0 ? s.totalConverted / static_cast<double>(s.yearCount) : 0;

  // Each run ends on its own last year. A run with no years gives null, which terminal turns into
  // zero.
  const engine::YearResult* lastPlan = r.yearResults.empty() ? nullptr : &r.yearResults.back();
  const engine::YearResult* lastBase = baseline.yearResults.empty() ? nullptr : &baseline.yearResults.back();
  const auto terminal = [](const engine::YearResult* y, bool (*keep)(engine::Bucket)) {
    return y ? engine::sumBucketsWhere(y->endingBalances, keep) : 0.0;
  };
  // In each row the baseline comes first and the plan second; reversing them would flip the sign
  // of the difference and the tone.
  s.comparison = {
      rothMetricRow("Income taxes (lifetime, excl. IRMAA)", baseline.summary.totalTaxesPaid, r.summary.totalTaxesPaid,
                    true),
      rothMetricRow("Lifetime IRMAA surcharges", lifetimeIrmaaOf(baseline), lifetimeIrmaaOf(r), true),
      rothMetricRow("Years money lasts", static_cast<double>(baseline.summary.yearsLasted),
                    static_cast<double>(r.summary.yearsLasted), false, true),
      rothMetricRow("Terminal Roth accounts", terminal(lastBase, isRothClassBucket),
                    terminal(lastPlan, isRothClassBucket), false),
      rothMetricRow("Terminal tax-deferred accounts", terminal(lastBase, isTaxDeferredClassBucket),
                    terminal(lastPlan, isTaxDeferredClassBucket), true),
  };

  s.tiersYear = currentYear;
  s.filingStatusShort = filingStatusShortOf(p.taxes.filingStatus);
  s.joint = p.taxes.filingStatus == plan::FilingStatus::MarriedFilingJointly;
  // The tiers are those of the current year, not of the years in which the conversions happen.
  const std::vector<refdata::IrmaaTier> tiers = benefits::projectIrmaaTiers(irmaa, currentYear);
  const double persons = s.joint ? 2 : 1;
  for (std::size_t i = 0; i < tiers.size() && i < 4; ++i) {
    const refdata::IrmaaTier& t = tiers[i];
    ReportIrmaaTierRow row;
    row.tier = t.tier;
    row.magiMin = s.joint ? t.jointMagiMin : t.individualMagiMin;
    row.magiMax = s.joint ? t.jointMagiMax : t.individualMagiMax;
    row.partBMonthly = t.partBPremiumMonthly;
    // Both surcharges: Part D's is billed on top of the plan's own premium (42 CFR 423.286(d)(4)).
    if (i > 0)
      row.extraAnnual = (t.partBPremiumMonthly - tiers[0].partBPremiumMonthly + t.partDSurchargeMonthly) * 12 * persons;
    s.tiers.push_back(row);
  }
  return s;
}

std::optional<ReportGuardrailCard> guardrailCard(const engine::SimulationResult& r, int64_t currentYear) {
  ReportGuardrailCard card;
  const accounts::GuardrailState* chosen = nullptr;
  for (const engine::YearResult& y : r.yearResults) {
    if (!y.spendingPolicy || !y.spendingPolicy->guardrails) continue;
    const accounts::GuardrailState& state = *y.spendingPolicy->guardrails;
    card.rails.push_back(railYearOf(y.year, state));
    // The first year with a state is held provisionally and gives way once to the current year, if
    // that year has a state. After that isThisYear blocks further changes, while rails goes on
    // collecting the other years.
    if (!chosen || (y.year == currentYear && !card.isThisYear)) {
      // Points into r, which outlives this call; the pointer is used only to read the rates below
      // and is not returned.
      chosen = &state;
      card.year = y.year;
      card.isThisYear = y.year == currentYear;
      card.chosen = card.rails.back();
    }
  }
  if (!chosen) return std::nullopt;
  card.adjustmentPct = chosen->adjustmentPct;
  card.initialRate = chosen->initialRate;
  card.currentRate = chosen->currentRate;
  return card;
}

std::vector<ReportFamilyCommitmentRow> familyCommitmentRows(const plan::Plan& p) {
  std::vector<ReportFamilyCommitmentRow> rows;
  for (const plan::Child& c : p.children) {
    // A commitment needs both a cost above zero and at least one year; otherwise it gets no row.
    if (!(c.annualCostTodayDollars > 0) || c.collegeYears <= 0) continue;
    const int64_t start = health::birthYearOf(c.dateOfBirth).value_or(0) + c.collegeStartAge;
    // The end year is inclusive: four years from 2030 run to 2033.
    rows.push_back({c.id, c.name, "Education", start, start + c.collegeYears - 1, c.annualCostTodayDollars,
                    c.educationInflationRate, fundingSourceOf(p, c.fundingAccountId)});
  }
  for (const plan::Dependent& d : p.dependents) {
    if (!(d.annualCostTodayDollars > 0) || d.years <= 0) continue;
    rows.push_back({d.id, d.relationship.empty() ? d.name : d.name + " (" + d.relationship + ")", "Dependent support",
                    d.startYear, d.startYear + d.years - 1, d.annualCostTodayDollars, d.costInflationRate,
                    fundingSourceOf(p, d.fundingAccountId)});
  }
  // The sort is stable, so commitments starting in the same year keep the plan's order, with
  // children ahead of dependents.
  std::stable_sort(
      rows.begin(), rows.end(),
      [](const ReportFamilyCommitmentRow& a, const ReportFamilyCommitmentRow& b) { return a.startYear < b.startYear; });
  return rows;
}

std::vector<ReportLinkedHeirRow> linkedHeirRows(const plan::Plan& p) {
  std::vector<ReportLinkedHeirRow> rows;
  for (const plan::FlowThruLink& link : p.meta.flowThru) {
    // Stays in place when no heir has the link's id or the heir's name is empty, so the link still
    // gets its row.
    std::string name = "Linked heir";
    for (const plan::Heir& h : p.heirs)
      if (h.id == link.heirId && !h.name.empty()) name = h.name;
    // Keeps the first ten characters, the length of a YYYY-MM-DD date. A shorter text is kept
    // whole.
    rows.push_back({name, link.sourceYear, link.createdAt.substr(0, 10)});
  }
  // By name as a reader sorts it: letter case aside first, then as written.
  std::stable_sort(rows.begin(), rows.end(), [](const ReportLinkedHeirRow& a, const ReportLinkedHeirRow& b) {
    // Without the lowering, "adams" would sort after "Baker", because capitals come first in byte
    // order.
    const std::string la = asciiLower(a.heirName), lb = asciiLower(b.heirName);
    return la != lb ? la < lb : a.heirName < b.heirName;
  });
  return rows;
}

ReportAtDeathSection atDeathSection(const plan::Plan& p) {
  ReportAtDeathSection s;
  for (const plan::Individual& ind : p.individuals) {
    const std::string id(plan::toString(ind.id));
    const std::string name = !ind.name.empty() ? ind.name : ind.id == plan::IndividualId::spouse ? "Spouse" : "Primary";
    s.people.push_back({id, name, health::deriveAtDeathActions(p, id)});
  }
  const std::vector<health::AtDeathAction> standard = health::standardAtDeathActions(p);
  // This list sets both the order of the groups and which ones exist: an action with no timing, or
  // with one not named here, appears in no group.
  for (const char* timing : {"first-days", "first-weeks", "deadlines", "ongoing"}) {
    ReportAtDeathTiming group{timing, {}};
    for (const health::AtDeathAction& a : standard)
      if (a.timing && *a.timing == timing) group.actions.push_back(a);
    // A timing without actions is dropped, so the page gets no empty heading.
    if (!group.actions.empty()) s.standard.push_back(std::move(group));
  }
  return s;
}

}  // namespace vel::reports
