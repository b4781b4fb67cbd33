// The guided plan's figures on small plans whose answers follow by hand: nothing grows
// or inflates, so this year's budget in today's dollars is the budget as entered.
#include <gtest/gtest.h>

#include "decisions/guided.hpp"
#include "projection/compile.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::decisions {
namespace {

// Checks the guided plan's resource split, monthly figures, spending series and income rows
// against figures worked out by hand. Plans are built from JSON. The resource test reads its plan
// directly, the numbers test first compiles and simulates one, and the income-row test skips plans
// altogether and fills in a single year's result itself. Most amounts are compared exactly, so the
// inputs are picked to give whole dollars and whole percentages.
Json guidedAccount(const char* id, const char* bucket, double balance) {
  return {{"id", id}, {"description", id}, {"bucket", bucket}, {"balance", balance}, {"ownedBy", "primary"}};
}

// Projects from 2026. The numbers test passes the same year to guidedNumbers and
// guidedSpendingSeries, and the two must stay equal for the result's years to line up with the
// start year asked for.
engine::SimulationResult projected(const plan::Plan& plan) {
  engine::SimulateOptions options;
  options.currentYear = 2026;
  return engine::simulate(engine::compilePlan(plan), options);
}

// Roth, HSA and 529 money is the tax-free family; an annuity's cash value is deferred;
// cash is not an investment.
TEST(Guided, ResourcesByTaxFamily) {
  const plan::Plan plan = support::planRecord(
      {{"investments",
        {guidedAccount("brk", "taxable", 100000), guidedAccount("ira", "traditional-ira", 150000),
         guidedAccount("ann", "annuity-cash-value", 150000), guidedAccount("roth", "roth-ira", 50000),
         guidedAccount("hsa", "hsa", 30000), guidedAccount("edu", "529", 20000)}},
       {"cashAccounts", {{{"id", "c"}, {"description", "Checking"}, {"balance", 999000}}}},
       {"income",
        {{{"kind", "recurring"},
          {"id", "pen"},
          {"description", ""},
          {"attributedTo", "joint"},
          {"monthlyAmountTodayDollars", 1500},
          {"startYear", 2030},
          {"escalation", {{"kind", "none"}}},
          {"taxTreatment", "ordinary"}}}}});
  // Deferred is 150,000 + 150,000, tax-free is 50,000 + 30,000 + 20,000, and the total of 500,000
  // leaves out the 999,000 in checking. The shares are therefore 20, 60 and 20.
  const GuidedResources r = guidedResources(plan);
  EXPECT_EQ(r.taxable, 100000);
  EXPECT_EQ(r.taxDeferred, 300000);
  EXPECT_EQ(r.taxFree, 100000);
  EXPECT_EQ(r.total, 500000);
  EXPECT_EQ(r.taxablePercent, 20);
  EXPECT_EQ(r.taxDeferredPercent, 60);
  EXPECT_EQ(r.taxFreePercent, 20);
  ASSERT_EQ(r.streams.size(), 1u);
  EXPECT_EQ(r.streams[0].description, "Income");
  EXPECT_EQ(r.streams[0].owner, "Both");
  // guidedResources is given no year, so a stream that starts only in 2030 still counts in full:
  // 12 × 1,500 = 18,000.
  EXPECT_EQ(r.streams[0].annual, 18000);
  EXPECT_EQ(r.recurringAnnual, 18000);
  // No investments: every share is 0, not a division by zero.
  const GuidedResources none = guidedResources(support::planRecord(Json::object()));
  // A 0/0 share would be NaN, which makes the sum NaN and unequal to 0, so one comparison covers
  // all three.
  EXPECT_EQ(none.taxablePercent + none.taxDeferredPercent + none.taxFreePercent, 0);
}

TEST(Guided, NumbersAgainstTheSolve) {
  const plan::Plan plan = support::planRecord({{"investments", {guidedAccount("brk", "taxable", 2000000)}},
                                               {"budget",
                                                {{{"id", "rent"},
                                                  {"category", "Living"},
                                                  {"description", "Rent"},
                                                  {"amount", 2000},
                                                  {"frequency", "monthly"},
                                                  {"priority", "Required"}}}},
                                               {"retirement", {{"horizonYears", 5}}}});
  const engine::SimulationResult result = projected(plan);
  struct Case {
    const char* label;
    bool withProjection;
    std::optional<GuidedSolve> solve;
    std::optional<double> room, capacity;
    bool infeasible;
  };
  // The room is expected in whole dollars: 512.4 becomes 512, and 2,000 + 512 = 2,512. The
  // infeasible case must give no room at all, not −900, and a solve of 100 without a projection
  // yields neither figure.
  const std::vector<Case> cases = {
      {"a feasible solve adds its room to the baseline", true, GuidedSolve{512.4, false}, 512, 2512, false},
      {"an infeasible floor gives no capacity", true, GuidedSolve{-900, true}, std::nullopt, std::nullopt, true},
      {"no solve yet", true, std::nullopt, std::nullopt, std::nullopt, false},
      {"no projection", false, GuidedSolve{100, false}, std::nullopt, std::nullopt, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    const GuidedNumbers n = guidedNumbers(plan, k.withProjection ? &result : nullptr, k.solve, 2026);
    // The baseline depends on the projection alone, so the 2,000 rent is expected even when the
    // solve is absent or infeasible.
    EXPECT_EQ(n.baselineMonthly, k.withProjection ? std::optional<double>(2000) : std::nullopt);
    EXPECT_EQ(n.roomMonthly, k.room);
    EXPECT_EQ(n.capacityMonthly, k.capacity);
    EXPECT_EQ(n.floorInfeasible, k.infeasible);
  }
  // One point per projected year from the start year.
  EXPECT_EQ(guidedSpendingSeries(plan, result, 2026).size(), 5u);
}

TEST(Guided, IncomeRowsInOrderWithoutZeros) {
  engine::YearResult year;
  using C = engine::IncomeCategory;
  // The slots are filled in a different order from the expected labels, and the amounts 100, −10,
  // 50 are not sorted either, so the order has to come from incomeSourceRows itself.
  year.income.byCategory[static_cast<size_t>(C::lumpSum)] = 50;
  year.income.byCategory[static_cast<size_t>(C::rental)] = -10;  // a rental loss is still shown
  year.income.byCategory[static_cast<size_t>(C::socialSecurity)] = 100;
  std::vector<std::string> labels;
  for (const IncomeSourceRow& r : incomeSourceRows(year)) labels.push_back(r.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Social Security", "Rental", "One-time"}));
}

}  // namespace
}  // namespace vel::decisions
