#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "engine_fixtures.hpp"
#include "plan/examples.hpp"

namespace vel {
namespace {

Json survivorProjectionRun(const Json& plan) {
  return bindings::callValue("simulate", {{"plan", plan}, {"options", Json::object()}});
}

// A Texas couple: Ada (born 1955) and Bob (born 1952), nothing spent, 0 % returns, so
// the only draws are the required distributions. Bob dies in 2031. A joint brokerage
// (400,000, basis 100,000), Bob's IRA of 200,000 and a 100,000 term policy on Bob.
// Two pensions of 1,000 a month each: Bob's (half continues to Ada) and a joint one.
Json couple() { return fixturePlan("couple_survivor"); }

TEST(SurvivorProjection, CoupleThroughTheDeathYearByHand) {
  const Json r = survivorProjectionRun(couple());
  const Json& rows = r["yearResults"];
  ASSERT_EQ(rows.size(), 3u);

  // Uniform Lifetime Table (IRS Pub. 590-B, Table III): 78 → 22.0, 79 → 21.1;
  // Ada's own at 76 → 23.7 and 77 → 22.9.
  // 2030: Bob, 78, 200,000 / 22.0.
  const double rmd2030 = 200000 / 22.0;
  EXPECT_NEAR(rows[0]["rmdFloor"].get<double>(), rmd2030, 1e-6);
  // 2031: Bob's year-of-death RMD at 79 on what is left; the rest rolls to Ada, whose
  // own RMD at 76 already covers it.
  const double left2031 = 200000 - rmd2030;
  const double yearOfDeath = left2031 / 21.1;
  const double rollover = left2031 - yearOfDeath;
  const double ada2031 = rollover / 23.7;
  const Json& s2031 = rows[1]["trace"]["survivor"];
  EXPECT_NEAR(s2031["yearOfDeathRmd"].get<double>(), yearOfDeath, 1e-6);
  EXPECT_NEAR(s2031["rolloverAmount"].get<double>(), rollover, 1e-6);
  EXPECT_NEAR(rows[1]["rmdFloor"].get<double>(), yearOfDeath + ada2031, 1e-6);
  // 2032: Ada alone, 77, on the rolled-over IRA.
  EXPECT_NEAR(rows[2]["rmdFloor"].get<double>(), (left2031 - yearOfDeath - ada2031) / 22.9, 1e-6);

  // The death year still files jointly; Single from the year after (IRC 6013(a)(2)).
  const std::string status[] = {"MarriedFilingJointly", "MarriedFilingJointly", "Single"};
  const bool after[] = {false, true, true};
  for (int k = 0; k < 3; ++k) {
    const Json& s = rows[k]["trace"]["survivor"];
    EXPECT_EQ(s["effectiveFilingStatus"], status[k]) << k;
    EXPECT_EQ(s["isAfterDeath"], after[k]) << k;
    EXPECT_EQ(s["isYearOfDeath"], k == 1) << k;
  }

  // Nothing is spent, so 2030's pensions and RMD less its tax are reinvested in the
  // brokerage at cost. Texas is a community-property state: the joint account steps
  // up in full to its value (IRC 1014(b)(6)).
  const double surplus2030 = rows[0]["reinvestedSurplus"].get<double>();
  EXPECT_GT(surplus2030, 0);
  const Json& stepUp = rows[1]["trace"]["stepUpBasisDetail"];
  ASSERT_EQ(stepUp.size(), 1u);
  EXPECT_EQ(stepUp[0]["fraction"], 1);
  EXPECT_NEAR(stepUp[0]["fmv"].get<double>(), 400000 + surplus2030, 1e-6);
  EXPECT_NEAR(stepUp[0]["basisBefore"].get<double>(), 100000 + surplus2030, 1e-6);
  EXPECT_NEAR(stepUp[0]["basisAfter"].get<double>(), 400000 + surplus2030, 1e-6);
  EXPECT_FALSE(rows[0]["trace"].contains("stepUpBasisDetail"));

  // The term proceeds join the brokerage beside 2031's own surplus.
  EXPECT_NEAR(rows[1]["endingBalances"]["taxable"].get<double>(),
              400000 + surplus2030 + 100000 + rows[1]["reinvestedSurplus"].get<double>(), 1e-6);

  // If Bob died, Ada keeps half his pension and the joint one: 18,000 of 24,000; if
  // Ada died, Bob keeps both. From the death year on the figure is absent.
  EXPECT_DOUBLE_EQ(rows[0]["survivorIncomeRatio"]["ifSpouseDies"].get<double>(), 0.75);
  EXPECT_DOUBLE_EQ(rows[0]["survivorIncomeRatio"]["ifPrimaryDies"].get<double>(), 1.0);
  EXPECT_FALSE(rows[1].contains("survivorIncomeRatio"));

  ASSERT_EQ(r["diagnostics"].size(), 1u);
  EXPECT_EQ(r["diagnostics"][0]["code"], "SURVIVOR_EVENT");
  EXPECT_EQ(r["diagnostics"][0]["year"], 2031);
  EXPECT_EQ(r["diagnostics"][0]["message"],
            "Bob passes away in 2031. Year of death is filed MFJ per IRS; filing changes to Single from 2032. "
            "Tax-deferred balance rolls to surviving spouse for RMD purposes. SS survivor benefit applied. Taxable "
            "cost basis stepped up $300,000 to fair market value (IRC \xC2\xA7"
            "1014). $100,000 in income-tax-free "
            "term life proceeds added to taxable investments.");
}

// The traced RMD working of the same years: the living people in plan order, then the
// deceased's year-of-death row. Ada (73 is her first RMD age) has nothing deferred of
// her own in 2030, so her RMD is 0 at the table's 24.6.
TEST(SurvivorProjection, TheRmdDetailListsEachPersonsWorking) {
  const Json r = survivorProjectionRun(couple());
  const Json& rows = r["yearResults"];
  const double rmd2030 = 200000 / 22.0;
  const double left2031 = 200000 - rmd2030;
  const double yearOfDeath = left2031 / 21.1;
  const double rollover = left2031 - yearOfDeath;

  const Json& y2030 = rows[0]["trace"]["rmdDetail"];
  ASSERT_EQ(y2030.size(), 2u);
  EXPECT_EQ(y2030[0]["individualId"], "primary");
  EXPECT_EQ(y2030[0]["age"], 75);
  EXPECT_EQ(y2030[0]["priorYearEndBalance"], 0);
  EXPECT_DOUBLE_EQ(y2030[0]["divisor"].get<double>(), 24.6);
  EXPECT_EQ(y2030[0]["amount"], 0);
  EXPECT_EQ(y2030[1]["individualId"], "spouse");
  EXPECT_EQ(y2030[1]["age"], 78);
  EXPECT_EQ(y2030[1]["priorYearEndBalance"], 200000);
  EXPECT_DOUBLE_EQ(y2030[1]["divisor"].get<double>(), 22.0);
  EXPECT_NEAR(y2030[1]["amount"].get<double>(), rmd2030, 1e-6);

  // 2031: Ada on the rolled-over balance, then Bob's own.
  const Json& y2031 = rows[1]["trace"]["rmdDetail"];
  ASSERT_EQ(y2031.size(), 2u);
  EXPECT_EQ(y2031[0]["individualId"], "primary");
  EXPECT_NEAR(y2031[0]["priorYearEndBalance"].get<double>(), rollover, 1e-6);
  EXPECT_DOUBLE_EQ(y2031[0]["divisor"].get<double>(), 23.7);
  EXPECT_EQ(y2031[1]["individualId"], "spouse");
  EXPECT_NEAR(y2031[1]["priorYearEndBalance"].get<double>(), left2031, 1e-6);
  EXPECT_DOUBLE_EQ(y2031[1]["divisor"].get<double>(), 21.1);
  EXPECT_NEAR(y2031[1]["amount"].get<double>(), yearOfDeath, 1e-6);

  // 2032: Ada alone.
  ASSERT_EQ(rows[2]["trace"]["rmdDetail"].size(), 1u);
  EXPECT_EQ(rows[2]["trace"]["rmdDetail"][0]["individualId"], "primary");
}

TEST(SurvivorProjection, HalfStepUpOutsideCommunityPropertyAndTheDeceasedLeavesTheReturn) {
  Json plan = couple();
  plan["taxes"]["state"] = "OH";
  plan["termLife"][0]["coverageEndYear"] = 2030;  // lapsed the year before: pays nothing
  const Json r = survivorProjectionRun(plan);
  const Json& stepUp = r["yearResults"][1]["trace"]["stepUpBasisDetail"];
  ASSERT_EQ(stepUp.size(), 1u);
  // Half of the 300,000 gain (the reinvested 2030 surplus has no gain): 100,000 +
  // 0.5 × 300,000 + surplus.
  const double surplus2030 = r["yearResults"][0]["reinvestedSurplus"].get<double>();
  EXPECT_NEAR(stepUp[0]["basisAfter"].get<double>(), 250000 + surplus2030, 1e-6);
  EXPECT_NEAR(r["yearResults"][1]["endingBalances"]["taxable"].get<double>(),
              400000 + surplus2030 + r["yearResults"][1]["reinvestedSurplus"].get<double>(), 1e-6);
  EXPECT_EQ(r["diagnostics"][0]["message"].get<std::string>().find("term life"), std::string::npos);
}

// An IRA inherited in 2022 under the 10-year rule, drawn evenly: deadline 2032, so
// 2030 draws a third, 2031 half of the rest and 2032 everything (0 % return).
TEST(SurvivorProjection, InheritedIraIsDrawnDownAsOrdinaryCash) {
  const Json plan = fixturePlan("inherited_ira");
  const Json r = survivorProjectionRun(plan);
  EXPECT_EQ(r["summary"]["startingTotalInvestments"], 140000);
  const double draws[] = {30000, 30000, 30000};
  const double left[] = {60000, 30000, 0};
  for (int k = 0; k < 3; ++k) {
    const Json& y = r["yearResults"][k];
    EXPECT_NEAR(y["income"]["other"].get<double>(), draws[k], 1e-6) << k;
    EXPECT_NEAR(y["income"]["total"].get<double>(), draws[k], 1e-6) << k;
    // Ordinary income of the year: the draw is the whole MAGI.
    EXPECT_NEAR(y["magi"].get<double>(), draws[k], 1e-6) << k;
    EXPECT_NEAR(y["trace"]["inheritedDetail"][0]["balanceEnd"].get<double>(), left[k], 1e-6) << k;
    EXPECT_NEAR(y["endingTotalInvestments"].get<double>() - y["endingBalances"]["taxable"].get<double>(), left[k], 1e-6)
        << k;
  }
  EXPECT_EQ(r["yearResults"][0]["trace"]["inheritedDetail"][0]["yearsLeft"], 3);
  EXPECT_FALSE(r["yearResults"][0].contains("survivorIncomeRatio"));
}

TEST(SurvivorProjection, PreTenYearRuleInheritanceIsReportedOnce) {
  Json plan = couple();
  plan["retirement"]["survivorScenario"] = nullptr;
  plan["investments"][1]["inheritedInfo"] = {{"inheritedFromYear", 2018}, {"beneficiaryType", "non-eanl-10yr"}};
  const Json r = survivorProjectionRun(plan);
  ASSERT_EQ(r["diagnostics"].size(), 1u);
  EXPECT_EQ(r["diagnostics"][0]["code"], "INHERITED_PRE_2020_STRETCH");
  EXPECT_EQ(r["diagnostics"][0]["year"], 2030);
  // A stretch with no life expectancy entered: a tenth of the balance each year.
  EXPECT_NEAR(r["yearResults"][0]["trace"]["inheritedDetail"][0]["forced"].get<double>(), 20000, 1e-6);
  // An inherited IRA carries no RMD of its owner's.
  EXPECT_EQ(r["yearResults"][0]["rmdFloor"], 0);
}

TEST(SurvivorProjection, TheLateSpousesAgeOpensNoQcdForTheSurvivor) {
  // Ada, born 1965, is 66 and 67 after Bob (born 1952) dies in 2031; the 40,000 a
  // year she spends comes first from the IRA she rolled over. A QCD of 5,000 leaves
  // the death year's joint income (Bob, 79, gives) but not the years she files alone.
  Json plan = couple();
  plan["individuals"][0]["dateOfBirth"] = "1965-03-01";
  plan["retirement"]["withdrawalStrategy"]["order"] = {"traditional-ira", "taxable"};
  plan["budget"].push_back(
      {{"id", "b1"}, {"category", "Living"}, {"description", "Living"}, {"amount", 40000}, {"frequency", "annual"}});
  const Json without = survivorProjectionRun(plan)["yearResults"];
  plan["retirement"]["qcd"] = {{"enabled", true}, {"annualAmount", 5000}};
  const Json with = survivorProjectionRun(plan)["yearResults"];
  const double excluded[] = {5000, 5000, 0};
  for (int k = 0; k < 3; ++k) {
    EXPECT_GT(with[k]["withdrawalsByBucket"]["traditional-ira"].get<double>(), 5000) << k;
    EXPECT_NEAR(without[k]["taxableIncome"].get<double>() - with[k]["taxableIncome"].get<double>(), excluded[k], 1)
        << k;
  }
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

// The surcharge of a premium year is set by the return two years earlier: a
// survivor's first two premium years after the death come from joint returns and are
// read against joint thresholds, Single only from the third.
TEST(SurvivorProjection, TheSurchargeFollowsTheLookbackReturnsFilingStatus) {
  const Json planJson = plan::toJson(plan::buildExamplePlan("survivor-scenario-couple", "2026-05-01T09:30:00.000Z"));
  const int64_t death = planJson["retirement"]["survivorScenario"]["deceasedYear"];
  const Json r = bindings::callValue("simulate", {{"plan", planJson}, {"options", {{"currentYear", 2026}}}});
  int checked = 0;
  for (const Json& y : r["yearResults"]) {
    const int64_t year = y["year"];
    if (year <= death || !y["trace"].contains("irmaaDetail")) continue;
    const Json& d = y["trace"]["irmaaDetail"];
    EXPECT_EQ(d["filingStatus"], year <= death + 2 ? "MarriedFilingJointly" : "Single") << year;
    ++checked;
  }
  EXPECT_GE(checked, 3);
}

}  // namespace
}  // namespace vel
