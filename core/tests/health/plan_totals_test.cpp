/*
 * Fills small plan records by hand and checks the asset totals and recurring-income totals worked
 * out from them. Both tests start from a record made from an empty JSON object and add only what
 * they need, so each expected figure can be summed from the lines above it. The asset test asks
 * for totals before and after filling the plan. The income test checks the class of each item as
 * it is added, then totals the same plan.
 */
#include <gtest/gtest.h>

#include "../support/plan_record.hpp"
#include "health/coverage.hpp"
#include "health/plan_totals.hpp"

namespace vel::health {
namespace {

plan::Investment totalsAccount(plan::Bucket bucket, double balance) {
  plan::Investment a;
  a.bucket = bucket;
  a.balance = balance;
  return a;
}

// The amount is per period of its frequency, not per month: 100 weekly stands for 5,200 a year.
plan::BudgetLineItem totalsBudgetLine(double amount, plan::Frequency frequency, plan::Priority priority) {
  plan::BudgetLineItem l;
  l.amount = amount;
  l.frequency = frequency;
  l.priority = priority;
  return l;
}

TEST(PlanTotals, AssetsByKindAndTaxTreatment) {
  plan::Plan p = support::planRecord(Json::object());
  EXPECT_FALSE(assetTotals(p).taxTreatmentMix);  // nothing held: no mix to show

  p.investments = {totalsAccount(plan::Bucket::_401k, 300000), totalsAccount(plan::Bucket::roth_ira, 100000),
                   totalsAccount(plan::Bucket::taxable, 50000), totalsAccount(plan::Bucket::annuity_cash_value, 20000),
                   totalsAccount(plan::Bucket::hsa, 5000)};
  p.cashAccounts.resize(1);
  p.cashAccounts[0].balance = 30000;
  p.policies.resize(1);
  p.policies[0].cashValue = 10000;
  p.homes.resize(1);
  p.homes[0].currentValue = 400000;
  p.vehicles.resize(1);
  p.vehicles[0].currentValue = 25000;
  p.termLife.resize(2);
  p.termLife[0].faceAmount = 500000;
  p.termLife[1].faceAmount = 250000;
  // The first policy leaves inForce unset, so the expected 500,000 also relies on the field's
  // default.
  p.termLife[1].inForce = false;
  plan::RsuGrant rsu;
  rsu.fmvPerShareAtGrant = 50;
  // Year and share count. Both vesting years count in full, so the grant is worth 200 × 50 =
  // 10,000.
  rsu.vestingSchedule = {{2026, 100}, {2027, 100}};
  plan::EsppGrant espp;
  espp.shares = 10;
  espp.fmvPerShareAtPurchase = 45;
  p.equityGrants = {{rsu}, {espp}};
  p.budget = {totalsBudgetLine(100, plan::Frequency::weekly, plan::Priority::Required),
              totalsBudgetLine(5000, plan::Frequency::annual, plan::Priority::Optional),
              totalsBudgetLine(1200, plan::Frequency::monthly, plan::Priority::Required)};

  const AssetTotals t = assetTotals(p);
  EXPECT_DOUBLE_EQ(t.investments, 475000);
  EXPECT_DOUBLE_EQ(t.cash, 30000);
  // Term-life face amounts and equity grants stay out of this sum, which comes to 940,000.
  EXPECT_DOUBLE_EQ(t.householdAssets, 475000 + 30000 + 10000 + 400000 + 25000);
  EXPECT_DOUBLE_EQ(t.termLifeInForce, 500000);           // the lapsed policy does not count
  EXPECT_DOUBLE_EQ(t.equityGrants, 200 * 50 + 10 * 45);  // RSU at grant value, ESPP at purchase value
  // Weekly lines count 52 times a year: (5,200 + 14,400) / 12 = 1,633.33. The optional 5,000 is
  // left out.
  EXPECT_NEAR(t.essentialMonthly, (100 * 52 + 1200 * 12) / 12.0, 1e-9);
  // Must stop the test when empty, since the next lines dereference it. The three shares add up to
  // 505,000, investments plus cash; the policy's cash value, the home and the vehicle are in none
  // of them.
  ASSERT_TRUE(t.taxTreatmentMix);
  EXPECT_DOUBLE_EQ(t.taxTreatmentMix->deferred, 320000);  // the 401(k) and the annuity
  EXPECT_DOUBLE_EQ(t.taxTreatmentMix->free, 105000);      // Roth and HSA
  EXPECT_DOUBLE_EQ(t.taxTreatmentMix->taxable, 80000);    // brokerage and cash
}

TEST(PlanTotals, RecurringIncomeAndItsGuaranteedShare) {
  struct Case {
    plan::TaxTreatment treatment;
    std::optional<plan::IncomeCategory> category;
    IncomeGuaranteeClass expected;
  } const cases[] = {
      {plan::TaxTreatment::social_security, std::nullopt, IncomeGuaranteeClass::guaranteed},
      {plan::TaxTreatment::social_security, plan::IncomeCategory::railroad_tier1, IncomeGuaranteeClass::guaranteed},
      {plan::TaxTreatment::ordinary, plan::IncomeCategory::annuity, IncomeGuaranteeClass::guaranteed},
      {plan::TaxTreatment::ordinary, plan::IncomeCategory::fers_pension, IncomeGuaranteeClass::guaranteed},
      {plan::TaxTreatment::ordinary, plan::IncomeCategory::business, IncomeGuaranteeClass::not_guaranteed},
      {plan::TaxTreatment::ordinary, plan::IncomeCategory::rental, IncomeGuaranteeClass::not_guaranteed},
      {plan::TaxTreatment::ordinary, std::nullopt, IncomeGuaranteeClass::unclassified},
  };
  plan::Plan p = support::planRecord(Json::object());
  double monthly = 0;
  double guaranteed = 0;
  for (const Case& c : cases) {
    plan::RecurringIncome r;
    r.taxTreatment = c.treatment;
    r.category = c.category;
    // The size is read before the push, so the amounts run from 100 to 700. As they differ, one
    // wrongly classed item shifts the guaranteed sum of 1,000.
    r.monthlyAmountTodayDollars = 100 * static_cast<double>(p.income.size() + 1);
    monthly += r.monthlyAmountTodayDollars;
    if (c.expected == IncomeGuaranteeClass::guaranteed) guaranteed += r.monthlyAmountTodayDollars;
    p.income.push_back({r});
    EXPECT_EQ(incomeGuaranteeClass(p.income.back()), c.expected) << p.income.size();
  }
  plan::LumpSumIncome gift;  // one-time money is never counted, nor guaranteed
  gift.amountTodayDollars = 50000;
  p.income.push_back({gift});
  EXPECT_EQ(incomeGuaranteeClass(p.income.back()), IncomeGuaranteeClass::not_guaranteed);

  // The gift is already in the plan here, so counting it would add to the expected 2,800 a month.
  const RecurringIncomeTotals t = recurringIncomeTotals(p);
  EXPECT_DOUBLE_EQ(t.monthly, monthly);
  EXPECT_DOUBLE_EQ(t.guaranteedMonthly, guaranteed);
}

}  // namespace
}  // namespace vel::health
