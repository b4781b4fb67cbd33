// The one-page overview's calls on the richest example plan, through the boundary as
// the page makes them: the all-year label set, one figure's trend, one year's boxes
// and diagrams (traced), a lever set applied and projected with its year view, the
// strategy lens and the milestones. bench/wasm/overview.mjs times the same calls in wasm.
#include <benchmark/benchmark.h>

#include <string>

#include "bindings/registry.hpp"
#include "lib/json.hpp"
#include "plan/examples.hpp"

namespace {

constexpr const char* kOverviewNow = "2026-05-01T09:30:00.000Z";
constexpr int64_t kOverviewYear = 2026;

const vel::Json& overviewPlan() {
  static const vel::Json plan = vel::plan::toJson(vel::plan::buildExamplePlan("comprehensive-couple", kOverviewNow));
  return plan;
}

vel::Json overviewOptions() { return {{"currentYear", kOverviewYear}, {"validateInput", false}}; }

vel::Json overviewCall(const char* name, const vel::Json& args) {
  vel::Json reply = vel::parseJsonText(vel::bindings::call(name, vel::toJsonText(args, 0)));
  return reply["value"];
}

// The eleventh projection year, which the screen opens on.
int64_t openingYear() {
  const vel::Json r = overviewCall("simulate", {{"plan", overviewPlan()}, {"options", overviewOptions()}});
  return r["yearResults"][10]["year"].get<int64_t>();
}

void timeOverviewCall(benchmark::State& state, const char* name, const vel::Json& args) {
  const std::string text = vel::toJsonText(args, 0);
  for (auto _ : state) benchmark::DoNotOptimize(vel::bindings::call(name, text));
}

void BM_EverActiveLabels(benchmark::State& state) {
  timeOverviewCall(state, "everActiveLabels", {{"plan", overviewPlan()}, {"options", overviewOptions()}});
}

void BM_YearOverview(benchmark::State& state) {
  timeOverviewCall(state, "yearOverview",
                   {{"plan", overviewPlan()}, {"year", openingYear()}, {"options", overviewOptions()}});
}

void BM_LeafTrend(benchmark::State& state) {
  const vel::Json view =
      overviewCall("yearOverview", {{"plan", overviewPlan()}, {"year", openingYear()}, {"options", overviewOptions()}});
  vel::Json leaf;
  for (const vel::Json& l : view["view"]["income"]["leaves"])
    if (l["source"].contains("id")) {
      leaf = l;
      break;
    }
  timeOverviewCall(state, "leafTrend",
                   {{"plan", overviewPlan()},
                    {"kind", leaf["source"]["kind"]},
                    {"id", leaf["source"]["id"]},
                    {"label", leaf["label"]},
                    {"options", overviewOptions()}});
}

// A slider move on a lever set: the levers applied, the copy projected, and its year view.
void BM_LeverSetWithYearView(benchmark::State& state) {
  vel::Json spendMore = overviewCall("leversFromPlan", {{"plan", overviewPlan()}})["levers"];
  spendMore["spendingMultiplier"] = 1.2;
  const std::string levers = vel::toJsonText(vel::Json{{"plan", overviewPlan()}, {"levers", spendMore}}, 0);
  const int64_t year = openingYear();
  for (auto _ : state) {
    vel::Json applied = vel::parseJsonText(vel::bindings::call("applyScenarioLevers", levers));
    const vel::Json& shown = applied["value"]["plan"];
    benchmark::DoNotOptimize(vel::bindings::call(
        "simulate", vel::toJsonText(vel::Json{{"plan", shown}, {"options", overviewOptions()}}, 0)));
    benchmark::DoNotOptimize(vel::bindings::call(
        "yearOverview",
        vel::toJsonText(vel::Json{{"plan", shown}, {"year", year}, {"options", overviewOptions()}}, 0)));
  }
}

void BM_StrategyLens(benchmark::State& state) {
  timeOverviewCall(state, "strategyLens", {{"plan", overviewPlan()}, {"currentYear", kOverviewYear}});
}

void BM_MajorEventsByYear(benchmark::State& state) {
  timeOverviewCall(state, "majorEventsByYear", {{"plan", overviewPlan()}});
}

BENCHMARK(BM_EverActiveLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearOverview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeafTrend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeverSetWithYearView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrategyLens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MajorEventsByYear)->Unit(benchmark::kMicrosecond);

}  // namespace
