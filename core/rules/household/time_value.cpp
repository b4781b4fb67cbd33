/*
 * Computes compound growth, discounting and level loan payments in closed form, with no state and
 * no loop over the periods.
 */
#include "rules/household/time_value.hpp"

#include "lib/dmath.hpp"

namespace vel::engine {

std::optional<FutureValueFigures> futureValue(double pv, double pmt, double annualRate, double years,
                                              double compoundsPerYear, PaymentTiming timing) {
  // The negated test also turns away a NaN period count, and it guards the division below.
  if (!(compoundsPerYear > 0) || years < 0) return std::nullopt;
  const double i = annualRate / compoundsPerYear;
  const double n = years * compoundsPerYear;
  const double growth = dmath::pow(1 + i, n);
  // At a zero rate the annuity formula would divide 0 by 0, so the deposits are simply added: 100
  // over 12 periods gives 1200.
  double deposits = i == 0 ? pmt * n : pmt * (growth - 1) / i;
  if (timing == PaymentTiming::begin) deposits *= 1 + i;  // annuity due: each deposit earns one period more
  FutureValueFigures out;
  out.futureValue = pv * growth + deposits;
  out.totalContributions = pv + pmt * years * compoundsPerYear;
  out.interestEarned = out.futureValue - out.totalContributions;
  return out;
}

std::optional<double> presentValue(double fv, double annualRate, double years, double compoundsPerYear) {
  if (!(compoundsPerYear > 0) || years < 0) return std::nullopt;
  return fv / dmath::pow(1 + annualRate / compoundsPerYear, years * compoundsPerYear);
}

double loanMonthlyPayment(double principal, double annualRate, double termYears) {
  const double n = termYears * 12;
  const double j = annualRate / 12;
  // The same zero-rate case for a loan: 1200 over one year is 100 a month.
  if (j == 0) return principal / n;
  return principal * j / (1 - dmath::pow(1 + j, -n));
}

}  // namespace vel::engine
