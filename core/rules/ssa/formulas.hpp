#pragma once
// Social Security benefit arithmetic: full retirement age, early and delayed
// factors, spousal and survivor reductions, the primary insurance amount and
// wage indexing. Ages are years with months as twelfths; monthly dollars unless
// a name says annual. Everything here is a pure function; the claim grid calls
// the benefit functions hundreds of thousands of times, so they allocate nothing.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lib/json.hpp"
#include "lib/text.hpp"
#include "refdata/benefits.gen.hpp"

namespace vel::ssa {

// The annual exempt amounts of the retirement earnings test (SSA publishes them
// each year with the bend points).
struct EarningsTestExempt {
  double underFra = 0;  // years before the FRA year
  double fraYear = 0;   // the months of the FRA year before FRA
};

// Survivor benefits are reduced by at most 28.5% (entitlement at 60), 20 CFR 404.410.
inline constexpr double kSurvivorMaxReduction = 0.285;
// The widow(er)'s limit never falls below 82.5% of the deceased's PIA, 20 CFR 404.391.
inline constexpr double kRibLimFloorOfPia = 0.825;

// Floors that forgive the last-bit error of a product such as 1000 × 1.32.
double floorToDollar(double x);
double floorToDime(double x);

// --- Parameters from the reference data -----------------------------------

// The year's bend points, contribution and benefit base and earnings-test amounts.
struct SsParameters {
  int64_t year = 0;
  double bendFirst = 0;
  double bendSecond = 0;
  double wageBase = 0;
  EarningsTestExempt earningsTestExempt{};
};

SsParameters ssParametersFrom(const refdata::SsaParameters& parameters);

// A wage-index series: the earliest value before it, the last value grown at a
// yearly rate after it.
class AwiSeriesAccessor {
public:
  AwiSeriesAccessor(int64_t earliestYear, int64_t latestYear, double defaultFutureGrowthRate,
                    std::vector<std::optional<double>> valuesFromEarliest);
  int64_t earliestYear() const { return earliestYear_; }
  int64_t latestYear() const { return latestYear_; }
  double defaultFutureGrowthRate() const { return defaultFutureGrowthRate_; }
  double forYear(int64_t year) const { return forYear(year, defaultFutureGrowthRate_); }
  // Throws vel::Error for a year inside the range that has no value.
  double forYear(int64_t year, double growth) const;

private:
  int64_t earliestYear_;
  int64_t latestYear_;
  double defaultFutureGrowthRate_;
  std::vector<std::optional<double>> values_;
};

AwiSeriesAccessor awiSeriesFrom(const refdata::AwiSeries& series);

// `series` maps year text to value.
double awiFromSeries(const Json& series, int64_t earliestYear, int64_t latestYear, int64_t year, double growth);

// The contribution and benefit base of each past year (SSA's published history).
class TaxableMaximumHistory {
public:
  TaxableMaximumHistory(int64_t firstYear, std::vector<double> valuesFromFirst);
  int64_t lastYear() const { return firstYear_ + static_cast<int64_t>(values_.size()) - 1; }
  // Years outside the history read its first or last value.
  double forYear(int64_t year) const;

private:
  int64_t firstYear_;
  std::vector<double> values_;
};

// The contribution and benefit base of `year`, indexed from `baseYear` by the
// automatic-adjustment formula of SSA §230(b); it never falls.
template <class AwiLookup>
double projectWageBase(int64_t year, double baseWageBase, int64_t baseYear, const AwiLookup& awi);
// The base of `year` carried on from the base `value` of `fromYear`: a projection
// that already holds one year's base continues from it instead of starting over.
template <class AwiLookup>
double extendWageBase(double value, int64_t fromYear, int64_t year, const AwiLookup& awi);
double projectWageBase(int64_t year, double baseWageBase, int64_t baseYear, const AwiSeriesAccessor& awi);

// --- Ages and factors -------------------------------------------------------

// A person attains an age on the day before the birthday (20 CFR 404.2(c)(4)), so
// one born on 1 January reaches every age in the previous year and takes that
// year's schedules. The year whose schedules apply: `birthYear`, or the year before
// when `birthDate` ("YYYY-MM-DD") is 1 January of it.
int64_t ssaScheduleYear(int64_t birthYear, std::string_view birthDate);
double fraFromBirthYear(int64_t birthYear, std::string_view birthDate = {});
double survivorFraFromBirthYear(int64_t birthYear, std::string_view birthDate = {});

// Delayed retirement credit in percent a year for a birth year (42 U.S.C. §402(w),
// SSA's table): 1 before 1917, 3 for 1917-24, then half a point every two birth
// years to 8 from 1943.
double delayedCreditPercentPerYear(int64_t birthYear);

// The benefit factor for claiming at `claimAge` (years) with full retirement age
// `fra`. The delayed credit follows `birthYear` when given; without it, the FRA
// tells the birth year from 1938 on, and an FRA of 65 takes 1937's credit.
double ssaBenefitFactor(double claimAge, double fra, int64_t birthYear = 0);
double monthlyBenefitAtAge(double pia, double claimAge, double fra, int64_t birthYear = 0);
double spousalReductionFactor(double claimAge, double fra);
double spousalExcessMonthly(double ownPia, double partnerPia, double claimAge, double ownFra);
double survivorReductionFactor(double entitlementAge, double survivorFra);

struct SurvivorBenefitInput {
  double deceasedPia = 0;
  double deceasedClaimAge = 0;
  double deceasedFra = 0;
  double survivorEntitlementAge = 0;
  double survivorFra = 0;
  int64_t deceasedBirthYear = 0;  // for the deceased's delayed credits; 0 when unknown
};
double survivorBenefitMonthly(const SurvivorBenefitInput& in);

// The calendar month a claim at `claimAge` begins: the month the person attains that age
// (20 CFR 404.2(c)(4): an age is attained the day before the birthday, so one born on
// the 1st reaches each age in the month before the birth month). Without a readable
// birth date the birth is taken to fall in January of `birthYear`, after the 1st.
struct ClaimStartMonth {
  int64_t year = 0;
  int64_t month = 1;  // 1-12
};
ClaimStartMonth claimStartMonth(std::string_view birthDate, int64_t birthYear, double claimAge);

// Share of the full delayed benefit paid in `year` for a claim in that year:
// credits earned in the claim year are paid from the next January.
double claimYearDelayedCreditShare(std::string_view birthDate, double claimAge, int64_t year);

// --- Primary insurance amount ----------------------------------------------

double piaFromAime(double aime, double bendFirst, double bendSecond);
// The factor that raises `earningsYear`'s earnings to the level of the year the
// worker turns 60; years after the series grow at `growth`.
double wageIndexFactor(const AwiSeriesAccessor& awi, int64_t earningsYear, int64_t birthYear, double growth);

struct EarningsIndexing {
  int64_t startYear = 0;
  int64_t birthYear = 0;
  std::optional<double> futureAwiGrowthRate;
};

struct PiaEstimate {
  double pia = 0;
  double aime = 0;
  double cappedEarnings = 0;
  int64_t countedYears = 0;
  std::optional<int64_t> totalYears;
  std::optional<int64_t> excludedYears;
  bool wasCapped = false;
};

// The year's figures the estimate applies, and the histories indexing reads.
struct PiaOptions {
  double wageBase = 0;
  double bendFirst = 0;
  double bendSecond = 0;
  std::optional<EarningsIndexing> indexing;
  const AwiSeriesAccessor* awi = nullptr;                 // required with `indexing`
  const TaxableMaximumHistory* taxableMaximum = nullptr;  // required with `indexing`
};

struct EstimatePiaFromAverageInput {
  double avgAnnualEarnings = 0;
  double yearsWorked = 0;
  PiaOptions options;
};
PiaEstimate estimatePiaFromAverage(const EstimatePiaFromAverageInput& in);

struct EarningsPeriod {
  double years = 0;
  double annualEarnings = 0;
};
// Throws vel::Error when the periods add up to more years than a life holds.
PiaEstimate piaFromEarningsRecord(const std::vector<EarningsPeriod>& periods, const PiaOptions& options);

// --- template definition ----------------------------------------------------

template <class AwiLookup>
double extendWageBase(double value, int64_t fromYear, int64_t year, const AwiLookup& awi) {
  // 1994's base of 60,600 and the 1992 index are the formula's anchors.
  const double anchor = awi(int64_t{1992});
  for (int64_t y = fromYear + 1; y <= year; ++y) {
    const double candidate = 60600.0 * awi(y - 2) / anchor;
    const double rounded = roundHalfUp(candidate / 300.0) * 300.0;
    if (rounded > value) value = rounded;
  }
  return value;
}

template <class AwiLookup>
double projectWageBase(int64_t year, double baseWageBase, int64_t baseYear, const AwiLookup& awi) {
  return extendWageBase(baseWageBase, baseYear, year, awi);
}

}  // namespace vel::ssa
