// The living standard across simulated markets, on a small plan: a retiree with
// $600,000 held at cost and $1,500 a month of essentials over 25 years.
#include <gtest/gtest.h>

#include "decisions/adaptive_standard.hpp"
#include "tests/support/plan_record.hpp"
#include "tests/support/search_context.hpp"

namespace vel::decisions {
namespace {

plan::Plan retiree(double balance, double essentialsMonthly) {
  return support::planRecord(
      {{"individuals", {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1961-06-01"}}}},
       {"investments",
        {{{"id", "brk"},
          {"description", "Brokerage"},
          {"bucket", "taxable"},
          {"balance", balance},
          {"costBasis", balance},
          {"ownedBy", "primary"}}}},
       {"budget",
        {{{"id", "rent"},
          {"category", "Housing"},
          {"description", "Rent"},
          {"amount", essentialsMonthly},
          {"frequency", "monthly"},
          {"priority", "Required"}}}},
       {"retirement", {{"horizonYears", 25}, {"targetReturn", {{"kind", "constant"}, {"ratePerYear", 0.04}}}}}});
}

AdaptiveStandardOptions options(int64_t paths, double stdDev) {
  AdaptiveStandardOptions o;
  o.sharedLivingFactor = 1;
  o.leverMaxCutPct = 0.2;
  o.nPaths = paths;
  o.stdDev = stdDev;
  return o;
}

TEST(AdaptiveStandard, AllowedFailures) {
  EXPECT_EQ(allowedFloorFailures(200), 10);
  EXPECT_EQ(allowedFloorFailures(100), 5);
  EXPECT_EQ(allowedFloorFailures(20), 1);
  EXPECT_EQ(allowedFloorFailures(19), 0);
  EXPECT_EQ(allowedFloorFailures(0), 0);
}

// Every path the same (no volatility): the floor holds on all of them at the answer,
// and trimming later lets the adaptive policy start higher than steady smoothing.
TEST(AdaptiveStandard, SteadyMarketsAndTheCertaintyPremium) {
  const AdaptiveStandardResult r =
      solveAdaptiveStandard(retiree(600000, 1500), support::searchContext(), options(5, 0));
  EXPECT_FALSE(r.floorInfeasible);
  EXPECT_FALSE(r.atCeiling);
  EXPECT_GT(r.baselinePerAdultYearToday, 0);
  EXPECT_GE(r.standardPerAdultYearToday, r.baselinePerAdultYearToday);
  EXPECT_DOUBLE_EQ(r.certaintyPremiumHouseholdYear1Today, r.standardPerAdultYearToday - r.baselinePerAdultYearToday);
  EXPECT_EQ(r.floorHeldPathShare, 1);
  EXPECT_TRUE(r.anyCutPathShare == 0 || r.anyCutPathShare == 1);
  EXPECT_EQ(r.lifetimeRealSpending.p10, r.lifetimeRealSpending.p90);
}

TEST(AdaptiveStandard, DrawnMarketsRepeatFromTheSeed) {
  const AdaptiveStandardResult a =
      solveAdaptiveStandard(retiree(900000, 1500), support::searchContext(), options(20, 0.12));
  const AdaptiveStandardResult b =
      solveAdaptiveStandard(retiree(900000, 1500), support::searchContext(), options(20, 0.12));
  EXPECT_FALSE(a.floorInfeasible);
  EXPECT_EQ(a.standardPerAdultYearToday, b.standardPerAdultYearToday);
  EXPECT_EQ(a.simCount, b.simCount);
  EXPECT_GE(a.floorHeldPathShare, 0.95);
  EXPECT_LE(a.worstSingleYearCut.p10, a.worstSingleYearCut.p50);
  EXPECT_LE(a.worstSingleYearCut.p50, a.worstSingleYearCut.p90);
  EXPECT_LE(a.lifetimeRealSpending.p10, a.lifetimeRealSpending.p90);
}

// Essentials the money cannot carry: the first test stops at its second failure on 20
// paths (one is allowed) and no baseline is searched.
TEST(AdaptiveStandard, FloorThatCannotHold) {
  const AdaptiveStandardResult r =
      solveAdaptiveStandard(retiree(10000, 3000), support::searchContext(), options(20, 0.12));
  EXPECT_TRUE(r.floorInfeasible);
  EXPECT_EQ(r.simCount, 2);
  EXPECT_EQ(r.standardPerAdultYearToday, 0);
  EXPECT_EQ(r.baselinePerAdultYearToday, 0);
  EXPECT_EQ(r.floorHeldPathShare, 0);
  EXPECT_FALSE(r.atCeiling);
}

}  // namespace
}  // namespace vel::decisions
