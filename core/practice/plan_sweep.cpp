/*
 * Runs a plan through projection and checks to get its headline figures, signal rows and openings,
 * and decides when an earlier result can be used again. sweepPlan does the work; sweepCacheKey
 * condenses the plan and the other inputs into a key, and sweepCacheHit returns a stored entry
 * only if that key matches in full. The key must cover whatever sweepPlan's result depends on, or
 * stale results would be served.
 */
#include "practice/plan_sweep.hpp"

#include <algorithm>

#include "health/guidance.hpp"
#include "health/readiness.hpp"
#include "health/runner.hpp"
#include "practice/crm_payload.hpp"
#include "projection/compile.hpp"
#include "projection/simulate.hpp"
#include "schema/runtime.hpp"
#include "storage/plan_file.hpp"
#include "storage/scenario.hpp"

namespace vel::practice {

PlanSweep sweepPlan(const PlanSweepInput& in) {
  engine::SimulateOptions options;
  options.currentYear = in.asOfYear;
  options.refData = in.refData;
  // Simulated once; the readiness score, headlines, signals and checklist all read this one result
  // and so describe the same projection.
  const engine::SimulationResult result = engine::simulate(engine::compilePlan(in.plan), options);

  const std::string today = in.sweptAt.substr(0, 10);
  const std::optional<std::string> fingerprint = in.refData->fingerprint();
  // These findings feed only the readiness score. The openings come from the separate checklist
  // run further down.
  const std::vector<health::Finding> planFindings =
      health::runPlanChecks({in.plan, in.refData->typed, fingerprint, today});
  const double readiness = static_cast<double>(health::readinessScore(in.plan, result, planFindings).total);

  PlanSweep out;
  out.headlines = sweepFigures(in.plan, result, readiness, in.asOfYear);
  SweepSignalsInput signals{in.plan,       result,     out.headlines, in.baseline,
                            in.tolerances, in.sweptAt, in.reviews,    std::nullopt};
  // The stamp describes the plan, app version and reference data as they are now, for comparison
  // with the stored reviews; without reviews there is nothing to compare.
  if (in.reviews)
    signals.reviewedAgainst =
        ReviewStamp{storage::whatIfPlanHash(in.planJson), std::string(storage::kAppVersion), fingerprint};
  out.rows = sweepSignals(signals);

  // Openings are the opportunities left after answered findings are suppressed, minus those whose
  // code belongs to a strategy.
  const auto& strategy = health::strategyFindingCodes();
  for (health::Finding& f : health::suppressAnsweredFindings(
           health::runChecklist({in.plan, result, in.refData->typed, std::nullopt, in.asOfYear, fingerprint, today}),
           in.hiddenClientTools))
    if (f.severity == health::FindingSeverity::opportunity &&
        std::find(strategy.begin(), strategy.end(), f.code) == strategy.end())
      out.openings.push_back(std::move(f));
  return out;
}

SweepCacheKey sweepCacheKey(const Json& planJson, const std::optional<std::string>& fingerprint, int64_t asOfYear,
                            const SweepCacheInputs& inputs) {
  SweepCacheKey key;
  key.planContentHash = storage::planContentHash(planJson);
  // The year is part of the value, as in "abc|asOf:2026", so results from an earlier year stop
  // matching. Without a fingerprint the field stays empty, and sweepCacheHit then refuses the key.
  if (fingerprint) key.refDataFingerprint = *fingerprint + "|asOf:" + std::to_string(asOfYear);
  key.appVersion = std::string(storage::kAppVersion);
  // Stays null when no reviews were given, which keeps that case apart from an empty list.
  Json reviews = nullptr;
  if (inputs.reviews) {
    reviews = Json::array();
    for (const StrategyReview& r : *inputs.reviews)
      reviews.push_back({{"whatIfId", r.whatIfId},
                         {"reviewedOn", r.reviewedOn},
                         {"planHash", r.planHash},
                         {"appVersion", r.appVersion},
                         {"refDataFingerprint", r.refDataFingerprint ? Json(*r.refDataFingerprint) : Json(nullptr)}});
  }
  Json hidden = Json::array();
  for (const std::string& id : inputs.hiddenClientTools) hidden.push_back(id);
  // Only the day of the sweep goes in, so a second sweep on the same day can reuse the first. A
  // new input to sweepPlan that affects its result needs an entry here.
  key.inputsHash = hashPayload(Json{{"baseline", inputs.baseline ? toJson(*inputs.baseline) : Json(nullptr)},
                                    {"tolerances", toJson(inputs.tolerances)},
                                    {"reviews", std::move(reviews)},
                                    {"day", inputs.sweptAt.substr(0, 10)},
                                    {"hiddenClientTools", std::move(hidden)}});
  return key;
}

SweepCache readSweepCache(std::string_view text) {
  SweepCache empty;
  empty.version = 1;
  Json doc;
  try {
    doc = parseJsonText(text);
  } catch (const std::exception&) { return empty; }
  SweepCache cache;
  schema::Context ctx;
  // A cache that parses with issues is dropped whole, like unreadable text; the cost is a fresh
  // sweep, not an error.
  if (!parseSweepCache(doc, cache, ctx) || !ctx.issues.empty()) return empty;
  return cache;
}

std::optional<SweepCacheEntry> sweepCacheHit(const SweepCache& cache, const std::string& planPath,
                                             const SweepCacheKey& key) {
  const SweepCacheEntry* entry = cache.entries.find(planPath);
  // An absent fingerprint or inputs hash never counts as equal, even when it is absent on both
  // sides, because nothing then shows that the inputs are the same.
  if (!entry || !key.refDataFingerprint || !entry->refDataFingerprint || !entry->inputsHash) return std::nullopt;
  if (entry->planContentHash != key.planContentHash || *entry->refDataFingerprint != *key.refDataFingerprint ||
      entry->appVersion != key.appVersion || *entry->inputsHash != key.inputsHash)
    return std::nullopt;
  return *entry;
}

std::optional<SweepHeadlines> manifestHeadlines(const Json& manifest) {
  if (!manifest.is_object()) return std::nullopt;
  const auto it = manifest.find("headlines");
  if (it == manifest.end() || !it->is_object()) return std::nullopt;
  SweepHeadlines h;
  schema::Context ctx;
  // Headlines that don't read cleanly are treated like absent ones, so the caller gets a full set
  // or none.
  if (!parseSweepHeadlines(*it, h, ctx) || !ctx.issues.empty()) return std::nullopt;
  return h;
}

}  // namespace vel::practice
