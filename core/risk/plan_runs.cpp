#include "risk/plan_runs.hpp"

#include "lib/error.hpp"
#include "projection/compile.hpp"

namespace vel::risk {

PlanRun projectPlanCopy(const plan::Plan& copy, const engine::SimulateOptions& base,
                        std::optional<int64_t> currentYear) {
  PlanRun run;
  run.plan = engine::compilePlan(copy);
  engine::SimulateOptions options = base;
  options.currentYear = currentYear;
  options.validateInput = false;
  run.currentYear = currentYear            ? *currentYear
                    : run.plan.updatedYear ? *run.plan.updatedYear
                                           : throw Error(
                                                 "The current year is needed: give currentYear or a plan with "
                                                 "meta.updatedAt.");
  run.result = engine::simulate(run.plan, options);
  return run;
}

engine::EssentialsFloorCheck floorCheck(const PlanRun& run) {
  return engine::checkEssentialsFloor(run.plan, run.plan.costs, engine::resultRowFacts(run.result),
                                      run.result.summary.moneyLastedFullHorizon, run.currentYear);
}

}  // namespace vel::risk
