// Step 15's returns by number: a glide path moving an account's stock share with its
// owner's age, and a market shock replacing the year's return.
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
  plan["investments"] = {
      {{"id", "roth"},
       {"description", "Roth IRA"},
       {"bucket", "roth-ira"},
       {"balance", 100000},
       {"ownedBy", "primary"},
       {"inheritedInfo", nullptr},
       {"glidepath", {{"startAge", 60}, {"endAge", 80}, {"startEquityPct", 0.8}, {"endEquityPct", 0.4}}}}};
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

}  // namespace
}  // namespace vel
