#pragma once
// Step 13: the taxes of one withdrawal pass (they also book the taxable and annuity
// draws on their accounts), and the 10 % additional tax on early distributions.
#include <cstdint>
#include <vector>

#include "lib/year_values.hpp"
#include "projection/ledger.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "projection/steps/tax_year.hpp"
#include "rules/tax/annual.hpp"
#include "rules/tax/early_withdrawal.hpp"

namespace vel::engine {

struct TaxPassInput {
  int64_t year = 0, currentYear = 0;
  double planInflRate = 0;      // the next year's inflation rate
  double minimumTaxCredit = 0;  // carried from the last year
  const BucketMap& taken;       // the pass's draws by bucket
  double rothConversionAmount = 0, approxMagiForBracket = 0;
  const TaxYear& ty;
  const AccountVector& balancesBeforePass;
};

// Completes the year's tax input (`taxIn`, which the run keeps from year to year) and
// computes the taxes into `out`; `change` is storage the step reuses.
void taxesForPass(const EnginePlan& p, const tax::TaxConfig& taxes, const TaxPassInput& in, tax::AnnualTaxInput& taxIn,
                  Ledger& led, YearValues& magiByYear, std::vector<double>& change, tax::AnnualTaxResult& out);

// The early-withdrawal input's account figures point at the run's storage, set once.
struct EarlyPenaltyState {
  tax::EarlyWithdrawalPenaltyInput in;
  std::vector<tax::Diagnostic> diagnostics;
};

// The additional tax with the exceptions the plan records; its notes join the run's.
double earlyWithdrawalPenalty(const EnginePlan& p, int64_t year, double inflationFactor,
                              const tax::AnnualTaxResult& taxes, Ledger& led, EarlyPenaltyState& state,
                              std::vector<Diagnostic>& diagnostics);

}  // namespace vel::engine
