// The plan-level composition of the sweep: the headline figures of a projection and
// a plan's rows in their fixed order. Kept apart from the row rules in sweep.cpp,
// which read no projection machinery.
#include <algorithm>

#include "decisions/frame.hpp"
#include "decisions/survivor_tax.hpp"
#include "health/dated_actions.hpp"
#include "lib/calendar.hpp"
#include "lib/schedule.hpp"
#include "practice/sweep.hpp"
#include "projection/compile.hpp"
#include "projection/compile_helpers.hpp"
#include "projection/conversion_window.hpp"
#include "projection/result_checks.hpp"

namespace vel::practice {

SweepHeadlines sweepFigures(const plan::Plan& plan, const engine::SimulationResult& result, double readinessTotal,
                            std::optional<int64_t> asOfYear) {
  SweepHeadlines h;
  h.readinessTotal = readinessTotal;
  const auto& years = result.yearResults;
  if (years.empty()) return h;
  h.terminalYear = result.summary.terminalYear;
  const int64_t today = asOfYear.value_or(years.front().year);

  const engine::EnginePlan compiled = engine::compilePlan(plan);
  const engine::EssentialsFloorCheck floor = engine::checkEssentialsFloor(
      compiled, compiled.costs, engine::resultRowFacts(result), result.summary.moneyLastedFullHorizon, today);
  if (!floor.years.empty()) {
    const auto held = std::count_if(floor.years.begin(), floor.years.end(), [](const auto& y) { return y.floorHeld; });
    h.essentialsCoveredPct = 100.0 * static_cast<double>(held) / static_cast<double>(floor.years.size());
  }
  if (const auto survivor = decisions::lowestSurvivorRatio(result)) h.survivorFloorPct = survivor->low * 100;

  // The goal is in today's dollars, so the terminal balance is deflated to today's
  // dollars before the two are divided; the projection reports it in the dollars of
  // its terminal year.
  const double goal = decisions::bequestGoalAmount(plan);
  if (goal > 0) {
    const double factor = inflationFactorToYear(engine::rateTableOf(plan.retirement.inflation),
                                                plan.retirement.startYear, result.summary.terminalYear, today);
    const double terminalToday = factor > 0 ? result.summary.terminalBalance / factor : result.summary.terminalBalance;
    h.bequestMetPct = 100 * terminalToday / goal;
  }
  return h;
}

std::vector<SweepSignal> sweepSignals(const SweepSignalsInput& in) {
  std::vector<SweepSignal> out;
  if (in.baseline)
    for (SweepSignal& s : baselineSignals(in.headlines, *in.baseline, in.tolerances)) out.push_back(std::move(s));
  if (auto rail = railSignal(in.result.yearResults, in.tolerances)) out.push_back(std::move(*rail));

  // The dated rows need a sweep time whose date can be read.
  std::optional<int64_t> sweepYear;
  if (in.sweptAt && in.sweptAt->size() >= 10) {
    const std::string day = in.sweptAt->substr(0, 10);
    if (engine::daysBetweenDates(day, day)) sweepYear = engine::yearOfDate(day);
  }
  if (sweepYear) {
    const auto year = std::find_if(in.result.yearResults.begin(), in.result.yearResults.end(),
                                   [&](const engine::YearResult& y) { return y.year == *sweepYear; });
    if (year != in.result.yearResults.end())
      for (const health::Deadline& d : health::yearDeadlines(in.plan, *year, *sweepYear))
        if (auto s = deadlineSignal(d, *in.sweptAt, in.tolerances)) out.push_back(std::move(*s));
  }
  if (auto drift = flowThruDriftSignal(in.plan)) out.push_back(std::move(*drift));
  if (sweepYear) {
    for (SweepSignal& s : claimWindowSignals(in.plan, *sweepYear, in.tolerances)) out.push_back(std::move(s));
    if (const auto window = engine::rothConversionWindow(in.plan); window && window->stopYear == *sweepYear)
      out.push_back(
          sweepRow("ROTH_WINDOW_CLOSING", "This is the last year of the low-income window for Roth conversions.",
                   std::nullopt, static_cast<double>(window->stopYear), SweepUnit::year,
                   "After it closes, required distributions and Social Security fill the brackets a conversion "
                   "would have used.",
                   true));
  }
  if (in.reviews && in.reviewedAgainst)
    for (SweepSignal& s : staleReviewSignals(in.plan, *in.reviews, *in.reviewedAgainst)) out.push_back(std::move(s));
  return out;
}

}  // namespace vel::practice
