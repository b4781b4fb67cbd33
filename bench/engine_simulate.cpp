// Projection speed: a 40-year couple plan and every built-in example plan, compiled
// once and projected repeatedly as the searches and simulations do, and the same
// projections through the JSON boundary to set beside the wasm figures of
// bench/wasm/simulate.mjs.
#include <benchmark/benchmark.h>

#include "bench_plans.hpp"

#include <string>

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "plan/examples.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "tests/support/counted_new.hpp"

namespace {

// Runs `body` once per iteration and reports, beside its time, its heap allocations
// per iteration ("allocs"): a projection makes its working storage once per run, so
// the count follows the result's rows, not the years' arithmetic.
template <class Body>
void measure(benchmark::State& state, Body&& body) {
  const auto& count = vel::support::allocationCount;
  const int64_t before = count.load(std::memory_order_relaxed);
  for (auto _ : state) body();
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(count.load(std::memory_order_relaxed) - before),
                                                benchmark::Counter::kAvgIterations);
}

// The example plans' "today", as the wasm benchmark and the tests use it.
constexpr const char* kNow = "2026-05-01T09:30:00.000Z";
constexpr int64_t kCurrentYear = 2026;

vel::Json couplePlan() { return vel::bench::couplePlanJson(); }

vel::engine::SimulateOptions options() {
  vel::engine::SimulateOptions o;
  o.currentYear = kCurrentYear;
  o.validateInput = false;
  return o;
}

void ProjectCouple40Years(benchmark::State& state) {
  const vel::engine::EnginePlan plan = vel::engine::compilePlan(couplePlan());
  const auto opt = options();
  measure(state, [&] { benchmark::DoNotOptimize(vel::engine::simulate(plan, opt)); });
}
BENCHMARK(ProjectCouple40Years)->Unit(benchmark::kMicrosecond);

// The same with every step's records kept, as the boundary's callers get them by
// default: the projection part of SimulateCallCouple40Years.
void ProjectTracedCouple40Years(benchmark::State& state) {
  const vel::engine::EnginePlan plan = vel::engine::compilePlan(couplePlan());
  auto opt = options();
  opt.trace = true;
  measure(state, [&] { benchmark::DoNotOptimize(vel::engine::simulate(plan, opt)); });
}
BENCHMARK(ProjectTracedCouple40Years)->Unit(benchmark::kMicrosecond);

// Writing that traced result as the boundary's JSON text.
void WriteResultCouple40Years(benchmark::State& state) {
  auto opt = options();
  opt.trace = true;
  const vel::engine::SimulationResult result = vel::engine::simulate(vel::engine::compilePlan(couplePlan()), opt);
  measure(state, [&] { benchmark::DoNotOptimize(vel::engine::simulationResultText(result)); });
}
BENCHMARK(WriteResultCouple40Years)->Unit(benchmark::kMicrosecond);

void CompileAndProjectCouple40Years(benchmark::State& state) {
  const vel::Json json = couplePlan();
  const auto opt = options();
  measure(state, [&] { benchmark::DoNotOptimize(vel::engine::simulate(vel::engine::compilePlan(json), opt)); });
}
BENCHMARK(CompileAndProjectCouple40Years)->Unit(benchmark::kMicrosecond);

std::string simulateArgsText(const vel::Json& plan) {
  return vel::toJsonText(vel::Json{{"plan", plan}, {"options", {{"currentYear", kCurrentYear}}}}, 0);
}

// Reading the arguments as the boundary does: the text parsed, the plan record filled
// and compiled; the part of SimulateCallCouple40Years before the projection.
void ReadArgumentsCouple40Years(benchmark::State& state) {
  const std::string args = simulateArgsText(couplePlan());
  measure(state, [&] { benchmark::DoNotOptimize(vel::engine::compilePlan(vel::parseJsonText(args).at("plan"))); });
}
BENCHMARK(ReadArgumentsCouple40Years)->Unit(benchmark::kMicrosecond);

// The whole call as the page makes it: parse, compile, project, write the result.
void SimulateCallCouple40Years(benchmark::State& state) {
  const std::string args = simulateArgsText(couplePlan());
  measure(state, [&] { benchmark::DoNotOptimize(vel::bindings::call("simulate", args)); });
}
BENCHMARK(SimulateCallCouple40Years)->Unit(benchmark::kMicrosecond);

// The call the plan context makes on every edit: the same without the step records.
void SimulateUntracedCallCouple40Years(benchmark::State& state) {
  const std::string args = vel::toJsonText(
      vel::Json{{"plan", couplePlan()}, {"options", {{"currentYear", kCurrentYear}, {"trace", false}}}}, 0);
  measure(state, [&] { benchmark::DoNotOptimize(vel::bindings::call("simulate", args)); });
}
BENCHMARK(SimulateUntracedCallCouple40Years)->Unit(benchmark::kMicrosecond);

// Writing the untraced result: the boundary's share of that call after the projection.
void WriteUntracedResultCouple40Years(benchmark::State& state) {
  const vel::engine::SimulationResult result = vel::engine::simulate(vel::engine::compilePlan(couplePlan()), options());
  measure(state, [&] { benchmark::DoNotOptimize(vel::engine::simulationResultText(result)); });
}
BENCHMARK(WriteUntracedResultCouple40Years)->Unit(benchmark::kMicrosecond);

vel::Json examplePlan(const std::string& id) { return vel::plan::toJson(vel::plan::buildExamplePlan(id, kNow)); }

// One projection and one boundary call per example plan, registered by name so the
// figures read per household.
const bool kExamplesRegistered = [] {
  for (const auto& meta : vel::plan::examplePlanMetas()) {
    const std::string id = meta["id"];
    benchmark::RegisterBenchmark(("ProjectExample/" + id).c_str(), [id](benchmark::State& state) {
      const vel::engine::EnginePlan plan = vel::engine::compilePlan(examplePlan(id));
      const auto opt = options();
      measure(state, [&] { benchmark::DoNotOptimize(vel::engine::simulate(plan, opt)); });
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("SimulateCallExample/" + id).c_str(), [id](benchmark::State& state) {
      const std::string args = simulateArgsText(examplePlan(id));
      measure(state, [&] { benchmark::DoNotOptimize(vel::bindings::call("simulate", args)); });
    })->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
