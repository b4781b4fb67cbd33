#include "practice/paycheck.hpp"

#include "plan/blank.hpp"
#include "rules/accounts/spending_policy.hpp"

namespace vel::practice {

GuardrailSpendLevels guardrailSpendLevels(const accounts::GuardrailState& state) {
  // The scheduled one-off spending rides on top of every level: the rails move only the
  // planned spending.
  const double scheduled = state.scheduledSpend.value_or(0);
  const double planned = state.plannedSpend;
  GuardrailSpendLevels out;
  out.planned = engine::totalPlannedSpend(state);
  out.raised = state.raiseTo ? *state.raiseTo : planned * (1 + state.adjustmentPct) + scheduled;
  out.cut = state.cutTo ? *state.cutTo : planned * (1 - state.adjustmentPct) + scheduled;
  return out;
}

PaycheckStatus paycheckStatus(std::string_view policyKind, const std::vector<projection::YearResult>* years) {
  PaycheckStatus out;
  const bool risk = policyKind == "riskBased";
  out.policyName = plan::spendingPolicyLabel(policyKind);
  if (policyKind != "guytonKlinger" && !risk) {
    out.kind = PaycheckKind::otherPolicy;
    return out;
  }
  out.kind = PaycheckKind::unavailable;
  if (!years) {
    out.reason = "This plan has not been projected yet.";
    return out;
  }
  const projection::YearResult* first = nullptr;
  for (const auto& row : *years)
    if (row.spendingPolicy && row.spendingPolicy->guardrails) {
      first = &row;
      break;
    }
  if (!first) {
    out.reason = risk ? "This plan uses risk-based rails, but none have been solved for it yet, so the rails are "
                        "dormant and spending follows its default trajectory."
                      : "This plan uses guardrails, but they cannot be computed — usually no invested portfolio, or "
                        "no budget, in the first retirement year.";
    return out;
  }
  const accounts::GuardrailState& state = *first->spendingPolicy->guardrails;
  if (!(state.lowerRailPortfolio > 0) || !(state.upperRailPortfolio > 0)) {
    out.reason = risk ? "This plan uses risk-based rails, but the risk surface does not reach this year, so the rails "
                        "are dormant and spending follows its default trajectory."
                      : "This plan uses guardrails, but its rails could not be placed — spending is following its "
                        "default trajectory.";
    return out;
  }
  const GuardrailSpendLevels levels = guardrailSpendLevels(state);
  out.kind = PaycheckKind::guardrails;
  out.year = first->year;
  out.plannedAnnual = levels.planned;
  out.raisedAnnual = levels.raised;
  out.cutAnnual = levels.cut;
  out.lowerRailPortfolio = state.lowerRailPortfolio;
  out.upperRailPortfolio = state.upperRailPortfolio;
  out.portfolio = state.portfolio;
  out.position = state.portfolio > state.upperRailPortfolio   ? RailPosition::above
                 : state.portfolio < state.lowerRailPortfolio ? RailPosition::below
                                                              : RailPosition::between;
  out.provisional = !state.initialRatePinned;
  out.trigger = state.risk ? RailTrigger::risk : RailTrigger::rate;
  if (state.risk && state.risk->targetSpend) out.targetAnnual = *state.risk->targetSpend;
  else out.targetAnnual = schema::Maybe<double>::null();
  return out;
}

}  // namespace vel::practice
