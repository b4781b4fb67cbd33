/*
 * Checks two yearly steps that move money between accounts: paying income riders and reinvesting
 * the year's surplus. Both change balances in place and must keep the per-account vectors, the
 * bucket totals, the taxable basis and the per-person deferred balances in step, so the tests
 * compare several of these views after one call. The surplus step works from cash in less cash
 * out, after booking contributions, and compares with balances copied at the start of the year.
 */
#include <gtest/gtest.h>

#include "lib/json.hpp"
#include "projection/compile.hpp"
#include "rules/household/income_riders.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::engine {
namespace {

// Three accounts: a taxable account, a 401(k) and an annuity with a rider.
AccountBook book3() {
  // The order here fixes the positions used in the vectors below: 0 is the taxable account, 1 the
  // 401(k) and 2 the annuity. The 401(k) belongs to person 1, the second person.
  AccountBook book;
  book.accounts = {{"inv-tax", "Brokerage", Bucket::taxable, -1, false},
                   {"inv-401k", "401(k)", Bucket::k401, 1, false},
                   {"inv-ann", "Annuity", Bucket::annuityCashValue, 0, false}};
  book.personCount = 2;
  book.index();
  return book;
}

TEST(ApplyIncomeRiders, LowersAccountAndBucketAndReportsTaxableIncome) {
  const plan::Plan plan = support::planRecord(Json{{"investments", parseJsonText(R"json([
    {"id": "inv-tax", "description": "Brokerage", "bucket": "taxable", "balance": 50000, "ownedBy": "joint",
     "incomeRider": {"activationAge": 60}},
    {"id": "inv-401k", "description": "401(k)", "bucket": "401k", "balance": 100000, "ownedBy": "spouse",
     "incomeRider": {"activationAge": 60}},
    {"id": "inv-ann", "description": "Annuity", "bucket": "annuity-cash-value", "balance": 100000, "ownedBy": "spouse",
     "incomeRider": {"benefitBaseTodayDollars": 200000, "stepUp": false, "riderFeeRate": 0.01,
                     "activationAge": 65, "payoutFactor": 0.05, "jointLife": false}}])json")}});
  const auto riders = compileIncomeRiders(plan);
  ASSERT_EQ(riders.size(), 1u);  // riders on other buckets are not honoured
  // The balances follow the order of the investments in the plan, so the rider finds its account
  // at position 2.
  AccountVector balances = {50000, 100000, 100000};
  AccountVector annuityBasis = {0, 0, 96000};
  BucketMap buckets{};
  buckets[index(Bucket::annuityCashValue)] = 100000;
  // The state is kept between the two calls below; it starts empty and the first call fills it.
  std::vector<std::optional<IncomeRiderState>> state;
  // The spouse (second person, born 1961) is 65 in 2026.
  const auto r =
      applyIncomeRiders(riders, 2026, 2026, balances, buckets, state, {1960, 1961}, std::nullopt, &annuityBasis);
  ASSERT_EQ(r.rows.size(), 1u);
  // Both amounts come from the 200,000 base: a 1 % fee of 2,000 and a 5 % payment of 10,000, so
  // the account falls from 100,000 to 88,000.
  EXPECT_EQ(r.totals.totalFee, 2000);
  EXPECT_EQ(r.totals.totalPayment, 10000);
  EXPECT_EQ(balances[2], 88000);
  EXPECT_EQ(buckets[index(Bucket::annuityCashValue)], 88000);
  // Earnings first: 98,000 after the fee less 96,000 of basis leaves 2,000 taxable.
  EXPECT_EQ(r.totals.totalTaxable, 2000);
  // The other 8,000 of the payment is basis coming back: 96,000 - 8,000 = 88,000.
  EXPECT_EQ(annuityBasis[2], 88000);
  // The spouse dies: a single-life rider stops paying.
  const auto after = applyIncomeRiders(riders, 2027, 2026, balances, buckets, state, {1960, 1961},
                                       std::string("spouse"), &annuityBasis);
  EXPECT_EQ(after.totals.totalPayment, 0);
  // The balance does not move, so no fee is taken after the death either.
  EXPECT_EQ(balances[2], 88000);
}

// Holds the same money in several views that agree at the start: 10,000 taxable with 8,000 of
// basis, and 50,000 in the 401(k) of the second person. The ledger only points at these members,
// so the fixture must outlive it, and results are read from the fixture after the call.
struct ReinvestFixture {
  AccountBook book = book3();
  BucketMap buckets{};
  AccountVector balances = {10000, 50000, 0};
  AccountVector basis = {8000, 0, 0};
  double basisTotal = 8000;
  std::vector<double> tdByPerson = {0, 50000};

  ReinvestFixture() {
    buckets[index(Bucket::taxable)] = 10000;
    buckets[index(Bucket::k401)] = 50000;
  }
  ReinvestLedger ledger() { return {&book, &buckets, &balances, &basis, &basisTotal, &tdByPerson}; }
};

TEST(ReinvestSurplus, MatchIsNotCashAndRetirementSurplusGoesToTaxable) {
  const std::vector<ContributionRow> rows = {
      {"inv-401k", "401k", false, 20000, 6000, true, std::nullopt, std::nullopt, 0}};
  for (bool preRetirement : {true, false}) {
    ReinvestFixture f;
    ReinvestInput in;
    in.isPreRetirement = preRetirement;
    in.payrollTax = 7650;
    in.contributions = &rows;
    in.totalBudgetWithMedicare = 50000;
    in.netCashIncome = 100000;
    in.taxTotal = 15000;
    in.taxWithheldThisYear = 5000;
    in.surplusSavingsBucket = "401k";
    // This has to be a copy made before the call, because the step changes the fixture's balances
    // and the input holds just a pointer.
    const AccountVector start = f.balances;
    in.tdBalancesYearStart = &start;
    const auto out = reinvestSurplusForYear(in, f.ledger());
    // Inflow 100,000 - 7,650 - 20,000 = 72,350; outflow 50,000 + 10,000; the
    // 6,000 match is booked but costs the household nothing.
    EXPECT_EQ(out.detail.cashInflow, 72350);
    // The tax still to pay is 15,000 - 5,000 withheld = 10,000, on top of the 50,000 budget.
    EXPECT_EQ(out.detail.cashOutflow, 60000);
    EXPECT_EQ(out.reinvestedSurplus, 12350);
    // The chosen savings bucket is honoured only before retirement; afterwards the 12,350 goes to
    // the taxable account.
    const double toK401 = preRetirement ? 12350 : 0;
    EXPECT_EQ(f.balances[1], 50000 + 26000 + toK401);
    EXPECT_EQ(f.buckets[index(Bucket::k401)], 50000 + 26000 + toK401);
    EXPECT_EQ(f.balances[0], 10000 + (preRetirement ? 0 : 12350));
    // Surplus put into the taxable account raises its basis by the same amount, both in total and
    // per account.
    EXPECT_EQ(f.basisTotal, 8000 + (preRetirement ? 0 : 12350));
    EXPECT_EQ(f.basis[0], 8000 + (preRetirement ? 0 : 12350));
    // This figure is taken before the contributions are booked, so it stays at 50,000 for the
    // second person.
    EXPECT_EQ(out.tdBalancesPreContrib[1], 50000);
  }
}

// Over-withholding and refundable credits come back as cash in the year: a refund
// is not lost from the household's money.
TEST(ReinvestSurplus, RefundsLowerTheOutflow) {
  struct Case {
    double taxTotal, withheld, outflow, surplus;
  };
  // Outflow is the budget plus tax less withholding, and the difference may be negative: 40,000 +
  // 3,000 - 5,000 = 38,000, which leaves 12,000 of the 50,000 income.
  const Case cases[] = {
      {3000, 5000, 40000 - 2000, 50000 - 38000},  // 2,000 over-withheld
      {-3400, 0, 40000 - 3400, 50000 - 36600},    // refundable child credits beyond the tax
      {9000, 5000, 40000 + 4000, 50000 - 44000},  // 4,000 still owed
  };
  for (const auto& c : cases) {
    ReinvestFixture f;
    ReinvestInput in;
    in.totalBudgetWithMedicare = 40000;
    in.netCashIncome = 50000;
    in.taxTotal = c.taxTotal;
    in.taxWithheldThisYear = c.withheld;
    const AccountVector start = f.balances;
    in.tdBalancesYearStart = &start;
    const auto out = reinvestSurplusForYear(in, f.ledger());
    EXPECT_EQ(out.detail.cashOutflow, c.outflow) << c.taxTotal;
    EXPECT_EQ(out.reinvestedSurplus, c.surplus) << c.taxTotal;
  }
}

TEST(ReinvestSurplus, ContributionsAfterThePlanStartAndOverflowToTaxable) {
  // A retirement year (not pre-retirement) in which a working spouse still saves.
  const std::vector<ContributionRow> rows = {
      {"inv-401k", "401k", true, 24500, 0, true, std::string("taxable"), std::string("inv-tax"), 15500}};
  ReinvestFixture f;
  ReinvestInput in;
  in.contributions = &rows;
  in.netCashIncome = 200000;
  in.totalBudgetWithMedicare = 100000;
  const AccountVector start = f.balances;
  in.tdBalancesYearStart = &start;
  const auto out = reinvestSurplusForYear(in, f.ledger());
  EXPECT_EQ(f.balances[1], 74500);
  // The household pays the 24,500 and the 15,500 overflow itself, so inflow is 160,000 and the
  // surplus over the 100,000 budget is 60,000.
  EXPECT_EQ(out.detail.cashInflow, 200000 - 40000);
  // Overflow and surplus (60,000) both land in the taxable account with basis.
  EXPECT_EQ(f.balances[0], 10000 + 15500 + 60000);
  EXPECT_EQ(f.basis[0], 8000 + 15500 + 60000);
  EXPECT_EQ(f.basisTotal, 8000 + 15500 + 60000);
}

TEST(ReinvestSurplus, DeferredBalancesFollowTheYearsDraws) {
  ReinvestFixture f;
  const AccountVector start = {10000, 60000, 0};  // the 401(k) fell 10,000 this year
  ReinvestInput in;
  in.tdBalancesYearStart = &start;
  reinvestSurplusForYear(in, f.ledger());
  // The person's deferred balance falls by the same 10,000 as the account: 50,000 - 10,000 =
  // 40,000.
  EXPECT_EQ(f.tdByPerson[1], 40000);
  EXPECT_EQ(f.tdByPerson[0], 0);
}

}  // namespace
}  // namespace vel::engine
