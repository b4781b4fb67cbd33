#pragma once
// Step 12: the year's Roth conversion under the plan's strategy, filling a bracket or
// staying under a Medicare surcharge threshold.
#include <cstdint>

#include "projection/ledger.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "projection/steps/tax_year.hpp"
#include "rules/benefits/irmaa.hpp"

namespace vel::engine {

// The conversion's working storage, kept by the run so a year allocates nothing.
struct RothScratch {
  AccountVector snapshot;
  AccountVector byAccount;  // the year's conversion out of each account, for the early-withdrawal step
  WithdrawalDistribution trial;
  // The surcharge tiers projected to the year a conversion sizes against, rebuilt only
  // when its year moves on.
  benefits::IrmaaTierCache irmaaTiers;
};

struct RothInput {
  int64_t year = 0, currentYear = 0;
  double target = 0, rmdTotal = 0, rmdOrdinary = 0, approxMagi = 0;
  const TaxYear& ty;
  const refdata::IrmaaData& irmaa;
};

// Moves the amount converted from the pre-tax deferred buckets into Roth IRA on the
// ledger; returns it and fills the detail.
double rothConversion(const EnginePlan& p, const YearTaxRules& rules, const RothInput& in, Ledger& led,
                      RothScratch& scratch, RothConversionDetail& d);

}  // namespace vel::engine
