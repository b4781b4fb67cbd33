#pragma once
// Step 10: what the accounts may give this year and how much to draw, the year's
// need grossed up by the tax the draw itself is expected to cost.
#include <cstdint>

#include "projection/ledger.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "projection/steps/tax_year.hpp"

namespace vel::engine {

struct Withdrawable {
  BucketMap buckets{};  // what each bucket may give
  double locked = 0;    // held in trust-locked accounts
};

// The bucket balances less the trust-locked accounts and, pro rata, the set-aside.
Withdrawable withdrawableBalances(const EnginePlan& p, const Ledger& led, double setAside);

// The distributions the sizing tries, kept by the run so a year allocates nothing.
struct SizingScratch {
  WithdrawalDistribution rmd, draw;
};

// The pre-draw figures of the year; with a bracket-targeting strategy, the bracket
// context the sizing prices the draw against, after the RMD pass it expects.
TaxYear taxYearBeforeDraws(const EnginePlan& p, const YearTaxRules& rules, int64_t year, const Ledger& led,
                           const ProjectedIncome& f, double taxExemptInterest, double rmdTotal,
                           const BucketMap& withdrawable, SizingScratch& scratch);

struct SizingInput {
  double grossNeed = 0;  // the year's outflow less its net cash income
  double rmdTotal = 0;
  double withheld = 0;  // tax withheld from the year's income
  const BucketMap& withdrawable;
};

// The draw that covers the need and its own tax (0 without a need); the passes go
// on the trace.
double sizeWithdrawal(const EnginePlan& p, const YearTaxRules& rules, int64_t year, const Ledger& led,
                      const TaxYear& ty, const SizingInput& in, SizingScratch& scratch, YearTrace& trace);

}  // namespace vel::engine
