#pragma once
// Step 5's budget: the plan's budget lines, the housing costs of the homes still held
// (or of the housing that replaced a sold one) and the rented home, each carried to the
// year.
#include <cstdint>

#include <vector>

#include "projection/model.hpp"
#include "projection/simulate.hpp"

namespace vel::engine {

struct Budget {
  double total = 0, required = 0, optional = 0, optionalPlanLines = 0, base = 0, mortgage = 0, debt = 0;
};

// `lines`, when given, receives each amount the total is made of, in the order added.
Budget budgetForYear(const EnginePlan& p, int64_t year, int64_t currentYear,
                     std::vector<BudgetLineAmount>* lines = nullptr);

// The multiplier of the Optional budget lines in `year`, from the plan's spending-phase
// curve: 1 without a curve or before retirement; the first or last point's multiplier
// outside the curve; linear between two points.
double spendingPhaseMultiplier(const EnginePlan& p, int64_t year);

// An amount in today's money carried to the year: by the health inflation rate, or by
// the plan's inflation schedule.
double inflatedFromToday(const EnginePlan& p, double amount, bool health, int64_t year, int64_t currentYear);

}  // namespace vel::engine
