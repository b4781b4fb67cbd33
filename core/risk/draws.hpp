#pragma once
// Seeded random numbers and the market paths drawn from them. Every random figure of
// risk analysis comes from one Mulberry32 generator, so a run is repeatable from its
// seed: the uniforms are exact 32-bit integer arithmetic, and every other value
// follows from them through the core's own log, sqrt, sin and cos, so native, wasm,
// page and worker runs give the same bits.
#include <cstdint>
#include <optional>
#include <vector>

#include "plan/plan.gen.hpp"
#include "risk/history.gen.hpp"
#include "risk/monte_carlo.gen.hpp"

namespace vel::risk {

// Added to the seed to seed the separate generator of the years before the start.
inline constexpr double kAccumulationSeedOffset = 1540483477;

// Mulberry32 (Tommy Ettinger's 32-bit generator): uniforms in [0, 1). The generator
// owns the spare half of its last Box-Muller pair.
class Mulberry32 {
public:
  // Any number: truncated toward zero and taken modulo 2^32 (non-finite gives 0).
  explicit Mulberry32(double seed);
  double operator()();

  // mean + sd × a standard normal, taking the cached half first.
  double gaussian(double mean, double sd);
  // A standard normal from two fresh uniforms; the cache is neither read nor filled.
  double standardNormal();

  // As if `uniforms` uniforms had been drawn: the state is a counter, so skipping is
  // one multiply.
  void skip(uint64_t uniforms);
  // As if `count` gaussian() calls had been made.
  void skipGaussians(uint64_t count);

private:
  uint32_t state_;
  std::optional<double> cachedNormal_;
};

// The seed as the generator reads it.
uint32_t seedState(double seed);

struct BootstrapDraw {
  std::vector<double> returns, inflation;
};

// n values drawn in blocks of consecutive rows (one uniform per block, the last block
// cut short); returns and inflation always come from the same rows.
BootstrapDraw blockBootstrap(const std::vector<double>& returns, const std::vector<double>& inflation, int64_t n,
                             int64_t blockYears, Mulberry32& g);

// The rows of a series blended into one nominal portfolio return each.
std::vector<double> blendedReturns(const HistoricalReturnSeries& series, const AssetMix& mix);

// One path per requested path (empty for no horizon or no paths): the normal model
// around the plan's own return schedule, or the block bootstrap over a series when the
// options ask for it and carry a series of at least `blockYears` rows and an allocation.
std::vector<ReturnPath> generateReturnPaths(const plan::Plan& plan, const MonteCarloOptions& options);
// Paths [from, to) of the same run (clamped to the path count), drawn without drawing
// the ones before: each path uses a fixed number of draws, so the generators skip
// ahead. A worker projecting a share of the paths draws only its share.
std::vector<ReturnPath> generateReturnPaths(const plan::Plan& plan, const MonteCarloOptions& options, int64_t from,
                                            int64_t to);

// A copy of the plan whose return (and, with the path's inflation, inflation and
// cost-of-living) schedules follow the path, every account's own return settings
// cleared. The copy is not validated again: drawn rates may lie outside the range
// allowed for entered rates.
plan::Plan applyReturnPath(const plan::Plan& plan, const ReturnPath& path);

// The per-year schedule of a list of rates (hold the last, default 0), with the rates
// of the years before the start when there are any.
plan::RateSchedule perYearSchedule(const std::vector<double>& rates, const std::vector<double>& before);

// Every investment grows at the plan-level return: glide path and account rate set to
// null, allocation removed.
void clearAccountRateOverrides(plan::Plan& plan);

}  // namespace vel::risk
