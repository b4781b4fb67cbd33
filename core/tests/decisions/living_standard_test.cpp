// The living-standard and headroom solvers on plans whose answers follow by hand:
// nothing grows, nothing inflates and a brokerage account held at cost is sold without
// tax, so what can be spent is what is there. The projection counts the money as
// lasting while what is left after each year still covers that year's draw once more.
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "decisions/living_standard.hpp"
#include "tests/support/plan_record.hpp"
#include "tests/support/search_context.hpp"

namespace vel::decisions {
namespace {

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
      solveLivingStandard(saver(10000, 3, Json::array({line("rent", 2000, "Required")})), support::searchContext(), 1);
  EXPECT_TRUE(r.floorInfeasible);
  EXPECT_EQ(r.standardPerAdultYearToday, 0);
  EXPECT_EQ(r.householdYear1Today, 0);
  EXPECT_EQ(r.simCount, 1);
}

TEST(LivingStandard, DoublingStopsAtItsCeiling) {
  const LivingStandardResult r = solveLivingStandard(saver(1e12, 2, Json::array()), support::searchContext(), 1);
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
      solveLivingStandard(plan, support::searchContext(), in.sharedLivingFactor, in.terminalFloorTodayDollars);
  EXPECT_LE(r.standardPerAdultYearToday, 30000);
  EXPECT_GE(r.standardPerAdultYearToday, 30000 - 60);
  EXPECT_EQ(r.currentDiscretionaryToday, 6000);
  EXPECT_NEAR(r.deltaMonthlyToday, (r.householdYear1Today - 6000) / 12, 1e-9);
}

// An Optional vehicle expense is discretionary like a budget line: counted in what is
// budgeted today and given way to by the standard, not spent on top of it.
TEST(LivingStandard, OptionalVehicleExpensesGiveWayToTheStandard) {
  const plan::Plan plan =
      saver(100000, 1, Json::array({line("fun", 500, "Optional")}),
            {{"vehicles", Json::array({{{"id", "veh1"},
                                        {"description", "Wagon"},
                                        {"currentValue", 0},
                                        {"expenses", Json::array({{{"description", "Detailing"},
                                                                   {"amount", 100},
                                                                   {"frequency", "monthly"},
                                                                   {"priority", "Optional"}}})}}})},
             {"retirement", {{"bequestGoal", {{"enabled", true}, {"amountTodayDollars", 70000}}}}}});
  EXPECT_EQ(optionalBudgetTotal(plan), 6000 + 1200);
  EXPECT_EQ(planWithLivingStandard(plan, 1000, 1).vehicles[0].expenses[0].amount, 0);
  const LivingStandardResult r = solveLivingStandard(plan, support::searchContext(), 1, 70000);
  EXPECT_EQ(r.currentDiscretionaryToday, 7200);
  EXPECT_LE(r.standardPerAdultYearToday, 30000);
  EXPECT_GE(r.standardPerAdultYearToday, 30000 - 60);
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

// The options of a comparison, each solved on its own: one year and $100,000 allow a
// household $100,000 whatever its size (the year's draw is funded to the last dollar; the shared-living factor
// only divides it among the adults), $30,000 with a $70,000 floor at the end; essentials that run out leave
// none, and a plan whose corrected tax tables are invalid fails alone.
TEST(LivingStandardsFor, EachOptionSolvedOnItsOwn) {
  const Json couple = {{"individuals",
                        {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1970-01-01"}},
                         {{"id", "spouse"}, {"name", "Sam"}, {"dateOfBirth", "1970-01-01"}}}},
                       {"taxes", {{"filingStatus", "MarriedFilingJointly"}}}};
  const Json brokenTables = {
      {"settings",
       {{"referenceDataUpdates",
         {{"overrides", {{"federal", {{"bracketsSingle", {{{"rate", 0.1}, {"min", 0}, {"max", -1}}}}}}}}}}}}};
  const Json fun = Json::array({line("fun", 500, "Optional")});
  struct Row {
    const char* key;
    plan::Plan plan;
    std::optional<double> floor;
    std::optional<double> household;  // nullopt: no standard
    bool floorInfeasible;
  };
  const Row rows[] = {
      {"single", saver(100000, 1, fun), std::nullopt, 100000, false},
      {"couple", saver(100000, 1, fun, couple), std::nullopt, 100000, false},
      {"single-floor", saver(100000, 1, fun), 70000, 30000, false},
      {"essentials", saver(10000, 3, Json::array({line("rent", 2000, "Required")})), std::nullopt, 0, true},
      {"broken", saver(100000, 1, fun, brokenTables), std::nullopt, std::nullopt, false},
  };
  for (const Row& row : rows) {
    // The single-floor row alone takes the floor; the broken plan sits between two good ones.
    const std::vector<KeyedPlan> options = {
        {"before", saver(100000, 1, fun)}, {row.key, row.plan}, {"after", saver(100000, 1, fun)}};
    const auto got = livingStandardsFor(options, support::searchContext(), kSharedLivingFactor, row.floor);
    ASSERT_EQ(got.size(), 3u) << row.key;
    EXPECT_EQ(got[1].first, row.key);
    for (size_t i : {0u, 2u}) {
      ASSERT_TRUE(got[i].second) << row.key;
      if (!row.floor) { EXPECT_NEAR(got[i].second->householdYear1Today, 100000, 60) << row.key; }
    }
    if (!row.household) {
      EXPECT_FALSE(got[1].second) << row.key;
      continue;
    }
    ASSERT_TRUE(got[1].second) << row.key;
    // Bisection stops within $5 a month of the answer, never above it.
    EXPECT_LE(got[1].second->householdYear1Today, *row.household) << row.key;
    EXPECT_GE(got[1].second->householdYear1Today, *row.household - 60 * 1.6) << row.key;
    EXPECT_EQ(got[1].second->floorInfeasible, row.floorInfeasible) << row.key;
  }
}

TEST(LivingStandardsFor, SharedLivingFactorAppliesToCouplesOnly) {
  const Json couple = {{"individuals",
                        {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1970-01-01"}},
                         {{"id", "spouse"}, {"name", "Sam"}, {"dateOfBirth", "1970-01-01"}}}},
                       {"taxes", {{"filingStatus", "MarriedFilingJointly"}}}};
  const Json fun = Json::array({line("fun", 500, "Optional")});
  const plan::Plan pair = saver(100000, 1, fun, couple);
  const plan::Plan one = saver(100000, 1, fun);
  const auto got = livingStandardsFor({{"pair", pair}, {"one", one}}, support::searchContext(), 1.4);
  EXPECT_EQ(got[0].second->householdYear1Today,
            solveLivingStandard(pair, support::searchContext(), 1.4).householdYear1Today);
  EXPECT_EQ(got[1].second->householdYear1Today,
            solveLivingStandard(one, support::searchContext(), 1).householdYear1Today);
}

TEST(LivingStandardsFor, AtTheJsonBoundary) {
  const Json fun = Json::array({line("fun", 500, "Optional")});
  const Json good = support::planDocument(
      {{"investments", brokerage(100000)}, {"budget", fun}, {"retirement", {{"horizonYears", 1}}}});
  const Json out = bindings::callValue(
      "livingStandardsFor",
      {{"options", {{{"key", "b"}, {"plan", good}}, {{"key", "a"}, {"plan", 42}}, {{"key", "c"}, {"plan", good}}}},
       {"currentYear", 2026},
       {"terminalFloorTodayDollars", 70000}});
  ASSERT_TRUE(out.is_object());
  std::vector<std::string> keys;
  for (const auto& [key, value] : out.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_TRUE(out["a"].is_null());
  EXPECT_NEAR(out["b"]["householdYear1Today"].get<double>(), 30000 - 30, 30);
  EXPECT_EQ(out["c"]["floorInfeasible"], false);
}

// Two years of $3,000 a month from $120,000, each year's draw funded: 120,000 =
// 2 × 36,000 × m, so spending can rise by two thirds, $2,000 a month.
TEST(SpendingHeadroom, MultiplierWhereTheMoneyJustLasts) {
  const HeadroomResult r =
      solveSpendingHeadroom(saver(120000, 2, Json::array({line("all", 3000, "Required")})), support::searchContext());
  EXPECT_TRUE(r.currentlySucceeds);
  EXPECT_LE(r.breakevenMultiplier, 5.0 / 3);
  EXPECT_GE(r.breakevenMultiplier, 5.0 / 3 - 0.002);
  EXPECT_NEAR(r.headroomMonthlyToday, 2000, 5);
  ASSERT_TRUE(r.bindingYear);

  const HeadroomResult rich =
      solveSpendingHeadroom(saver(1e9, 2, Json::array({line("all", 3000, "Required")})), support::searchContext());
  EXPECT_TRUE(rich.atCeiling);
  EXPECT_EQ(rich.headroomMonthlyToday, 6000);
  const HeadroomResult poor =
      solveSpendingHeadroom(saver(1000, 2, Json::array({line("all", 3000, "Required")})), support::searchContext());
  EXPECT_TRUE(poor.belowFloor);
  EXPECT_FALSE(poor.currentlySucceeds);
}

}  // namespace
}  // namespace vel::decisions
