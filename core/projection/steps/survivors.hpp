#pragma once
// Step 1 and the survivor scenario: who still files and who counts as 65 or older,
// the death year's basis step-up and term-life payout, and how much of the year's
// stream income would survive each death.
#include <cstdint>
#include <optional>
#include <vector>

#include "lib/reused_list.hpp"
#include "projection/ledger.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "rules/household/survivors.hpp"
#include "rules/tax/annual.hpp"

namespace vel::engine {

// The row's ages, and on the tax input the year's living taxpayers (ids and ages),
// the count of people 65 or older and the oldest person's age.
void householdOfYear(const EnginePlan& p, int64_t year, YearResult& row, tax::AnnualTaxInput& taxIn);

// The death year: the deceased's taxable basis steps up to fair value and any
// term-life cover on them pays out into the taxable accounts.
void deathYear(const EnginePlan& p, const EnginePlan::SurvivorScenario& sc, int64_t year, Ledger& led,
               std::vector<Diagnostic>& diagnostics, YearTrace& trace);

// None for a one-person plan or once the scenario's death has happened. `rows` is
// storage the step reuses.
std::optional<SurvivorIncomeRatio> incomeRatio(const EnginePlan& p, int64_t year, const YearResult& row,
                                               ReusedList<SurvivorIncomeRow>& rows);

}  // namespace vel::engine
