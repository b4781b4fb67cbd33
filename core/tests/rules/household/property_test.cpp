/*
 * Checks the money rules for property: home sales, rental sales, mortgage months in a payoff year,
 * rental cash flow and the schedule of big replacements. Sale inputs go through a per-year
 * function that yields a result only for the sale year, so the tests check the optional before
 * reading it or dereference it directly. Home sales can then be gathered in SaleEvents, which adds
 * up proceeds and taxable gain across homes. Most rules run from small case tables with figures
 * worked by hand, and the tests share no state.
 */
#include <gtest/gtest.h>

#include "rules/household/property.hpp"

namespace vel::engine {
namespace {

// Fixes the sale year at 2030, so a result is expected only when 2030 is asked for. Debt, basis
// adjustments and the basis override keep their defaults until a test sets them.
HomeSaleInput home(double price, double rate, double basis, double limit) {
  HomeSaleInput in;
  in.homeId = "home-1";
  in.description = "House";
  in.saleYear = 2030;
  in.saleYearValue = price;
  in.salesCommissionRate = rate;
  in.costBasis = basis;
  in.exclusionLimit = limit;
  return in;
}

TEST(HomeSale, ExclusionByFilingStatus) {
  // 1,000,000 less 5 % commission less 350,000 basis: a 600,000 gain (IRC 121(b)).
  struct Case {
    const char* status;
    bool survivorWindow;
    double excluded;
    double taxable;
  };
  const Case cases[] = {
      {"MarriedFilingJointly", false, 500000, 100000},
      {"Single", false, 250000, 350000},
      {"HeadOfHousehold", false, 250000, 350000},
      // A surviving spouse within two years of the death keeps the joint limit (IRC 121(b)(4)).
      {"Single", true, 500000, 100000},
  };
  for (const auto& c : cases) {
    // The filing status reaches the sale only as a dollar limit worked out beforehand.
    const auto sale = homeSaleForYear(home(1000000, 0.05, 350000, section121Limit(c.status, c.survivorWindow)), 2030);
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->salesCommission, 50000);
    EXPECT_EQ(sale->capitalGain, 600000);
    EXPECT_EQ(sale->excludedUnderSec121, c.excluded) << c.status;
    EXPECT_EQ(sale->taxableGain, c.taxable) << c.status;
  }
  // A year other than the sale year gives an empty result.
  EXPECT_FALSE(homeSaleForYear(home(1000000, 0.05, 350000, kSection121JointLimit), 2029));
}

// The window includes the death year and the two years after it: a 2030 death covers sales from
// 2030 to 2032. It also needs a joint plan status and a known death year.
TEST(HomeSale, SurvivorWindowCountsTwoYearsAfterTheDeath) {
  struct Case {
    const char* planStatus;
    std::optional<int64_t> deathYear;
    int64_t saleYear;
    bool expected;
  };
  const Case cases[] = {
      {"MarriedFilingJointly", 2030, 2030, true},
      {"MarriedFilingJointly", 2030, 2031, true},
      {"MarriedFilingJointly", 2030, 2032, true},
      {"MarriedFilingJointly", 2030, 2033, false},
      {"MarriedFilingJointly", 2030, 2029, false},
      {"MarriedFilingJointly", std::nullopt, 2031, false},
      {"Single", 2030, 2031, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(survivingSpouseSaleWindow(c.planStatus, c.deathYear, c.saleYear), c.expected) << c.saleYear;
}

TEST(HomeSale, DebtAboveThePriceStaysOwed) {
  // 300,000 less 7 % is 279,000 realised against 320,000 of debt.
  auto in = home(300000, 0.07, 250000, kSection121JointLimit);
  in.trackedDebt = 320000;
  const auto sale = homeSaleForYear(in, 2030);
  ASSERT_TRUE(sale);
  // Proceeds stop at zero instead of going to -41,000; the shortfall is reported separately as
  // unpaid debt, while the payoff still shows the full 320,000.
  EXPECT_EQ(sale->netProceeds, 0);
  EXPECT_EQ(sale->mortgagePayoff, 320000);
  EXPECT_EQ(sale->unpaidDebt, 41000);
  // Debt plays no part in the gain: 279,000 realised less 250,000 basis.
  EXPECT_EQ(sale->capitalGain, 29000);
}

TEST(HomeSale, BasisAdjustmentsUpToTheSaleAndOverride) {
  auto in = home(500000, 0, 200000, kSection121SingleLimit);
  // Adjustments count through the sale year itself: 200,000 + 30,000 + 10,000 = 240,000, with 2031
  // left out.
  in.costBasisAdjustments = {{2020, 30000}, {2030, 10000}, {2031, 99999}};
  in.mortgagePayoffAtSale = 100000;
  auto sale = homeSaleForYear(in, 2030);
  EXPECT_EQ(sale->costBasis, 240000);
  EXPECT_EQ(sale->netProceeds, 400000);  // untracked debt: the entered payoff
  // The override replaces the whole basis, adjustments included, so the gain is 500,000 - 450,000.
  in.basisOverride = 450000;
  sale = homeSaleForYear(in, 2030);
  EXPECT_EQ(sale->costBasis, 450000);
  EXPECT_EQ(sale->capitalGain, 50000);
}

TEST(SaleEvents, TwoHomesInOneYearBothCount) {
  SaleEvents events;
  events.homeSales.push_back(*homeSaleForYear(home(1000000, 0.05, 350000, kSection121JointLimit), 2030));
  auto second = home(400000, 0, 100000, kSection121JointLimit);
  second.homeId = "home-2";
  second.trackedDebt = 50000;
  events.homeSales.push_back(*homeSaleForYear(second, 2030));
  // With several sales, the single-sale accessor gives the one added first.
  EXPECT_EQ(events.homeSale()->homeId, "home-1");
  EXPECT_EQ(events.netProceeds(), 950000 + 350000);
  // The limit is applied to each sale separately: 600,000 less 500,000 leaves 100,000, and the
  // second home's 300,000 gain is fully excluded.
  EXPECT_EQ(events.homeTaxableGain(), 100000 + 0);
}

// Gain is price less commission less depreciated basis, never below zero. Recapture takes the
// smaller of gain and depreciation, and the rest is long-term gain, so the two parts sum to the
// gain.
TEST(RentalSale, RecaptureAndLosses) {
  struct Case {
    double price;
    double rate;
    double basis;
    double depr;
    double recapture;
    double ltcg;
    double gain;
  };
  const Case cases[] = {
      // 500,000 - 30,000 - (300,000 - 100,000) = 270,000: 100,000 recaptured, 170,000 LTCG.
      {500000, 0.06, 300000, 100000, 100000, 170000, 270000},
      // Below the depreciated basis: no recapture, no gain.
      {200000, 0, 300000, 50000, 0, 0, 0},
      // Gain smaller than the depreciation: all of it recaptured.
      {280000, 0, 300000, 50000, 30000, 0, 30000},
      // Depreciation above the basis: the adjusted basis floors at 0.
      {100000, 0, 40000, 60000, 60000, 40000, 100000},
  };
  for (const auto& c : cases) {
    RentalSaleInput in;
    in.rentalId = "rental-1";
    in.saleYear = 2030;
    in.saleYearValue = c.price;
    in.salesCommissionRate = c.rate;
    in.costBasis = c.basis;
    in.saleYearAccumulatedDepreciation = c.depr;
    const auto sale = rentalSaleForYear(in, 2030);
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->depreciationRecaptured, c.recapture) << c.price;
    EXPECT_EQ(sale->remainingLtcg, c.ltcg) << c.price;
    EXPECT_EQ(sale->capitalGain, c.gain) << c.price;
  }
}

// Twelve months before the payoff year and none after it. Within it the month is held to 0 through
// 12, so 15 gives 12 and -2 gives 0; a missing month counts as 12, and with no payoff year the
// mortgage runs on.
TEST(MortgageMonths, PayoffMonth) {
  struct Case {
    std::optional<int64_t> payoffYear;
    std::optional<int64_t> month;
    int64_t year;
    int64_t expected;
  };
  const Case cases[] = {
      {2030, 4, 2030, 4},   {2030, 4, 2029, 12}, {2030, 4, 2031, 0},          {2030, std::nullopt, 2030, 12},
      {2030, 15, 2030, 12}, {2030, -2, 2030, 0}, {std::nullopt, 4, 2050, 12},
  };
  for (const auto& c : cases) EXPECT_EQ(mortgageMonthsInYear(c.payoffYear, c.month, c.year), c.expected) << c.year;
}

TEST(RentalCashflowParts, MajorItemsAndScheduleE) {
  const MajorItem roof{2010, 15, 20000, true};
  for (int64_t year : {2025, 2040}) EXPECT_TRUE(majorItemReplacedIn(roof, year)) << year;
  // The installation year itself is not a replacement, nor are the years on either side of 2025.
  for (int64_t year : {2010, 2024, 2026, 2000}) EXPECT_FALSE(majorItemReplacedIn(roof, year)) << year;
  // An item flagged out of the cash flow is never charged, even in a year when it falls due.
  EXPECT_FALSE(majorItemReplacedIn({2010, 15, 20000, false}, 2025));
  EXPECT_FALSE(majorItemReplacedIn({std::nullopt, 15, 20000, true}, 2025));

  RentalCashflow loss;
  loss.netBeforePassthrough = -5000;
  EXPECT_EQ(scheduleENet(loss, std::nullopt), 0);  // a loss never offsets another rental
  RentalCashflow mortgaged;
  mortgaged.netBeforePassthrough = 10000;
  mortgaged.mortgagePaymentThisYear = 12000;
  EXPECT_EQ(scheduleENet(mortgaged, 8000.0), 14000);  // payments back, interest off
  // Without an interest figure the payments are not added back, so the net stays as it was.
  EXPECT_EQ(scheduleENet(mortgaged, std::nullopt), 10000);
}

TEST(SaleYearPrice, GrowsFromToday) {
  EXPECT_NEAR(saleYearPrice(400000, 0.03, 2), 424360, 1e-6);
  // A sale year already past leaves the price as it is, with no discounting backwards.
  EXPECT_EQ(saleYearPrice(400000, 0.03, -3), 400000);
}

TEST(MaintenanceSchedule, ReplacementsOverThirtyYearsByYearThenName) {
  // Interior paint put in 2020 lasts 7 years, carpet from 2017 lasts 10: seen from 2026,
  // paint is next due in 2027 and every 7 years after, carpet in 2027, 2037 and 2047.
  const std::vector<NamedMajorItem> items = {{"Paint Int", {2020, 7, 100, true}}, {"Carpet", {2017, 10, 100, false}}};
  std::vector<std::string> rows;
  // The schedule lists items outside the cash flow too; the star marks those that are in it.
  for (const MaintenanceRow& r : maintenanceSchedule(items, 2026))
    rows.push_back(std::to_string(r.year) + " " + r.name + (r.inCashflow ? " *" : ""));
  EXPECT_EQ(rows,
            (std::vector<std::string>{"2027 Carpet", "2027 Paint Int *", "2034 Paint Int *", "2037 Carpet",
                                      "2041 Paint Int *", "2047 Carpet", "2048 Paint Int *", "2055 Paint Int *"}));
  // Names sort as a reader sorts them, without regard to case.
  const auto mixed = maintenanceSchedule({{"Boiler", {2000, 26, 1, false}}, {"attic fan", {2000, 26, 1, false}}}, 2026);
  ASSERT_EQ(mixed.size(), 4u);  // each due in 2026 and again in 2052
  // Plain byte order would put "Boiler" first, since capitals sort before small letters.
  EXPECT_EQ(mixed[0].name, "attic fan");
}

// The answer is the first whole number of lives after installation, at least one, that lands in or
// after the current year: 1990 with a life of 15 passes 2005 and 2020 and gives 2035. A missing
// install year or a zero life gives no year.
TEST(MaintenanceSchedule, NextReplacementYear) {
  struct Case {
    std::optional<int64_t> installYear;
    double life;
    std::optional<int64_t> expected;
  } const cases[] = {
      {2020, 7, 2027},   // one life on
      {2019, 7, 2026},   // due this very year
      {2030, 10, 2040},  // not installed yet: a whole life after installation
      {1990, 15, 2035},  // several lives already passed
      {std::nullopt, 10, std::nullopt},
      {2020, 0, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(nextReplacementYear({c.installYear, c.life, 0, false}, 2026), c.expected)
        << c.installYear.value_or(-1) << " " << c.life;
  // Beyond 30 years nothing is listed.
  EXPECT_TRUE(maintenanceSchedule({{"Roof", {2020, 40, 1, true}}}, 2026).empty());
}

}  // namespace
}  // namespace vel::engine
