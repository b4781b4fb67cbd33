// Plan edits the engine offers to screens. Each returns a new plan and leaves the
// one it is given as it was: the plan context replaces plans, it never patches them.
#include "bindings/registry.hpp"
#include "lib/json.hpp"

namespace vel::engine {
namespace {

// Every investment follows the plan rate: no glide path, no allocation, no own rate.
Json clearAccountRateOverrides(const Json& args) {
  Json plan = args.is_object() && args.contains("plan") ? args.at("plan") : Json(nullptr);
  if (!plan.is_object() || !plan.contains("investments") || !plan["investments"].is_array()) return plan;
  for (Json& inv : plan["investments"]) {
    if (!inv.is_object()) continue;
    inv["glidepath"] = nullptr;
    inv.erase("allocation");
    inv["ratePerYear"] = nullptr;
  }
  return plan;
}

}  // namespace

VEL_EXPORT("clearAccountRateOverrides", clearAccountRateOverrides);

}  // namespace vel::engine
