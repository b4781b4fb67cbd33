#pragma once
// How the benefit and longevity tables of a bundle are read: the accessors that
// live with the data, so every reader indexes the tables the same way.
#include <optional>
#include <string>
#include <string_view>

#include "lib/text.hpp"
#include "refdata/refdata.gen.hpp"

namespace vel::refdata {

// The standard Part B premium when a bundle gives none that can be used.
inline constexpr double kFallbackPartBMonthly = 202.90;

// irmaa.basePartBPremiumMonthly when above 0, else tier 1's premium when above 0,
// else the fallback.
double standardPartBMonthly(const IrmaaData& irmaa);

struct LifeExpectancy {
  double remainingYears;
  double deathAge;
  double deathYear;
  bool averagedSex;
};
enum class Sex { male, female };
enum class Ethnicity { white, black, hispanic, other };
// nullopt for a table without rows. Without a sex the male and female values are
// averaged; without an ethnicity (or "other") the white rows are read.
std::optional<LifeExpectancy> lookupLifeExpectancy(const LifeExpectancyTable& table, double age, double currentYear,
                                                   std::optional<Sex> sex, std::optional<Ethnicity> ethnicity);

// The uniform-lifetime period for an age: the exact row, the last row at or above
// the last age; raises vel::Error below the first row or in a gap.
double rmdDistributionPeriod(const RmdTable& rmd, double age);

// The average wage index of a year: the first value at or before earliestYear, the
// last value grown by defaultFutureGrowthRate after latestYear.
double awiForYear(const AwiSeries& awiSeries, double year);

struct IrmaaTierResult {
  int tier;
  double partBPremiumMonthly;
  double partDSurchargeMonthly;
  double partBSurchargeMonthly;  // the tier's premium less tier 1's, same year
};
enum class IrmaaColumn { Individual, Joint, SeparateLivedWithSpouse };
// The tier of a premium year for the income of year − magiLookbackYears, with the
// table escalated to that year.
IrmaaTierResult irmaaTierFor(const IrmaaData& irmaa, double premiumYear, double magi, IrmaaColumn column);

}  // namespace vel::refdata
