// The report figures at the boundary: the engine viewer's steps and a year's view of
// them. Each function runs the page's projection itself (the result is the core's
// own record, never read back from JSON).
#include "bindings/args.hpp"
#include "bindings/projection_call.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "refdata/overrides.hpp"
#include "reports/engine_steps.hpp"
#include "reports/medicare_cost.hpp"
#include "reports/trace_text.hpp"

namespace vel::reports {
namespace {

namespace args = ::vel::ssa::args;

Json engineStepsJson(const Json&) {
  Json out = Json::array();
  for (const EngineStep& s : engineSteps()) out.push_back(toJson(s));
  return out;
}

// {plan, year, options?, refData?} → the sixteen steps of that year of the page's
// projection, or null when the projection has no such year. Only that year is traced.
void engineYearViewText(const Json& a, std::string& out) {
  const int64_t year = args::integer(a, "year");
  engine::PageProjection call;
  engine::preparePageProjection(a, call);
  call.options.trace = false;
  call.options.traceYear = year;
  const engine::SimulationResult result = engine::simulate(call.plan, call.options);
  for (const projection::YearResult& row : result.yearResults)
    if (row.year == year) {
      writeJson(out, engineYearView(row, {&call.plan.property, call.currentYear}));
      return;
    }
  out += "null";
}

// {plan, currentYear, refData?} → the Medicare cost summary of the page's projection
// of the plan (taken with currentYear as today), read against the surcharge table the
// projection used: the reference data with the plan's own corrections applied.
void summarizeMedicareCostText(const Json& a, std::string& out) {
  engine::PageProjection call;
  Json projectionArgs = a;
  projectionArgs["options"] = {{"currentYear", args::integer(a, "currentYear")}, {"trace", false}};
  engine::preparePageProjection(projectionArgs, call);
  const engine::SimulationResult result = engine::simulate(call.plan, call.options);
  const refdata::RefDataHandle base = call.options.refData ? call.options.refData : refdata::bundledRefData();
  const refdata::RefDataHandle used = engine::applyPlanRefDataOverrides(base, call.plan.loopTax.refDataOverrides);
  writeJson(out, summarizeMedicareCost({call.plan, used->typed.irmaa, result, call.currentYear}));
}

Json formatTraceDollarsJson(const Json& a) { return formatTraceDollars(args::number(a, "amount")); }
Json formatTracePercentJson(const Json& a) { return formatTracePercent(args::number(a, "fraction")); }

}  // namespace

VEL_EXPORT("engineSteps", engineStepsJson);
VEL_EXPORT_TEXT("engineYearView", engineYearViewText);
VEL_EXPORT_TEXT("summarizeMedicareCost", summarizeMedicareCostText);
VEL_EXPORT("formatTraceDollars", formatTraceDollarsJson);
VEL_EXPORT("formatTracePercent", formatTracePercentJson);

}  // namespace vel::reports
