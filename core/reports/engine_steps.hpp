#pragma once
// The sixteen steps the projection runs for every year, in their order, and what
// each computed in one year: its summary figure, its table of intermediate values
// and its worked arithmetic. Every figure comes from the year's result and trace,
// except the rental step's, which runs the engine's own rental function again.
#include <cstdint>
#include <vector>

#include "projection/model.hpp"
#include "projection/result.gen.hpp"
#include "reports/engine_view.gen.hpp"

namespace vel::reports {

// ENGINE_STEPS: the steps in the order the engine runs them.
const std::vector<EngineStep>& engineSteps();

// The step's one figure for the year, with its hint.
StepSummary stepSummary(int64_t step, const projection::YearResult& year);

// What the rental step reads: the compiled plan's rentals and the year the run took
// as today.
struct RentalContext {
  const engine::PropertyPlan* property = nullptr;  // none: no plan
  int64_t currentYear = 0;
};

// StepDetail: the step's table of intermediate values for the year.
std::vector<StepRow> stepDetail(int64_t step, const projection::YearResult& year, const RentalContext& rentals);

// All sixteen steps of a year: summary, rows and worked arithmetic.
EngineYearView engineYearView(const projection::YearResult& year, const RentalContext& rentals);

}  // namespace vel::reports
