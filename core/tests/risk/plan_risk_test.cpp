#include "risk/plan_risk.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../support/plan_record.hpp"
#include "projection/compile.hpp"

namespace vel::risk {
namespace {

PlanRisk ladder(int n) {
  PlanRisk r;
  r.firstYear = 2026;
  std::vector<double> caps;
  for (int i = 1; i <= n; ++i) caps.push_back(i * 1000.0);
  r.requiredByYear = {caps};
  r.drawCapitalByYear = {caps};
  r.spendCapitalByYear = {std::vector<double>(static_cast<size_t>(n), 500)};
  r.baselineSpendByYear = {40000};
  r.provenance =
      PlanRiskProvenance{.nPaths = n, .seed = 42, .blockYears = 5, .seriesId = "annual-returns", .equityShare = 0.6};
  return r;
}

TEST(PlanRisk, QuantilesAndShares) {
  const PlanRisk r = ladder(500);
  // Risk 0.1 of 500 paths: the 450th smallest (index 449); risk 0 the largest, 1 the smallest.
  EXPECT_EQ(capitalAtPlanRisk(r, 2026, 0.1), 450000);
  EXPECT_EQ(capitalAtPlanRisk(r, 2026, 0), 500000);
  EXPECT_EQ(capitalAtPlanRisk(r, 2026, 1), 1000);
  EXPECT_FALSE(capitalAtPlanRisk(r, 2027, 0.1));  // outside the plan risk
  EXPECT_EQ(planRiskAtCapital(r, 2026, 450000), 0.1);
  EXPECT_EQ(planRiskAtCapital(r, 2026, 0), 1);
  // A spend multiplier of 3 adds two spend capitals (1,000) to every path.
  EXPECT_EQ(planRiskAtCapital(r, 2026, 450000, 3), 0.102);
  EXPECT_EQ(capitalAtPlanRisk(r, 2026, 0.1, 3), 451000);
  // Per path 1 + (capital − draw capital) / 500, sorted descending, at the quantile.
  EXPECT_EQ(spendMultiplierAtPlanRisk(r, 2026, 100000, 0.5), 0);  // 1 + (100,000 − 250,000) / 500 < 0
  EXPECT_EQ(spendMultiplierAtPlanRisk(r, 2026, 499500, 0.1), 1 + (499500 - 450000) / 500.0);
  EXPECT_EQ(spendMultiplierVsBaseline(r, 2026, 50000), 1.25);
  EXPECT_EQ(baselineSpendForYear(r, 2026), 40000);

  PlanRisk noSpend = ladder(2);
  noSpend.spendCapitalByYear = {{0, 0}};
  EXPECT_FALSE(spendMultiplierAtPlanRisk(noSpend, 2026, 5000, 0));  // every path unbounded
  EXPECT_EQ(spendMultiplierAtPlanRisk(noSpend, 2026, 500, 1), 0);   // no path funded
}

TEST(PlanRisk, Fingerprint) {
  // annual-returns|500|42|5|0.6000|2026|30
  PlanRisk r = ladder(500);
  r.requiredByYear.resize(30);
  EXPECT_EQ(planRiskFingerprint(r), "8a329819");
}

// With no real return anywhere the capital a year needs is the sum of its remaining
// draws, on every path; a shortfall counts as draw.
TEST(PlanRisk, RequiredCapitalOfAFlatMarket) {
  const engine::EnginePlan plan = engine::compilePlan(support::planRecord(Json::parse(R"({})")));
  engine::SimulationResult baseline;
  const double withdrawal[] = {100, 200, 50}, shortfall[] = {0, 0, 25}, budget[] = {300, 300, 300};
  for (int k = 0; k < 3; ++k) {
    engine::YearResult y;
    y.year = 2026 + k;
    y.yearIndex = k;
    y.actualWithdrawal = withdrawal[k];
    y.withdrawalShortfall = shortfall[k];
    y.budget = budget[k];
    baseline.yearResults.push_back(y);
  }
  HistoricalReturnSeries flat;
  flat.id = "flat";
  for (int i = 0; i < 10; ++i) flat.rows.push_back(HistoricalReturnRow{.year = 2000 + i});
  PlanRiskOptions o;
  o.seriesId = "flat";
  o.nPaths = 4;
  const PlanRisk r = computePlanRisk(plan, baseline, flat, o);
  ASSERT_EQ(r.requiredByYear.size(), 3u);
  EXPECT_EQ(r.requiredByYear[0], (std::vector<double>{375, 375, 375, 375}));
  EXPECT_EQ(r.requiredByYear[2], (std::vector<double>{75, 75, 75, 75}));
  EXPECT_EQ(r.spendCapitalByYear[1], (std::vector<double>{600, 600, 600, 600}));
  EXPECT_EQ(r.firstYear, 2026);
}

}  // namespace
}  // namespace vel::risk
