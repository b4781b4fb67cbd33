// The engine viewer and the Medicare cost view: a year traced on its own against the
// untraced run the plan context makes (the aim: at most 1.5 times its cost), the
// sixteen steps of a year, and the Medicare summary, on the 40-year couple plan and
// the richest example plan. bench/wasm/engine_viewer.mjs times the same calls in wasm.
#include <benchmark/benchmark.h>

#include "bench_plans.hpp"

#include <string>

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "plan/examples.hpp"
#include "projection/compile.hpp"
#include "projection/simulate.hpp"
#include "refdata/store.hpp"
#include "reports/engine_steps.hpp"
#include "reports/medicare_cost.hpp"

namespace {

constexpr const char* kNow = "2026-05-01T09:30:00.000Z";
constexpr int64_t kCurrentYear = 2026;

vel::Json couplePlan() { return vel::bench::couplePlanJson(); }

vel::Json richestPlan() { return vel::plan::toJson(vel::plan::buildExamplePlan("comprehensive-couple", kNow)); }

vel::engine::SimulateOptions options() {
  vel::engine::SimulateOptions o;
  o.currentYear = kCurrentYear;
  o.validateInput = false;
  return o;
}

// The middle year of the plan's projection.
int64_t middleYear(const vel::engine::EnginePlan& plan) {
  const auto r = vel::engine::simulate(plan, options());
  return r.yearResults[r.yearResults.size() / 2].year;
}

template <class MakePlan>
void registerFor(const char* name, MakePlan makePlan) {
  const std::string n = name;
  benchmark::RegisterBenchmark(("ProjectUntraced/" + n).c_str(), [=](benchmark::State& state) {
    const auto plan = vel::engine::compilePlan(makePlan());
    const auto opt = options();
    for (auto _ : state) benchmark::DoNotOptimize(vel::engine::simulate(plan, opt));
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("ProjectOneYearTraced/" + n).c_str(), [=](benchmark::State& state) {
    const auto plan = vel::engine::compilePlan(makePlan());
    auto opt = options();
    opt.traceYear = middleYear(plan);
    for (auto _ : state) benchmark::DoNotOptimize(vel::engine::simulate(plan, opt));
  })->Unit(benchmark::kMicrosecond);
  // The boundary calls as the page makes them: parse, compile, project, write.
  benchmark::RegisterBenchmark(("SimulateUntracedCall/" + n).c_str(), [=](benchmark::State& state) {
    const std::string args = vel::toJsonText(
        vel::Json{{"plan", makePlan()}, {"options", {{"currentYear", kCurrentYear}, {"trace", false}}}}, 0);
    for (auto _ : state) benchmark::DoNotOptimize(vel::bindings::call("simulate", args));
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("TracedYearCall/" + n).c_str(), [=](benchmark::State& state) {
    const vel::Json plan = makePlan();
    const std::string args = vel::toJsonText(vel::Json{{"plan", plan},
                                                       {"year", middleYear(vel::engine::compilePlan(plan))},
                                                       {"options", {{"currentYear", kCurrentYear}}}},
                                             0);
    for (auto _ : state) benchmark::DoNotOptimize(vel::bindings::call("tracedYear", args));
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("EngineYearViewCall/" + n).c_str(), [=](benchmark::State& state) {
    const vel::Json plan = makePlan();
    const std::string args = vel::toJsonText(vel::Json{{"plan", plan},
                                                       {"year", middleYear(vel::engine::compilePlan(plan))},
                                                       {"options", {{"currentYear", kCurrentYear}}}},
                                             0);
    for (auto _ : state) benchmark::DoNotOptimize(vel::bindings::call("engineYearView", args));
  })->Unit(benchmark::kMicrosecond);
  // The step views of one traced year, the projection aside.
  benchmark::RegisterBenchmark(("StepViews/" + n).c_str(), [=](benchmark::State& state) {
    const auto plan = vel::engine::compilePlan(makePlan());
    auto opt = options();
    opt.traceYear = middleYear(plan);
    const auto result = vel::engine::simulate(plan, opt);
    const auto& year = result.yearResults[result.yearResults.size() / 2];
    for (auto _ : state) benchmark::DoNotOptimize(vel::reports::engineYearView(year, {&plan.property, kCurrentYear}));
  })->Unit(benchmark::kMicrosecond);
  // The Medicare summary of a projection, the projection aside.
  benchmark::RegisterBenchmark(("SummarizeMedicareCost/" + n).c_str(), [=](benchmark::State& state) {
    const auto plan = vel::engine::compilePlan(makePlan());
    const auto result = vel::engine::simulate(plan, options());
    const auto& irmaa = vel::refdata::bundledRefData()->typed.irmaa;
    for (auto _ : state)
      benchmark::DoNotOptimize(vel::reports::summarizeMedicareCost({plan, irmaa, result, kCurrentYear}));
  })->Unit(benchmark::kMicrosecond);
}

const bool kRegistered = [] {
  registerFor("couple-40-years", couplePlan);
  registerFor("comprehensive-couple", richestPlan);
  return true;
}();

}  // namespace
