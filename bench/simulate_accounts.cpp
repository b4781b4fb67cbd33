// Projection time against the number of accounts: the 40-year couple plan with its
// four investment accounts copied until it holds 100, 1,000 and 4,000, projected
// through the JSON boundary as the page calls it. The time should grow in proportion
// to the accounts (Google Benchmark fits the order and prints it as "BigO").
#include <benchmark/benchmark.h>

#include "bench_plans.hpp"

#include <string>

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "lib/json.hpp"

namespace {

vel::Json couplePlan() { return vel::bench::couplePlanJson(); }

// The simulate arguments for the couple plan with `accounts` investment accounts.
std::string argumentsWithAccounts(int64_t accounts) {
  vel::Json plan = couplePlan();
  const vel::Json originals = plan["investments"];
  vel::Json investments = vel::Json::array();
  for (int64_t k = 0; k < accounts; ++k) {
    vel::Json a = originals[static_cast<size_t>(k) % originals.size()];
    a["id"] = a["id"].get<std::string>() + "-" + std::to_string(k);
    a["balance"] = a["balance"].get<double>() / static_cast<double>(accounts);
    if (a.contains("costBasis")) a["costBasis"] = a["costBasis"].get<double>() / static_cast<double>(accounts);
    investments.push_back(std::move(a));
  }
  plan["investments"] = std::move(investments);
  const vel::Json args{{"plan", plan}, {"options", {{"currentYear", 2026}, {"trace", false}}}};
  return vel::toJsonText(args);
}

void SimulateManyAccounts(benchmark::State& state) {
  const std::string args = argumentsWithAccounts(state.range(0));
  for (auto _ : state) {
    const std::string reply = vel::bindings::call("simulate", args);
    if (reply.rfind("{\"ok\":true", 0) != 0) {
      state.SkipWithError(reply.substr(0, 300).c_str());
      break;
    }
    benchmark::DoNotOptimize(reply);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(SimulateManyAccounts)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
