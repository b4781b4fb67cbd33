#pragma once
// The spending guardrails workspace: this year's reading of the plan's rails in monthly
// dollars, the what-if changes a spending choice carries, and the walk of the plan's own
// rails through the named market episodes of the historical returns record.
#include <cstdint>
#include <optional>
#include <vector>

#include "health/coverage.gen.hpp"
#include "plan/plan.gen.hpp"
#include "practice/guardrails.gen.hpp"
#include "projection/simulate.hpp"
#include "risk/history.gen.hpp"
#include "risk/plan_runs.hpp"

namespace vel::practice {

// The guaranteed income of the coverage's headline year, a month, whole dollars.
double guaranteedFloorMonthly(const health::GuaranteedCoverage& coverage);

// The reading of a `guardrails` status (none for any other kind): the risk record is the
// one of the status year; `guaranteedFloor` is the monthly floor when it is known.
std::optional<GuardrailReading> guardrailReading(const PaycheckStatus& status,
                                                 const std::vector<projection::YearResult>& years,
                                                 std::optional<double> guaranteedFloor);

// The status and reading of the plan; `result` is none when the plan has not been
// projected. A failing coverage computation leaves the floor out and says why.
GuardrailWorkspace guardrailWorkspace(const plan::Plan& plan, const engine::SimulationResult* result,
                                      int64_t currentYear);

// What a monthly spending level and a lower-rail adjustment (dollars a month) carry to
// But What If: a spending change, then for Guyton-Klinger rails the adjustment as the
// policy's own percentage.
std::vector<plan::WhatIfChange> guardrailSeedChanges(const plan::Plan& plan, const GuardrailReading& reading,
                                                     double monthlySpending, double lowerRailAdjustment);

// The first built-in returns series, its 60/40 allocation and the named episodes that
// start inside it, for the plan's horizon.
GuardrailWalkRecord guardrailWalkRecord(const plan::Plan& plan);

// One point a year of a cohort's policy records: the income the rails paid and the
// income had no rule fired, a month; empty when no record has a planned spend.
std::vector<WalkIncomePoint> walkIncomeSeries(const std::vector<risk::CohortPolicyYear>& records);

WalkMetrics walkMetrics(const std::vector<WalkIncomePoint>& series, bool floorHeld,
                        std::optional<int64_t> firstBreachYear);

// The plan replayed from every start year of the record plus each short episode, and the
// cohorts that start at an episode and carry a policy reading, by start year.
GuardrailWalk guardrailWalk(const plan::Plan& plan, const risk::ProjectionInputs& inputs, int64_t currentYear);

}  // namespace vel::practice
