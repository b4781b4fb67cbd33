/*
 * Answers yearly questions about one vehicle, student, dependant or 529 account by comparing
 * calendar years, without keeping state. Start and end years count as inside their windows, and
 * amounts that change from year to year, such as a tracked loan or the sum already rolled over,
 * come in as arguments.
 */
#include "rules/household/costs_household.hpp"

#include <algorithm>

#include "lib/dmath.hpp"

namespace vel::engine {

bool vehicleInUse(const VehicleTiming& v, int64_t year) {
  if (v.disposeYear && year > *v.disposeYear) return false;
  if (v.isLease) {
    if (v.leaseStartYear && year < *v.leaseStartYear) return false;
    if (v.loanPayoffYear && year > *v.loanPayoffYear) return false;
  }
  return true;
}

int64_t carPaymentMonthsInYear(const VehicleTiming& v, int64_t year) {
  if (v.disposeYear && year > *v.disposeYear) return 0;
  if (v.isLease && v.leaseStartYear && year < *v.leaseStartYear) return 0;
  // Without a payoff year payments run all 12 months until disposal; in the payoff year its month
  // is the count, so month 5 gives 5 payments.
  if (!v.loanPayoffYear || year < *v.loanPayoffYear) return 12;
  if (year > *v.loanPayoffYear) return 0;
  if (!v.loanPayoffMonth) return 12;
  return std::clamp<int64_t>(*v.loanPayoffMonth, 0, 12);
}

std::optional<VehicleSale> vehicleSaleFor(const VehicleTiming& v, int64_t year, double trackedValue,
                                          double trackedLoanPrincipal) {
  // A vehicle disposed of in 2030 is still in use that year and sells in 2031 only, so its
  // proceeds arise once.
  if (v.isLease || !v.disposeYear || year != *v.disposeYear + 1) return std::nullopt;
  VehicleSale sale;
  sale.saleYear = year;
  sale.grossProceeds = trackedValue;
  sale.loanPayoff = trackedLoanPrincipal;
  sale.netProceeds = std::max(0.0, trackedValue - trackedLoanPrincipal);
  sale.unpaidDebt = std::max(0.0, trackedLoanPrincipal - trackedValue);
  return sale;
}

std::optional<int64_t> yearInCollege(int64_t birthYear, int64_t collegeStartAge, int64_t collegeYears, int64_t year) {
  const int64_t first = birthYear + collegeStartAge;
  if (collegeYears <= 0 || year < first || year > first + collegeYears - 1) return std::nullopt;
  return year - first + 1;
}

std::optional<int64_t> yearOfSupport(int64_t startYear, int64_t years, int64_t year) {
  if (years <= 0 || year < startYear || year > startYear + years - 1) return std::nullopt;
  return year - startYear + 1;
}

double grownFromToday(double amountToday, double rate, int64_t year, int64_t currentYear) {
  return amountToday * dmath::pow(1 + rate, static_cast<double>(std::max<int64_t>(0, year - currentYear)));
}

double rollover529Amount(double balance, double rolledSoFar, double iraLimit, double ownIraContributions,
                         bool toOwnRoth) {
  const double room = kRollover529LifetimeLimit - rolledSoFar;
  if (!(room > 0) || !(balance > 0)) return 0;
  // With 33,000 already rolled, a balance of 10,000, a limit of 7,000 and own contributions of
  // 6,000, the room is 2,000 but the limit left is 1,000, so 1,000 moves.
  const double limit = toOwnRoth ? std::max(0.0, iraLimit - ownIraContributions) : iraLimit;
  return std::max(0.0, std::min({balance, room, limit}));
}

}  // namespace vel::engine
