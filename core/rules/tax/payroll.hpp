#pragma once
// Payroll tax on wages, self-employment tax on business profit, and the age-59½
// test of the early-withdrawal penalty.
#include <optional>
#include <string>
#include <vector>

#include "rules/tax/tax_inputs.hpp"

namespace vel::tax {

// Statutory rates (IRC §§3101, 1401), not indexed.
inline constexpr double kSocialSecurityWageRate = 0.062;
inline constexpr double kMedicareWageRate = 0.0145;
inline constexpr double kAdditionalMedicareRate = 0.009;
inline constexpr double kSelfEmploymentSocialSecurityRate = 0.124;
inline constexpr double kSelfEmploymentMedicareRate = 0.029;
inline constexpr double kNetEarningsFactor = 0.9235;
inline constexpr double kMinimumNetEarnings = 400;

// Threshold of the additional Medicare tax (IRC §3101(b)(2)), not indexed.
double additionalMedicareThreshold(FilingStatus status);

double ficaForYear(const std::vector<double>& wages, FilingStatus status, double wageCap);

struct SelfEmploymentPerson {
  double wages = 0;
  double business = 0;
};
struct SelfEmploymentTax {
  double tax = 0;
  double deductibleHalf = 0;
  double netEarnings = 0;
};
SelfEmploymentTax selfEmploymentTaxForHousehold(const std::vector<SelfEmploymentPerson>& people, FilingStatus status,
                                                double wageCap);

struct CivilDate {
  int year = 0;
  int month = 1;  // 1-12
  int day = 1;
};
std::string formatDate(const CivilDate& d);

// Six calendar months after the birthday of `years`, the day capped at the month's
// length (IRS Pub 590-B: one born on 30 June reaches 70½ on 30 December, one born on
// 1 July on 1 January); none for a text that does not start with "YYYY-MM-DD".
std::optional<CivilDate> dateAtHalfYearAfterBirthday(const std::string& dateOfBirth, int years);
std::optional<CivilDate> dateAtAge59Half(const std::string& dateOfBirth);
bool isUnder59HalfInYear(const std::string& dateOfBirth, double year);
// The share of `year`'s distributions made before the date of reaching 59½, which
// alone bear the additional tax (26 U.S.C. §72(t)(2)(A)(i)). Without dates of the
// draws the year is split by month, each month's draw taken on its first day: the
// months that begin before the date, in twelfths. 1 for a whole year under 59½, 0
// from the year after; with only a birth year, 1 while under 59½ at the year's end.
double shareOfYearBefore59Half(const std::string& dateOfBirth, double year);

}  // namespace vel::tax
