// The plan-health checklist, callable by name across the JSON boundary: the rule
// catalogue, the two runners, the plan's findings as the plan context keeps them,
// the identity key that decides when they are computed again, and the guidance lists
// (a year's dated actions, the major events, the at-death checklist), the affordability
// figures, the plan-health counts and prompts, the plan's summaries and estate figures,
// the budget's entry depth and balance history, the strategy profile's readings, and the
// Social Security claims the earnings test holds back.
#include <optional>
#include <string>
#include <vector>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "health/affordability.hpp"
#include "health/balance_history.hpp"
#include "health/catalogue.hpp"
#include "health/coverage.hpp"
#include "health/dated_actions.hpp"
#include "health/entry_depth.hpp"
#include "health/entry_labels.hpp"
#include "health/estate_figures.hpp"
#include "health/families.gen.hpp"
#include "health/feature_families.hpp"
#include "health/fixit.hpp"
#include "health/guidance.hpp"
#include "health/interactions.hpp"
#include "health/major_events.hpp"
#include "health/medical_entry.hpp"
#include "health/overview.hpp"
#include "health/plan_totals.hpp"
#include "health/prompts.hpp"
#include "health/readiness.hpp"
#include "health/relocation.hpp"
#include "health/runner.hpp"
#include "health/simple_entry.hpp"
#include "health/strategy.gen.hpp"
#include "health/strategy.hpp"
#include "health/summaries.hpp"
#include "lib/schedule.hpp"
#include "projection/compile.hpp"
#include "projection/compile_helpers.hpp"
#include "projection/simulate.hpp"
#include "refdata/overrides.hpp"
#include "refdata/store.hpp"

namespace vel::health {
namespace {

namespace args = ::vel::ssa::args;

// Findings keep the order they come in, so any sorting must be done before this point. No findings
// gives an empty list, not null.
Json findingsJson(const std::vector<Finding>& findings) {
  Json out = Json::array();
  for (const Finding& f : findings) out.push_back(toJson(f));
  return out;
}

// An absent backtest is no error: it gives none, and the checklist runs without one. One that is
// there goes through its parser.
std::optional<BacktestSummary> backtestArg(const Json& a) {
  if (!args::find(a, "backtest")) return std::nullopt;
  return args::record<BacktestSummary>(a, "backtest", parseBacktestSummary);
}

// The projection the page shows for the plan: the same options as "simulate", without
// the trace records.
engine::SimulationResult projection(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                    std::optional<int64_t> currentYear) {
  // Options not set here keep their defaults. A missing currentYear is passed on as none, so the
  // simulation chooses what to do without it.
  engine::SimulateOptions options;
  options.currentYear = currentYear;
  options.refData = refData;
  return engine::simulate(engine::compilePlan(plan), options);
}

// The same, none when the projection refuses the plan.
std::optional<engine::SimulationResult> projectionIfAny(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                                        std::optional<int64_t> currentYear) {
  // Error alone is turned into none; an exception of another type still reaches the caller. The
  // reference data is read before this function is entered, so an Error from reading it is not
  // swallowed here.
  try {
    return projection(plan, refData, currentYear);
  } catch (const Error&) { return std::nullopt; }
}

// The argument is unnamed because the catalogue depends on nothing the caller sends.
Json checklistRulesJson(const Json&) {
  Json out = Json::array();
  for (const RuleCatalogEntry& e : checklistRules()) out.push_back(toJson(e));
  return out;
}

// {plan, refData?, today?} → the plan rules' findings, sorted.
Json runPlanChecksJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const refdata::RefDataHandle refData = refdata::refDataFromArgs(a);
  // No projection runs for the plan rules, so this works on a plan the simulation would refuse.
  // The bundle sits in a local because both its typed tables and its fingerprint are needed.
  return findingsJson(runPlanChecks({plan, refData->typed, refData->fingerprint(), args::optText(a, "today")}));
}

// {plan, refData?, currentYear?, today?, backtest?} → every rule over the plan and its
// projection, sorted, with the clean bill when nothing fired.
Json runChecklistJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const refdata::RefDataHandle refData = refdata::refDataFromArgs(a);
  const auto currentYear = args::optInteger(a, "currentYear");
  // A refusal by the projection leaves this function as an Error. planFindings, by contrast, falls
  // back to the plan rules.
  const engine::SimulationResult result = projection(plan, refData, currentYear);
  return findingsJson(runChecklist(
      {plan, result, refData->typed, backtestArg(a), currentYear, refData->fingerprint(), args::optText(a, "today")}));
}

// The plan context's findings: the whole checklist when the plan projects, the plan
// rules alone when it does not; codes answered by a hidden client tool dropped.
Json planFindingsJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const refdata::RefDataHandle refData = refdata::refDataFromArgs(a);
  const auto currentYear = args::optInteger(a, "currentYear");
  const auto today = args::optText(a, "today");
  std::vector<std::string> hiddenTools;
  // Entries that are not text are passed over without an error, and a missing list hides nothing.
  if (const Json* hidden = args::find(a, "hiddenClientTools"))
    for (const Json& id : *hidden)
      if (id.is_string()) hiddenTools.push_back(id.get<std::string>());
  // Stays empty when the projection throws, and the choice of runner below rests on that. The plan
  // and the reference data are read before the try, so an Error in either still fails the call.
  std::optional<engine::SimulationResult> result;
  try {
    result = projection(plan, refData, currentYear);
  } catch (const Error&) {
    // A plan the projection refuses still gets its plan rules.
  }
  // Just one branch is evaluated, so the backtest is not even read when there is no projection,
  // and a malformed one goes unnoticed then. The plan rules get no currentYear either.
  std::vector<Finding> findings =
      result ? runChecklist({plan, *result, refData->typed, backtestArg(a), currentYear, refData->fingerprint(), today})
             : runPlanChecks({plan, refData->typed, refData->fingerprint(), today});
  // Dropping codes comes last, so hidden tools do not change which rules run, and the checklist
  // settles its clean bill before anything is removed.
  return findingsJson(withoutSuppressedCodes(std::move(findings), hiddenTools));
}

// The plan is the sole input, so a change of reference data, year or backtest alone leaves the key
// as it was.
Json planFindingsKeyJson(const Json& a) { return planFindingsKey(args::planRecord(a)); }

// {plan, findings, currentYear?} → the readiness score of the plan's projection
// against the findings the caller chose.
Json readinessScoreJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const refdata::RefDataHandle refData = refdata::refDataFromArgs(a);
  // The findings come from the caller and are not computed again here, so they may be a chosen
  // part of the checklist's result.
  const std::vector<Finding> findings = args::recordList(a, "findings", parseFinding);
  return toJson(readinessScore(plan, projection(plan, refData, args::optInteger(a, "currentYear")), findings));
}

// {plan, currentYear} → the guaranteed-income coverage of the plan's projection, or null.
Json guaranteedIncomeCoverageJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  // The year is required here because it serves twice, for the projection and for the coverage;
  // both have to speak of the same year.
  const int64_t currentYear = args::integer(a, "currentYear");
  const auto coverage =
      guaranteedIncomeCoverage(plan, projection(plan, refdata::refDataFromArgs(a), currentYear), currentYear);
  // Null tells the caller there is no coverage to show, which is not the same as a coverage of
  // zero.
  return coverage ? toJson(*coverage) : Json(nullptr);
}

// The call to toJson is resolved by the item's type when the template is used, so a writer
// declared in that type's own namespace is enough to make a new record type work here.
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
  // The first row with the year answers. With rows for 2025 to 2035, asking for 2040 matches none
  // and falls through to the empty list.
  for (const engine::YearResult& row : result.yearResults)
    if (row.year == year) return listJson(yearDeadlines(plan, row, year));
  return Json::array();
}

// The events come from the plan alone; no projection runs and no reference data is read.
Json listMajorEventsJson(const Json& a) { return listJson(listMajorEvents(args::planRecord(a))); }
Json majorEventsByYearJson(const Json& a) { return listJson(majorEventsByYear(args::planRecord(a))); }

// A fixed list that does not depend on the plan, hence the unnamed argument.
Json majorEventCategoriesJson(const Json&) { return listJson(majorEventCategories()); }

// Checks that an id was given, not that the plan has such a person; a function that needs the
// person looks the id up itself.
std::string personIdArg(const Json& a) {
  const auto id = args::optText(a, "personId");
  if (!id) throw Error("The value of personId is missing.");
  return *id;
}

// The id is handed on as it was read, so how an unknown person is treated is decided in
// deriveAtDeathActions.
Json deriveAtDeathActionsJson(const Json& a) {
  return listJson(deriveAtDeathActions(args::planRecord(a), personIdArg(a)));
}

// The counterpart of the function above that needs no personId.
Json standardAtDeathActionsJson(const Json& a) { return listJson(standardAtDeathActions(args::planRecord(a))); }

// ---- affordability --------------------------------------------------------------

Json modestBudgetForJson(const Json& a) {
  // The temporary bundle lives until the end of this statement, long enough for the call that
  // reads its tables. No budget becomes null.
  const auto budget = modestBudgetFor(args::planRecord(a), refdata::refDataFromArgs(a)->typed);
  return budget ? toJson(*budget) : Json(nullptr);
}

Json affordabilityComparisonJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const refdata::RefDataHandle refData = refdata::refDataFromArgs(a);
  // The comparison needs the projection, so a plan the simulation refuses fails the call instead
  // of giving null.
  const engine::SimulationResult result = projection(plan, refData, args::optInteger(a, "currentYear"));
  const auto comparison = affordabilityComparison(plan, refData->typed, &result);
  return comparison ? toJson(*comparison) : Json(nullptr);
}

// Needs a state but no plan, so a figure can be asked for on its own. A state without a figure
// gives null.
Json rppForJson(const Json& a) {
  const auto rpp = rppFor(args::text(a, "state"), refdata::refDataFromArgs(a)->typed);
  return rpp ? Json(*rpp) : Json(nullptr);
}

// ---- a move to another state ----------------------------------------------------

Json costOfLivingComparisonJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const refdata::RefDataHandle refData = refdata::refDataFromArgs(a);
  // A refused plan does not end the comparison: it gets a null projection and decides for itself
  // what can still be said.
  const auto result = projectionIfAny(plan, refData, args::optInteger(a, "currentYear"));
  // The target state is required, while the override of its figure is optional and is passed as
  // none when absent.
  const auto comparison = costOfLivingComparison(plan, refData->typed, result ? &*result : nullptr,
                                                 args::text(a, "targetState"), args::optNumber(a, "targetRppOverride"));
  return comparison ? toJson(*comparison) : Json(nullptr);
}

// Both price levels come from the caller, so they are not looked up for a state here. The plan
// serves just for the projection, which may be missing.
Json relocationBudgetSeriesJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const auto result = projectionIfAny(plan, refdata::refDataFromArgs(a), args::optInteger(a, "currentYear"));
  return listJson(
      relocationBudgetSeries(result ? &*result : nullptr, args::number(a, "currentRpp"), args::number(a, "targetRpp")));
}

// No projection is run at this level; the bundle's handle goes in whole, not just its typed
// tables. No rows at all gives null.
Json stateTaxRowsJson(const Json& a) {
  const auto rows = stateTaxRows(args::planRecord(a), refdata::refDataFromArgs(a), args::integer(a, "currentYear"),
                                 args::text(a, "targetState"));
  return rows ? toJson(*rows) : Json(nullptr);
}

// Takes the same four inputs as stateTaxRows but gives one record, or null when there is nothing
// to compare.
Json stateTaxComparisonJson(const Json& a) {
  const auto comparison = stateTaxComparison(args::planRecord(a), refdata::refDataFromArgs(a),
                                             args::integer(a, "currentYear"), args::text(a, "targetState"));
  return comparison ? toJson(*comparison) : Json(nullptr);
}

Json relocationComparisonJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const refdata::RefDataHandle refData = refdata::refDataFromArgs(a);
  // The one year feeds both the projection and the tax side, so the two halves of the comparison
  // cannot drift apart.
  const int64_t currentYear = args::integer(a, "currentYear");
  // Without a projection there is no first-year budget to scale; the tax rows still try.
  const auto result = projectionIfAny(plan, refData, currentYear);
  // There is no null branch: a plan without a projection still gets a record back.
  return toJson(
      relocationComparison(plan, refData, result ? &*result : nullptr, currentYear, args::text(a, "targetState")));
}

// No target state is asked for, and the answer is a record in every case that does not throw.
Json stateComparisonJson(const Json& a) {
  return toJson(stateComparison(args::planRecord(a), refdata::refDataFromArgs(a), args::integer(a, "currentYear")));
}

// The line follows the state's tax as the projection sees it: with the plan's own
// reference-data overrides applied.
Json syncAlternativeLocalTaxLineJson(const Json& a) {
  // The overrides are read from the plan as it was sent, and the result is a handle of its own.
  // The line must be worked out from this one, since the bundle in args lacks the plan's changes.
  const refdata::RefDataHandle refData = engine::applyPlanRefDataOverrides(
      refdata::refDataFromArgs(a), engine::planRefDataOverrides(args::raw(a, "plan")));
  return plan::toJson(syncAlternativeLocalTaxLine(args::planRecord(a), refData->typed));
}

// Unlike the function above, it applies no overrides to the bundle before the call.
Json stateHasNoIncomeTaxJson(const Json& a) {
  return stateHasNoIncomeTax(args::planRecord(a), refdata::refDataFromArgs(a)->typed);
}

// ---- fix-it walkthroughs ---------------------------------------------------------

Json findingLocationRouteJson(const Json& a) {
  // The location may be missing, as a finding need not have one; the lookup then gets none, and no
  // route becomes null.
  const auto route = findingLocationRoute(args::optText(a, "location"));
  return route ? toJson(*route) : Json(nullptr);
}

// Shared by the two walkthrough calls, so both accept the same shape of finding.
Finding findingArg(const Json& a) { return args::record<Finding>(a, "finding", parseFinding); }

// {plan, finding, refData?} → the finding's walkthrough on the plan, or null.
Json buildFixItJson(const Json& a) {
  const auto result = buildFixIt(args::planRecord(a), refdata::refDataFromArgs(a)->typed, findingArg(a));
  return result ? toJson(*result) : Json(nullptr);
}

// Gives the steps without the rest of the walkthrough. Null means there is no list of steps, while
// an empty list stays an empty list.
Json fixItStepsJson(const Json& a) {
  const auto steps = fixItSteps(args::planRecord(a), refdata::refDataFromArgs(a)->typed, findingArg(a));
  return steps ? listJson(*steps) : Json(nullptr);
}

// ---- counts and prompts ---------------------------------------------------------

std::vector<Finding> findingsArg(const Json& a) { return args::recordList(a, "findings", parseFinding); }

// Stricter than the reading of hiddenClientTools in planFindings: a value that is not a list, or
// an item that is not text, throws. A missing key is still fine and gives no texts.
std::vector<std::string> textsArg(const Json& a, const char* key) {
  std::vector<std::string> out;
  if (const Json* list = args::find(a, key)) {
    if (!list->is_array()) throw Error(std::string("The value of ") + key + " must be a list.");
    for (const Json& item : *list) {
      if (!item.is_string()) throw Error(std::string("The items of ") + key + " must be text.");
      out.push_back(item.get<std::string>());
    }
  }
  return out;
}

// Diagnostics are read leniently. An entry that is not an object, has no text severity or carries
// an unknown one is left out, so [5, {}] adds nothing to the count and raises no error.
Json countActionableFindingsJson(const Json& a) {
  std::vector<projection::Severity> diagnostics;
  if (const Json* list = args::find(a, "diagnostics"))
    for (const Json& d : *list)
      if (const Json* s = d.is_object() ? args::find(d, "severity") : nullptr; s && s->is_string())
        if (projection::Severity parsed{}; projection::fromString(s->get<std::string>(), parsed))
          diagnostics.push_back(parsed);
  // The three inputs are handled apart: findings must parse, diagnostics were filtered above, and
  // hidden codes must be a list of texts when given.
  return toJson(countActionableFindings(findingsArg(a), diagnostics, textsArg(a, "hiddenCodes")));
}

// The counts are taken as sent. Nothing checks that total agrees with critical and warnings, so
// the caller must keep them in step.
Json planHealthBadgeTextJson(const Json& a) {
  const Json& counts = args::object(a, "counts");
  PlanHealthCounts c;
  c.critical = args::integer(counts, "critical");
  c.warnings = args::integer(counts, "warnings");
  c.total = args::integer(counts, "total");
  return planHealthBadgeText(c);
}

// Year and today are both required and come from the caller, so the same input gives the same
// prompts whatever the clock says.
Json promptCandidatesJson(const Json& a) {
  return findingsJson(
      promptCandidates(args::planRecord(a), findingsArg(a), args::integer(a, "year"), args::text(a, "today")));
}

// Reads the same arguments as promptCandidates but gives one finding, or null when there is
// nothing to ask.
Json nextPromptJson(const Json& a) {
  const auto next = nextPrompt(args::planRecord(a), findingsArg(a), args::integer(a, "year"), args::text(a, "today"));
  return next ? toJson(*next) : Json(nullptr);
}

Json recordPromptAnswerJson(const Json& a) {
  std::vector<plan::DismissedPrompt> list;
  // Every stored answer must parse before the new one is recorded; the first bad one ends the
  // call. The context is made afresh for each record, so the report names the issues of that
  // record alone.
  for (const Json& d : args::list(a, "dismissedPrompts")) {
    plan::DismissedPrompt parsed;
    schema::Context ctx;
    if (!plan::parseDismissedPrompt(d, parsed, ctx))
      throw Error(args::recordIssuesReport("dismissedPrompts", ctx.issues));
    list.push_back(std::move(parsed));
  }
  plan::DismissedPromptKind kind{};
  // The kind is checked before the list is handed over, so an unknown word cannot be recorded as
  // an answer.
  if (!plan::fromString(args::text(a, "kind"), kind)) throw Error("The value of kind must be snoozed or never.");
  Json out = Json::array();
  // The list is moved in and the resulting list comes back whole. Nothing is kept here between
  // calls, so the caller must hold on to what it receives.
  for (const plan::DismissedPrompt& d :
       recordPromptAnswer(std::move(list), args::text(a, "code"), kind, args::text(a, "today")))
    out.push_back(plan::toJson(d));
  return out;
}

// The phase is written as its text, not as a number, so the order of the enum does not matter to
// callers.
Json lifePhaseForYearJson(const Json& a) {
  return std::string(toString(lifePhaseForYear(args::planRecord(a), args::integer(a, "year"))));
}

// Null when the plan gives no such year.
Json earliestRmdYearJson(const Json& a) {
  const auto year = earliestRmdYear(args::planRecord(a));
  return year ? Json(*year) : Json(nullptr);
}

// ---- summaries and estate figures -----------------------------------------------

// {plan, today, storedSections?}: the section visibility maps kept outside the plan, by key.
Json planSetupSummaryJson(const Json& a) {
  // Stored maps are read leniently, because they are kept outside the plan: if storedSections is
  // not an object, it counts as absent.
  SectionMaps stored;
  if (const Json* maps = args::find(a, "storedSections"); maps && maps->is_object())
    for (auto screen = maps->begin(); screen != maps->end(); ++screen) {
      // Bad parts are dropped one by one. From {"s1": {"a": true, "b": 1}, "s2": 3} there remains
      // s1 with a alone; s2 is gone.
      if (!screen->is_object()) continue;
      schema::OrderedMap<bool> shown;
      for (auto section = screen->begin(); section != screen->end(); ++section)
        if (section->is_boolean()) shown.set(section.key(), section->get<bool>());
      // A screen whose flags were all dropped is still stored, with an empty map, so it differs
      // from a screen that was not sent.
      stored.set(screen.key(), std::move(shown));
    }
  return listJson(planSetupSummary(args::planRecord(a), args::text(a, "today"), stored));
}

// Plain texts have no record writer, so listJson does not fit them and they get this helper.
Json textListJson(const std::vector<std::string>& items) {
  Json out = Json::array();
  for (const std::string& item : items) out.push_back(item);
  return out;
}

// Both group lists are fixed and take nothing from the caller.
Json setupGroupsJson(const Json&) { return textListJson(setupGroups()); }
Json setupReportGroupsJson(const Json&) { return textListJson(setupReportGroups()); }

// {plan, currentYear?, todayDollarsFrom?}: amounts in that year's dollars when given.
Json overviewFiguresJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const engine::SimulationResult result =
      projection(plan, refdata::refDataFromArgs(a), args::optInteger(a, "currentYear"));
  // Without todayDollarsFrom the amounts stay in the dollars of their own year.
  const auto from = args::optInteger(a, "todayDollarsFrom");
  const engine::RateTable inflation = engine::rateTableOf(plan.retirement.inflation);
  // Amounts are brought back by dividing by the inflation factor between the two years: with a
  // factor of 1.03, an amount of 1,030 becomes 1,000. The function holds references to the locals
  // around it, so it must not be kept beyond this call.
  const MoneyOfYear money = [&](double amount, int64_t year) {
    return from ? amount / engine::inflationFactorToYear(inflation, plan.retirement.startYear, year, *from) : amount;
  };
  return toJson(overviewFigures(plan, result, money));
}

// The ratio is measured on a projection run here, so a plan the simulation refuses raises an
// Error.
Json fundedRatioJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  return toJson(fundedRatio(plan, projection(plan, refdata::refDataFromArgs(a), args::optInteger(a, "currentYear"))));
}

// Keeps a missing year apart from year 0: none is written as null.
Json optionalYear(std::optional<int64_t> year) { return year ? Json(*year) : Json(nullptr); }

// Null means depletionYear found no year in the projection. A plan that cannot be projected raises
// an Error instead, so the two cases are not mixed up.
Json depletionYearJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  return optionalYear(depletionYear(projection(plan, refdata::refDataFromArgs(a), args::optInteger(a, "currentYear"))));
}

// Null and Error are kept apart in the same way as for the depletion year.
Json lastProjectionYearJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  return optionalYear(
      lastProjectionYear(projection(plan, refdata::refDataFromArgs(a), args::optInteger(a, "currentYear"))));
}

Json ageOnDateJson(const Json& a) {
  // The helper is made for years but writes any optional whole number; here it carries an age.
  // Both dates are required texts, and today's date is not filled in.
  return optionalYear(ageOnDate(args::text(a, "dateOfBirth"), args::text(a, "onDate")));
}

// The grant stands alone in the call, so one can be valued before it is part of a plan.
Json equityGrantValueJson(const Json& a) {
  return equityGrantValue(args::record<plan::EquityGrant>(a, "grant", plan::parseEquityGrant));
}

// {trustId?, bequestAllocations?}: how far an asset's bequest is settled.
Json bequestStatusJson(const Json& a) {
  // An explicit null for trustId counts as absent, so a caller may send the asset's field as it
  // is.
  const auto trustId =
      args::find(a, "trustId") && !args::find(a, "trustId")->is_null() ? args::optText(a, "trustId") : std::nullopt;
  std::optional<std::vector<plan::BequestAllocation>> allocations;
  // Null and a missing key both leave the allocations as none, but an empty list gives a list with
  // nothing in it. The emplace before the loop keeps these two states apart.
  if (const Json* list = args::find(a, "bequestAllocations"); list && !list->is_null()) {
    allocations.emplace();
    for (const Json& item : args::list(a, "bequestAllocations")) {
      plan::BequestAllocation parsed;
      schema::Context ctx;
      // One bad allocation refuses the whole call, since leaving it out could change how far the
      // bequest seems settled.
      if (!plan::parseBequestAllocation(item, parsed, ctx))
        throw Error(args::recordIssuesReport("bequestAllocations", ctx.issues));
      allocations->push_back(std::move(parsed));
    }
  }
  // The words are picked by the number of the status, so their order must match the order of the
  // enum. A status added or moved there without a change here would give the wrong word or read
  // past the end.
  static constexpr const char* kStatus[] = {"trust", "unassigned", "complete", "partial"};
  return std::string(kStatus[static_cast<int>(bequestStatus(trustId ? &*trustId : nullptr, allocations))]);
}

// A missing record is handed on as null, so an intake that was not started reaches the functions
// below without an error.
Json intakeRecordArg(const Json& a) {
  const Json* record = args::find(a, "record");
  return record ? *record : Json(nullptr);
}

Json unansweredIntakeFactsJson(const Json& a) { return listJson(unansweredIntakeFacts(intakeRecordArg(a))); }

// The sentence is built from the same list of facts that unansweredIntakeFacts returns, so the two
// agree for the same record.
Json intakeGapSentenceJson(const Json& a) { return intakeGapSentence(unansweredIntakeFacts(intakeRecordArg(a))); }

Json ltcIntakeBandsJson(const Json& a) { return toJson(ltcIntakeBands(args::planRecord(a))); }

// The assets are taken from the plan as it stands; no projection is run here.
Json estateAssetsJson(const Json& a) { return listJson(estateAssets(args::planRecord(a))); }

// Starting from an object makes a plan without totals come out as {} and not as null.
Json totalsJson(const schema::OrderedMap<double>& totals) {
  Json out = Json::object();
  for (const auto& [key, value] : totals.entries) out[key] = value;
  return out;
}

// The trust and heir totals share one shape, an amount for each key, and so one writer.
Json trustTotalsJson(const Json& a) { return totalsJson(trustTotals(args::planRecord(a))); }

Json heirTotalsJson(const Json& a) { return totalsJson(heirTotals(args::planRecord(a))); }

Json heirDistributionJson(const Json& a) { return toJson(heirDistribution(args::planRecord(a))); }

// {plan, currentYear}: the pre-retirement balance chart's rows, before the projection's years.
Json preRetirementBalancesJson(const Json& a) {
  Json out = Json::array();
  // The plan's year comes from the caller, as the rows have to end where the caller's projection
  // begins.
  for (const PreRetirementRow& row : preRetirementBalances(args::planRecord(a), args::integer(a, "currentYear")))
    out.push_back(toJson(row));
  return out;
}

// A bare number, without a record around it. The next two functions work from this same figure.
Json terminalEstateTodayJson(const Json& a) {
  return terminalEstateToday(args::planRecord(a), refdata::refDataFromArgs(a));
}

// The estate is worked out here from the same plan and bundle and is not taken from the caller, so
// the answer cannot rest on an outdated figure.
Json bequestGoalAnswerJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  return toJson(bequestGoalAnswer(plan, terminalEstateToday(plan, refdata::refDataFromArgs(a))));
}

// Built like bequestGoalAnswer: the plan is read once and used for both the estate and the answer.
Json givingAnswerJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  return toJson(givingAnswer(plan, terminalEstateToday(plan, refdata::refDataFromArgs(a))));
}

// Needs the plan alone, with no estate figure and so no reference data.
Json heirsAnswerJson(const Json& a) { return toJson(heirsAnswer(args::planRecord(a))); }

// ---- budget depth and balance history -------------------------------------------

std::optional<plan::Frequency> frequencyArg(const Json& a, const char* key) {
  // None means the caller left the frequency out; a text that is not a frequency throws. What none
  // leads to differs below: a new debt line becomes monthly, while a patch leaves the field unset.
  const auto text = args::optText(a, key);
  if (!text) return std::nullopt;
  plan::Frequency f{};
  if (!plan::fromString(*text, f)) throw Error(std::string("The value of ") + key + " is not a frequency.");
  return f;
}

// The budget edits below read a plan, pass it through one change and send the whole plan back.
// Nothing is stored here, so an edit is lost unless the caller keeps the plan it gets.
Json planJson(const plan::Plan& plan) { return plan::toJson(plan); }

// Both of these read the plan without changing it, and answer with a bare value.
Json isItemizedJson(const Json& a) { return isItemized(args::planRecord(a)); }
Json catchAllAnnualJson(const Json& a) { return catchAllAnnual(args::planRecord(a)); }

// The amount is annual whatever the frequency says; a missing frequency goes in as none.
Json writeTotalJson(const Json& a) {
  return planJson(writeTotal(args::planRecord(a), args::number(a, "annual"), frequencyArg(a, "frequency")));
}

// Takes a share where writeTotal takes an amount, and treats the frequency the same way.
Json writeSplitJson(const Json& a) {
  return planJson(writeSplit(args::planRecord(a), args::number(a, "share"), frequencyArg(a, "frequency")));
}

Json addDebtLineJson(const Json& a) {
  // Description and amount are required for a new line. A missing frequency becomes monthly, and a
  // missing stopYear stays none.
  DebtLineInput debt;
  debt.description = args::text(a, "description");
  debt.amount = args::number(a, "amount");
  debt.frequency = frequencyArg(a, "frequency").value_or(plan::Frequency::monthly);
  debt.stopYear = args::optInteger(a, "stopYear");
  return planJson(addDebtLine(args::planRecord(a), debt));
}

Json updateDebtLineJson(const Json& a) {
  // A patch holds just what the caller sent: a field that is absent stays unset, which is why no
  // default is put in for the frequency as there is for a new line.
  DebtLinePatch patch;
  patch.description = args::optText(a, "description");
  patch.amount = args::optNumber(a, "amount");
  patch.frequency = frequencyArg(a, "frequency");
  // The key is looked for apart from its value, so a patch without stopYear leaves the field as it
  // was built, and one with the key assigns what is read.
  if (a.is_object() && a.contains("stopYear")) patch.stopYear = args::optInteger(a, "stopYear");
  return planJson(updateDebtLine(args::planRecord(a), args::text(a, "id"), patch));
}

// The id is not checked here; what happens to an unknown one is up to removeBudgetLine.
Json removeBudgetLineJson(const Json& a) {
  return planJson(removeBudgetLine(args::planRecord(a), args::text(a, "id")));
}

// Shared by the check and the write below, so both see the line in the same way.
plan::BudgetLineItem lineArg(const Json& a) {
  return args::record<plan::BudgetLineItem>(a, "line", plan::parseBudgetLineItem);
}

// Takes the same plan and line as writeLineAbsorbing and changes nothing, so the question can be
// put before the write.
Json exceedsCatchAllJson(const Json& a) { return exceedsCatchAll(args::planRecord(a), lineArg(a)); }
Json writeLineAbsorbingJson(const Json& a) { return planJson(writeLineAbsorbing(args::planRecord(a), lineArg(a))); }

// The time comes from the caller as text, so the result does not hang on a clock read here.
Json collapseToSplitJson(const Json& a) { return planJson(collapseToSplit(args::planRecord(a), args::text(a, "now"))); }

// Null when there is nothing to tell about a collapse; undoCollapse takes the same plan.
Json collapseUndoInfoJson(const Json& a) {
  const auto info = collapseUndoInfo(args::planRecord(a));
  return info ? toJson(*info) : Json(nullptr);
}

Json undoCollapseJson(const Json& a) { return planJson(undoCollapse(args::planRecord(a))); }
Json requiredBudgetTotalJson(const Json& a) { return requiredBudgetTotal(args::planRecord(a)); }
Json optionalBudgetTotalJson(const Json& a) { return optionalBudgetTotal(args::planRecord(a)); }

// The history is refused as a whole when one snapshot does not parse, since a gap could shift the
// returns and flows worked out from it. The order sent is kept.
std::vector<plan::BalanceSnapshot> historyArg(const Json& a) {
  std::vector<plan::BalanceSnapshot> out;
  for (const Json& s : args::list(a, "history")) {
    plan::BalanceSnapshot parsed;
    schema::Context ctx;
    if (!plan::parseBalanceSnapshot(s, parsed, ctx)) throw Error(args::recordIssuesReport("history", ctx.issues));
    out.push_back(std::move(parsed));
  }
  return out;
}

// The history sent is not changed in place; the list that comes back replaces it.
Json recordBalanceSnapshotJson(const Json& a) {
  const auto snapshot = args::record<plan::BalanceSnapshot>(a, "snapshot", plan::parseBalanceSnapshot);
  Json out = Json::array();
  for (const plan::BalanceSnapshot& s : recordBalanceSnapshot(historyArg(a), snapshot)) out.push_back(plan::toJson(s));
  return out;
}

// Null when no return can be formed from the history, so that it is not mistaken for a return of
// 0.
Json realizedAnnualReturnJson(const Json& a) {
  const auto r = realizedAnnualReturn(historyArg(a));
  return r ? Json(*r) : Json(nullptr);
}

// The realized return may be left out, because realizedAnnualReturn can come back with none; the
// assumed one is required.
Json compareWithAssumedReturnJson(const Json& a) {
  return std::string(toString(compareWithAssumedReturn(args::optNumber(a, "realized"), args::number(a, "assumed"))));
}

Json balanceFlowTotalsJson(const Json& a) { return toJson(balanceFlowTotals(historyArg(a))); }

// Takes the whole handle of the bundle and answers with a bare number.
Json feeDragJson(const Json& a) { return feeDrag(args::planRecord(a), refdata::refDataFromArgs(a)); }

// Lines keep the order of the list given, which matters for the call that sorts them by cost.
Json linesJson(const std::vector<plan::BudgetLineItem>& lines) {
  Json out = Json::array();
  for (const plan::BudgetLineItem& l : lines) out.push_back(plan::toJson(l));
  return out;
}

// The order by cost is made in optionalLinesByCost and is carried over unchanged.
Json optionalLinesByCostJson(const Json& a) { return linesJson(optionalLinesByCost(args::planRecord(a))); }
Json debtLinesJson(const Json& a) { return linesJson(debtLines(args::planRecord(a))); }
Json debtAnnualJson(const Json& a) { return debtAnnual(args::planRecord(a)); }
// Works on plain numbers without a plan. Leaving out includesHousing means false, so a caller
// whose total does contain housing has to say so.
Json netOfHousingJson(const Json& a) {
  return netOfHousing(args::number(a, "total"), args::number(a, "housing"), args::flag(a, "includesHousing", false));
}

// ---- totals and medical depth ---------------------------------------------------

Json hasSingleHomeJson(const Json& a) { return hasSingleHome(args::planRecord(a)); }
Json hasSingleVehicleJson(const Json& a) { return hasSingleVehicle(args::planRecord(a)); }
Json monthlyHousingPaymentJson(const Json& a) { return monthlyHousingPayment(args::planRecord(a)); }
Json housingAnnualTotalsJson(const Json& a) { return toJson(housingAnnualTotals(args::planRecord(a))); }
Json vehicleAnnualTotalsJson(const Json& a) { return toJson(vehicleAnnualTotals(args::planRecord(a))); }
Json medicalAnnualTotalJson(const Json& a) { return medicalAnnualTotal(args::planRecord(a)); }
Json healthExtrasAnnualJson(const Json& a) { return toJson(healthExtrasAnnual(args::planRecord(a))); }

// Index 0 is the first person's list, any other the second's.
std::size_t personIndexArg(const Json& a) { return args::integer(a, "personIndex") == 0 ? 0 : 1; }

// Two enums meet here: one reads the text, the other is what the calculations take. The text must
// be B or D, so anything that is not B at the last line is D.
MedicarePart partArg(const Json& a) {
  MedicarePartKind kind{};
  if (!fromString(args::text(a, "part"), kind)) throw Error("The value of part must be B or D.");
  return kind == MedicarePartKind::B ? MedicarePart::B : MedicarePart::D;
}

// The reference points into the plan passed in, so callers must keep that plan in a named local.
// Ids are compared as text, and an unknown person throws.
const plan::Individual& personArg(const plan::Plan& plan, const Json& a) {
  const std::string id = personIdArg(a);
  for (const plan::Individual& i : plan.individuals)
    if (plan::toString(i.id) == id) return i;
  throw Error("The plan has no person " + id + ".");
}

// A missing or unknown cover throws; no default is chosen for the caller.
plan::PreMedicareCoverage coverageArg(const Json& a) {
  plan::PreMedicareCoverage c{};
  if (!plan::fromString(args::text(a, "coverage"), c)) throw Error("The value of coverage is not a kind of cover.");
  return c;
}

// Part B needs the reference data as well as the plan, which Part D below does not.
Json partBMonthlyJson(const Json& a) {
  return partBMonthly(args::planRecord(a), personIndexArg(a), refdata::refDataFromArgs(a)->typed);
}
Json partDMonthlyJson(const Json& a) { return partDMonthly(args::planRecord(a), personIndexArg(a)); }
// A missing monthly amount is passed on as none rather than as 0, so the two can be told apart.
Json setPartDMonthlyJson(const Json& a) {
  return planJson(setPartDMonthly(args::planRecord(a), personIndexArg(a), args::optNumber(a, "monthly")));
}
Json isSsDeductedJson(const Json& a) { return isSsDeducted(args::planRecord(a), personIndexArg(a), partArg(a)); }
// Leaving out value means false, so a call that wants the deduction on has to send true.
Json setSsDeductedJson(const Json& a) {
  return planJson(setSsDeducted(args::planRecord(a), personIndexArg(a), partArg(a), args::flag(a, "value", false)));
}
Json preMedicareCoverageOfJson(const Json& a) {
  // The plan gets a name because personArg returns a reference into it; a temporary inside each
  // call would leave that reference pointing at a different plan.
  const plan::Plan plan = args::planRecord(a);
  return std::string(plan::toString(preMedicareCoverageOf(plan, personArg(plan, a))));
}
// Passes the id as text and does not look the person up, unlike the reading function above.
Json setPreMedicareCoverageJson(const Json& a) {
  return planJson(setPreMedicareCoverage(args::planRecord(a), personIdArg(a), coverageArg(a)));
}
Json employerPremiumOfJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  // No premium becomes null, which stays distinct from a premium of 0.
  const auto premium = employerPremiumOf(plan, personArg(plan, a));
  return premium ? Json(*premium) : Json(nullptr);
}
// The counterpart of the reading above: a missing monthly amount goes in as none.
Json setEmployerPremiumJson(const Json& a) {
  return planJson(setEmployerPremium(args::planRecord(a), personIdArg(a), args::optNumber(a, "monthly")));
}
// Gives a bare number, with no null case as there is for the employer premium.
Json oopOfJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  return oopOf(plan, personArg(plan, a));
}
// The amount is annual here, where the premiums above are monthly.
Json setPersonOopJson(const Json& a) {
  return planJson(setPersonOop(args::planRecord(a), personIdArg(a), args::optNumber(a, "annual")));
}
// An empty list means the plan has no such blocker; the entries are plain texts.
Json simpleMedicalBlockersJson(const Json& a) { return textListJson(simpleMedicalBlockers(args::planRecord(a))); }

// ---- label tables ----------------------------------------------------------------

Json entryLabelTablesJson(const Json&) { return toJson(entryLabelTables()); }
// This label and the anchor below are looked up from a text alone, without a plan.
Json bucketLabelJson(const Json& a) { return bucketLabel(args::text(a, "bucket")); }
Json budgetCategoryAnchorJson(const Json& a) { return budgetCategoryAnchor(args::text(a, "category")); }

// ---- feature families -----------------------------------------------------------

Json hiddenFamiliesJson(const Json& a) {
  Json out = Json::array();
  // The family's id, label and the reason are copied into strings of the record, so the result
  // does not depend on the tables they come from.
  for (const HiddenFamily& h : hiddenFamilies(args::planRecord(a), textsArg(a, "findingCodes")))
    out.push_back(toJson(HiddenFamilyEntry{std::string(h.family->id), std::string(h.family->label),
                                           std::string(hiddenReasonText(h.reason))}));
  return out;
}

// The same inputs as hiddenFamilies, but keyed by feature, so a caller can look up one feature
// directly. With nothing hidden the result is {}.
Json hiddenFeatureReasonsJson(const Json& a) {
  Json out = Json::object();
  for (const auto& [feature, reason] : hiddenFeatureReasons(args::planRecord(a), textsArg(a, "findingCodes")))
    out[feature] = std::string(hiddenReasonText(reason));
  return out;
}

Json familyOfFeatureJson(const Json& a) {
  // The result is a pointer that is null for a feature without a family, so it must be tested
  // before the id is read.
  const FeatureFamily* family = familyForFeature(args::text(a, "featureId"));
  return family ? Json(std::string(family->id)) : Json(nullptr);
}

// An edit like those of the budget: the changed plan comes back and has to be kept by the caller.
Json unhideFamilyJson(const Json& a) { return planJson(unhideFamily(args::planRecord(a), args::text(a, "familyId"))); }

// ---- the earnings test ------------------------------------------------------------

Json earningsTestConflictsJson(const Json& a) { return listJson(earningsTestConflicts(args::planRecord(a))); }

Json survivorBenefitEstimateJson(const Json& a) {
  // The income entry is sent beside the plan and parsed by itself, so it need not be in the plan
  // yet. No estimate becomes null.
  const auto estimate = survivorBenefitEstimate(
      args::planRecord(a), args::record<plan::RecurringIncome>(a, "entry", plan::parseRecurringIncome));
  return estimate ? toJson(*estimate) : Json(nullptr);
}

// ---- simple housing, vehicle and Medicare entry ---------------------------------

SimplePayment paymentArg(const Json& a) {
  // The values go in by position, so their order must match the fields of SimplePayment. Balance
  // and rate may be missing; the monthly payment may not.
  return {args::number(a, "monthly"), args::optNumber(a, "balance"), args::optNumber(a, "rate")};
}

// Null when the plan does not settle on a kind, so a caller should not take it for rent.
Json housingKindJson(const Json& a) {
  const auto kind = housingKind(args::planRecord(a));
  return kind ? Json(std::string(toString(*kind))) : Json(nullptr);
}

Json setHomePaymentJson(const Json& a) {
  HousingKind kind{};
  // The starting value is just a placeholder: an unknown kind throws before it can be used.
  if (!fromString(args::text(a, "kind"), kind)) throw Error("The value of kind must be own or rent.");
  return planJson(setHomePayment(args::planRecord(a), kind, paymentArg(a)));
}

// Reads the same payment as the home does, without a kind to choose.
Json setVehiclePaymentJson(const Json& a) { return planJson(setVehiclePayment(args::planRecord(a), paymentArg(a))); }

// Needs the reference data because the lines follow its figures, and gives the whole plan back.
Json syncMedicareLinesJson(const Json& a) {
  return planJson(syncMedicareLines(args::planRecord(a), refdata::refDataFromArgs(a)->typed));
}

// ---- strategy profile -----------------------------------------------------------

StrategyPlanReading readingRecord(const StrategyReading& r) {
  // A missing mark has to stay none; turned into a number it would read as a mark of 0.
  return {r.mark ? std::optional<int64_t>(*r.mark) : std::nullopt, r.says};
}

// The plan's projection for the readings; none when the projection refuses the plan.
std::optional<engine::SimulationResult> readingProjection(const plan::Plan& plan, const Json& a, int64_t currentYear) {
  // The reference data is read inside the try, so an Error in reading it also ends as none. With
  // projectionIfAny it would reach the caller.
  try {
    return projection(plan, refdata::refDataFromArgs(a), currentYear);
  } catch (const Error&) { return std::nullopt; }
}

Json strategyDimensionsJson(const Json&) {
  Json out = Json::array();
  // Texts are copied out of the fixed table into a record for each dimension, in the table's
  // order.
  for (const StrategyDimension& d : strategyDimensions())
    out.push_back(toJson(StrategyDimensionInfo{
        std::string(d.id), std::string(d.title), std::string(d.question), std::string(d.left), std::string(d.right),
        std::string(d.toolRoute), std::string(d.toolLabel), std::string(d.code), std::string(d.location)}));
  return out;
}

Json planStrategyReadingsJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const int64_t currentYear = args::integer(a, "currentYear");
  const auto result = readingProjection(plan, a, currentYear);
  Json out = Json::object();
  // Each dimension gets an entry even without a projection; the reading is then made from a null
  // result, so callers can count on every id being there.
  for (const StrategyDimension& d : strategyDimensions())
    out[std::string(d.id)] =
        toJson(readingRecord(planStrategyReading(d, plan, result ? &*result : nullptr, currentYear)));
  return out;
}

Json compareStrategyProfileJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const int64_t currentYear = args::integer(a, "currentYear");
  const std::string personId = personIdArg(a);
  // The pointer is into the plan held above, which has to stay unchanged and alive until the rows
  // are built.
  const plan::Individual* person = nullptr;
  for (const plan::Individual& i : plan.individuals)
    if (plan::toString(i.id) == personId) person = &i;
  // The person is checked before the projection, so a wrong id fails without the cost of a
  // simulation.
  if (!person) throw Error("The plan has no person " + personId + ".");
  const auto result = readingProjection(plan, a, currentYear);
  Json out = Json::array();
  for (const StrategyComparisonRow& row :
       compareStrategyProfile(*person, plan, result ? &*result : nullptr, currentYear)) {
    StrategyComparison c;
    c.dimension = std::string(row.dimension->id);
    c.stated = row.stated;
    c.plan = readingRecord(row.plan);
    // Anything but aligned and gap is written as cannot_say. A verdict added later would end up
    // there too, without an error.
    c.verdict = row.verdict == StrategyVerdict::aligned ? StrategyVerdictKind::aligned
                : row.verdict == StrategyVerdict::gap   ? StrategyVerdictKind::gap
                                                        : StrategyVerdictKind::cannot_say;
    c.distance = row.distance;
    out.push_back(toJson(c));
  }
  return out;
}

// ---- client tools and guidance ------------------------------------------------------

std::vector<std::string> hiddenToolsArg(const Json& a) {
  // No settings means no hidden tools. This reads the whole settings record under clientTools,
  // while planFindings takes a ready list of ids under hiddenClientTools.
  const Json* settings = args::find(a, "clientTools");
  return settings ? hiddenClientTools(*settings) : std::vector<std::string>{};
}

Json clientToolsJson(const Json&) { return listJson(clientTools()); }
Json hiddenClientToolsJson(const Json& a) { return textListJson(hiddenToolsArg(a)); }
// The findings come from the caller, so this can be applied to a list already computed without
// running the rules again.
Json suppressAnsweredFindingsJson(const Json& a) {
  return findingsJson(suppressAnsweredFindings(findingsArg(a), hiddenToolsArg(a)));
}
// Asks by code alone, so no finding has to be sent; hidden tools are handed over so they can be
// left out.
Json toolsAnsweringFindingJson(const Json& a) {
  return listJson(toolsAnsweringFinding(args::text(a, "code"), hiddenToolsArg(a)));
}
// Works from the findings and the settings without a plan.
Json rankClientToolsJson(const Json& a) { return listJson(rankClientTools(findingsArg(a), hiddenToolsArg(a))); }
// A fixed list of codes, the same for every plan.
Json strategyFindingCodesJson(const Json&) { return textListJson(strategyFindingCodes()); }
Json lifePhaseLabelsJson(const Json&) { return listJson(lifePhaseLabels()); }

// {plan, currentYear, todayDollarsFrom?}: amounts in that year's dollars when given.
Json strategyLensJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const int64_t currentYear = args::integer(a, "currentYear");
  const engine::SimulationResult result = projection(plan, refdata::refDataFromArgs(a), currentYear);
  const auto from = args::optInteger(a, "todayDollarsFrom");
  const engine::RateTable inflation = engine::rateTableOf(plan.retirement.inflation);
  // Same conversion as for the overview figures: with a factor of 1.25, an amount of 1,250 is
  // shown as 1,000. The locals it refers to must outlive the call below, and they do.
  const MoneyOfYear money = [&](double amount, int64_t year) {
    return from ? amount / engine::inflationFactorToYear(inflation, plan.retirement.startYear, year, *from) : amount;
  };
  return toJson(strategyLens(plan, result, currentYear, money));
}

// {plan, answers?: {retirementTaxOutlook?, hsaEligible?}}; a missing or other outlook is
// "not sure", and only "yes" is HSA-eligible.
Json nextDollarRecommendationJson(const Json& a) {
  // When answers is missing or not an object, the record keeps the values it was built with.
  NextDollarAnswers answers;
  if (const Json* given = args::find(a, "answers"); given && given->is_object()) {
    // An absent text is an empty optional, which equals neither word, so it falls through to
    // notSure in the same way as an unknown word does.
    const auto outlook = args::optText(*given, "retirementTaxOutlook");
    answers.retirementTaxOutlook = outlook == "higher"  ? TaxOutlook::higher
                                   : outlook == "lower" ? TaxOutlook::lower
                                                        : TaxOutlook::notSure;
    answers.hsaEligible = args::optText(*given, "hsaEligible") == "yes";
  }
  return toJson(nextDollarRecommendation(args::planRecord(a), answers));
}

Json clientObjectiveOfJson(const Json& a) {
  // The test guards the read of the record: without a clientRecord the objective is none, and null
  // is the answer for both a missing record and one without an objective.
  const Json* record = args::find(a, "clientRecord");
  const auto objective = record ? clientObjectiveOf(*record) : std::nullopt;
  return objective ? Json(std::string(toString(*objective))) : Json(nullptr);
}

Json objectiveLabelsJson(const Json&) { return listJson(objectiveLabels()); }
Json objectiveFitLabelsJson(const Json&) { return listJson(objectiveFitLabels()); }

Json annuityObjectiveVerdictJson(const Json& a) {
  const auto decision = args::record<AnnuityPurchaseDecision>(a, "decision", parseAnnuityPurchaseDecision);
  ClientObjective objective{};
  // An unknown objective is refused here, since the starting value would otherwise be judged as if
  // the caller had chosen it.
  if (!fromString(args::text(a, "objective"), objective))
    throw Error("The value of objective is not one of the client objectives.");
  return toJson(annuityObjectiveVerdict(decision, objective));
}

// {plan}: the assets screen's totals.
Json assetTotalsJson(const Json& a) { return toJson(assetTotals(args::planRecord(a))); }

// {plan}: the income screen's recurring totals, all and guaranteed.
Json recurringIncomeTotalsJson(const Json& a) { return toJson(recurringIncomeTotals(args::planRecord(a))); }

// {entry}: one income entry's certainty class.
Json incomeCertaintyClassJson(const Json& a) {
  // The class is judged from the one entry, without the plan it belongs to.
  return toJson(incomeGuaranteeClass(args::record<plan::IncomeStream>(a, "entry", plan::parseIncomeStream)));
}

}  // namespace

// As in the other bindings, the quoted name is the one callers use. A function above can be
// reached from outside only through its line here, so a new one needs its own entry.
VEL_EXPORT("clientTools", clientToolsJson);
VEL_EXPORT("hiddenClientTools", hiddenClientToolsJson);
VEL_EXPORT("suppressAnsweredFindings", suppressAnsweredFindingsJson);
VEL_EXPORT("toolsAnsweringFinding", toolsAnsweringFindingJson);
VEL_EXPORT("rankClientTools", rankClientToolsJson);
VEL_EXPORT("assetTotals", assetTotalsJson);
VEL_EXPORT("recurringIncomeTotals", recurringIncomeTotalsJson);
VEL_EXPORT("incomeCertaintyClass", incomeCertaintyClassJson);
VEL_EXPORT("strategyFindingCodes", strategyFindingCodesJson);
VEL_EXPORT("lifePhaseLabels", lifePhaseLabelsJson);
VEL_EXPORT("strategyLens", strategyLensJson);
VEL_EXPORT("nextDollarRecommendation", nextDollarRecommendationJson);
VEL_EXPORT("clientObjectiveOf", clientObjectiveOfJson);
VEL_EXPORT("objectiveLabels", objectiveLabelsJson);
VEL_EXPORT("objectiveFitLabels", objectiveFitLabelsJson);
VEL_EXPORT("annuityObjectiveVerdict", annuityObjectiveVerdictJson);
VEL_EXPORT("checklistRules", checklistRulesJson);
VEL_EXPORT("runPlanChecks", runPlanChecksJson);
VEL_EXPORT("runChecklist", runChecklistJson);
VEL_EXPORT("planFindings", planFindingsJson);
VEL_EXPORT("planFindingsKey", planFindingsKeyJson);
VEL_EXPORT("findingLocationRoute", findingLocationRouteJson);
VEL_EXPORT("buildFixIt", buildFixItJson);
VEL_EXPORT("fixItSteps", fixItStepsJson);
VEL_EXPORT("readinessScore", readinessScoreJson);
VEL_EXPORT("guaranteedIncomeCoverage", guaranteedIncomeCoverageJson);
VEL_EXPORT("yearDeadlines", yearDeadlinesJson);
VEL_EXPORT("listMajorEvents", listMajorEventsJson);
VEL_EXPORT("majorEventsByYear", majorEventsByYearJson);
VEL_EXPORT("majorEventCategories", majorEventCategoriesJson);
VEL_EXPORT("deriveAtDeathActions", deriveAtDeathActionsJson);
VEL_EXPORT("standardAtDeathActions", standardAtDeathActionsJson);
VEL_EXPORT("modestBudgetFor", modestBudgetForJson);
VEL_EXPORT("affordabilityComparison", affordabilityComparisonJson);
VEL_EXPORT("rppFor", rppForJson);
VEL_EXPORT("costOfLivingComparison", costOfLivingComparisonJson);
VEL_EXPORT("relocationBudgetSeries", relocationBudgetSeriesJson);
VEL_EXPORT("stateTaxRows", stateTaxRowsJson);
VEL_EXPORT("stateTaxComparison", stateTaxComparisonJson);
VEL_EXPORT("relocationComparison", relocationComparisonJson);
VEL_EXPORT("stateComparison", stateComparisonJson);
VEL_EXPORT("syncAlternativeLocalTaxLine", syncAlternativeLocalTaxLineJson);
VEL_EXPORT("stateHasNoIncomeTax", stateHasNoIncomeTaxJson);
VEL_EXPORT("countActionableFindings", countActionableFindingsJson);
VEL_EXPORT("planHealthBadgeText", planHealthBadgeTextJson);
VEL_EXPORT("promptCandidates", promptCandidatesJson);
VEL_EXPORT("nextPrompt", nextPromptJson);
VEL_EXPORT("recordPromptAnswer", recordPromptAnswerJson);
VEL_EXPORT("lifePhaseForYear", lifePhaseForYearJson);
VEL_EXPORT("earliestRmdYear", earliestRmdYearJson);
VEL_EXPORT("planSetupSummary", planSetupSummaryJson);
VEL_EXPORT("setupGroups", setupGroupsJson);
VEL_EXPORT("setupReportGroups", setupReportGroupsJson);
VEL_EXPORT("overviewFigures", overviewFiguresJson);
VEL_EXPORT("depletionYear", depletionYearJson);
VEL_EXPORT("lastProjectionYear", lastProjectionYearJson);
VEL_EXPORT("ageOnDate", ageOnDateJson);
VEL_EXPORT("equityGrantValue", equityGrantValueJson);
VEL_EXPORT("bequestStatus", bequestStatusJson);
VEL_EXPORT("fundedRatio", fundedRatioJson);
VEL_EXPORT("unansweredIntakeFacts", unansweredIntakeFactsJson);
VEL_EXPORT("intakeGapSentence", intakeGapSentenceJson);
VEL_EXPORT("ltcIntakeBands", ltcIntakeBandsJson);
VEL_EXPORT("estateAssets", estateAssetsJson);
VEL_EXPORT("trustTotals", trustTotalsJson);
VEL_EXPORT("heirTotals", heirTotalsJson);
VEL_EXPORT("heirDistribution", heirDistributionJson);
VEL_EXPORT("preRetirementBalances", preRetirementBalancesJson);
VEL_EXPORT("terminalEstateToday", terminalEstateTodayJson);
VEL_EXPORT("bequestGoalAnswer", bequestGoalAnswerJson);
VEL_EXPORT("givingAnswer", givingAnswerJson);
VEL_EXPORT("heirsAnswer", heirsAnswerJson);
VEL_EXPORT("isItemized", isItemizedJson);
VEL_EXPORT("catchAllAnnual", catchAllAnnualJson);
VEL_EXPORT("writeTotal", writeTotalJson);
VEL_EXPORT("writeSplit", writeSplitJson);
VEL_EXPORT("addDebtLine", addDebtLineJson);
VEL_EXPORT("updateDebtLine", updateDebtLineJson);
VEL_EXPORT("removeBudgetLine", removeBudgetLineJson);
VEL_EXPORT("exceedsCatchAll", exceedsCatchAllJson);
VEL_EXPORT("writeLineAbsorbing", writeLineAbsorbingJson);
VEL_EXPORT("collapseToSplit", collapseToSplitJson);
VEL_EXPORT("collapseUndoInfo", collapseUndoInfoJson);
VEL_EXPORT("undoCollapse", undoCollapseJson);
VEL_EXPORT("requiredBudgetTotal", requiredBudgetTotalJson);
VEL_EXPORT("optionalBudgetTotal", optionalBudgetTotalJson);
VEL_EXPORT("recordBalanceSnapshot", recordBalanceSnapshotJson);
VEL_EXPORT("realizedAnnualReturn", realizedAnnualReturnJson);
VEL_EXPORT("compareWithAssumedReturn", compareWithAssumedReturnJson);
VEL_EXPORT("balanceFlowTotals", balanceFlowTotalsJson);
VEL_EXPORT("feeDrag", feeDragJson);
VEL_EXPORT("housingKind", housingKindJson);
VEL_EXPORT("setHomePayment", setHomePaymentJson);
VEL_EXPORT("setVehiclePayment", setVehiclePaymentJson);
VEL_EXPORT("syncMedicareLines", syncMedicareLinesJson);
VEL_EXPORT("optionalLinesByCost", optionalLinesByCostJson);
VEL_EXPORT("debtLines", debtLinesJson);
VEL_EXPORT("debtAnnual", debtAnnualJson);
VEL_EXPORT("netOfHousing", netOfHousingJson);
VEL_EXPORT("hasSingleHome", hasSingleHomeJson);
VEL_EXPORT("hasSingleVehicle", hasSingleVehicleJson);
VEL_EXPORT("monthlyHousingPayment", monthlyHousingPaymentJson);
VEL_EXPORT("housingAnnualTotals", housingAnnualTotalsJson);
VEL_EXPORT("vehicleAnnualTotals", vehicleAnnualTotalsJson);
VEL_EXPORT("medicalAnnualTotal", medicalAnnualTotalJson);
VEL_EXPORT("healthExtrasAnnual", healthExtrasAnnualJson);
VEL_EXPORT("partBMonthly", partBMonthlyJson);
VEL_EXPORT("partDMonthly", partDMonthlyJson);
VEL_EXPORT("setPartDMonthly", setPartDMonthlyJson);
VEL_EXPORT("isSsDeducted", isSsDeductedJson);
VEL_EXPORT("setSsDeducted", setSsDeductedJson);
VEL_EXPORT("preMedicareCoverageOf", preMedicareCoverageOfJson);
VEL_EXPORT("setPreMedicareCoverage", setPreMedicareCoverageJson);
VEL_EXPORT("employerPremiumOf", employerPremiumOfJson);
VEL_EXPORT("setEmployerPremium", setEmployerPremiumJson);
VEL_EXPORT("oopOf", oopOfJson);
VEL_EXPORT("setPersonOop", setPersonOopJson);
VEL_EXPORT("simpleMedicalBlockers", simpleMedicalBlockersJson);
VEL_EXPORT("entryLabelTables", entryLabelTablesJson);
VEL_EXPORT("bucketLabel", bucketLabelJson);
VEL_EXPORT("budgetCategoryAnchor", budgetCategoryAnchorJson);
VEL_EXPORT("hiddenFamilies", hiddenFamiliesJson);
VEL_EXPORT("hiddenFeatureReasons", hiddenFeatureReasonsJson);
VEL_EXPORT("familyOfFeature", familyOfFeatureJson);
VEL_EXPORT("unhideFamily", unhideFamilyJson);
VEL_EXPORT("earningsTestConflicts", earningsTestConflictsJson);
VEL_EXPORT("survivorBenefitEstimate", survivorBenefitEstimateJson);
VEL_EXPORT("strategyDimensions", strategyDimensionsJson);
VEL_EXPORT("planStrategyReadings", planStrategyReadingsJson);
VEL_EXPORT("compareStrategyProfile", compareStrategyProfileJson);

}  // namespace vel::health
