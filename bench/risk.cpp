// Risk analysis speed: Monte Carlo of the 40-year couple and of the richest example
// plan at 500 and 5,000 paths, the full cohort backtest, the survivor weights of a
// couple and the build-time solve of the risk surface. A path costs one compile of
// the plan copy and one projection. The summary of a run split across four workers
// is timed apart: it is the part of such a run that no worker shares.
#include <benchmark/benchmark.h>

#include "bench_plans.hpp"

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "lib/json.hpp"
#include "plan/examples.hpp"
#include "plan/load.hpp"
#include "refdata/life_table.hpp"
#include "risk/backtest.hpp"
#include "risk/history.hpp"
#include "risk/monte_carlo.hpp"
#include "risk/monte_carlo_share.hpp"
#include "risk/mortality.hpp"
#include "risk/providers.hpp"
#include "risk/surface.hpp"

namespace {

constexpr const char* kNow = "2026-05-01T09:30:00.000Z";
constexpr int64_t kCurrentYear = 2026;

vel::plan::Plan couplePlan() { return vel::bench::couplePlanRecord(); }

vel::risk::MonteCarloOptions normalPaths(int64_t n) {
  vel::risk::MonteCarloOptions o;
  o.nPaths = n;
  o.stdDev = 0.12;
  o.currentYear = kCurrentYear;
  return o;
}

vel::risk::ProjectionInputs inputs() { return {.risk = vel::risk::builtInProjectionRisk()}; }

void MonteCarloCouple40Years(benchmark::State& state) {
  const vel::plan::Plan plan = couplePlan();
  const auto o = normalPaths(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(vel::risk::runMonteCarloPaths(plan, inputs(), o));
}
BENCHMARK(MonteCarloCouple40Years)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The four shares of 5,000 paths of the 40-year couple as the page hands them to the
// core, read, unpacked and summarised at the boundary.
void SummarizeFourSharesCouple40Years(benchmark::State& state) {
  const vel::plan::Plan plan = couplePlan();
  const auto o = normalPaths(5000);
  vel::Json shares = vel::Json::array();
  for (int64_t from = 0; from < o.nPaths; from += o.nPaths / 4)
    shares.push_back(vel::risk::toJson(vel::risk::packMonteCarloShare(
        vel::risk::runMonteCarloPathRange(plan, inputs(), o, from, from + o.nPaths / 4))));
  const std::string args = vel::toJsonText(vel::Json{{"shares", shares}, {"nPaths", o.nPaths}});
  for (auto _ : state) benchmark::DoNotOptimize(vel::bindings::call("summarizeMonteCarloShares", args));
}
BENCHMARK(SummarizeFourSharesCouple40Years)->Unit(benchmark::kMillisecond);

// The example with the most in it: two people, every account kind, risk-based rails.
void MonteCarloComprehensiveCouple(benchmark::State& state) {
  const vel::plan::Plan plan = vel::plan::buildExamplePlan("comprehensive-couple", kNow);
  const auto o = normalPaths(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(vel::risk::runMonteCarloPaths(plan, inputs(), o));
}
BENCHMARK(MonteCarloComprehensiveCouple)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

void FullBacktestCouple40Years(benchmark::State& state) {
  const vel::plan::Plan plan = couplePlan();
  vel::risk::BacktestOptions o;
  o.allocation = vel::risk::defaultBacktestAllocation();
  o.currentYear = kCurrentYear;
  for (auto _ : state)
    benchmark::DoNotOptimize(vel::risk::runCohortBacktest(plan, inputs(), vel::risk::historicalSeries().front(), o));
}
BENCHMARK(FullBacktestCouple40Years)->Unit(benchmark::kMillisecond);

void HouseholdSurvivorWeights(benchmark::State& state) {
  vel::risk::SurvivorWeightsInput in{.deathAgeA = 85, .deathAgeB = 88, .endAge = 95};
  if (state.range(0) == 1)
    in.mortality = vel::risk::CoupleMortality{.a = {.currentAge = 65, .sex = vel::risk::Sex::male},
                                              .b = {.currentAge = 62, .sex = vel::risk::Sex::female}};
  const auto& table = vel::refdata::ssaPeriodLifeTable();
  for (auto _ : state) benchmark::DoNotOptimize(vel::risk::householdSurvivorWeights(table, in));
}
BENCHMARK(HouseholdSurvivorWeights)->ArgName("lifeTable")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void SolveBuiltInRiskSurface(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(
        vel::risk::solveRiskSurface(vel::risk::historicalSeries().front(), vel::risk::builtInSurfaceOptions()));
}
BENCHMARK(SolveBuiltInRiskSurface)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
