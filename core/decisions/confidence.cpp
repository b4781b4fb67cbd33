/*
 * Projects two plans over the same set of market paths and reports how often, and by how much, the
 * candidate comes out ahead. Each path is compiled into both plans, simulated, and boiled down to
 * a small outcome. The loop turns each pair of outcomes into one signed difference for the chosen
 * metric and keeps the outcomes too. After the loop the differences give the win rate, median and
 * worst path, while the outcomes give success rates and percentile spreads for each side.
 */
#include "decisions/confidence.hpp"

#include <algorithm>

#include "projection/compile.hpp"
#include "projection/result_checks.hpp"
#include "risk/draws.hpp"
#include "risk/monte_carlo.hpp"

namespace vel::decisions {

namespace {

struct PathOutcome {
  double terminalNetWorth = 0, lifetimeTax = 0;
  bool success = false, floorHeld = false;
};

PathOutcome projectOnPath(const plan::Plan& plan, const risk::ReturnPath& path, const SearchContext& ctx) {
  const engine::EnginePlan compiled = engine::compilePlan(risk::applyReturnPath(plan, path));
  engine::SimulateOptions options;
  options.currentYear = ctx.currentYear;
  options.validateInput = false;
  options.refData = ctx.refData;
  const engine::SimulationResult r = engine::simulate(compiled, options);
  PathOutcome out;
  // With no simulated years there is no last row to read, so the net worth stays 0.
  if (!r.yearResults.empty()) {
    const engine::YearResult& last = r.yearResults.back();
    out.terminalNetWorth = last.endingTotalInvestments + last.endingHomeValues + last.endingRentalValues;
  }
  out.lifetimeTax = r.summary.totalTaxesPaid;
  out.success = r.summary.moneyLastedFullHorizon;
  out.floorHeld = engine::checkEssentialsFloor(compiled, compiled.costs, engine::resultRowFacts(r),
                                               r.summary.moneyLastedFullHorizon, ctx.currentYear)
                      .floorHeldFullHorizon;
  return out;
}

// Floor coverage becomes 1 or 0, so under that metric a path's difference can only be 1, 0 or -1.
double metricOf(const PathOutcome& o, ConfidenceMetric metric) {
  switch (metric) {
    case ConfidenceMetric::terminalNetWorth: return o.terminalNetWorth;
    case ConfidenceMetric::lifetimeTax: return o.lifetimeTax;
    case ConfidenceMetric::floorCoverage: return o.floorHeld ? 1 : 0;
  }
  return 0;
}

// The vector is taken by value, so sorting it leaves the caller's order alone.
Spread spreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {risk::percentile(values, 10), risk::percentile(values, 50), risk::percentile(values, 90)};
}

ConfidenceSide sideOf(const std::vector<PathOutcome>& outcomes) {
  ConfidenceSide side;
  // Leaves every figure at its default and keeps the divisions by n below away from zero.
  if (outcomes.empty()) return side;
  std::vector<double> worth, tax;
  double successes = 0, floors = 0;
  for (const PathOutcome& o : outcomes) {
    worth.push_back(o.terminalNetWorth);
    tax.push_back(o.lifetimeTax);
    successes += o.success ? 1 : 0;
    floors += o.floorHeld ? 1 : 0;
  }
  const auto n = static_cast<double>(outcomes.size());
  side.successRate = successes / n;
  side.floorSuccessRate = floors / n;
  side.terminalNetWorth = spreadOf(std::move(worth));
  side.lifetimeTax = spreadOf(std::move(tax));
  return side;
}

}  // namespace

StrategyConfidence strategyConfidence(const plan::Plan& current, const plan::Plan& candidate, const SearchContext& ctx,
                                      const risk::MonteCarloOptions& draw, ConfidenceMetric metric,
                                      const PerPathFn& perPath) {
  risk::MonteCarloOptions options = draw;
  options.currentYear = ctx.currentYear;
  const std::vector<risk::ReturnPath> paths = risk::generateReturnPaths(current, options);
  StrategyConfidence out;
  out.metric = metric;
  out.nPaths = static_cast<int64_t>(paths.size());
  // Past this point there is at least one path, which differences.front() at the end relies on.
  if (paths.empty()) return out;

  SearchProgress progress(ctx, out.nPaths);
  std::vector<PathOutcome> currentOutcomes, candidateOutcomes;
  std::vector<double> differences;
  int64_t wins = 0;
  for (size_t t = 0; t < paths.size(); ++t) {
    progress.checkpoint();
    const auto index = static_cast<int64_t>(t);
    // Both plans get the same index and the same path, so a per-path change such as a drawn age
    // falls on both sides alike.
    const PathOutcome c = projectOnPath(perPath ? perPath(current, index) : current, paths[t], ctx);
    const PathOutcome k = projectOnPath(perPath ? perPath(candidate, index) : candidate, paths[t], ctx);
    // A lower lifetime tax is the better result.
    const double difference = metric == ConfidenceMetric::lifetimeTax ? metricOf(c, metric) - metricOf(k, metric)
                                                                      : metricOf(k, metric) - metricOf(c, metric);
    if (difference > 0) ++wins;
    if (difference == 0) ++out.tiedPaths;
    differences.push_back(difference);
    currentOutcomes.push_back(c);
    candidateOutcomes.push_back(k);
    progress.step();
  }
  // Ties leave the denominator: with 1,000 paths, 400 tied and 360 won, the rate is 360 / 600 =
  // 0.6. If every path ties, it is 0.
  const int64_t untied = out.nPaths - out.tiedPaths;
  out.winRate = untied > 0 ? static_cast<double>(wins) / static_cast<double>(untied) : 0;
  out.current = sideOf(currentOutcomes);
  out.candidate = sideOf(candidateOutcomes);
  // Ascending order puts the candidate's worst path, the most negative difference if there is one,
  // at the front.
  std::sort(differences.begin(), differences.end());
  out.medianPathDifference = risk::percentile(differences, 50);
  out.worstPathDifference = differences.front();
  return out;
}

}  // namespace vel::decisions
