#pragma once
// Insurance premiums, medical costs and long-term care: the arithmetic of one
// policy, line or care scenario in one year.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vel::engine {

// Premium payments a year by frequency; 1 for an unknown one.
double premiumTimesPerYear(std::string_view frequency);

// Whether `year` lies inside [start, end]; an absent bound is open.
bool yearInWindow(int64_t year, std::optional<int64_t> start, std::optional<int64_t> end);

// A long-term-care scenario's years: from birth year + start age, for `durationYears`.
struct CareWindow {
  int64_t startYear = 0;
  int64_t endYear = 0;  // last year of care
  bool covers(int64_t year) const { return year >= startYear && year <= endYear; }
};
CareWindow ltcCareWindow(int64_t birthYear, int64_t startAge, int64_t durationYears);

struct LtcTerms {
  double annualCostTodayDollars = 0;
  double costInflationRate = 0;
  double monthlyInsuranceBenefit = 0;
  double eliminationPeriodDays = 0;
  std::optional<double> benefitInflationRider;
  std::optional<double> insuranceLifetimeMaxBenefit;
};

struct LtcYear {
  double grossAnnual = 0;
  double insuranceBenefitAnnual = 0;
  double netAnnual = 0;
};

// One care year. `careYearNumber` counts from 1 in the first year of care; `n` is
// the whole years from the current year; `benefitsPaidSoFar` the scenario's
// benefits before this year. The elimination period is served from the first day
// of care, so a 90-day period leaves 275 paid days in the first year.
LtcYear ltcYearAmounts(const LtcTerms& terms, int64_t careYearNumber, int64_t n, double benefitsPaidSoFar);

// Whether a medical line description names Medicare Part B (or D) as the
// interface writes it: trimmed, in any letter case.
bool isMedicareLine(std::string_view description, char part);

}  // namespace vel::engine
