#pragma once
// Steps 11-14 once: the RMD pass, the Roth conversion, the discretionary draw with its
// fallback and drain, the year's taxes, and the saving and reinvestment of what the
// year's cash leaves over. The run repeats the pass from one restore point while the
// year's cash does not cover its outflow.
#include <cstdint>
#include <vector>

#include "lib/json.hpp"
#include "lib/year_values.hpp"
#include "projection/ledger.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "projection/steps/roth_conversion.hpp"
#include "projection/steps/tax_pass.hpp"
#include "projection/steps/tax_year.hpp"
#include "rules/household/income_riders.hpp"

namespace vel::engine {

struct Pass {
  BucketMap taken{};
  double rothConversionAmount = 0, approxMagiForBracket = 0;
  RothConversionDetail rothDetail;
  tax::TaxTrace taxTrace;  // the tax step's detail records, when the run is traced
  double actualWithdrawal = 0, shortfall = 0;
  YearTax tax;
  double magi = 0, taxableIncome = 0, minimumTaxCredit = 0;
  double cashInflow = 0, cashOutflow = 0;
  ReinvestDetail reinvest;
  double reinvestedSurplus = 0;
};

// The pass's working storage, kept by the run so a year allocates nothing.
struct WithdrawalScratch {
  AccountVector snapshot;  // the balances before the pass
  std::vector<double> rmdByPerson, change, ownerChange;
  WithdrawalDistribution dist, rmdDist;
  RothScratch roth;
  EarlyPenaltyState penalty;
  ReinvestResult reinvest;
  tax::AnnualTaxResult taxResult;
};

struct PassInput {
  int64_t year = 0, currentYear = 0;
  const BucketMap& withdrawable;
  double rmdTotal = 0, target = 0;
  double budget = 0, healthcare = 0, netCashIncome = 0, withheld = 0;
  const TaxYear& ty;
  const std::vector<double>& rmdOfPerson;
  // The year's saving and payroll.
  double payrollTax = 0, preTaxIncome = 0;
  const std::vector<ContributionRow>& contributions;
  // The tax step's carried figures.
  double planInflRate = 0, minimumTaxCredit = 0;
  const refdata::IrmaaData& irmaa;
  bool trace = false;
};

Pass withdrawalPass(const EnginePlan& p, const YearTaxRules& rules, const PassInput& in, tax::AnnualTaxInput& taxIn,
                    YearValues& magiByYear, Ledger& led, WithdrawalScratch& scratch,
                    std::vector<Diagnostic>& diagnostics);

}  // namespace vel::engine
