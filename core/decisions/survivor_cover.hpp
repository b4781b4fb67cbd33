#pragma once
// How much life cover each spouse needs so that, if that spouse died in a given year,
// the survivor could still live at the household's standard to the end of the plan:
// for each candidate death year the plan takes that death and a candidate term policy
// on the deceased, and the smallest face amount at which the money lasts is searched
// by doubling and bisection. The answers over death years are the need curve; a
// published-rate table estimates the premium of such a term policy.
#include <cstdint>
#include <optional>
#include <vector>

#include "decisions/frame.hpp"

namespace vel::decisions {

enum class CoverTargetBasis : uint8_t { smoothedStandard, currentBudget };
enum class DeathYearGranularity : uint8_t { coarse, fine };

struct CoverOptions {
  CoverTargetBasis targetBasis = CoverTargetBasis::smoothedStandard;
  DeathYearGranularity granularity = DeathYearGranularity::coarse;
  double sharedLivingFactor = 1.6;
};

struct CoverNeedPoint {
  int64_t deathYear = 0, deathAge = 0;
  double recommendedFaceToday = 0;  // the smallest face amount proved sufficient
  double inForceFaceToday = 0;      // the insured's in-force cover still running that year
  bool shortfallInfeasible = false;
  std::optional<int64_t> shortfallBeforeDeathYear;
};

struct CoverNeedCurve {
  plan::IndividualId insured = plan::IndividualId::primary;
  std::vector<CoverNeedPoint> points;  // death years ascending
  CoverTargetBasis targetBasis = CoverTargetBasis::smoothedStandard;
  double peakFaceToday = 0;
  int64_t simCount = 0;
};

// The death years examined for `insured`: every year from the first simulated year to
// the plan's last ("fine"), or the ends, every fourth year and each key year (the
// insured's first RMD year, the other spouse's 65th and first RMD year) with its
// neighbours ("coarse").
std::vector<int64_t> coverDeathYears(const plan::Plan& plan, plan::IndividualId insured, int64_t currentYear,
                                     DeathYearGranularity granularity);

// The standard per adult the survivor is to keep, in today's dollars.
double coverTargetStandard(const plan::Plan& plan, const SearchContext& ctx, const CoverOptions& options);

// One need point (the target standard given); `simCount` counts its projections.
CoverNeedPoint coverNeedPoint(const plan::Plan& plan, const SearchContext& ctx, plan::IndividualId insured,
                              int64_t deathYear, double standard, double sharedLivingFactor, int64_t& simCount);

// The need curve of `insured`; empty for a one-person plan. Progress counts need points.
CoverNeedCurve solveContingencyCurve(const plan::Plan& plan, const SearchContext& ctx, plan::IndividualId insured,
                                     const CoverOptions& options = {});

// Both spouses' curves in one run, the primary first, progress counting the points of
// both; nullopt for a one-person plan.
struct CoverNeedPair {
  CoverNeedCurve primary, spouse;
};
std::optional<CoverNeedPair> solveContingencyNeeds(const plan::Plan& plan, const SearchContext& ctx,
                                                   const CoverOptions& options = {});

// The last year in which cover is needed: the year before the next examined death year
// after the last point with a need, or that point's own year when it is the last.
std::optional<int64_t> needThroughYear(const CoverNeedCurve& curve);
// The term of 10, 15, 20 or 30 years that reaches the last need year from `startYear`
// (30 when longer; 0 without a need).
int64_t suggestedTermYears(const CoverNeedCurve& curve, int64_t startYear);
inline int64_t termEndYear(int64_t startYear, int64_t termYears) { return startYear + termYears - 1; }

// A monthly premium estimate for level term cover at ages 20 to 69; nullopt outside.
std::optional<double> estimateTermLifePremium(int64_t age, std::optional<plan::Sex> sex, double faceAmount,
                                              int64_t termYears);

}  // namespace vel::decisions
