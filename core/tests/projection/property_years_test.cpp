#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "engine_fixtures.hpp"

namespace vel {
namespace {

Json simulatePropertyPlan(const Json& plan) {
  return bindings::callValue("simulate", {{"plan", plan}, {"options", Json::object()}});
}

// A single Texan with 500,000 in a brokerage held at cost, no income, 40,000 of
// spending, no inflation or returns, and two homes that both sell in 2031.
Json twoHomes() { return fixturePlan("two_homes"); }

TEST(PropertyYears, EveryHomeWhoseSaleYearItIsSells) {
  const Json r = simulatePropertyPlan(twoHomes());
  const Json& rows = r["yearResults"];
  // 2030: both homes held; the brokerage pays the 40,000 (no gain, no tax).
  EXPECT_TRUE(rows[0]["homeSale"].is_null());
  EXPECT_EQ(rows[0]["endingHomeValues"], 600000);
  EXPECT_NEAR(rows[0]["endingNetWorth"].get<double>(), 460000 + 600000 - 50000, 1e-6);
  // 2031, the house by hand: 500,000 less 6 % commission = 470,000 realised; gain
  // 470,000 - 100,000 = 370,000, of which 250,000 is excluded (IRC 121(b)(1),
  // single); the 50,000 mortgage is paid off, leaving 420,000.
  const Json& sale = rows[1]["homeSale"];
  EXPECT_EQ(sale["homeId"], "h1");
  EXPECT_EQ(sale["grossProceeds"], 500000);
  EXPECT_EQ(sale["salesCommission"], 30000);
  EXPECT_EQ(sale["mortgagePayoff"], 50000);
  EXPECT_EQ(sale["netProceeds"], 420000);
  EXPECT_EQ(sale["capitalGain"], 370000);
  EXPECT_EQ(sale["excludedUnderSec121"], 250000);
  EXPECT_EQ(sale["taxableGain"], 120000);
  // The cabin sells too: 200,000 more cash, its 50,000 gain within its own exclusion.
  EXPECT_NEAR(rows[1]["trace"]["reinvestDetail"]["preTaxIncome"].get<double>(), 620000, 1e-6);
  EXPECT_GT(rows[1]["tax"]["homeSaleCapitalGainsTax"].get<double>(), 0);
  EXPECT_NEAR(rows[1]["reinvestedSurplus"].get<double>(), 620000 - 40000 - rows[1]["tax"]["total"].get<double>(), 1e-6);
  EXPECT_EQ(rows[1]["endingHomeValues"], 0);
  EXPECT_EQ(rows[1]["endingMortgagePrincipal"], 0);
  EXPECT_EQ(rows[2]["endingHomeValues"], 0);
}

TEST(PropertyYears, DebtAboveThePriceIsPaidNotForgotten) {
  Json plan = twoHomes();
  plan["homes"].erase(1);
  plan["homes"][0]["mortgage"]["currentBalance"] = 150000;
  plan["homes"][0]["salePlan"] = {{"saleYear", 2031},
                                  {"expectedSalePriceTodayDollars", 100000},
                                  {"salesCommissionRate", 0},
                                  {"replacement", {{"kind", "none"}}}};
  plan["budget"] = Json::array();
  const Json r = simulatePropertyPlan(plan);
  const Json& y = r["yearResults"][1];
  // Sold for 100,000 against 150,000 owed: nothing comes in, and the brokerage pays
  // the 50,000 still owed, so net worth falls from 500,000 + 400,000 - 150,000 to
  // 450,000 and not to 500,000.
  EXPECT_EQ(y["homeSale"]["netProceeds"], 0);
  EXPECT_NEAR(y["actualWithdrawal"].get<double>(), 50000, 1e-6);
  EXPECT_NEAR(y["endingNetWorth"].get<double>(), 450000, 1e-6);
  EXPECT_NEAR(r["yearResults"][0]["endingNetWorth"].get<double>(), 750000, 1e-6);
}

// Widowed in 2030 and filing single from 2031, the owner sells in 2032, within two
// years of the death, and keeps the joint 500,000 exclusion (IRC 121(b)(4)): the
// 370,000 gain is excluded in full rather than up to 250,000.
TEST(PropertyYears, SurvivingSpouseKeepsTheJointExclusionForTwoYears) {
  Json plan = twoHomes();
  plan["homes"].erase(1);
  plan["homes"][0]["ownedBy"] = "primary";
  plan["homes"][0]["salePlan"]["saleYear"] = 2032;
  plan["individuals"].push_back({{"id", "spouse"}, {"name", "Flo"}, {"dateOfBirth", "1961-05-01"}});
  plan["taxes"]["filingStatus"] = "MarriedFilingJointly";
  plan["retirement"]["survivorScenario"] = {{"deceasedId", "spouse"}, {"deceasedYear", 2030}};
  const Json r = simulatePropertyPlan(plan);
  const Json& sale = r["yearResults"][2]["homeSale"];
  EXPECT_EQ(r["yearResults"][2]["trace"]["survivor"]["effectiveFilingStatus"], "Single");
  EXPECT_EQ(sale["capitalGain"], 370000);
  EXPECT_EQ(sale["excludedUnderSec121"], 370000);
  EXPECT_EQ(sale["taxableGain"], 0);
}

// A reverse mortgage opened in 2030 on the house, drawing 12,000 a year at 5 %: the
// owner (born 1960) is past 62, so the draws are tax-free cash and the balance
// accrues: 12,000 after 2030, 12,000 × 1.05 + 12,000 = 24,600 after 2031.
TEST(PropertyYears, ReverseMortgageDrawsAreCashAndTheBalanceAccrues) {
  Json plan = twoHomes();
  plan["homes"].erase(1);
  plan["homes"][0]["salePlan"] = nullptr;
  plan["homes"][0]["mortgage"] = nullptr;
  plan["homes"][0]["reverseMortgage"] = {
      {"originationYear", 2030}, {"interestRate", 0.05}, {"annualDrawTodayDollars", 12000}, {"startingBalance", 0}};
  const Json r = simulatePropertyPlan(plan);
  const double owed[] = {12000, 24600};
  for (int k = 0; k < 2; ++k) {
    const Json& y = r["yearResults"][k];
    EXPECT_EQ(y["income"]["other"], 12000) << k;
    EXPECT_EQ(y["incomeByStream"][0]["streamId"], "__reverse_mortgage_draw_h1__");
    EXPECT_EQ(y["incomeByStream"][0]["description"], "Reverse mortgage draw (House)");
    // Tax-free: the only taxable event is none at all.
    EXPECT_EQ(y["magi"], 0) << k;
    EXPECT_NEAR(y["endingNetWorth"].get<double>(), y["endingTotalInvestments"].get<double>() + 400000 - owed[k], 1e-6)
        << k;
  }
}

}  // namespace
}  // namespace vel
