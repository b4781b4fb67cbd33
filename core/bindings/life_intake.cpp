// The survivor protection screen's life-insurance intake across the JSON boundary:
// its start value from the open plan and the read of its answers.
#include "insurance/life_intake.hpp"
#include "bindings/args.hpp"
#include "bindings/registry.hpp"

namespace vel::insurance {
namespace {

namespace args = ::vel::ssa::args;

// {answers} → LifeIntakeRead; the answers carry `dependents` among them.
Json processLifeIntakeJson(const Json& a) {
  LifeIntakeAnswers answers;
  if (const Json* v = args::find(a, "answers"); v && !v->is_null())
    answers = args::record<LifeIntakeAnswers>(a, "answers", parseLifeIntakeAnswers);
  return toJson(processLifeIntake(answers));
}

// {plan, currentYear} → LifeIntakeStart.
Json lifeIntakeStartJson(const Json& a) {
  return toJson(lifeIntakeStart(args::planRecord(a), args::integer(a, "currentYear")));
}

}  // namespace

VEL_EXPORT("processLifeIntake", processLifeIntakeJson);
VEL_EXPORT("lifeIntakeStart", lifeIntakeStartJson);

}  // namespace vel::insurance
