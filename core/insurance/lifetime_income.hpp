#pragma once
// The lifetime-income readings of a plan's guaranteed-income coverage: whether the
// floor thins or strengthens over the horizon, and what it becomes for the survivor
// if the first person died at 80.
#include <cstdint>
#include <optional>

#include "health/coverage.gen.hpp"
#include "insurance/lifetime_income.gen.hpp"
#include "plan/plan.gen.hpp"
#include "refdata/store.hpp"

namespace vel::insurance {

// The plan's guaranteed-income coverage; none when the projection refuses the plan
// (the input is checked again only when `validate`).
std::optional<health::GuaranteedCoverage> coverageOfPlan(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                                         int64_t currentYear, bool validate = false);

// Two percentage points: a smaller move of coverage is not called a trend.
inline constexpr double kCoverageTrendBand = 0.02;

// The final coverage year's after-tax coverage against the headline coverage.
CoverageTrend coverageTrend(const health::GuaranteedCoverage& coverage);

// The household's and the survivor's rows in the year after the death (the death year
// when the survivor's coverage has no later row); none when either row is missing.
std::optional<SurvivorFloorComparison> compareSurvivorFloor(const health::GuaranteedCoverage& household,
                                                            const health::GuaranteedCoverage& survivor,
                                                            int64_t deathYear);

// The coverage of the plan's projection, its trend and the survivor's floor (the plan
// with the first person's death at 80, projected the same way).
LifetimeIncomeReading lifetimeIncomeReading(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                            int64_t currentYear);

}  // namespace vel::insurance
