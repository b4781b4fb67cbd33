// The household claim grid at both granularities and objectives, the typed call
// the claiming searches make, and the same monthly grid through the JSON boundary.
#include <benchmark/benchmark.h>

#include "bindings/registry.hpp"
#include "rules/ssa/claim.hpp"

namespace {

const vel::ssa::ClaimPerson kA{1961, 2450, 67};
const vel::ssa::ClaimPerson kB{1963, 1100, 67};
const vel::ssa::SurvivorWeights kWeights{0.35, 0.4, 0.25, 84.5, 88.2};

void ClaimGrid(benchmark::State& state, const char* objective, const char* granularity) {
  vel::ssa::ClaimGridOptions opts;
  opts.objective = objective;
  opts.granularity = granularity;
  opts.survivorWeights = kWeights;
  for (auto _ : state) {
    auto grid = vel::ssa::buildHouseholdClaimGrid(kA, kB, 0.025, 95, opts);
    benchmark::DoNotOptimize(grid.max);
  }
}
BENCHMARK_CAPTURE(ClaimGrid, yearly_bothAlive, "bothAlive", "year")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ClaimGrid, monthly_bothAlive, "bothAlive", "month")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ClaimGrid, monthly_survivorWeighted, "survivorWeighted", "month")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ClaimGrid, monthly_survivorFloor, "survivorFloor", "month")->Unit(benchmark::kMillisecond);

void ClaimGridThroughJson(benchmark::State& state) {
  const std::string args =
      R"({"a":{"birthYear":1961,"pia":2450,"fra":67},"b":{"birthYear":1963,"pia":1100,"fra":67},"cola":0.025,)"
      R"("endAge":95,"options":{"objective":"survivorWeighted","granularity":"month","survivorWeights":)"
      R"({"pBothAlive":0.35,"pADiesFirst":0.4,"pBDiesFirst":0.25,"conditionalDeathAgeA":84.5,"conditionalDeathAgeB":88.2}}})";
  for (auto _ : state) benchmark::DoNotOptimize(vel::bindings::call("buildHouseholdClaimGrid", args));
}
BENCHMARK(ClaimGridThroughJson)->Unit(benchmark::kMillisecond);

}  // namespace
