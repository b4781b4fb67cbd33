/*
 * Reads the guardrail state that a projection leaves on its years and states it in two ways:
 * paycheckStatus judges the first year that carries one, and packetRailPlan walks all years and
 * groups them into bands. Both take their spending levels from guardrailSpendLevels, so the two
 * agree, and both require the two rails to be above zero. Nothing is kept between calls.
 */
#include "practice/paycheck.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "decisions/policy_outcomes.hpp"
#include "rules/accounts/spending_policy.hpp"

namespace vel::practice {

GuardrailSpendLevels guardrailSpendLevels(const accounts::GuardrailState& state) {
  // The scheduled one-off spending rides on top of every level: the rails move only the
  // planned spending.
  const double scheduled = state.scheduledSpend.value_or(0);
  const double planned = state.plannedSpend;
  GuardrailSpendLevels out;
  out.planned = engine::totalPlannedSpend(state);
  // A level given by the state is used as it stands; the scheduled amount is added only to the
  // computed one. With 60,000 planned, an adjustment of 0.1 and 5,000 scheduled, the computed
  // levels are 71,000 raised and 59,000 cut.
  out.raised = state.raiseTo ? *state.raiseTo : planned * (1 + state.adjustmentPct) + scheduled;
  out.cut = state.cutTo ? *state.cutTo : planned * (1 - state.adjustmentPct) + scheduled;
  return out;
}

PaycheckStatus paycheckStatus(std::string_view policyKind, const std::vector<projection::YearResult>* years) {
  PaycheckStatus out;
  const bool risk = policyKind == "riskBased";
  out.policyName = decisions::spendingPolicyName(policyKind);
  if (policyKind != "guytonKlinger" && !risk) {
    out.kind = PaycheckKind::otherPolicy;
    return out;
  }
  // Set in advance so that each early return below only has to give its reason; it is replaced
  // once the rails prove usable.
  out.kind = PaycheckKind::unavailable;
  if (!years) {
    out.reason = "This plan has not been projected yet.";
    return out;
  }
  // Only the earliest row with guardrails counts. If its rails turn out unusable, later years are
  // not tried.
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
  // Written as a negated comparison so that NaN is turned away along with zero and negative rails.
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
  // Both comparisons are strict, so a portfolio exactly on a rail is between: with rails at
  // 800,000 and 1,200,000, a portfolio of 1,200,000 is not above.
  out.position = state.portfolio > state.upperRailPortfolio   ? RailPosition::above
                 : state.portfolio < state.lowerRailPortfolio ? RailPosition::below
                                                              : RailPosition::between;
  out.provisional = !state.initialRatePinned;
  // The trigger follows from the risk record on the state, not from the policy kind passed in.
  out.trigger = state.risk ? RailTrigger::risk : RailTrigger::rate;
  if (state.risk && state.risk->targetSpend) out.targetAnnual = *state.risk->targetSpend;
  else out.targetAnnual = schema::Maybe<double>::null();
  return out;
}

namespace {

// The share of simulated histories stepped down by `year`, when the run reached it.
std::optional<double> packetCutShareBy(const risk::GuardrailFirings& firings, int64_t year) {
  const auto& labels = firings.yearLabels;
  const auto at = std::find(labels.begin(), labels.end(), year);
  if (at == labels.end()) return std::nullopt;
  const auto index = static_cast<size_t>(at - labels.begin());
  // Labels and shares are parallel lists; if the shares are the shorter one, the year gets no
  // figure instead of a read past the end.
  if (index >= firings.cumulativeCutShareByYear.size()) return std::nullopt;
  return firings.cumulativeCutShareByYear[index];
}

}  // namespace

PacketRailPlan packetRailPlan(const std::vector<projection::YearResult>& years, const RailTodayDollars& today,
                              const risk::GuardrailFirings* firings) {
  PacketRailPlan out;
  out.kind = RailPlanKind::none;
  out.anyProvisional = false;
  const auto nearestThousand = [](double v) { return std::round(v / 1000) * 1000; };
  // Rounds the monthly amount and scales it back to a year, so 50,000 becomes 4,167 a month, or
  // 50,004.
  const auto wholeMonths = [](double annual) { return std::round(annual / 12) * 12; };
  for (const auto& row : years) {
    if (!row.spendingPolicy || !row.spendingPolicy->guardrails) continue;
    const accounts::GuardrailState& state = *row.spendingPolicy->guardrails;
    // A year skipped here also ends the current band, because the next usable year no longer
    // follows its last one.
    if (!(state.lowerRailPortfolio > 0) || !(state.upperRailPortfolio > 0)) continue;
    const GuardrailSpendLevels levels = guardrailSpendLevels(state);
    RailAmounts stated;
    stated.cutBelowPortfolio = nearestThousand(today(state.lowerRailPortfolio, row.year));
    stated.cutAnnual = wholeMonths(today(levels.cut, row.year));
    stated.raiseAbovePortfolio = nearestThousand(today(state.upperRailPortfolio, row.year));
    stated.raisedAnnual = wholeMonths(today(levels.raised, row.year));
    if (!state.initialRatePinned) out.anyProvisional = true;
    // The rounded amounts are compared, so small differences don't split a band. If 2030, 2031 and
    // 2033 state the same amounts and 2032 has no rails, the result is 2030 to 2031 and 2033
    // alone. The years must therefore arrive in ascending order.
    if (!out.bands.empty() && out.bands.back().lastYear + 1 == row.year && out.bands.back().stated == stated) {
      out.bands.back().lastYear = row.year;
      continue;
    }
    RailBand band;
    band.firstYear = row.year;
    band.lastYear = row.year;
    band.stated = stated;
    out.bands.push_back(std::move(band));
  }
  if (out.bands.empty()) return out;
  out.kind = RailPlanKind::bands;
  if (firings) {
    // Done after the loop because a band's last year moves while years are being joined, and the
    // share is looked up by that year.
    for (RailBand& band : out.bands) band.cumulativeCutShare = packetCutShareBy(*firings, band.lastYear);
    out.anyCutPathShare = firings->anyCutPathShare;
  }
  return out;
}

}  // namespace vel::practice
