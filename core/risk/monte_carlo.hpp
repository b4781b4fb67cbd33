#pragma once
// The Monte Carlo simulation: the complete projection run once per drawn market path
// on a plan copy that follows the path, condensed into success rates, wealth bands,
// sample paths, lifetime-tax percentiles, the surcharge hit rate, spending-cut
// statistics and guardrail firings.
#include <cstdint>
#include <functional>
#include <vector>

#include "plan/plan.gen.hpp"
#include "risk/monte_carlo.gen.hpp"
#include "risk/plan_runs.hpp"
#include "risk/progress.hpp"

namespace vel::risk {

// Relative tolerance of risk analysis: a value counts as below a reference only
// when it is below reference × (1 − 1e-9).
inline constexpr double kRelativeEpsilon = 1e-9;

// Linear interpolation between the closest ranks of an ascending list (0 when empty).
double percentile(const std::vector<double>& sorted, double p);

// Worst single-year cut, deepest fall from a running peak, years below the first
// year's level and the lifetime total of a real spending series.
SpendingCutStats spendingCutStats(const std::vector<double>& series);

// For the 10th, 50th and 90th percentiles of the terminal values, the whole series of
// the path whose terminal value is nearest (the first such path on a tie).
SamplePaths samplePathsByPercentile(const std::vector<std::vector<double>>& series,
                                    const std::vector<double>& terminals);

// How a path's year stood with the spending guardrails.
enum class GuardrailMark : int8_t { noRecord = -1, notFired = 0, cut = 1, raise = 2 };

// What the summary reads of one projected path.
struct MonteCarloPathOutcome {
  std::vector<double> wealth;  // by year
  bool moneyLasted = false;
  bool floorHeld = false;
  double totalTaxesPaid = 0;
  SpendingCutStats spending;
  bool irmaaHit = false;
  std::vector<GuardrailMark> railByYear;
  std::vector<bool> frozenByYear;  // where the guardrail record froze inflation
};

// The outcomes of paths [from, to) in path order, with the calendar years of the
// range's first path (those of path 0 decide the bands' years). A plan with no horizon
// projects no path.
struct MonteCarloOutcomes {
  int64_t from = 0;
  int64_t to = 0;
  std::vector<int64_t> years;
  std::vector<MonteCarloPathOutcome> paths;
};

// Draws all `options.nPaths` paths and projects paths [from, to) of them (clamped),
// reporting progress after every path whose index is a multiple of 50. `projection`
// carries the reference data and the risk inputs of every run (the risk surface keeps
// a risk-based plan's rails working on every path).
MonteCarloOutcomes runMonteCarloPathRange(const plan::Plan& plan, const ProjectionInputs& projection,
                                          const MonteCarloOptions& options, int64_t from, int64_t to,
                                          const Progress& onProgress = {});

// The result from the outcomes of all paths in path order.
MonteCarloResult summarizeMonteCarlo(const MonteCarloOutcomes& outcomes, int64_t nPaths);

// The empty result: no bands, three empty sample paths.
MonteCarloResult emptyMonteCarloResult(int64_t nPaths);

MonteCarloResult runMonteCarloPaths(const plan::Plan& plan, const ProjectionInputs& projection,
                                    const MonteCarloOptions& options, const Progress& onProgress = {});

}  // namespace vel::risk
