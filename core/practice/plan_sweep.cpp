#include "practice/plan_sweep.hpp"

#include <algorithm>

#include "health/guidance.hpp"
#include "health/readiness.hpp"
#include "health/runner.hpp"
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
  const engine::SimulationResult result = engine::simulate(engine::compilePlan(in.plan), options);

  const std::string today = in.sweptAt.substr(0, 10);
  const std::optional<std::string> fingerprint = in.refData->fingerprint();
  const std::vector<health::Finding> planFindings =
      health::runPlanChecks({in.plan, in.refData->typed, fingerprint, today});
  const double readiness = static_cast<double>(health::readinessScore(in.plan, result, planFindings).total);

  PlanSweep out;
  out.headlines = sweepFigures(in.plan, result, readiness, in.asOfYear);
  SweepSignalsInput signals{in.plan,       result,     out.headlines, in.baseline,
                            in.tolerances, in.sweptAt, in.reviews,    std::nullopt};
  if (in.reviews)
    signals.reviewedAgainst =
        ReviewStamp{storage::whatIfPlanHash(in.planJson), std::string(storage::kAppVersion), fingerprint};
  out.rows = sweepSignals(signals);

  const auto& strategy = health::strategyFindingCodes();
  for (health::Finding& f : health::suppressAnsweredFindings(
           health::runChecklist({in.plan, result, in.refData->typed, std::nullopt, in.asOfYear, fingerprint, today}),
           in.hiddenClientTools))
    if (f.severity == health::FindingSeverity::opportunity &&
        std::find(strategy.begin(), strategy.end(), f.code) == strategy.end())
      out.openings.push_back(std::move(f));
  return out;
}

SweepCacheKey sweepCacheKey(const Json& planJson, const std::optional<std::string>& fingerprint, int64_t asOfYear) {
  SweepCacheKey key;
  key.planContentHash = storage::planContentHash(planJson);
  if (fingerprint) key.refDataFingerprint = *fingerprint + "|asOf:" + std::to_string(asOfYear);
  key.appVersion = std::string(storage::kAppVersion);
  return key;
}

std::optional<SweepHeadlines> manifestHeadlines(const Json& manifest) {
  if (!manifest.is_object()) return std::nullopt;
  const auto it = manifest.find("headlines");
  if (it == manifest.end() || !it->is_object()) return std::nullopt;
  SweepHeadlines h;
  schema::Context ctx;
  if (!parseSweepHeadlines(*it, h, ctx) || !ctx.issues.empty()) return std::nullopt;
  return h;
}

}  // namespace vel::practice
