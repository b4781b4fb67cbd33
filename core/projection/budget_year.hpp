#pragma once
// A year's budget lines and housing costs as the projection counts them, for the
// spending screens' totals.
#include <cstdint>

#include "projection/model.hpp"

namespace vel::engine {

// The year's budget lines and housing costs split by priority, as the projection
// counts them (lines in their years, retirement amounts, inflation, mortgages and rent).
struct BudgetLinesSplit {
  double required = 0, optional = 0;
};
BudgetLinesSplit budgetLinesForYear(const EnginePlan& plan, int64_t year, int64_t currentYear);

}  // namespace vel::engine
