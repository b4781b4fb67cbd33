// Invariants of the projection over every built-in example plan.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "bindings/registry.hpp"
#include "plan/examples.hpp"

namespace vel {
namespace {

constexpr const char* kNow = "2026-05-01T09:30:00.000Z";

TEST(ExamplePlanProjections, NothingIsNaNNoYearOverdrawsAndReRunsLeaveNoStrayDiagnostics) {
  for (const auto& meta : plan::examplePlanMetas()) {
    const std::string id = meta["id"];
    const Json planJson = plan::toJson(plan::buildExamplePlan(id, kNow));
    const Json r = bindings::callValue("simulate", {{"plan", planJson}, {"options", {{"currentYear", 2026}, {"validateInput", false}}}});
    ASSERT_FALSE(r["yearResults"].empty()) << id;
    double available = r["summary"]["startingTotalInvestments"].get<double>();
    for (const auto& y : r["yearResults"]) {
      for (const char* key : {"budget", "actualWithdrawal", "withdrawalShortfall", "endingTotalInvestments", "endingNetWorth"})
        ASSERT_TRUE(std::isfinite(y[key].get<double>())) << id << " " << y["year"] << " " << key;
      EXPECT_LE(y["actualWithdrawal"].get<double>(), available + 0.01) << id << " " << y["year"];
      EXPECT_GE(y["withdrawalShortfall"].get<double>(), 0) << id;
      available = y["endingTotalInvestments"].get<double>();
    }
    // A re-run pass drops what the dropped passes raised: one shortfall notice a year at most.
    std::map<int64_t, int> shortfalls;
    int ranOut = 0;
    for (const auto& d : r["diagnostics"]) {
      if (d["code"] == "WITHDRAWAL_SHORTFALL") EXPECT_EQ(++shortfalls[d["year"].get<int64_t>()], 1) << id;
      if (d["code"] == "MONEY_RAN_OUT") ++ranOut;
    }
    EXPECT_LE(ranOut, 1) << id;
    EXPECT_EQ(r["summary"]["moneyLastedFullHorizon"].get<bool>(), ranOut == 0) << id;
  }
}

}  // namespace
}  // namespace vel
