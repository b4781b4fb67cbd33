// The plan-health checklist, callable by name across the JSON boundary: the rule
// catalogue, the two runners, the plan's findings as the plan context keeps them,
// the identity key that decides when they are computed again, and the guidance lists
// (a year's dated actions, the major events, the at-death checklist).
#include <optional>
#include <string>
#include <vector>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "health/catalogue.hpp"
#include "health/coverage.hpp"
#include "health/dated_actions.hpp"
#include "health/major_events.hpp"
#include "health/readiness.hpp"
#include "health/runner.hpp"
#include "projection/compile.hpp"
#include "projection/simulate.hpp"
#include "refdata/store.hpp"

namespace vel::health {
namespace {

namespace args = ::vel::ssa::args;

Json findingsJson(const std::vector<Finding>& findings) {
  Json out = Json::array();
  for (const Finding& f : findings) out.push_back(toJson(f));
  return out;
}

std::optional<BacktestSummary> backtestArg(const Json& a) {
  if (!args::find(a, "backtest")) return std::nullopt;
  return args::record<BacktestSummary>(a, "backtest", parseBacktestSummary);
}

// The projection the page shows for the plan: the same options as "simulate", without
// the trace records.
engine::SimulationResult projection(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                    std::optional<int64_t> currentYear) {
  engine::SimulateOptions options;
  options.currentYear = currentYear;
  options.refData = refData;
  return engine::simulate(engine::compilePlan(plan), options);
}

Json checklistRulesJson(const Json&) {
  Json out = Json::array();
  for (const RuleCatalogEntry& e : checklistRules()) out.push_back(toJson(e));
  return out;
}

// {plan, refData?, today?} → the plan rules' findings, sorted.
Json runPlanChecksJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const refdata::RefDataHandle refData = refdata::refDataFromArgs(a);
  return findingsJson(runPlanChecks({plan, refData->typed, refData->fingerprint, args::optText(a, "today")}));
}

// {plan, refData?, currentYear?, today?, backtest?} → every rule over the plan and its
// projection, sorted, with the clean bill when nothing fired.
Json runChecklistJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const refdata::RefDataHandle refData = refdata::refDataFromArgs(a);
  const auto currentYear = args::optInteger(a, "currentYear");
  const engine::SimulationResult result = projection(plan, refData, currentYear);
  return findingsJson(runChecklist(
      {plan, result, refData->typed, backtestArg(a), currentYear, refData->fingerprint, args::optText(a, "today")}));
}

// The plan context's findings: the whole checklist when the plan projects, the plan
// rules alone when it does not; codes answered by a hidden client tool dropped.
Json planFindingsJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const refdata::RefDataHandle refData = refdata::refDataFromArgs(a);
  const auto currentYear = args::optInteger(a, "currentYear");
  const auto today = args::optText(a, "today");
  std::vector<std::string> hiddenTools;
  if (const Json* hidden = args::find(a, "hiddenClientTools"))
    for (const Json& id : *hidden)
      if (id.is_string()) hiddenTools.push_back(id.get<std::string>());
  std::optional<engine::SimulationResult> result;
  try {
    result = projection(plan, refData, currentYear);
  } catch (const Error&) {
    // A plan the projection refuses still gets its plan rules.
  }
  std::vector<Finding> findings =
      result ? runChecklist({plan, *result, refData->typed, backtestArg(a), currentYear, refData->fingerprint, today})
             : runPlanChecks({plan, refData->typed, refData->fingerprint, today});
  return findingsJson(withoutSuppressedCodes(std::move(findings), hiddenTools));
}

Json planFindingsKeyJson(const Json& a) { return planFindingsKey(args::planRecord(a)); }

// {plan, findings, currentYear?} → the readiness score of the plan's projection
// against the findings the caller chose.
Json readinessScoreJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const refdata::RefDataHandle refData = refdata::refDataFromArgs(a);
  std::vector<Finding> findings;
  for (const Json& f : args::list(a, "findings")) {
    Finding parsed;
    schema::Context ctx;
    if (!parseFinding(f, parsed, ctx)) throw Error(args::recordIssuesReport("findings", ctx.issues));
    findings.push_back(std::move(parsed));
  }
  return toJson(readinessScore(plan, projection(plan, refData, args::optInteger(a, "currentYear")), findings));
}

// {plan, currentYear} → the guaranteed-income coverage of the plan's projection, or null.
Json guaranteedIncomeCoverageJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const int64_t currentYear = args::integer(a, "currentYear");
  const auto coverage =
      guaranteedIncomeCoverage(plan, projection(plan, refdata::refDataFromArgs(a), currentYear), currentYear);
  return coverage ? toJson(*coverage) : Json(nullptr);
}

template <typename T>
Json listJson(const std::vector<T>& items) {
  Json out = Json::array();
  for (const T& item : items) out.push_back(toJson(item));
  return out;
}

// {plan, year, currentYear?, refData?} → the dated actions of `year`, read off that
// year's row of the plan's projection; empty when the projection has no such year.
Json yearDeadlinesJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const int64_t year = args::integer(a, "year");
  const engine::SimulationResult result =
      projection(plan, refdata::refDataFromArgs(a), args::optInteger(a, "currentYear"));
  for (const engine::YearResult& row : result.yearResults)
    if (row.year == year) return listJson(yearDeadlines(plan, row, year));
  return Json::array();
}

Json listMajorEventsJson(const Json& a) { return listJson(listMajorEvents(args::planRecord(a))); }

Json majorEventCategoriesJson(const Json&) { return listJson(majorEventCategories()); }

std::string personIdArg(const Json& a) {
  const auto id = args::optText(a, "personId");
  if (!id) throw Error("The value of personId is missing.");
  return *id;
}

Json deriveAtDeathActionsJson(const Json& a) {
  return listJson(deriveAtDeathActions(args::planRecord(a), personIdArg(a)));
}

Json standardAtDeathActionsJson(const Json& a) { return listJson(standardAtDeathActions(args::planRecord(a))); }

}  // namespace

VEL_EXPORT("checklistRules", checklistRulesJson);
VEL_EXPORT("runPlanChecks", runPlanChecksJson);
VEL_EXPORT("runChecklist", runChecklistJson);
VEL_EXPORT("planFindings", planFindingsJson);
VEL_EXPORT("planFindingsKey", planFindingsKeyJson);
VEL_EXPORT("readinessScore", readinessScoreJson);
VEL_EXPORT("guaranteedIncomeCoverage", guaranteedIncomeCoverageJson);
VEL_EXPORT("yearDeadlines", yearDeadlinesJson);
VEL_EXPORT("listMajorEvents", listMajorEventsJson);
VEL_EXPORT("majorEventCategories", majorEventCategoriesJson);
VEL_EXPORT("deriveAtDeathActions", deriveAtDeathActionsJson);
VEL_EXPORT("standardAtDeathActions", standardAtDeathActionsJson);

}  // namespace vel::health
