// The living-standard and headroom solvers on plans whose answers follow by hand:
// nothing grows, nothing inflates and a brokerage account held at cost is sold without
// tax, so what can be spent is what is there. The projection counts the money as
// lasting while what is left after each year still covers that year's draw once more.
#include <gtest/gtest.h>

#include "decisions/living_standard.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::decisions {
namespace {

SearchContext context() { return SearchContext{refdata::bundledRefData(), 2026, nullptr}; }

Json brokerage(double balance) {
  return Json::array({{{"id", "brk"},
                       {"description", "Brokerage"},
                       {"bucket", "taxable"},
                       {"balance", balance},
                       {"costBasis", balance},
                       {"ownedBy", "primary"}}});
}

Json line(const char* id, double monthly, const char* priority) {
  return {{"id", id},          {"category", "Living"},   {"description", id},
          {"amount", monthly}, {"frequency", "monthly"}, {"priority", priority}};
}

plan::Plan saver(double balance, int horizon, Json budget, Json extra = Json::object()) {
  Json part = {
      {"investments", brokerage(balance)}, {"budget", std::move(budget)}, {"retirement", {{"horizonYears", horizon}}}};
  part.merge_patch(extra);
  return support::planRecord(part);
}

TEST(LivingStandard, EssentialsThatRunOutLeaveNoStandard) {
  const LivingStandardResult r =
      solveLivingStandard(saver(10000, 3, Json::array({line("rent", 2000, "Required")})), context(), 1);
  EXPECT_TRUE(r.floorInfeasible);
  EXPECT_EQ(r.standardPerAdultYearToday, 0);
  EXPECT_EQ(r.householdYear1Today, 0);
  EXPECT_EQ(r.simCount, 1);
}

TEST(LivingStandard, DoublingStopsAtItsCeiling) {
  const LivingStandardResult r = solveLivingStandard(saver(1e12, 2, Json::array()), context(), 1);
  EXPECT_TRUE(r.atCeiling);
  EXPECT_EQ(r.standardPerAdultYearToday, 60000.0 * 32);
  EXPECT_EQ(r.simCount, 7);
}

// One year, $100,000 and a $70,000 bequest goal: $30,000 can be spent (lasting alone
// would allow all $100,000), found to within $5 a month and never above what holds.
TEST(LivingStandard, BequestGoalIsLeftAtTheEnd) {
  const plan::Plan plan =
      saver(100000, 1, Json::array({line("fun", 500, "Optional")}),
            {{"retirement", {{"bequestGoal", {{"enabled", true}, {"amountTodayDollars", 70000}}}}}});
  const SolveInputs in = adaptiveSolveInputs(plan);
  EXPECT_EQ(in.terminalFloorTodayDollars, 70000);
  const LivingStandardResult r =
      solveLivingStandard(plan, context(), in.sharedLivingFactor, in.terminalFloorTodayDollars);
  EXPECT_LE(r.standardPerAdultYearToday, 30000);
  EXPECT_GE(r.standardPerAdultYearToday, 30000 - 60);
  EXPECT_EQ(r.currentDiscretionaryToday, 6000);
  EXPECT_NEAR(r.deltaMonthlyToday, (r.householdYear1Today - 6000) / 12, 1e-9);
}

TEST(LivingStandard, SurvivorScenarioSplitsTheStandard) {
  const plan::Plan plan = support::planRecord(
      {{"individuals",
        {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1960-01-01"}},
         {{"id", "spouse"}, {"name", "Sam"}, {"dateOfBirth", "1960-01-01"}}}},
       {"taxes", {{"filingStatus", "MarriedFilingJointly"}}},
       {"budget", Json::array({line("fun", 500, "Optional"), line("rent", 1000, "Required")})},
       {"retirement", {{"survivorScenario", {{"deceasedId", "primary"}, {"deceasedYear", 2040}}}}}});
  const plan::Plan solved = planWithLivingStandard(plan, 30000, 1.6);
  ASSERT_EQ(solved.budget.size(), 4u);
  EXPECT_EQ(solved.budget[0].amount, 0);     // the optional line gives way
  EXPECT_EQ(solved.budget[1].amount, 1000);  // the essential one stays
  EXPECT_EQ(solved.budget[2].id, "ls-couple");
  EXPECT_EQ(solved.budget[2].amount, 48000);
  EXPECT_EQ(solved.budget[2].stopYear, 2040);
  EXPECT_EQ(solved.budget[3].id, "ls-survivor");
  EXPECT_EQ(solved.budget[3].amount, 30000);
  EXPECT_EQ(solved.budget[3].startYear, 2041);
}

// Two years of $3,000 a month from $120,000, each year's draw funded: 120,000 =
// 2 × 36,000 × m, so spending can rise by two thirds, $2,000 a month.
TEST(SpendingHeadroom, MultiplierWhereTheMoneyJustLasts) {
  const HeadroomResult r =
      solveSpendingHeadroom(saver(120000, 2, Json::array({line("all", 3000, "Required")})), context());
  EXPECT_TRUE(r.currentlySucceeds);
  EXPECT_LE(r.breakevenMultiplier, 5.0 / 3);
  EXPECT_GE(r.breakevenMultiplier, 5.0 / 3 - 0.002);
  EXPECT_NEAR(r.headroomMonthlyToday, 2000, 5);
  ASSERT_TRUE(r.bindingYear);

  const HeadroomResult rich =
      solveSpendingHeadroom(saver(1e9, 2, Json::array({line("all", 3000, "Required")})), context());
  EXPECT_TRUE(rich.atCeiling);
  EXPECT_EQ(rich.headroomMonthlyToday, 6000);
  const HeadroomResult poor =
      solveSpendingHeadroom(saver(1000, 2, Json::array({line("all", 3000, "Required")})), context());
  EXPECT_TRUE(poor.belowFloor);
  EXPECT_FALSE(poor.currentlySucceeds);
}

}  // namespace
}  // namespace vel::decisions
