#pragma once
// One projection of a plan copy as risk analysis runs it: compiled from the typed
// plan record (no JSON), validation off, the caller's reference data and risk inputs.
#include <cstdint>
#include <optional>

#include "plan/plan.gen.hpp"
#include "projection/model.hpp"
#include "projection/result_checks.hpp"
#include "projection/simulate.hpp"

namespace vel::risk {

struct PlanRun {
  engine::EnginePlan plan;
  engine::SimulationResult result;
  int64_t currentYear = 0;  // the year taken as the present (for the floor check)
};

// `base` carries the reference data and the risk surface / plan-risk factory; its
// current year and validation are replaced by `currentYear` (absent: the plan's
// meta.updatedAt year) and false.
PlanRun projectPlanCopy(const plan::Plan& copy, const engine::SimulateOptions& base,
                        std::optional<int64_t> currentYear);

// The essentials-floor check of a run.
engine::EssentialsFloorCheck floorCheck(const PlanRun& run);

// Wealth of a projected year: investments, homes and rentals at the year's end.
inline double yearWealth(const engine::YearResult& y) {
  return y.endingTotalInvestments + y.endingHomeValues + y.endingRentalValues;
}

}  // namespace vel::risk
