#pragma once
// The overview and the engine viewer ask for the page's projection of one plan many
// times over: a year's view on every move of the year slider, the labels over every
// year, one figure's trend. The last two projections asked for are kept here, with every
// year traced, keyed by the exact text of the arguments that decide it (the plan, the
// options and the reference data's fingerprint), so those calls read it instead of
// projecting the plan again. A changed plan, option or bundle is a new key and a new
// run; the figures are the ones a fresh run gives, since the projection reads nothing
// but its arguments.
#include <memory>

#include "bindings/projection_call.hpp"
#include "lib/json.hpp"
#include "plan/document.gen.hpp"
#include "projection/simulate.hpp"

namespace vel::engine {

struct KeptProjection {
  PageProjection call;
  plan::Plan record;  // the plan as its record, read once
  SimulationResult result;
};

// The page's projection of {plan, options?, refData?} (other keys are ignored), traced in
// every year; raises what `preparePageProjection` raises for a refused plan.
std::shared_ptr<const KeptProjection> keptPageProjection(const Json& args);

}  // namespace vel::engine
