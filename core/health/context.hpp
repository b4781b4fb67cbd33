#pragma once
// What a rule is given. Rules read the plan record, the reference data and, for the
// rules on the projection, its result; they never read a clock: the caller passes
// today's date.
#include <cstdint>
#include <optional>
#include <string>

#include "health/findings.gen.hpp"
#include "plan/plan.gen.hpp"
#include "projection/simulate.hpp"
#include "refdata/refdata.gen.hpp"

namespace vel::health {

struct PlanRuleContext {
  const plan::Plan& plan;
  const refdata::RefData& refData;
  // The fingerprint of the reference data in force; absent while it is not known.
  std::optional<std::string> refDataFingerprint;
  // The caller's date "YYYY-MM-DD"; rules that measure age or staleness against it
  // stay silent without one.
  std::optional<std::string> today;
};

struct SimRuleContext {
  const plan::Plan& plan;
  const engine::SimulationResult& result;
  const refdata::RefData& refData;
  std::optional<BacktestSummary> backtest;
  std::optional<int64_t> currentYear;
  std::optional<std::string> today;
};

// The calendar year of `today`, when given.
std::optional<int64_t> yearOfToday(const std::optional<std::string>& today);

// The mean of the ten most recent yearly CPI changes (a zero is no value), as a
// fraction; none with fewer than ten years of history.
std::optional<double> tenYearCpiMean(const refdata::RefData& refData);

}  // namespace vel::health
