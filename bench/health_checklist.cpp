// Plan-health checklist speed: every rule over the richest example plan and its
// projection (computed once, as the plan context has it after an edit), the plan
// rules alone, and the whole "planFindings" call through the JSON boundary (parse,
// project, check, write) to set beside the wasm figures of bench/wasm/health.mjs.
#include <benchmark/benchmark.h>

#include "bindings/registry.hpp"
#include "health/runner.hpp"
#include "plan/examples.hpp"
#include "projection/compile.hpp"
#include "projection/simulate.hpp"
#include "refdata/store.hpp"

namespace {

// The example plans' "today", as the other benchmarks and the tests use it.
constexpr const char* kNow = "2026-05-01T09:30:00.000Z";
constexpr const char* kToday = "2026-05-01";
constexpr int64_t kCurrentYear = 2026;
constexpr const char* kRichestExample = "comprehensive-couple";

struct Fixture {
  vel::plan::Plan plan = vel::plan::buildExamplePlan(kRichestExample, kNow);
  vel::refdata::RefDataHandle refData = vel::refdata::bundledRefData();
  vel::engine::SimulationResult result = [this] {
    vel::engine::SimulateOptions o;
    o.currentYear = kCurrentYear;
    o.refData = refData;
    return vel::engine::simulate(vel::engine::compilePlan(plan), o);
  }();
};

const Fixture& fixture() {
  static const Fixture f;
  return f;
}

void RunChecklistRichestExample(benchmark::State& state) {
  const Fixture& f = fixture();
  const vel::health::BacktestSummary backtest{0.9, 0.85, 60};
  for (auto _ : state)
    benchmark::DoNotOptimize(vel::health::runChecklist(
        {f.plan, f.result, f.refData->typed, backtest, kCurrentYear, f.refData->fingerprint(), std::string(kToday)}));
}
BENCHMARK(RunChecklistRichestExample)->Unit(benchmark::kMicrosecond);

void RunPlanChecksRichestExample(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        vel::health::runPlanChecks({f.plan, f.refData->typed, f.refData->fingerprint(), std::string(kToday)}));
}
BENCHMARK(RunPlanChecksRichestExample)->Unit(benchmark::kMicrosecond);

void PlanFindingsKeyRichestExample(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(vel::health::planFindingsKey(f.plan));
}
BENCHMARK(PlanFindingsKeyRichestExample)->Unit(benchmark::kMicrosecond);

void PlanFindingsCallRichestExample(benchmark::State& state) {
  const std::string args =
      vel::Json{{"plan", toJson(fixture().plan)}, {"today", kToday}, {"currentYear", kCurrentYear}}.dump();
  for (auto _ : state) benchmark::DoNotOptimize(vel::bindings::call("planFindings", args));
}
BENCHMARK(PlanFindingsCallRichestExample)->Unit(benchmark::kMicrosecond);

}  // namespace
