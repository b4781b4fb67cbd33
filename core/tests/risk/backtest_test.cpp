#include "risk/backtest.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "../support/plan_record.hpp"
#include "risk/history.hpp"

namespace vel::risk {
namespace {

// Five years of a made-up all-stock market without inflation: two doublings, a flat
// year, then two halvings.
HistoricalReturnSeries fixtureSeries() {
  HistoricalReturnSeries s;
  s.id = "fixture";
  s.label = "Fixture";
  const double stocks[] = {1.0, 1.0, 0.0, -0.5, -0.5};
  for (int i = 0; i < 5; ++i)
    s.rows.push_back(HistoricalReturnRow{.year = 2000 + i, .stocks = stocks[i], .bonds = 0, .cash = 0, .inflation = 0});
  return s;
}

// A retiree of 71 with 60,000 in a Roth IRA (tax-free draws, no required
// distributions) spending 30,000 a year for three years, in Texas.
plan::Plan fixturePlan() {
  return support::planRecord(Json::parse(R"({
    "individuals": [{"id": "primary", "name": "Pat", "dateOfBirth": "1955-01-01"}],
    "investments": [{"id": "inv1", "description": "Roth", "bucket": "roth-ira", "balance": 60000,
                     "ownedBy": "primary", "rothContributionBasis": 60000}],
    "budget": [{"id": "b1", "category": "Living", "description": "Living", "amount": 30000, "frequency": "annual"}],
    "retirement": {"startYear": 2026, "horizonYears": 3,
                   "withdrawalStrategy": {"kind": "fixedOrder", "order": ["roth-ira"]}}})"));
}

BacktestOptions allStocks(int64_t currentYear) {
  BacktestOptions o;
  o.allocation = AssetMix{.stocks = 1, .bonds = 0, .cash = 0};
  o.currentYear = currentYear;
  return o;
}

// Checked by hand. The draw of 30,000 comes out at the start of the year and the rest
// earns the year's return; money has lasted while every year's draw is funded.
//   2000 cohort (+100 %, +100 %, 0 %):  60,000, 60,000, 30,000 -> lasted.
//   2001 cohort (+100 %, 0 %, -50 %):   60,000, 30,000, 0      -> lasted: 2028's draw
//                                        takes the last dollar, but it is funded.
//   2002 cohort (0 %, -50 %, -50 %):    30,000, 0, 0           -> cannot fund 2028's draw:
//                                        it runs short and the floor breaks in 2028.
TEST(CohortBacktest, SurvivalOfAHandCheckedFixture) {
  const BacktestResult r = runCohortBacktest(fixturePlan(), {}, fixtureSeries(), allStocks(2026));
  ASSERT_EQ(r.cohortCount, 3);
  EXPECT_EQ(r.excludedShortCohorts, 2);
  EXPECT_EQ(r.cohorts[0].balanceByYear, (std::vector<double>{60000, 60000, 30000}));
  EXPECT_EQ(r.cohorts[2].balanceByYear, (std::vector<double>{30000, 0, 0}));
  EXPECT_EQ(r.survivalRate, 2.0 / 3);
  EXPECT_TRUE(r.cohorts[0].portfolioLasted);
  EXPECT_FALSE(r.cohorts[0].depletionYear);
  EXPECT_TRUE(r.cohorts[1].portfolioLasted);
  EXPECT_FALSE(r.cohorts[1].depletionYear);
  EXPECT_EQ(r.cohorts[2].depletionYear, 2028);
  EXPECT_FALSE(r.cohorts[1].floorBreachYear);
  EXPECT_EQ(r.cohorts[2].floorBreachYear, 2028);
  EXPECT_EQ(r.floorHoldRate, 2.0 / 3);
  // Worst first: the broken floor, then the survivor with the smaller last balance.
  ASSERT_EQ(r.worstCohorts.size(), 3u);
  EXPECT_EQ(r.worstCohorts[0].startYear, 2002);
  EXPECT_EQ(r.worstCohorts[1].startYear, 2001);
  EXPECT_EQ(r.worstCohorts[2].startYear, 2000);
  EXPECT_EQ(r.dataRange.first, 2000);
  EXPECT_EQ(r.dataRange.last, 2004);
  ASSERT_EQ(r.bands.size(), 3u);
  EXPECT_EQ(r.bands[0].year, 2026);
  EXPECT_EQ(r.bands[0].yearIndex, 0);
}

TEST(CohortBacktest, YearsBeforeTheStartAndPartialCohorts) {
  plan::Plan p = fixturePlan();
  p.retirement.startYear = 2028;  // two years before the start
  BacktestOptions o = allStocks(2026);
  o.partialStartYears = {2004, 2003, 2001, 1990};
  o.capturePolicyForWorst = 1;
  const BacktestResult r = runCohortBacktest(p, {}, fixtureSeries(), o);
  EXPECT_EQ(r.accumulationYears, 2);
  ASSERT_EQ(r.cohortCount, 3);
  EXPECT_EQ(r.cohorts[0].preRetirementYearsBeforeRecord, 2);
  EXPECT_EQ(r.cohorts[1].preRetirementYearsBeforeRecord, 1);
  EXPECT_EQ(r.cohorts[2].preRetirementYearsBeforeRecord, 0);
  ASSERT_EQ(r.bands.size(), 3u);
  EXPECT_EQ(r.bands[0].year, 2028);
  // 2001 has a full cohort and 1990 is not in the series: skipped; the rest ascend.
  ASSERT_EQ(r.partialCohorts.size(), 2u);
  EXPECT_EQ(r.partialCohorts[0].startYear, 2003);
  EXPECT_EQ(r.partialCohorts[0].coveredYears, 2);
  EXPECT_EQ(r.partialCohorts[0].lastRecordedYear, 2029);
  EXPECT_EQ(r.partialCohorts[0].balanceByYear.size(), 4u);  // 2026 .. 2029
  // Only the worst cohort carries its policy records, in both lists alike.
  int captured = 0;
  for (const BacktestCohort& c : r.cohorts) captured += c.policyByYear ? 1 : 0;
  EXPECT_EQ(captured, 1);
  EXPECT_TRUE(r.worstCohorts[0].policyByYear);
}

TEST(CohortBacktest, BuiltInSeriesCohortCounts) {
  // A 30-year horizon on 98 years of history: 69 full cohorts (1928 to 1996).
  plan::Plan p = fixturePlan();
  p.retirement.horizonYears = 30;
  const HistoricalReturnSeries& s = historicalSeries().front();
  ASSERT_EQ(s.rows.size(), 98u);
  const BacktestResult r = runCohortBacktest(p, {}, s, allStocks(2026));
  EXPECT_EQ(r.cohortCount, 69);
  EXPECT_EQ(r.excludedShortCohorts, 29);
  EXPECT_EQ(r.cohorts.back().startYear, 1996);
  const auto quick = quickBacktest(p, {}, 2026);
  ASSERT_TRUE(quick);
  EXPECT_EQ(quick->cohortCount, 69);

  // Fewer rows than the horizon: no cohort, no bands, and no quick summary.
  p.retirement.horizonYears = 120;
  const BacktestResult none = runCohortBacktest(p, {}, s, allStocks(2026));
  EXPECT_EQ(none.cohortCount, 0);
  EXPECT_EQ(none.survivalRate, 0);
  EXPECT_TRUE(none.bands.empty());
  EXPECT_FALSE(quickBacktest(p, {}, 2026));
  EXPECT_EQ(historicalSeriesById("no-such-series").id, "annual-returns");
  EXPECT_EQ(historicalSeriesById("monthly-index-fred").id, "monthly-index-fred");
}

TEST(CohortBacktest, OnlyTheNamedStartYearsAreRun) {
  // The 2001 and 2002 cohorts alone, each the same as in the full run.
  const BacktestResult all = runCohortBacktest(fixturePlan(), {}, fixtureSeries(), allStocks(2026));
  BacktestOptions o = allStocks(2026);
  o.onlyStartYears = {2002, 2001, 1990};
  o.capturePolicyForYears = {2002};
  const BacktestResult some = runCohortBacktest(fixturePlan(), {}, fixtureSeries(), o);
  ASSERT_EQ(some.cohorts.size(), 2u);
  EXPECT_EQ(some.cohorts[0].startYear, 2001);
  EXPECT_EQ(some.cohorts[0].balanceByYear, all.cohorts[1].balanceByYear);
  EXPECT_EQ(some.cohorts[1].floorBreachYear, all.cohorts[2].floorBreachYear);
  EXPECT_TRUE(some.cohorts[1].policyByYear.has_value());
  EXPECT_EQ(some.accumulationYears, all.accumulationYears);
  EXPECT_EQ(some.bands.size(), all.bands.size());
}

TEST(CohortBacktest, UnadjustedSpendPath) {
  auto rec = [](std::optional<double> planned, double scheduled, std::optional<double> inflation) {
    CohortPolicyYear y{};
    y.plannedSpend = planned;
    y.scheduledSpend = scheduled;
    y.inflationRate = inflation;
    return y;
  };
  const auto path = unadjustedSpendPath(
      {rec(std::nullopt, 0, 0.1), rec(1100, 100, 0.1), rec(900, 100, 0.02), rec(std::nullopt, 50, std::nullopt)});
  ASSERT_EQ(path.size(), 4u);
  EXPECT_FALSE(path[0]);
  EXPECT_EQ(path[1], 1100);
  EXPECT_EQ(path[2], 1000 * 1.02 + 100);
  EXPECT_EQ(path[3], 1000 * 1.02 + 50);
}

}  // namespace
}  // namespace vel::risk
