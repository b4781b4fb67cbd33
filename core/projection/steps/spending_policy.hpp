#pragma once
// Step 5's spending policy: the year's budget from its line items under the plan's
// spending rule, with what the rule remembers from year to year.
#include <cstdint>
#include <optional>

#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "projection/steps/budget.hpp"
#include "projection/steps/other_costs.hpp"

namespace vel::engine {

struct SpendingPolicyState {
  std::optional<double> priorYearBudget, priorLineItem, priorLayer, pinnedRate, priorMultiplier, priorReturn;
  // The last three years' draws in start-year dollars, for the risk-based rails.
  double trailing[3] = {};
  int trailingCount = 0;
  double priceIndex = 1;  // the start year's dollar carried to the year
};

struct SpendingInput {
  const Budget& lines;
  const std::vector<BudgetLineAmount>& entries;  // the budget's entries; empty unless the run is traced
  double irmaaCost = 0;
  const OtherCosts& other;
  double startingPortfolio = 0, portfolio = 0;  // investments at the start and now
  double grossIncome = 0;
};

// The year's budget; fills the row's budget figures and the rule's outcome.
double spendingBudget(const EnginePlan& p, const SimulateOptions& opt, int64_t year, int64_t currentYear,
                      const SpendingInput& in, SpendingPolicyState& state, YearResult& row);

// Step 15's part for the rule: the year's draw joins the trailing ones and the price
// index moves on a year.
void recordYearDraw(const EnginePlan& p, int64_t year, double actualWithdrawal, SpendingPolicyState& state);

}  // namespace vel::engine
