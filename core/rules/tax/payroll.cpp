#include "rules/tax/payroll.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace vel::tax {

double additionalMedicareThreshold(FilingStatus status) {
  switch (status) {
    case FilingStatus::MarriedFilingJointly: return 250000;
    case FilingStatus::MarriedFilingSeparately: return 125000;
    default: return 200000;
  }
}

double ficaForYear(const std::vector<double>& wages, FilingStatus status, double wageCap) {
  double total = 0;
  double socialSecurity = 0;
  for (double w : wages) {
    const double paid = std::max(0.0, w);
    total += paid;
    socialSecurity += std::min(paid, wageCap) * kSocialSecurityWageRate;
  }
  // The additional Medicare tax applies to the household's combined wages.
  return socialSecurity + total * kMedicareWageRate +
         std::max(0.0, total - additionalMedicareThreshold(status)) * kAdditionalMedicareRate;
}

SelfEmploymentTax selfEmploymentTaxForHousehold(const std::vector<SelfEmploymentPerson>& people, FilingStatus status,
                                                double wageCap) {
  double wages = 0;
  double net = 0;
  double socialSecurity = 0;
  double medicare = 0;
  for (const auto& p : people) {
    const double paid = std::max(0.0, p.wages);
    wages += paid;
    if (p.business <= 0) continue;
    const double e = p.business * kNetEarningsFactor;
    if (e < kMinimumNetEarnings) continue;
    net += e;
    // Wages already used up part of this person's Social Security wage base.
    socialSecurity += std::min(e, std::max(0.0, wageCap - paid)) * kSelfEmploymentSocialSecurityRate;
    medicare += e * kSelfEmploymentMedicareRate;
  }
  if (net <= 0) return {};
  const double threshold = additionalMedicareThreshold(status);
  const double additional =
      kAdditionalMedicareRate * (std::max(0.0, wages + net - threshold) - std::max(0.0, wages - threshold));
  return {socialSecurity + medicare + additional, (socialSecurity + medicare) / 2, net};
}

namespace {

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

bool digits(const std::string& s, size_t from, size_t count) {
  for (size_t i = from; i < from + count; ++i)
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
  return true;
}

int number(const std::string& s, size_t from, size_t count) {
  int v = 0;
  for (size_t i = from; i < from + count; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

}  // namespace

std::string formatDate(const CivilDate& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

std::optional<CivilDate> dateAtAge59Half(const std::string& dob) { return dateAtHalfYearAfterBirthday(dob, 59); }

std::optional<CivilDate> dateAtHalfYearAfterBirthday(const std::string& dob, int years) {
  if (!digits(dob, 0, 4) || dob.size() < 10 || dob[4] != '-' || !digits(dob, 5, 2) || dob[7] != '-' ||
      !digits(dob, 8, 2))
    return std::nullopt;
  const int year = number(dob, 0, 4);
  const int month = number(dob, 5, 2);
  const int day = number(dob, 8, 2);
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  const int m = month - 1 + 6;
  CivilDate out;
  out.year = year + years + m / 12;
  out.month = m % 12 + 1;
  out.day = std::min(day, daysInMonth(out.year, out.month));
  return out;
}

double shareOfYearBefore59Half(const std::string& dob, double year) {
  if (!std::isfinite(year)) return 0;
  if (const auto d = dateAtAge59Half(dob)) {
    if (d->year != static_cast<int>(year)) return d->year > year ? 1.0 : 0.0;
    return static_cast<double>(d->month - 1 + (d->day > 1 ? 1 : 0)) / 12;
  }
  return isUnder59HalfInYear(dob, year) ? 1.0 : 0.0;
}

bool isUnder59HalfInYear(const std::string& dob, double year) {
  if (!std::isfinite(year)) return false;
  if (const auto d = dateAtAge59Half(dob)) {
    // Reaching 59½ during the year still counts as under 59½ for all of it.
    const CivilDate jan1{static_cast<int>(year), 1, 1};
    return std::tie(d->year, d->month, d->day) > std::tie(jan1.year, jan1.month, jan1.day);
  }
  if (!digits(dob, 0, 4)) return false;
  return year - number(dob, 0, 4) < 59.5;
}

}  // namespace vel::tax
