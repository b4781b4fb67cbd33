// The overview's calls read the kept projection of the plan they name. Each answer must
// be the one a fresh run gives: the kept run is fully traced where the year view once
// traced its year alone, and a changed plan or option must never be answered from the
// run of the one before.
#include <gtest/gtest.h>

#include <string>

#include "bindings/registry.hpp"
#include "lib/json.hpp"
#include "plan/examples.hpp"
#include "plan/load.hpp"
#include "projection/compile.hpp"
#include "projection/simulate.hpp"
#include "reports/year_flow.hpp"
#include "reports/year_view.hpp"

namespace vel {
namespace {

Json keptCallValue(const char* fn, const Json& args) {
  const Json reply = parseJsonText(bindings::call(fn, toJsonText(args)));
  EXPECT_TRUE(reply["ok"]) << fn << ": " << reply.dump();
  return reply["value"];
}

// The year's view made from a run traced in that year alone, as the binding made it
// before the projection was kept.
Json freshYearOverview(const plan::Plan& record, int64_t year, int64_t currentYear) {
  engine::SimulateOptions options;
  options.currentYear = currentYear;
  options.validateInput = false;
  options.traceYear = year;
  const engine::SimulationResult run = engine::simulate(engine::compilePlan(plan::toJson(record)), options);
  for (const projection::YearResult& row : run.yearResults)
    if (row.year == year) {
      reports::YearOverview o;
      o.view = reports::buildYearView(record, row, nullptr);
      o.retirementStartYear = record.retirement.startYear;
      std::string why;
      if (auto d = reports::buildCashFlowDiagram(row, record.retirement.startYear, &why)) o.cashFlow = std::move(*d);
      else o.cashFlowMissing = why;
      if (auto d = reports::buildBalanceDiagram(o.view)) o.balance = std::move(*d);
      if (auto d = reports::buildPortfolioDiagram(row)) o.portfolio = std::move(*d);
      return reports::toJson(o);
    }
  return nullptr;
}

TEST(KeptProjection, AnswersAsAFreshRunAndNeverFromAnotherPlan) {
  const Json options = {{"currentYear", 2026}, {"validateInput", false}, {"riskSurface", nullptr}};
  for (const char* id : {"comprehensive-couple", "pension-couple"}) {
    const plan::Plan record = plan::buildExamplePlan(id, "2026-05-01T09:30:00.000Z");
    const Json plan = plan::toJson(record);
    engine::SimulateOptions untraced;
    untraced.currentYear = 2026;
    untraced.validateInput = false;
    const engine::SimulationResult run = engine::simulate(engine::compilePlan(plan), untraced);
    // Three years asked in turn, the later ones from the kept run.
    for (size_t i : {size_t{0}, size_t{10}, run.yearResults.size() - 1}) {
      const int64_t year = run.yearResults[i].year;
      EXPECT_EQ(keptCallValue("yearOverview", {{"plan", plan}, {"year", year}, {"options", options}}),
                freshYearOverview(record, year, 2026))
          << id << " " << year;
    }
    const Json labels = keptCallValue("everActiveLabels", {{"plan", plan}, {"options", options}});
    EXPECT_EQ(labels, Json(reports::everActiveLabels(record, run.yearResults))) << id;

    // A changed plan is projected again: twice the living expenses move the year's spending.
    Json richer = plan;
    for (Json& line : richer["budget"])
      for (const char* key : {"amount", "retirementAmount"})
        if (line.contains(key) && line[key].is_number()) line[key] = line[key].get<double>() * 2;
    const int64_t year = run.yearResults[5].year;
    const Json before = keptCallValue("yearOverview", {{"plan", plan}, {"year", year}, {"options", options}});
    const Json after = keptCallValue("yearOverview", {{"plan", richer}, {"year", year}, {"options", options}});
    schema::Context ctx;
    const plan::PlanParse parsed = plan::parsePlanDocument(richer, ctx);
    ASSERT_TRUE(parsed.plan) << id;
    EXPECT_EQ(after, freshYearOverview(*parsed.plan, year, 2026)) << id;
    EXPECT_NE(after["view"]["spending"]["total"], before["view"]["spending"]["total"]) << id;
    // And so is a changed option: another current year.
    Json later = options;
    later["currentYear"] = 2027;
    const Json moved = keptCallValue("yearOverview", {{"plan", plan}, {"year", year}, {"options", later}});
    EXPECT_EQ(moved, freshYearOverview(record, year, 2027)) << id;
    // Two plans asked in turn (a scenario beside the plan) are both answered as before.
    EXPECT_EQ(keptCallValue("yearOverview", {{"plan", richer}, {"year", year}, {"options", options}}), after) << id;
    EXPECT_EQ(keptCallValue("yearOverview", {{"plan", plan}, {"year", year}, {"options", later}}), moved) << id;
  }
}

}  // namespace
}  // namespace vel
