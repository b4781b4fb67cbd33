#pragma once
// Step 16: the year's row from its withdrawal pass and its ending balances, the test
// for depletion, and the run's summary from what the years leave behind.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "projection/ledger.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "projection/steps/growth.hpp"
#include "projection/steps/property.hpp"
#include "projection/steps/withdrawals.hpp"

namespace vel::engine {

// The pass's draws and taxes on the row, with the federal bracket its taxable income
// reaches.
void recordPass(Pass& pass, const tax::FederalTaxData& federal, tax::FilingStatus status, YearResult& row);

// What the household holds at the end of the year, after growth.
struct YearEndHoldings {
  const Ledger& led;
  double investments = 0;  // the buckets' total after growth, inherited accounts aside
  const std::vector<InheritedAccount>& inherited;
  const PropertyState& property;
  const std::vector<PolicyState>& policies;
  double cash = 0;
};

// The row's ending balances and net worth.
void recordHoldings(const EnginePlan& p, const YearEndHoldings& in, YearResult& row);

// What the run carries from year to year for its summary.
struct RunOutcome {
  double peak = 0;  // the highest net worth so far
  int64_t peakYear = 0;
  std::optional<std::size_t> depletionRow;
  double taxesPaid = 0;
};

// Adds the row to the result and tests it for depletion: the first year the accounts
// could not fund (`shortOfFunds`), the last year of the horizon included.
void closeYear(YearResult&& row, RunOutcome& outcome, SimulationResult& result);

void summarise(const RunOutcome& outcome, SimulationResult& result);

}  // namespace vel::engine
