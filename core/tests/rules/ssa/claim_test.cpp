#include <gtest/gtest.h>

#include <cmath>

#include "lib/error.hpp"
#include "rules/ssa/claim.hpp"

namespace vel::ssa {
namespace {

TEST(ClaimAges, ListsLabelsAndFields) {
  const auto withMonths = claimAgesWithFra(66 + 10 / 12.0);
  ASSERT_EQ(withMonths.size(), 10u);
  EXPECT_EQ(withMonths[4], 66);
  EXPECT_NEAR(withMonths[5], 66 + 10 / 12.0, 1e-12);
  EXPECT_EQ(withMonths[6], 67);
  EXPECT_EQ(claimAgesWithFra(67).size(), 9u);

  struct Label {
    double age;
    const char* text;
  };
  for (const Label& c : {Label{66 + 10 / 12.0, "66 yrs 10 mo"}, Label{67, "67"}, Label{62 + 1 / 12.0, "62 yrs 1 mo"},
                         Label{69.999999, "70"}}) {
    EXPECT_EQ(formatClaimAge(c.age), c.text);
  }
  const auto fields = claimAgeFields(66 + 10 / 12.0);
  EXPECT_EQ(fields.ssaClaimAge, 66);
  EXPECT_EQ(fields.ssaClaimAgeMonths, 802);
  EXPECT_TRUE(isWholeYearAge(68));
  EXPECT_FALSE(isWholeYearAge(68.25));

  EXPECT_EQ(streamClaimAge(66.0, 802.0), 802 / 12.0);  // months win
  EXPECT_EQ(streamClaimAge(66.0, std::nullopt), 66);
  EXPECT_FALSE(streamClaimAge(std::nullopt, std::nullopt).has_value());

  const auto monthly = monthlyClaimAges();
  ASSERT_EQ(monthly.size(), 97u);
  EXPECT_EQ(monthly.front(), 62);
  EXPECT_EQ(monthly.back(), 70);
  EXPECT_EQ(monthly[6], 62.5);
}

// PIA 2,000 and FRA 67: 1,400 at 62, 2,000 at 67, 2,480 at 70. Break-evens by
// hand: 67 + 1400·60/600/12 = 78.667; 70 + 2000·36/480/12 = 82.5; 70 + 1400·96/1080/12 = 80.37.
TEST(ClaimAgeTable, BenefitsAndBreakEvens) {
  const auto rows = claimAgeTable(2000, 67);
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0].monthlyBenefit, 1400);
  EXPECT_EQ(rows[5].monthlyBenefit, 2000);
  EXPECT_TRUE(rows[5].isFra);
  EXPECT_EQ(rows[8].monthlyBenefit, 2480);
  EXPECT_EQ(rows[8].annualBenefit, 29760);
  EXPECT_NEAR(*rows[0].breakEvenVsFra, 78 + 8 / 12.0, 1e-9);
  EXPECT_FALSE(rows[0].breakEvenVs62.has_value());
  EXPECT_FALSE(rows[5].breakEvenVsFra.has_value());
  EXPECT_NEAR(*rows[8].breakEvenVs62, 80.37037, 1e-5);
  EXPECT_NEAR(*breakEvenAge(2000, 67, 70, 67), 82.5, 1e-9);
  EXPECT_FALSE(breakEvenAge(2000, 70, 70, 67).has_value());
  EXPECT_FALSE(breakEvenAge(0, 62, 70, 67).has_value());  // nothing to make up
}

TEST(Retroactive, MonthsAndLumpSum) {
  struct Case {
    double claimAge;
    double fra;
    double months;
  };
  for (const Case& c : {Case{68, 67, 6}, Case{67.25, 67, 3}, Case{66, 67, 0}, Case{70, 67, 6}}) {
    EXPECT_EQ(retroactiveMonthsAvailable(c.claimAge, c.fra), c.months) << c.claimAge;
  }
  // Claim at 68 with six months back: benefit at 67.5 is 2,000 × 1.04 = 2,080.
  const auto lump = retroactiveLumpSum(2000, 68, 67, 6);
  EXPECT_EQ(lump.effectiveAge, 67.5);
  EXPECT_EQ(lump.reducedMonthly, 2080);
  EXPECT_EQ(lump.fullMonthly, 2160);
  EXPECT_EQ(lump.lumpSum, 12480);
}

TEST(Cumulative, RecommendedAgeMovesLaterWithLongerLives) {
  struct Case {
    double endAge;
    double recommended;
  };
  for (const Case& c : {Case{72, 62}, Case{75, 65}, Case{80, 69}, Case{85, 70}, Case{95, 70}}) {
    EXPECT_EQ(bestClaimAgeByCumulative(2000, 67, 0.025, c.endAge).recommendedAge, c.recommended) << c.endAge;
  }
  // By hand: claim 62, no COLA, to 64: three years of 16,800.
  const auto series = cumulativeBenefits(2000, 62, 67, 0, 64);
  ASSERT_EQ(series.size(), 3u);
  EXPECT_EQ(series[2].cumulative, 50400);
  // A claim at 62½ starts at 63 with the COLA of the year since 62.
  const auto half = cumulativeBenefits(2000, 62.5, 67, 0.04, 63);
  EXPECT_EQ(half[0].cumulative, 0);
  EXPECT_NEAR(half[1].cumulative, 1450 * 12 * 1.04, 1e-9);
  // Equal totals (PIA 0) go to the earliest age.
  EXPECT_EQ(bestClaimAgeByCumulative(0, 67, 0.02, 90).recommendedAge, 62);
}

// SSA adds COLAs from the year a worker turns 62, claimed or not: a claim at 70 is
// not eight years of COLA behind a claim at 62.
TEST(Cumulative, EveryClaimAgeGrowsFromAgeSixtyTwo) {
  const double pia = 2000;  // 1.24 × 2,000 = 2,480 a month at 70 with an FRA of 67
  const auto at70 = cumulativeBenefits(pia, 70, 67, 0.025, 75);
  ASSERT_EQ(at70.size(), 14u);
  EXPECT_EQ(at70[7].cumulative, 0);  // age 69
  EXPECT_NEAR(at70[13].cumulative - at70[12].cumulative, 2480 * 12 * std::pow(1.025, 13), 1e-6);
  // Someone already 66 today grows from today's age instead.
  const auto fromToday = cumulativeBenefits(pia, 70, 67, 0.025, 75, 66);
  EXPECT_NEAR(fromToday[13].cumulative - fromToday[12].cumulative, 2480 * 12 * std::pow(1.025, 9), 1e-6);
  // The best-age search uses the same growth.
  const auto best = bestClaimAgeByCumulative(pia, 67, 0.025, 75);
  EXPECT_EQ(best.byAge[8].cumulative, at70.back().cumulative);

  // The couple's grid grows each member's benefit from the year they turn 62 (both
  // 2022), or from the current year when that is later: A's own 2,480 and B's spousal
  // 1,000 (half of A's PIA, B having none) from 2030 to 2035.
  const ClaimPerson a{1960, pia, 67}, none{1960, 0, 67};
  double byHand = 0;
  for (int k = 8; k <= 13; ++k) byHand += (2480 + 1000) * 12 * std::pow(1.025, k);
  EXPECT_NEAR(bothAliveLifetimeBenefit(a, 70, none, 70, 0.025, 75), byHand, 1e-6);
  const auto grid = buildHouseholdClaimGrid(a, none, 0.025, 75, {});
  EXPECT_NEAR(grid.grid[8][8], byHand, 1e-6);
  double fromNow = 0;
  for (int k = 0; k <= 5; ++k) fromNow += (2480 + 1000) * 12 * std::pow(1.025, k);
  ClaimGridOptions later;
  later.currentYear = 2030;
  EXPECT_NEAR(buildHouseholdClaimGrid(a, none, 0.025, 75, later).grid[8][8], fromNow, 1e-6);
}

const ClaimPerson kA{1960, 2000, 67};
const ClaimPerson kB{1962, 600, 67};

TEST(Lifetimes, BothAliveByHand) {
  // A: 24 years (2027-2050) × 24,000; B: 24 years × 7,200; B's spousal excess
  // 400 a month from 2029 to 2050 (22 years).
  EXPECT_DOUBLE_EQ(bothAliveLifetimeBenefit(kA, 67, kB, 67, 0, 90), 576000 + 172800 + 105600);
  // With a COLA each stream grows from the year its member turns 62 (five years
  // before these claims at 67); B's spousal excess is paid to B and grows from B's.
  const double g = 1.02;
  const double annuity24 = (std::pow(g, 24) - 1) / (g - 1);
  const double annuity22 = (std::pow(g, 22) - 1) / (g - 1);
  EXPECT_NEAR(bothAliveLifetimeBenefit(kA, 67, kB, 67, 0.02, 90),
              std::pow(g, 5) * ((24000 + 7200) * annuity24 + 4800 * annuity22), 1e-6);
}

TEST(Lifetimes, SurvivorPathByHand) {
  // A dies at 80 (2040). Both alive: A 14 years × 24,000, B 12 × 7,200, spousal
  // 12 × 4,800. B then receives A's full 2,000 for 2041-2052.
  const auto t = survivorPathLifetimeBenefit(kA, 67, kB, 67, 0, 90, DiesFirst::a, 80);
  EXPECT_DOUBLE_EQ(t.bothAliveTotal, 336000 + 86400 + 57600);
  EXPECT_DOUBLE_EQ(t.survivorTotal, 12 * 24000);
  EXPECT_DOUBLE_EQ(t.total, t.bothAliveTotal + t.survivorTotal);
  EXPECT_FALSE(t.survivorUsedSwitching);

  // B dies at 90 (2052): the survivor's end point is 2050, so nothing follows.
  const auto late = survivorPathLifetimeBenefit(kA, 67, kB, 67, 0, 90, DiesFirst::b, 90);
  EXPECT_EQ(late.survivorTotal, 0);
  EXPECT_EQ(late.total, late.bothAliveTotal);
}

TEST(Lifetimes, UnclaimedSurvivorSwitchesToOwnBenefitAtSeventy) {
  // A dies at 65 (2025); B (64 in 2026, planning to claim at 68) takes the
  // survivor benefit 2,000 × (1 − 36/84 × 0.285) = 1,755 and switches at 70 to
  // 1,800 × 1.24 = 2,232, which beats claiming own 1,944 at 68.
  const ClaimPerson survivor{1962, 1800, 67};
  const auto t = survivorPathLifetimeBenefit(kA, 67, survivor, 68, 0, 90, DiesFirst::a, 65);
  EXPECT_TRUE(t.survivorUsedSwitching);
  EXPECT_EQ(t.bothAliveTotal, 0);
  EXPECT_DOUBLE_EQ(t.survivorTotal, 12 * (6 * 1755 + 21 * 2232));
}

TEST(ClaimGrid, BestCellAndTies) {
  const ClaimPerson none{1960, 0, 67};
  const auto flat = buildHouseholdClaimGrid(none, none, 0.02, 90, {});
  EXPECT_EQ(flat.bestA, 62);
  EXPECT_EQ(flat.bestB, 62);
  EXPECT_EQ(flat.max, 0);
  EXPECT_EQ(flat.min, 0);
  ASSERT_EQ(flat.grid.size(), 9u);

  const ClaimPerson p{1960, 2000, 67};
  const auto longLives = buildHouseholdClaimGrid(p, p, 0, 100, {});
  EXPECT_EQ(longLives.bestA, 70);
  EXPECT_EQ(longLives.bestB, 70);
  const auto shortLives = buildHouseholdClaimGrid(p, p, 0, 75, {"bothAlive", "month", std::nullopt, std::nullopt});
  ASSERT_EQ(shortLives.grid.size(), 97u);
  ASSERT_EQ(shortLives.grid[0].size(), 97u);
  EXPECT_EQ(shortLives.bestA, 62);
  EXPECT_EQ(shortLives.bestB, 62);
  EXPECT_EQ(shortLives.max, shortLives.grid[0][0]);
  EXPECT_LT(shortLives.min, shortLives.max);
}

TEST(ClaimGrid, SurvivorObjectivesNeedWeights) {
  for (const char* objective : {"survivorFloor", "survivorWeighted"}) {
    try {
      buildHouseholdClaimGrid(kA, kB, 0.02, 90, {objective, "", std::nullopt, std::nullopt});
      FAIL() << objective;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("buildHouseholdClaimGrid requires survivorWeights for ") + objective);
    }
    EXPECT_THROW(householdClaimCell(kA, 67, kB, 67, 0.02, 90, objective, std::nullopt), Error);
  }
}

TEST(ClaimGrid, SurvivorObjectivesCombineThePaths) {
  const SurvivorWeights w{0.5, 0.3, 0.2, 80, 85};
  const double both = bothAliveLifetimeBenefit(kA, 66, kB, 64, 0.025, 92);
  const double ta = survivorPathLifetimeBenefit(kA, 66, kB, 64, 0.025, 92, DiesFirst::a, 80).total;
  const double tb = survivorPathLifetimeBenefit(kA, 66, kB, 64, 0.025, 92, DiesFirst::b, 85).total;
  EXPECT_DOUBLE_EQ(householdClaimCell(kA, 66, kB, 64, 0.025, 92, "survivorFloor", w), std::min(ta, tb));
  EXPECT_NEAR(householdClaimCell(kA, 66, kB, 64, 0.025, 92, "survivorWeighted", w), 0.5 * both + 0.3 * ta + 0.2 * tb,
              1e-6);
  // Any other name weighs the paths too.
  EXPECT_EQ(householdClaimCell(kA, 66, kB, 64, 0.025, 92, "other", w),
            householdClaimCell(kA, 66, kB, 64, 0.025, 92, "survivorWeighted", w));

  const auto grid = buildHouseholdClaimGrid(kA, kB, 0.025, 92, {"survivorFloor", "", w, std::nullopt});
  EXPECT_DOUBLE_EQ(grid.grid[4][2], std::min(ta, tb));  // A at 66, B at 64
  EXPECT_GE(grid.max, grid.grid[4][2]);
}

}  // namespace
}  // namespace vel::ssa
