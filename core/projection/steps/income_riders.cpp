#include "projection/steps/income_riders.hpp"

#include <algorithm>
#include <string>

namespace vel::engine {

double incomeRidersForYear(const EnginePlan& p, int64_t year, int64_t firstYear, Ledger& led, IncomeRiderStates& state,
                           ProjectedIncome& f, YearResult& row) {
  if (p.incomeRiders.empty()) return 0;
  std::optional<std::string> deceased;
  if (p.survivor && year >= p.survivor->year) deceased = p.survivor->deceasedId;
  double basisBefore = 0, basisAfter = 0;
  for (double v : led.annuityBasis) basisBefore += v;
  IncomeRidersResult riders = applyIncomeRiders(p.incomeRiders, year, firstYear, led.balances, led.buckets,
                                                state.byAccount, state.birthYears, deceased, &led.annuityBasis);
  for (double v : led.annuityBasis) basisAfter += v;
  led.annuityBasisTotal = std::max(0.0, led.annuityBasisTotal - (basisBefore - basisAfter));
  const double payments = riders.totals.totalPayment;
  f.category(IncomeCategory::annuity) += payments;
  f.totalOrdinary += riders.totals.totalTaxable;
  f.totalOrdinaryTaxable += riders.totals.totalTaxable;
  row.incomeRiders = std::move(riders.rows);
  return payments;
}

}  // namespace vel::engine
