#pragma once
// The practice sweep: a plan's headline figures, and the rows an adviser should hear
// about when they move against the figures last shown to the client, or when a dated
// window is near. Every row carries its numbers and whether the movement clears the
// thresholds in force. The sweep time and the as-of year are arguments.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "health/functions.gen.hpp"
#include "lib/json.hpp"
#include "plan/plan.gen.hpp"
#include "practice/monitoring.gen.hpp"
#include "projection/simulate.hpp"

namespace vel::practice {

// round(x × 10) / 10, halves towards positive infinity (Math.round's rule).
double roundTenth(double x);

// The figures a plan is compared on. `asOfYear` is the year taken as today (the
// projection's first year when absent).
SweepHeadlines sweepFigures(const plan::Plan& plan, const engine::SimulationResult& result, double readinessTotal,
                            std::optional<int64_t> asOfYear = std::nullopt);

// One finding row: the signal, its headline, the figures before and after, their unit,
// the detail line and whether the move is over its tolerance.
SweepSignal sweepRow(std::string signal, std::string headline, std::optional<double> before,
                     std::optional<double> after, std::optional<SweepUnit> unit, std::optional<std::string> detail,
                     bool over);

// The five rows against the last-presented figures, in the order survivor floor,
// bequest, money lasts, readiness, essentials; a pair is compared only when both sides
// are known.
std::vector<SweepSignal> baselineSignals(const SweepHeadlines& now, const SweepHeadlines& then,
                                         const SweepTolerances& tolerances);

// The guardrail row of the first year whose guardrail state has its initial rate
// pinned; none when there is no such year or a rail fired in it.
std::optional<SweepSignal> railSignal(const std::vector<engine::YearResult>& years, const SweepTolerances& tolerances);

// A dated action's row on the sweep date (YYYY-MM-DD…); none when it has no readable
// date or the date has passed.
std::optional<SweepSignal> deadlineSignal(const health::Deadline& deadline, std::string_view sweptAt,
                                          const SweepTolerances& tolerances);

// The rows of each person who turns 62 or 70 within the claim lead of `sweepYear`.
std::vector<SweepSignal> claimWindowSignals(const plan::Plan& plan, int64_t sweepYear,
                                            const SweepTolerances& tolerances);

// The hand-over row when the plan was edited after an heir's plan was built from it.
std::optional<SweepSignal> flowThruDriftSignal(const plan::Plan& plan);

// A strategy review recorded in the client record.
struct StrategyReview {
  std::string whatIfId, reviewedOn, planHash, appVersion;
  std::optional<std::string> refDataFingerprint;
};
// What a review is checked against now: the plan's what-if hash, this program's
// version and the fingerprint of the reference data in force.
struct ReviewStamp {
  std::string planHash, appVersion;
  std::optional<std::string> refDataFingerprint;
};
// The valid reviews of a client record (null or not an object: none), oldest first.
std::vector<StrategyReview> reviewedStrategies(const Json& clientRecord);
std::vector<SweepSignal> staleReviewSignals(const plan::Plan& plan, const std::vector<StrategyReview>& reviews,
                                            const ReviewStamp& stamp);

struct SweepSignalsInput {
  const plan::Plan& plan;
  const engine::SimulationResult& result;
  const SweepHeadlines& headlines;  // the plan's figures now (sweepFigures of this result)
  std::optional<SweepHeadlines> baseline;
  SweepTolerances tolerances;
  std::optional<std::string> sweptAt;  // ISO time; the dated rows need it
  std::optional<std::vector<StrategyReview>> reviews;
  std::optional<ReviewStamp> reviewedAgainst;
};
// The plan's rows, in the order survivor floor, bequest, money lasts, readiness,
// essentials, guardrail, deadlines, hand-over, claim ages, Roth window, reviews.
std::vector<SweepSignal> sweepSignals(const SweepSignalsInput& input);

bool isConnectSignal(std::string_view signal);

// The results with a row over the threshold (most such rows first, ties in order), the
// number of rows below it, and the results without a baseline and without any row.
SweepPartition partitionSweep(const std::vector<PlanSweepResult>& results);

// Whether a row over the threshold goes to the CRM as a task: a row with a number
// always does; of the rows without, the table says, with the reason one is held back.
struct FindingSendDecision {
  bool send = false;
  std::optional<std::string> heldBackReason;
};
FindingSendDecision findingSendPolicy(const SweepSignal& row);

}  // namespace vel::practice
