// The historical backtest tab and the Monte Carlo tab's chart: the cohort backtest and
// the Monte Carlo result read into what the two tabs draw, every count and sentence here.
#include <algorithm>
#include <string>
#include <vector>

#include "lib/calendar.hpp"
#include "lib/error.hpp"
#include "lib/text.hpp"
#include "risk/backtest.hpp"
#include "risk/history.hpp"
#include "risk/providers.hpp"
#include "whatif/stress.hpp"

namespace vel::whatif {
namespace {

// Limits both the lines marked as worst and the table rows, so the two show the same cohorts.
constexpr size_t kHistoryWorstShown = 5;
constexpr int64_t kChartLastAge = 105;

// Both thresholds are inclusive. With 0.9 and 0.75, a rate of 0.9 is good, 0.8 is warn and 0.7 is
// bad.
BacktestTone historyTone(double rate, double good, double warn) {
  if (rate >= good) return BacktestTone::good;
  if (rate >= warn) return BacktestTone::warn;
  return BacktestTone::bad;
}

// Shares clamped to 0..1 with stocks first, cash the rest.
risk::AssetMix historyMix(const risk::AssetMix& given) {
  // The given cash share is ignored. Stocks of 0.8 with bonds of 0.5 become 0.8 stocks, 0.2 bonds
  // and no cash, so the shares add up to one.
  risk::AssetMix m;
  m.stocks = std::clamp(given.stocks, 0.0, 1.0);
  m.bonds = std::clamp(given.bonds, 0.0, 1.0 - m.stocks);
  m.cash = std::max(0.0, 1.0 - m.stocks - m.bonds);
  return m;
}

std::string historyAfter(int64_t horizon, int64_t startYear) {
  return "if the " + std::to_string(horizon) + " years after " + std::to_string(startYear) + " repeated";
}

// The retirement year itself counts as year 1, so 2050 after a 2040 retirement is 11 years in.
std::string historyYearsIn(int64_t year, int64_t retireYear) {
  return std::to_string(year - retireYear + 1) + " years into retirement (" + std::to_string(year) +
         " on your plan’s calendar)";
}

}  // namespace

// Runs the cohort backtest once and derives the counts, sentences, chart lines and table rows from
// that one result. A thrown error and an empty cohort list return early with different statuses,
// so the rest can assume at least one cohort.
BacktestTabAnswer backtestTab(const plan::Plan& plan, const decisions::SearchContext& ctx,
                              const risk::AssetMix& allocation, const risk::HistoricalReturnSeries& series) {
  const int64_t horizon = plan.retirement.horizonYears;
  const int64_t retireYear = plan.retirement.startYear;
  BacktestTabAnswer out;
  out.seriesLabel = series.label;
  out.seriesSource = series.source;
  out.sample = series.sample;

  risk::BacktestOptions options;
  options.allocation = historyMix(allocation);
  options.currentYear = ctx.currentYear;
  risk::ProjectionInputs inputs;
  inputs.refData = ctx.refData;
  inputs.risk = risk::builtInProjectionRisk();
  risk::BacktestResult r;
  try {
    r = risk::runCohortBacktest(plan, inputs, series, options);
  } catch (const std::exception& e) {
    out.status = BacktestTabStatus::failed;
    out.message = std::string("The backtest could not be run: ") + e.what();
    return out;
  }
  if (r.cohorts.empty()) {
    out.status = BacktestTabStatus::noHistory;
    // Reading the first or last row needs a non-empty series; an empty one reports 0 for both
    // years.
    const int64_t first = series.rows.empty() ? 0 : series.rows.front().year;
    const int64_t last = series.rows.empty() ? 0 : series.rows.back().year;
    out.message = "Not enough history for a " + std::to_string(horizon) + "-year horizon: the dataset covers " +
                  std::to_string(first) + "–" + std::to_string(last) + " (" + std::to_string(series.rows.size()) +
                  " years), so no start-year fits a full run. Shorten the horizon or use a longer dataset.";
    return out;
  }

  out.status = BacktestTabStatus::ok;
  out.cohortCount = r.cohortCount;
  out.survivalRate = r.survivalRate;
  out.floorHoldRate = r.floorHoldRate;
  for (const risk::BacktestCohort& c : r.cohorts) {
    out.survivedCount += c.portfolioLasted ? 1 : 0;
    out.floorHeldCount += c.floorHeld ? 1 : 0;
  }
  // The floor is held to stricter limits than survival: a rate of 0.92 is good for survival but
  // only a warning for the floor.
  out.survivalTone = historyTone(r.survivalRate, 0.9, 0.75);
  out.floorTone = historyTone(r.floorHoldRate, 0.95, 0.85);

  // Only the first of the worst cohorts is described. Unfunded essentials take precedence over an
  // exhausted portfolio, and when neither happened the worst case stays empty.
  if (!r.worstCohorts.empty()) {
    const risk::BacktestCohort& w = r.worstCohorts.front();
    if (!w.floorHeld) {
      std::string t = "Worst case: " + historyAfter(horizon, w.startYear) + ", essential spending goes unfunded";
      if (w.floorBreachYear) t += " " + historyYearsIn(*w.floorBreachYear, retireYear);
      out.worstCase = BacktestWorstCase{.kind = BacktestWorstKind::essentials, .text = t + "."};
    } else if (!w.portfolioLasted) {
      std::string t = "Worst case: " + historyAfter(horizon, w.startYear) + ", the portfolio is exhausted";
      if (w.depletionYear) t += " " + historyYearsIn(*w.depletionYear, retireYear);
      out.worstCase = BacktestWorstCase{.kind = BacktestWorstKind::portfolio,
                                        .text = t + " — but ongoing income still covers the essentials."};
    }
  }

  // Position t (from 1) is the balance at index accumulationYears + t - 1: the first
  // retirement year is the first band.
  out.positions = static_cast<int64_t>(r.bands.size());
  const size_t worstShown = std::min(kHistoryWorstShown, r.worstCohorts.size());
  // Answers yes or no, matching by start year because the chart lines are built from the full
  // cohort list, not from the worst list.
  auto worstRank = [&](int64_t startYear) {
    for (size_t i = 0; i < worstShown; ++i)
      if (r.worstCohorts[i].startYear == startYear) return true;
    return false;
  };
  for (const risk::BacktestCohort& c : r.cohorts) {
    BacktestCohortLine line;
    line.startYear = c.startYear;
    line.worst = worstRank(c.startYear);
    line.name = std::to_string(c.startYear) + (line.worst ? " (worst)" : "");
    for (int64_t t = 1; t <= out.positions; ++t) {
      const size_t at = static_cast<size_t>(r.accumulationYears + t - 1);
      // Years past the cohort's balances are drawn as zero and negative balances are raised to
      // zero, so every line has exactly one value per position.
      line.values.push_back(at < c.balanceByYear.size() ? std::max(0.0, c.balanceByYear[at]) : 0.0);
    }
    if (line.worst && c.depletionYear) {
      // Uses the chart's own 1-based positions: running dry in 2052 after a 2040 retirement is
      // position 13. A year before retirement or beyond the last band sets no mark.
      const int64_t in = *c.depletionYear - retireYear + 1;
      if (in >= 1 && in <= out.positions) line.dryAt = in;
    }
    out.lines.push_back(std::move(line));
  }
  for (size_t i = 0; i < worstShown; ++i) {
    const risk::BacktestCohort& c = r.worstCohorts[i];
    BacktestWorstRow row;
    row.startYear = c.startYear;
    row.lasted = c.portfolioLasted;
    row.depletionYear = c.depletionYear;
    // Set exactly when the depletion year is, which lets the note below read both after testing
    // only one. Unlike the chart mark, it is not limited to the charted years.
    if (c.depletionYear) row.yearsIn = *c.depletionYear - retireYear + 1;
    row.floorHeld = c.floorHeld;
    row.floorBreachYear = c.floorBreachYear;
    row.terminalBalance = c.terminalBalance;
    out.worstRows.push_back(row);
  }

  const BacktestWorstRow& first = out.worstRows.front();
  const std::string repeated = "if the " + std::to_string(horizon) + " years that followed " +
                               std::to_string(first.startYear) + " repeated starting in " + std::to_string(retireYear) +
                               ", savings would run out";
  out.note =
      "“History from” is the stretch of market history replayed; “Ran dry” and “Short from” are years on your "
      "plan’s own calendar. Reading the first row: " +
      (first.depletionYear ? repeated + " in " + std::to_string(*first.depletionYear) + " — " +
                                 std::to_string(*first.yearsIn) + " years into retirement."
                           : repeated + " — they wouldn’t.") +
      " Nothing here predicts the actual " + std::to_string(first.startYear) + ".";
  // The last start year that still fits a whole horizon: data ending in 2024 with a 30-year
  // horizon gives 2024 - 30 + 1 = 1995.
  out.footer = std::to_string(r.cohortCount) + " cohorts tested (" + std::to_string(r.dataRange.first) + "–" +
               std::to_string(r.dataRange.last - horizon + 1) + " start-years, " + series.label + ").";
  if (r.excludedShortCohorts > 0)
    out.footer += " " + std::to_string(r.excludedShortCohorts) + " later start-years excluded — your " +
                  std::to_string(horizon) + "-year horizon runs past the end of the data.";
  return out;
}

MonteCarloChart monteCarloChart(const plan::Plan& plan, const risk::MonteCarloResult& result,
                                const std::vector<double>& deterministicNetWorth) {
  MonteCarloChart out;
  // Keeps the latest year in which someone turns 105, so births in 1960 and 1965 give 2070. People
  // whose birth year cannot be read are skipped, and with none readable the chart has no end
  // limit.
  for (const plan::Individual& p : plan.individuals)
    if (const auto born = engine::yearOfDate(p.dateOfBirth))
      out.lastYear = std::max(out.lastYear.value_or(*born + kChartLastAge), *born + kChartLastAge);
  const risk::SamplePaths& s = result.samplePaths;
  out.hasSamplePaths = !s.p10.empty() || !s.p50.empty() || !s.p90.empty();
  auto at = [](const std::vector<double>& v, size_t i) -> std::optional<double> {
    if (i < v.size()) return v[i];
    return std::nullopt;
  };
  for (size_t i = 0; i < result.bands.size(); ++i) {
    const risk::PercentileBand& b = result.bands[i];
    // Stopping at the first year past the limit relies on the bands being in ascending year order.
    if (out.lastYear && b.year > *out.lastYear) break;
    // The band value is a width, not a level: 400,000 at p25 and 700,000 at p75 give 300,000.
    MonteCarloChartRow row{
        .year = b.year, .p10 = b.p10, .p25 = b.p25, .band = b.p75 - b.p25, .p50 = b.p50, .p75 = b.p75, .p90 = b.p90};
    // Matched to the bands by index, so the caller's list has to start in the same year as the
    // first band.
    if (i < deterministicNetWorth.size()) row.deterministic = std::max(0.0, deterministicNetWorth[i]);
    row.sampleP10 = at(s.p10, i);
    row.sampleP50 = at(s.p50, i);
    row.sampleP90 = at(s.p90, i);
    out.rows.push_back(row);
  }
  // Runs to the end of the shorter list and does not apply the age limit used for the chart rows.
  for (size_t i = 0; i < s.p10.size() && i < result.bands.size(); ++i) {
    // The first year is compared with itself, so its change is zero.
    const double prev = i == 0 ? s.p10[0] : s.p10[i - 1];
    SamplePathYear y{.year = result.bands[i].year, .netWorth = s.p10[i], .change = s.p10[i] - prev};
    // Against the size of the year before, so a fall from a negative net worth still reads as a fall.
    if (prev != 0) y.changePercent = y.change / std::abs(prev) * 100;
    out.p10Path.push_back(y);
  }
  return out;
}

}  // namespace vel::whatif
