#pragma once
// Time value of money for the standalone calculators: a sum grown with level deposits,
// a future sum discounted to today, and the level payment of a fixed-rate loan. The
// usual textbook forms (ordinary annuity and annuity due, fully amortising loan).
#include <optional>

#include "household/calculators.gen.hpp"

namespace vel::engine {

using ::vel::household::FutureValueFigures;
using ::vel::household::PaymentTiming;

// `pv` grown for `years` at `annualRate` compounded `compoundsPerYear` times a year, plus
// a deposit `pmt` each period (at its end, or its start for `begin`). None with no
// periods a year or a negative number of years.
std::optional<FutureValueFigures> futureValue(double pv, double pmt, double annualRate, double years,
                                              double compoundsPerYear, PaymentTiming timing);

// `fv` discounted over the same periods; none under the same conditions.
std::optional<double> presentValue(double fv, double annualRate, double years, double compoundsPerYear);

// The monthly payment of a fully amortising loan: principal ÷ months without interest,
// else principal × j ÷ (1 − (1 + j)^−n) with j the monthly rate and n the months.
double loanMonthlyPayment(double principal, double annualRate, double termYears);

}  // namespace vel::engine
