/*
 * Checks the yearly household cost rules with small hand-worked cases: long-term care, Medicare
 * line names, premiums, cars, college and support years, and 529 rollovers. The rules are called
 * directly with plain values, without a plan. The care and rollover rules take the total paid so
 * far as an argument, so the loops over several years feed each result into the next call and must
 * run in year order.
 */
#include <gtest/gtest.h>

#include "rules/household/costs_care.hpp"
#include "rules/household/costs_household.hpp"

namespace vel::engine {
namespace {

// The arguments after the terms are the care year counted from 1, the years of growth from today,
// and the benefit already paid.
TEST(LtcYear, EliminationPeriodLifetimeMaximumAndRider) {
  LtcTerms terms;
  terms.annualCostTodayDollars = 120000;
  terms.monthlyInsuranceBenefit = 6000;  // 72,000 a year
  terms.eliminationPeriodDays = 90;
  // First care year: 365 - 90 = 275 paid days.
  auto y1 = ltcYearAmounts(terms, 1, 0, 0);
  EXPECT_NEAR(y1.insuranceBenefitAnnual, 72000.0 * 275 / 365, 1e-9);
  EXPECT_NEAR(y1.netAnnual, 120000 - 72000.0 * 275 / 365, 1e-9);
  EXPECT_EQ(ltcYearAmounts(terms, 2, 1, 0).insuranceBenefitAnnual, 72000);

  // A 400-day period leaves the first year unpaid and 330 days of the second.
  terms.eliminationPeriodDays = 400;
  EXPECT_EQ(ltcYearAmounts(terms, 1, 0, 0).insuranceBenefitAnnual, 0);
  // 400 - 365 = 35 waiting days carry over into the second year, and 365 - 35 = 330 are paid.
  EXPECT_NEAR(ltcYearAmounts(terms, 2, 0, 0).insuranceBenefitAnnual, 72000.0 * 330 / 365, 1e-9);

  // Lifetime maximum of 100,000: 72,000, then 28,000, then nothing.
  terms.eliminationPeriodDays = 0;
  terms.insuranceLifetimeMaxBenefit = 100000;
  double paid = 0;
  const double expected[] = {72000, 28000, 0};
  for (int64_t careYear = 1; careYear <= 3; ++careYear) {
    const auto y = ltcYearAmounts(terms, careYear, 0, paid);
    EXPECT_EQ(y.insuranceBenefitAnnual, expected[careYear - 1]) << careYear;
    paid += y.insuranceBenefitAnnual;
  }
  EXPECT_EQ(ltcYearAmounts(terms, 3, 0, paid).netAnnual, 120000);

  // A 3 % rider two years out grows the benefit and the maximum: 72,000 x 1.0609.
  terms.benefitInflationRider = 0.03;
  terms.costInflationRate = 0.05;
  const auto grown = ltcYearAmounts(terms, 1, 2, 0);
  EXPECT_NEAR(grown.grossAnnual, 120000 * 1.1025, 1e-6);
  EXPECT_NEAR(grown.insuranceBenefitAnnual, 72000 * 1.0609, 1e-6);
  // The grown maximum is 106,090; less the 76,384.80 already paid it leaves 29,705.20, which is
  // under the year's own benefit, so the maximum decides.
  EXPECT_NEAR(ltcYearAmounts(terms, 2, 2, 72000 * 1.0609).insuranceBenefitAnnual, 100000 * 1.0609 - 72000 * 1.0609,
              1e-6);

  // The benefit never exceeds the cost.
  LtcTerms cheap;
  cheap.annualCostTodayDollars = 50000;
  cheap.monthlyInsuranceBenefit = 6000;
  // Cover of 72,000 is cut to the 50,000 cost, which keeps the net from going below 0.
  EXPECT_EQ(ltcYearAmounts(cheap, 1, 0, 0).insuranceBenefitAnnual, 50000);
  EXPECT_EQ(ltcYearAmounts(cheap, 1, 0, 0).netAnnual, 0);
}

TEST(LtcCareWindow, CoversDurationYears) {
  // Care starts in 1950 + 82 = 2032 and its three years run through 2034.
  const auto w = ltcCareWindow(1950, 82, 3);
  EXPECT_FALSE(w.covers(2031));
  EXPECT_TRUE(w.covers(2032));
  EXPECT_TRUE(w.covers(2034));
  EXPECT_FALSE(w.covers(2035));
}

TEST(MedicareLine, TrimmedAnyCase) {
  struct Case {
    const char* text;
    char part;
    bool expected;
  };
  // Case and outer spaces are ignored, but the inside of the text must match exactly, so a double
  // space or an added word fails.
  const Case cases[] = {
      {"Medicare B", 'B', true},   {"  medicare b ", 'B', true}, {"MEDICARE B", 'B', true},
      {"Medicare D", 'B', false},  {"Medicare D", 'D', true},    {"Medicare Part B", 'B', false},
      {"Medicare  B", 'B', false},
  };
  for (const auto& c : cases) EXPECT_EQ(isMedicareLine(c.text, c.part), c.expected) << c.text;
}

TEST(Premiums, TimesPerYearAndWindows) {
  EXPECT_EQ(premiumTimesPerYear("monthly"), 12);
  EXPECT_EQ(premiumTimesPerYear("quarterly"), 4);
  EXPECT_EQ(premiumTimesPerYear("semiAnnual"), 2);
  EXPECT_EQ(premiumTimesPerYear("annual"), 1);
  // A frequency outside the known ones counts as once a year.
  EXPECT_EQ(premiumTimesPerYear("weekly"), 1);
  // A missing bound leaves that side open, and a given bound belongs to the window.
  EXPECT_TRUE(yearInWindow(2030, std::nullopt, std::nullopt));
  EXPECT_TRUE(yearInWindow(2030, 2030, 2030));
  EXPECT_FALSE(yearInWindow(2029, 2030, std::nullopt));
  EXPECT_FALSE(yearInWindow(2031, std::nullopt, 2030));
}

TEST(CarPayments, MonthsByPayoffLeaseAndDisposal) {
  // The fields are, in order, the lease flag, lease start year, disposal year, last payment year
  // and last payment month.
  const VehicleTiming loan{false, std::nullopt, std::nullopt, 2029, 6};
  const VehicleTiming lease{true, 2027, std::nullopt, 2030, std::nullopt};
  const VehicleTiming sold{false, std::nullopt, 2030, std::nullopt, std::nullopt};
  struct Case {
    const char* name;
    VehicleTiming v;
    int64_t year;
    int64_t months;
    bool inUse;
  };
  const Case cases[] = {
      {"loan before payoff", loan, 2028, 12, true}, {"loan payoff month 6", loan, 2029, 6, true},
      {"loan after payoff", loan, 2030, 0, true},   {"lease before start", lease, 2026, 0, false},
      {"lease first year", lease, 2027, 12, true},  {"lease last year", lease, 2030, 12, true},
      {"lease over", lease, 2031, 0, false},        {"disposed", sold, 2031, 0, false},
      {"dispose year", sold, 2030, 12, true},
  };
  // Payments and use are checked apart: a paid-off car has 0 payment months but is still in use,
  // while the end of a lease ends both.
  for (const auto& c : cases) {
    EXPECT_EQ(carPaymentMonthsInYear(c.v, c.year), c.months) << c.name;
    EXPECT_EQ(vehicleInUse(c.v, c.year), c.inUse) << c.name;
  }
}

TEST(VehicleSale, YearAfterDisposalAtTrackedValue) {
  const VehicleTiming owned{false, std::nullopt, 2030, std::nullopt, std::nullopt};
  EXPECT_FALSE(vehicleSaleFor(owned, 2030, 10000, 4000));
  const auto sale = vehicleSaleFor(owned, 2031, 10000, 4000);
  ASSERT_TRUE(sale);
  EXPECT_EQ(sale->netProceeds, 6000);
  EXPECT_EQ(sale->unpaidDebt, 0);
  // The 2,000 shortfall is reported as debt, not as negative proceeds.
  const auto underwater = vehicleSaleFor(owned, 2031, 10000, 12000);
  EXPECT_EQ(underwater->netProceeds, 0);
  EXPECT_EQ(underwater->unpaidDebt, 2000);
  const VehicleTiming leased{true, 2025, 2030, 2030, std::nullopt};
  EXPECT_FALSE(vehicleSaleFor(leased, 2031, 10000, 0));
}

TEST(CollegeAndDependants, Windows) {
  // The first college year is 2010 + 18 = 2028, and the result counts from 1.
  EXPECT_FALSE(yearInCollege(2010, 18, 4, 2027));
  EXPECT_EQ(yearInCollege(2010, 18, 4, 2028), 1);
  EXPECT_EQ(yearInCollege(2010, 18, 4, 2031), 4);
  EXPECT_FALSE(yearInCollege(2010, 18, 4, 2032));
  EXPECT_FALSE(yearInCollege(2010, 18, 0, 2028));
  EXPECT_EQ(yearOfSupport(2030, 5, 2034), 5);
  EXPECT_FALSE(yearOfSupport(2030, 5, 2035));
  EXPECT_NEAR(grownFromToday(30000, 0.05, 2028, 2026), 33075, 1e-9);
  // A target year before today's leaves the amount unchanged instead of discounting it.
  EXPECT_EQ(grownFromToday(30000, 0.05, 2024, 2026), 30000);
}

TEST(Rollover529, AnnualAndLifetimeLimits) {
  struct Case {
    double balance;
    double rolled;
    double own;
    bool toOwn;
    double expected;
  };
  // The result is the smallest of the balance, the lifetime room and the annual limit less own
  // contributions, and it stops at 0.
  const Case cases[] = {
      {50000, 0, 2000, true, 5500},                             // IRA limit 7,500 less the owner's 2,000
      {50000, 0, 2000, false, 7500},                            // to a child: the owner's IRA does not count
      {50000, 33000, 0, true, 2000},                            // lifetime room
      {50000, 35000, 0, true, 0},    {1000, 0, 0, true, 1000},  // balance
      {50000, 0, 9000, true, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rollover529Amount(c.balance, c.rolled, 7500, c.own, c.toOwn), c.expected) << c.rolled;

  double rolled = 0;
  // Four years of 7,500 make 30,000, the fifth is cut to the 5,000 left, and the other five add
  // nothing.
  for (int year = 0; year < 10; ++year) rolled += rollover529Amount(100000, rolled, 7500, 0, true);
  EXPECT_EQ(rolled, kRollover529LifetimeLimit);
}

}  // namespace
}  // namespace vel::engine
