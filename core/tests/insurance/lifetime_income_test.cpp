// The lifetime-income readings: the coverage trend's two-point band, the survivor's
// floor against the household's, and the reading of whole example plans.
#include <gtest/gtest.h>

#include "insurance/lifetime_income.hpp"
#include "plan/examples.hpp"
#include "projection/compile_helpers.hpp"

namespace vel::insurance {
namespace {

health::CoverageRow row(int64_t year, double coverageNet, double required = 50000) {
  health::CoverageRow r;
  r.year = year;
  r.age = static_cast<int64_t>(year - 1950);
  r.required = required;
  r.coverageNet = coverageNet;
  r.guaranteedNet = coverageNet * required;
  return r;
}

health::GuaranteedCoverage coverage(double headline, std::vector<health::CoverageRow> years) {
  health::GuaranteedCoverage c;
  c.headlineCoverage = headline;
  c.headlineYear = years.empty() ? 0 : years.front().year;
  c.years = std::move(years);
  return c;
}

TEST(LifetimeIncome, TrendNeedsMoreThanTwoPoints) {
  struct Case {
    double headline, last;
    CoverageTrend trend;
  };
  const Case cases[] = {
      {0.80, 0.78, CoverageTrend::steady},  // exactly two points below: neither paragraph
      {0.80, 0.82, CoverageTrend::steady},  // exactly two points above
      {0.80, 0.7799, CoverageTrend::falls},     {0.80, 0.8201, CoverageTrend::strengthens},
      {0.60, 1.00, CoverageTrend::strengthens},  // a pension not yet started
      {1.00, 0.55, CoverageTrend::falls},        // no cost-of-living adjustment
  };
  for (const Case& c : cases)
    EXPECT_EQ(coverageTrend(coverage(c.headline, {row(2026, c.headline), row(2040, c.last)})), c.trend)
        << c.headline << " to " << c.last;
  EXPECT_EQ(coverageTrend(coverage(0.5, {})), CoverageTrend::steady);
}

TEST(LifetimeIncome, SurvivorFloorComparesTheYearAfterTheDeath) {
  health::GuaranteedCoverage household = coverage(0.9, {row(2035, 0.9), row(2036, 0.9), row(2041, 0.88)});
  household.lateLifeYear = 2041;
  household.lateLifeCoverage = 0.88;
  const health::GuaranteedCoverage survivor = coverage(0.9, {row(2035, 0.9), row(2036, 0.6), row(2041, 0.55)});
  const auto c = compareSurvivorFloor(household, survivor, 2035);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->year, 2036);
  EXPECT_TRUE(c->worse);
  EXPECT_EQ(c->survivor.coverageNet, 0.6);
  EXPECT_EQ(c->household.coverageNet, 0.9);
  EXPECT_EQ(c->survivorLateLifeCoverage, 0.55);
  EXPECT_EQ(c->householdLateLifeCoverage, 0.88);

  // No survivor row after the death year: the death year itself.
  const auto atDeath = compareSurvivorFloor(household, coverage(0.9, {row(2035, 0.89)}), 2035);
  ASSERT_TRUE(atDeath);
  EXPECT_EQ(atDeath->year, 2035);
  EXPECT_FALSE(atDeath->worse);
  EXPECT_FALSE(atDeath->survivorLateLifeCoverage);

  // Exactly two points down is not worse; a missing household row shows nothing.
  EXPECT_FALSE(compareSurvivorFloor(coverage(0.8, {row(2036, 0.8)}), coverage(0.8, {row(2036, 0.78)}), 2035)->worse);
  EXPECT_FALSE(compareSurvivorFloor(coverage(0.8, {row(2030, 0.8)}), survivor, 2035));
}

TEST(LifetimeIncome, ReadingOfExamplePlans) {
  const auto read = [](const char* id) {
    return lifetimeIncomeReading(plan::buildExamplePlan(id, "2026-05-01T09:30:00.000Z"), nullptr, 2026);
  };
  const LifetimeIncomeReading couple = read("pension-couple");
  ASSERT_TRUE(couple.coverage);
  ASSERT_TRUE(couple.survivor);
  const plan::Plan p = plan::buildExamplePlan("pension-couple", "2026-05-01T09:30:00.000Z");
  EXPECT_EQ(couple.survivor->deathYear, engine::birthYearOf(p.individuals.front()) + 80);
  EXPECT_FALSE(couple.survivor->floor.years.empty());

  // One person, or a plan that already models a death: no hypothetical one.
  EXPECT_FALSE(read("single-retiree").survivor);
  EXPECT_FALSE(read("survivor-scenario-couple").survivor);
}

}  // namespace
}  // namespace vel::insurance
