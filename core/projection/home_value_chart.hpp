#pragma once
// The Housing screen's value chart: each year's value of the homes held, each home's
// cost basis with the improvements dated by then, and the housing expenses the budget
// carries from today on.
#include <cstdint>

#include "plan/plan.gen.hpp"
#include "projection/home_value_chart.gen.hpp"
#include "projection/model.hpp"

namespace vel::engine {

// Years run from the earliest start (purchase, else build, else today) to the
// retirement start plus the horizon. Before today a home's value is drawn in a straight
// line from its basis at the start year to today's value; after today it grows at the
// appreciation rate; a home sold counts through its sale year.
projection::HomeValueChart homeValueChartRows(const plan::Plan& plan, const EnginePlan& compiled, int64_t currentYear);

}  // namespace vel::engine
