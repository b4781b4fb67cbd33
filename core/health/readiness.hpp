#pragma once
// The readiness score: a 0-100 figure from seven factors with fixed weights (money
// lasting, critical findings, Medicare surcharges, account variety, Roth share,
// warnings, cash buffer), banded high, medium or low.
#include <vector>

#include "health/findings.gen.hpp"
#include "health/readiness.gen.hpp"
#include "plan/plan.gen.hpp"
#include "projection/simulate.hpp"

namespace vel::health {

// The caller chooses the findings (all of the plan's, those not hidden, or the plan
// rules' alone).
ReadinessScore readinessScore(const plan::Plan& plan, const engine::SimulationResult& result,
                              const std::vector<Finding>& findings);

}  // namespace vel::health
