// The review of a staged reference-data bundle at the boundary
// (core/projection/schema/refdata_impact.yaml).
#include "projection/refdata_impact.hpp"

#include "bindings/args.hpp"
#include "bindings/projection_call.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "refdata/fingerprint.hpp"

namespace vel::engine {
namespace {

refdata::RefDataHandle bundleNamed(const Json& args, const char* key) {
  const std::string fingerprint = ssa::args::text(args, key);
  auto found = refdata::findRefData(fingerprint);
  if (!found)
    throw Error(std::string("The ") + key + " reference data (" + refdata::shortFingerprint(fingerprint) +
                ") is not loaded in the core; load the bundle first.");
  return found;
}

// {plan, active: fingerprint, staged: fingerprint, currentYear?} → RefDataImpact.
Json analyzeRefDataImpactJson(const Json& args) {
  const refdata::RefDataHandle active = bundleNamed(args, "active");
  const refdata::RefDataHandle staged = bundleNamed(args, "staged");
  Json callArgs = Json::object();
  callArgs["plan"] = ssa::args::object(args, "plan");
  callArgs["options"] = Json{{"validateInput", false}, {"trace", false}};
  if (auto year = ssa::args::optInteger(args, "currentYear")) callArgs["options"]["currentYear"] = *year;
  PageProjection call;
  preparePageProjection(callArgs, call);
  return projection::toJson(analyzeRefDataImpact(ssa::args::planRecord(args), call.plan, call.options, active, staged));
}

}  // namespace
}  // namespace vel::engine

VEL_EXPORT("analyzeRefDataImpact", ::vel::engine::analyzeRefDataImpactJson);
