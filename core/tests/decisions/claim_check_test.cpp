// What the claim-age check derives from its cells: the best cell whatever order the
// cells arrived in, the agreement of the three measures, and a modeled death capping
// every suggestion.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "decisions/claim_check.hpp"
#include "tests/support/plan_record.hpp"
#include "tests/support/search_context.hpp"

namespace vel::decisions {
namespace {

// Builds a grid cell from its indexes, which count months of waiting after age 62 for each member:
// i = 48 is 66 and i = 96 is 70. Dividing by 12.0 keeps the fraction, so j = 3 is 62.25. Tests
// that look at the balance alone leave spending and funded years at 0.
ClaimGridCell cell(int i, int j, double balance, double spending = 0, int64_t funded = 0) {
  return {i, j, 62 + i / 12.0, 62 + j / 12.0, balance, spending, funded};
}

TEST(ClaimCheck, BestCellTiesDoNotDependOnArrivalOrder) {
  std::vector<ClaimGridCell> cells;
  // Three cells share the top balance of 500, well above the 18 that i + j reaches at most. The
  // tie goes to the lower i and then the lower j: (3, 4), (3, 9), (7, 2).
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      cells.push_back(cell(i, j, (i == 7 && j == 2) || (i == 3 && j == 9) || (i == 3 && j == 4) ? 500 : i + j));
  // A fixed seed makes a failing order repeatable, and each round shuffles the order left by the
  // one before.
  std::mt19937 shuffle(3);
  for (int round = 0; round < 5; ++round) {
    std::shuffle(cells.begin(), cells.end(), shuffle);
    const auto best = bestCell(cells);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->i, 3);
    EXPECT_EQ(best->j, 4);
    const auto top = topCells(cells, kLeaderboardSize);
    ASSERT_EQ(top.size(), kLeaderboardSize);
    EXPECT_EQ(top[1].i, 3);
    EXPECT_EQ(top[1].j, 9);
    EXPECT_EQ(top[2].i, 7);
  }
  // With no cells there is no best one, so the result is an empty optional.
  EXPECT_FALSE(bestCell({}));
}

TEST(ClaimCheck, MeasuresAgreeOrTradeOff) {
  // A fixed budget that is always affordable: only the balance varies.
  const std::vector<ClaimGridCell> flat{cell(0, 0, 10, 5, 30), cell(0, 1, 20, 5, 30), cell(1, 0, 15, 5, 30)};
  const MeasureAgreement one = measureAgreement(flat);
  EXPECT_TRUE(one.agree);
  ASSERT_EQ(one.measures.size(), 3u);
  EXPECT_TRUE(one.measures[0].varies);
  EXPECT_FALSE(one.measures[1].varies);
  // Spending is 5 in all three cells and can't pick a winner, so its best is the cell with the
  // balance of 20, (0, 1). This lets a measure that doesn't vary agree with the others.
  EXPECT_EQ(one.measures[1].best["j"], 1);  // the balance winner stands in
  EXPECT_TRUE(one.tradeOffs.empty());

  // Spending more along the way costs balance at the end.
  const std::vector<ClaimGridCell> pulled{cell(0, 0, 100, 900, 30), cell(5, 5, 120, 800, 30)};
  const MeasureAgreement two = measureAgreement(pulled);
  EXPECT_FALSE(two.agree);
  // Funded years are 30 in both cells, so spending is the one measure that pulls against the
  // balance.
  ASSERT_EQ(two.tradeOffs.size(), 1u);
  EXPECT_EQ(two.tradeOffs[0].objective, ClaimMeasure::lifetimeRealSpending);
  // Taking the balance winner (5, 5) gives up 900 − 800 of spending; taking the spending winner
  // (0, 0) gives up 120 − 100 of balance.
  EXPECT_EQ(two.tradeOffs[0].givenUpByTakingBalance, 100);
  EXPECT_EQ(two.tradeOffs[0].balanceGivenUp, 20);
}

// The start year is passed in beside a fixed claim age of 67, so callers must keep the two in
// step: born 1962 gives 2029, born 1963 gives 2030.
Json socialSecurity(const char* id, const char* who, double pia, int64_t start) {
  return {{"kind", "recurring"},
          {"id", id},
          {"description", id},
          {"attributedTo", who},
          {"monthlyAmountTodayDollars", pia},
          {"startYear", start},
          {"escalation", {{"kind", "none"}}},
          {"taxTreatment", "social-security"},
          {"ssaPia", pia},
          {"ssaClaimAge", 67}};
}

// Pat (born 1962) dies in 2028, at 66; Sam (born 1963) survives.
plan::Plan coupleWithDeath() {
  // The death in 2028 comes a year before Pat's planned claim in 2029, so even the plan's own
  // claim age lies beyond the cap.
  return support::planRecord(
      {{"individuals",
        {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1962-06-01"}},
         {{"id", "spouse"}, {"name", "Sam"}, {"dateOfBirth", "1963-06-01"}}}},
       {"taxes", {{"filingStatus", "MarriedFilingJointly"}}},
       {"investments",
        {{{"id", "brk"},
          {"description", "Brokerage"},
          {"bucket", "taxable"},
          {"balance", 400000},
          {"costBasis", 400000},
          {"ownedBy", "joint"}}}},
       {"budget",
        {{{"id", "living"},
          {"description", "Living"},
          {"category", "Food"},
          {"amount", 30000},
          {"frequency", "annual"}}}},
       {"income", {socialSecurity("ssA", "primary", 2600, 2029), socialSecurity("ssB", "spouse", 1200, 2030)}},
       {"retirement",
        {{"startYear", 2026},
         {"horizonYears", 25},
         {"survivorScenario", {{"deceasedId", "primary"}, {"deceasedYear", 2028}}}}}});
}

TEST(ClaimCheck, AModeledDeathCapsEverySuggestion) {
  const plan::Plan p = coupleWithDeath();
  const ClaimMember a{"ssA", 2600, 67, 1962}, b{"ssB", 1200, 67, 1963};
  // Only the member who dies gets a cap, 2028 − 1962 = 66; the survivor's side stays empty, which
  // means no limit.
  const ClaimCaps caps = claimCapsOf(survivorClaimModel(p, 1962, 1963));
  ASSERT_TRUE(caps.maxAgeA);
  EXPECT_EQ(*caps.maxAgeA, 66);
  EXPECT_FALSE(caps.maxAgeB);

  // A best balance at an age Pat never reaches is not a suggestion.
  std::vector<ClaimGridCell> cells{cell(96, 0, 900), cell(48, 3, 800), cell(40, 96, 700), cell(60, 1, 600)};
  // Index 48 is exactly 66, so the cap is inclusive. It drops the 900 at age 70 and the 600 at age
  // 67, leaving 800 as the best.
  EXPECT_EQ(bestCell(cells, caps)->i, 48);
  for (const ClaimGridCell& c : topCells(cells, kLeaderboardSize, caps)) EXPECT_LE(c.ageA, 66);
  EXPECT_EQ(measureAgreement(cells, caps).measures[0].best["i"], 48);

  // The latest claim would be 70 for both, but Pat's side is held to 66. Among the allowed cells
  // the runner-up has 700 against 800, too far behind to count as within a hair.
  const ClaimBenchmarks bench = claimBenchmarks(p, support::searchContext(), a, b, cells, 67, 67, caps);
  EXPECT_EQ(bench.latest.ageA, 66);
  EXPECT_EQ(bench.latest.ageB, 70);
  EXPECT_EQ(bench.winner.ageA, 66);
  EXPECT_EQ(bench.withinAHair, 1);

  // No caps are passed here, so the search has to take the limit from the death modeled in the
  // plan.
  const QuickClaimSearch quick = quickClaimSearch(p, support::searchContext(), a, b);
  // The small tolerance allows for rounding, since ages in twelfths of a year are not all exact as
  // doubles.
  EXPECT_LE(quick.ageA, 66 + 1e-9);
  EXPECT_GT(quick.candidatesSimulated, 0);
}

}  // namespace
}  // namespace vel::decisions
