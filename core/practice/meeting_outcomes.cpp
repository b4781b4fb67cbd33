/*
 * Shows what a meeting changed by running the baseline and the current plan through the same
 * projection and checks, then setting three figures side by side as text. `figuresOf` does all the
 * computing for one side, and `outcomeRow` compares the finished texts. Both sides share the year,
 * day and starting tables, so a difference comes from the plans and the overrides each carries.
 */
#include "practice/meeting_outcomes.hpp"

#include <cmath>
#include <optional>

#include "health/readiness.hpp"
#include "health/runner.hpp"
#include "lib/text.hpp"
#include "practice/sweep.hpp"
#include "refdata/overrides.hpp"
#include "whatif/answer.hpp"

namespace vel::practice {
namespace {

struct SideFigures {
  std::string moneyLasts;
  std::optional<double> readiness;
  std::optional<double> essentials;
};

SideFigures figuresOf(const OutcomeSide& side, const refdata::RefDataHandle& tables, int64_t year,
                      const std::string& today) {
  // Each side's own overrides are laid over the shared tables first, because the projection, the
  // fingerprint and the checks below all read the result.
  const refdata::RefDataHandle refData =
      engine::applyPlanRefDataOverrides(tables, engine::planRefDataOverrides(side.planJson));
  const engine::SimulationResult result = whatif::projectFor(side.plan, refData, year);
  const std::optional<std::string> fingerprint = refData->fingerprint();
  // The order is fixed by what each step needs: readiness takes the projection and these findings,
  // and the headline figures take the readiness.
  const std::vector<health::Finding> findings = health::runPlanChecks({side.plan, refData->typed, fingerprint, today});
  const double readiness = static_cast<double>(health::readinessScore(side.plan, result, findings).total);
  const SweepHeadlines h = sweepFigures(side.plan, result, readiness, year);
  return {whatif::formatMoneyLasts(whatif::computeMoneyLasts(side.plan, result)), h.readinessTotal,
          h.essentialsCoveredPct};
}

}  // namespace

// A missing total shows as a dash, so it is not mistaken for a score of zero.
std::string readinessOutcomeText(const std::optional<double>& total) {
  return total ? formatNumber(roundHalfUp(*total), 0, 0) + "/100" : "—";
}

std::string essentialsOutcomeText(const std::optional<double>& pct) {
  return pct ? formatNumber(roundTenth(*pct), 0, 1) + "%" : "—";
}

MeetingOutcomeRow outcomeRow(std::string label, std::string before, std::string after) {
  MeetingOutcomeRow row;
  row.label = std::move(label);
  // Compares the texts as shown, so a difference lost in rounding counts as no change. "80/100"
  // and "84/100" give "80/100 → 84/100"; two equal texts are shown once. This and the line below
  // must run before the moves, which may leave both strings empty.
  row.changed = before != after;
  row.text = row.changed ? before + " → " + after : after;
  row.before = std::move(before);
  row.after = std::move(after);
  return row;
}

std::vector<MeetingOutcomeRow> meetingOutcomes(const OutcomeSide& baseline, const OutcomeSide& current,
                                               const refdata::RefDataHandle& refData, int64_t currentYear,
                                               const std::string& today) {
  const SideFigures then = figuresOf(baseline, refData, currentYear, today);
  const SideFigures now = figuresOf(current, refData, currentYear, today);
  return {
      outcomeRow("Money lasts", then.moneyLasts, now.moneyLasts),
      outcomeRow("Readiness", readinessOutcomeText(then.readiness), readinessOutcomeText(now.readiness)),
      outcomeRow("Essentials covered", essentialsOutcomeText(then.essentials), essentialsOutcomeText(now.essentials))};
}

}  // namespace vel::practice
