/*
 * Projects a plan, measures its guaranteed-income coverage, and reads a trend and a survivor floor
 * from the result. lifetimeIncomeReading runs coverageOfPlan on the plan itself and then, if that
 * succeeds, on a copy with a survivor scenario. compareSurvivorFloor matches the two results by
 * year.
 */
#include "insurance/lifetime_income.hpp"

#include "health/coverage.hpp"
#include "lib/error.hpp"
#include "projection/compile.hpp"
#include "projection/simulate.hpp"

namespace vel::insurance {
namespace {

// Coverage is a ratio of sums; a move of exactly two points must not read as a trend
// because 0.8 − 0.02 rounds a hair above 0.78.
constexpr double kRoundingSlack = 1e-9;

// The row returned points into the coverage passed in, so it must not outlive it; null means the
// year has no row.
const health::CoverageRow* rowOf(const health::GuaranteedCoverage& c, int64_t year) {
  for (const health::CoverageRow& r : c.years)
    if (r.year == year) return &r;
  return nullptr;
}

}  // namespace

std::optional<health::GuaranteedCoverage> coverageOfPlan(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                                         int64_t currentYear, bool validate) {
  engine::SimulateOptions options;
  options.currentYear = currentYear;
  options.refData = refData;
  options.validateInput = validate;
  try {
    // Only Error becomes an empty result; any other exception reaches the caller.
    return health::guaranteedIncomeCoverage(plan, engine::simulate(engine::compilePlan(plan), options), currentYear);
  } catch (const Error&) { return std::nullopt; }
}

CoverageTrend coverageTrend(const health::GuaranteedCoverage& coverage) {
  if (coverage.years.empty()) return CoverageTrend::steady;
  const double last = coverage.years.back().coverageNet;
  // With a headline of 0.80, a last year of 0.77 falls, 0.83 strengthens, and 0.78 stays steady.
  if (last < coverage.headlineCoverage - kCoverageTrendBand - kRoundingSlack) return CoverageTrend::falls;
  if (last > coverage.headlineCoverage + kCoverageTrendBand + kRoundingSlack) return CoverageTrend::strengthens;
  return CoverageTrend::steady;
}

std::optional<SurvivorFloorComparison> compareSurvivorFloor(const health::GuaranteedCoverage& household,
                                                            const health::GuaranteedCoverage& survivor,
                                                            int64_t deathYear) {
  // A death in 2040 is compared in 2041 if the survivor's coverage has that row, otherwise in
  // 2040. The household must have a row for the same year, or there is no comparison.
  const int64_t year = rowOf(survivor, deathYear + 1) ? deathYear + 1 : deathYear;
  const health::CoverageRow* both = rowOf(household, year);
  const health::CoverageRow* alone = rowOf(survivor, year);
  if (!both || !alone) return std::nullopt;
  SurvivorFloorComparison out;
  out.year = year;
  out.household = *both;
  out.survivor = *alone;
  // The difference is signed, so only a drop beyond the band counts as worse; a gain does not.
  out.worse = alone->coverageNet - both->coverageNet < -kCoverageTrendBand - kRoundingSlack;
  out.lateLifeYear = household.lateLifeYear;
  out.householdLateLifeCoverage = household.lateLifeCoverage;
  if (household.lateLifeYear)
    if (const health::CoverageRow* late = rowOf(survivor, *household.lateLifeYear))
      out.survivorLateLifeCoverage = late->coverageNet;
  return out;
}

LifetimeIncomeReading lifetimeIncomeReading(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                            int64_t currentYear) {
  LifetimeIncomeReading out;
  out.trend = CoverageTrend::steady;
  out.coverage = coverageOfPlan(plan, refData, currentYear, true);
  if (!out.coverage) return out;
  out.trend = coverageTrend(*out.coverage);
  if (const auto copy = health::withDefaultSurvivorScenario(plan)) {
    // The plan itself has already been projected with validation on, so the copy is run without
    // it.
    if (auto floor = coverageOfPlan(*copy, refData, currentYear, false)) {
      SurvivorFloor s;
      s.deathYear = copy->retirement.survivorScenario->deceasedYear;
      s.comparison = compareSurvivorFloor(*out.coverage, *floor, s.deathYear);
      // Moved only after the comparison has read it.
      s.floor = std::move(*floor);
      out.survivor = std::move(s);
    }
  }
  return out;
}

}  // namespace vel::insurance
