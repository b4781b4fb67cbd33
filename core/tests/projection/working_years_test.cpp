#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "engine_fixtures.hpp"

namespace vel {
namespace {

Json workingYearsRun(const Json& plan) {
  return bindings::callValue("simulate", {{"plan", plan}, {"options", Json::object()}});
}

// A Texas couple retiring in 2030, except that the spouse keeps working (120,000 of
// wages through 2031, retiring 2032) and saves 10,000 a year into a 401(k) with a
// 5,000 employer match; the primary has 24,000 of business income. No inflation, no
// returns, 60,000 of spending.
Json workingSpouse() { return fixturePlan("working_spouse"); }

TEST(WorkingYears, SpouseStillWorkingAfterTheStartPaysPayrollTaxAndSaves) {
  const Json r = workingYearsRun(workingSpouse());
  const Json& rows = r["yearResults"];
  ASSERT_EQ(rows.size(), 3u);
  for (int k = 0; k < 2; ++k) {
    const Json& y = rows[k];
    const Json& re = y["trace"]["reinvestDetail"];
    // Payroll tax: 7.65 % of 120,000 = 9,180 (under the wage base and the 250,000
    // joint threshold of the additional Medicare tax).
    EXPECT_NEAR(re["ficaWithheld"].get<double>(), 9180, 1e-6) << k;
    // Self-employment tax: 24,000 × 0.9235 × 15.3 % = 3,391.092.
    EXPECT_NEAR(y["trace"]["selfEmploymentTax"].get<double>(), 3391.092, 1e-6) << k;
    // The 10,000 deferral leaves ordinary income: 144,000 - 10,000, less half the
    // self-employment tax (1,695.546) for AGI.
    EXPECT_NEAR(y["magi"].get<double>(), 134000 - 1695.546, 0.01) << k;
    const Json& c = y["trace"]["contributionDetail"];
    ASSERT_EQ(c.size(), 1u) << k;
    EXPECT_EQ(c[0]["accountId"], "k");
    EXPECT_EQ(c[0]["employeeAmount"], 10000);
    EXPECT_EQ(c[0]["employerMatchAmount"], 5000);
    EXPECT_TRUE(c[0]["isPreTaxEmployee"].get<bool>());
    // Cash: 144,000 - 3,391.092 - 9,180 - 10,000 = 121,428.908 in, 60,000 plus the
    // tax out; no draw is needed, and the rest is reinvested.
    EXPECT_EQ(y["actualWithdrawal"], 0);
    EXPECT_NEAR(re["cashInflow"].get<double>(), 121428.908, 1e-6) << k;
    EXPECT_NEAR(y["reinvestedSurplus"].get<double>(), 61428.908 - y["tax"]["total"].get<double>(), 1e-6) << k;
    // The 401(k) receives 15,000 a year.
    EXPECT_NEAR(y["endingBalances"]["401k"].get<double>(), 100000 + 15000.0 * (k + 1), 1e-6) << k;
  }
  // Retired in 2032: no wages, no payroll tax, no saving; the shop goes on.
  const Json& last = rows[2];
  EXPECT_EQ(last["trace"]["reinvestDetail"]["ficaWithheld"], 0);
  EXPECT_FALSE(last["trace"].contains("contributionDetail"));
  EXPECT_NEAR(last["endingBalances"]["401k"].get<double>(), 130000, 1e-6);
  EXPECT_NEAR(last["trace"]["selfEmploymentTax"].get<double>(), 3391.092, 1e-6);
}

// The spouse's restricted stock: 100 shares at 50 vest in 2030 and are kept in the
// brokerage; 100 more vest in 2031 and are sold at once (no growth of the price).
TEST(WorkingYears, VestedSharesAreWagesAndLandInTheNamedAccount) {
  Json plan = workingSpouse();
  plan["income"].erase(0);
  plan["income"].erase(0);
  plan["investments"][1]["annualContribution"] = 0;
  plan["investments"][1]["employerMatchTodayDollars"] = 0;
  plan["equityGrants"] = Json::parse(R"([
      {"id": "g1", "description": "RSU", "kind": "rsu", "attributedTo": "spouse", "grantYear": 2029,
       "fmvPerShareAtGrant": 50, "projectedFmvGrowthRate": 0, "vestingSchedule": [{"vestYear": 2030, "sharesVesting": 100}],
       "sellAtVest": false, "holdingAccountId": "brk"},
      {"id": "g2", "description": "RSU sold", "kind": "rsu", "attributedTo": "spouse", "grantYear": 2029,
       "fmvPerShareAtGrant": 50, "projectedFmvGrowthRate": 0, "vestingSchedule": [{"vestYear": 2031, "sharesVesting": 100}],
       "sellAtVest": true}])");
  const Json r = workingYearsRun(plan);
  const Json& rows = r["yearResults"];
  // 2030: 5,000 of wages (IRC 83) with 7.65 % payroll tax, 382.50; the shares join
  // the brokerage, which also pays the year's 60,000, the 382.50 and the income tax.
  EXPECT_NEAR(rows[0]["magi"].get<double>(), 5000, 1e-6);
  EXPECT_NEAR(rows[0]["trace"]["reinvestDetail"]["ficaWithheld"].get<double>(), 382.5, 1e-6);
  EXPECT_EQ(rows[0]["trace"]["equityVestingDetail"]["detail"][0]["ordinaryIncome"], 5000);
  EXPECT_EQ(rows[0]["income"]["lumpSum"], 0);
  EXPECT_NEAR(rows[0]["endingBalances"]["taxable"].get<double>(),
              200000 + 5000 - rows[0]["actualWithdrawal"].get<double>() + rows[0]["reinvestedSurplus"].get<double>(),
              1e-6);
  // 2031: the sold tranche is 5,000 of cash as well as wages.
  EXPECT_NEAR(rows[1]["income"]["lumpSum"].get<double>(), 5000, 1e-6);
  EXPECT_NEAR(rows[1]["magi"].get<double>(), 5000, 1e-6);
  EXPECT_NEAR(rows[1]["trace"]["reinvestDetail"]["ficaWithheld"].get<double>(), 382.5, 1e-6);
}

}  // namespace
}  // namespace vel
