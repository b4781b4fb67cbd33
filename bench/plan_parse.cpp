// Parsing and writing a large plan: the richest example with every list filled,
// as a plan file the size a long-kept household ledger reaches.
#include <benchmark/benchmark.h>

#include "lib/json.hpp"
#include "plan/examples.hpp"
#include "plan/load.hpp"

namespace {

vel::Json largePlan() {
  using vel::Json;
  Json plan = vel::plan::toJson(vel::plan::buildExamplePlan("comprehensive-couple", "2026-01-01T00:00:00.000Z"));
  auto copies = [](const Json& list, int times, const char* idPrefix) {
    Json out = Json::array();
    for (int t = 0; t < times; ++t)
      for (Json item : list) {
        if (item.is_object() && item.contains("id")) item["id"] = std::string(idPrefix) + std::to_string(out.size());
        out.push_back(std::move(item));
      }
    return out;
  };
  plan["budget"] = copies(plan["budget"], 20, "b");
  plan["parkedInvestments"] = copies(plan["investments"], 2, "pi");
  plan["parkedCashAccounts"] = copies(plan["cashAccounts"], 2, "pc");
  plan["children"] = Json::array({{{"id", "k1"}, {"name", "Ada"}, {"dateOfBirth", "2012-02-02"}},
                                  {{"id", "k2"}, {"name", "Ben"}, {"dateOfBirth", "2014-04-04"}}});
  plan["dependents"] = Json::array({{{"id", "d1"}, {"name", "Gran"}, {"startYear", 2027}}});
  plan["termLife"] =
      Json::array({{{"id", "t1"}, {"description", "Term"}, {"insured", "primary"}, {"faceAmount", 500000}}});
  plan["medical"]["combined"] =
      copies(Json::array({{{"id", "m"}, {"description", "Dental"}, {"amount", 60}}}), 30, "m");
  plan["oneTimeEvents"] = copies(
      Json::array({{{"id", "e"}, {"year", 2030}, {"description", "Roof"}, {"amountTodayDollars", 15000}}}), 20, "e");
  plan["notes"] = copies(Json::array({{{"id", "n"},
                                       {"title", "Call"},
                                       {"body", std::string(400, 'x')},
                                       {"createdAt", "2026-01-01T00:00:00.000Z"}}}),
                         50, "n");
  Json entry = {
      {"id", "l"},
      {"date", "2026-01-05"},
      {"month", "2026-01"},
      {"kind", "expense"},
      {"description", "Groceries"},
      {"amount", -123.45},
      {"creditCardItems", Json::array({{{"date", "2026-01-05"}, {"description", "Store"}, {"amount", 50.5}}})}};
  plan["quickTrack"]["ledgerEntries"] = copies(Json::array({entry}), 3000, "l");
  return plan;
}

const vel::Json& plan() {
  static const vel::Json p = largePlan();
  return p;
}

void ParseLargePlan(benchmark::State& state) {
  for (auto _ : state) {
    vel::schema::Context ctx;
    vel::plan::Plan p;
    benchmark::DoNotOptimize(vel::plan::parsePlan(plan(), p, ctx));
  }
}
BENCHMARK(ParseLargePlan)->Unit(benchmark::kMillisecond);

void WriteLargePlan(benchmark::State& state) {
  vel::schema::Context ctx;
  vel::plan::Plan p;
  vel::plan::parsePlan(plan(), p, ctx);
  for (auto _ : state) benchmark::DoNotOptimize(vel::toJsonText(vel::plan::toJson(p), 2));
}
BENCHMARK(WriteLargePlan)->Unit(benchmark::kMillisecond);

void LoadLargePlanFromText(benchmark::State& state) {
  const std::string text = vel::toJsonText(plan(), 2);
  state.counters["bytes"] = static_cast<double>(text.size());
  vel::plan::LoadOptions options;
  options.now = "2026-01-01T00:00:00.000Z";
  for (auto _ : state) benchmark::DoNotOptimize(vel::plan::loadPlan(vel::parseJsonText(text), options));
}
BENCHMARK(LoadLargePlanFromText)->Unit(benchmark::kMillisecond);

}  // namespace
