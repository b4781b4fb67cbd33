/*
 * Draws bootstrapped real-return paths and works out, for each baseline year and path, the capital
 * that would fund the rest of the plan, then answers questions about that table. computePlanRisk
 * fills two path-ordered tables, one for portfolio draws and one for whole spending, plus a sorted
 * copy of the first. The other functions only read them: from capital to risk, from risk to
 * capital, and from capital and risk to a spending multiplier. Where there are no paths, the risk
 * questions answer none, while the baseline spending stays readable.
 */
#include "risk/plan_risk.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "lib/content_hash.hpp"
#include "lib/error.hpp"
#include "lib/schedule.hpp"
#include "lib/text.hpp"
#include "risk/draws.hpp"

namespace vel::risk {

PlanRisk computePlanRisk(const engine::EnginePlan& plan, const engine::SimulationResult& baseline,
                         const HistoricalReturnSeries& series, const PlanRiskOptions& options) {
  if (options.blockYears < 1) throw Error("computePlanRisk: blockYears must be a whole number of at least 1.");
  const auto& years = baseline.yearResults;
  const size_t d = years.size();
  PlanRisk out;
  out.firstYear = years.empty() ? plan.startYear : years.front().year;
  out.provenance = PlanRiskProvenance{.nPaths = options.nPaths,
                                      .seed = options.seed,
                                      .blockYears = options.blockYears,
                                      .seriesId = options.seriesId,
                                      .equityShare = options.equityShare};
  // index[k] is the price level at the start of year k relative to the first year, so it has one
  // entry more than there are years. At 3% inflation it runs 1, 1.03, 1.0609.
  std::vector<double> draw(d), spend(d), index(d + 1, 1);
  for (size_t k = 0; k < d; ++k) {
    // A shortfall is draw the portfolio should have funded.
    draw[k] = std::max(0.0, years[k].actualWithdrawal + std::max(0.0, years[k].withdrawalShortfall));
    spend[k] = std::max(0.0, years[k].budget);
    // The rate is looked up by the year's own yearIndex, not by its position k in the baseline.
    index[k + 1] = index[k] * (1 + engine::rateForYearOffset(plan.inflation, years[k].yearIndex));
  }
  out.baselineSpendByYear = spend;

  const double s = options.equityShare;
  std::vector<double> real;
  for (const HistoricalReturnRow& r : series.rows)
    real.push_back((1 + s * r.stocks + (1 - s) * r.bonds) / (1 + r.inflation) - 1);
  const auto rows = static_cast<int64_t>(real.size());
  // A series shorter than one block cannot be sampled, so it yields zero paths; the year tables
  // then hold empty rows, which positionOf reports as none.
  const int64_t paths = rows >= options.blockYears ? std::max<int64_t>(0, options.nPaths) : 0;
  // Rounded up so that the blocks cover each year: 32 years in blocks of 5 take 7 blocks, or 35
  // returns.
  const int64_t blocks = (static_cast<int64_t>(d) + options.blockYears - 1) / options.blockYears;

  out.drawCapitalByYear.assign(d, std::vector<double>(static_cast<size_t>(paths)));
  out.spendCapitalByYear.assign(d, std::vector<double>(static_cast<size_t>(paths)));
  Mulberry32 g(options.seed);
  std::vector<double> path;
  for (int64_t j = 0; j < paths; ++j) {
    path.clear();
    for (int64_t b = 0; b < blocks; ++b) {
      // The last possible start is rows - blockYears, which keeps a whole block inside the series:
      // 100 rows and blocks of 5 give starts 0 to 95.
      const auto start = static_cast<size_t>(std::floor(g() * static_cast<double>(rows - options.blockYears + 1)));
      for (int64_t k = 0; k < options.blockYears; ++k) path.push_back(real[start + static_cast<size_t>(k)]);
    }
    // Walking back from the last year: the real capital that funds this year's draw
    // and, discounted by the path's return, everything after it.
    double a = 0, b = 0;
    for (size_t k = d; k-- > 0;) {
      const double x = k < path.size() ? path[k] : 0;
      // Year k's draw is needed at the start of the year, so it is not discounted; only the later
      // need is. Two real draws of 100 with a return of 0.25 need 100 in the last year and 100 +
      // 100 / 1.25 = 180 in the year before.
      a = draw[k] / index[k] + a / (1 + x);
      b = spend[k] / index[k] + b / (1 + x);
      // The recursion runs in first-year money; the stored figure is in year k's own money,
      // comparable with a balance of that year.
      out.drawCapitalByYear[k][static_cast<size_t>(j)] = a * index[k];
      out.spendCapitalByYear[k][static_cast<size_t>(j)] = b * index[k];
    }
  }
  // Only this copy is sorted. The draw and spend tables must keep path order, because
  // scaledCapitals pairs them by path.
  out.requiredByYear = out.drawCapitalByYear;
  for (std::vector<double>& v : out.requiredByYear) std::sort(v.begin(), v.end());
  return out;
}

namespace {

// The position of a year; none outside the plan risk or where it has no paths.
std::optional<size_t> positionOf(const PlanRisk& risk, int64_t year) {
  const int64_t at = year - risk.firstYear;
  if (at < 0 || at >= static_cast<int64_t>(risk.requiredByYear.size())) return std::nullopt;
  if (risk.requiredByYear[static_cast<size_t>(at)].empty()) return std::nullopt;
  return static_cast<size_t>(at);
}

// Index, in ascending capitals, of the smallest one that at most a share `level` of the paths
// exceeds. Level 0.25 with 8 paths gives ceil(0.75 * 8) - 1 = 5, leaving 2 of 8 above. Level 1
// would give -1 and is clamped to 0. n must be at least 1, which positionOf ensures.
size_t quantileIndex(double level, size_t n) {
  const double raw = std::ceil(std::clamp(1 - level, 0.0, 1.0) * static_cast<double>(n)) - 1;
  return static_cast<size_t>(std::clamp(raw, 0.0, static_cast<double>(n - 1)));
}

// Required capital per path when spending is multiplied by m. Other income stays put, so the whole
// change in spending falls on the portfolio: draw capital 400, spend capital 1000 and m = 1.1 need
// 500. A low m can make the result negative. The order is by path, not by size.
std::vector<double> scaledCapitals(const PlanRisk& risk, size_t at, double m) {
  const std::vector<double>& drawCap = risk.drawCapitalByYear[at];
  const std::vector<double>& spendCap = risk.spendCapitalByYear[at];
  std::vector<double> out(drawCap.size());
  for (size_t j = 0; j < out.size(); ++j) out[j] = drawCap[j] + (m - 1) * spendCap[j];
  return out;
}

}  // namespace

std::optional<double> planRiskAtCapital(const PlanRisk& risk, int64_t year, double capital, double m) {
  const auto at = positionOf(risk, year);
  if (!at) return std::nullopt;
  if (m != 1) {
    const std::vector<double> scaled = scaledCapitals(risk, *at, m);
    const double c = std::max(capital, 0.0);
    const auto above = std::count_if(scaled.begin(), scaled.end(), [&](double v) { return v > c; });
    return static_cast<double>(above) / static_cast<double>(scaled.size());
  }
  const std::vector<double>& sorted = risk.requiredByYear[*at];
  // All paths share the same draws and differ only in discounting, so the smallest need tells
  // whether anything has to be funded at all.
  if (capital <= 0) return sorted.front() > 0 ? 1.0 : 0.0;
  // A path needing exactly `capital` counts as funded, the same strict comparison as in the scaled
  // branch above.
  const auto firstAbove = std::upper_bound(sorted.begin(), sorted.end(), capital);
  return static_cast<double>(sorted.end() - firstAbove) / static_cast<double>(sorted.size());
}

std::optional<double> capitalAtPlanRisk(const PlanRisk& risk, int64_t year, double level, double m) {
  const auto at = positionOf(risk, year);
  if (!at) return std::nullopt;
  if (m == 1) {
    const std::vector<double>& sorted = risk.requiredByYear[*at];
    return sorted[quantileIndex(level, sorted.size())];
  }
  std::vector<double> scaled = scaledCapitals(risk, *at, m);
  std::sort(scaled.begin(), scaled.end());
  return scaled[quantileIndex(level, scaled.size())];
}

// Solves draw + (m - 1) * spend = capital for m on each path, the inverse of scaledCapitals, and
// picks the quantile. Capital 500, draw 400 and spend 1000 give m = 1.1.
std::optional<double> spendMultiplierAtPlanRisk(const PlanRisk& risk, int64_t year, double capital, double level) {
  const auto at = positionOf(risk, year);
  if (!at) return std::nullopt;
  const double c = std::max(capital, 0.0);
  constexpr double kInf = std::numeric_limits<double>::infinity();
  std::vector<double> multipliers;
  for (size_t j = 0; j < risk.drawCapitalByYear[*at].size(); ++j) {
    const double spendCap = risk.spendCapitalByYear[*at][j], drawCap = risk.drawCapitalByYear[*at][j];
    // Without spending, m changes nothing: the path holds at any multiplier or at none.
    multipliers.push_back(spendCap > 0 ? 1 + (c - drawCap) / spendCap : (drawCap <= c ? kInf : -kInf));
  }
  // Descending, because a path fails once m passes its own limit; the index then leaves at most a
  // share `level` of the paths with a lower limit.
  std::sort(multipliers.begin(), multipliers.end(), [](double a, double b) { return a > b; });
  const double v = multipliers[quantileIndex(level, multipliers.size())];
  // No finite multiplier reaches the level, so there is no figure to give.
  if (v == kInf) return std::nullopt;
  if (v == -kInf) return 0.0;
  return std::max(0.0, v);
}

std::optional<double> baselineSpendForYear(const PlanRisk& risk, int64_t year) {
  const int64_t at = year - risk.firstYear;
  if (at < 0 || at >= static_cast<int64_t>(risk.baselineSpendByYear.size())) return std::nullopt;
  return risk.baselineSpendByYear[static_cast<size_t>(at)];
}

std::optional<double> spendMultiplierVsBaseline(const PlanRisk& risk, int64_t year, double spending) {
  const auto base = baselineSpendForYear(risk, year);
  // A baseline of zero gives no ratio; the negated test also turns away NaN.
  if (!base || !(*base > 0)) return std::nullopt;
  return spending / *base;
}

std::string planRiskFingerprint(const PlanRisk& risk) {
  const PlanRiskProvenance& p = risk.provenance;
  // Identifies the settings and the span of years, not the capitals themselves; the equity share
  // counts to four decimals.
  const std::string text = p.seriesId + "|" + std::to_string(p.nPaths) + "|" + jsNumberText(p.seed) + "|" +
                           std::to_string(p.blockYears) + "|" + toFixed(p.equityShare, 4) + "|" +
                           std::to_string(risk.firstYear) + "|" + std::to_string(risk.requiredByYear.size());
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", fnv1a32Utf16(text));
  return hex;
}

}  // namespace vel::risk
