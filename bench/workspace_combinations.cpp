// The client workspace's combination search on the richest example plan
// (comprehensive-couple) with seven saved what-ifs that never collide: 63 sets visited
// (7 + 21 + 35), each answered with a projection, the plan alone once per batch of
// eight. The board aims to answer within 2 s in the page's worker.
#include <benchmark/benchmark.h>

#include "lib/error.hpp"
#include "plan/examples.hpp"
#include "practice/combinations.hpp"
#include "whatif/levers.hpp"

namespace {

constexpr const char* kSeven[] = {
    R"({"kind":"ssClaimAge","person":"primary","age":70})",
    R"({"kind":"spendingChange","pct":-10})",
    R"({"kind":"inflation","ratePerYear":0.035})",
    R"({"kind":"oneTimeExpense","year":2031,"amount":80000,"label":"Remodel"})",
    R"({"kind":"oneTimeIncome","year":2035,"amount":150000,"label":"Inheritance"})",
    R"({"kind":"recurringExpense","startYear":2028,"years":10,"annualTodayDollars":15000,"label":"Travel"})",
    R"({"kind":"marketShock","startYear":2030,"years":3,"dropPct":0.2})",
};

vel::plan::Plan planWithSeven() {
  vel::plan::Plan plan = vel::plan::buildExamplePlan("comprehensive-couple", "2026-01-01T00:00:00.000Z");
  plan.whatIfs.clear();
  int n = 0;
  for (const char* text : kSeven) {
    vel::schema::Context ctx;
    vel::plan::SavedWhatIf w;
    w.id = "w" + std::to_string(++n);
    w.name = "Question " + std::to_string(n);
    w.createdAt = "2026-01-01T00:00:00Z";
    vel::plan::WhatIfChange change;
    if (!vel::plan::parseWhatIfChange(vel::parseJsonText(text), change, ctx)) throw vel::Error(text);
    w.changes.push_back(change);
    plan.whatIfs.push_back(std::move(w));
  }
  return plan;
}

void CombinationSearchSevenSavedComprehensiveCouple(benchmark::State& state) {
  const auto plan = planWithSeven();
  vel::practice::CombinationSearchOptions o;
  o.currentYear = 2026;
  o.originYear = vel::whatif::planFirstSimulatedYear(plan, 2026);
  o.refData = vel::refdata::bundledRefData();
  for (auto _ : state) {
    const auto s = vel::practice::searchScenarioCombinations(plan, o);
    if (s.visited != 63 || s.skipped != 0) state.SkipWithError("the search did not visit 63 sets");
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(CombinationSearchSevenSavedComprehensiveCouple)->Unit(benchmark::kMillisecond);

}  // namespace
