#pragma once
// A projection as the page asks for it ("simulate"): the plan compiled and checked,
// the options read, the reference data named by the arguments and the built-in risk
// surface attached. The engine viewer's traced year and the report figures read
// from the projection run it the same way, so that their figures are the page's.
#include "lib/json.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"

namespace vel::engine {

struct PageProjection {
  EnginePlan plan;
  SimulateOptions options;
  int64_t currentYear = 0;  // the year taken as today, as the run takes it

  PageProjection() = default;
  // The options' plan-risk factory holds the address of `plan`: never copied or moved.
  PageProjection(const PageProjection&) = delete;
  PageProjection& operator=(const PageProjection&) = delete;
};

// Reads {plan, options?: {currentYear?, validateInput?, trace?}, refData?} into `out`;
// raises vel::Error with the plan checks' sentence when the plan is refused.
void preparePageProjection(const Json& args, PageProjection& out);

}  // namespace vel::engine
