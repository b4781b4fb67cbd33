#include <gtest/gtest.h>

#include "health/coverage.hpp"
#include "health_fixtures.hpp"

namespace vel::health {
namespace {

using engine::IncomeCategory;
using testing::editedPlan;

void income(engine::YearResult& y, IncomeCategory c, double amount) {
  y.income.byCategory[static_cast<int>(c)] += amount;
  y.income.total += amount;
}

// A year with 30,000 of required spending, Social Security 12,000, a pension 6,000 and
// VA benefits 3,000, 9,000 withdrawn and 3,000 of tax: cash in 30,000, an average rate
// of 10 %, so the net guaranteed income is 3,000 + 18,000 × 0.9 = 19,200.
engine::YearResult year(int64_t y, int64_t age) {
  engine::YearResult r;
  r.year = y;
  r.ages.primary = age;
  r.budget = 30000;
  r.trace.budgetDetail.lineItemTotal = 30000;
  income(r, IncomeCategory::socialSecurity, 12000);
  income(r, IncomeCategory::pension, 6000);
  income(r, IncomeCategory::vaBenefit, 3000);
  r.actualWithdrawal = 9000;
  r.tax.total = 3000;
  return r;
}

TEST(GuaranteedCoverage, CheckedByHand) {
  const plan::Plan plan = editedPlan(nullptr);  // every budget line is required
  engine::SimulationResult result;
  result.yearResults = {year(2026, 36), year(2027, 37), year(2028, 85)};
  result.yearResults[1].tax.total = 0;  // no tax: net equals gross (21,000)
  result.yearResults[2].budget = 0;     // nothing to cover: coverage 1
  const auto c = guaranteedIncomeCoverage(plan, result, 2026);
  ASSERT_TRUE(c);
  ASSERT_EQ(c->years.size(), 3u);
  const CoverageRow& first = c->years[0];
  EXPECT_DOUBLE_EQ(first.guaranteed, 21000);
  EXPECT_DOUBLE_EQ(first.guaranteedNet, 19200);
  EXPECT_DOUBLE_EQ(first.required, 30000);
  EXPECT_DOUBLE_EQ(first.gapAnnualNet, 10800);
  EXPECT_DOUBLE_EQ(first.coverage, 0.7);
  EXPECT_DOUBLE_EQ(first.coverageNet, 0.64);
  EXPECT_DOUBLE_EQ(c->years[1].guaranteedNet, 21000);
  EXPECT_DOUBLE_EQ(c->years[2].coverageNet, 1);
  EXPECT_EQ(c->headlineYear, 2026);
  EXPECT_DOUBLE_EQ(c->headlineGapMonthly, 900);
  EXPECT_EQ(c->minCoverageYear, 2026);
  EXPECT_EQ(c->lateLifeYear, 2028);
  EXPECT_FALSE(c->fullyCoveredAllYears);
}

TEST(GuaranteedCoverage, EdgeCases) {
  const plan::Plan plan = editedPlan(nullptr);
  engine::SimulationResult result;
  EXPECT_FALSE(guaranteedIncomeCoverage(plan, result, 2026));  // nothing projected
  // All VA income keeps its full amount whatever the tax; no cash in means no tax.
  engine::YearResult va;
  va.year = 2026;
  va.budget = 10000;
  va.trace.budgetDetail.lineItemTotal = 10000;
  income(va, IncomeCategory::vaBenefit, 5000);
  va.tax.total = 4000;
  engine::YearResult tied = va;
  tied.year = 2027;
  result.yearResults = {va, tied};
  const auto c = guaranteedIncomeCoverage(plan, result, 2026);
  ASSERT_TRUE(c);
  EXPECT_DOUBLE_EQ(c->years[0].guaranteedNet, 5000);
  EXPECT_EQ(c->minCoverageYear, 2026);  // a tie reports the earlier year
  EXPECT_FALSE(c->lateLifeYear);
  // Nothing required in any retirement year: nothing to cover.
  for (auto& y : result.yearResults) y.budget = 0;
  EXPECT_FALSE(guaranteedIncomeCoverage(plan, result, 2026));
}

TEST(GuaranteedCoverage, ClassesOfIncome) {
  const plan::Plan plan = editedPlan([](Json& p) {
    p["income"].push_back(parseJsonText(R"({"kind": "recurring", "id": "w", "description": "Wages",
        "attributedTo": "primary", "monthlyAmountTodayDollars": 100, "startYear": 2026,
        "escalation": {"kind": "none"}, "taxTreatment": "ordinary"})"));
  });
  ASSERT_EQ(plan.income.size(), 3u);
  EXPECT_EQ(incomeGuaranteeClass(plan.income[0]), IncomeGuaranteeClass::guaranteed);  // Social Security
  EXPECT_EQ(incomeGuaranteeClass(plan.income[1]), IncomeGuaranteeClass::guaranteed);  // pension
  EXPECT_EQ(incomeGuaranteeClass(plan.income[2]), IncomeGuaranteeClass::unclassified);
}

}  // namespace
}  // namespace vel::health
