// The What If Explorer's heavier stress runs on the 40-year couple: the benefit-cut
// ladder (four projections), the survivor's death years for one spouse, the survivor
// pace timeline (two projections), a relocation's working-years effect, the stress
// story and the backtest tab (each a backtest from every start year of the record).
#include <benchmark/benchmark.h>

#include "bench_plans.hpp"

#include "decisions/survivor_tax.hpp"
#include "risk/history.hpp"
#include "whatif/stress.hpp"

namespace {

using namespace vel::whatif;

vel::decisions::SearchContext context() { return {vel::refdata::bundledRefData(), 2026, nullptr}; }

void BenefitCutLadderCouple40Years(benchmark::State& state) {
  const auto plan = vel::bench::couplePlanRecord();
  const auto ctx = context();
  for (auto _ : state) benchmark::DoNotOptimize(benefitCutLadder(plan, ctx, defaultBenefitCutRungs()));
}
BENCHMARK(BenefitCutLadderCouple40Years)->Unit(benchmark::kMillisecond);

void SurvivorTaxDeltasBothSpousesCouple40Years(benchmark::State& state) {
  const auto plan = vel::bench::couplePlanRecord();
  const auto ctx = context();
  for (auto _ : state) {
    benchmark::DoNotOptimize(vel::decisions::survivorTaxDeltas(plan, ctx, vel::plan::IndividualId::primary));
    benchmark::DoNotOptimize(vel::decisions::survivorTaxDeltas(plan, ctx, vel::plan::IndividualId::spouse));
  }
}
BENCHMARK(SurvivorTaxDeltasBothSpousesCouple40Years)->Unit(benchmark::kMillisecond);

void SurvivorPaceTimelineCouple40Years(benchmark::State& state) {
  const auto plan = vel::bench::couplePlanRecord();
  const auto ctx = context();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        survivorPaceTimeline(plan, ctx, vel::plan::IndividualId::primary, 2040, SurvivorPaceId::moderate22));
}
BENCHMARK(SurvivorPaceTimelineCouple40Years)->Unit(benchmark::kMillisecond);

void StressStoryWorstCouple40Years(benchmark::State& state) {
  const auto plan = vel::bench::couplePlanRecord();
  const auto ctx = context();
  for (auto _ : state) benchmark::DoNotOptimize(stressStory(plan, ctx, StressStoryMode::worst, 0, std::nullopt));
}
BENCHMARK(StressStoryWorstCouple40Years)->Unit(benchmark::kMillisecond);

// The historical backtest tab at 60/40 on the first built-in record: one projection per
// start year, read into the tab's lines and rows.
void BacktestTabCouple40Years(benchmark::State& state) {
  const auto plan = vel::bench::couplePlanRecord();
  const auto ctx = context();
  const vel::risk::AssetMix mix{.stocks = 0.6, .bonds = 0.4, .cash = 0};
  const auto& series = vel::risk::historicalSeries().front();
  for (auto _ : state) benchmark::DoNotOptimize(backtestTab(plan, ctx, mix, series));
}
BENCHMARK(BacktestTabCouple40Years)->Unit(benchmark::kMillisecond);

}  // namespace
