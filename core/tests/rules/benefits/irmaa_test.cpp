/*
 * Checks Medicare surcharge handling in three layers: the tier lookup and table projection, the
 * cost for one premium year, and the yearly step that a multi-year run would call. A premium year
 * is priced from the MAGI of two years earlier, so the MAGI maps are keyed by the lookback year.
 * The yearly step takes the previous tier and flag as input and returns the values to pass on, and
 * the tests carry them from one call to the next by hand. Most tests read the fixed table from
 * table2026(), so their numbers do not depend on the bundle.
 */
#include <gtest/gtest.h>

#include "lib/error.hpp"
#include "rules/benefits/irmaa.hpp"
#include "tests/rules/benefits/irmaa_table_2026.hpp"

namespace vel::benefits {
namespace {

TEST(IrmaaTier, AtAndOneDollarOverEachThreshold) {
  const auto t = table2026();
  struct Case {
    FilingStatus status;
    bool livedWithSpouse;
    double magi;
    int64_t tier;
  };
  // Thresholds are inclusive upper bounds, so entry i belongs to tier i + 1 and one dollar more to
  // tier i + 2. With i = 1, a single filer at 137,000 is in tier 2 and at 137,001 in tier 3.
  std::vector<Case> cases;
  const double individual[] = {109000, 137000, 171000, 205000};
  const double joint[] = {218000, 274000, 342000, 410000};
  for (FilingStatus s : {FilingStatus::Single, FilingStatus::HeadOfHousehold}) {
    for (int i = 0; i < 4; ++i) {
      cases.push_back({s, true, individual[i], i + 1});
      cases.push_back({s, true, individual[i] + 1, i + 2});
    }
    cases.push_back({s, true, 499999, 5});
    cases.push_back({s, true, 500000, 6});  // tier 5's bound is exclusive
  }
  for (int i = 0; i < 4; ++i) {
    cases.push_back({FilingStatus::MarriedFilingJointly, true, joint[i], i + 1});
    cases.push_back({FilingStatus::MarriedFilingJointly, true, joint[i] + 1, i + 2});
  }
  cases.push_back({FilingStatus::MarriedFilingJointly, true, 749999, 5});
  cases.push_back({FilingStatus::MarriedFilingJointly, true, 750000, 6});
  // Separate returns of spouses who lived together: three real steps.
  cases.push_back({FilingStatus::MarriedFilingSeparately, true, 109000, 1});
  // Tiers 2 to 4 run from 109,000 to 109,000 in the separate column, so an income one dollar
  // higher passes all three and stops at tier 5.
  cases.push_back({FilingStatus::MarriedFilingSeparately, true, 109001, 5});
  cases.push_back({FilingStatus::MarriedFilingSeparately, true, 390999, 5});
  cases.push_back({FilingStatus::MarriedFilingSeparately, true, 391000, 6});
  // Lived apart all year: the individual columns.
  cases.push_back({FilingStatus::MarriedFilingSeparately, false, 109001, 2});
  // Living apart, 391,000 sits in the individual range 205,000 to 500,000; living together, the
  // same income is tier 6.
  cases.push_back({FilingStatus::MarriedFilingSeparately, false, 391000, 5});
  cases.push_back({FilingStatus::Single, true, 0, 1});
  for (const auto& c : cases) {
    EXPECT_EQ(lookupIrmaaTier(c.magi, c.status, t, c.livedWithSpouse).tier, c.tier)
        << toString(c.status) << " lived together " << c.livedWithSpouse << " MAGI " << c.magi;
  }
  // FAIL() ends the test if nothing was thrown. Negative MAGI is an error, while 0 is valid and
  // gives tier 1.
  try {
    lookupIrmaaTier(-5, FilingStatus::Single, t);
    FAIL();
  } catch (const Error& e) { EXPECT_STREQ(e.what(), "lookupIrmaaTier: MAGI must be >= 0 (got -5)"); }
}

TEST(IrmaaProjection, EscalatesWithTheTopBoundaryFrozen) {
  const auto t = table2026();
  const auto p2030 = projectIrmaaTiers(t, 2030);
  // 109,000 × 1.03^4 = 122,679.7; 218,000 × 1.03^4 = 245,360.9; 500,000 × 1.03^3 = 546,363.5.
  EXPECT_EQ(p2030[0].individualMagiMax, 122680);
  EXPECT_EQ(p2030[0].jointMagiMax, 245361);
  EXPECT_EQ(p2030[4].individualMagiMax, 546364);
  // Tier 6 must start exactly where tier 5 ends after projection, or some incomes would match no
  // tier or two.
  EXPECT_EQ(p2030[5].individualMagiMin, 546364);
  EXPECT_FALSE(p2030[5].individualMagiMax.has_value());
  // 202.90 × 1.055^4 = 251.357; 14.50 × 1.025^4 = 16.005.
  EXPECT_DOUBLE_EQ(p2030[0].partBPremiumMonthly, 251.36);
  // Bounds round to whole dollars but premiums and surcharges to cents, so 16.005 becomes 16.01.
  EXPECT_DOUBLE_EQ(p2030[1].partDSurchargeMonthly, 16.01);

  // The top boundary is still 500,000 in 2027 while the lower ones have already grown one year,
  // which is why it has three years of growth by 2030 and they have four.
  const auto p2027 = projectIrmaaTiers(t, 2027);
  EXPECT_EQ(p2027[4].individualMagiMax, 500000);
  EXPECT_EQ(p2027[4].jointMagiMax, 750000);
  EXPECT_EQ(p2027[0].individualMagiMax, 112270);  // 109,000 × 1.03
  // Earlier years are not deflated.
  EXPECT_EQ(projectIrmaaTiers(t, 2020)[0].individualMagiMax, 109000);
}

TEST(IrmaaSurcharge, CoupleInTierTwo) {
  const auto t = table2026();
  // Premium year 2026 looks back to 2024, and 250,000 lies between the joint bounds 218,000 and
  // 274,000, hence tier 2.
  const YearValues magi{{2024, 250000}};
  ComputeIrmaaInput in;
  in.premiumYear = 2026;
  in.filingStatus = FilingStatus::MarriedFilingJointly;
  in.magiByYear = &magi;
  in.table = &t;
  in.enrollees = 2;
  const auto r = computeIrmaaForYear(in);
  EXPECT_EQ(r.tier.tier, 2);
  EXPECT_EQ(r.triggeredByMagiYear, 2024);
  // The total holds the surcharge alone, not the base premium: 81.20 is the tier 2 Part B premium
  // less the base, 284.10 − 202.90.
  EXPECT_NEAR(r.totalAnnualMedicareCost, 2296.80, 1e-9);  // 12 × (2 × 81.20 + 2 × 14.50)
  in.enrolleesPartB = 1;                                  // one spouse defers Part B
  // The Part B count overrides the general enrollee count for Part B, while Part D still charges
  // two people.
  EXPECT_NEAR(computeIrmaaForYear(in).totalAnnualMedicareCost, 12 * (81.20 + 2 * 14.50), 1e-9);

  in.premiumYear = 2027;
  // A missing lookback year must throw; reading it as zero income would quietly put the couple in
  // tier 1.
  try {
    computeIrmaaForYear(in);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "computeIrmaaForYear: missing MAGI for lookback year 2025 (premiumYear=2027, lookback=2)");
  }
}

TEST(IrmaaSurcharge, TierChange) {
  EXPECT_EQ(irmaaTierChange(std::nullopt, 3), "newly-applicable");
  EXPECT_EQ(irmaaTierChange(2, 2), "same");
  EXPECT_EQ(irmaaTierChange(2, 3), "up");
  EXPECT_EQ(irmaaTierChange(3, 1), "down");
}

// The birth dates put the 65th birthdays in 2023 and 2025, so 2022 has nobody of Medicare age,
// 2024 has one person and 2026 both.
MedicarePlanInput couple() {
  MedicarePlanInput plan;
  plan.individuals = {{"p1", "1958-05-01", false, false, false}, {"p2", "1960-02-01", false, false, false}};
  return plan;
}

TEST(IrmaaYear, EnrolmentVaCoverageAndDeath) {
  auto plan = couple();
  plan.individuals[1].vaCoverageEnabled = true;
  plan.individuals[1].defersMedicarePartB = true;
  EXPECT_EQ(partBPayerCount(plan, 2026), 1);
  EXPECT_EQ(partDPayerCount(plan, 2026), 2);  // VA deferral of Part B only
  EXPECT_EQ(medicareEnrolleeCount(plan, 2024), 1);
  EXPECT_FALSE(anyoneMedicareAge(plan, 2022));

  plan.survivorDeceasedId = "p1";
  plan.survivorDeceasedYear = 2030;
  // The deceased stops counting in the year of death itself: two enrollees in 2029, one in 2030.
  EXPECT_EQ(medicareEnrolleeCount(plan, 2029), 2);
  EXPECT_EQ(medicareEnrolleeCount(plan, 2030), 1);
  EXPECT_FALSE(paysPartD(plan, plan.individuals[0], 2030));
  EXPECT_TRUE(anyoneMedicareAge(plan, 2030));  // living or not
}

TEST(IrmaaYear, CrossingUpwardGivesTheDiagnosticOnce) {
  const auto t = table2026();
  const auto plan = couple();
  const YearValues magi{{2024, 250000}, {2025, 300000}};
  IrmaaForYearInput in;
  in.plan = &plan;
  in.table = &t;
  in.year = 2026;
  in.filingStatus = FilingStatus::MarriedFilingJointly;
  in.magiByYear = &magi;
  const auto first = irmaaForYear(in);
  EXPECT_TRUE(first.irmaaInfo.applies);
  EXPECT_EQ(first.irmaaInfo.tier, 2);
  EXPECT_FALSE(first.diagnostic.has_value());  // the first IRMAA year never warns
  ASSERT_TRUE(first.irmaaDetail.has_value());
  EXPECT_EQ(first.irmaaDetail->tierMagiMin, 218000);
  EXPECT_EQ(first.irmaaDetail->enrolleesPartB, 2);

  in.year = 2027;
  // The caller carries the state: the crossing is found by comparing this year's tier with the
  // tier and flag handed over from the year before.
  in.prevIrmaaTier = first.prevIrmaaTier;
  in.prevIrmaaApplies = first.prevIrmaaApplies;
  const auto second = irmaaForYear(in);
  // The 2027 joint bounds of tier 3 are 274,000 × 1.03 = 282,220 and 342,000 × 1.03 = 352,260, and
  // the 2025 MAGI of 300,000 lies between them.
  EXPECT_EQ(second.irmaaInfo.tier, 3);
  ASSERT_TRUE(second.diagnostic.has_value());
  EXPECT_EQ(second.diagnostic->code, "IRMAA_TIER_CROSSED_UP");
  // 2027 tier 3: Part B 405.80 × 1.055 = 428.12 less base 214.06; Part D 37.50 × 1.025 = 38.44.
  EXPECT_EQ(second.diagnostic->message,
            "IRMAA crossed into tier 3 this year (driven by 2025 MAGI). Annual Medicare cost rose to $6060.");
}

TEST(IrmaaYear, NotApplicableBeforeMedicareOrWithEmployerCoverage) {
  auto plan = couple();
  const auto t = table2026();
  const YearValues magi{{2020, 900000}};
  // Nobody is 65 in 2022, so even a very high MAGI has no effect. The previous tier 4 is passed on
  // unchanged but the flag is cleared.
  IrmaaForYearInput in{&plan, &t, 2022, false, FilingStatus::MarriedFilingJointly, &magi, 4, true};
  const auto r = irmaaForYear(in);
  EXPECT_FALSE(r.irmaaInfo.applies);
  EXPECT_EQ(r.prevIrmaaTier, 4);
  EXPECT_FALSE(r.prevIrmaaApplies);
  plan.employerHealthCoverage = true;
  in.year = 2026;
  in.isPreRetirement = true;
  EXPECT_FALSE(irmaaForYear(in).irmaaInfo.applies);
}

TEST(IrmaaYear, AFailedYearIsReportedAndKeepsThePreviousFlag) {
  const auto plan = couple();
  const auto t = table2026();
  const YearValues magi;  // no lookback MAGI
  // Both starting values are tried because a failed year must hand the flag on as it came, unlike
  // a year to which the surcharge does not apply, which clears it.
  for (bool prevApplies : {false, true}) {
    IrmaaForYearInput in{&plan, &t, 2026, false, FilingStatus::MarriedFilingJointly, &magi, 2, prevApplies};
    const auto r = irmaaForYear(in);
    EXPECT_FALSE(r.irmaaInfo.applies);
    EXPECT_EQ(r.irmaaCostThisYear, 0);
    EXPECT_EQ(r.prevIrmaaApplies, prevApplies);
    EXPECT_EQ(r.prevIrmaaTier, 2);
    ASSERT_TRUE(r.diagnostic.has_value());
    // The missing MAGI that makes computeIrmaaForYear throw is caught here and turned into a zero
    // cost, a diagnostic and a recovery record, so a longer run can go on.
    EXPECT_EQ(r.diagnostic->code, "IRMAA_NOT_COMPUTED");
    ASSERT_TRUE(r.recovered.has_value());
    EXPECT_EQ(r.recovered->source, "engine.irmaaForYear");
    EXPECT_EQ(r.recovered->detail, "year 2026");
  }
}

}  // namespace
}  // namespace vel::benefits

namespace vel::benefits {
namespace {

// A widow's premium year whose lookback return was joint: $200,000 of joint MAGI is
// tier 1 against joint bounds, tier 4 had it been read as a single filer's.
TEST(IrmaaYear, TheTierIsReadWithTheLookbackReturnsFilingStatus) {
  const auto t = table2026();
  auto plan = couple();
  plan.survivorDeceasedId = plan.individuals[0].id;
  plan.survivorDeceasedYear = 2025;
  const YearValues magi{{2024, 200000}};
  IrmaaForYearInput in;
  in.plan = &plan;
  in.table = &t;
  in.year = 2026;
  in.filingStatus = FilingStatus::Single;
  in.magiByYear = &magi;
  // With no lookback status given, the current Single status is used, and 200,000 lies between
  // 171,000 and 205,000.
  EXPECT_EQ(irmaaForYear(in).irmaaInfo.tier, 4);
  in.lookbackFilingStatus = FilingStatus::MarriedFilingJointly;
  const auto r = irmaaForYear(in);
  EXPECT_EQ(r.irmaaInfo.tier, 1);
  ASSERT_TRUE(r.irmaaDetail.has_value());
  EXPECT_EQ(r.irmaaDetail->filingStatus, FilingStatus::MarriedFilingJointly);
  EXPECT_EQ(r.irmaaDetail->tierMagiMax, 218000);
}

// The detail names the bounds the lookup read: a separate filer who lived with the
// spouse is measured against the separate filers' column.
TEST(IrmaaYear, ASeparateFilersDetailCarriesTheSeparateBounds) {
  const auto t = table2026();
  const auto plan = couple();
  const YearValues magi{{2024, 150000}};
  IrmaaForYearInput in;
  in.plan = &plan;
  in.table = &t;
  in.year = 2026;
  in.filingStatus = FilingStatus::MarriedFilingSeparately;
  in.magiByYear = &magi;
  const auto r = irmaaForYear(in);
  // Lived-together is what applies when nothing else is set. The individual column would have put
  // 150,000 in tier 3, between 137,000 and 171,000.
  EXPECT_EQ(r.irmaaInfo.tier, 5);
  EXPECT_EQ(r.irmaaDetail->tierMagiMin, 109000);
  EXPECT_EQ(r.irmaaDetail->tierMagiMax, 391000);
}

}  // namespace
}  // namespace vel::benefits
