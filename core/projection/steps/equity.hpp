#pragma once
// Steps 2.2-2.4: vesting of stock grants, ISO and ESPP share sales, and employer
// stock distributed out of retirement accounts under an NUA election.
#include <cstdint>
#include <vector>

#include "projection/ledger.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "rules/household/contributions.hpp"
#include "rules/household/income.hpp"
#include "rules/tax/annual.hpp"

namespace vel::engine {

struct EquityYear {
  double isoLtcg = 0;  // the share sales' capital gain
  tax::IsoAmtInputs isoAmt;
};

// Adds the year's income and cash to `f`, books shares kept and NUA stock on the
// accounts, and lists each vesting tranche's wages in `tranches` (cleared first) for
// the payroll step.
EquityYear equityForYear(const EnginePlan& p, int64_t year, Ledger& led, std::vector<PayrollTranche>& tranches,
                         ProjectedIncome& f, YearTrace& trace);

}  // namespace vel::engine
