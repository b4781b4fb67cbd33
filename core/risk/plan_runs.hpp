#pragma once
// One projection of a plan copy as risk analysis runs it: compiled from the typed
// plan record (no JSON), validation off, the caller's reference data and risk inputs.
#include <cstdint>
#include <optional>

#include "plan/plan.gen.hpp"
#include "projection/model.hpp"
#include "projection/result_checks.hpp"
#include "projection/simulate.hpp"
#include "refdata/store.hpp"
#include "risk/providers.hpp"

namespace vel::risk {

// What every projection of a risk run reads besides the plan copy.
struct ProjectionInputs {
  refdata::RefDataHandle refData{};  // the built-in bundle when empty
  ProjectionRisk risk{};             // no surface: risk-based rails stay dormant
  // Runs whose notes nobody reads (the Monte Carlo paths) write them without figures.
  bool policyNoteFigures = true;
  // Each year's federal tables and Medicare tiers, kept between the runs of one thread; none: each run
  // carries them itself.
  engine::YearTables* yearTables = nullptr;
};

struct PlanRun {
  engine::EnginePlan plan;
  engine::SimulationResult result;
  int64_t currentYear = 0;  // the year taken as the present (for the floor check)
};

// Projected with validation off from `currentYear` (absent: the plan's meta.updatedAt
// year); a risk-based plan copy computes its own plan risk from its own baseline.
PlanRun projectPlanCopy(const plan::Plan& copy, const ProjectionInputs& inputs, std::optional<int64_t> currentYear);

// The essentials-floor check of a run, with the run's current year or another.
engine::EssentialsFloorCheck floorCheck(const PlanRun& run);
engine::EssentialsFloorCheck floorCheck(const PlanRun& run, int64_t currentYear);

// Wealth of a projected year: investments, homes and rentals at the year's end.
inline double yearWealth(const engine::YearResult& y) {
  return y.endingTotalInvestments + y.endingHomeValues + y.endingRentalValues;
}

}  // namespace vel::risk
