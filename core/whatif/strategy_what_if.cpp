/*
 * Re-evaluates a searched strategy's changes and packs the outcome into a saved what-if entry.
 * Both ways out share one result type: a refusal carries a reason and no entry, a success sets ok
 * and the entry. The evaluation runs first, so an entry is built only from an answer that came
 * back complete.
 */
#include "whatif/strategy_what_if.hpp"

#include "decisions/what_if_rows.hpp"

namespace vel::whatif {

namespace {

decisions::StrategyWhatIf refused(std::string reason) {
  decisions::StrategyWhatIf out;
  out.reason = std::move(reason);
  return out;
}

}  // namespace

decisions::StrategyWhatIf strategyToWhatIf(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                           const StrategyWhatIfRequest& request) {
  if (request.changes.empty()) return refused(decisions::kNothingToSave);
  const WhatIfResult answer = answerWhatIf(plan, refData, request.changes, request.options);
  // The first refusal wins over a general error, and the fixed sentence covers an answer that
  // gives neither.
  if (!answer.ok || !answer.answer) {
    if (answer.refusals && !answer.refusals->empty()) return refused(answer.refusals->front().reason);
    if (answer.error) return refused(*answer.error);
    return refused("This strategy no longer fits the plan. Run the search again.");
  }
  const WhatIfOutcome& outcome = answer.answer->scenario;
  plan::SavedWhatIf entry;
  entry.id = request.id;
  entry.name = decisions::uniqueWhatIfName(plan, request.name, request.id);
  entry.description = request.description;
  entry.createdAt = request.today;
  entry.changes = request.changes;
  entry.stamp.savedAt = request.today;
  entry.stamp.planHash = request.planHash;
  entry.stamp.depletionAge = outcome.depletionAge;
  entry.stamp.terminalBalance = outcome.terminalBalance;
  entry.stamp.peakNetWorth = outcome.peakNetWorth;
  decisions::StrategyWhatIf out;
  out.ok = true;
  out.entry = std::move(entry);
  return out;
}

}  // namespace vel::whatif
