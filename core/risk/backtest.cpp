/*
 * Replays a plan against recorded market years by sliding a window as long as the horizon over the
 * series, one row at a time. Each window becomes rate schedules on a copy of the plan, and the
 * projection of that copy is condensed into a cohort record. Full windows feed the survival rates,
 * the worst-first ranking and the yearly bands; requested windows that run out of history are
 * reported apart and enter none of these. Cohorts, policy records and capture flags are parallel
 * lists joined by index, so the ranking sorts indices and leaves the cohorts in place.
 */
#include "risk/backtest.hpp"

#include <algorithm>
#include <limits>
#include <set>
#include <tuple>

#include "risk/draws.hpp"
#include "risk/history.hpp"
#include "risk/monte_carlo.hpp"
#include "risk/plan_runs.hpp"

namespace vel::risk {

plan::Plan cohortPlan(const plan::Plan& plan, const std::vector<double>& returns, const std::vector<double>& inflation,
                      const std::vector<double>& returnsBefore, const std::vector<double>& inflationBefore) {
  plan::Plan copy = plan;
  copy.retirement.targetReturn = perYearSchedule(returns, returnsBefore);
  copy.retirement.inflation = perYearSchedule(inflation, inflationBefore);
  // Benefits follow the same recorded inflation as prices, year for year, so the two schedules
  // must be changed together.
  copy.retirement.socialSecurityCola = perYearSchedule(inflation, inflationBefore);
  // Without this an account with its own rate, allocation or glide path would not follow the
  // recorded returns.
  clearAccountRateOverrides(copy);
  return copy;
}

namespace {

// Gives one record per projected year in the order of yearResults; the partial cohorts below rely
// on that when they pair the two lists by index. A year without guardrails keeps a scheduled spend
// of 0 and no planned spend.
std::vector<CohortPolicyYear> policyYears(const engine::SimulationResult& result) {
  std::vector<CohortPolicyYear> out;
  for (const engine::YearResult& y : result.yearResults) {
    CohortPolicyYear p;
    p.year = y.year;
    p.portfolio = y.endingTotalInvestments;
    p.scheduledSpend = 0;
    if (y.spendingPolicy) {
      p.note = y.spendingPolicy->note;
      if (const auto& g = y.spendingPolicy->guardrails) {
        p.plannedSpend = engine::totalPlannedSpend(*g);
        p.scheduledSpend = g->scheduledSpend.value_or(0);
        using Fired = accounts::GuardrailFired;
        if (g->fired == Fired::preservation) p.fired = "preservation";
        if (g->fired == Fired::prosperity) p.fired = "prosperity";
        p.inflationRate = g->inflationRate;
      }
    }
    out.push_back(std::move(p));
  }
  return out;
}

// The cohort plan starting at row `start` with `count` rows, and up to `before` rows of
// history ahead of it; the number of before-start years history had no row for.
struct CohortRun {
  PlanRun run;
  engine::EssentialsFloorCheck floor;
  int64_t missingBefore = 0;
};

// The window start to start + count must lie inside both the blended returns and the series rows,
// because neither is checked here. The callers derive count from the number of rows left.
CohortRun runCohort(const plan::Plan& plan, const ProjectionInputs& projection, const HistoricalReturnSeries& series,
                    const std::vector<double>& blended, size_t start, size_t count, int64_t before,
                    int64_t currentYear) {
  std::vector<double> returns(blended.begin() + static_cast<std::ptrdiff_t>(start),
                              blended.begin() + static_cast<std::ptrdiff_t>(start + count));
  std::vector<double> inflation, returnsBefore, inflationBefore;
  for (size_t i = start; i < start + count; ++i) inflation.push_back(series.rows[i].inflation);
  // With start 3 and before 5, first is clamped to 0, three earlier rows are used and
  // missingBefore becomes 2. With start 10 it is 5 and nothing is missing.
  const size_t first = static_cast<size_t>(std::max<int64_t>(0, static_cast<int64_t>(start) - before));
  // Collected oldest first, so the last element is the year just ahead of the window's start.
  for (size_t i = first; i < start; ++i) {
    returnsBefore.push_back(blended[i]);
    inflationBefore.push_back(series.rows[i].inflation);
  }
  CohortRun c;
  c.missingBefore = before - static_cast<int64_t>(start - first);
  c.run =
      projectPlanCopy(cohortPlan(plan, returns, inflation, returnsBefore, inflationBefore), projection, currentYear);
  c.floor = floorCheck(c.run);
  return c;
}

}  // namespace

BacktestResult runCohortBacktest(const plan::Plan& plan, const ProjectionInputs& projection,
                                 const HistoricalReturnSeries& series, const BacktestOptions& options) {
  const auto rows = static_cast<int64_t>(series.rows.size());
  const int64_t horizon = plan.retirement.horizonYears;
  // With 98 rows and a 30-year horizon the last start is row 68, which gives 69 cohorts. A horizon
  // longer than the series makes this negative and the loop below runs no cohort.
  const int64_t lastStart = rows - horizon;
  // Years still to go until retirement; 0 when the plan's start year is already reached.
  const int64_t before = std::max<int64_t>(0, plan.retirement.startYear - options.currentYear);
  const std::vector<double> blended = blendedReturns(series, options.allocation);

  BacktestResult r;
  r.allocation = options.allocation;
  // Leaves before front() and back() are read, which an empty series does not allow; the result
  // then carries just the allocation.
  if (series.rows.empty()) return r;
  r.dataRange = YearRange{.first = series.rows.front().year, .last = series.rows.back().year};
  std::vector<int64_t> labels;
  std::vector<std::vector<CohortPolicyYear>> policies;
  const std::set<int64_t> only(options.onlyStartYears.begin(), options.onlyStartYears.end());
  for (int64_t n = 0; n <= lastStart; ++n) {
    // An empty filter lets every start year through.
    if (!only.empty() && !only.count(series.rows[static_cast<size_t>(n)].year)) continue;
    const CohortRun c = runCohort(plan, projection, series, blended, static_cast<size_t>(n),
                                  static_cast<size_t>(horizon), before, options.currentYear);
    const engine::SimulationResult& res = c.run.result;
    // Labels are the plan's own calendar years, not the historical ones, so the first cohort's
    // serve for all: cohortPlan changes rates and no dates. The historical year is kept in
    // startYear.
    if (labels.empty())
      for (const engine::YearResult& y : res.yearResults) labels.push_back(y.year);
    BacktestCohort cohort;
    cohort.startYear = series.rows[static_cast<size_t>(n)].year;
    cohort.portfolioLasted = res.summary.moneyLastedFullHorizon;
    // The summary's terminal year is read as the depletion year just when the money did not last.
    if (!cohort.portfolioLasted) cohort.depletionYear = res.summary.terminalYear;
    cohort.floorHeld = c.floor.floorHeldFullHorizon;
    cohort.floorBreachYear = c.floor.firstFloorBreachYear;
    cohort.terminalBalance = res.summary.terminalBalance;
    for (const engine::YearResult& y : res.yearResults) cohort.balanceByYear.push_back(y.endingTotalInvestments);
    cohort.preRetirementYearsBeforeRecord = c.missingBefore;
    // Kept for each cohort until the ranking is known, because which ones get their policy records
    // is decided after the loop.
    policies.push_back(policyYears(res));
    r.cohorts.push_back(std::move(cohort));
  }

  const int64_t retirementStart = std::max(plan.retirement.startYear, options.currentYear);
  // Counts the projected years ahead of retirement. With labels from 2025 and a retirement start
  // of 2030 it is 5, which is also the position of the first retirement year in every balance
  // list.
  r.accumulationYears =
      std::count_if(labels.begin(), labels.end(), [&](int64_t year) { return year < retirementStart; });
  r.cohortCount = static_cast<int64_t>(r.cohorts.size());
  // Counts start years with too few rows after them: 98 rows less 69 full windows gives 29. Start
  // years dropped by the filter are not part of it.
  r.excludedShortCohorts = rows - std::max<int64_t>(0, lastStart + 1);
  if (r.cohortCount > 0) {
    double lasted = 0, held = 0;
    for (const BacktestCohort& c : r.cohorts) {
      lasted += c.portfolioLasted ? 1 : 0;
      held += c.floorHeld ? 1 : 0;
    }
    r.survivalRate = lasted / static_cast<double>(r.cohortCount);
    r.floorHoldRate = held / static_cast<double>(r.cohortCount);
  }

  // Worst first: broken floors first (earliest breach, then earliest depletion), then
  // the poorest last balance; equal keys keep start-year order.
  std::vector<size_t> order(r.cohorts.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Tuples compare left to right, so a broken floor (0) precedes a held one (1) whatever the
  // years. A breach in 2045 comes before one in 2050; a held floor with depletion in 2055 follows
  // both, and a cohort with neither sorts by infinity, after the dated ones in its group.
  auto key = [&](size_t i) {
    const BacktestCohort& c = r.cohorts[i];
    const double when = c.floorBreachYear ? static_cast<double>(*c.floorBreachYear)
                        : c.depletionYear ? static_cast<double>(*c.depletionYear)
                                          : std::numeric_limits<double>::infinity();
    return std::tuple{c.floorHeld ? 1 : 0, when, c.terminalBalance};
  };
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
  const std::set<int64_t> captureYears(options.capturePolicyForYears.begin(), options.capturePolicyForYears.end());
  std::vector<bool> capture(r.cohorts.size(), false);
  // A count of zero or less captures none, and one beyond the number of cohorts captures them all.
  for (size_t k = 0; k < order.size() && static_cast<int64_t>(k) < options.capturePolicyForWorst; ++k)
    capture[order[k]] = true;
  for (size_t i = 0; i < r.cohorts.size(); ++i) {
    if (captureYears.count(r.cohorts[i].startYear)) capture[i] = true;
    // Must happen before the worst list is filled, since that list holds copies and would
    // otherwise lack the policy years.
    if (capture[i]) r.cohorts[i].policyByYear = policies[i];
  }
  for (size_t i : order) r.worstCohorts.push_back(r.cohorts[i]);

  // The set drops duplicate requests and puts the partial cohorts in year order.
  const std::set<int64_t> partialYears(options.partialStartYears.begin(), options.partialStartYears.end());
  for (int64_t year : partialYears) {
    int64_t row = -1;
    for (int64_t i = 0; i < rows; ++i)
      if (series.rows[static_cast<size_t>(i)].year == year) row = i;
    if (row < 0) continue;
    const int64_t covered = rows - row;
    // A start year with a full horizon of rows already had its chance as a regular cohort. With 98
    // rows and a 30-year horizon, row 78 covers 20 years and is kept.
    if (covered >= horizon || covered < 1) continue;
    // The plan copy keeps its full horizon, so the projection runs on past the record with the
    // last rate held. Everything after lastRecorded is therefore cut away below.
    const CohortRun c = runCohort(plan, projection, series, blended, static_cast<size_t>(row),
                                  static_cast<size_t>(covered), before, options.currentYear);
    // With retirement in 2030 and 20 covered years this is 2049.
    const int64_t lastRecorded = retirementStart + covered - 1;
    PartialCohort p;
    p.startYear = year;
    p.coveredYears = covered;
    p.lastRecordedYear = lastRecorded;
    const std::vector<CohortPolicyYear> policy = policyYears(c.run.result);
    for (size_t i = 0; i < c.run.result.yearResults.size(); ++i) {
      const engine::YearResult& y = c.run.result.yearResults[i];
      if (y.year > lastRecorded) continue;
      p.balanceByYear.push_back(y.endingTotalInvestments);
      p.policyByYear.push_back(policy[i]);
    }
    p.balanceAtEnd = p.balanceByYear.empty() ? 0 : p.balanceByYear.back();
    // A breach or depletion after the last recorded year rests on held rates rather than history,
    // so it is not reported.
    if (c.floor.firstFloorBreachYear && *c.floor.firstFloorBreachYear <= lastRecorded)
      p.floorBreachYear = c.floor.firstFloorBreachYear;
    if (!c.run.result.summary.moneyLastedFullHorizon && c.run.result.summary.terminalYear <= lastRecorded)
      p.depletionYear = c.run.result.summary.terminalYear;
    r.partialCohorts.push_back(std::move(p));
  }

  // Bands begin with retirement: the years before it are skipped and yearIndex 0 is the first
  // retirement year.
  for (size_t pos = static_cast<size_t>(r.accumulationYears); pos < labels.size(); ++pos) {
    std::vector<double> balances;
    // A cohort whose projection has fewer years counts as a zero balance, so each band is taken
    // over the same number of cohorts.
    for (const BacktestCohort& c : r.cohorts)
      balances.push_back(pos < c.balanceByYear.size() ? c.balanceByYear[pos] : 0);
    std::sort(balances.begin(), balances.end());
    r.bands.push_back(BacktestBand{.yearIndex = static_cast<int64_t>(pos) - r.accumulationYears,
                                   .year = labels[pos],
                                   .p10 = percentile(balances, 10),
                                   .p50 = percentile(balances, 50),
                                   .p90 = percentile(balances, 90)});
  }
  return r;
}

// Catches everything, including a failure to parse the built-in history, so a caller cannot tell a
// failed replay from a horizon no window fits.
std::optional<QuickBacktest> quickBacktest(const plan::Plan& plan, const ProjectionInputs& projection,
                                           int64_t currentYear) {
  try {
    BacktestOptions o;
    o.allocation = defaultBacktestAllocation();
    o.currentYear = currentYear;
    const BacktestResult r = runCohortBacktest(plan, projection, historicalSeries().front(), o);
    if (r.cohortCount == 0) return std::nullopt;
    return QuickBacktest{
        .survivalRate = r.survivalRate, .floorHoldRate = r.floorHoldRate, .cohortCount = r.cohortCount};
  } catch (...) {
    return std::nullopt;  // a plan the backtest cannot replay has no summary
  }
}

// Separates the scheduled part from the planned spend, grows the rest by each later year's
// inflation and adds that year's scheduled part back unadjusted. Planned 60,000 with 10,000
// scheduled leaves 50,000; a next year with 3% inflation and 8,000 scheduled gives 51,500 + 8,000
// = 59,500.
std::vector<std::optional<double>> unadjustedSpendPath(const std::vector<CohortPolicyYear>& records) {
  std::vector<std::optional<double>> out;
  std::optional<double> v;
  for (const CohortPolicyYear& r : records) {
    if (!v) {
      // The first planned year sets the base as it stands; its own inflation rate is not applied.
      if (r.plannedSpend) v = *r.plannedSpend - r.scheduledSpend;
    } else {
      *v *= 1 + r.inflationRate.value_or(0);
    }
    out.push_back(v ? std::optional<double>(*v + r.scheduledSpend) : std::nullopt);
  }
  return out;
}

}  // namespace vel::risk
