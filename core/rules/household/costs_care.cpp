/*
 * Computes one policy's, care scenario's or medical line's yearly figures from its arguments
 * alone, with no state kept between calls. ltcYearAmounts expects a year number counted within the
 * care window, which it does not check, and takes the benefits already paid so that a lifetime
 * maximum holds across years.
 */
#include "rules/household/costs_care.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "lib/dmath.hpp"

namespace vel::engine {

double premiumTimesPerYear(std::string_view frequency) {
  if (frequency == "annual") return 1;
  if (frequency == "semiAnnual") return 2;
  if (frequency == "quarterly") return 4;
  if (frequency == "monthly") return 12;
  return 1;
}

bool yearInWindow(int64_t year, std::optional<int64_t> start, std::optional<int64_t> end) {
  if (start && year < *start) return false;
  if (end && year > *end) return false;
  return true;
}

CareWindow ltcCareWindow(int64_t birthYear, int64_t startAge, int64_t durationYears) {
  CareWindow w;
  w.startYear = birthYear + startAge;
  // The end is inclusive: birth in 1950 and care from 82 for 3 years cover 2032 to 2034, and a
  // duration of 0 covers no year.
  w.endYear = w.startYear + durationYears - 1;
  return w;
}

LtcYear ltcYearAmounts(const LtcTerms& terms, int64_t careYearNumber, int64_t n, double benefitsPaidSoFar) {
  const double years = static_cast<double>(std::max<int64_t>(0, n));
  LtcYear out;
  out.grossAnnual = terms.annualCostTodayDollars * dmath::pow(1 + terms.costInflationRate, years);
  const double riderGrowth = terms.benefitInflationRider ? dmath::pow(1 + *terms.benefitInflationRider, years) : 1.0;
  const double fullYearBenefit = terms.monthlyInsuranceBenefit * 12 * riderGrowth;
  // A long elimination period runs on into later years: 400 days leave 0 paid days in year 1, 330
  // in year 2 and 365 in year 3.
  const double coveredDays =
      std::max(0.0, std::min(365.0, static_cast<double>(careYearNumber) * 365 - terms.eliminationPeriodDays));
  double benefit = std::min(coveredDays / 365 * fullYearBenefit, out.grossAnnual);
  if (terms.insuranceLifetimeMaxBenefit) {
    const double maximum = *terms.insuranceLifetimeMaxBenefit * riderGrowth;
    // The floor at 0 keeps a used-up maximum from producing a negative benefit.
    benefit = std::min(benefit, std::max(0.0, maximum - benefitsPaidSoFar));
  }
  out.insuranceBenefitAnnual = benefit;
  out.netAnnual = std::max(0.0, out.grossAnnual - benefit);
  return out;
}

bool isMedicareLine(std::string_view description, char part) {
  size_t b = 0, e = description.size();
  while (b < e && std::isspace(static_cast<unsigned char>(description[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(description[e - 1]))) --e;
  std::string text(description.substr(b, e - b));
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text == std::string("medicare ") + static_cast<char>(std::tolower(static_cast<unsigned char>(part)));
}

}  // namespace vel::engine
