// The guided plan at the boundary: every figure of its five steps from the plan, the
// page's projection of it and the living-standard solve the page ran. Records are
// written through their generated writers (core/decisions/schema/guided.yaml).
#include "decisions/guided.hpp"
#include "bindings/args.hpp"
#include "bindings/projection_call.hpp"
#include "bindings/registry.hpp"

namespace vel::decisions {
namespace {

using namespace vel::ssa::args;

// {plan, currentYear, refData?, solve?: {deltaMonthlyToday, floorInfeasible} | null,
// projected?}. The projection is the page's own (the same options as "simulate"); a
// plan the projection refuses, or one the page has not projected, reads as one without.
Json guidedPlanJson(const Json& args) {
  const plan::Plan plan = planRecord(args);
  const int64_t currentYear = integer(args, "currentYear");
  std::optional<GuidedSolve> solve;
  if (const Json* s = find(args, "solve"); s && !s->is_null())
    solve = GuidedSolve{number(*s, "deltaMonthlyToday"), flag(*s, "floorInfeasible", false)};
  Json call = {{"plan", args.at("plan")}, {"options", {{"currentYear", currentYear}}}};
  if (const Json* refData = find(args, "refData")) call["refData"] = *refData;
  std::optional<engine::SimulationResult> result;
  if (flag(args, "projected", true)) try {
      engine::PageProjection projection;
      engine::preparePageProjection(call, projection);
      result = engine::simulate(projection.plan, projection.options);
    } catch (const Error&) { result.reset(); }
  return toJson(guidedPlanFigures(plan, result ? &*result : nullptr, solve, currentYear));
}

}  // namespace

VEL_EXPORT("guidedPlan", guidedPlanJson);

}  // namespace vel::decisions
