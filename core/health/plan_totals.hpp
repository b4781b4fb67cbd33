#pragma once
// Totals read straight off the plan for the head of the household entry screens: what
// the household owns, and what its recurring income pays and how much of that is
// guaranteed. No projection runs.
#include "health/plan_totals.gen.hpp"
#include "plan/plan.gen.hpp"

namespace vel::health {

AssetTotals assetTotals(const plan::Plan& plan);
RecurringIncomeTotals recurringIncomeTotals(const plan::Plan& plan);

}  // namespace vel::health
