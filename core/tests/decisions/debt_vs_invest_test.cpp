// Paying a loan down faster against investing the same amount: the payoff year of a
// payment, the loans offered, the plan with the raised payment, and the two futures.
#include "decisions/debt_vs_invest.hpp"

#include <gtest/gtest.h>

#include "tests/support/plan_record.hpp"
#include "tests/support/search_context.hpp"

namespace vel::decisions {
namespace {

TEST(DebtVsInvest, PayoffYearOfALevelPayment) {
  struct Case {
    const char* name;
    double balance, rate, payment;
    std::optional<int64_t> year;
  };
  const Case cases[] = {
      // Year 1 repays 6,000 − 500 of interest (4,500 left); year 2 repays 6,000 − 225.
      {"10,000 at 5 % with 500 a month", 10000, 0.05, 500, 2028},
      {"nothing owed is repaid this year", 0, 0.05, 500, 2026},
      {"a year's payments equal to a year's interest never repay", 120000, 0.05, 500, std::nullopt},
      {"a payment below the interest never repays", 120000, 0.05, 400, std::nullopt},
      {"no interest: 12,000 in one year", 12000, 0, 1000, 2027},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(loanPayoffYear(2026, c.balance, c.rate, c.payment), c.year);
  }
}

Json investment(const char* id, Json extra = Json::object()) {
  Json inv = {{"id", id}, {"description", id}, {"bucket", "taxable"}, {"balance", 100000}, {"ownedBy", "primary"}};
  inv.update(extra);
  return inv;
}

// A 60-year-old with a mortgaged home, a financed car, a brokerage account
// with a yearly contribution and a 401(k) fed as a share of a salary.
plan::Plan household() {
  return support::planRecord(
      {{"individuals", {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1966-01-01"}}}},
       {"investments",
        {investment("brk", {{"annualContribution", 1000}, {"balance", 1500000}}),
         investment("k", {{"bucket", "401k"}, {"contributionSource", {{"incomeId", "job"}, {"percentOfPay", 0.06}}}})}},
       {"homes",
        {{{"id", "h1"},
          {"description", "  "},
          {"currentValue", 400000},
          {"costBasis", 300000},
          {"mortgage",
           {{"monthlyPayment", 1500},
            {"payoffYear", 2040},
            {"payoffMonth", 6},
            {"currentBalance", 150000},
            {"interestRate", 0.04}}}},
         {{"id", "h2"},
          {"description", "Cabin"},
          {"currentValue", 200000},
          {"costBasis", 150000},
          {"mortgage", {{"monthlyPayment", 800}, {"currentBalance", 50000}}}}}},
       {"vehicles",
        {{{"id", "car"},
          {"description", "Sedan"},
          {"currentValue", 20000},
          {"monthlyPayment", 400},
          {"loanPayoffYear", 2029},
          {"loanBalance", 12000},
          {"loanInterestRate", 0.06}}}},
       {"retirement", {{"horizonYears", 10}}}});
}

TEST(DebtVsInvest, OffersLoansWithABalanceAndRateAndAccountsTakingAYearlyAmount) {
  const plan::Plan p = household();
  const std::vector<DebtLoan> loans = debtLoans(p);
  ASSERT_EQ(loans.size(), 2u);  // the cabin's mortgage has no rate
  EXPECT_EQ(loans[0].key, "home:h1");
  EXPECT_EQ(loans[0].label, "Home (mortgage)");
  EXPECT_EQ(loans[0].currentPayoffYear, 2040);
  EXPECT_EQ(loans[1].key, "vehicle:car");
  EXPECT_EQ(loans[1].label, "Sedan (loan)");
  EXPECT_FALSE(debtLoan(p, "cabin:h2").has_value());
  // The 401(k) is fed as a share of pay: a yearly amount added to it would be ignored.
  EXPECT_EQ(investDestinationIds(p), std::vector<std::string>{"brk"});
}

TEST(DebtVsInvest, ApplyRaisesThePaymentAndSetsThePayoffYear) {
  const plan::Plan p = household();
  const plan::Plan home = applyExtraLoanPayment(p, "home:h1", 300, 2035);
  EXPECT_EQ(home.homes[0].mortgage->monthlyPayment, 1800);
  EXPECT_EQ(home.homes[0].mortgage->payoffYear, 2035);
  EXPECT_FALSE(home.homes[0].mortgage->payoffMonth.has_value());
  EXPECT_EQ(home.homes[1].mortgage->monthlyPayment, 800);
  const plan::Plan car = applyExtraLoanPayment(p, "vehicle:car", 100, std::nullopt);
  EXPECT_EQ(car.vehicles[0].monthlyPayment, 500);
  EXPECT_FALSE(car.vehicles[0].loanPayoffYear.has_value());
  EXPECT_EQ(applyExtraLoanPayment(p, "boat:x", 100, 2030).vehicles[0].monthlyPayment, 400);
}

TEST(DebtVsInvest, ComparisonProjectsBothFuturesAndRefusesAPayLinkedDestination) {
  const plan::Plan p = household();
  EXPECT_FALSE(compareDebtToInvesting(p, support::searchContext(), "home:h1", 200, "k").has_value());
  EXPECT_FALSE(compareDebtToInvesting(p, support::searchContext(), "home:h2", 200, "brk").has_value());
  const auto c = compareDebtToInvesting(p, support::searchContext(), "vehicle:car", 600, "brk");
  ASSERT_TRUE(c.has_value());
  // 12,000 at 6 % with 1,000 a month: 12,000 − 720 repaid in the first year, the rest in the second.
  EXPECT_EQ(c->newPayoffYear, 2028);
  EXPECT_EQ(c->payDownPlan.vehicles[0].monthlyPayment, 1000);
  EXPECT_EQ(c->investPlan.investments[0].annualContribution, 1000 + 600 * 12);
  EXPECT_TRUE(c->payDown.moneyLastedFullHorizon);
  EXPECT_NE(c->payDown.terminalBalance, c->invest.terminalBalance);
}

}  // namespace
}  // namespace vel::decisions
