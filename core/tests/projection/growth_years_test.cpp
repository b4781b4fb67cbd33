// Step 15's returns by number: a glide path moving an account's stock share with its
// owner's age, and a market shock replacing the year's return; and the volatility the
// same allocations give.
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "engine_fixtures.hpp"

namespace vel {
namespace {

// The two-homes household without its homes or spending: only a 100,000 Roth IRA
// (no tax, no RMD), owned by Cy (born 1960), with stocks at 10 %, bonds at 4 %.
Json rothOnly() {
  Json plan = fixturePlan("two_homes");
  plan["homes"] = Json::array();
  plan["budget"] = Json::array();
  plan["investments"] = Json::array(
      {{{"id", "roth"},
        {"description", "Roth IRA"},
        {"bucket", "roth-ira"},
        {"balance", 100000},
        {"ownedBy", "primary"},
        {"inheritedInfo", nullptr},
        {"glidepath", {{"startAge", 60}, {"endAge", 80}, {"startEquityPct", 0.8}, {"endEquityPct", 0.4}}}}});
  plan["retirement"]["assetClassRates"] = {{"stocks", 0.10}, {"bonds", 0.04}, {"cash", 0.02}};
  return plan;
}

double rothAt(const Json& result, int row) {
  return result["yearResults"][row]["endingBalances"]["roth-ira"].get<double>();
}

TEST(GrowthYears, AGlidePathSetsTheStockShareByTheOwnersAge) {
  const Json r = bindings::callValue("simulate", {{"plan", rothOnly()}, {"options", {{"currentYear", 2030}}}});
  // 2030, age 70: halfway from 80 % to 40 % stocks, 0.6 × 10 % + 0.4 × 4 % = 7.6 %.
  const double y2030 = 100000 * (1 + 0.6 * 0.10 + 0.4 * 0.04);
  EXPECT_NEAR(rothAt(r, 0), y2030, 1e-6);
  // 2031, age 71: 58 % stocks, 7.48 %.
  const double y2031 = y2030 * (1 + 0.58 * 0.10 + 0.42 * 0.04);
  EXPECT_NEAR(rothAt(r, 1), y2031, 1e-6);
}

TEST(GrowthYears, AMarketShockReplacesTheYearsReturn) {
  Json plan = rothOnly();
  plan["retirement"]["marketShocks"] = {{{"year", 2031}, {"dropPct", 0.3}}};
  const Json r = bindings::callValue("simulate", {{"plan", plan}, {"options", {{"currentYear", 2030}}}});
  const double y2030 = 100000 * 1.076;
  EXPECT_NEAR(rothAt(r, 0), y2030, 1e-6);
  EXPECT_NEAR(rothAt(r, 1), y2030 * 0.7, 1e-6);  // the glide path's 7.48 % does not apply
  // The year after, the glide path's return again (age 72: 56 % stocks, 7.36 %).
  EXPECT_NEAR(rothAt(r, 2), y2030 * 0.7 * (1 + 0.56 * 0.10 + 0.44 * 0.04), 1e-6);
}

// The traced year's growth record: each holding from its opening through its rate to
// its closing, as the engine viewer shows "{opening} x (1 + {rate}) = {closing}".
TEST(GrowthYears, ATracedYearRecordsEachHoldingsGrowth) {
  Json plan = rothOnly();
  plan["retirement"]["marketShocks"] = Json::array();
  plan["homes"] = {{{"id", "h1"},
                    {"description", "House"},
                    {"currentValue", 400000},
                    {"appreciationRatePerYear", 0.03},
                    {"costBasis", 100000},
                    {"salePlan",
                     {{"saleYear", 2031},
                      {"expectedSalePriceTodayDollars", 400000},
                      {"salesCommissionRate", 0},
                      {"replacement", {{"kind", "none"}}}}}}};
  plan["vehicles"] = {{{"id", "car"},
                       {"make", "Subaru"},
                       {"year", "2019"},
                       {"description", ""},
                       {"currentValue", 20000},
                       {"annualDepreciationRate", 0.15}}};
  plan["policies"] = {
      {{"id", "whole"}, {"description", "Whole life"}, {"cashValue", 50000}, {"growthRatePerYear", 0.02}}};
  const Json r = bindings::callValue("simulate", {{"plan", plan}, {"options", {{"currentYear", 2030}}}});
  const Json& y2030 = r["yearResults"][0]["trace"];
  const Json& g = y2030["growthDetail"];
  ASSERT_EQ(g["accounts"].size(), 1u);
  const Json& roth = g["accounts"][0];
  EXPECT_EQ(roth["accountId"], "roth");
  EXPECT_EQ(roth["bucket"], "roth-ira");
  EXPECT_NEAR(roth["rate"].get<double>(), 0.076, 1e-12);  // the glide path at 70
  EXPECT_NEAR(roth["opening"].get<double>() * 1.076, roth["closing"].get<double>(), 1e-6);
  EXPECT_EQ(y2030["accountBalancesSnapshot"]["roth"], roth["closing"]);
  EXPECT_NEAR(g["homes"][0]["closing"].get<double>(), g["homes"][0]["opening"].get<double>() * 1.03, 1e-6);
  EXPECT_EQ(g["vehicles"][0]["description"], "Subaru 2019");
  EXPECT_NEAR(g["vehicles"][0]["closing"].get<double>(), g["vehicles"][0]["opening"].get<double>() * 0.85, 1e-6);
  EXPECT_EQ(g["policies"][0]["description"], "Whole life");
  EXPECT_NEAR(g["policies"][0]["closing"].get<double>(), 50000 * 1.02, 1e-6);
  EXPECT_TRUE(g["inherited"].empty());
  // The sale year: the house leaves the books, so it has no growth line.
  EXPECT_TRUE(r["yearResults"][1]["trace"]["growthDetail"]["homes"].empty());
}

// Portfolio volatility, the Monte Carlo figure derived from the accounts: each account
// with a positive balance and a known volatility, weighted by its balance.
TEST(GrowthYears, PortfolioVolatilityWeighsTheAccountsThatHaveOne) {
  const Json glide = rothOnly()["investments"][0];
  Json allocated = glide;
  allocated["id"] = "taxable";
  allocated["bucket"] = "taxable";
  allocated["balance"] = 300000;
  allocated["glidepath"] = nullptr;
  allocated["allocation"] = {{"stocks", 0.5}, {"bonds", 0.3}, {"cash", 0.2}};
  Json own = allocated;
  own["id"] = "own";
  own.erase("allocation");
  own["assumedVolatility"] = 0.25;
  Json unknown = own;
  unknown["id"] = "unknown";
  unknown.erase("assumedVolatility");
  Json empty = own;
  empty["id"] = "empty";
  empty["balance"] = 0;
  empty["assumedVolatility"] = 0.5;

  // Class volatilities 20 %, 5 %, 1 %. The glide path at 70 (2030) is 60 % stocks:
  // 0.6 × 20 % + 0.4 × 5 % = 14 %; the allocation 0.5 × 20 % + 0.3 × 5 % + 0.2 × 1 % = 11.7 %.
  struct Case {
    const char* what;
    Json investments;
    Json year;
    double expected;
  };
  const Case cases[] = {
      {"a glide path at the owner's age", Json::array({glide}), 2030, 0.14},
      {"a glide path without a year falls to the own figure, here none", Json::array({glide}), nullptr, 0.12},
      {"an allocation", Json::array({allocated}), nullptr, 0.117},
      {"balance-weighted: 100,000 at 14 % and 300,000 at 11.7 %",
       {glide, allocated},
       2030,
       (100000 * 0.14 + 300000 * 0.117) / 400000},
      {"an own figure; unknown and empty accounts are left out", {own, unknown, empty}, nullptr, 0.25},
      {"no account with a known volatility: the fallback", {unknown, empty}, 2030, 0.12},
  };
  for (const Case& c : cases) {
    Json plan = rothOnly();
    plan["investments"] = c.investments;
    plan["retirement"]["assetClassVolatility"] = {{"stocks", 0.20}, {"bonds", 0.05}, {"cash", 0.01}};
    Json args = {{"plan", plan}, {"fallback", 0.12}};
    if (!c.year.is_null()) args["year"] = c.year;
    EXPECT_NEAR(bindings::callValue("portfolioVolatility", args).get<double>(), c.expected, 1e-12) << c.what;
  }
}

}  // namespace
}  // namespace vel
