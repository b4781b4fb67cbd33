#pragma once
// The living standard across simulated markets: for the adaptive policy (a standard
// per adult trimmed by guardrails when markets go badly, down to a cut limit) and for
// consumption smoothing (the same standard without trims), the highest standard at
// which the essentials floor, and the bequest goal when set, hold on at least 95 % of
// the paths; with how deep and how often the trims go and what is spent over a life.
#include <cstdint>

#include "decisions/frame.hpp"

namespace vel::decisions {

struct AdaptiveStandardOptions {
  double sharedLivingFactor = 1;
  double leverMaxCutPct = 0;
  int64_t nPaths = 0;
  double stdDev = 0;
  double seed = 42;
  double prosperityThreshold = 0.2, capitalPreservationThreshold = 0.2, adjustmentPct = 0.1;
  double terminalFloorTodayDollars = 0;
};

inline constexpr double kFloorHoldRequirement = 0.95;

struct PercentileTriple {
  double p10 = 0, p50 = 0, p90 = 0;
};

struct AdaptiveStandardResult {
  double standardPerAdultYearToday = 0, householdYear1Today = 0;
  double baselinePerAdultYearToday = 0, baselineHouseholdYear1Today = 0;
  double certaintyPremiumHouseholdYear1Today = 0;
  PercentileTriple worstSingleYearCut, deepestDrawdown, yearsBelowStart, lifetimeRealSpending;  // cut profile
  PercentileTriple deepestStandardFall, worstYearStandardFall;
  PercentileTriple baselineLifetimeRealSpending;
  double anyCutPathShare = 0, capReachedPathShare = 0;
  bool floorInfeasible = false;
  double floorHeldPathShare = 0;
  bool atCeiling = false;
  int64_t simCount = 0;
};

// The failures a standard may have on `nPaths` paths: ⌊paths × (1 − 0.95)⌋.
int64_t allowedFloorFailures(int64_t nPaths);

// The paths are drawn once (the normal model around the plan's returns, seeded) and
// both policies are tested on them. Progress counts path tests (at most 64).
AdaptiveStandardResult solveAdaptiveStandard(const plan::Plan& plan, const SearchContext& ctx,
                                             const AdaptiveStandardOptions& options);

}  // namespace vel::decisions
