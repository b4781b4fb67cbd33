/*
 * Compiles a plan copy, simulates it with the caller's inputs and returns the compiled plan, the
 * result and the present year together, which is what the floor check reads.
 */
#include "risk/plan_runs.hpp"

#include "lib/error.hpp"
#include "projection/compile.hpp"

namespace vel::risk {

PlanRun projectPlanCopy(const plan::Plan& copy, const ProjectionInputs& inputs, std::optional<int64_t> currentYear) {
  PlanRun run;
  run.plan = engine::compilePlan(copy);
  engine::SimulateOptions options;
  options.refData = inputs.refData;
  // The plan-risk callback set here refers to run.plan, so the plan must be compiled first and
  // stay in place until simulate returns.
  attachProjectionRisk(options, run.plan, inputs.risk);
  options.currentYear = currentYear;
  options.validateInput = false;
  options.policyNoteFigures = inputs.policyNoteFigures;
  options.yearTables = inputs.yearTables;
  // Settled before simulating, so a plan without any usable year throws before the projection is
  // run.
  run.currentYear = currentYear            ? *currentYear
                    : run.plan.updatedYear ? *run.plan.updatedYear
                                           : throw Error(
                                                 "The current year is needed: give currentYear or a plan with "
                                                 "meta.updatedAt.");
  run.result = engine::simulate(run.plan, options);
  return run;
}

engine::EssentialsFloorCheck floorCheck(const PlanRun& run) { return floorCheck(run, run.currentYear); }

engine::EssentialsFloorCheck floorCheck(const PlanRun& run, int64_t currentYear) {
  return engine::checkEssentialsFloor(run.plan, run.plan.costs, engine::resultRowFacts(run.result),
                                      run.result.summary.moneyLastedFullHorizon, currentYear);
}

}  // namespace vel::risk
