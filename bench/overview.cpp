// The one-page overview's calls on the richest example plan, through the boundary as
// the page makes them: the all-year label set, one figure's trend, one year's boxes
// and diagrams (traced), a lever set applied and projected with its year view, the
// strategy lens and the milestones. The boundary keeps the last plan's projection, so
// each call is timed both as a repeat on the same plan and right after an edit (three
// plans in turn, one more than it keeps). bench/wasm/overview.mjs times the same
// calls in wasm.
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

// The plan with its living expenses scaled by `factor`: another key for the boundary.
vel::Json overviewPlanScaled(double factor) {
  vel::Json p = overviewPlan();
  for (vel::Json& line : p["budget"])
    if (line.contains("amount") && line["amount"].is_number()) line["amount"] = line["amount"].get<double>() * factor;
  return p;
}

// Calls on three versions of the plan in turn: the boundary keeps two projections, so
// each call projects its plan again, as after an edit.
void timeOverviewCallAfterEdit(benchmark::State& state, const char* name, vel::Json args) {
  std::string texts[3];
  for (int i = 0; i < 3; ++i) {
    args["plan"] = overviewPlanScaled(1.0 + 0.1 * i);
    texts[i] = vel::toJsonText(args, 0);
  }
  int turn = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vel::bindings::call(name, texts[turn]));
    turn = (turn + 1) % 3;
  }
}

// The label set once the year's view of the same plan is drawn (the screen asks for both
// on each plan change), and on a plan changed since the last call.
void BM_EverActiveLabels(benchmark::State& state) {
  timeOverviewCall(state, "everActiveLabels", {{"plan", overviewPlan()}, {"options", overviewOptions()}});
}

void BM_EverActiveLabelsAfterEdit(benchmark::State& state) {
  timeOverviewCallAfterEdit(state, "everActiveLabels", {{"options", overviewOptions()}});
}

// A move of the year slider: the same plan, another year each time.
void BM_YearOverview(benchmark::State& state) {
  const int64_t first = openingYear();
  std::string texts[2];
  for (int i = 0; i < 2; ++i)
    texts[i] = vel::toJsonText({{"plan", overviewPlan()}, {"year", first + i}, {"options", overviewOptions()}}, 0);
  int turn = 0;
  for (auto _ : state) benchmark::DoNotOptimize(vel::bindings::call("yearOverview", texts[turn ^= 1]));
}

// The year's view on a plan changed since the last call (an edit, or a lever set chosen).
void BM_YearOverviewAfterEdit(benchmark::State& state) {
  timeOverviewCallAfterEdit(state, "yearOverview", {{"year", openingYear()}, {"options", overviewOptions()}});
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

// A switch of lever set: the levers applied, the copy projected, and its year view. Three
// sets in turn, so each switch shows a plan the boundary has not kept.
void BM_LeverSetWithYearView(benchmark::State& state) {
  std::string levers[3];
  for (int i = 0; i < 3; ++i) {
    vel::Json set = overviewCall("leversFromPlan", {{"plan", overviewPlan()}})["levers"];
    set["spendingMultiplier"] = 1.2 + 0.1 * i;
    levers[i] = vel::toJsonText(vel::Json{{"plan", overviewPlan()}, {"levers", set}}, 0);
  }
  const int64_t year = openingYear();
  int turn = 0;
  for (auto _ : state) {
    vel::Json applied = vel::parseJsonText(vel::bindings::call("applyScenarioLevers", levers[turn]));
    turn = (turn + 1) % 3;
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
BENCHMARK(BM_EverActiveLabelsAfterEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearOverview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearOverviewAfterEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeafTrend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeverSetWithYearView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrategyLens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MajorEventsByYear)->Unit(benchmark::kMicrosecond);

}  // namespace
