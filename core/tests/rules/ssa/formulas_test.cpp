#include <gtest/gtest.h>

#include <cmath>

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "refdata/store.hpp"
#include "rules/ssa/formulas.hpp"

namespace vel::ssa {
namespace {

// The built-in bundle's Social Security figures (SSA's 2026 parameters and the
// wage index through 2024).
const SsParameters& parameters() {
  static const SsParameters p = ssParametersFrom(*refdata::bundledRefData()->typed.parameters);
  return p;
}
const AwiSeriesAccessor& awi() {
  static const AwiSeriesAccessor a = awiSeriesFrom(*refdata::bundledRefData()->typed.awiSeries);
  return a;
}
double taxableMaximum(int64_t year) {
  return bindings::callValue("taxableMaximumForYear", Json{{"year", year}}).at("value").get<double>();
}
// The year's figures with the histories indexing reads (the boundary's defaults).
PiaOptions options() {
  PiaOptions o;
  o.wageBase = parameters().wageBase;
  o.bendFirst = parameters().bendFirst;
  o.bendSecond = parameters().bendSecond;
  o.awi = &awi();
  static const TaxableMaximumHistory history = [] {
    std::vector<double> values;
    for (int64_t y = 1937; y <= 2026; ++y) values.push_back(taxableMaximum(y));
    return TaxableMaximumHistory(1937, std::move(values));
  }();
  o.taxableMaximum = &history;
  return o;
}

// Full retirement ages: SSA, "Retirement age and benefit reduction"
// (https://www.ssa.gov/benefits/retirement/planner/agereduction.html); survivor
// ages: SSA, "Survivors planner: survivors benefits for a widow(er)".
TEST(FullRetirementAge, RetirementAndSurvivorSchedules) {
  struct Case {
    int64_t birthYear;
    double fra;
    double survivorFra;
  };
  const Case cases[] = {
      {1930, 65, 65},
      {1937, 65, 65},
      {1938, 65 + 2 / 12.0, 65},
      {1939, 65 + 4 / 12.0, 65},
      {1940, 65 + 6 / 12.0, 65 + 2 / 12.0},
      {1942, 65 + 10 / 12.0, 65 + 6 / 12.0},
      {1943, 66, 65 + 8 / 12.0},
      {1944, 66, 65 + 10 / 12.0},
      {1945, 66, 66},
      {1954, 66, 66},
      {1955, 66 + 2 / 12.0, 66},
      {1956, 66 + 4 / 12.0, 66},
      {1957, 66 + 6 / 12.0, 66 + 2 / 12.0},
      {1959, 66 + 10 / 12.0, 66 + 6 / 12.0},
      {1960, 67, 66 + 8 / 12.0},
      {1961, 67, 66 + 10 / 12.0},
      {1962, 67, 67},
      {1990, 67, 67},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(fraFromBirthYear(c.birthYear), c.fra, 1e-12) << c.birthYear;
    EXPECT_NEAR(survivorFraFromBirthYear(c.birthYear), c.survivorFra, 1e-12) << c.birthYear;
  }
}

// 20 CFR 404.410 (5/9 of 1% for 36 months, 5/12 beyond) and 404.313 (8% a year).
TEST(BenefitFactor, EarlyAndDelayedClaims) {
  struct Case {
    double claimAge;
    double fra;
    double factor;
  };
  const Case cases[] = {
      {62, 67, 0.70},
      {62, 66, 0.75},
      {64, 67, 0.80},
      {67, 67, 1.0},
      {70, 67, 1.24},
      {71, 67, 1.24},
      {70, 66 + 10 / 12.0, 1 + 38 * 8 / 1200.0},
      {66, 67, 1 - 12 * 5 / 900.0},
      {63 + 7 / 12.0, 67, 1 - (36 * 5 / 900.0 + 5 * 5 / 1200.0)},
      {60, 67, 1 - (36 * 5 / 900.0 + 48 * 5 / 1200.0)},  // no floor below 62
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(ssaBenefitFactor(c.claimAge, c.fra), c.factor, 1e-12) << c.claimAge << " vs " << c.fra;
  }
}

// Delayed retirement credits by birth year (42 U.S.C. §402(w)(6); SSA, "Delayed
// Retirement Credits", https://www.ssa.gov/benefits/retirement/planner/delayret.html):
// 8% a year only from 1943; formerly 8% for everyone.
TEST(BenefitFactor, DelayedCreditsFollowTheBirthYear) {
  struct Case {
    int64_t birthYear;
    double fra;
    double percent;  // SSA's yearly rate
    double factor;   // at 70; formerly 1 + months × 8/1200
  } cases[] = {
      {1924, 65, 3, 1 + 60 * 3 / 1200.0},
      {1930, 65, 4.5, 1 + 60 * 4.5 / 1200.0},  // formerly 1.40, now 1.225
      {1937, 65, 6.5, 1 + 60 * 6.5 / 1200.0},
      {1938, 65 + 2 / 12.0, 6.5, 1 + 58 * 6.5 / 1200.0},
      {1940, 65 + 6 / 12.0, 7, 1 + 54 * 7 / 1200.0},
      {1941, 65 + 8 / 12.0, 7.5, 1 + 52 * 7.5 / 1200.0},  // formerly 1.3467, now 1.325
      {1942, 65 + 10 / 12.0, 7.5, 1 + 50 * 7.5 / 1200.0},
      {1943, 66, 8, 1.32},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(delayedCreditPercentPerYear(c.birthYear), c.percent) << c.birthYear;
    EXPECT_NEAR(ssaBenefitFactor(70, c.fra, c.birthYear), c.factor, 1e-12) << c.birthYear;
    // From 1938 the FRA alone tells the birth year.
    if (c.birthYear >= 1937) { EXPECT_NEAR(ssaBenefitFactor(70, c.fra), c.factor, 1e-12) << c.birthYear; }
  }
  // A survivor of a worker born in 1941 who claimed at 70: 1,000 × 1.325, where it
  // was 1,346 (20 CFR 404.391 gives the widow(er) at least the worker's own benefit).
  EXPECT_EQ(survivorBenefitMonthly({1000, 70, 65 + 8 / 12.0, 66, 66, 1941}), 1325);
}

// A person attains an age on the day before the birthday (20 CFR 404.2(c)(4)); SSA's
// FRA chart: "If you were born on January 1st, you should refer to the previous year."
TEST(FullRetirementAge, ABirthOnTheFirstOfJanuaryTakesThePreviousYear) {
  // Born 1 January 1958: the FRA of 1957, 66 and 6 months (formerly 66 and 8 months).
  EXPECT_NEAR(fraFromBirthYear(1958, "1958-01-01"), 66 + 6 / 12.0, 1e-12);
  EXPECT_NEAR(fraFromBirthYear(1958, "1958-01-02"), 66 + 8 / 12.0, 1e-12);
  EXPECT_NEAR(fraFromBirthYear(1958), 66 + 8 / 12.0, 1e-12);
  EXPECT_NEAR(fraFromBirthYear(1960, "1960-01-01"), 66 + 10 / 12.0, 1e-12);          // formerly 67
  EXPECT_NEAR(survivorFraFromBirthYear(1962, "1962-01-01"), 66 + 10 / 12.0, 1e-12);  // formerly 67
  EXPECT_EQ(ssaScheduleYear(1958, "1958-12-01"), 1958);
  EXPECT_EQ(ssaScheduleYear(1958, "not a date"), 1958);
  // Born 1 April 1960 (taken as March: FRA 67 reached 31 March 2027), claim at 68y6m:
  // September 2028, so eight credits of 2028 wait until January; formerly October, nine.
  EXPECT_NEAR(claimYearDelayedCreditShare("1960-04-01", 68.5, 2028), (1.12 - 8 * 8 / 1200.0) / 1.12, 1e-12);
  // Born 1 January 1960, taken as December 1959 (FRA 66y10m, October 2026), claim at
  // 69y6m: June 2029 with 32 credits, 5 of them of 2029. Formerly July with 30 and 6.
  EXPECT_NEAR(claimYearDelayedCreditShare("1960-01-01", 69.5, 2029),
              (1 + 32 * 8 / 1200.0 - 5 * 8 / 1200.0) / (1 + 32 * 8 / 1200.0), 1e-12);
}

TEST(BenefitFactor, MonthlyBenefitForgivesLastBitErrors) {
  // 1000 × 1.32 is 1319.9999999999998 in binary; the benefit is 1,320.
  EXPECT_EQ(monthlyBenefitAtAge(1000, 70, 66), 1320);
  EXPECT_EQ(monthlyBenefitAtAge(2000, 62, 67), 1400);
  EXPECT_EQ(monthlyBenefitAtAge(1234.5, 64, 67), 987);  // 987.6 floored
}

// 20 CFR 404.410: 25/36 of 1% a month for 36 months, 5/12 beyond.
TEST(SpousalBenefit, ReductionAndExcess) {
  struct Case {
    double claimAge;
    double fra;
    double factor;
  };
  const Case cases[] = {{62, 67, 0.65}, {62, 66, 0.70}, {67, 67, 1}, {69, 67, 1}, {64, 67, 1 - 36 * 25 / 3600.0}};
  for (const auto& c : cases) EXPECT_NEAR(spousalReductionFactor(c.claimAge, c.fra), c.factor, 1e-12);

  EXPECT_DOUBLE_EQ(spousalExcessMonthly(600, 2000, 62, 67), 260.0);  // 400 × 0.65
  EXPECT_EQ(spousalExcessMonthly(1000, 2000, 62, 67), 0);            // half the partner's PIA not above own
  EXPECT_EQ(spousalExcessMonthly(1200, 2000, 67, 67), 0);
  EXPECT_DOUBLE_EQ(spousalExcessMonthly(0, 1999.99, 67, 67), 999.9);  // dimes, floored
}

TEST(SurvivorBenefit, ReductionAndWidowsLimit) {
  struct Case {
    double age;
    double fra;
    double factor;
  };
  const Case cases[] = {{60, 67, 0.715}, {58, 67, 0.715}, {63.5, 67, 0.8575}, {67, 67, 1}, {68, 67, 1}};
  for (const auto& c : cases) EXPECT_NEAR(survivorReductionFactor(c.age, c.fra), c.factor, 1e-12) << c.age;

  // 20 CFR 404.391: deceased claimed at 62 (own 700); the 82.5% floor gives 825.
  EXPECT_EQ(survivorBenefitMonthly({1000, 62, 67, 67, 67}), 825);
  // Entitled at 60: 1,000 × 0.715 = 715 is below the limit.
  EXPECT_EQ(survivorBenefitMonthly({1000, 62, 67, 60, 67}), 715);
  // Delayed to 70: 1,240 with no limit; at survivor FRA the whole of it.
  EXPECT_EQ(survivorBenefitMonthly({1000, 70, 67, 67, 67}), 1240);
  EXPECT_EQ(survivorBenefitMonthly({1000, 70, 67, 60, 67}), 886);  // 1,240 × 0.715 = 886.6
  // Claimed at 65 (own 866.67): the limit is the own benefit above 825.
  EXPECT_EQ(survivorBenefitMonthly({1000, 65, 67, 67, 67}), 866);
}

TEST(DelayedCreditShare, CreditsOfTheClaimYearArePaidNextJanuary) {
  // Born March 1960 (FRA 67 in March 2027), claim at 68y6m in September 2028:
  // eight credits earned in 2028 are withheld until January 2029.
  EXPECT_NEAR(claimYearDelayedCreditShare("1960-03-15", 68.5, 2028), (1.12 - 8 * 8 / 1200.0) / 1.12, 1e-12);
  EXPECT_EQ(claimYearDelayedCreditShare("1960-03-15", 68.5, 2029), 1);
  EXPECT_EQ(claimYearDelayedCreditShare("1960-03-15", 70, 2030), 1);
  EXPECT_EQ(claimYearDelayedCreditShare("1960-03-15", 66, 2026), 1);  // early claim
  // Claim in the FRA year: only the months after FRA count.
  EXPECT_NEAR(claimYearDelayedCreditShare("1960-03-15", 67.5, 2027), (1.04 - 6 * 8 / 1200.0) / 1.04, 1e-12);
  for (const char* unreadable : {"", "19x0-03-01", "1960", "1960-1", "1960-13-01", "1960-00-10"}) {
    EXPECT_EQ(claimYearDelayedCreditShare(unreadable, 68.5, 2028), 1) << unreadable;
  }
}

// A claim begins in the month its age is attained, the day before the birthday
// (20 CFR 404.2(c)(4)): one born on the 1st attains each age a month early.
TEST(ClaimStartMonth, TheMonthTheClaimAgeIsAttained) {
  struct Case {
    const char* born;
    double age;
    int64_t year, month;
  };
  const Case cases[] = {
      {"1960-03-15", 67, 2027, 3},              // whole years: the birth month
      {"1960-03-15", 69 + 11 / 12.0, 2030, 2},  // 69y11m: February, not January of 2030
      {"1960-03-15", 70, 2030, 3},
      {"1960-03-15", 62 + 10 / 12.0, 2023, 1},  // months carry into the next year
      {"1959-12-20", 66 + 10 / 12.0, 2026, 10},
      {"1959-12-20", 67 + 1 / 12.0, 2027, 1},  // December birth: one month on is January
      {"1962-01-20", 70, 2032, 1},
      {"1962-01-01", 70, 2031, 12},  // born 1 January: December of the year before
      {"1962-01-01", 69 + 11 / 12.0, 2031, 11},
      {"1959-05-01", 66 + 10 / 12.0, 2026, 2},  // taken as April: 66y10m is February 2026
      {"1960-05-02", 62, 2022, 5},              // the 2nd is an ordinary day
  };
  for (const Case& c : cases) {
    const ClaimStartMonth start = claimStartMonth(c.born, 0, c.age);
    EXPECT_EQ(start.year, c.year) << c.born << " at " << c.age;
    EXPECT_EQ(start.month, c.month) << c.born << " at " << c.age;
  }
  // Without a readable date the birth is taken as January of the given year.
  for (const char* unreadable : {"", "1960", "1960-13-01"}) {
    const ClaimStartMonth start = claimStartMonth(unreadable, 1960, 66.5);
    EXPECT_EQ(start.year, 2026) << unreadable;
    EXPECT_EQ(start.month, 7) << unreadable;
  }
}

// SSA, "Primary Insurance Amount" (https://www.ssa.gov/oact/cola/piaformula.html):
// 90% to the first bend point, 32% to the second, 15% above; cut to the dime.
TEST(PrimaryInsuranceAmount, AtAndAroundTheBendPoints) {
  struct Case {
    double aime;
    double pia;
  };
  const Case cases[] = {
      {0, 0},         {1, 0.9},       {1285, 1156.5}, {1286, 1157.4},  {1287, 1157.7},
      {7748, 3225.2}, {7749, 3225.5}, {7750, 3225.7}, {10000, 3563.2}, {5000, 2345.8},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(piaFromAime(c.aime, parameters().bendFirst, parameters().bendSecond), c.pia) << c.aime;
  // Other years' bend points (2025: 1,226 and 7,391): AIME 3,000 gives 1,103.4 + 567.68.
  EXPECT_DOUBLE_EQ(piaFromAime(3000, 1226, 7391), 1671);
}

// The bend points and wage base of 2026 follow from the published index: bend
// points are 180 and 1,085 times AWI(2024)/AWI(1977) rounded to the dollar
// (42 U.S.C. 415(a)(1)(B)); the base is 60,600 × AWI(2024)/AWI(1992) rounded to
// $300 (42 U.S.C. 430(b)). SSA published 1,286, 7,749 and 184,500.
TEST(WageIndex, ReproducesPublishedBendPointsAndWageBase) {
  const double ratio = ssa::awi().forYear(2024) / ssa::awi().forYear(1977);
  EXPECT_EQ(std::round(180 * ratio), parameters().bendFirst);
  EXPECT_EQ(std::round(1085 * ratio), parameters().bendSecond);

  const auto& awi = ssa::awi();
  EXPECT_EQ(projectWageBase(2026, 176100, 2025, awi), 184500);
  EXPECT_EQ(projectWageBase(2025, 168600, 2024, awi), 176100);
  EXPECT_EQ(projectWageBase(2026, 184500, 2026, awi), 184500);  // base year unchanged
  EXPECT_EQ(projectWageBase(2020, 184500, 2026, awi), 184500);
  double previous = 184500;
  for (int64_t y = 2027; y <= 2060; ++y) {
    const double base = projectWageBase(y, 184500, 2026, awi);
    EXPECT_GE(base, previous) << y;
    EXPECT_EQ(std::fmod(base, 300), 0) << y;
    previous = base;
  }
  // A flat index after 2024 keeps the base where the published figures leave it.
  const auto flat = [](int64_t y) { return ssa::awi().forYear(y, 0.0); };
  EXPECT_EQ(projectWageBase(2030, 184500, 2026, flat), 184500);
}

TEST(WageIndex, SeriesLookupAndGaps) {
  EXPECT_EQ(awi().forYear(1940), 2799.16);
  EXPECT_EQ(awi().forYear(1992), 22935.42);
  EXPECT_EQ(awi().forYear(2024), 69846.57);
  EXPECT_NEAR(awi().forYear(2026), 69846.57 * 1.035 * 1.035, 1e-9);
  EXPECT_EQ(taxableMaximum(1930), 3000);
  EXPECT_EQ(taxableMaximum(1951), 3600);
  EXPECT_EQ(taxableMaximum(1994), 60600);
  EXPECT_EQ(taxableMaximum(2040), 184500);

  const Json series = {{"2000", 10.0}, {"2002", 12.0}};
  EXPECT_EQ(awiFromSeries(series, 2000, 2002, 1990, 0.1), 10);
  EXPECT_NEAR(awiFromSeries(series, 2000, 2002, 2004, 0.1), 12 * 1.21, 1e-12);
  try {
    awiFromSeries(series, 2000, 2002, 2001, 0.1);
    FAIL() << "a gap inside the range must raise";
  } catch (const Error& e) { EXPECT_STREQ(e.what(), "AWI series has no value for 2001 (range 2000-2002)"); }
}

TEST(WageIndex, IndexingFactorUsesTheYearTheWorkerTurnsSixty) {
  // Born 1964: indexing year 2024. Earnings of 1992 are raised by AWI(2024)/AWI(1992).
  const double growth = awi().defaultFutureGrowthRate();
  EXPECT_NEAR(wageIndexFactor(awi(), 1992, 1964, growth), 69846.57 / 22935.42, 1e-12);
  EXPECT_EQ(wageIndexFactor(awi(), 2024, 1964, growth), 1);
  EXPECT_EQ(wageIndexFactor(awi(), 2030, 1964, growth), 1);
  // Born 1970: indexing year 2030 lies past the series, grown at the given rate.
  EXPECT_NEAR(wageIndexFactor(awi(), 2024, 1970, 0.02), std::pow(1.02, 6), 1e-12);
  EXPECT_NEAR(wageIndexFactor(awi(), 1940, 1964, growth), 69846.57 / 2799.16, 1e-12);
}

TEST(PiaEstimators, AverageEarningsWithoutIndexing) {
  // 60,000 a year for 35 years: AIME 5,000, PIA 2,345.8 (hand computation above).
  auto full = estimatePiaFromAverage({60000, 35, options()});
  EXPECT_EQ(full.aime, 5000);
  EXPECT_DOUBLE_EQ(full.pia, 2345.8);
  EXPECT_EQ(full.countedYears, 35);
  EXPECT_FALSE(full.wasCapped);
  // 40 years count as 35; 20 years still divide by 420 months.
  EXPECT_EQ(estimatePiaFromAverage({60000, 40, options()}).aime, 5000);
  EXPECT_EQ(estimatePiaFromAverage({60000, 40, options()}).countedYears, 35);
  EXPECT_EQ(estimatePiaFromAverage({60000, 20, options()}).aime, std::floor(60000.0 * 20 / 420));
  // Above the wage base: capped at 184,500, AIME 15,375.
  auto capped = estimatePiaFromAverage({250000, 35, options()});
  EXPECT_TRUE(capped.wasCapped);
  EXPECT_EQ(capped.cappedEarnings, 184500);
  EXPECT_EQ(capped.aime, 15375);
  // Negative inputs count as zero.
  auto negative = estimatePiaFromAverage({-5000, -3, options()});
  EXPECT_EQ(negative.pia, 0);
  EXPECT_EQ(negative.countedYears, 0);
}

TEST(PiaEstimators, EarningsRecordKeepsTheHighestThirtyFiveYears) {
  // 38 years: 3 at 10,000 then 35 at 50,000; the three low years drop out.
  auto est = piaFromEarningsRecord({{3, 10000}, {35, 50000}}, options());
  EXPECT_EQ(est.totalYears, 38);
  EXPECT_EQ(est.countedYears, 35);
  EXPECT_EQ(est.excludedYears, 3);
  EXPECT_EQ(est.aime, std::floor(35 * 50000.0 / 420));
  EXPECT_EQ(est.cappedEarnings, 50000);

  // With indexing the historical maximum applies: 1985's was 39,600, so
  // 45,000 earned that year is capped (SSA contribution and benefit base).
  PiaOptions opts = options();
  opts.indexing = EarningsIndexing{1985, 1963, std::nullopt};
  auto indexed = piaFromEarningsRecord({{1, 45000}}, opts);
  EXPECT_TRUE(indexed.wasCapped);
  EXPECT_EQ(indexed.cappedEarnings, 39600);
  // Indexed to 2023 (the year a worker born 1963 turns 60).
  EXPECT_EQ(indexed.aime, std::floor(39600 * (66621.80 / 16822.51) / 420));

  // Empty record.
  auto empty = piaFromEarningsRecord({}, options());
  EXPECT_EQ(empty.pia, 0);
  EXPECT_EQ(empty.cappedEarnings, 0);
  EXPECT_EQ(empty.totalYears, 0);

  EXPECT_THROW(piaFromEarningsRecord({{1e12, 1000}}, options()), Error);
}

TEST(PiaEstimators, AverageWithIndexingGoesThroughTheRecord) {
  EstimatePiaFromAverageInput in{50000, 30, options()};
  in.options.indexing = EarningsIndexing{1990, 1965, 0.035};
  const auto viaAverage = estimatePiaFromAverage(in);
  const auto viaRecord = piaFromEarningsRecord({{30, 50000}}, in.options);
  EXPECT_EQ(viaAverage.pia, viaRecord.pia);
  EXPECT_EQ(viaAverage.totalYears, 30);
}

TEST(SsParameters, ReadsTheBundleOrFallsBack) {
  const auto params = [](const Json& refData) {
    return bindings::callValue("ssParametersFromRefData", Json{{"refData", refData}});
  };
  const Json fallback = params(Json::object());
  EXPECT_EQ(fallback["bendFirst"], 1286);
  EXPECT_EQ(fallback["wageBase"], 184500);
  EXPECT_EQ(fallback["earningsTestExempt"]["underFra"], 24480);
  const Json bundle = {
      {"parameters",
       {{"socialSecurity", {{"year", 2027}, {"bendFirst", 1300}, {"bendSecond", 7800}, {"wageBase", 190000}}}}}};
  const Json read = params(bundle);
  EXPECT_EQ(read["year"], 2027);
  EXPECT_EQ(read["bendSecond"], 7800);
  EXPECT_EQ(read["earningsTestExempt"]["fraYear"], 65160);  // absent: the built-in bundle's
}

}  // namespace
}  // namespace vel::ssa
