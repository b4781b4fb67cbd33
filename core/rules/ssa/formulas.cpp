/*
 * Turns wage histories, birth dates and claiming ages into monthly Social Security amounts. On the
 * earnings side each year is capped, optionally wage-indexed, averaged over the 35 highest and put
 * through the bend points to give a PIA. On the claiming side ages become whole months counted
 * from full retirement age, and the resulting factor scales a PIA for the worker, the spouse's
 * excess or the survivor. The caller carries the PIA from one side to the other, as no mutable
 * state is shared. Unreadable birth dates fall back to the plain birth year or a neutral result,
 * while a gap in the wage index throws.
 */
#include "rules/ssa/formulas.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "lib/dmath.hpp"
#include "lib/error.hpp"

namespace vel::ssa {

double floorToDollar(double x) { return std::floor(x + 0.000000001); }
// The tolerance is added after scaling to dimes, so it is a billionth of a dime here and a
// billionth of a dollar in `floorToDollar`.
double floorToDime(double x) { return std::floor(x * 10 + 0.000000001) / 10; }

// --- Parameters -------------------------------------------------------------

SsParameters ssParametersFrom(const refdata::SsaParameters& parameters) {
  const refdata::SocialSecurityFormula& ss = parameters.socialSecurity;
  // Positional initialization: the order must follow the field order of `SsParameters`, since
  // swapped doubles would still compile.
  return {ss.year,
          ss.bendFirst,
          ss.bendSecond,
          ss.wageBase,
          {ss.earningsTestExempt.underFra, ss.earningsTestExempt.fraYear}};
}

AwiSeriesAccessor::AwiSeriesAccessor(int64_t earliestYear, int64_t latestYear, double defaultFutureGrowthRate,
                                     std::vector<std::optional<double>> valuesFromEarliest)
    : earliestYear_(earliestYear), latestYear_(latestYear), defaultFutureGrowthRate_(defaultFutureGrowthRate),
      values_(std::move(valuesFromEarliest)) {}

double AwiSeriesAccessor::forYear(int64_t year, double growth) const {
  const auto valueAt = [&](int64_t y) -> double {
    const int64_t i = y - earliestYear_;
    // Covers a vector shorter than the declared range and an inverted range as well as a hole in
    // the data. Throwing here keeps a missing index from entering a PIA as zero.
    if (i < 0 || i >= static_cast<int64_t>(values_.size()) || !values_[i]) {
      throw Error("AWI series has no value for " + std::to_string(y) + " (range " + std::to_string(earliestYear_) +
                  "-" + std::to_string(latestYear_) + ")");
    }
    return *values_[i];
  };
  if (year <= earliestYear_) return valueAt(earliestYear_);
  if (year <= latestYear_) return valueAt(year);
  // Growth compounds from the last value and never touches years inside the series: with a last
  // year of 2023 and growth 0.03, 2025 reads the 2023 value times 1.0609.
  return valueAt(latestYear_) * dmath::pow(1 + growth, static_cast<double>(year - latestYear_));
}

namespace {
std::vector<std::optional<double>> valuesOf(const Json& series, int64_t earliestYear, int64_t latestYear) {
  std::vector<std::optional<double>> values;
  if (latestYear < earliestYear) return values;
  values.resize(static_cast<size_t>(latestYear - earliestYear + 1));
  // A series that is not an object leaves each slot empty, so the failure surfaces as an Error
  // from `forYear` rather than here.
  if (!series.is_object()) return values;
  for (auto it = series.begin(); it != series.end(); ++it) {
    if (!it.value().is_number()) continue;
    const std::string& key = it.key();
    // The digit test rejects text such as "2020a", which `stoll` would read as 2020, and the
    // length limit keeps `stoll` from overflowing.
    if (key.empty() || key.size() > 6 ||
        !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const int64_t y = std::stoll(key);
    if (y >= earliestYear && y <= latestYear) values[static_cast<size_t>(y - earliestYear)] = it.value().get<double>();
  }
  return values;
}
}  // namespace

// Applies the same key rule as `valuesOf` to an already typed map. Years outside the declared
// range are dropped, and an inverted range leaves no values, so any lookup throws.
AwiSeriesAccessor awiSeriesFrom(const refdata::AwiSeries& series) {
  std::vector<std::optional<double>> values;
  if (series.latestYear >= series.earliestYear)
    values.resize(static_cast<size_t>(series.latestYear - series.earliestYear + 1));
  for (const auto& [key, value] : series.seriesByYear) {
    if (key.empty() || key.size() > 6 ||
        !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const int64_t y = std::stoll(key);
    if (y >= series.earliestYear && y <= series.latestYear)
      values[static_cast<size_t>(y - series.earliestYear)] = value;
  }
  return AwiSeriesAccessor(series.earliestYear, series.latestYear, series.defaultFutureGrowthRate, std::move(values));
}

double awiFromSeries(const Json& series, int64_t earliestYear, int64_t latestYear, int64_t year, double growth) {
  // The series is parsed again on each call; to read many years, build one accessor and keep it.
  return AwiSeriesAccessor(earliestYear, latestYear, growth, valuesOf(series, earliestYear, latestYear))
      .forYear(year, growth);
}

TaxableMaximumHistory::TaxableMaximumHistory(int64_t firstYear, std::vector<double> valuesFromFirst)
    : firstYear_(firstYear), values_(std::move(valuesFromFirst)) {}

double TaxableMaximumHistory::forYear(int64_t year) const {
  // Must precede the clamp: with no values `lastYear()` is one less than `firstYear_`, and
  // `std::clamp` requires ordered bounds.
  if (values_.empty()) return 0;
  return values_[static_cast<size_t>(std::clamp<int64_t>(year, firstYear_, lastYear()) - firstYear_)];
}

double projectWageBase(int64_t year, double baseWageBase, int64_t baseYear, const AwiSeriesAccessor& awi) {
  // The lambda selects the template overload and fixes the growth rate: years past the series grow
  // at its default rate.
  return projectWageBase(year, baseWageBase, baseYear, [&awi](int64_t y) { return awi.forYear(y); });
}

// --- Ages and factors -------------------------------------------------------

namespace {
// Digits only; anything else is unreadable.
std::optional<int64_t> digitsAt(std::string_view text, size_t pos, size_t len) {
  // An omitted birth date is empty text and ends here, which callers treat as unknown.
  if (text.size() < pos + len) return std::nullopt;
  int64_t value = 0;
  for (size_t i = pos; i < pos + len; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}
}  // namespace

int64_t ssaScheduleYear(int64_t birthYear, std::string_view birthDate) {
  const auto y = digitsAt(birthDate, 0, 4), m = digitsAt(birthDate, 5, 2), d = digitsAt(birthDate, 8, 2);
  // Requiring the date's year to equal `birthYear` stops a second shift: 1960 with "1960-01-01"
  // gives 1959, and 1959 with the same date stays 1959.
  const bool firstOfJanuary = y && *y == birthYear && m && *m == 1 && d && *d == 1;
  return firstOfJanuary ? birthYear - 1 : birthYear;
}

// Social Security Act §216(l): two months a birth year from 1938 and from 1955.
double fraFromBirthYear(int64_t birthYear, std::string_view birthDate) {
  birthYear = ssaScheduleYear(birthYear, birthDate);
  if (birthYear <= 1937) return 65;
  // Born 1940: 65 + 6/12 = 65.5. The quotient is a binary fraction, so users of an FRA round back
  // to whole months before comparing.
  if (birthYear <= 1942) return 65 + static_cast<double>(2 * (birthYear - 1937)) / 12;
  if (birthYear <= 1954) return 66;
  if (birthYear <= 1959) return 66 + static_cast<double>(2 * (birthYear - 1954)) / 12;
  return 67;
}

// The widow(er)'s schedule runs two birth years behind (20 CFR 404.409).
double survivorFraFromBirthYear(int64_t birthYear, std::string_view birthDate) {
  birthYear = ssaScheduleYear(birthYear, birthDate);
  if (birthYear <= 1939) return 65;
  if (birthYear <= 1944) return 65 + static_cast<double>(2 * (birthYear - 1939)) / 12;
  if (birthYear <= 1956) return 66;
  // Born 1959: 66 + 6/12 = 66.5, where `fraFromBirthYear` gives 66 and 10 months. The two results
  // are not interchangeable.
  if (birthYear <= 1961) return 66 + static_cast<double>(2 * (birthYear - 1956)) / 12;
  return 67;
}

double delayedCreditPercentPerYear(int64_t birthYear) {
  if (birthYear >= 1943) return 8;
  // An unknown birth year of 0 would also land here and earn 1%, so `ssaBenefitFactor` tests for a
  // positive year before calling.
  if (birthYear <= 1916) return 1;
  if (birthYear <= 1924) return 3;
  // Half a point for each pair of birth years after 1923-24: 1925-26 3.5 … 1941-42 7.5.
  return 3 + 0.5 * static_cast<double>((birthYear - 1923) / 2);
}

namespace {
// The birth year an FRA stands for: from 1938 to 1942 two months apart (§216(l)).
double delayedCreditPercentForFra(double fra) {
  if (fra >= 66) return 8;
  const int64_t months = static_cast<int64_t>(roundHalfUp((fra - 65) * 12));
  // Two months of FRA stand for one birth year: 65 and 4 months gives 1937 + 2 = 1939, hence 7%.
  return delayedCreditPercentPerYear(months <= 0 ? 1937 : 1937 + months / 2);
}
}  // namespace

double ssaBenefitFactor(double claimAge, double fra, int64_t birthYear) {
  // Positive when claiming late, negative when early. Rounding absorbs the error of ages held as
  // twelfths, so a claim at FRA yields exactly 0.
  const double n = roundHalfUp((claimAge - fra) * 12);
  if (n == 0) return 1;
  if (n > 0) {
    const double percent = birthYear > 0 ? delayedCreditPercentPerYear(birthYear) : delayedCreditPercentForFra(fra);
    // Credits stop at 70: with an FRA of 67 and 8% a year, claiming at 72 counts 36 months, not
    // 60, and gives 1.24.
    return 1 + std::min(n, roundHalfUp((70 - fra) * 12)) * percent / 1200;
  }
  const double m = -n;
  // The first 36 early months cost 5/9 of 1% each and further ones 5/12 of 1%. Claiming at 62 with
  // an FRA of 67 is 60 months early: 1 - (0.20 + 0.10) = 0.70.
  return 1 - (5.0 / 900 * std::min(36.0, m) + 5.0 / 1200 * std::max(0.0, m - 36));
}

double monthlyBenefitAtAge(double pia, double claimAge, double fra, int64_t birthYear) {
  return floorToDollar(pia * ssaBenefitFactor(claimAge, fra, birthYear));
}

double spousalReductionFactor(double claimAge, double fra) {
  // The sign is the reverse of `ssaBenefitFactor`: positive means early. Waiting past FRA earns
  // nothing here, and 60 months early gives 1 - (0.25 + 0.10) = 0.65.
  const double n = roundHalfUp((fra - claimAge) * 12);
  if (n <= 0) return 1;
  return std::max(0.0, 1 - (25.0 / 3600 * std::min(36.0, n) + 5.0 / 1200 * std::max(0.0, n - 36)));
}

double spousalExcessMonthly(double ownPia, double partnerPia, double claimAge, double ownFra) {
  // This is the part paid on top of the spouse's own benefit, measured between PIAs before any
  // claiming factor. Own 800 and partner 2000 leave 200, and the 0.65 factor makes it 130.
  const double excess = partnerPia / 2 - ownPia;
  if (!(excess > 0)) return 0;
  return floorToDime(floorToDime(excess) * spousalReductionFactor(claimAge, ownFra));
}

double survivorReductionFactor(double entitlementAge, double survivorFra) {
  const double n = roundHalfUp((survivorFra - entitlementAge) * 12);
  if (n <= 0) return 1;
  const double r = roundHalfUp((survivorFra - 60) * 12);
  // Guards the division below when the survivor's FRA is 60 or less.
  if (r <= 0) return 1;
  // The maximum reduction is spread evenly from 60 to the survivor's FRA. With an FRA of 67,
  // entitlement at 62 loses 60/84 of 28.5%, giving about 0.796; ages under 60 count as 60.
  return 1 - std::min(n, r) / r * kSurvivorMaxReduction;
}

double survivorBenefitMonthly(const SurvivorBenefitInput& in) {
  const double own = in.deceasedPia * ssaBenefitFactor(in.deceasedClaimAge, in.deceasedFra, in.deceasedBirthYear);
  // Taking the larger amount passes on delayed credits but starts from the full PIA after an early
  // claim. The early claim then acts through the limit below.
  const double base =
      std::max(in.deceasedPia, own) * survivorReductionFactor(in.survivorEntitlementAge, in.survivorFra);
  if (roundHalfUp((in.deceasedClaimAge - in.deceasedFra) * 12) >= 0) return floorToDollar(base);
  // With a PIA of 2000 claimed at 62 (FRA 67), the deceased's own benefit is 1400 and the limit
  // 1650. A survivor at full age gets 1650 instead of 2000; one entitled at 60 gets 1430, already
  // under the limit.
  const double limit = std::max(kRibLimFloorOfPia * in.deceasedPia, own);
  return floorToDollar(std::min(base, limit));
}

namespace {
// Months from year 0 to the month in which SSA counts the birth for attained ages: one
// born on the 1st attains each age the month before the birth month (20 CFR 404.2(c)(4)).
std::optional<int64_t> attainedAgeBirthMonth(std::string_view birthDate) {
  const auto birthYear = digitsAt(birthDate, 0, 4);
  const auto birthMonth = digitsAt(birthDate, 5, 2);
  if (!birthYear || !birthMonth || *birthMonth < 1 || *birthMonth > 12) return std::nullopt;
  // An unreadable day compares unequal to 1, so the birth month stands unshifted.
  const bool bornOnTheFirst = digitsAt(birthDate, 8, 2) == std::optional<int64_t>(1);
  return *birthYear * 12 + (*birthMonth - 1) - (bornOnTheFirst ? 1 : 0);
}
}  // namespace

ClaimStartMonth claimStartMonth(std::string_view birthDate, int64_t birthYear, double claimAge) {
  const int64_t birth = attainedAgeBirthMonth(birthDate).value_or(birthYear * 12);
  // A non-finite age adds no months, because casting it to an integer would be undefined. Born
  // 1960-03-15 and claiming at 66.5: 23522 + 798 = 24320, which is September 2026.
  const int64_t count = birth + (std::isfinite(claimAge) ? static_cast<int64_t>(roundHalfUp(claimAge * 12)) : 0);
  // Integer division truncates toward zero, so negative counts are floored by hand to keep the
  // month within 1-12: -1 becomes year -1, month 12.
  const int64_t year = count >= 0 ? count / 12 : -((-count + 11) / 12);
  return {year, count - year * 12 + 1};
}

// Runs for every benefit stream in every projected year: the birth date is read once.
double claimYearDelayedCreditShare(std::string_view birthDate, double claimAge, int64_t year) {
  const auto birth = attainedAgeBirthMonth(birthDate);
  if (!birth || !std::isfinite(claimAge)) return 1;
  // The dereference relies on `attainedAgeBirthMonth` having already read the same four digits.
  const int64_t scheduleYear = ssaScheduleYear(*digitsAt(birthDate, 0, 4), birthDate);
  const double fra = fraFromBirthYear(scheduleYear);
  const double claimMonths = roundHalfUp(claimAge * 12);
  const double fraMonths = roundHalfUp(fra * 12);
  // Without delayed months there is nothing to withhold, and a claim at 70 (840 months) or later
  // gets its full credits at once.
  if (claimMonths <= fraMonths || claimMonths >= 840) return 1;
  // The claim's month, counted as `claimStartMonth` counts it.
  const double claimMonth = static_cast<double>(*birth) + claimMonths;
  if (std::floor(claimMonth / 12) != static_cast<double>(year)) return 1;
  const double fraMonth = static_cast<double>(*birth) + fraMonths;
  // Credit months falling in the claim year, counted from January or from the FRA month if later.
  // A January claim gives 0: its credits were all earned in earlier years.
  const double u = claimMonth - std::max(static_cast<double>(year) * 12, fraMonth);
  if (u <= 0) return 1;
  const double f = ssaBenefitFactor(claimAge, fra, scheduleYear);
  // Born 1960-03-15, claiming at 68.5 in September 2028: 18 credit months give f = 1.12, of which
  // u = 8 belong to 2028. The share is (1.12 - 0.0533) / 1.12, about 0.952.
  return (f - u * delayedCreditPercentPerYear(scheduleYear) / 1200) / f;
}

// --- Primary insurance amount ----------------------------------------------

// 42 U.S.C. 415(a)(1)(A): 90% / 32% / 15% of the AIME in the bend-point bands.
double piaFromAime(double aime, double bendFirst, double bendSecond) {
  // The min and max leave a band at zero until the AIME reaches it. With bends of 1000 and 6000,
  // an AIME of 7000 gives 900 + 1600 + 150 = 2650.
  const double sum = 0.9 * std::min(aime, bendFirst) + 0.32 * std::max(0.0, std::min(aime, bendSecond) - bendFirst) +
                     0.15 * std::max(0.0, aime - bendSecond);
  return std::floor(sum * 10) / 10;
}

double wageIndexFactor(const AwiSeriesAccessor& awi, int64_t earningsYear, int64_t birthYear, double growth) {
  const int64_t indexingYear = birthYear + 60;
  // Earnings from the year of turning 60 onward count at face value; for a 1960 birth that is 2020
  // and later.
  if (earningsYear >= indexingYear) return 1;
  return awi.forYear(indexingYear, growth) / awi.forYear(earningsYear, growth);
}

namespace {
// A working life cannot hold more years than this; a larger record is a typo,
// and expanding it year by year would exhaust memory.
constexpr double kMaxRecordYears = 200;
constexpr int64_t kComputationYears = 35;
// The computation years times 12; the two constants must change together.
constexpr double kComputationMonths = 420;
}  // namespace

PiaEstimate piaFromEarningsRecord(const std::vector<EarningsPeriod>& periods, const PiaOptions& options) {
  struct Year {
    double nominal;
    double indexed;
  };
  double total = 0;
  // Fractions are dropped per period, not from the sum: two periods of 0.9 years count as none.
  for (const auto& p : periods) total += std::floor(std::max(0.0, p.years));
  // Runs before the reserve and the integer casts, so an infinite year count is refused too.
  if (!(total <= kMaxRecordYears)) throw Error("An earnings record cannot cover more than 200 years.");

  const double wageBase = options.wageBase;
  const auto& indexing = options.indexing;
  if (indexing && (!options.awi || !options.taxableMaximum))
    throw Error("Indexing an earnings record needs the wage index and the taxable-maximum history.");
  // The caller's rate wins over the series default.
  const double growth = indexing && indexing->futureAwiGrowthRate ? *indexing->futureAwiGrowthRate
                        : options.awi                             ? options.awi->defaultFutureGrowthRate()
                                                                  : 0.0;
  std::vector<Year> years;
  years.reserve(static_cast<size_t>(total));
  bool wasCapped = false;
  // The calendar year runs on across periods, so with indexing they must be listed in time order
  // without gaps; a break in work needs its own period with zero earnings.
  int64_t year = indexing ? indexing->startYear : 0;
  for (const auto& p : periods) {
    const int64_t count = static_cast<int64_t>(std::floor(std::max(0.0, p.years)));
    const double earnings = std::max(0.0, p.annualEarnings);
    for (int64_t i = 0; i < count; ++i, ++year) {
      // Years covered by the history use their own maximum and later ones the single `wageBase`.
      // Testing `indexing` first keeps a null history from being dereferenced.
      const double cap =
          (!indexing || year > options.taxableMaximum->lastYear()) ? wageBase : options.taxableMaximum->forYear(year);
      if (earnings > cap) wasCapped = true;
      const double nominal = std::min(earnings, cap);
      // The cap applies to nominal pay before indexing, so an indexed amount may exceed the year's
      // cap.
      const double indexed =
          indexing ? nominal * wageIndexFactor(*options.awi, year, indexing->birthYear, growth) : nominal;
      years.push_back({nominal, indexed});
    }
  }
  // The 35 highest indexed years count; among equals the earlier year stays ahead.
  std::stable_sort(years.begin(), years.end(), [](const Year& a, const Year& b) { return a.indexed > b.indexed; });
  const int64_t totalYears = static_cast<int64_t>(years.size());
  const int64_t counted = std::min(totalYears, kComputationYears);
  double indexedSum = 0, nominalSum = 0;
  for (int64_t i = 0; i < counted; ++i) {
    indexedSum += years[static_cast<size_t>(i)].indexed;
    nominalSum += years[static_cast<size_t>(i)].nominal;
  }
  PiaEstimate out;
  // Fewer than 35 years still divide by 420, so missing years weigh as zeros: ten years indexed at
  // 42,000 give 420,000 / 420 = 1000.
  out.aime = std::floor(indexedSum / kComputationMonths);
  out.pia = piaFromAime(out.aime, options.bendFirst, options.bendSecond);
  out.countedYears = counted;
  out.totalYears = totalYears;
  out.excludedYears = std::max<int64_t>(0, totalYears - kComputationYears);
  // Unlike the AIME, this averages nominal pay over the years actually counted, hence the guard
  // for an empty record.
  out.cappedEarnings = counted > 0 ? roundHalfUp(nominalSum / static_cast<double>(counted)) : 0;
  // Reflects the whole record, including years the 35-year selection dropped.
  out.wasCapped = wasCapped;
  return out;
}

PiaEstimate estimatePiaFromAverage(const EstimatePiaFromAverageInput& in) {
  // Year-by-year indexing needs the full record, so the average becomes one period. `totalYears`
  // and `excludedYears` are filled on this path and stay empty on the one below.
  if (in.options.indexing) { return piaFromEarningsRecord({{in.yearsWorked, in.avgAnnualEarnings}}, in.options); }
  const double cap = in.options.wageBase;
  const double average = std::max(0.0, in.avgAnnualEarnings);
  const double capped = std::min(average, cap);
  // Whole years, at most 35: forty years at 42,000 under the cap give 42,000 × 35 / 420 = 3500.
  const double counted = std::clamp(std::floor(in.yearsWorked), 0.0, static_cast<double>(kComputationYears));
  PiaEstimate out;
  // The divisor stays 420 months however few years were worked.
  out.aime = std::floor(capped * counted / kComputationMonths);
  out.pia = piaFromAime(out.aime, in.options.bendFirst, in.options.bendSecond);
  out.cappedEarnings = capped;
  out.countedYears = static_cast<int64_t>(counted);
  out.wasCapped = average > cap;
  return out;
}

}  // namespace vel::ssa
