// Reference data: what loading a bundle costs (text → schema → fingerprint), and
// the lookups the projection makes every simulated year.
#include <benchmark/benchmark.h>

#include "lib/json.hpp"
#include "refdata/fingerprint.hpp"
#include "refdata/lookups.hpp"
#include "refdata/store.hpp"

using namespace vel;
using namespace vel::refdata;

static void BuiltInBundleParse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(buildBundledRefData());
}
BENCHMARK(BuiltInBundleParse)->Unit(benchmark::kMillisecond);

// What start-up spends instead: the record the build encoded, read back.
static void BuiltInBundleRecord(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bundledRefDataRecord());
}
BENCHMARK(BuiltInBundleRecord)->Unit(benchmark::kMillisecond);

// The parts of the JSON route: the text parsed into a record (schema checks included),
// the record written as a JSON value, and that value written as text.
static void BuiltInBundleTextToRecord(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bundledRefDataParsed());
}
BENCHMARK(BuiltInBundleTextToRecord)->Unit(benchmark::kMillisecond);

static void BuiltInBundleRecordToJson(benchmark::State& state) {
  const RefData& typed = bundledRefData()->typed;
  for (auto _ : state) benchmark::DoNotOptimize(toJson(typed));
}
BENCHMARK(BuiltInBundleRecordToJson)->Unit(benchmark::kMillisecond);

static void BuiltInBundleJsonToText(benchmark::State& state) {
  const Json& value = bundledRefData()->value();
  for (auto _ : state) {
    std::string out;
    appendJsonText(out, value);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BuiltInBundleJsonToText)->Unit(benchmark::kMillisecond);

static void BundleTextLoad(benchmark::State& state) {
  Json other = bundledRefData()->value();
  other["irmaa"]["basePartBPremiumMonthly"] = 210.0;
  const std::string text = toJsonText(other);
  for (auto _ : state) benchmark::DoNotOptimize(loadRefDataText(text));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BundleTextLoad)->Unit(benchmark::kMillisecond);

static void Fingerprint(benchmark::State& state) {
  const Json& value = bundledRefData()->value();
  for (auto _ : state) benchmark::DoNotOptimize(refDataFingerprint(value));
}
BENCHMARK(Fingerprint)->Unit(benchmark::kMillisecond);

static void FindByFingerprint(benchmark::State& state) {
  const std::string fp = bundledRefData()->fingerprint();
  for (auto _ : state) benchmark::DoNotOptimize(findRefData(fp));
}
BENCHMARK(FindByFingerprint);

static void IrmaaTierLookup(benchmark::State& state) {
  const IrmaaData& irmaa = bundledRefData()->typed.irmaa;
  double magi = 100000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(irmaaTierFor(irmaa, 2031, magi, IrmaaColumn::Joint));
    magi = magi > 900000 ? 100000 : magi + 7919;
  }
}
BENCHMARK(IrmaaTierLookup);

static void RmdPeriod(benchmark::State& state) {
  const RmdTable& rmd = bundledRefData()->typed.rmd;
  double age = 73;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rmdDistributionPeriod(rmd, age));
    age = age >= 110 ? 73 : age + 1;
  }
}
BENCHMARK(RmdPeriod);

static void LifeExpectancyLookup(benchmark::State& state) {
  const LifeExpectancyTable& table = bundledRefData()->typed.lifeExpectancy;
  double age = 40;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lookupLifeExpectancy(table, age, 2026, std::nullopt, std::nullopt));
    age = age >= 100 ? 40 : age + 1;
  }
}
BENCHMARK(LifeExpectancyLookup);

static void StateRulesByCode(benchmark::State& state) {
  const RefData& typed = bundledRefData()->typed;
  const char* codes[] = {"CA", "NY", "TX", "WY", "AL"};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(typed.states.states.find(codes[i]));
    i = (i + 1) % 5;
  }
}
BENCHMARK(StateRulesByCode);
