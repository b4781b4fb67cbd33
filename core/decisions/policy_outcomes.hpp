#pragma once
// The same plan projected under each spending policy, side by side: what each spends
// year by year, whether the money lasts, and how much of the budget as written it
// funds. Every cut and shortfall is measured against the budget run, a copy of the
// plan on the fixed policy (the budget spent as entered). The two living-standard
// policies need their standard solved first; the caller solves it and projects the
// solved standard with `solvedSmoothing` / `solvedAdaptive`.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decisions/frame.hpp"
#include "decisions/policy_outcomes.gen.hpp"

namespace vel::decisions {

// The name a screen gives a plan's spending policy when it names it on its own (the
// paycheck reading, the strategy lens): the trade-off table's name of the kind, or the
// kind itself for one outside the table.
std::string spendingPolicyName(std::string_view kind);

// The policies the comparison projects directly, with the plan's own settings when the
// plan runs that policy and the schema's defaults otherwise.
bool isDirectlyProjected(PolicyKind kind);

// The trim limit the adaptive standard is shown at: the spending-policy schema's own
// default `maxCutPct`.
double defaultAdaptiveTrimLimit();

// The deepest cut of a policy's budget below the budget run's, over the years both
// runs have where the budget run's budget is above 0: (budget run − policy) / budget
// run; 0 when the policy never falls below it. Years spent above the budget, or below it
// by less than half a dollar, are not cuts (the same years the series counts as short).
double worstCutPct(const engine::SimulationResult& budgetRun, const engine::SimulationResult& policyRun);

// The figures and series of a run against the budget run (none: each year against its
// own budget); no figures when the run has no year.
std::optional<PolicyFigures> policyFigures(const engine::SimulationResult& run,
                                           const engine::SimulationResult* budgetRun, int64_t planStartYear);
std::vector<PolicySeriesPoint> policySeries(const engine::SimulationResult& run,
                                            const engine::SimulationResult* budgetRun);

// One outcome per kind, in the given order. `planResult` is the plan's own projection
// (none when it could not be made): the plan's own kind reads its figures from it.
// A projection that raises becomes the row's sentence and a recorded failure; the
// other rows carry on.
PolicyOutcomesView policyOutcomes(const plan::Plan& plan, const SearchContext& ctx,
                                  const std::vector<PolicyKind>& kinds, const engine::SimulationResult* planResult);

// The plan on consumption smoothing at a solved standard per adult, and on the
// adaptive standard at a solved standard with the default trim limit, each measured
// against the budget run. A projection of the solved policy that raises is passed on.
PolicyOutcomesView solvedSmoothing(const plan::Plan& plan, const SearchContext& ctx, double standardPerAdultYearToday,
                                   double sharedLivingFactor);
PolicyOutcomesView solvedAdaptive(const plan::Plan& plan, const SearchContext& ctx, double standardPerAdultYearToday,
                                  double sharedLivingFactor);

}  // namespace vel::decisions
