// The quick plan builder at the boundary (core/plan/schema/quick_plan.yaml): what the
// answers still need, and the plan they become. The page keeps only the answers while
// the questions are open.
#include <string>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "plan/quick_plan.hpp"
#include "refdata/lookups.hpp"
#include "refdata/store.hpp"

namespace vel::plan {
namespace {

using namespace vel::ssa::args;

RapidReadyAnswers quickPlanAnswersArg(const Json& args) {
  return record<RapidReadyAnswers>(args, "answers", parseRapidReadyAnswers);
}

DetailLevel quickPlanDetailLevelArg(const Json& args) {
  DetailLevel level{};
  if (!fromString(text(args, "detailLevel"), level))
    throw Error("The value of detailLevel is not one of simple, standard, full.");
  return level;
}

Json quickPlanGapsJson(const std::vector<RapidReadyGap>& gaps) {
  Json out = Json::array();
  for (const RapidReadyGap& g : gaps) out.push_back(toJson(g));
  return out;
}

Json rapidReadyGapsJson(const Json& args) { return quickPlanGapsJson(rapidReadyGaps(quickPlanAnswersArg(args))); }

Json rapidReadyStepGapsJson(const Json& args) {
  RapidReadyStepId step{};
  if (!fromString(text(args, "step"), step))
    throw Error("The value of step is not one of people, money, findings, setup.");
  return quickPlanGapsJson(rapidReadyStepGaps(quickPlanAnswersArg(args), step));
}

Json rapidReadyCompleteJson(const Json& args) { return rapidReadyComplete(quickPlanAnswersArg(args)); }

Json peopleCompleteJson(const Json& args) { return peopleComplete(quickPlanAnswersArg(args)); }

Json rapidReadyHousingCheckJson(const Json& args) {
  const auto line = rapidReadyHousingCheck(optNumber(args, "monthlySpending"), optNumber(args, "housingMonthly"),
                                           flag(args, "totalIncludesHousing", false));
  return line ? Json(*line) : Json(nullptr);
}

Json rapidReadyToBuilderInputJson(const Json& args) {
  return toJson(
      rapidReadyToBuilderInput(quickPlanAnswersArg(args), quickPlanDetailLevelArg(args), integer(args, "currentYear")));
}

// {"answers", "detailLevel", "now", "currentYear", "seed"?, "refData"?} →
// {"ok": true, "value": plan} | {"ok": false, "issues"}
Json buildRapidReadyPlanJson(const Json& args) {
  const std::string now = text(args, "now");
  if (!schema::isIsoTimestamp(now)) throw Error("The value of now must be an ISO timestamp in UTC.");
  const int64_t currentYear = integer(args, "currentYear");
  const RapidReadySources sources{now, currentYear,
                                  refdata::standardPartBMonthly(refdata::refDataFromArgs(args)->typed.irmaa)};
  schema::Context ctx;
  ctx.now = now;
  const Json& seed = raw(args, "seed");
  if (seed.is_number_unsigned()) ctx.seed = seed.get<uint64_t>();
  else if (seed.is_number_integer()) ctx.seed = static_cast<uint64_t>(seed.get<int64_t>());
  PlanParse parsed = buildRapidReadyPlan(
      rapidReadyToBuilderInput(quickPlanAnswersArg(args), quickPlanDetailLevelArg(args), currentYear), sources, ctx);
  Json out = Json::object();
  out["ok"] = parsed.plan.has_value();
  if (parsed.plan) out["value"] = toJson(*parsed.plan);
  else out["issues"] = schema::issuesJson(parsed.issues);
  return out;
}

}  // namespace

VEL_EXPORT("rapidReadyGaps", rapidReadyGapsJson);
VEL_EXPORT("rapidReadyStepGaps", rapidReadyStepGapsJson);
VEL_EXPORT("rapidReadyComplete", rapidReadyCompleteJson);
VEL_EXPORT("peopleComplete", peopleCompleteJson);
VEL_EXPORT("rapidReadyHousingCheck", rapidReadyHousingCheckJson);
VEL_EXPORT("rapidReadyToBuilderInput", rapidReadyToBuilderInputJson);
VEL_EXPORT("buildRapidReadyPlan", buildRapidReadyPlanJson);

}  // namespace vel::plan
