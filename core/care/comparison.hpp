#pragma once
// The care-funding comparison: the household's plan projected and solved with and
// without one care event under one way of paying for it, and the "what would it
// take" answer: the event's cost in today's dollars and what it leaves a survivor.
#include "care/comparison.gen.hpp"
#include "care/variants.hpp"
#include "plan/plan.gen.hpp"
#include "refdata/store.hpp"

namespace vel::care {

// The option's results: the living standard without and with the care event, a
// couple's survivor standard, the essentials check, the legacy at the plan's end, the
// standard that still leaves the bequest goal and the tax the care adds.
CareFundingOutcome compareCareFunding(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                      const FundingOption& option, const CareComparisonArgs& args);

// What the care event costs in today's dollars and against the portfolio, when it
// falls, and (for a couple) the survivor's standard before and after it.
CareCostAnswer solveCareAnswer(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                               const CareComparisonArgs& args, const FundingOption& option);

// The benefits the option alone pays over the care years, its lifetime maximum
// carried from year to year (what a death benefit reduced by care loses).
double insuranceBenefitsPaid(const Json& planDocument, const FundingOption& option, const CareComparisonArgs& args);

}  // namespace vel::care
