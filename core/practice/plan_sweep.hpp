#pragma once
// One plan's part of the book sweep, as the page's workers and the scheduled runner
// both do it: project the plan with the reference data in force, score its readiness
// against the plan checks, compute its rows and the openings the full checklist finds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "health/findings.gen.hpp"
#include "lib/json.hpp"
#include "plan/plan.gen.hpp"
#include "practice/monitoring.gen.hpp"
#include "practice/sweep.hpp"
#include "refdata/store.hpp"

namespace vel::practice {

struct PlanSweepInput {
  const Json& planJson;  // the plan as read, for its what-if hash
  const plan::Plan& plan;
  refdata::RefDataHandle refData;
  int64_t asOfYear = 0;  // the projection year
  std::string sweptAt;   // ISO time of the sweep
  std::optional<SweepHeadlines> baseline;
  SweepTolerances tolerances;
  std::optional<std::vector<StrategyReview>> reviews;
  std::vector<std::string> hiddenClientTools;
};

struct PlanSweep {
  SweepHeadlines headlines;
  std::vector<SweepSignal> rows;
  // Plan Health's opportunities that are not strategy decisions.
  std::vector<health::Finding> openings;
};
PlanSweep sweepPlan(const PlanSweepInput& input);

// The cache key of a plan: its content hash, the fingerprint with the projection year
// ("…|asOf:2026", none without a fingerprint), the program's version, and the hash of
// what the rows read besides the projection — the baseline, the thresholds, the reviews,
// the day of the sweep and the hidden client tools — so that a new meeting snapshot,
// changed thresholds or another day never reads rows worked out before them.
struct SweepCacheKey {
  std::string planContentHash;
  std::optional<std::string> refDataFingerprint;
  std::string appVersion;
  std::string inputsHash;
};
struct SweepCacheInputs {
  std::optional<SweepHeadlines> baseline;
  SweepTolerances tolerances;
  std::optional<std::vector<StrategyReview>> reviews;
  std::string sweptAt;  // ISO time; its day is what the rows read
  std::vector<std::string> hiddenClientTools;
};
SweepCacheKey sweepCacheKey(const Json& planJson, const std::optional<std::string>& fingerprint, int64_t asOfYear,
                            const SweepCacheInputs& inputs);

// The cache file's text as read: a text that does not parse, or does not fit the
// record, reads as the empty cache.
SweepCache readSweepCache(std::string_view text);
// The entry of that plan when its four key values equal the key's; none otherwise (an
// entry, or a key, without a fingerprint is never read).
std::optional<SweepCacheEntry> sweepCacheHit(const SweepCache& cache, const std::string& planPath,
                                             const SweepCacheKey& key);

// The headlines a snapshot manifest recorded, none when it carries none.
std::optional<SweepHeadlines> manifestHeadlines(const Json& manifest);

}  // namespace vel::practice
