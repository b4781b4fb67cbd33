/*
 * Projects copies of a plan under different spending policies and measures each against the same
 * plan on its fixed budget. That budget run comes first, because cuts and shortfalls are
 * differences from it; if it fails, the failure is recorded and measuring goes on without a
 * baseline. policyOutcomes walks the requested kinds, while solvedSmoothing and solvedAdaptive
 * cover the two that need a standard per adult worked out beforehand. All of them pass through
 * measured, which builds the figures and the yearly series from one run.
 */
#include "decisions/policy_outcomes.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <variant>

#include "lib/text.hpp"
#include "risk/plan_runs.hpp"
#include "risk/providers.hpp"

namespace vel::decisions {

namespace {

// Tags that tell a recorded failure of the baseline from a failure of one policy's own projection.
constexpr const char* kBudgetRunTag = "policyOutcomes.budgetRun";
constexpr const char* kSimulateTag = "policyOutcomes.simulate";

// Each policy type carries its kind as text, so one generic visitor reads it whichever type is
// held.
PolicyKind kindOf(const plan::SpendingPolicy& policy) {
  const std::string name = std::visit([](const auto& p) { return std::string(p.kind); }, policy.value);
  PolicyKind kind = PolicyKind::fixed;
  fromString(name, kind);
  return kind;
}

// Settings for a policy the plan does not use itself. The return after the switch covers a value
// outside the enum.
plan::SpendingPolicy defaultsOf(PolicyKind kind) {
  switch (kind) {
    case PolicyKind::fixed: return {plan::FixedSpending{}};
    case PolicyKind::fourPercentRule: return {plan::FourPercentRuleSpending{}};
    case PolicyKind::vpw: return {plan::VpwSpending{}};
    case PolicyKind::riskBased: return {plan::RiskBasedSpending{}};
    case PolicyKind::guytonKlinger: return {plan::GuytonKlingerSpending{}};
    case PolicyKind::adaptiveStandard: return {plan::AdaptiveStandardSpending{}};
    case PolicyKind::consumptionSmoothing: return {plan::ConsumptionSmoothingSpending{}};
  }
  return {plan::FixedSpending{}};
}

plan::Plan withPolicy(const plan::Plan& plan, plan::SpendingPolicy policy) {
  plan::Plan copy = plan;
  copy.retirement.spendingPolicy = std::move(policy);
  return copy;
}

// A copy projected as the page projects the plan: the built-in risk surface and series
// behind the risk-based rails, the caller's reference data and year.
engine::SimulationResult project(const plan::Plan& copy, const SearchContext& ctx) {
  risk::ProjectionInputs inputs;
  inputs.refData = ctx.refData;
  inputs.risk = risk::builtInProjectionRisk();
  return risk::projectPlanCopy(copy, inputs, ctx.currentYear).result;
}

std::string messageOf(const std::exception& e) { return e.what(); }

// The budget as written, or none when that copy cannot be projected (recorded).
std::optional<engine::SimulationResult> budgetRunOf(const plan::Plan& plan, const SearchContext& ctx,
                                                    std::vector<RecoveredFailure>& failures) {
  try {
    return project(withPolicy(plan, {plan::FixedSpending{}}), ctx);
  } catch (const std::exception& e) {
    // Recorded and not rethrown, so the policies can still be shown; without this run their cuts
    // and shortfalls come out as zero.
    failures.push_back({kBudgetRunTag, messageOf(e)});
    return std::nullopt;
  }
}

// Matches by calendar year and not by position, so runs of different lengths still line up. Null
// when the run has no such year.
const engine::YearResult* yearOf(const engine::SimulationResult& run, int64_t year) {
  for (const engine::YearResult& y : run.yearResults)
    if (y.year == year) return &y;
  return nullptr;
}

double endingPortfolio(const engine::YearResult& y) {
  double total = 0;
  for (engine::Bucket b : engine::kCanonicalBucketOrder)
    total += y.endingBalances[static_cast<size_t>(engine::index(b))];
  return total;
}

PolicyOutcome measured(PolicyKind kind, bool isCurrent, const engine::SimulationResult& run,
                       const engine::SimulationResult* budgetRun, int64_t planStartYear, const char* noYearsSentence) {
  // Figures are missing only when the run has no years. The outcome then carries the caller's
  // sentence and an empty series.
  PolicyOutcome out{kind, isCurrent, policyFigures(run, budgetRun, planStartYear), {}, std::nullopt};
  if (!out.figures) {
    out.notMeasured = PolicyNotMeasured{PolicyNotMeasuredKind::not_projected, noYearsSentence};
    return out;
  }
  out.series = policySeries(run, budgetRun);
  return out;
}

PolicyOutcome needsSolve(PolicyKind kind, bool isCurrent) {
  std::string detail;
  if (kind == PolicyKind::adaptiveStandard)
    detail = "Shown at the default " + toFixed(defaultAdaptiveTrimLimit() * 100, 0) +
             "% trim limit. Set your own and adopt it on the Living Standard screen, which is where the limit is "
             "chosen.";
  else
    detail = "This one needs its standard solved before it can be projected — the Living Standard screen works it out.";
  return {kind, isCurrent, std::nullopt, {}, PolicyNotMeasured{PolicyNotMeasuredKind::needs_solve, detail}};
}

// Measures one policy whose standard the caller has already solved. A failed budget run is
// recorded in the view, but a failure to project the policy itself reaches the caller as an
// exception.
PolicyOutcomesView solvedOutcome(const plan::Plan& plan, const SearchContext& ctx, PolicyKind kind,
                                 plan::SpendingPolicy policy, const char* noFiguresSentence) {
  PolicyOutcomesView view;
  view.adaptiveTrimLimit = defaultAdaptiveTrimLimit();
  const std::optional<engine::SimulationResult> budgetRun = budgetRunOf(plan, ctx, view.failures);
  const engine::SimulationResult run = project(withPolicy(plan, std::move(policy)), ctx);
  // The plan passed in is never altered, so its own policy still tells whether this kind is the
  // current one.
  view.outcomes.push_back(measured(kind, kindOf(plan.retirement.spendingPolicy) == kind, run,
                                   budgetRun ? &*budgetRun : nullptr, plan.retirement.startYear, noFiguresSentence));
  return view;
}

}  // namespace

std::string spendingPolicyName(std::string_view kind) {
  PolicyKind known{};
  // A kind that is not recognised is returned as it came, so the reader still sees some name.
  if (fromString(kind, known)) return std::string(label(known));
  return std::string(kind);
}

bool isDirectlyProjected(PolicyKind kind) {
  // The risk-based rails read the built-in risk surface, so they project like the others.
  return kind != PolicyKind::adaptiveStandard && kind != PolicyKind::consumptionSmoothing;
}

// Read from a default-constructed policy, so the limit shown and the limit projected cannot drift
// apart.
double defaultAdaptiveTrimLimit() { return plan::AdaptiveStandardSpending{}.maxCutPct; }

// Returns the deepest yearly cut as a fraction of the budget: 45,000 spent where 50,000 was
// written gives 0.1. Years missing from the budget run, or with no positive budget there, are
// skipped, which also keeps the division valid.
double worstCutPct(const engine::SimulationResult& budgetRun, const engine::SimulationResult& policyRun) {
  double worst = 0;
  for (const engine::YearResult& y : policyRun.yearResults) {
    const engine::YearResult* written = yearOf(budgetRun, y.year);
    // Less than half a dollar below is the rounding of two runs that inflate the same
    // budget by different routes, not a cut: a year counts when it is short by a dollar.
    if (!written || !(written->budget > 0) || !(roundHalfUp(written->budget - y.budget) > 0)) continue;
    worst = std::max(worst, (written->budget - y.budget) / written->budget);
  }
  return worst;
}

std::vector<PolicySeriesPoint> policySeries(const engine::SimulationResult& run,
                                            const engine::SimulationResult* budgetRun) {
  std::vector<PolicySeriesPoint> series;
  series.reserve(run.yearResults.size());
  for (const engine::YearResult& y : run.yearResults) {
    const engine::YearResult* written = budgetRun ? yearOf(*budgetRun, y.year) : nullptr;
    // Without a matching year the policy's own budget stands in, which makes the shortfall zero.
    const double budget = written ? written->budget : y.budget;
    // The shortfall is rounded from the exact difference, so it can disagree with the two rounded
    // amounts: 100.4 against 99.6 shows 100 and 100 but a shortfall of 1. A policy that spends
    // above the budget gets 0, not a negative shortfall.
    series.push_back({y.year, roundHalfUp(y.budget), roundHalfUp(budget), roundHalfUp(endingPortfolio(y)),
                      std::max(0.0, roundHalfUp(budget - y.budget))});
  }
  return series;
}

std::optional<PolicyFigures> policyFigures(const engine::SimulationResult& run,
                                           const engine::SimulationResult* budgetRun, int64_t planStartYear) {
  if (run.yearResults.empty()) return std::nullopt;
  // Takes the first year at or after the plan's start, and keeps the run's first year if none gets
  // that far.
  const engine::YearResult* first = &run.yearResults.front();
  for (const engine::YearResult& y : run.yearResults)
    if (y.year >= planStartYear) {
      first = &y;
      break;
    }
  PolicyFigures f;
  f.firstYear = first->year;
  f.firstYearSpend = roundHalfUp(first->budget);
  f.lasts = run.summary.moneyLastedFullHorizon;
  // The year is set only when the money runs out, so it stays empty for a plan that lasts.
  if (!f.lasts) f.ranOutIn = run.summary.terminalYear;
  f.terminalBalance = roundHalfUp(run.summary.terminalBalance);
  // With no baseline the cut is 0, and so everCuts is false; that means not measured against a
  // budget, not that spending held up.
  f.worstCutPct = budgetRun ? worstCutPct(*budgetRun, run) : 0;
  f.everCuts = f.worstCutPct > 0;
  f.shortYears = 0;
  // Counts from the rounded series, so a gap that rounds to zero dollars is not a short year, in
  // step with worstCutPct.
  for (const PolicySeriesPoint& p : policySeries(run, budgetRun))
    if (p.shortfall > 0) ++f.shortYears;
  return f;
}

// Gives one outcome for each requested kind, in the order asked, whether or not it could be
// measured.
PolicyOutcomesView policyOutcomes(const plan::Plan& plan, const SearchContext& ctx,
                                  const std::vector<PolicyKind>& kinds, const engine::SimulationResult* planResult) {
  PolicyOutcomesView view;
  view.adaptiveTrimLimit = defaultAdaptiveTrimLimit();
  const PolicyKind current = kindOf(plan.retirement.spendingPolicy);
  const int64_t start = plan.retirement.startYear;
  const std::optional<engine::SimulationResult> budgetRun = budgetRunOf(plan, ctx, view.failures);
  const engine::SimulationResult* written = budgetRun ? &*budgetRun : nullptr;
  for (PolicyKind kind : kinds) {
    const bool isCurrent = kind == current;
    // Reusing the caller's result saves a projection. This comes before the check for a solved
    // standard, so a plan already on one of those two policies is measured from its own result;
    // without that result or a baseline it falls through to the steps below.
    if (isCurrent && planResult && written) {
      view.outcomes.push_back(measured(kind, true, *planResult, written, start, "This plan projects no years."));
      continue;
    }
    if (!isDirectlyProjected(kind)) {
      view.outcomes.push_back(needsSolve(kind, isCurrent));
      continue;
    }
    // Each projection has its own try, so one failing policy still leaves an entry and the rest
    // carry on.
    try {
      // The current policy keeps the plan's own settings, while the others run on their defaults.
      const engine::SimulationResult run =
          project(withPolicy(plan, isCurrent ? plan.retirement.spendingPolicy : defaultsOf(kind)), ctx);
      view.outcomes.push_back(measured(kind, isCurrent, run, written, start, "This plan projects no years."));
    } catch (const std::exception& e) {
      view.failures.push_back({kSimulateTag, messageOf(e)});
      view.outcomes.push_back({kind,
                               isCurrent,
                               std::nullopt,
                               {},
                               PolicyNotMeasured{PolicyNotMeasuredKind::not_projected,
                                                 "This plan could not be projected under this policy."}});
    }
  }
  return view;
}

PolicyOutcomesView solvedSmoothing(const plan::Plan& plan, const SearchContext& ctx, double standardPerAdultYearToday,
                                   double sharedLivingFactor) {
  plan::ConsumptionSmoothingSpending policy;
  policy.standardPerAdultYearToday = standardPerAdultYearToday;
  policy.sharedLivingFactor = sharedLivingFactor;
  return solvedOutcome(plan, ctx, PolicyKind::consumptionSmoothing, {policy},
                       "The amount worked out, but this plan could not be projected using it.");
}

PolicyOutcomesView solvedAdaptive(const plan::Plan& plan, const SearchContext& ctx, double standardPerAdultYearToday,
                                  double sharedLivingFactor) {
  plan::AdaptiveStandardSpending policy;
  policy.standardPerAdultYearToday = standardPerAdultYearToday;
  policy.sharedLivingFactor = sharedLivingFactor;
  // The same limit that solvedOutcome reports in the view, so the text and the projection agree.
  policy.maxCutPct = defaultAdaptiveTrimLimit();
  return solvedOutcome(plan, ctx, PolicyKind::adaptiveStandard, {policy},
                       "The standard worked out, but this plan could not be projected using it.");
}

}  // namespace vel::decisions
