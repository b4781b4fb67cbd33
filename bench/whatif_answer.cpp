// What-if answers on the 40-year couple: one question of three changes (two full
// projections), twenty saved questions re-answered at once (the baseline projected
// once, then one projection each) and one by one, and the three-change question
// through the JSON boundary as the page calls it; and Compare's six plans (the open
// plan and five saved questions applied to it) projected through the boundary.
#include <benchmark/benchmark.h>

#include "bench_plans.hpp"

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "plan/load.hpp"
#include "whatif/answer.hpp"
#include "whatif/levers.hpp"

namespace {

using namespace vel::whatif;

vel::plan::Plan couplePlan() { return vel::bench::couplePlanRecord(); }

// Parses one change through the generated schema. A literal the schema rejects throws with its own
// JSON text as the message, so a benchmark broken by a schema change shows which question no
// longer parses.
vel::plan::WhatIfChange change(const char* json) {
  vel::schema::Context ctx;
  vel::plan::WhatIfChange c;
  if (!vel::plan::parseWhatIfChange(vel::parseJsonText(json), c, ctx)) throw vel::Error(json);
  return c;
}

// Kept as JSON text because it is used in two forms: threeChanges() parses it into records for the
// direct call, while the boundary benchmark places the same JSON in its arguments. Both therefore
// ask the same question, and their times can be compared.
constexpr const char* kThree[] = {
    R"({"kind":"oneTimeExpense","year":2031,"amount":80000,"label":"Remodel"})",
    R"({"kind":"ssClaimAge","person":"primary","age":70})",
    R"({"kind":"marketShock","startYear":2030,"years":3,"dropPct":0.2})",
};

std::vector<vel::plan::WhatIfChange> threeChanges() {
  std::vector<vel::plan::WhatIfChange> out;
  for (const char* c : kThree) out.push_back(change(c));
  return out;
}

// Twenty saved questions of one to three changes each.
std::vector<std::vector<vel::plan::WhatIfChange>> twentyQuestions() {
  const char* kinds[] = {
      R"({"kind":"retireYear","person":"primary","year":2029})",
      R"({"kind":"ssClaimAge","person":"spouse","age":67})",
      R"({"kind":"spendingChange","pct":-10})",
      R"({"kind":"inflation","ratePerYear":0.04})",
      R"({"kind":"partTimeIncome","person":"primary","startYear":2027,"years":4,"annualTodayDollars":30000})",
      R"({"kind":"oneTimeIncome","year":2035,"amount":250000,"label":"Inheritance"})",
      R"({"kind":"recurringExpense","startYear":2028,"years":10,"annualTodayDollars":15000,"label":"Travel"})",
      R"({"kind":"survivor","deceased":"spouse","year":2045})",
      R"({"kind":"rothConversions","targetRate":0.22,"startYear":2027,"stopYear":2032,"annualCapTodayDollars":null})",
      R"({"kind":"sellProperty","propertyId":"h1","saleYear":2045})",
  };
  std::vector<std::vector<vel::plan::WhatIfChange>> out;
  // The first kind cycles with i % 10, so each of the ten leads two questions. Odd questions add
  // the kind three places on, which can never be the leading one: question 9 starts with
  // sellProperty and adds kinds[12 % 10], the spending change of -10.
  for (int i = 0; i < 20; ++i) {
    std::vector<vel::plan::WhatIfChange> q{change(kinds[i % 10])};
    if (i % 2) q.push_back(change(kinds[(i + 3) % 10]));
    if (i % 3 == 0) q.push_back(change(kThree[i % 3]));
    out.push_back(q);
  }
  return out;
}

// The current year is fixed at 2026 rather than read from the clock, so the amount of work stays
// the same whenever the benchmark runs. The origin year is derived from the plan and that same
// year, and the boundary benchmarks reuse it.
WhatIfOptions options(const vel::plan::Plan& plan) {
  WhatIfOptions o;
  o.currentYear = 2026;
  o.originYear = planFirstSimulatedYear(plan, 2026);
  return o;
}

void AnswerThreeChangesCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  // The plan, changes, reference data and options are built before the loop, so only the answering
  // is timed.
  const auto changes = threeChanges();
  const auto ref = vel::refdata::bundledRefData();
  const WhatIfOptions o = options(plan);
  for (auto _ : state) {
    const WhatIfResult r = answerWhatIf(plan, ref, changes, o);
    // The time of an unanswered question would not stand for the work being measured, so the run
    // is reported as an error.
    if (!r.ok) state.SkipWithError("the question was not answered");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(AnswerThreeChangesCouple40Years)->Unit(benchmark::kMillisecond);

// One iteration answers all twenty lists in a single call, so the reported time is for the whole
// batch. Plan, lists, reference data and options match the one-by-one benchmark, which leaves the
// batching as the difference between the two.
void TwentySavedReansweredTogetherCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto lists = twentyQuestions();
  const auto ref = vel::refdata::bundledRefData();
  const WhatIfOptions o = options(plan);
  for (auto _ : state) benchmark::DoNotOptimize(answerWhatIfs(plan, ref, lists, o));
}
BENCHMARK(TwentySavedReansweredTogetherCouple40Years)->Unit(benchmark::kMillisecond);

// One iteration is the full pass over the twenty lists, not a single answer, which keeps the
// figure on the same scale as the batch call.
void TwentySavedReansweredOneByOneCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto lists = twentyQuestions();
  const auto ref = vel::refdata::bundledRefData();
  const WhatIfOptions o = options(plan);
  for (auto _ : state)
    for (const auto& l : lists) benchmark::DoNotOptimize(answerWhatIf(plan, ref, l, o));
}
BENCHMARK(TwentySavedReansweredOneByOneCouple40Years)->Unit(benchmark::kMillisecond);

void AnswerThreeChangesCallCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  vel::Json args = vel::Json::object();
  args["plan"] = vel::bench::couplePlanJson();
  args["changes"] = vel::Json::array();
  for (const char* c : kThree) args["changes"].push_back(vel::parseJsonText(c));
  args["options"] = {{"originYear", options(plan).originYear}, {"currentYear", 2026}};
  // The arguments are serialised once, before timing starts. Each iteration hands over the same
  // text, so the cost of building it on the caller's side is not counted, nor is parsing the
  // reply.
  const std::string text = vel::toJsonText(args);
  for (auto _ : state) benchmark::DoNotOptimize(vel::bindings::call("answerWhatIf", text));
}
BENCHMARK(AnswerThreeChangesCallCouple40Years)->Unit(benchmark::kMillisecond);

// Compare with six plans chosen: the open plan and five saved questions applied to it,
// each projected from the calendar year through the boundary, as the screen runs them.
void CompareSixPlansCallCouple40Years(benchmark::State& state) {
  // The record is needed only to derive the origin year; the calls themselves carry planJson.
  const auto plan = couplePlan();
  const vel::Json planJson = vel::bench::couplePlanJson();
  const vel::Json simulateOptions = {{"currentYear", 2026}, {"validateInput", false}, {"trace", false}};
  // The open plan's own call goes in first, so the loop below has five places left to fill.
  std::vector<std::string> calls{vel::toJsonText(vel::Json{{"plan", planJson}, {"options", simulateOptions}})};
  const auto lists = twentyQuestions();
  // Questions that do not apply are passed over and later ones take their places: if questions 0
  // and 3 fail, 5 and 6 are used. The loop ends at six calls or when the twenty questions run out.
  for (std::size_t i = 0; calls.size() < 6 && i < lists.size(); ++i) {
    vel::Json args = {{"plan", planJson}, {"options", {{"originYear", options(plan).originYear}}}};
    args["changes"] = vel::Json::array();
    for (const auto& c : lists[i]) args["changes"].push_back(vel::plan::toJson(c));
    // Applying the changes happens here, outside the timed loop, so the benchmark measures only
    // the simulate calls on plans that are already changed.
    const vel::Json reply = vel::parseJsonText(vel::bindings::call("projectChanges", vel::toJsonText(args)));
    const vel::Json& projected = reply.at("value");
    if (!projected.at("ok").get<bool>()) continue;
    calls.push_back(vel::toJsonText(vel::Json{{"plan", projected.at("plan")}, {"options", simulateOptions}}));
  }
  // With fewer than six calls the time would cover less work than the name says.
  if (calls.size() < 6) state.SkipWithError("fewer than five questions applied");
  // One iteration runs the six calls in turn, so the figure is their sum, not the time per plan.
  for (auto _ : state)
    for (const auto& text : calls) benchmark::DoNotOptimize(vel::bindings::call("simulate", text));
}
BENCHMARK(CompareSixPlansCallCouple40Years)->Unit(benchmark::kMillisecond);

}  // namespace
