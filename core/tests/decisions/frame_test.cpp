// The search frame's ranking and materiality, and the projection of a candidate with
// the caller's current year.
#include <gtest/gtest.h>

#include "decisions/frame.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::decisions {
namespace {

// Sets just the three fields these tests vary; the rest of the option keeps its defaults. Without
// further arguments the money lasts the full horizon and there is no living standard, so such
// options differ in balance alone.
ComparedOption option(double terminal, bool lasted = true, std::optional<LivingStandard> standard = std::nullopt) {
  ComparedOption o;
  o.summary.terminalBalance = terminal;
  o.summary.moneyLastedFullHorizon = lasted;
  o.standard = standard;
  return o;
}

// Each threshold is tested at its exact value and just under it, because both bounds are
// inclusive: 0.05 is decisive but 0.0499 only meaningful. A win by survival is decisive whatever
// the fraction, even 0 or none.
TEST(SearchFrame, MaterialityThresholds) {
  struct Case {
    std::optional<double> fraction;
    bool bySurvival;
    Materiality expected;
  } cases[] = {
      {0.05, false, Materiality::decisive},                                                    // exactly 5 % decides
      {0.0499, false, Materiality::meaningful},    {0.01, false, Materiality::meaningful},     // exactly 1 % matters
      {0.0099, false, Materiality::noise},         {std::nullopt, false, Materiality::noise},  // runner-up at 0
      {std::nullopt, true, Materiality::decisive}, {0.0, true, Materiality::decisive},
  };
  // The -1 stands for a missing fraction in the failure message only; the call itself gets the
  // empty optional.
  for (const Case& c : cases)
    EXPECT_EQ(materialityOf(c.fraction, c.bySurvival), c.expected)
        << "fraction " << c.fraction.value_or(-1) << " survival " << c.bySurvival;
  EXPECT_EQ(materialityNote(Materiality::decisive), "");
  EXPECT_EQ(materialityNote(Materiality::meaningful), "A real but not dramatic difference.");
}

TEST(SearchFrame, RankingPutsSurvivalBeforeBalance) {
  // A single option has no runner-up, so there is no ranking to return.
  EXPECT_FALSE(rankOutcomes({option(100)}));

  // Only the second lasts: it wins however small its balance, and the verdict is decisive.
  const auto bySurvival = rankOutcomes({option(1'000'000, false), option(10)});
  // Must stop the test here, since the lines below dereference the optional.
  ASSERT_TRUE(bySurvival);
  EXPECT_EQ(bySurvival->winner, 1u);
  EXPECT_EQ(bySurvival->runnerUp, 0u);
  EXPECT_TRUE(bySurvival->decidedBySurvival);
  EXPECT_EQ(bySurvival->materiality, Materiality::decisive);
  // The plain difference would be 10 − 1,000,000 = −999,990; a winner by survival with the smaller
  // balance reports 0 instead.
  EXPECT_EQ(bySurvival->terminalDelta, 0);  // never negative

  // A runner-up at 0 has no lead fraction.
  const auto fromZero = rankOutcomes({option(0), option(500)});
  EXPECT_EQ(fromZero->winner, 1u);
  EXPECT_EQ(fromZero->terminalDelta, 500);
  EXPECT_FALSE(fromZero->deltaFraction);
  // Even a lead of 500 ranks as noise here, because materiality is judged by the fraction and
  // there is none.
  EXPECT_EQ(fromZero->materiality, Materiality::noise);

  // Equal options keep their order.
  const auto tie = rankOutcomes({option(7), option(9), option(9)});
  EXPECT_EQ(tie->winner, 1u);
  EXPECT_EQ(tie->runnerUp, 2u);
  EXPECT_EQ(tie->materiality, Materiality::noise);

  const auto lead = rankOutcomes({option(100'000), option(102'000)});
  // The lead is measured against the runner-up: 2,000 / 100,000 = 0.02. Dividing by the winner's
  // 102,000 would give about 0.0196.
  EXPECT_DOUBLE_EQ(*lead->deltaFraction, 0.02);
  EXPECT_EQ(lead->materiality, Materiality::meaningful);
}

TEST(SearchFrame, StandardGapNeedsTwoFeasibleStandards) {
  const std::vector<ComparedOption> options = {option(2, true, LivingStandard{60'000, false}),
                                               option(1, true, LivingStandard{54'000, false}),
                                               option(0, true, LivingStandard{80'000, true}), option(0)};
  // The standards are yearly and the gap monthly: (60,000 − 54,000) / 12 = 500.
  EXPECT_EQ(standardGapMonthly(options, *rankOutcomes({options[0], options[1]})), 500);
  RankedComparison pair;
  pair.runnerUp = 2;
  EXPECT_FALSE(standardGapMonthly(options, pair));  // floor infeasible
  pair.runnerUp = 3;
  EXPECT_FALSE(standardGapMonthly(options, pair));  // no standard
}

TEST(SearchFrame, BestIndexKeepsTheFirstOfEqualValues) {
  EXPECT_EQ(bestIndex({3, 5, 5, 1}, Better::larger), 1u);
  EXPECT_EQ(bestIndex({3, 1, 5, 1}, Better::smaller), 1u);
  // An empty list also gives 0, which is no valid index into it, so a caller has to rule out
  // emptiness before using the result.
  EXPECT_EQ(bestIndex({}, Better::smaller), 0u);
}

TEST(SearchFrame, BequestGoalOnlyWhenEnabledAndPositive) {
  EXPECT_EQ(bequestGoalAmount(support::planRecord(
                {{"retirement", {{"bequestGoal", {{"enabled", true}, {"amountTodayDollars", 250000}}}}}})),
            250000);
  // The amount stays in the record while the goal is switched off, and must then count as 0.
  EXPECT_EQ(bequestGoalAmount(support::planRecord(
                {{"retirement", {{"bequestGoal", {{"enabled", false}, {"amountTodayDollars", 250000}}}}}})),
            0);
}

// A candidate starts in the year the caller gives, not the year the plan was last
// saved: a plan saved in 2024 and starting then, searched in 2026, projects 2026 on.
TEST(SearchFrame, CandidatesRunFromTheGivenCurrentYear) {
  Json part = {{"meta", {{"updatedAt", "2024-03-01T00:00:00.000Z"}}},
               {"retirement", {{"startYear", 2024}, {"horizonYears", 10}}},
               {"investments",
                {{{"id", "brk"},
                  {"description", "Brokerage"},
                  {"bucket", "taxable"},
                  {"balance", 100000},
                  {"costBasis", 100000},
                  {"ownedBy", "primary"}}}}};
  const plan::Plan plan = support::planRecord(part);
  SearchContext ctx{refdata::bundledRefData(), 2026, nullptr};
  const engine::SimulationResult r = projectCandidate(plan, ctx);
  ASSERT_FALSE(r.yearResults.empty());
  EXPECT_EQ(r.yearResults.front().year, 2026);
  // Ten years from 2024 end in 2033, and a later start does not push that end out: 2026 through
  // 2033 is eight years.
  EXPECT_EQ(r.yearResults.size(), 8u);
}

}  // namespace
}  // namespace vel::decisions
