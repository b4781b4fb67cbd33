/*
 * Runs an income rider year by year and checks its benefit base, fee, payment and tax. One call
 * grows the base, takes the fee from the account, then pays from what is left, with the insurer
 * covering the rest. The rider state, the balance and the annuity basis are changed in place, so
 * successive years must be run in order on the same variables. A new rider starts with an empty
 * state.
 */
#include <gtest/gtest.h>

#include "rules/household/income_riders.hpp"

namespace vel::engine {
namespace {

// Leaving out the age marks it as unknown; the 0 stored in that case is only a filler.
IncomeRiderAccount account(const char* bucket, std::optional<double> age = std::nullopt, bool dead = false) {
  IncomeRiderAccount a;
  a.accountId = "inv-1";
  a.bucket = bucket;
  a.ownerAgeKnown = age.has_value();
  a.ownerAge = age.value_or(0);
  a.ownerDeceased = dead;
  return a;
}

TEST(IncomeRider, RollUpYearsAndKinds) {
  // Issued 2025, 5 % for 10 years: rolls in 2026-2035, not in 2036.
  IncomeRiderTerms compound;
  // The roll-up length is not set here, so the ten years come from the default terms.
  compound.benefitBaseTodayDollars = 100000;
  compound.issueYear = 2025;
  compound.rollUpRate = 0.05;
  compound.stepUp = false;
  IncomeRiderTerms simple = compound;
  simple.simpleRollUp = true;

  std::optional<IncomeRiderState> cs, ss;
  double expectedCompound = 100000;
  for (int64_t year = 2025; year <= 2037; ++year) {
    double b1 = 0, b2 = 0;
    // The balance is 0 in both calls, which shows that the base rolls up without any money in the
    // account.
    const auto c = incomeRiderYear(account("annuity-cash-value"), compound, cs, b1, nullptr, year, 2025);
    const auto s = incomeRiderYear(account("annuity-cash-value"), simple, ss, b2, nullptr, year, 2025);
    if (year >= 2026 && year <= 2035) expectedCompound *= 1.05;
    // Simple roll-up adds 5,000 a year, so the base stops at 150,000 from 2035 on, while the
    // compound one reaches about 162,889.
    const double expectedSimple = 100000 + 5000.0 * static_cast<double>(std::clamp<int64_t>(year - 2025, 0, 10));
    EXPECT_NEAR(c.benefitBase, expectedCompound, 1e-6) << year;
    EXPECT_NEAR(s.benefitBase, expectedSimple, 1e-9) << year;  // 5 % of the opening base
  }
  EXPECT_NEAR(cs->base, 100000 * 1.62889462677744140625, 1e-6);  // 1.05^10
}

TEST(IncomeRider, StepUpNeverLowersTheBase) {
  IncomeRiderTerms t;
  t.benefitBaseTodayDollars = 100000;
  std::optional<IncomeRiderState> s;
  double balance = 150000;
  // Step-up is on by default here: the 150,000 balance is above the 100,000 base and replaces it.
  EXPECT_EQ(incomeRiderYear(account("traditional-ira"), t, s, balance, nullptr, 2026, 2026).benefitBase, 150000);
  balance = 50000;
  // The 150,000 now comes from the state, since the balance has fallen to 50,000.
  EXPECT_EQ(incomeRiderYear(account("traditional-ira"), t, s, balance, nullptr, 2027, 2026).benefitBase, 150000);
}

TEST(IncomeRider, FeeActivationAndInsurerAfterTheAccountRunsDry) {
  IncomeRiderTerms t;
  t.benefitBaseTodayDollars = 100000;
  t.stepUp = false;
  t.riderFeeRate = 0.01;
  t.activationAge = 70;
  t.payoutFactor = 0.05;
  std::optional<IncomeRiderState> s;
  double balance = 9000;
  auto row = incomeRiderYear(account("traditional-ira", 69.0), t, s, balance, nullptr, 2026, 2026);
  // The fee is 1 % of the 100,000 benefit base, not of the 9,000 balance, which would give 90.
  EXPECT_EQ(row.fee, 1000);
  EXPECT_FALSE(row.activated);
  EXPECT_EQ(row.payment, 0);
  EXPECT_EQ(balance, 8000);

  // Reaching the activation age is enough; the payment is 5 % of the base, again not of the
  // balance.
  row = incomeRiderYear(account("traditional-ira", 70.0), t, s, balance, nullptr, 2027, 2026);
  EXPECT_TRUE(row.activated);
  EXPECT_EQ(row.payment, 5000);
  EXPECT_EQ(row.fromAccount, 5000);
  EXPECT_EQ(balance, 2000);  // 8,000 - 1,000 fee - 5,000

  // The fee comes first and leaves 2,000 - 1,000 = 1,000, so the insurer adds 4,000 to reach the
  // 5,000 payment.
  row = incomeRiderYear(account("traditional-ira", 71.0), t, s, balance, nullptr, 2028, 2026);
  EXPECT_EQ(row.fee, 1000);
  EXPECT_EQ(row.fromAccount, 1000);
  EXPECT_EQ(row.fromInsurer, 4000);

  // An empty account is charged no fee, and the insurer now pays the whole amount.
  row = incomeRiderYear(account("traditional-ira", 72.0), t, s, balance, nullptr, 2029, 2026);
  EXPECT_EQ(row.fee, 0);
  EXPECT_EQ(row.fromInsurer, 5000);
  EXPECT_EQ(row.payment, 5000);
}

TEST(IncomeRider, OwnersDeathEndsASingleLifeRider) {
  IncomeRiderTerms t;
  t.benefitBaseTodayDollars = 100000;
  t.stepUp = false;
  t.activationAge = 60;
  for (bool jointLife : {false, true}) {
    t.jointLife = jointLife;
    std::optional<IncomeRiderState> s;
    double balance = 50000;
    // The owner must be seen alive once, so that the state exists before the death year is run.
    incomeRiderYear(account("annuity-cash-value", 65.0), t, s, balance, nullptr, 2026, 2026);
    const auto row = incomeRiderYear(account("annuity-cash-value", 66.0, true), t, s, balance, nullptr, 2027, 2026);
    EXPECT_EQ(row.payment, jointLife ? 5000 : 0);
    EXPECT_EQ(row.benefitBase, 100000);
  }
  // A rider first seen after its owner's death keeps no memory.
  std::optional<IncomeRiderState> never;
  double balance = 50000;
  // The loop above left joint life switched on, so it is turned off again for this case.
  t.jointLife = false;
  EXPECT_EQ(
      incomeRiderYear(account("annuity-cash-value", 66.0, true), t, never, balance, nullptr, 2027, 2026).benefitBase,
      0);
  EXPECT_FALSE(never);
}

TEST(IncomeRider, PaymentsAreTaxableIncome) {
  // IRA rider payments are IRA distributions, whoever pays them; an annuity pays
  // earnings first and returns basis after (IRC 72(e)(2)(B)); insurer payments
  // after the contract value is gone are fully taxable.
  IncomeRiderTerms t;
  t.benefitBaseTodayDollars = 100000;
  t.stepUp = false;
  t.activationAge = 60;
  struct Case {
    const char* bucket;
    double balance;
    std::optional<double> basis;
    double taxable;
    double basisAfter;
  };
  // With 98,000 of basis in 100,000, the first 2,000 paid is earnings and taxable, and the other
  // 3,000 lowers the basis to 95,000. With 80,000 of basis the 20,000 of earnings covers the whole
  // payment, so the basis stays.
  const Case cases[] = {
      {"traditional-ira", 100000, std::nullopt, 5000, 0}, {"traditional-ira", 2000, std::nullopt, 5000, 0},
      {"annuity-cash-value", 100000, 80000, 5000, 80000}, {"annuity-cash-value", 100000, 98000, 2000, 95000},
      {"annuity-cash-value", 3000, 3000, 2000, 0},  // 3,000 of basis back, 2,000 from the insurer
  };
  for (const auto& c : cases) {
    std::optional<IncomeRiderState> s;
    double balance = c.balance;
    double basis = c.basis.value_or(0);
    // IRA cases pass a null basis, which goes with the full payment being taxable.
    const auto row = incomeRiderYear(account(c.bucket, 65.0), t, s, balance, c.basis ? &basis : nullptr, 2026, 2026);
    EXPECT_EQ(row.payment, 5000);
    EXPECT_EQ(row.taxableIncome, c.taxable) << c.bucket << " " << c.balance;
    if (c.basis) { EXPECT_EQ(basis, c.basisAfter) << c.bucket << " " << c.balance; }
  }
}

TEST(IncomeRider, SupportedBuckets) {
  EXPECT_TRUE(supportsIncomeRider("annuity-cash-value"));
  EXPECT_TRUE(supportsIncomeRider("traditional-ira"));
  EXPECT_FALSE(supportsIncomeRider("roth-ira"));
  EXPECT_FALSE(supportsIncomeRider("401k"));
}

}  // namespace
}  // namespace vel::engine
