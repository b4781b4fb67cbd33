#pragma once
// Whether the household can afford where it lives: a modest-but-adequate budget for
// the plan's state and household size from the reference data, and the plan's first
// projection year set against it.
#include <optional>
#include <string_view>

#include "health/affordability.gen.hpp"
#include "plan/plan.gen.hpp"
#include "projection/simulate.hpp"
#include "refdata/refdata.gen.hpp"

namespace vel::health {

// The modest budget for the plan's state; none when the state has no housing row.
std::optional<ModestBudget> modestBudgetFor(const plan::Plan& plan, const refdata::RefData& refData);

// The modest budget against the first projection year; none without a modest budget.
std::optional<AffordabilityComparison> affordabilityComparison(const plan::Plan& plan, const refdata::RefData& refData,
                                                               const engine::SimulationResult* result);

// The state's regional price parity (100 = the national average), when the data has one.
std::optional<double> rppFor(std::string_view state, const refdata::RefData& refData);

}  // namespace vel::health
