/*
 * Turns a seed into market paths and writes a path into a copy of the plan. Uniforms become either
 * normal draws around the plan's return schedule or the starting rows of history blocks, and the
 * rates end up in per-year schedules. The number and order of draws is a contract: the skip
 * functions must advance the generator exactly as far as the drawing loops would, or a range of
 * paths would differ from the same paths in a full run.
 */
#include "risk/draws.hpp"

#include <algorithm>
#include <cmath>

#include "lib/dmath.hpp"
#include "lib/error.hpp"
#include "lib/schedule.hpp"
#include "projection/compile_helpers.hpp"

namespace vel::risk {

// Reduces in floating point first, because converting a negative or too large double to uint32_t
// is undefined. A seed of -1.5 truncates to -1 and becomes 4294967295.
uint32_t seedState(double seed) {
  if (!std::isfinite(seed)) return 0;
  double m = std::fmod(std::trunc(seed), 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<uint32_t>(m);
}

Mulberry32::Mulberry32(double seed) : state_(seedState(seed)) {}

// Relies on unsigned arithmetic wrapping at 32 bits. Dividing by 2^32 is exact in a double and
// keeps the largest result below 1.
double Mulberry32::operator()() {
  state_ += 0x6D2B79F5u;
  uint32_t z = state_;
  z = (z ^ (z >> 15)) * (z | 1u);
  z ^= z + (z ^ (z >> 7)) * (z | 61u);
  return static_cast<double>(z ^ (z >> 14)) / 4294967296.0;
}

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kMinUniform = 1e-10;  // keeps the logarithm finite
}  // namespace

// One pair of uniforms yields two normals, and the second waits in the cache. It is stored
// unscaled, so the next call can apply a different mean and deviation.
double Mulberry32::gaussian(double mean, double sd) {
  if (cachedNormal_) {
    const double c = *cachedNormal_;
    cachedNormal_.reset();
    return mean + c * sd;
  }
  // The two draws are separate statements because their order decides the result; inside one
  // expression it could vary.
  const double u1 = std::max(kMinUniform, (*this)());
  const double u2 = (*this)();
  const double r = std::sqrt(-2 * dmath::log(u1));
  const double theta = 2 * kPi * u2;
  cachedNormal_ = r * dmath::sin(theta);
  return mean + r * dmath::cos(theta) * sd;
}

// Cutting the count to 32 bits loses nothing, since the state itself wraps at 2^32.
void Mulberry32::skip(uint64_t uniforms) { state_ += static_cast<uint32_t>(uniforms) * 0x6D2B79F5u; }

void Mulberry32::skipGaussians(uint64_t count) {
  if (count == 0) return;
  // A call without a cached half draws a pair; the next takes the cache.
  uint64_t pending = count;
  // A cached half answers the first skipped call without any uniform. With a cache and count 5,
  // four calls remain and four uniforms are skipped.
  if (cachedNormal_) {
    cachedNormal_.reset();
    --pending;
  }
  skip(2 * (pending / 2));
  // An odd remainder needs a real draw, so that its spare half is left in the cache. Without a
  // cache, count 5 skips four uniforms and then draws one pair.
  if (pending % 2 == 1) gaussian(0, 1);
}

double Mulberry32::standardNormal() {
  const double u1 = std::max(kMinUniform, (*this)());
  const double u2 = (*this)();
  return std::sqrt(-2 * dmath::log(u1)) * dmath::cos(2 * kPi * u2);
}

BootstrapDraw blockBootstrap(const std::vector<double>& returns, const std::vector<double>& inflation, int64_t n,
                             int64_t blockYears, Mulberry32& g) {
  // A block of no years would add nothing and the loop below would never end.
  if (blockYears < 1) throw Error("blockBootstrap: blockYears must be a whole number of at least 1.");
  BootstrapDraw out;
  const auto rows = static_cast<int64_t>(returns.size());
  if (rows == 0) return out;
  // The last start that leaves a whole block: 98 rows and blocks of 5 allow rows 0 to 93, so a
  // uniform is scaled by 94.
  const int64_t highestStart = std::max<int64_t>(0, rows - blockYears);
  out.returns.reserve(static_cast<size_t>(std::max<int64_t>(0, n)));
  out.inflation.reserve(out.returns.capacity());
  while (static_cast<int64_t>(out.returns.size()) < n) {
    const auto start = static_cast<int64_t>(std::floor(g() * static_cast<double>(highestStart + 1)));
    for (int64_t k = 0; k < blockYears && static_cast<int64_t>(out.returns.size()) < n; ++k) {
      // The clamp matters when the series is shorter than a block: the start is then 0 and the
      // last row repeats.
      const auto row = static_cast<size_t>(std::min(start + k, rows - 1));
      out.returns.push_back(returns[row]);
      out.inflation.push_back(row < inflation.size() ? inflation[row] : 0.0);
    }
  }
  return out;
}

// The weights are applied as given and are not scaled to sum to 1. A 0.6/0.4 mix of 10% stocks and
// 5% bonds gives 8%.
std::vector<double> blendedReturns(const HistoricalReturnSeries& series, const AssetMix& mix) {
  std::vector<double> out;
  out.reserve(series.rows.size());
  for (const HistoricalReturnRow& r : series.rows)
    out.push_back(mix.stocks * r.stocks + mix.bonds * r.bonds + mix.cash * r.cash);
  return out;
}

std::vector<ReturnPath> generateReturnPaths(const plan::Plan& plan, const MonteCarloOptions& options) {
  return generateReturnPaths(plan, options, 0, options.nPaths);
}

std::vector<ReturnPath> generateReturnPaths(const plan::Plan& plan, const MonteCarloOptions& options, int64_t from,
                                            int64_t to) {
  const int64_t horizon = plan.retirement.horizonYears;
  std::vector<ReturnPath> paths;
  if (horizon <= 0 || options.nPaths <= 0) return paths;
  // from is clamped first and then bounds to, so a reversed range becomes an empty one.
  from = std::clamp<int64_t>(from, 0, options.nPaths);
  to = std::clamp<int64_t>(to, from, options.nPaths);
  Mulberry32 g(options.seed);
  // A bootstrap request without a series, an allocation or enough rows falls through to the normal
  // model, which then throws unless a deviation is given.
  const bool bootstrap = options.model == "bootstrap" && options.series && options.allocation &&
                         static_cast<int64_t>(options.series->rows.size()) >= options.blockYears;
  std::vector<double> blended, inflations;
  if (bootstrap) {
    blended = blendedReturns(*options.series, *options.allocation);
    for (const HistoricalReturnRow& r : options.series->rows) inflations.push_back(r.inflation);
  } else if (!options.stdDev) {
    throw Error("generateReturnPaths: the normal model needs a standard deviation (stdDev).");
  }
  const engine::RateTable target = engine::rateTableOf(plan.retirement.targetReturn);
  const double sd = options.stdDev.value_or(0);
  // Every bootstrap path takes one uniform per block; every normal path one gaussian a year.
  auto skipPaths = [&](Mulberry32& gen, int64_t years) {
    // The block count is rounded up to match blockBootstrap, which spends a whole uniform on a
    // shortened last block. Twelve years in blocks of 5 take 3 uniforms, so starting at path 100
    // skips 300.
    const auto n = static_cast<uint64_t>(from);
    if (bootstrap) gen.skip(n * static_cast<uint64_t>((years + options.blockYears - 1) / options.blockYears));
    else gen.skipGaussians(n * static_cast<uint64_t>(years));
  };
  skipPaths(g, horizon);

  paths.resize(static_cast<size_t>(to - from));
  for (ReturnPath& path : paths) {
    if (bootstrap) {
      BootstrapDraw d = blockBootstrap(blended, inflations, horizon, options.blockYears, g);
      path.returns = std::move(d.returns);
      path.inflation = std::move(d.inflation);
    } else {
      path.returns.reserve(static_cast<size_t>(horizon));
      // The generator's cache carries over between paths: with an odd horizon the
      // spare half of one path's last pair is the next path's first draw.
      for (int64_t t = 0; t < horizon; ++t)
        path.returns.push_back(g.gaussian(engine::rateForYearOffset(target, t), sd));
    }
  }

  // Without a current year, or once retirement has begun, no rates before the start are drawn.
  const int64_t before =
      options.currentYear ? std::max<int64_t>(0, plan.retirement.startYear - *options.currentYear) : 0;
  if (before > 0) {
    // A second generator, so the retirement years never depend on the years before.
    Mulberry32 g2(static_cast<double>(seedState(options.seed)) + kAccumulationSeedOffset);
    skipPaths(g2, before);
    for (ReturnPath& path : paths) {
      if (bootstrap) {
        BootstrapDraw d = blockBootstrap(blended, inflations, before, options.blockYears, g2);
        path.returnsBeforeStart = std::move(d.returns);
        path.inflationBeforeStart = std::move(d.inflation);
      } else {
        std::vector<double> rates;
        rates.reserve(static_cast<size_t>(before));
        // Runs from offset -before to -1, so the list is oldest first, as cohort histories are.
        for (int64_t k = before; k >= 1; --k) rates.push_back(g2.gaussian(engine::rateForYearOffset(target, -k), sd));
        path.returnsBeforeStart = std::move(rates);
      }
    }
  }
  return paths;
}

// Years past the end of the list repeat its last rate. An empty before list leaves
// ratesBeforeStart unset rather than set to an empty list.
plan::RateSchedule perYearSchedule(const std::vector<double>& rates, const std::vector<double>& before) {
  plan::PerYearRate r;
  r.ratesByYearOffset = rates;
  r.extrapolation = plan::RateExtrapolation::holdLast;
  r.defaultRate = 0;
  if (!before.empty()) r.ratesBeforeStart = before;
  return plan::RateSchedule{std::move(r)};
}

void clearAccountRateOverrides(plan::Plan& plan) {
  for (plan::Investment& inv : plan.investments) {
    inv.glidepath.reset();
    inv.allocation.reset();
    inv.ratePerYear.reset();
  }
}

plan::Plan applyReturnPath(const plan::Plan& plan, const ReturnPath& path) {
  static const std::vector<double> kNone;
  plan::Plan copy = plan;
  copy.retirement.targetReturn = perYearSchedule(path.returns, path.returnsBeforeStart.value_or(kNone));
  // A path without inflation leaves the plan's own inflation and cost-of-living schedules in
  // place.
  if (path.inflation) {
    // value_or returns a new vector here, and binding it to a const reference keeps it alive until
    // the block ends.
    const std::vector<double>& before = path.inflationBeforeStart.value_or(kNone);
    copy.retirement.inflation = perYearSchedule(*path.inflation, before);
    copy.retirement.socialSecurityCola = perYearSchedule(*path.inflation, before);
  }
  clearAccountRateOverrides(copy);
  return copy;
}

}  // namespace vel::risk
