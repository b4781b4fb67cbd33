#pragma once
// The guided plan's figures: what the household has to spend from, what this year's
// income and withdrawals come to, how spending runs over the years, and how much more
// the plan could carry by the living-standard solve. Readings only; nothing is written.
#include <cstdint>
#include <optional>
#include <vector>

#include "decisions/guided.gen.hpp"
#include "plan/plan.gen.hpp"
#include "projection/simulate.hpp"

namespace vel::decisions {

// What the guided numbers take from a living-standard solve.
struct GuidedSolve {
  double deltaMonthlyToday = 0;
  bool floorInfeasible = false;
};

// The first projected year at or after the plan's start year, else the first projected
// year; none without one.
const engine::YearResult* guidedYearOne(const plan::Plan& plan, const engine::SimulationResult& result);

// Monthly figures in today's dollars (base year `currentYear`); `result` may be null
// (no projection), `solve` none (no solve, or a failed one).
GuidedNumbers guidedNumbers(const plan::Plan& plan, const engine::SimulationResult* result,
                            const std::optional<GuidedSolve>& solve, int64_t currentYear);

// One point per projected year at or after the start year.
std::vector<GuidedSpendingPoint> guidedSpendingSeries(const plan::Plan& plan, const engine::SimulationResult& result,
                                                      int64_t currentYear);

// The year's income by source, in the order the guided plan lists them, zeros left out.
std::vector<IncomeSourceRow> incomeSourceRows(const engine::YearResult& year);

GuidedResources guidedResources(const plan::Plan& plan);

GuidedPlanFigures guidedPlanFigures(const plan::Plan& plan, const engine::SimulationResult* result,
                                    const std::optional<GuidedSolve>& solve, int64_t currentYear);

}  // namespace vel::decisions
