#pragma once
// Guaranteed-income coverage: Social Security, pensions, annuities, railroad and VA
// benefits set against the essential (required) spending of each projected year.
#include <cstdint>
#include <optional>

#include "health/coverage.gen.hpp"
#include "plan/plan.gen.hpp"
#include "projection/simulate.hpp"

namespace vel::health {

// Whether one income entry is income that does not depend on markets.
IncomeGuaranteeClass incomeGuaranteeClass(const plan::IncomeStream& stream);

// None when nothing is projected or no retirement year has essential spending.
std::optional<GuaranteedCoverage> guaranteedIncomeCoverage(const plan::Plan& plan,
                                                           const engine::SimulationResult& result, int64_t currentYear);

// A couple's plan with the first person's death at 80 as its survivor scenario; none
// for one person, a plan that has a scenario already, or an unreadable birth date.
std::optional<plan::Plan> withDefaultSurvivorScenario(const plan::Plan& plan);

}  // namespace vel::health
