/*
 * Judges a guaranteed-income purchase by comparing the plan with and without it, then repeating
 * that comparison under changed conditions. decisionCategoryFor makes one such run and reduces it
 * to a verdict category; annuitySensitivity repeats it for six altered cases and records which
 * ones change the category. sweepPurchaseSizes instead varies the premium over seven sizes and
 * hands the resulting points to purchaseKnee. Plan and contract are copied before being altered,
 * so cases do not affect one another, and a run that cannot be made is dropped instead of failing
 * the whole.
 */
#include "insurance/annuity_decision.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "decisions/annuity.hpp"
#include "health/coverage.hpp"
#include "health/guidance.hpp"
#include "insurance/contract.hpp"
#include "lib/error.hpp"
#include "lib/text.hpp"

namespace vel::insurance {
namespace {

health::FloorReading floorOf(const health::GuaranteedCoverage& c) {
  health::FloorReading f;
  f.minCoverage = c.minCoverage;
  f.fullyCoveredAllYears = c.fullyCoveredAllYears;
  f.headlineYear = c.headlineYear;
  return f;
}

// The record the objective reading takes: the contract, the comparison and both floors,
// without risks, sweep or reversals.
health::AnnuityPurchaseDecision decisionOf(const GuaranteedIncomeContract& contract,
                                           const decisions::AnnuityComparison& cmp,
                                           const std::optional<health::GuaranteedCoverage>& before,
                                           const std::optional<health::GuaranteedCoverage>& after) {
  health::AnnuityPurchaseDecision d;
  d.contract.premium = contract.premium;
  d.contract.startYear = contract.startYear;
  // Without a cost-of-living rate in the contract, the decision record keeps its own default.
  if (contract.colaRate) d.contract.colaRate = *contract.colaRate;
  d.contract.survivorPercent = contract.survivorPercent;
  d.contract.provenance.kind = contract.provenance.kind == ContractSourceMode::quote
                                   ? health::AnnuityProvenanceKind::quote
                                   : health::AnnuityProvenanceKind::estimate;
  d.comparison.baseline.terminalBalance = cmp.baseline.terminalBalance;
  d.comparison.withAnnuity.terminalBalance = cmp.withAnnuity.terminalBalance;
  d.comparison.liquidAfterPurchase.baseline = cmp.liquidBaseline;
  d.comparison.liquidAfterPurchase.withAnnuity = cmp.liquidWithAnnuity;
  if (before) d.floorBefore = floorOf(*before);
  if (after) d.floorAfter = floorOf(*after);
  return d;
}

// The search context without its progress reporter: these runs are many small
// comparisons, each of which would otherwise report its own two steps.
decisions::SearchContext quietOf(const decisions::SearchContext& ctx) {
  // Fields are copied by name, so anything else these runs come to need from the context has to be
  // added here as well.
  decisions::SearchContext quiet;
  quiet.refData = ctx.refData;
  quiet.currentYear = ctx.currentYear;
  return quiet;
}

// Turns the library's own Error into an empty result, so that one impossible case does not end a
// whole series. Other exceptions still pass through.
std::optional<decisions::AnnuityComparison> comparisonOf(const plan::Plan& plan,
                                                         const GuaranteedIncomeContract& contract,
                                                         const decisions::SearchContext& ctx) {
  try {
    return decisions::compareGuaranteedIncomePurchase(plan, purchaseOf(contract), ctx);
  } catch (const Error&) { return std::nullopt; }
}

// The change is in absolute points: 0.01 takes a rate of 0.03 to 0.04. In a per-year schedule the
// default must move along with the listed years, or any year that uses it would miss the change.
void addToSchedule(plan::RateSchedule& schedule, double delta) {
  if (auto* c = std::get_if<plan::ConstantRate>(&schedule.value)) {
    c->ratePerYear += delta;
    return;
  }
  auto& perYear = std::get<plan::PerYearRate>(schedule.value);
  for (double& r : perYear.ratesByYearOffset) r += delta;
  perYear.defaultRate += delta;
}

struct SensitivityCase {
  SensitivityCaseId id;
  const char* label;
  const char* what;
};

// Rows come out in this order. The labels only describe the changes; the amounts are set in the
// switch in annuitySensitivity, so the two must be edited together.
constexpr std::array<SensitivityCase, 6> kCases = {{
    {SensitivityCaseId::inflation_high, "Inflation 1pt higher",
     "Essentials inflate faster while a level annuity payment doesn't."},
    {SensitivityCaseId::payout_worse, "Payout 10% lower",
     "A different insurer, a different day, or rates having moved since the quote."},
    {SensitivityCaseId::payout_better, "Payout 10% higher",
     "The same, in your favor — shopping the contract rather than taking the first quote."},
    {SensitivityCaseId::life_short, "Life 10 years shorter",
     "The case an income annuity is worst at: you don't collect long enough to recover the premium."},
    {SensitivityCaseId::life_long, "Life 10 years longer",
     "The case it's best at, and the risk no investment mix removes."},
    {SensitivityCaseId::survivor_first_death, "First death at 80",
     "The surviving spouse's plan, which a single-life contract stops paying into."},
}};

// A coverage ratio is a ratio of sums; a knee exactly at a third of the best step must
// not be lost to the last bit of a division.
constexpr double kEfficiencySlack = 1e-9;

}  // namespace

// Coverage is measured on the plan as given and again on the plan the comparison built with the
// annuity in it. Missing coverage does not stop the run; it leaves that floor, and the reported
// coverage, unset. The terminal delta is with minus without: 800,000 against 900,000 gives
// -100,000.
std::optional<DecisionCategoryRun> decisionCategoryFor(const plan::Plan& plan, const GuaranteedIncomeContract& contract,
                                                       health::ClientObjective objective,
                                                       const decisions::SearchContext& ctx) {
  const decisions::SearchContext quiet = quietOf(ctx);
  const auto cmp = comparisonOf(plan, contract, quiet);
  if (!cmp) return std::nullopt;
  const auto before = coverageOfPlan(plan, ctx.refData, ctx.currentYear);
  const auto after = coverageOfPlan(cmp->annuityPlan, ctx.refData, ctx.currentYear);
  DecisionCategoryRun out;
  out.category = health::annuityObjectiveVerdict(decisionOf(contract, *cmp, before, after), objective).category;
  if (after) out.coverage = after->minCoverage;
  out.terminalDelta = cmp->withAnnuity.terminalBalance - cmp->baseline.terminalBalance;
  return out;
}

std::optional<SensitivityResult> annuitySensitivity(const plan::Plan& plan, const GuaranteedIncomeContract& contract,
                                                    health::ClientObjective objective,
                                                    const decisions::SearchContext& ctx) {
  // The unaltered run comes first because each row is judged against its category; without it
  // there is nothing to hold or reverse.
  const auto unchanged = decisionCategoryFor(plan, contract, objective, ctx);
  if (!unchanged) return std::nullopt;
  SensitivityResult out;
  out.baselineCategory = unchanged->category;
  const int64_t horizon = plan.retirement.horizonYears;
  for (const SensitivityCase& k : kCases) {
    // Fresh copies keep the changes from piling up: a 1,000 monthly income becomes 900 in one case
    // and 1,100 in the next, not 990.
    plan::Plan p = plan;
    GuaranteedIncomeContract c = contract;
    std::optional<std::string> note;
    switch (k.id) {
      case SensitivityCaseId::inflation_high: addToSchedule(p.retirement.inflation, 0.01); break;
      case SensitivityCaseId::payout_worse: c.monthlyIncome *= 0.9; break;
      case SensitivityCaseId::payout_better: c.monthlyIncome *= 1.1; break;
      // The floor of one year matters for short plans: a horizon of 8 would otherwise become -2.
      case SensitivityCaseId::life_short: p.retirement.horizonYears = std::max<int64_t>(1, horizon - 10); break;
      case SensitivityCaseId::life_long: {
        // A plan cannot run past its longest horizon; the case runs to that limit and
        // says so, and a plan already there has no longer life to test.
        const int64_t longer = std::min(horizon + 10, kMaxHorizonYears);
        // If the limit were 60 years, a 55-year plan would run to 60 with a note saying "Only 5
        // years longer", and a 60-year plan would get no row, just the note in the result.
        if (longer <= horizon) {
          out.notes.push_back("“" + std::string(k.label) + "” is left out: this plan already runs " +
                              std::to_string(horizon) + " years, the longest horizon a plan can hold.");
          continue;
        }
        if (longer < horizon + 10)
          note = "Only " + std::to_string(longer - horizon) + " years longer here: a plan can run at most " +
                 std::to_string(kMaxHorizonYears) + " years.";
        p.retirement.horizonYears = longer;
        break;
      }
      case SensitivityCaseId::survivor_first_death: {
        auto copy = health::withDefaultSurvivorScenario(plan);
        // When no survivor scenario can be built for the plan, the case is left out without a
        // note.
        if (!copy) continue;
        p = std::move(*copy);
        break;
      }
    }
    const auto run = decisionCategoryFor(p, c, objective, ctx);
    if (!run) continue;
    SensitivityRow row;
    row.id = k.id;
    row.label = k.label;
    row.what = k.what;
    row.note = note;
    row.category = run->category;
    row.holds = run->category == unchanged->category;
    row.coverage = run->coverage;
    row.terminalDelta = run->terminalDelta;
    // The reversal is copied before the row is moved into the main list; the other way round it
    // would copy an emptied row.
    if (!row.holds) out.reversals.push_back(row);
    out.rows.push_back(std::move(row));
  }
  return out;
}

// Finds the largest premium whose last step still buys at least a third of the coverage per dollar
// that the best step did. With premiums of 100k, 200k, 300k and 400k and coverage of 0.50, 0.70,
// 0.78 and 0.79, the steps gain 0.20, 0.08 and 0.01; a third of the best is about 0.067, so the
// knee is 300k.
std::optional<double> purchaseKnee(const std::vector<SweepPoint>& points, bool alreadyFullyCovered) {
  if (alreadyFullyCovered || points.size() < 3) return std::nullopt;
  struct Step {
    double premium, efficiency;
  };
  std::vector<Step> steps;
  for (size_t i = 1; i < points.size(); ++i) {
    // Premiums are rounded, so two small sizes can coincide; skipping a step without a rise avoids
    // dividing by zero.
    const double rise = points[i].premium - points[i - 1].premium;
    if (rise > 0) steps.push_back({points[i].premium, (points[i].minCoverage - points[i - 1].minCoverage) / rise});
  }
  if (steps.empty()) return std::nullopt;
  double best = steps.front().efficiency;
  for (const Step& s : steps) best = std::max(best, s.efficiency);
  if (!(best > 0)) return std::nullopt;
  std::optional<double> knee;
  for (const Step& s : steps)
    if (s.efficiency >= best / 3 - best * kEfficiencySlack && (!knee || s.premium > *knee)) knee = s.premium;
  double largest = points.front().premium;
  for (const SweepPoint& p : points) largest = std::max(largest, p.premium);
  // A knee at the largest premium means the gain has not tailed off within the sizes tried, so
  // none is reported.
  if (knee && *knee < largest) return knee;
  return std::nullopt;
}

std::optional<SweepResult> sweepPurchaseSizes(const plan::Plan& plan, const GuaranteedIncomeContract& contract,
                                              double ratePerPremiumDollar, const decisions::SearchContext& ctx) {
  if (!(contract.premium > 0) || !(ratePerPremiumDollar > 0)) return std::nullopt;
  const decisions::SearchContext quiet = quietOf(ctx);
  SweepResult out;
  const auto base = coverageOfPlan(plan, ctx.refData, ctx.currentYear);
  out.alreadyFullyCovered = base && base->fullyCoveredAllYears;
  const double limit = qlacPremiumLimitOf(ctx.refData);
  for (double fraction : {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0}) {
    GuaranteedIncomeContract c = contract;
    // Income is derived from the rounded premium so the two stay in proportion: at 0.005 per
    // dollar, a quarter of 100,000 is 25,000 and pays 125 a month. The contract's own monthly
    // income is replaced even at fraction 1.0.
    c.premium = roundHalfUp(contract.premium * fraction);
    c.monthlyIncome = c.premium * ratePerPremiumDollar;
    // A size that fails validation is skipped, so fewer than seven points may remain, and
    // purchaseKnee needs at least three.
    if (!decisions::validatePurchase(plan, purchaseOf(c), ctx.currentYear, limit).empty()) continue;
    const auto cmp = comparisonOf(plan, c, quiet);
    if (!cmp) continue;
    const auto after = coverageOfPlan(cmp->annuityPlan, ctx.refData, ctx.currentYear);
    SweepPoint point;
    point.premium = c.premium;
    point.monthlyIncome = c.monthlyIncome;
    point.minCoverage = after ? after->minCoverage : 0;
    if (after) point.lateLifeCoverage = after->lateLifeCoverage;
    point.liquidAfter = cmp->liquidWithAnnuity;
    point.terminalBalance = cmp->withAnnuity.terminalBalance;
    point.moneyLastedFullHorizon = cmp->withAnnuity.moneyLastedFullHorizon;
    out.points.push_back(point);
  }
  // The sizes were tried in ascending order, so the first point at full coverage is the smallest
  // tested one that reaches it. Nothing is interpolated between points.
  for (const SweepPoint& p : out.points)
    if (p.minCoverage >= 1) {
      out.fullCoveragePremium = p.premium;
      break;
    }
  out.kneePremium = purchaseKnee(out.points, out.alreadyFullyCovered);
  return out;
}

}  // namespace vel::insurance
