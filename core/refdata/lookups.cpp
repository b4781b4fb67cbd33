/*
 * Reads single figures out of reference tables passed in by the caller, keeping no state between
 * calls. The readers differ in what they do outside a table's range: life expectancy falls back to
 * the nearest end row, the wage index grows past its last year, and the distribution period throws
 * below its first row. Medicare tiers are escalated from the table's year to the premium year
 * before the income is placed.
 */
#include "refdata/lookups.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lib/dmath.hpp"
#include "lib/error.hpp"
#include "refdata/store.hpp"

namespace vel::refdata {

namespace {

// Drops any fraction, so a year of 2030.5 is looked up under the key "2030".
std::string yearText(double year) { return std::to_string(static_cast<long long>(year)); }

bool usable(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

double standardPartBMonthly(const IrmaaData& irmaa) {
  if (usable(irmaa.basePartBPremiumMonthly)) return irmaa.basePartBPremiumMonthly;
  if (!irmaa.tiers.empty() && usable(irmaa.tiers.front().partBPremiumMonthly))
    return irmaa.tiers.front().partBPremiumMonthly;
  return kFallbackPartBMonthly;
}

std::optional<LifeExpectancy> lookupLifeExpectancy(const LifeExpectancyTable& table, double age, double currentYear,
                                                   std::optional<Sex> sex, std::optional<Ethnicity> ethnicity) {
  if (table.rows.empty()) return std::nullopt;
  // The rows in age order; the last at or below the age, else the first.
  const LifeExpectancyRow* row = nullptr;
  const LifeExpectancyRow* youngest = &table.rows.front();
  // One pass that needs no row order; of rows sharing the best age, the later one wins.
  for (const auto& r : table.rows) {
    if (r.age < youngest->age) youngest = &r;
    if (r.age <= age && (!row || r.age >= row->age)) row = &r;
  }
  if (!row) row = youngest;
  const YearsToLiveBySex* years = &row->yearsToLive.white;
  if (ethnicity == Ethnicity::black) years = &row->yearsToLive.black;
  else if (ethnicity == Ethnicity::hispanic) years = &row->yearsToLive.hispanic;
  // The average is taken before rounding: 17.0 and 19.8 give 18.4, so 18 years remain, and the
  // death age and year build on that whole number.
  const double value = !sex ? (years->male + years->female) / 2 : (*sex == Sex::male ? years->male : years->female);
  const double remaining = roundHalfUp(value);
  return LifeExpectancy{remaining, age + remaining, currentYear + remaining, !sex.has_value()};
}

double rmdDistributionPeriod(const RmdTable& rmd, double age) {
  if (rmd.rows.empty()) throw Error("computeRmd: no RMD table row for age " + yearText(age) + " (table covers none)");
  const RmdRow* last = &rmd.rows.front();
  int64_t first = last->age;
  // An exact match returns at once; otherwise the pass has gathered the lowest and highest ages,
  // which the fallback and the error text need.
  for (const auto& row : rmd.rows) {
    if (double(row.age) == age) return row.distributionPeriodYears;
    first = std::min(first, row.age);
    if (row.age >= last->age) last = &row;
  }
  if (age >= double(last->age)) return last->distributionPeriodYears;
  throw Error("computeRmd: no RMD table row for age " + yearText(age) + " (table covers " + std::to_string(first) +
              "-" + std::to_string(last->age) + ")");
}

double awiForYear(const AwiSeries& awi, double year) {
  const auto valueOf = [&](double y) -> double {
    const double* found = awi.seriesByYear.find(yearText(y));
    if (!found)
      throw Error("AWI series has no value for " + yearText(y) + " (range " + std::to_string(awi.earliestYear) + "-" +
                  std::to_string(awi.latestYear) + ")");
    return *found;
  };
  if (year <= double(awi.earliestYear)) return valueOf(double(awi.earliestYear));
  if (year <= double(awi.latestYear)) return valueOf(year);
  // With a last year of 2023 and 3% growth, 2025 gives the 2023 value times 1.0609.
  return valueOf(double(awi.latestYear)) * dmath::pow(1 + awi.defaultFutureGrowthRate, year - double(awi.latestYear));
}

// The income is compared as given, so the caller picks the year it comes from.
IrmaaTierResult irmaaTierFor(const IrmaaData& irmaa, double premiumYear, double magi, IrmaaColumn column) {
  if (irmaa.tiers.empty()) throw Error("The Medicare surcharge table has no tiers.");
  const double tableYear = double(irmaa.year);
  const IrmaaEscalation& esc = irmaa.escalation;
  // A premium year before the table's counts as 0 years of growth, leaving the table's own
  // figures.
  const double n = std::max(0.0, premiumYear - tableYear);
  const double frozenThrough = std::max(tableYear, double(esc.topTierThresholdFrozenThroughYear.value_or(irmaa.year)));
  // With a 2026 table frozen through 2027, premium year 2030 gives n = 4 but m = 3. Without a
  // freeze year the two are equal.
  const double m = std::max(0.0, premiumYear - frozenThrough);
  const double thresholdGrowth = dmath::pow(1 + esc.thresholdRatePerYear, n);
  const double topGrowth = dmath::pow(1 + esc.thresholdRatePerYear, m);
  const double premiumGrowth = dmath::pow(1 + esc.partBPremiumRatePerYear, n);
  const double surchargeGrowth = dmath::pow(1 + esc.partDSurchargeRatePerYear, n);
  const auto cents = [](double x) { return roundHalfUp(x * 100) / 100; };

  const auto& tiers = irmaa.tiers;
  const bool separate = column == IrmaaColumn::SeparateLivedWithSpouse && tiers.front().mfsMagiMin.has_value();
  // Stands when the income exceeds every bounded tier.
  const IrmaaTier* chosen = &tiers.back();
  for (size_t i = 0; i < tiers.size(); ++i) {
    const IrmaaTier& t = tiers[i];
    std::optional<double> max;
    if (column == IrmaaColumn::Joint) max = t.jointMagiMax;
    else if (separate && !t.mfsMagiMax.isAbsent())
      max = t.mfsMagiMax.value() ? std::optional(*t.mfsMagiMax.value()) : std::nullopt;
    else max = t.individualMagiMax;  // a missing separate maximum falls back to the individual one
    // No maximum means an open-ended tier, which ends the search. The first fit wins, so tiers
    // must run from lowest to highest.
    if (!max) {
      chosen = &t;
      break;
    }
    // The boundary between the two top tiers grows only after the freeze.
    const bool topBoundary = i + 2 == tiers.size();
    // Rounded before comparing: 100,000 grown 2% for one year is tested as 102,000, and an income
    // of exactly that stays in the tier unless upperBoundInclusive is false.
    const double bound = roundHalfUp(*max * (topBoundary ? topGrowth : thresholdGrowth));
    if (bound > magi || (bound == magi && t.upperBoundInclusive.value_or(true))) {
      chosen = &t;
      break;
    }
  }
  IrmaaTierResult out{};
  out.tier = static_cast<int>(chosen->tier);
  out.partBPremiumMonthly = cents(chosen->partBPremiumMonthly * premiumGrowth);
  out.partDSurchargeMonthly = cents(chosen->partDSurchargeMonthly * surchargeGrowth);
  // Both premiums are rounded before subtracting, so the first tier's surcharge is exactly 0.
  out.partBSurchargeMonthly = out.partBPremiumMonthly - cents(tiers.front().partBPremiumMonthly * premiumGrowth);
  return out;
}

}  // namespace vel::refdata
