// The strategy search at the boundary: the search with its optional extra retirement
// year, a row's summary, a searched row as what-if changes and those changes saved as
// a what-if. Records are written through their generated writers
// (core/decisions/schema/strategy_search.yaml).
#include <string>
#include <vector>

#include "bindings/args.hpp"
#include "bindings/decision_args.hpp"
#include "bindings/registry.hpp"
#include "decisions/strategy_search.hpp"
#include "lib/error.hpp"
#include "storage/scenario.hpp"
#include "whatif/strategy_what_if.hpp"

namespace vel::decisions {
namespace {

using namespace vel::ssa::args;

Json searchStrategiesJson(const Json& args) {
  const plan::Plan plan = planRecord(args);
  StrategySearchOptions options;
  if (const auto year = optInteger(args, "additionalYear")) {
    options.frames.push_back(asPlannedFrame(plan));
    options.frames.push_back(retireInFrame(*year));
  }
  return toJson(searchStrategies(plan, contextOf(args), options));
}

// Only what the summary reads: the labels, the rule and the two amounts.
Json strategyRowSummaryJson(const Json& args) {
  const Json& r = object(args, "row");
  const Json& cell = object(r, "cell");
  StrategySearchRow row;
  row.cell.claimLabel = text(cell, "claimLabel");
  row.cell.conversionLabel = text(cell, "conversionLabel");
  row.cell.withdrawalLabel = optText(cell, "withdrawalLabel");
  row.policy.label = text(object(r, "policy"), "label");
  row.terminalBalance = number(r, "terminalBalance");
  row.combinedCost = number(r, "combinedCost");
  return strategyRowSummary(row);
}

Json rowWhatIfChangesJson(const Json& args) {
  return toJson(rowWhatIfChanges(planRecord(args), planRecord(args, "rowPlan"), integer(args, "currentYear"),
                                 flag(args, "withSpendingPolicy", false)));
}

Json strategyToWhatIfJson(const Json& args) {
  whatif::StrategyWhatIfRequest request;
  request.options.originYear = integer(args, "originYear");
  request.options.currentYear = integer(args, "currentYear");
  request.today = text(args, "today");
  request.planHash = storage::whatIfPlanHash(raw(args, "plan"));
  request.id = text(args, "id");
  request.name = text(args, "name");
  request.description = text(args, "description");
  for (const Json& c : list(args, "changes")) {
    schema::Context ctx;
    plan::WhatIfChange change;
    if (!plan::parseWhatIfChange(c, change, ctx)) throw Error(recordIssuesReport("changes", ctx.issues));
    request.changes.push_back(std::move(change));
  }
  return toJson(whatif::strategyToWhatIf(planRecord(args), refdata::refDataFromArgs(args), request));
}

}  // namespace

VEL_EXPORT("searchStrategies", searchStrategiesJson);
VEL_EXPORT("strategyRowSummary", strategyRowSummaryJson);
VEL_EXPORT("rowWhatIfChanges", rowWhatIfChangesJson);
VEL_EXPORT("strategyToWhatIf", strategyToWhatIfJson);

}  // namespace vel::decisions
