#include <benchmark/benchmark.h>

#include "lib/json.hpp"

static void JsNumberText(benchmark::State& state) {
  double x = 1234.5678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vel::jsNumberText(x));
    x *= 1.0000001;
  }
}
BENCHMARK(JsNumberText);
