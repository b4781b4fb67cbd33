#include <gtest/gtest.h>

#include <cmath>

#include "rules/household/time_value.hpp"

namespace vel::engine {
namespace {

TEST(TimeValue, FutureValueWithDeposits) {
  // 3,000 and 500 a month for 20 years at 7.5 % compounded monthly: 3,000 × 1.00625^240
  // + 500 × (1.00625^240 − 1) ÷ 0.00625 = 290,247.81 with deposits at each month's end;
  // 123,000 paid in.
  const auto end = futureValue(3000, 500, 0.075, 20, 12, PaymentTiming::end);
  ASSERT_TRUE(end);
  EXPECT_NEAR(end->futureValue, 290247.81, 0.01);
  EXPECT_DOUBLE_EQ(end->totalContributions, 123000);
  EXPECT_NEAR(end->interestEarned, 290247.81 - 123000, 0.01);
  // Deposits at each month's start earn one month more: the deposit part grows by 1.00625.
  const auto begin = futureValue(3000, 500, 0.075, 20, 12, PaymentTiming::begin);
  ASSERT_TRUE(begin);
  const double depositsEnd = end->futureValue - 3000 * std::pow(1 + 0.075 / 12, 240);
  EXPECT_NEAR(begin->futureValue - end->futureValue, depositsEnd * 0.075 / 12, 1e-6);

  // No interest: the sum of what went in.
  EXPECT_DOUBLE_EQ(futureValue(3000, 500, 0, 20, 12, PaymentTiming::end)->futureValue, 3000 + 500 * 240);
  // No periods or negative years: nothing to compute.
  EXPECT_FALSE(futureValue(3000, 500, 0.075, -1, 12, PaymentTiming::end));
  EXPECT_FALSE(futureValue(3000, 500, 0.075, 20, 0, PaymentTiming::end));
}

TEST(TimeValue, PresentValueAndLoanPayment) {
  // 12,000 in 5 years at 5 % compounded monthly: 12,000 ÷ (1 + 0.05/12)^60 = 9,350.46.
  EXPECT_NEAR(*presentValue(12000, 0.05, 5, 12), 9350.46, 0.01);
  EXPECT_FALSE(presentValue(12000, 0.05, -1, 12));
  EXPECT_FALSE(presentValue(12000, 0.05, 5, 0));

  struct Case {
    double principal, rate, years, payment, tolerance;
  } const cases[] = {
      {320000, 0.065, 30, 2022.62, 0.01},  // 400,000 less 80,000 down at 6.5 % for 30 years
      {120000, 0, 10, 1000, 0},            // no interest: principal over the months
      {0, 0.06, 30, 0, 0},                 // nothing borrowed
      {200000, 0.06, 15, 1687.71, 0.01},   // 0.005 × 200,000 ÷ (1 − 1.005^−180)
  };
  for (const auto& c : cases)
    EXPECT_NEAR(loanMonthlyPayment(c.principal, c.rate, c.years), c.payment, c.tolerance) << c.principal;
}

}  // namespace
}  // namespace vel::engine
