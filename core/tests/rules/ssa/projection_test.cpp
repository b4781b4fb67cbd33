#include <gtest/gtest.h>

#include <map>

#include "rules/ssa/formulas.hpp"
#include "rules/ssa/projection.hpp"

namespace vel::ssa {
namespace {

EarningsTestInput person(const char* birthDate, double claimAge, bool hasPia, std::map<int64_t, double> earnings,
                         double annualBenefit) {
  EarningsTestInput in;
  in.birthDate = birthDate;
  in.claimAge = claimAge;
  in.hasRecordedPia = hasPia;
  in.annualLimit = 24480;  // SSA's 2026 exempt amounts
  in.fraYearLimit = 65160;
  in.earningsInYear = [earnings](int64_t y) {
    const auto it = earnings.find(y);
    return it == earnings.end() ? 0.0 : it->second;
  };
  in.benefitInYear = [annualBenefit](int64_t) { return annualBenefit; };
  return in;
}

// SSA, "How work affects your benefits" (2026): $1 for every $2 above 24,480;
// in the year of FRA $1 for every $3 above 65,160, counting months before FRA.
TEST(EarningsTest, WithholdingBeforeAndInTheFraYear) {
  // Born 1962 (FRA 67 in 2029), claimed at 62 (2024).
  const auto before = person("1962-07-15", 62, false, {{2026, 44480}}, 12000);
  EXPECT_EQ(earningsTestForYear(before, 2026, 12000).withheldThisYear, 10000);
  EXPECT_EQ(earningsTestForYear(before, 2026, 8000).withheldThisYear, 8000);  // capped at the benefit
  EXPECT_EQ(earningsTestForYear(before, 2023, 12000).withheldThisYear, 0);    // before the claim year

  // FRA in July 2029: half the year's earnings count against 65,160.
  const auto fraYear = person("1962-07-15", 62, false, {{2029, 200000}}, 24000);
  EXPECT_NEAR(earningsTestForYear(fraYear, 2029, 24000).withheldThisYear, (100000 - 65160) / 3.0, 1e-9);
  EXPECT_EQ(earningsTestForYear(fraYear, 2030, 24000).withheldThisYear, 0);
  // FRA in January: nothing of the FRA year counts.
  const auto january = person("1962-01-15", 62, false, {{2029, 200000}}, 24000);
  EXPECT_EQ(earningsTestForYear(january, 2029, 24000).withheldThisYear, 0);
  // A claim at FRA is never tested.
  const auto atFra = person("1962-07-15", 67, false, {{2029, 500000}}, 24000);
  EXPECT_EQ(earningsTestForYear(atFra, 2029, 24000).withheldThisYear, 0);
  // No claim age or no birth date: no test.
  auto noClaim = before;
  noClaim.claimAge.reset();
  EXPECT_EQ(earningsTestForYear(noClaim, 2026, 12000).withheldThisYear, 0);
  auto noDate = before;
  noDate.birthDate = "";
  EXPECT_EQ(earningsTestForYear(noDate, 2026, 12000).withheldThisYear, 0);
}

TEST(EarningsTest, WithheldMonthsRaiseTheBenefitAtFra) {
  // Claimed at 62 in 2024 with 1,000 a month; 2024's earnings withhold all 12
  // months, so from FRA the benefit is recomputed as if claimed at 63.
  const auto in = person("1962-01-15", 62, true, {{2024, 100000}}, 12000);
  const auto later = earningsTestForYear(in, 2031, 12000);
  EXPECT_NEAR(later.arfBoostRatio, 0.75 / 0.70, 1e-12);
  EXPECT_EQ(later.withheldThisYear, 0);
  EXPECT_NEAR(earningsTestForYear(in, 2029, 12000).arfBoostRatio, 0.75 / 0.70, 1e-12);
  // Before FRA the year's own withholding applies with no boost.
  const auto during = earningsTestForYear(in, 2024, 12000);
  EXPECT_EQ(during.withheldThisYear, 12000);
  EXPECT_EQ(during.arfBoostRatio, 1);
  // Six months withheld: 7,000 over the limit at $1 for $2 is 3,500, ceil(3.5) = 4 months.
  const auto some = person("1962-01-15", 62, true, {{2025, 24480 + 7000}}, 12000);
  EXPECT_NEAR(earningsTestForYear(some, 2030, 12000).arfBoostRatio, ssaBenefitFactor(62 + 4 / 12.0, 67) / 0.70, 1e-12);
}

TEST(Dates, CalendarArithmetic) {
  const auto leap = dateAtAge("1960-02-29", 1);
  ASSERT_TRUE(leap.has_value());
  EXPECT_EQ(leap->year, 1961);
  EXPECT_EQ(leap->month, 2);  // March
  EXPECT_EQ(leap->day, 1);
  const auto fra = dateAtAge("1959-03-15", 66 + 10 / 12.0);
  EXPECT_EQ(fra->year, 2026);
  EXPECT_EQ(fra->month, 0);
  EXPECT_FALSE(dateAtAge("1960-13-01", 62).has_value());
  EXPECT_FALSE(dateAtAge("not a date", 62).has_value());
  EXPECT_EQ(fraYearEarningsShare("1962-07-15", 67), 0.5);
  EXPECT_EQ(fraYearEarningsShare("garbage", 67), 1);
  EXPECT_EQ(calendarYearAtAge("1959-03-15", 1959, 66 + 10 / 12.0), 2026);
  // One born on the 1st reaches an age in the month before the birthday (SSA): the
  // months before FRA in the FRA year are January to June for a 1 August birthday,
  // and one born on 1 January 1960 reaches 67 in December 2026.
  EXPECT_EQ(fraYearEarningsShare("1962-08-01", 67), 0.5);
  EXPECT_EQ(fraYearEarningsShare("1962-08-02", 67), 7 / 12.0);
  EXPECT_EQ(calendarYearAtAge("1960-01-01", 1960, 67), 2026);
  EXPECT_EQ(fraYearEarningsShare("1960-01-01", 67), 11 / 12.0);
  EXPECT_EQ(calendarYearAtAge("1960-01-02", 1960, 67), 2027);
  // Without a readable date the birth is taken in January of the birth year, as a
  // claim's start month takes it: 66 y 10 m from January 1959 is November 2025.
  EXPECT_EQ(calendarYearAtAge("", 1959, 66 + 10 / 12.0), 2025);
}

// The FRA month is the birth month plus FRA's months, whatever the day of birth: one
// born on 29 February 1960 turns 67 on 28 February 2027 (the day before the birthday,
// 20 CFR 404.2(c)(4)), so January alone of 2027 is before FRA. Adding the age to the
// date instead runs the 29th to 31st into the next month.
TEST(Dates, FraMonthForBirthsLateInTheMonth) {
  struct Case {
    const char* birthDate;
    double fra;
    int64_t fraYear;
    double shareBeforeFra;
  } cases[] = {
      {"1960-02-29", 67, 2027, 1 / 12.0},
      {"1959-04-30", 66 + 10 / 12.0, 2026, 1 / 12.0},  // February 2026
      {"1959-03-31", 66 + 10 / 12.0, 2026, 0},         // January 2026
      {"1960-11-30", 67, 2027, 10 / 12.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.birthDate);
    EXPECT_EQ(calendarYearAtAge(c.birthDate, 0, c.fra), c.fraYear);
    EXPECT_DOUBLE_EQ(fraYearEarningsShare(c.birthDate, c.fra), c.shareBeforeFra);
    const ClaimStartMonth start = claimStartMonth(c.birthDate, 0, c.fra);
    EXPECT_EQ(start.year, c.fraYear);
    EXPECT_DOUBLE_EQ((start.month - 1) / 12.0, c.shareBeforeFra);
  }
}

// The earnings test starts in the year the benefit starts: the month the claim age is
// attained (SSA, "How work affects your benefits"), not the year of birth year + age.
TEST(EarningsTest, StartsInTheClaimMonthsYear) {
  struct Case {
    const char* birthDate;
    double claimAge;
    int64_t year;     // earnings of 44,480 in this year alone
    double withheld;  // $1 for $2 over 24,480, benefit 12,000
  } cases[] = {
      // Born November 1962, claiming at 62 y 6 m: the benefit starts in May 2025.
      {"1962-11-15", 62.5, 2024, 0},
      {"1962-11-15", 62.5, 2025, 10000},
      // Born 1 January 1962: 62 is attained on 31 December 2023, the claim starts then.
      {"1962-01-01", 62, 2023, 10000},
      {"1962-01-02", 62, 2023, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.birthDate) + " in " + std::to_string(c.year));
    const auto in = person(c.birthDate, c.claimAge, false, {{c.year, 44480}}, 12000);
    EXPECT_EQ(earningsTestForYear(in, c.year, 12000).withheldThisYear, c.withheld);
  }
  // With a recorded PIA the months withheld in December 2023's year count towards the
  // recomputation at FRA: 12 months withheld, as if claimed at 63.
  const auto boosted = person("1962-01-01", 62, true, {{2023, 100000}}, 12000);
  EXPECT_NEAR(earningsTestForYear(boosted, 2030, 12000).arfBoostRatio, 0.75 / 0.70, 1e-12);
}

// Family-maximum bend points for 2026 (SSA): 1,643, 2,371 and 3,093.
TEST(FamilyMaximum, FormulaAndProration) {
  const FamilyMaximumBend bend{1643, 2371, 3093};
  EXPECT_DOUBLE_EQ(familyMaximum(2000, bend), 3435.5);  // 1643 × 1.5 + 357 × 2.72
  // 2,464.50 + 728 × 2.72 + 722 × 1.34 + 907 × 1.75 = 6,999.39, cut to the dime.
  EXPECT_DOUBLE_EQ(familyMaximum(4000, bend), 6999.3);
  EXPECT_EQ(familyMaximum(0, bend), 0);

  const auto capped = applyFamilyMaximum(2000, {{"c1", 1000}, {"c2", 1000}}, bend);
  EXPECT_TRUE(capped.capApplied);
  EXPECT_DOUBLE_EQ(capped.familyMaximum, 3435.5);
  ASSERT_EQ(capped.benefits.size(), 2u);
  EXPECT_DOUBLE_EQ(capped.benefits[0].monthlyAmount, 717.7);  // 1000 × 1435.5 / 2000 = 717.75
  EXPECT_DOUBLE_EQ(capped.benefits[1].monthlyAmount, 717.7);

  const auto exempt = applyFamilyMaximum(2000, {{"x", 500, true}, {"c1", 1000}, {"c2", 1000}}, bend);
  ASSERT_EQ(exempt.benefits.size(), 3u);
  EXPECT_EQ(exempt.benefits[2].id, "x");  // exempt benefits follow the capped ones, unreduced
  EXPECT_EQ(exempt.benefits[2].monthlyAmount, 500);

  const auto room = applyFamilyMaximum(2000, {{"c1", 700}}, bend);
  EXPECT_FALSE(room.capApplied);
  EXPECT_EQ(room.benefits[0].monthlyAmount, 700);
}

// The room for benefits on the worker's record is the family maximum less the
// worker's PIA, not the worker's reduced benefit (SSA Handbook §732.2). PIA 2,000
// (family maximum 3,435.50) claimed at 62 for 1,400 a month, two children at 1,000.
TEST(FamilyMaximum, RoomIsTheMaximumLessThePia) {
  const FamilyMaximumBend bend{1643, 2371, 3093};
  struct Case {
    double colaFactor;
    double each;  // per child
  } cases[] = {
      // Room 1,435.50: 1,000 × 1,435.5 / 2,000 = 717.75 → 717.70. Formerly the room
      // was 3,435.50 − 1,400 = 2,035.50 and both children were paid in full.
      {1.0, 717.7},
      // A year later with a 10% COLA: maximum 3,779.00, PIA 2,200.00, room 1,579.00;
      // each child's 1,100 × 1,579 / 2,200 = 789.50.
      {1.1, 789.5},
  };
  for (const auto& c : cases) {
    const auto r =
        applyFamilyMaximum(2000, {{"c1", 1000 * c.colaFactor}, {"c2", 1000 * c.colaFactor}}, bend, c.colaFactor);
    EXPECT_TRUE(r.capApplied) << c.colaFactor;
    EXPECT_NEAR(r.benefits[0].monthlyAmount, c.each, 1e-9) << c.colaFactor;
  }
}

TEST(ChildBenefits, EntitlementAndTheCap) {
  std::vector<ChildInput> kids{
      {"k1", "Ann", "2010-03-01", "primary", false, "2028-06-15"},  // 18 in 2028, in school until June
      {"k2", "Ben", "2016-05-01", "primary", false, std::nullopt},
      {"k3", "Cy", "1990-01-01", "primary", true, std::nullopt},  // disabled before 22
      {"k4", "Di", "2015-01-01", std::nullopt, false, std::nullopt},
  };
  EXPECT_TRUE(isChildBeneficiary(kids[0], 2028));
  EXPECT_FALSE(isChildBeneficiary(kids[0], 2029));
  EXPECT_TRUE(isChildBeneficiary(kids[2], 2060));
  EXPECT_FALSE(isChildBeneficiary(kids[3], 2026));
  EXPECT_TRUE(isChildInCare(kids[1], 2031));
  EXPECT_FALSE(isChildInCare(kids[1], 2032));

  ChildBenefitsInput in;
  in.children = &kids;
  in.year = 2030;
  in.workerId = "primary";
  in.otherPersonInPlan = true;
  in.eligibilityYearPia = 2000;
  const auto uncapped = childBenefitsForWorker(in);
  // k2 and k3 at 50%, and the spouse caring for k2 (under 16).
  ASSERT_EQ(uncapped.benefits.size(), 3u);
  EXPECT_EQ(uncapped.benefits[0].description, "Social Security \u2014 Ben");
  EXPECT_EQ(uncapped.benefits[2].attributedTo, "spouse");
  EXPECT_EQ(uncapped.benefits[2].monthlyAmount, 1000);
  EXPECT_FALSE(uncapped.capApplied);

  in.bend = FamilyMaximumBend{1643, 2371, 3093};
  const auto capped = childBenefitsForWorker(in);
  EXPECT_TRUE(capped.capApplied);
  EXPECT_DOUBLE_EQ(capped.benefits[0].monthlyAmount, 478.5);  // 1000 × 1435.5 / 3000

  in.workerIsDeceased = true;
  in.bend.reset();
  const auto survivors = childBenefitsForWorker(in);
  ASSERT_EQ(survivors.benefits.size(), 2u);  // no caring-spouse benefit on a deceased worker's record here
  EXPECT_EQ(survivors.benefits[0].monthlyAmount, 1500);

  in.eligibilityYearPia = 0;
  EXPECT_TRUE(childBenefitsForWorker(in).benefits.empty());
}

TEST(SurvivorScale, ScalesTheDeceasedAmount) {
  // Deceased born 1960 claimed at 62 (own 700 per 1,000 of PIA); survivor born
  // 1962 is 67 (survivor FRA) at the death in 2029: 825 / 700 of the amount.
  SurvivorScaleInput in{8400, 1960, 1962, 2029, 1000, 62, {}, {}};
  EXPECT_NEAR(survivorBenefitScale(in), 8400 * 825.0 / 700, 1e-9);
  // No PIA: the survivor reduction alone, at 60 the full 28.5%.
  SurvivorScaleInput noPia{10000, 1960, 1969, 2029, std::nullopt, 62, {}, {}};
  EXPECT_NEAR(survivorBenefitScale(noPia), 7150, 1e-9);
  EXPECT_EQ(ssReductionFactor({true, 2034, 0.23}, 2034), 0.77);
  EXPECT_EQ(ssReductionFactor({true, 2034, 0.23}, 2033), 1);
  EXPECT_EQ(ssReductionFactor({false, 2034, 0.23}, 2040), 1);
  EXPECT_TRUE(lacksRecordedPia(std::nullopt, 1500));
  EXPECT_FALSE(lacksRecordedPia(0.0, 1500));
  EXPECT_FALSE(lacksRecordedPia(std::nullopt, 0));
}

TEST(TopUps, SpousalAndDivorcedSpouseAmounts) {
  // Own PIA 600, partner 2,000, the spouse 62 (FRA 67) in the later start year
  // 2024: 400 × 0.65 = 260 a month.
  const SpousalTopUpInput spouse{600.0, false, 2000.0, 1962, 2024, {}};
  EXPECT_DOUBLE_EQ(spousalTopUpAnnual(spouse, {2024, 0.025, 0, 1, 1}), 3120);
  EXPECT_DOUBLE_EQ(spousalTopUpAnnual(spouse, {2026, 0.025, 2, 1, 1}), 3120 * 1.025 * 1.025);
  EXPECT_DOUBLE_EQ(spousalTopUpAnnual(spouse, {2034, 0, 0, 0.77, 1}), 3120 * 0.77);  // trust-fund reduction
  EXPECT_DOUBLE_EQ(spousalTopUpAnnual(spouse, {2024, 0, 0, 1, 0.5}), 1560);          // half a start year
  EXPECT_EQ(spousalTopUpAnnual(spouse, {2023, 0, 0, 1, 1}), 0);                      // before both streams
  // A zero benefit with no PIA receives the full half; a paid benefit with no PIA receives nothing.
  EXPECT_DOUBLE_EQ(spousalTopUpAnnual({std::nullopt, false, 2000.0, 1957, 2024, {}}, {2024, 0, 0, 1, 1}), 12000);
  EXPECT_EQ(spousalTopUpAnnual({std::nullopt, true, 2000.0, 1957, 2024, {}}, {2024, 0, 0, 1, 1}), 0);
  EXPECT_EQ(spousalTopUpAnnual({600.0, false, std::nullopt, 1962, 2024, {}}, {2024, 0, 0, 1, 1}), 0);
  // Full retirement age by date of birth (SSA: an age is attained the day before the
  // birthday). Born 1 January 1958, the spouse takes 1957's FRA of 66 and 6 months:
  // claiming at 66 is 6 months early, 400 x (1 - 6 x 25/36 %) = 383.33, 383.30 to the
  // dime, a month. Born a day later, 1958's FRA of 66 and 8 months: 8 months early,
  // 377.78, 377.70 to the dime.
  EXPECT_NEAR(spousalTopUpAnnual({600.0, false, 2000.0, 1958, 2024, "1958-01-01"}, {2024, 0, 0, 1, 1}), 383.3 * 12,
              1e-9);
  EXPECT_NEAR(spousalTopUpAnnual({600.0, false, 2000.0, 1958, 2024, "1958-01-02"}, {2024, 0, 0, 1, 1}), 377.7 * 12,
              1e-9);

  // Ex-spouse's PIA 2,000, own 500, claim started 2030 at 67: 500 a month.
  const DivorcedSpouseInput ex{500.0, 2000, true, true, 1963, 2030, {}};
  EXPECT_DOUBLE_EQ(divorcedSpouseBenefitAnnual(ex, {2030, 0, 0, 1, 1}), 6000);
  EXPECT_EQ(divorcedSpouseBenefitAnnual(ex, {2029, 0, 0, 1, 1}), 0);
  auto remarried = ex;
  remarried.currentlyUnmarried = false;
  EXPECT_EQ(divorcedSpouseBenefitAnnual(remarried, {2030, 0, 0, 1, 1}), 0);
  auto shortMarriage = ex;
  shortMarriage.marriedTenYearsPlus = false;
  EXPECT_EQ(divorcedSpouseBenefitAnnual(shortMarriage, {2030, 0, 0, 1, 1}), 0);
  // Born 1 January 1958 and claiming at 66 in 2024: 1957's FRA, 6 months early.
  const DivorcedSpouseInput firstOfJanuary{500.0, 2000, true, true, 1958, 2024, "1958-01-01"};
  EXPECT_NEAR(divorcedSpouseBenefitAnnual(firstOfJanuary, {2024, 0, 0, 1, 1}), 479.1 * 12, 1e-9);
}

}  // namespace
}  // namespace vel::ssa
