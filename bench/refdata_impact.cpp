// The review of a staged reference-data bundle, as the Reference Data screen asks for
// it: the bundle diff, the relevance profile and the plan projected with each bundle,
// on the richest example plan (the comprehensive couple). The staged bundle is the
// built-in one with every dollar figure of the federal and IRMAA tables raised 3 %,
// the shape of a new tax year's indexing. bench/wasm/refdata_impact.mjs times the
// same call in wasm.
#include <benchmark/benchmark.h>

#include <string>

#include "bindings/registry.hpp"
#include "lib/json.hpp"
#include "plan/examples.hpp"
#include "refdata/store.hpp"

namespace {

constexpr const char* kImpactNow = "2026-05-01T09:30:00.000Z";

// Dollar figures only (above 1,000, under no key naming a year): rates, ages and years stay.
void indexImpactDollars(vel::Json& v, const std::string& key = "") {
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) indexImpactDollars(it.value(), it.key());
  } else if (v.is_array()) {
    for (auto& item : v) indexImpactDollars(item, key);
  } else if (v.is_number() && v.get<double>() > 1000 && key.find("year") == std::string::npos &&
             key.find("Year") == std::string::npos) {
    v = v.get<double>() * 1.03;
  }
}

std::string loadImpactBundle(const vel::Json& bundle) {
  return vel::bindings::callValue("loadRefData", {{"bundle", bundle}})["fingerprint"];
}

void AnalyzeRefDataImpactCall(benchmark::State& state) {
  const vel::Json active = vel::refdata::bundledRefData()->value();
  vel::Json staged = active;
  indexImpactDollars(staged["federal"]);
  indexImpactDollars(staged["irmaa"]);
  const vel::Json plan = vel::plan::toJson(vel::plan::buildExamplePlan("comprehensive-couple", kImpactNow));
  const std::string args = vel::toJsonText(vel::Json{{"plan", plan},
                                                     {"active", loadImpactBundle(active)},
                                                     {"staged", loadImpactBundle(staged)},
                                                     {"currentYear", 2026}},
                                           0);
  const std::string first = vel::bindings::call("analyzeRefDataImpact", args);
  if (first.find("\"ok\":true") == std::string::npos) {
    state.SkipWithError(first.substr(0, 200).c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(vel::bindings::call("analyzeRefDataImpact", args));
}
BENCHMARK(AnalyzeRefDataImpactCall)->Unit(benchmark::kMillisecond);

}  // namespace
