// The spending policies compared on one plan, at the boundary. Records are written
// through their generated writers (core/decisions/schema/policy_outcomes.yaml).
#include "decisions/policy_outcomes.hpp"
#include "bindings/args.hpp"
#include "bindings/decision_args.hpp"
#include "bindings/projection_call.hpp"
#include "bindings/registry.hpp"

namespace vel::decisions {
namespace {

using namespace vel::ssa::args;

std::vector<PolicyKind> kindsOf(const Json& args) {
  std::vector<PolicyKind> kinds;
  for (const Json& k : list(args, "kinds")) {
    PolicyKind kind{};
    if (!k.is_string() || !fromString(k.get<std::string>(), kind))
      throw Error("Each kind to compare must be the name of a spending policy.");
    kinds.push_back(kind);
  }
  return kinds;
}

// The plan's own projection, made as the page makes it (same plan, year and reference
// data); none when the page could not have made it either.
std::optional<engine::SimulationResult> pageProjection(const Json& args, int64_t currentYear) {
  Json page = Json::object();
  page["plan"] = args.at("plan");
  if (const Json* data = find(args, "refData")) page["refData"] = *data;
  page["options"] = Json{{"currentYear", currentYear}, {"trace", false}};
  try {
    engine::PageProjection call;
    engine::preparePageProjection(page, call);
    return engine::simulate(call.plan, call.options);
  } catch (const Error&) { return std::nullopt; }
}

Json policyOutcomesJson(const Json& args) {
  SearchContext ctx = contextOf(args);
  ctx.onProgress = nullptr;
  const std::vector<PolicyKind> kinds = kindsOf(args);
  const plan::Plan plan = planRecord(args);
  const std::optional<engine::SimulationResult> own = pageProjection(args, ctx.currentYear);
  return toJson(policyOutcomes(plan, ctx, kinds, own ? &*own : nullptr));
}

Json solvedSmoothingJson(const Json& args) {
  SearchContext ctx = contextOf(args);
  ctx.onProgress = nullptr;
  return toJson(solvedSmoothing(planRecord(args), ctx, number(args, "standardPerAdultYearToday"),
                                number(args, "sharedLivingFactor")));
}

Json solvedAdaptiveJson(const Json& args) {
  SearchContext ctx = contextOf(args);
  ctx.onProgress = nullptr;
  return toJson(solvedAdaptive(planRecord(args), ctx, number(args, "standardPerAdultYearToday"),
                               number(args, "sharedLivingFactor")));
}

}  // namespace

VEL_EXPORT("policyOutcomes", policyOutcomesJson);
VEL_EXPORT("solvedSmoothing", solvedSmoothingJson);
VEL_EXPORT("solvedAdaptive", solvedAdaptiveJson);

}  // namespace vel::decisions
