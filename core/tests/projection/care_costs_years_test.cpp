#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "engine_fixtures.hpp"

namespace vel {
namespace {

// A single Texan of 82 in 2030 with 1,000,000 at cost, no income, no budget lines,
// no inflation or returns, entering two years of care costing 100,000 a year. The
// policy pays 3,000 a month after a 73-day elimination period, 60,000 at most.
TEST(CareCostYears, LongTermCareNetOfItsInsuranceIsSpentFromTheAccounts) {
  const Json plan = fixturePlan("long_term_care");
  const Json r = bindings::callValue("simulate", {{"plan", plan}, {"options", Json::object()}});
  const Json& rows = r["yearResults"];
  // Year 1: (365 - 73) / 365 = 0.8 of 36,000 = 28,800 paid, 71,200 left to the
  // household. Year 2: the 60,000 cap leaves 31,200 of benefit, so 68,800 net.
  // Year 3: care is over. The brokerage is held at cost, so the draws carry no tax.
  const double net[] = {71200, 68800, 0};
  double balance = 1000000;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(rows[k]["budget"].get<double>(), net[k], 1e-6) << k;
    EXPECT_NEAR(rows[k]["actualWithdrawal"].get<double>(), net[k], 1e-6) << k;
    EXPECT_EQ(rows[k]["tax"]["total"], 0) << k;
    balance -= net[k];
    EXPECT_NEAR(rows[k]["endingTotalInvestments"].get<double>(), balance, 1e-6) << k;
  }
}

// With 1,000 of countable resources, below the 2,000 a single applicant may keep
// (42 U.S.C. 1396a(a)(10)(A) and the SSI resource limit most states use), and no
// income to contribute, Medicaid pays the whole care cost once the scenario is
// marked as backed by it; without the mark the household owes it.
TEST(CareCostYears, MedicaidBackstopTakesOverOnceResourcesAreSpent) {
  Json plan = fixturePlan("long_term_care");
  plan["investments"][0]["balance"] = 1000;
  plan["investments"][0]["costBasis"] = 1000;
  plan["ltcScenarios"][0]["medicaidBackstop"] = true;
  const Json backed = bindings::callValue("simulate", {{"plan", plan}, {"options", Json::object()}});
  EXPECT_EQ(backed["yearResults"][0]["budget"], 0);
  plan["ltcScenarios"][0]["medicaidBackstop"] = false;
  const Json alone = bindings::callValue("simulate", {{"plan", plan}, {"options", Json::object()}});
  EXPECT_NEAR(alone["yearResults"][0]["budget"].get<double>(), 71200, 1e-6);
}

}  // namespace
}  // namespace vel
