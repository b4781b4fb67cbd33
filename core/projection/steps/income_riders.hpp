#pragma once
// Step 8's income riders: the guaranteed payments of annuity and IRA riders, cash of
// the year, taxable as far as they pay IRA money or an annuity's earnings.
#include <cstdint>
#include <optional>
#include <vector>

#include "projection/ledger.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "rules/household/income.hpp"
#include "rules/household/income_riders.hpp"

namespace vel::engine {

// Each rider's benefit base and payment, by account index, carried from year to year.
struct IncomeRiderStates {
  std::vector<std::optional<IncomeRiderState>> byAccount;
  std::vector<int64_t> birthYears;  // the plan's people's
};

// Takes the payments from the accounts, adds them to `f` and lists them on the row;
// returns the year's payments.
double incomeRidersForYear(const EnginePlan& p, int64_t year, int64_t firstYear, Ledger& led, IncomeRiderStates& state,
                           ProjectedIncome& f, YearResult& row);

}  // namespace vel::engine
