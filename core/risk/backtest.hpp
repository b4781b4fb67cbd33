#pragma once
// The historical cohort backtest: the plan replayed once for every starting year of a
// series, as if the household had retired in 1928, in 1929, and so on, with history
// replacing returns, inflation and the cost-of-living adjustment.
#include <cstdint>
#include <optional>
#include <vector>

#include "plan/plan.gen.hpp"
#include "risk/history.gen.hpp"
#include "risk/plan_runs.hpp"

namespace vel::risk {

// The plan copy of one cohort: returns and inflations of its years, the history
// before them as the rates before the start, account return settings cleared.
plan::Plan cohortPlan(const plan::Plan& plan, const std::vector<double>& returns, const std::vector<double>& inflation,
                      const std::vector<double>& returnsBefore, const std::vector<double>& inflationBefore);

BacktestResult runCohortBacktest(const plan::Plan& plan, const ProjectionInputs& projection,
                                 const HistoricalReturnSeries& series, const BacktestOptions& options);

// The backtest on the first built-in series with the default allocation; none when no
// cohort fits or the backtest fails. The current year is the caller's.
std::optional<QuickBacktest> quickBacktest(const plan::Plan& plan, const ProjectionInputs& projection,
                                           int64_t currentYear);

// Per year the spending with inflation adjustments only (none until the first year
// with a planned spend).
std::vector<std::optional<double>> unadjustedSpendPath(const std::vector<CohortPolicyYear>& records);

}  // namespace vel::risk
