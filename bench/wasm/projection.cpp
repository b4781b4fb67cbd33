// Projection speed in wasm, without the JSON boundary: the 40-year couple plan and
// every example plan, compiled once and projected repeatedly, as bench_engine_simulate
// does natively (its ProjectCouple40Years and ProjectExample/* figures), so that the
// two set side by side give the wasm/native ratio of the projection itself.
// Built only on request (`make bench`) and run under Node.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "lib/json.hpp"
#include "plan/examples.hpp"
#include "plan/plan.gen.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"

namespace {

// The example plans' "today", as the native benchmark and the tests use it.
constexpr const char* kNow = "2026-05-01T09:30:00.000Z";

// Microseconds per projection: a warm-up, then as many projections as fit in 0.7 s.
double microsecondsPerProjection(const vel::engine::EnginePlan& plan) {
  vel::engine::SimulateOptions options;
  options.currentYear = 2026;
  options.validateInput = false;
  for (int i = 0; i < 30; ++i) vel::engine::simulate(plan, options);
  const auto start = std::chrono::steady_clock::now();
  int runs = 0;
  do {
    vel::engine::simulate(plan, options);
    ++runs;
  } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(700));
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / runs;
}

// Microseconds per run of `body`, timed as above.
template <class Body>
double microsecondsPer(Body&& body) {
  for (int i = 0; i < 30; ++i) body();
  const auto start = std::chrono::steady_clock::now();
  int runs = 0;
  do {
    body();
    ++runs;
  } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(700));
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / runs;
}

// The parts of a boundary call in wasm, as bench_engine_simulate times them natively
// (ReadArgumentsCouple40Years, ProjectTracedCouple40Years, WriteResultCouple40Years).
void boundaryParts(const std::string& planText) {
  const std::string args = "{\"plan\":" + planText + ",\"options\":{\"currentYear\":2026}}";
  std::printf("wasm reading the arguments, 40-year couple: %.1f µs\n",
              microsecondsPer([&] { vel::engine::compilePlan(vel::parseJsonText(args).at("plan")); }));
  const auto plan = vel::engine::compilePlan(vel::parseJsonText(planText));
  vel::engine::SimulateOptions options;
  options.currentYear = 2026;
  options.validateInput = false;
  options.trace = true;
  std::printf("wasm traced projection, 40-year couple: %.1f µs\n",
              microsecondsPer([&] { vel::engine::simulate(plan, options); }));
  const auto result = vel::engine::simulate(plan, options);
  std::printf("wasm writing the result, 40-year couple: %.1f µs\n",
              microsecondsPer([&] { vel::engine::simulationResultText(result); }));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    const auto plan = vel::engine::compilePlan(vel::parseJsonText(text.str()));
    std::printf("wasm projection, 40-year couple: %.1f µs\n", microsecondsPerProjection(plan));
    boundaryParts(text.str());
  }
  for (const auto& meta : vel::plan::examplePlanMetas()) {
    const std::string id = meta["id"];
    const auto plan = vel::engine::compilePlan(vel::plan::toJson(vel::plan::buildExamplePlan(id, kNow)));
    std::printf("wasm projection, %s: %.1f µs\n", id.c_str(), microsecondsPerProjection(plan));
  }
}
