#pragma once
// Vehicles, college, the 529-to-Roth roll-over and the support of dependants: the
// arithmetic of one vehicle, child, account or dependant in one year.
#include <cstdint>
#include <optional>
#include <string>

#include "household/costs_results.gen.hpp"

namespace vel::engine {

using ::vel::household::VehicleSale;

// ---------------------------------------------------------------------------
// Vehicles

struct VehicleTiming {
  bool isLease = false;
  std::optional<int64_t> leaseStartYear;
  std::optional<int64_t> disposeYear;
  std::optional<int64_t> loanPayoffYear;  // for a lease: the year it ends
  std::optional<int64_t> loanPayoffMonth;
};

// A vehicle is in use unless disposed of before the year, or leased and the year
// lies outside the lease.
bool vehicleInUse(const VehicleTiming& v, int64_t year);

// Months of loan or lease payments in the year (0 to 12).
int64_t carPaymentMonthsInYear(const VehicleTiming& v, int64_t year);

// An owned vehicle is sold the year after its dispose year at its tracked value,
// paying off its tracked loan.
std::optional<VehicleSale> vehicleSaleFor(const VehicleTiming& v, int64_t year, double trackedValue,
                                          double trackedLoanPrincipal);

// ---------------------------------------------------------------------------
// College and dependants

// Year of college (1-based) of a child in `year`, or nullopt outside college.
std::optional<int64_t> yearInCollege(int64_t birthYear, int64_t collegeStartAge, int64_t collegeYears, int64_t year);

// Year of support (1-based) of a dependant, or nullopt outside the window.
std::optional<int64_t> yearOfSupport(int64_t startYear, int64_t years, int64_t year);

// amount × (1 + rate)^max(0, year − currentYear)
double grownFromToday(double amountToday, double rate, int64_t year, int64_t currentYear);

// ---------------------------------------------------------------------------
// 529 to Roth IRA (SECURE 2.0 section 126)

inline constexpr double kRollover529LifetimeLimit = 35000;
inline constexpr int64_t kRollover529MinimumAccountAge = 15;

// The year's roll-over: the smallest of the balance, the lifetime room and the
// annual IRA limit (reduced, for a roll-over to the owner's own Roth IRA, by the
// owner's own IRA contributions of the year).
double rollover529Amount(double balance, double rolledSoFar, double iraLimit, double ownIraContributions,
                         bool toOwnRoth);

}  // namespace vel::engine
