#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "engine_fixtures.hpp"

namespace vel {
namespace {

// A Texan aged 72 in 2030 (not yet at the RMD age of 73) whose 200,000 IRA carries a
// rider: 5 % of a 200,000 base once 70, with a 1 % fee. Nothing is spent.
TEST(IncomeRiderYears, RiderPaysFromTheIraAsTaxableCash) {
  const Json plan = fixturePlan("income_rider");
  const Json r = bindings::callValue("simulate", {{"plan", plan}, {"options", Json::object()}});
  const Json& y = r["yearResults"][0];
  // Payment 5 % × 200,000 = 10,000 and fee 1 % × 200,000 = 2,000, both out of the IRA.
  ASSERT_EQ(y["incomeRiders"].size(), 1u);
  EXPECT_EQ(y["incomeRiders"][0]["payment"], 10000);
  EXPECT_EQ(y["incomeRiders"][0]["fee"], 2000);
  EXPECT_EQ(y["income"]["annuity"], 10000);
  EXPECT_EQ(y["income"]["total"], 10000);
  // An IRA distribution is ordinary income (IRC 408(d)(1)): the whole MAGI.
  EXPECT_NEAR(y["magi"].get<double>(), 10000, 1e-6);
  EXPECT_EQ(y["actualWithdrawal"], 0);
  EXPECT_NEAR(y["endingBalances"]["traditional-ira"].get<double>(), 188000, 1e-6);
}

}  // namespace
}  // namespace vel
