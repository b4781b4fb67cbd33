#include "decisions/adaptive_standard.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "decisions/living_standard.hpp"
#include "lib/schedule.hpp"
#include "projection/compile.hpp"
#include "projection/result_checks.hpp"
#include "risk/draws.hpp"
#include "risk/monte_carlo.hpp"

namespace vel::decisions {

namespace {

struct PathStats {
  std::vector<double> worstCut, drawdown, yearsBelow, lifetime, deepestFall, worstYearFall;
  int64_t anyCut = 0, capReached = 0;
};

struct PathTest {
  bool passed = false;
  int64_t held = 0;
  PathStats stats;
};

bool noteHas(const engine::YearResult& y, std::string_view text) {
  return y.spendingPolicy && y.spendingPolicy->note && y.spendingPolicy->note->find(text) != std::string::npos;
}

void collect(const engine::EnginePlan& compiled, const engine::SimulationResult& r, PathStats& s) {
  const risk::SpendingCutStats cut =
      risk::spendingCutStats(engine::realSpendingSeries(compiled, engine::resultRowFacts(r)));
  s.worstCut.push_back(cut.worstCut);
  s.drawdown.push_back(cut.drawdown);
  s.yearsBelow.push_back(cut.yearsBelow);
  s.lifetime.push_back(cut.lifetime);
  bool trimmed = false, capped = false;
  double deepest = 0, worstYear = 0;
  std::optional<double> previous;
  for (const engine::YearResult& y : r.yearResults) {
    trimmed = trimmed || noteHas(y, "Capital Preservation Rule fired") || noteHas(y, "Withdrawal Rule fired");
    capped = capped || noteHas(y, "cut limit");
    if (!y.spendingPolicy || !y.spendingPolicy->standardMultiplier) continue;
    const double m = *y.spendingPolicy->standardMultiplier;
    deepest = std::max(deepest, 1 - m);
    if (previous && *previous != 0) worstYear = std::max(worstYear, (*previous - m) / *previous);
    previous = m;
  }
  s.anyCut += trimmed ? 1 : 0;
  s.capReached += capped ? 1 : 0;
  s.deepestFall.push_back(deepest);
  s.worstYearFall.push_back(worstYear);
}

PercentileTriple tripleOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {risk::percentile(values, 10), risk::percentile(values, 50), risk::percentile(values, 90)};
}

double startYearFactor(const plan::Plan& plan, double sharedLivingFactor) {
  if (plan.individuals.size() < 2) return 1;
  const auto& s = plan.retirement.survivorScenario;
  if (s && plan.retirement.startYear > s->deceasedYear) return 1;
  return sharedLivingFactor;
}

plan::SpendingPolicy adaptivePolicy(const AdaptiveStandardOptions& o, double standard) {
  plan::AdaptiveStandardSpending p;
  p.standardPerAdultYearToday = standard;
  p.sharedLivingFactor = o.sharedLivingFactor;
  p.maxCutPct = o.leverMaxCutPct;
  p.prosperityThreshold = o.prosperityThreshold;
  p.capitalPreservationThreshold = o.capitalPreservationThreshold;
  p.adjustmentPct = o.adjustmentPct;
  return plan::SpendingPolicy{p};
}

plan::SpendingPolicy smoothingPolicy(const AdaptiveStandardOptions& o, double standard) {
  plan::ConsumptionSmoothingSpending p;
  p.standardPerAdultYearToday = standard;
  p.sharedLivingFactor = o.sharedLivingFactor;
  return plan::SpendingPolicy{p};
}

using PolicyOf = plan::SpendingPolicy (*)(const AdaptiveStandardOptions&, double);

struct PolicySearch {
  double standard = 0;
  bool floorInfeasible = false, atCeiling = false;
  PathTest atStandard;
};

class Solver {
public:
  Solver(const plan::Plan& plan, const SearchContext& ctx, const AdaptiveStandardOptions& o,
         std::vector<risk::ReturnPath> paths, SearchProgress& progress)
      : plan_(plan), ctx_(ctx), o_(o), paths_(std::move(paths)), progress_(progress) {}

  PathTest test(PolicyOf policyOf, double standard) {
    progress_.checkpoint();
    plan::Plan candidate = plan_;
    candidate.retirement.spendingPolicy = policyOf(o_, standard);
    const int64_t allowed = allowedFloorFailures(o_.nPaths);
    PathTest t;
    int64_t failures = 0;
    for (const risk::ReturnPath& path : paths_) {
      const engine::EnginePlan compiled = engine::compilePlan(risk::applyReturnPath(candidate, path));
      engine::SimulateOptions options;
      options.currentYear = ctx_.currentYear;
      options.validateInput = false;
      options.refData = ctx_.refData;
      const engine::SimulationResult r = engine::simulate(compiled, options);
      ++simCount;
      bool held = engine::checkEssentialsFloor(compiled, compiled.costs, engine::resultRowFacts(r),
                                               r.summary.moneyLastedFullHorizon, ctx_.currentYear)
                      .floorHeldFullHorizon;
      if (held && o_.terminalFloorTodayDollars > 0) {
        const int64_t first = engine::firstSimulatedYear(compiled, ctx_.currentYear);
        const double deflator =
            engine::inflationFactorToYear(compiled.inflation, compiled.startYear, r.summary.terminalYear, first);
        held = r.summary.terminalBalance / deflator >= o_.terminalFloorTodayDollars;
      }
      collect(compiled, r, t.stats);
      if (held) {
        ++t.held;
      } else if (++failures > allowed) {
        progress_.step();
        return t;
      }
    }
    t.passed = true;
    progress_.step();
    return t;
  }

  PolicySearch search(PolicyOf policyOf) {
    PolicySearch s;
    const double factor = startYearFactor(plan_, o_.sharedLivingFactor);
    PathTest zero = test(policyOf, 0);
    if (!zero.passed) {
      s.floorInfeasible = true;
      return s;
    }
    s.atStandard = std::move(zero);
    double lo = 0, hi = std::max(3 * optionalBudgetTotal(plan_) / factor, 60000.0);
    for (int doubling = 1;; ++doubling) {
      PathTest t = test(policyOf, hi);
      if (!t.passed) break;
      lo = hi;
      s.atStandard = std::move(t);
      hi *= 2;
      if (doubling == 6) {
        s.atCeiling = true;
        s.standard = lo;
        return s;
      }
    }
    for (int i = 0; i < 24 && (hi - lo) * factor / 12 > 5; ++i) {
      const double mid = (lo + hi) / 2;
      PathTest t = test(policyOf, mid);
      if (t.passed) {
        lo = mid;
        s.atStandard = std::move(t);
      } else {
        hi = mid;
      }
    }
    s.standard = lo;
    return s;
  }

  int64_t simCount = 0;

private:
  const plan::Plan& plan_;
  const SearchContext& ctx_;
  const AdaptiveStandardOptions& o_;
  std::vector<risk::ReturnPath> paths_;
  SearchProgress& progress_;
};

}  // namespace

int64_t allowedFloorFailures(int64_t nPaths) {
  return static_cast<int64_t>(std::floor(static_cast<double>(nPaths) * (1 - kFloorHoldRequirement)));
}

AdaptiveStandardResult solveAdaptiveStandard(const plan::Plan& plan, const SearchContext& ctx,
                                             const AdaptiveStandardOptions& options) {
  risk::MonteCarloOptions mc;
  mc.nPaths = options.nPaths;
  mc.stdDev = options.stdDev;
  mc.seed = options.seed;
  mc.currentYear = ctx.currentYear;
  SearchProgress progress(ctx, 2 * (1 + 6 + 24 + 1));
  Solver solver(plan, ctx, options, risk::generateReturnPaths(plan, mc), progress);
  AdaptiveStandardResult out;
  const PolicySearch adaptive = solver.search(adaptivePolicy);
  if (adaptive.floorInfeasible) {
    out.floorInfeasible = true;
    out.simCount = solver.simCount;
    return out;
  }
  const PolicySearch baseline = solver.search(smoothingPolicy);
  const double factor = startYearFactor(plan, options.sharedLivingFactor);
  const double n = static_cast<double>(options.nPaths);
  const PathStats& s = adaptive.atStandard.stats;
  out.standardPerAdultYearToday = adaptive.standard;
  out.householdYear1Today = adaptive.standard * factor;
  out.baselinePerAdultYearToday = baseline.standard;
  out.baselineHouseholdYear1Today = baseline.standard * factor;
  out.certaintyPremiumHouseholdYear1Today = (adaptive.standard - baseline.standard) * factor;
  out.worstSingleYearCut = tripleOf(s.worstCut);
  out.deepestDrawdown = tripleOf(s.drawdown);
  out.yearsBelowStart = tripleOf(s.yearsBelow);
  out.lifetimeRealSpending = tripleOf(s.lifetime);
  out.deepestStandardFall = tripleOf(s.deepestFall);
  out.worstYearStandardFall = tripleOf(s.worstYearFall);
  out.baselineLifetimeRealSpending = tripleOf(baseline.atStandard.stats.lifetime);
  out.anyCutPathShare = n > 0 ? static_cast<double>(s.anyCut) / n : 0;
  out.capReachedPathShare = n > 0 ? static_cast<double>(s.capReached) / n : 0;
  out.floorHeldPathShare = n > 0 ? static_cast<double>(adaptive.atStandard.held) / n : 0;
  out.atCeiling = adaptive.atCeiling;
  out.simCount = solver.simCount;
  return out;
}

}  // namespace vel::decisions
