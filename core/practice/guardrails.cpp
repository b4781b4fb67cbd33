/*
 * Expresses a plan's spending rails as rounded dollars a month and replays the plan through past
 * market episodes. guardrailWorkspace takes the paycheck status and, when the rails apply and a
 * projection is present, has guardrailReading combine it with the risk record of the same year and
 * the guaranteed floor. guardrailSeedChanges builds what-if changes from such a reading.
 * guardrailWalk runs separately: guardrailWalkRecord picks the episodes, one backtest covers their
 * start years, and each usable cohort goes through walkIncomeSeries and then walkMetrics.
 */
#include "practice/guardrails.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <variant>

#include "health/coverage.hpp"
#include "lib/error.hpp"
#include "lib/text.hpp"
#include "practice/paycheck.hpp"
#include "refdata/care.hpp"
#include "risk/backtest.hpp"
#include "risk/history.hpp"
#include "risk/providers.hpp"

namespace vel::practice {
namespace {

// Whole dollars a month of an annual amount, as the page rounds (halves up).
double monthly(double annual) { return roundHalfUp(annual / 12); }

std::optional<double> monthlyOf(const std::optional<double>& annual) {
  if (!annual) return std::nullopt;
  return monthly(*annual);
}

// An absent and a null figure both come out as none; the reading does not tell them apart.
std::optional<double> monthlyOf(const schema::Maybe<double>& annual) {
  if (const double* v = annual.value()) return monthly(*v);
  return std::nullopt;
}

std::string policyKind(const plan::Plan& plan) {
  return std::visit([](const auto& p) { return std::string(p.kind); }, plan.retirement.spendingPolicy.value);
}

// guardrailWalkRecord and guardrailWalk must use the same series, or the episode years would not
// belong to the returns being replayed. The list must not be empty, since front() is undefined
// then.
const risk::HistoricalReturnSeries& walkSeries() { return risk::historicalSeries().front(); }

WalkEpisode walkEpisode(const refdata::EpisodeInRange& e, const std::string& seriesLabel) {
  WalkEpisode out;
  out.name = e.episode->name;
  out.anchorYear = e.episode->anchorYear;
  out.coveredYears = e.coveredYears;
  out.full = e.full;
  out.blurb = e.episode->blurb;
  out.sourceName = e.source ? e.source->name : seriesLabel;
  return out;
}

}  // namespace

double guaranteedFloorMonthly(const health::GuaranteedCoverage& coverage) {
  for (const health::CoverageRow& row : coverage.years)
    if (row.year == coverage.headlineYear) return monthly(row.guaranteed);
  return 0;
}

std::optional<GuardrailReading> guardrailReading(const PaycheckStatus& status,
                                                 const std::vector<projection::YearResult>& years,
                                                 std::optional<double> guaranteedFloor) {
  if (status.kind != PaycheckKind::guardrails) return std::nullopt;
  // Points into years and is read only before this method returns. The loop does not stop at a
  // match, so the last matching year would win. It stays null when the status has no year or that
  // year has no risk record, and the risk figures below are then left unset.
  const accounts::RiskRailDetail* risk = nullptr;
  for (const projection::YearResult& y : years)
    if (status.year && y.year == *status.year && y.spendingPolicy && y.spendingPolicy->guardrails &&
        y.spendingPolicy->guardrails->risk)
      risk = &*y.spendingPolicy->guardrails->risk;

  GuardrailReading r;
  r.band = status;
  // Missing amounts are read as 0, while the target stays none, so that a plan without one does
  // not read as having a target of 0. An annual 60,000 becomes 5,000 a month.
  r.plannedMonthly = monthly(status.plannedAnnual.value_or(0));
  r.cutMonthly = monthly(status.cutAnnual.value_or(0));
  r.raiseMonthly = monthly(status.raisedAnnual.value_or(0));
  r.targetMonthly = monthlyOf(status.targetAnnual);
  r.cutRailPortfolio = status.lowerRailPortfolio.value_or(0);
  r.raiseRailPortfolio = status.upperRailPortfolio.value_or(0);
  r.portfolioToday = status.portfolio.value_or(0);
  r.provisional = status.provisional.value_or(false);
  r.essentialsShortfallMonthly = 0;
  r.guaranteedFloorMonthly = guaranteedFloor;
  if (risk) {
    r.posturePortfolio = risk->posturePortfolio;
    r.riskCurrent = risk->current;
    r.riskPosture = risk->postureRisk;
    r.spendAtCutMonthly = monthlyOf(risk->spendAtCutTrigger);
    r.spendAtRaiseMonthly = monthlyOf(risk->spendAtRaiseTrigger);
    r.essentialsFloorMonthly = monthly(risk->essentialsFloor);
    r.cutScope = std::string(accounts::toString(risk->cutScope));
    r.essentialsShortfallMonthly = monthly(risk->essentialsShortfallAtCut);
  }
  return r;
}

GuardrailWorkspace guardrailWorkspace(const plan::Plan& plan, const engine::SimulationResult* result,
                                      int64_t currentYear) {
  GuardrailWorkspace out;
  out.status = paycheckStatus(policyKind(plan), result ? &result->yearResults : nullptr);
  if (out.status.kind != PaycheckKind::guardrails || !result) return out;
  std::optional<double> floor;
  // The floor is an extra: if working it out throws, the message is kept and the reading is still
  // made with no floor.
  try {
    if (const auto coverage = health::guaranteedIncomeCoverage(plan, *result, currentYear))
      floor = guaranteedFloorMonthly(*coverage);
  } catch (const std::exception& e) { out.floorError = std::string(e.what()); }
  out.reading = guardrailReading(out.status, result->yearResults, floor);
  return out;
}

std::vector<plan::WhatIfChange> guardrailSeedChanges(const plan::Plan& plan, const GuardrailReading& reading,
                                                     double monthlySpending, double lowerRailAdjustment) {
  std::vector<plan::WhatIfChange> out;
  const double planned = reading.plannedMonthly;
  // Also keeps the division below from a zero base. With 8,000 planned and 7,400 chosen, -600 /
  // 8,000 * 1000 is -75 and the change is -7.5 percent. A spending level equal to the plan adds no
  // change.
  if (planned > 0 && monthlySpending != planned) {
    plan::SpendingChangeChange c;
    // A percentage with one decimal; + 0.0 writes a change that rounds to nothing as 0, not -0.
    c.pct = roundHalfUp((monthlySpending - planned) / planned * 1000) / 10 + 0.0;
    out.push_back(plan::WhatIfChange{c});
  }
  const auto* gk = std::get_if<plan::GuytonKlingerSpending>(&plan.retirement.spendingPolicy.value);
  if (gk && planned > 0 && lowerRailAdjustment > 0) {
    // A copy, so the policy's other settings travel with the change and the plan stays untouched.
    // With 8,000 planned, an adjustment of 800 gives 0.1, and one of 100 gives 0.0125, which is
    // raised to 0.05.
    plan::GuytonKlingerSpending policy = *gk;
    // The policy's own limits on its adjustment: 5 % to 30 %.
    policy.adjustmentPct = std::clamp(lowerRailAdjustment / planned, 0.05, 0.3);
    plan::SpendingPolicyChange c;
    c.policy = plan::SpendingPolicy{policy};
    out.push_back(plan::WhatIfChange{c});
  }
  return out;
}

GuardrailWalkRecord guardrailWalkRecord(const plan::Plan& plan) {
  const risk::HistoricalReturnSeries& series = walkSeries();
  GuardrailWalkRecord out;
  out.seriesLabel = series.label;
  const risk::AssetMix mix = risk::defaultBacktestAllocation();
  out.stocks = mix.stocks;
  out.bonds = mix.bonds;
  // front() and back() below need a row. The episode list stays empty, which guardrailWalk takes
  // as nothing to replay.
  if (series.rows.empty()) return out;
  for (const refdata::EpisodeInRange& e :
       refdata::episodesInRange(series.rows.front().year, series.rows.back().year, plan.retirement.horizonYears))
    out.episodes.push_back(walkEpisode(e, series.label));
  return out;
}

std::vector<WalkIncomePoint> walkIncomeSeries(const std::vector<risk::CohortPolicyYear>& records) {
  std::vector<WalkIncomePoint> out;
  if (std::none_of(records.begin(), records.end(), [](const auto& r) { return r.plannedSpend.has_value(); }))
    return out;
  const std::vector<std::optional<double>> unadjusted = risk::unadjustedSpendPath(records);
  for (size_t i = 0; i < records.size(); ++i) {
    WalkIncomePoint p;
    p.year = records[i].year;
    p.withRails = monthlyOf(records[i].plannedSpend);
    if (i < unadjusted.size()) p.unadjusted = monthlyOf(unadjusted[i]);
    p.fired = records[i].fired;
    out.push_back(std::move(p));
  }
  return out;
}

// Works in monthly dollars. For 5,000, 4,500, 4,999 and 5,000 the largest cut is 500, one year is
// below the start (4,999 is within the dollar), and the fourth year is the return to the start.
// Raises give negative differences and so never replace the largest cut.
WalkMetrics walkMetrics(const std::vector<WalkIncomePoint>& series, bool floorHeld,
                        std::optional<int64_t> firstBreachYear) {
  WalkMetrics m;
  m.floorHeld = floorHeld;
  m.firstBreachYear = firstBreachYear;
  m.largestAdjustment = 0;
  m.yearsBelowStart = 0;
  std::optional<size_t> first;
  // Years without an income are left out, so a drop is measured between neighbouring readings even
  // across a gap.
  std::vector<double> values;
  for (size_t i = 0; i < series.size(); ++i)
    if (series[i].withRails) {
      if (!first) first = i;
      values.push_back(*series[i].withRails);
    }
  const double start = values.empty() ? 0 : values.front();
  for (size_t i = 1; i < values.size(); ++i)
    m.largestAdjustment = std::max(m.largestAdjustment, values[i - 1] - values[i]);
  // A dollar of rounding is not a year below the start.
  m.yearsBelowStart = std::count_if(values.begin(), values.end(), [&](double v) { return v < start - 1; });
  // Walks series rather than values because the year is needed. A year without an income counts as
  // 0 and cannot match a start above 0.
  if (first)
    for (size_t i = *first + 1; i < series.size(); ++i)
      if (series[i].withRails.value_or(0) >= start) {
        m.backToStartYear = series[i].year;
        break;
      }
  return m;
}

GuardrailWalk guardrailWalk(const plan::Plan& plan, const risk::ProjectionInputs& inputs, int64_t currentYear) {
  GuardrailWalk out;
  out.record = guardrailWalkRecord(plan);
  if (out.record.episodes.empty()) return out;
  risk::BacktestOptions options;
  options.allocation = risk::AssetMix{.stocks = out.record.stocks, .bonds = out.record.bonds, .cash = 0};
  options.currentYear = currentYear;
  // Only the episodes' cohorts are walked; the other start years would be thrown away.
  for (const WalkEpisode& e : out.record.episodes) {
    options.onlyStartYears.push_back(e.anchorYear);
    options.capturePolicyForYears.push_back(e.anchorYear);
    if (!e.full) options.partialStartYears.push_back(e.anchorYear);
  }
  const risk::BacktestResult r = risk::runCohortBacktest(plan, inputs, walkSeries(), options);

  auto episodeAt = [&](int64_t year) -> std::optional<WalkEpisode> {
    for (const WalkEpisode& e : out.record.episodes)
      if (e.anchorYear == year) return e;
    return std::nullopt;
  };
  // Brings both kinds of cohort into one shape. The series has to be set before the metrics, which
  // are computed from it.
  auto add = [&](int64_t startYear, bool partial, int64_t covered, const std::vector<risk::CohortPolicyYear>& policy,
                 bool floorHeld, std::optional<int64_t> breach) {
    WalkedCohort c;
    c.startYear = startYear;
    c.partial = partial;
    c.coveredYears = covered;
    c.episode = episodeAt(startYear);
    c.policyByYear = policy;
    c.floorHeld = floorHeld;
    c.firstBreachYear = breach;
    c.series = walkIncomeSeries(policy);
    c.metrics = walkMetrics(c.series, floorHeld, breach);
    out.cohorts.push_back(std::move(c));
  };
  // For a full cohort the number of policy records serves as the years covered, and floorHeld
  // comes from the backtest. A partial one counts as held when it has no breach year.
  for (const risk::BacktestCohort& c : r.cohorts)
    if (episodeAt(c.startYear) && c.policyByYear && !c.policyByYear->empty())
      add(c.startYear, false, static_cast<int64_t>(c.policyByYear->size()), *c.policyByYear, c.floorHeld,
          c.floorBreachYear);
  // A short cohort's breach year is already limited to the years the record covers.
  for (const risk::PartialCohort& c : r.partialCohorts)
    if (episodeAt(c.startYear) && !c.policyByYear.empty())
      add(c.startYear, true, c.coveredYears, c.policyByYear, !c.floorBreachYear, c.floorBreachYear);
  // Stable, so if a full and a partial cohort share a start year, the full one, added first, stays
  // first.
  std::stable_sort(out.cohorts.begin(), out.cohorts.end(),
                   [](const WalkedCohort& a, const WalkedCohort& b) { return a.startYear < b.startYear; });
  return out;
}

}  // namespace vel::practice
