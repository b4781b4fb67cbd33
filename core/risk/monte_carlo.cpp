/*
 * Projects the plan once per drawn market path and condenses the outcomes into success rates,
 * wealth bands, sample paths, taxes and spending cuts. The work has two stages: a range of paths
 * becomes compact outcomes that keep no projection, and the summary reads nothing but those
 * outcomes. A run can therefore be split into ranges, whose outcomes must be joined before
 * summarizing. Percentiles are taken from partly ordered lists, so the ranks placed and the ranks
 * read have to match.
 */
#include "risk/monte_carlo.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "projection/result_checks.hpp"
#include "projection/run_tables.hpp"
#include "risk/draws.hpp"
#include "risk/plan_runs.hpp"

namespace vel::risk {

// Interpolates between the two nearest ranks. For 10, 20, 30, 40, 50 and p = 10 the position is
// 0.4, giving 10 × 0.6 + 20 × 0.4 = 14. It reads no other elements, so those two being in their
// sorted places is enough; p must lie within 0 to 100.
double percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const double pos = (p / 100) * static_cast<double>(sorted.size() - 1);
  const double lo = std::floor(pos);
  const double hi = std::ceil(pos);
  if (lo == hi) return sorted[static_cast<size_t>(lo)];
  const double f = pos - lo;
  return sorted[static_cast<size_t>(lo)] * (1 - f) + sorted[static_cast<size_t>(hi)] * f;
}

namespace {

// The margin keeps rounding noise from counting as a cut. A reference of zero or less is never
// undercut, which also protects the callers' divisions by it.
bool below(double value, double reference) { return reference > 0 && value < reference * (1 - kRelativeEpsilon); }

// Puts the elements that `percentile` reads for each p (ascending) where a full sort
// would put them, by selection: a year's band reads ten ranks of thousands of values,
// the lifetime figures six.
void placePercentileRanks(std::vector<double>& v, std::initializer_list<double> ps) {
  if (v.empty()) return;
  auto unplaced = v.begin();
  for (const double p : ps) {
    const double pos = (p / 100) * static_cast<double>(v.size() - 1);
    for (const double rank : {std::floor(pos), std::ceil(pos)}) {
      const auto nth = v.begin() + static_cast<std::ptrdiff_t>(rank);
      // Everything before unplaced is already in its sorted place, so a rank there needs no work.
      // This happens when floor and ceil coincide or neighbouring percentiles share a rank, and it
      // is why the percentiles must ascend: 1,000 values at p = 10 give position 99.9 and place
      // ranks 99 and 100.
      if (nth < unplaced) continue;
      std::nth_element(unplaced, nth, v.end());
      unplaced = nth + 1;
    }
  }
}

// Takes its own copy because the selection reorders the values.
Percentiles percentiles3(std::vector<double> values) {
  placePercentileRanks(values, {10, 50, 90});
  return Percentiles{.p10 = percentile(values, 10), .p50 = percentile(values, 50), .p90 = percentile(values, 90)};
}

}  // namespace

// For spending of 100, 90, 95, 80 the lifetime sum is 365, the worst single-year cut is 15/95 or
// about 16%, the deepest drawdown is 20% from the peak of 100, and three years lie below the
// start. An empty series gives zeros.
SpendingCutStats spendingCutStats(const std::vector<double>& s) {
  SpendingCutStats out{};
  if (s.empty()) return out;
  const double start = s[0];
  double peak = s[0];
  for (size_t i = 0; i < s.size(); ++i) {
    out.lifetime += s[i];
    if (i > 0 && below(s[i], s[i - 1])) out.worstCut = std::max(out.worstCut, (s[i - 1] - s[i]) / s[i - 1]);
    // The peak is raised before the drawdown is measured, so a year that sets a new peak has none.
    if (s[i] > peak) peak = s[i];
    if (below(s[i], peak)) out.drawdown = std::max(out.drawdown, (peak - s[i]) / peak);
    if (i > 0 && below(s[i], start)) out.yearsBelow += 1;
  }
  return out;
}

// Picks real paths rather than blending several: an interpolated percentile may match no path, so
// the one whose last wealth is nearest stands for it. series and terminals must be in the same
// path order, which is why a copy is sorted.
SamplePaths samplePathsByPercentile(const std::vector<std::vector<double>>& series,
                                    const std::vector<double>& terminals) {
  std::vector<double> sorted = terminals;
  std::sort(sorted.begin(), sorted.end());
  auto nearest = [&](double target) -> std::vector<double> {
    size_t best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < terminals.size(); ++i) {
      const double d = std::fabs(terminals[i] - target);
      // The strict comparison lets the earliest path win a tie.
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    return best < series.size() && !terminals.empty() ? series[best] : std::vector<double>{};
  };
  return SamplePaths{.p10 = nearest(percentile(sorted, 10)),
                     .p50 = nearest(percentile(sorted, 50)),
                     .p90 = nearest(percentile(sorted, 90))};
}

MonteCarloOutcomes runMonteCarloPathRange(const plan::Plan& plan, const ProjectionInputs& projection,
                                          const MonteCarloOptions& options, int64_t from, int64_t to,
                                          const Progress& onProgress) {
  MonteCarloOutcomes out;
  const int64_t nPaths = std::max<int64_t>(options.nPaths, 0);
  // The clamped bounds are written back into the outcome, so it states the range really run, even
  // when that is empty.
  out.from = from = std::clamp<int64_t>(from, 0, nPaths);
  out.to = to = std::clamp<int64_t>(to, from, nPaths);
  if (plan.retirement.horizonYears <= 0 || from == to) return out;
  // Only the range is drawn; the generators skip the paths before it, so a range run
  // in one worker sees the same paths as a single run.
  const std::vector<ReturnPath> paths = generateReturnPaths(plan, options, from, to);
  // The summary reads no note, and the paths of a normal-model run share their
  // inflation, so each year's tax and Medicare tables are carried once for all of them.
  engine::YearTables yearTables;
  ProjectionInputs inputs = projection;
  inputs.policyNoteFigures = false;
  // The tables live on this call's stack, so the inputs pointing to them must not be kept beyond
  // it.
  inputs.yearTables = &yearTables;
  out.paths.reserve(static_cast<size_t>(to - from));
  for (int64_t k = from; k < to; ++k) {
    const PlanRun run =
        projectPlanCopy(applyReturnPath(plan, paths[static_cast<size_t>(k - from)]), inputs, options.currentYear);
    MonteCarloPathOutcome o;
    const auto& years = run.result.yearResults;
    // The first path of the range supplies the year labels for all of them.
    if (k == from)
      for (const engine::YearResult& y : years) out.years.push_back(y.year);
    // A year without a tier counts as tier 1, so a hit means that some year reached tier 2 or
    // higher.
    int64_t highestTier = 1;
    o.wealth.reserve(years.size());
    o.railByYear.reserve(years.size());
    o.frozenByYear.reserve(years.size());
    for (const engine::YearResult& y : years) {
      o.wealth.push_back(yearWealth(y));
      highestTier = std::max(highestTier, y.irmaa.tier.value_or(1));
      const auto& rails = y.spendingPolicy ? y.spendingPolicy->guardrails : std::nullopt;
      // Both lists still get an entry for a year without guardrails, so that their positions stay
      // aligned with the years.
      if (!rails) {
        o.railByYear.push_back(GuardrailMark::noRecord);
        o.frozenByYear.push_back(false);
        continue;
      }
      using Fired = accounts::GuardrailFired;
      o.railByYear.push_back(rails->fired == Fired::preservation ? GuardrailMark::cut
                             : rails->fired == Fired::prosperity ? GuardrailMark::raise
                                                                 : GuardrailMark::notFired);
      o.frozenByYear.push_back(rails->inflationFrozen);
    }
    o.moneyLasted = run.result.summary.moneyLastedFullHorizon;
    o.floorHeld = floorCheck(run).floorHeldFullHorizon;
    o.totalTaxesPaid = run.result.summary.totalTaxesPaid;
    o.spending = spendingCutStats(engine::realSpendingSeries(run.plan, engine::resultRowFacts(run.result)));
    o.irmaaHit = highestTier >= 2;
    out.paths.push_back(std::move(o));
    // k is the index within the whole run, not the range, and calls come at multiples of 50, so
    // the last one may arrive before the work is done.
    if (onProgress && k % 50 == 0) onProgress(k, options.nPaths);
  }
  return out;
}

MonteCarloResult emptyMonteCarloResult(int64_t nPaths) {
  MonteCarloResult r;
  r.successRate = 0;
  r.floorSuccessRate = 0;
  r.nPaths = nPaths;
  return r;
}

// Rates divide by nPaths, not by the number of outcomes, so the outcomes must hold all paths of
// the run for the shares to be right.
MonteCarloResult summarizeMonteCarlo(const MonteCarloOutcomes& outcomes, int64_t nPaths) {
  if (outcomes.paths.empty() || outcomes.years.empty()) return emptyMonteCarloResult(nPaths);
  const std::vector<int64_t>& yearLabels = outcomes.years;
  const size_t years = yearLabels.size();

  // byYear is indexed by year and then path, for the bands; series by path and then year, for the
  // sample paths.
  std::vector<std::vector<double>> byYear(years), series;
  std::vector<double> terminals, taxes, worstCut, drawdown, yearsBelow, lifetime;
  std::vector<double> cut(years, 0), raise(years, 0), freeze(years, 0), cumulativeCut(years, 0);
  double success = 0, floorSuccess = 0, irmaaHits = 0, withRails = 0, withCut = 0, withRaise = 0;
  for (auto& list : byYear) list.reserve(outcomes.paths.size());
  for (const MonteCarloPathOutcome& o : outcomes.paths) {
    // Every path is read over the first path's years: a shorter one repeats its last
    // wealth, a longer one is cut.
    std::vector<double> w(years, 0);
    for (size_t y = 0; y < years; ++y)
      w[y] = y < o.wealth.size() ? o.wealth[y] : (o.wealth.empty() ? 0 : o.wealth.back());
    for (size_t y = 0; y < years; ++y) byYear[y].push_back(w[y]);
    terminals.push_back(o.wealth.empty() ? 0 : w.back());
    // Moved last, after the bands and the terminal value have read it. Terminals and series grow
    // together, which keeps them in the same path order.
    series.push_back(std::move(w));
    if (o.moneyLasted) ++success;
    if (o.floorHeld) ++floorSuccess;
    taxes.push_back(o.totalTaxesPaid);
    worstCut.push_back(o.spending.worstCut);
    drawdown.push_back(o.spending.drawdown);
    yearsBelow.push_back(o.spending.yearsBelow);
    lifetime.push_back(o.spending.lifetime);
    if (o.irmaaHit) ++irmaaHits;

    bool hasRails = false, hasCut = false, hasRaise = false;
    for (size_t y = 0; y < years && y < o.railByYear.size(); ++y) {
      if (o.railByYear[y] != GuardrailMark::noRecord) {
        hasRails = true;
        if (o.railByYear[y] == GuardrailMark::cut) {
          cut[y] += 1;
          hasCut = true;
        } else if (o.railByYear[y] == GuardrailMark::raise) {
          raise[y] += 1;
          hasRaise = true;
        }
        if (y < o.frozenByYear.size() && o.frozenByYear[y]) freeze[y] += 1;
      }
      // Once a path has had a cut it counts in that year and each later one: a first cut at index
      // 3 adds to 3, 4, 5 and so on. The yearly shares thus never fall while the paths keep the
      // same length.
      if (hasCut) cumulativeCut[y] += 1;
    }
    withRails += hasRails ? 1 : 0;
    withCut += hasCut ? 1 : 0;
    withRaise += hasRaise ? 1 : 0;
  }

  MonteCarloResult r = emptyMonteCarloResult(nPaths);
  const auto n = static_cast<double>(nPaths);
  r.successRate = success / n;
  r.floorSuccessRate = floorSuccess / n;
  for (size_t y = 0; y < years; ++y) {
    std::vector<double>& v = byYear[y];
    // Reordering in place loses the link between position and path, which is harmless because the
    // whole paths are kept in series.
    placePercentileRanks(v, {10, 25, 50, 75, 90});
    r.bands.push_back(PercentileBand{.year = yearLabels[y],
                                     .yearIndex = static_cast<int64_t>(y),
                                     .p10 = percentile(v, 10),
                                     .p25 = percentile(v, 25),
                                     .p50 = percentile(v, 50),
                                     .p75 = percentile(v, 75),
                                     .p90 = percentile(v, 90)});
  }
  r.samplePaths = samplePathsByPercentile(series, terminals);
  r.lifetimeTax = percentiles3(std::move(taxes));
  r.irmaaHitRate = irmaaHits / n;
  r.spendingCuts = SpendingCuts{.worstSingleYearCut = percentiles3(std::move(worstCut)),
                                .deepestDrawdown = percentiles3(std::move(drawdown)),
                                .yearsBelowStart = percentiles3(std::move(yearsBelow)),
                                .lifetimeRealSpending = percentiles3(std::move(lifetime))};
  // Guardrail shares are taken over the paths that had guardrail records, not over all paths, and
  // are left out when there were none. If 800 of 1,000 paths had records and 200 cut in a year,
  // that year's share is 0.25.
  if (withRails > 0) {
    // The counts arrive by value, so scaling them leaves the originals untouched.
    auto share = [&](std::vector<double> counts) {
      for (double& c : counts) c /= withRails;
      return counts;
    };
    r.guardrailFirings = GuardrailFirings{.yearLabels = yearLabels,
                                          .cutShareByYear = share(cut),
                                          .raiseShareByYear = share(raise),
                                          .freezeShareByYear = share(freeze),
                                          .cumulativeCutShareByYear = share(cumulativeCut),
                                          .anyCutPathShare = withCut / withRails,
                                          .anyRaisePathShare = withRaise / withRails};
  }
  return r;
}

// Runs the whole range in one call. Because ranges skip ahead to the same draws, joined partial
// runs in path order lead to the same summary.
MonteCarloResult runMonteCarloPaths(const plan::Plan& plan, const ProjectionInputs& projection,
                                    const MonteCarloOptions& options, const Progress& onProgress) {
  if (plan.retirement.horizonYears <= 0 || options.nPaths <= 0) return emptyMonteCarloResult(options.nPaths);
  return summarizeMonteCarlo(runMonteCarloPathRange(plan, projection, options, 0, options.nPaths, onProgress),
                             options.nPaths);
}

}  // namespace vel::risk
