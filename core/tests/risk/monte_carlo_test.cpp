#include "risk/monte_carlo.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "../support/plan_record.hpp"
#include "fixtures.hpp"
#include "plan/examples.hpp"
#include "projection/compile.hpp"
#include "risk/draws.hpp"
#include "risk/history.hpp"
#include "risk/plan_runs.hpp"
#include "risk/providers.hpp"

namespace vel::risk {
namespace {

constexpr int64_t kCurrentYear = 2026;

// No risk surface: a risk-based plan's rails stay dormant.
ProjectionInputs projection() { return ProjectionInputs{}; }

MonteCarloOptions normal(int64_t paths, double sd) {
  MonteCarloOptions o;
  o.nPaths = paths;
  o.stdDev = sd;
  o.currentYear = kCurrentYear;
  return o;
}

using fixtures::drawdownPlan;

TEST(MonteCarloStatistics, PercentileAndSpendingCuts) {
  EXPECT_EQ(percentile({1, 2, 3, 4}, 50), 2.5);
  for (double p : {0.0, 10.0, 50.0, 100.0}) EXPECT_EQ(percentile({7}, p), 7);
  EXPECT_EQ(percentile({}, 50), 0);

  const SpendingCutStats s = spendingCutStats({100, 90, 95, 80, 100});
  EXPECT_EQ(s.worstCut, 0.15789473684210525);  // 15 / 95
  EXPECT_EQ(s.drawdown, 0.2);
  EXPECT_EQ(s.yearsBelow, 3);
  EXPECT_EQ(s.lifetime, 465);
  // Flat to within one part in 10^9: no cut, no drawdown, no year below.
  const SpendingCutStats flat = spendingCutStats({100, 100 * (1 - 5e-10), 100, 100 * (1 - 9e-10)});
  EXPECT_EQ(flat.worstCut, 0);
  EXPECT_EQ(flat.drawdown, 0);
  EXPECT_EQ(flat.yearsBelow, 0);

  // Two paths share the terminal value nearest the median: the earlier one is the sample.
  const SamplePaths sp = samplePathsByPercentile({{1, 10}, {2, 20}, {3, 20}, {4, 30}, {5, 40}}, {10, 20, 20, 30, 40});
  EXPECT_EQ(sp.p50, (std::vector<double>{2, 20}));
  EXPECT_EQ(sp.p10, (std::vector<double>{1, 10}));
}

// Guardrail counts over hand-made outcomes: shares are of the paths that carried a
// guardrail record, a cut counts in every later year's cumulative share, and the
// first path's years decide the bands (a short path repeats its last wealth).
TEST(MonteCarloSummary, GuardrailSharesAndPathLengths) {
  auto outcome = [](std::vector<double> wealth, std::vector<int> rails, bool lasted) {
    MonteCarloPathOutcome o;
    o.wealth = std::move(wealth);
    for (int r : rails) o.railByYear.push_back(static_cast<GuardrailMark>(r));
    o.frozenByYear.assign(o.railByYear.size(), false);
    o.moneyLasted = lasted;
    o.floorHeld = true;
    return o;
  };
  MonteCarloOutcomes paths{.from = 0, .to = 3, .years = {2030, 2031, 2032, 2033, 2034}, .paths = {}};
  paths.paths = {
      outcome({10, 20, 30, 40, 50}, {0, 0, 0, 1, 0}, true),                // a cut in year 3
      outcome({5, 6}, {0, 2}, false),                                      // shorter path, a raise
      outcome({1, 2, 3, 4, 5, 6, 7}, {-1, -1, -1, -1, -1, -1, -1}, true),  // no rails; longer path
  };
  paths.paths[0].frozenByYear[4] = true;
  const MonteCarloResult r = summarizeMonteCarlo(paths, 3);
  ASSERT_EQ(r.bands.size(), 5u);
  EXPECT_EQ(r.bands[4].year, 2034);
  EXPECT_EQ(r.bands[4].p50, 6);  // {5, 6 repeated, 50} sorted: 5, 6, 50
  EXPECT_EQ(r.successRate, 2.0 / 3);
  EXPECT_EQ(r.samplePaths.p90, (std::vector<double>{10, 20, 30, 40, 50}));
  ASSERT_TRUE(r.guardrailFirings);
  const GuardrailFirings& g = *r.guardrailFirings;
  EXPECT_EQ(g.cutShareByYear, (std::vector<double>{0, 0, 0, 0.5, 0}));
  EXPECT_EQ(g.raiseShareByYear, (std::vector<double>{0, 0.5, 0, 0, 0}));
  EXPECT_EQ(g.freezeShareByYear, (std::vector<double>{0, 0, 0, 0, 0.5}));
  EXPECT_EQ(g.cumulativeCutShareByYear, (std::vector<double>{0, 0, 0, 0.5, 0.5}));
  EXPECT_EQ(g.anyCutPathShare, 0.5);
  EXPECT_EQ(g.anyRaisePathShare, 0.5);

  paths.paths.resize(1);
  paths.paths[0].railByYear.assign(5, GuardrailMark::noRecord);
  EXPECT_FALSE(summarizeMonteCarlo(paths, 1).guardrailFirings);
}

TEST(MonteCarlo, EmptyResultForNoHorizonOrNoPaths) {
  plan::Plan p = drawdownPlan();
  const std::string none = toJsonText(toJson(runMonteCarloPaths(p, projection(), normal(0, 0.1))));
  EXPECT_EQ(none, R"({"successRate":0,"floorSuccessRate":0,"nPaths":0,"bands":[],)"
                  R"("samplePaths":{"p10":[],"p50":[],"p90":[]},"mode":"accurate"})");
  p.retirement.horizonYears = 0;
  EXPECT_FALSE(runMonteCarloPaths(p, projection(), normal(10, 0.1)).lifetimeTax);
}

// With no volatility every path is the plan's own projection: every band is the
// deterministic wealth and every percentile of lifetime tax its total.
TEST(MonteCarlo, ZeroVolatilityEqualsTheDeterministicProjection) {
  for (const char* id : {"comprehensive-couple", "single-retiree"}) {
    plan::Plan p = plan::buildExamplePlan(id, "2026-05-01T09:30:00.000Z");
    clearAccountRateOverrides(p);  // the paths replace the accounts' own returns
    const PlanRun base = projectPlanCopy(p, projection(), kCurrentYear);
    const MonteCarloResult r = runMonteCarloPaths(p, projection(), normal(3, 0));
    ASSERT_EQ(r.bands.size(), base.result.yearResults.size()) << id;
    for (size_t y = 0; y < r.bands.size(); ++y) {
      const double w = yearWealth(base.result.yearResults[y]);
      EXPECT_EQ(r.bands[y].year, base.result.yearResults[y].year);
      EXPECT_EQ(r.bands[y].p50, w) << id << " year " << r.bands[y].year;
      // The 10th and 90th percentiles interpolate between equal values (a rounding apart).
      EXPECT_DOUBLE_EQ(r.bands[y].p10, w) << id << " year " << r.bands[y].year;
      EXPECT_DOUBLE_EQ(r.bands[y].p90, w) << id << " year " << r.bands[y].year;
      EXPECT_EQ(r.samplePaths.p50[y], w);
    }
    EXPECT_EQ(r.successRate, base.result.summary.moneyLastedFullHorizon ? 1 : 0) << id;
    EXPECT_EQ(r.floorSuccessRate, floorCheck(base).floorHeldFullHorizon ? 1 : 0) << id;
    EXPECT_EQ(r.lifetimeTax->p50, base.result.summary.totalTaxesPaid) << id;
  }
}

TEST(MonteCarlo, ProgressAndSplitRunsGiveTheSameResult) {
  const plan::Plan p = drawdownPlan();
  MonteCarloOptions o = normal(120, 0.15);
  std::vector<int64_t> reported;
  const MonteCarloResult whole = runMonteCarloPaths(p, projection(), o, [&](int64_t done, int64_t total) {
    EXPECT_EQ(total, 120);
    reported.push_back(done);
  });
  EXPECT_EQ(reported, (std::vector<int64_t>{0, 50, 100}));
  EXPECT_GT(whole.successRate, 0);
  EXPECT_LT(whole.successRate, 1);

  // Three uneven ranges, as three workers would run them, summarised together.
  MonteCarloOutcomes outcomes;
  for (auto [from, to] : {std::pair{0, 7}, std::pair{7, 80}, std::pair{80, 120}}) {
    MonteCarloOutcomes range = runMonteCarloPathRange(p, projection(), o, from, to);
    EXPECT_EQ(range.from, from);
    EXPECT_EQ(range.to, to);
    if (from == 0) outcomes.years = range.years;
    for (MonteCarloPathOutcome& x : range.paths) outcomes.paths.push_back(std::move(x));
  }
  EXPECT_EQ(toJsonText(toJson(summarizeMonteCarlo(outcomes, 120))), toJsonText(toJson(whole)));

  // One path reports (0, 1) once.
  reported.clear();
  runMonteCarloPaths(p, projection(), normal(1, 0.15), [&](int64_t done, int64_t) { reported.push_back(done); });
  EXPECT_EQ(reported, (std::vector<int64_t>{0}));
}

TEST(MonteCarlo, BootstrapPathsCarryHistoricalInflation) {
  const plan::Plan p = drawdownPlan();
  MonteCarloOptions o = normal(200, 0.1);
  o.model = "bootstrap";
  o.series = historicalSeries().front();
  o.allocation = defaultBacktestAllocation();
  const MonteCarloResult r = runMonteCarloPaths(p, projection(), o);
  // 60,000 a year from 900,000 (6.7 %) under 60/40 history fails on a share of paths.
  EXPECT_GT(r.successRate, 0.2);
  EXPECT_LT(r.successRate, 0.95);
  for (const PercentileBand& b : r.bands) EXPECT_LE(b.p10, b.p90);
}

// The built-in surface travels with every path, so a risk-based plan's rails act in
// the Monte Carlo run as they do in the plan's own projection.
TEST(MonteCarlo, RiskBasedRailsActOnEveryPath) {
  const plan::Plan p = plan::buildExamplePlan("comprehensive-couple", "2026-05-01T09:30:00.000Z");
  ASSERT_TRUE(std::holds_alternative<plan::RiskBasedSpending>(p.retirement.spendingPolicy.value));
  const MonteCarloResult dormant = runMonteCarloPaths(p, projection(), normal(20, 0.12));
  const MonteCarloResult active =
      runMonteCarloPaths(p, ProjectionInputs{.risk = builtInProjectionRisk()}, normal(20, 0.12));
  EXPECT_FALSE(dormant.guardrailFirings);
  ASSERT_TRUE(active.guardrailFirings);
  EXPECT_EQ(active.guardrailFirings->yearLabels.size(), active.bands.size());
}

}  // namespace
}  // namespace vel::risk
