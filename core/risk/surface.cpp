/*
 * Solves a grid of failure rates over years remaining, withdrawal rate, equity share and real draw
 * growth, and reads it back. solveRiskSurface replays bootstrapped real returns for each grid
 * cell, and lookupRisk interpolates between cells. riskAtCapital turns a draw and a capital into a
 * rate for that lookup, while capitalForRisk and spendForRisk invert it by bisection. The
 * SurfaceView methods pass the projection's questions on to these functions.
 */
#include "risk/surface.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lib/content_hash.hpp"
#include "lib/error.hpp"
#include "lib/json.hpp"
#include "risk/draws.hpp"

namespace vel::risk {
namespace {

// The longest years value: every path holds at least this many returns.
constexpr int64_t kLongestYears = 50;

// Share of paths that run out within the given years. The balance starts at 1, so `rate` is a
// fraction of the starting portfolio and the result holds for any portfolio size. A balance of
// exactly zero counts as failed: rate 0.5 with no growth and zero returns goes 1, 0.5, 0 and fails
// in year two. No draw, no years or no paths give 0.
double failureRate(const std::vector<std::vector<double>>& paths, double rate, double years, double growth) {
  if (rate <= 0 || years <= 0 || paths.empty()) return 0;
  const auto n = static_cast<size_t>(years);
  double failed = 0;
  for (const std::vector<double>& path : paths) {
    double balance = 1, draw = rate;
    for (size_t t = 0; t < n; ++t) {
      // The draw comes out at the start of the year; the rest earns the year's return.
      balance -= draw;
      if (balance <= 0) {
        failed += 1;
        break;
      }
      balance *= 1 + (t < path.size() ? path[t] : 0);
      draw *= 1 + growth;
    }
  }
  return failed / static_cast<double>(paths.size());
}

struct AxisPoint {
  size_t index;
  double fraction;
};

// Finds the cell around a value and how far into it the value lies. On an axis of 10, 20, 30 the
// value 25 gives index 1 and fraction 0.5. Values off the axis are held at its ends; the top end
// is the last cell with fraction 1, so index + 1 remains a valid point on any axis of two or more.
AxisPoint locate(const std::vector<double>& axis, double value) {
  if (axis.size() < 2 || value <= axis.front()) return {0, 0};
  if (value >= axis.back()) return {axis.size() - 2, 1};
  size_t i = 0;
  while (i + 1 < axis.size() && axis[i + 1] <= value) ++i;
  const double span = axis[i + 1] - axis[i];
  return {i, span == 0 ? 0 : (value - axis[i]) / span};
}

double lerp(double a, double b, double f) { return a + (b - a) * f; }

// Relies on ascending rates. Skipping zero matters because capitalForRisk divides by the result.
double lowestPositiveRate(const RiskSurface& s) {
  for (double r : s.rates)
    if (r > 0) return r;
  return 0.01;
}

double highestRate(const RiskSurface& s) { return s.rates.empty() ? 0.2 : s.rates.back(); }

}  // namespace

// Hashes the solve settings with the axis sizes and end points, not the solved risks, so it can be
// computed without solving.
std::string riskSurfaceFingerprint(const RiskSurfaceProvenance& p) {
  // The JSON text of {"p": provenance, "axes": [...], "bounds": [...]}, keys in order.
  Json j = Json::object();
  j["p"] = toJson(p);
  j["axes"] =
      Json::array({kRiskYearsAxis.size(), kRiskRateAxis.size(), kRiskEquityAxis.size(), kRiskGrowthAxis.size()});
  j["bounds"] = Json::array({kRiskYearsAxis.back(), kRiskRateAxis.back(), kRiskEquityAxis.back(),
                             kRiskGrowthAxis.back(), kRiskGrowthAxis.front()});
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", fnv1a32Utf16(toJsonText(j)));
  return hex;
}

RiskSurface solveRiskSurface(const HistoricalReturnSeries& series, const SurfaceSolveOptions& options,
                             const Progress& onProgress) {
  if (options.blockYears < 1) throw Error("solveRiskSurface: blockYears must be a whole number of at least 1.");
  RiskSurface s;
  s.years.assign(kRiskYearsAxis.begin(), kRiskYearsAxis.end());
  s.rates.assign(kRiskRateAxis.begin(), kRiskRateAxis.end());
  s.equity.assign(kRiskEquityAxis.begin(), kRiskEquityAxis.end());
  s.growth.assign(kRiskGrowthAxis.begin(), kRiskGrowthAxis.end());
  const size_t ny = s.years.size(), nr = s.rates.size(), ne = s.equity.size(), ng = s.growth.size();
  s.risk.assign(ny * nr * ne * ng, 0);
  const auto rows = static_cast<int64_t>(series.rows.size());
  // Rounded up to reach the longest horizon: blocks of 4 need 13, for 52 returns.
  const int64_t blocks = (kLongestYears + options.blockYears - 1) / options.blockYears;
  int64_t done = 0;
  // Blended returns depend on the equity share alone, so paths are drawn once per share and reused
  // for its years, rates and growth values. Differences between those cells then come from the
  // question asked and not from fresh draws.
  for (size_t e = 0; e < ne; ++e) {
    const double share = s.equity[e];
    std::vector<double> real;
    for (const HistoricalReturnRow& r : series.rows)
      real.push_back((1 + (share * r.stocks + (1 - share) * r.bonds + 0 * r.cash)) / (1 + r.inflation) - 1);
    std::vector<std::vector<double>> paths;
    // A series shorter than one block leaves the paths empty, and failureRate then gives 0 for
    // these cells.
    if (rows >= options.blockYears) {
      Mulberry32 g(options.seed + static_cast<double>(e) * kEquitySeedStep);
      paths.resize(static_cast<size_t>(std::max<int64_t>(0, options.nPaths)));
      for (std::vector<double>& path : paths) {
        path.reserve(static_cast<size_t>(blocks * options.blockYears));
        for (int64_t b = 0; b < blocks; ++b) {
          // A path is never cut short: with blocks of 3 it holds 51 values.
          const auto start = static_cast<size_t>(std::floor(g() * static_cast<double>(rows - options.blockYears + 1)));
          for (int64_t k = 0; k < options.blockYears; ++k) path.push_back(real[start + static_cast<size_t>(k)]);
        }
      }
    }
    // Growth varies fastest in the flat array, then equity, rate and years. With 10 rates, 5
    // shares and 3 growth values, cell (1, 2, 3, 1) sits at ((1 * 10 + 2) * 5 + 3) * 3 + 1 = 190.
    // lookupRisk uses the same formula, so the two must change together.
    for (size_t y = 0; y < ny; ++y) {
      for (size_t r = 0; r < nr; ++r)
        for (size_t gi = 0; gi < ng; ++gi)
          s.risk[((y * nr + r) * ne + e) * ng + gi] = failureRate(paths, s.rates[r], s.years[y], s.growth[gi]);
      if (onProgress) onProgress(++done, static_cast<int64_t>(ne * ny));
    }
  }
  s.provenance = RiskSurfaceProvenance{.seriesId = options.seriesId,
                                       .seriesRows = rows,
                                       .blockYears = options.blockYears,
                                       .nPaths = options.nPaths,
                                       .seed = options.seed,
                                       .failureDefinition = options.failureDefinition};
  s.fingerprint = riskSurfaceFingerprint(s.provenance);
  return s;
}

// Interpolates linearly along each axis, folding the 16 corners around the question to 8, 4, 2 and
// finally 1 value. An absent draw growth is read as 0.
double lookupRisk(const RiskSurface& s, const RiskQuestion& q) {
  const AxisPoint py = locate(s.years, q.yearsRemaining), pr = locate(s.rates, q.netWithdrawalRate),
                  pe = locate(s.equity, q.equity), pg = locate(s.growth, q.realDrawGrowth.value_or(0));
  const size_t nr = s.rates.size(), ne = s.equity.size(), ng = s.growth.size();
  auto cell = [&](size_t y, size_t r, size_t e, size_t g) {
    const size_t at = ((y * nr + r) * ne + e) * ng + g;
    return at < s.risk.size() ? s.risk[at] : 0.0;
  };
  // Years first, then rate, then equity, then growth.
  double byGrowth[2];
  for (size_t dg = 0; dg < 2; ++dg) {
    double byEquity[2];
    for (size_t de = 0; de < 2; ++de) {
      double byRate[2];
      for (size_t dr = 0; dr < 2; ++dr)
        byRate[dr] = lerp(cell(py.index, pr.index + dr, pe.index + de, pg.index + dg),
                          cell(py.index + 1, pr.index + dr, pe.index + de, pg.index + dg), py.fraction);
      byEquity[de] = lerp(byRate[0], byRate[1], pr.fraction);
    }
    byGrowth[dg] = lerp(byEquity[0], byEquity[1], pe.fraction);
  }
  const double v = lerp(byGrowth[0], byGrowth[1], pg.fraction);
  if (!std::isfinite(v)) return 0;
  return std::clamp(v, 0.0, 1.0);
}

double riskAtCapital(const RiskSurface& s, const RiskDrawState& state, double capital) {
  const double draw = std::max(0.0, state.portfolioDraw);
  // Tested before the capital, so a state with neither draw nor capital has risk 0, not 1.
  if (draw <= 0) return 0;
  if (capital <= 0) return 1;
  return lookupRisk(s, RiskQuestion{.yearsRemaining = state.yearsRemaining,
                                    .netWithdrawalRate = draw / capital,
                                    .equity = state.equity,
                                    .realDrawGrowth = state.realDrawGrowth});
}

// Finds the smallest capital whose risk does not exceed the target, taking risk to fall as capital
// grows.
std::optional<double> capitalForRisk(const RiskSurface& s, const RiskDrawState& state, double target) {
  const double draw = std::max(0.0, state.portfolioDraw);
  if (draw <= 0) return std::nullopt;
  // The bounds are the capitals at which the draw equals the highest and the lowest positive grid
  // rate. With rates from 0.01 to 0.2, a draw of 40,000 searches from 200,000 to 4,000,000.
  double lo = draw / highestRate(s), hi = draw / lowestPositiveRate(s);
  // A target beyond what the bounds can produce has no answer on the grid, and no edge value is
  // passed off as one.
  if (target > riskAtCapital(s, state, lo) || target < riskAtCapital(s, state, hi)) return std::nullopt;
  // A fixed 60 halvings narrow the range to about the limit of double precision and cannot loop
  // forever.
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    if (riskAtCapital(s, state, mid) > target) lo = mid;
    else hi = mid;
  }
  return (lo + hi) / 2;
}

// The same search over the withdrawal rate with capital fixed. Here the risky side is `hi`, so the
// sides move the other way and the result is the largest portfolio draw that stays within the
// target.
std::optional<double> spendForRisk(const RiskSurface& s, const RiskDrawState& state, double target, double capital) {
  if (!(capital > 0)) return std::nullopt;
  auto riskAtRate = [&](double rate) {
    // Only the draw is replaced; horizon, equity and growth stay those of the state.
    RiskDrawState at = state;
    at.portfolioDraw = rate * capital;
    return riskAtCapital(s, at, capital);
  };
  double lo = lowestPositiveRate(s), hi = highestRate(s);
  if (target > riskAtRate(hi) || target < riskAtRate(lo)) return std::nullopt;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    if (riskAtRate(mid) > target) hi = mid;
    else lo = mid;
  }
  return (lo + hi) / 2 * capital;
}

namespace {
RiskDrawState stateOf(const engine::RiskLookup& in) {
  return RiskDrawState{.plannedSpend = in.plannedSpend,
                       .portfolioDraw = in.portfolioDraw,
                       .yearsRemaining = in.yearsRemaining,
                       .equity = in.equity,
                       .realDrawGrowth = in.realDrawGrowth};
}
}  // namespace

double SurfaceView::riskForDraw(const engine::RiskLookup& in, double capital) const {
  return riskAtCapital(surface_, stateOf(in), capital);
}
std::optional<double> SurfaceView::capitalForRisk(const engine::RiskLookup& in, double level) const {
  // The qualifier is needed: inside the class, the member of the same name hides the free
  // function.
  return risk::capitalForRisk(surface_, stateOf(in), level);
}
std::optional<double> SurfaceView::spendForRisk(const engine::RiskLookup& in, double level, double capital) const {
  return risk::spendForRisk(surface_, stateOf(in), level, capital);
}

}  // namespace vel::risk
