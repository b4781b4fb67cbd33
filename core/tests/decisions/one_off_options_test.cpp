// The one-off decisions rebuilt for a swept plan, as the break-even search ranks them.
#include "decisions/one_off_options.hpp"

#include <gtest/gtest.h>

#include "tests/support/plan_record.hpp"
#include "tests/support/search_context.hpp"

namespace vel::decisions {
namespace {

// A 60-year-old with a brokerage account taking a yearly contribution and a home with
// a 6 % mortgage.
plan::Plan borrower() {
  return support::planRecord(
      {{"individuals", {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1966-01-01"}}}},
       {"investments",
        {{{"id", "brk"},
          {"description", "Brokerage"},
          {"bucket", "taxable"},
          {"balance", 600000},
          {"ownedBy", "primary"},
          {"annualContribution", 1000}}}},
       {"homes",
        {{{"id", "h1"},
          {"description", "Home"},
          {"currentValue", 400000},
          {"costBasis", 300000},
          {"mortgage",
           {{"monthlyPayment", 1500}, {"payoffYear", 2045}, {"currentBalance", 200000}, {"interestRate", 0.06}}}}}},
       {"retirement", {{"horizonYears", 25}}}});
}

TEST(OneOffOptions, CarryTheScreensKeysAndNoneWithoutAComparison) {
  const plan::Plan p = borrower();
  const auto debt = debtOptions(p, support::searchContext(), "home:h1", 500, "brk");
  ASSERT_EQ(debt.size(), 2u);
  EXPECT_EQ(debt[0].key, "payDownDebt");
  EXPECT_EQ(debt[1].key, "investInstead");
  EXPECT_TRUE(debtOptions(p, support::searchContext(), "home:nope", 500, "brk").empty());
  // No pension stream and no pre-tax account: nothing to compare.
  EXPECT_TRUE(lumpSumOptions(p, support::searchContext(), "none", 100000, "brk").empty());
  const auto sales = assetSaleOptions(p, support::searchContext(), {{"h1", 2030}});
  ASSERT_EQ(sales.size(), 2u);
  EXPECT_EQ(sales[0].key, "asPlanned");
  EXPECT_EQ(sales[1].key, "withSales");
  EXPECT_NE(sales[0].summary.terminalBalance, sales[1].summary.terminalBalance);
}

// With no return, paying down a 6 % loan wins; at 12 % investing does: the flip lies
// between, and the sweep rebuilds the comparison on each swept plan to find it.
TEST(OneOffOptions, DebtBreakEvenFlipsBetweenTheEndsOfTheReturnRange) {
  const plan::Plan p = borrower();
  const SearchContext ctx = support::searchContext();
  const BreakEvenResult r = findBreakEven(p, returnBreakEvenSpec(), [&](const plan::Plan& swept) {
    return debtOptions(swept, ctx, "home:h1", 500, "brk");
  });
  EXPECT_EQ(r.winnerAtLo, "payDownDebt");
  EXPECT_EQ(r.winnerAtHi, "investInstead");
  ASSERT_TRUE(r.value.has_value());
  EXPECT_GT(*r.value, 0.01);
  EXPECT_LT(*r.value, 0.10);
}

}  // namespace
}  // namespace vel::decisions
