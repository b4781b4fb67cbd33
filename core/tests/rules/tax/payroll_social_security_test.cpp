// Payroll and self-employment tax (IRC §§3101, 1401-1402, 2026 wage base 184,500),
// the age-59½ test of §72(t), and taxable Social Security under §86 (the
// thresholds of Publication 915's worksheet).
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "rules/tax/payroll.hpp"
#include "rules/tax/social_security.hpp"

namespace vel::tax {
namespace {

constexpr double kWageBase2026 = 184500;

TEST(Fica, SocialSecurityPerPersonMedicareOnCombinedWages) {
  struct Case {
    std::vector<double> wages;
    FilingStatus status;
    double expected;
  } cases[] = {
      // Single 240,000: 184,500 × 6.2% + 240,000 × 1.45% + 40,000 × 0.9%.
      {{240000}, FilingStatus::Single, 11439 + 3480 + 360},
      // Two earners of 150,000: each under the wage base; 50,000 over the joint threshold.
      {{150000, 150000}, FilingStatus::MarriedFilingJointly, 18600 + 4350 + 450},
      {{100000, -5000}, FilingStatus::MarriedFilingSeparately, 6200 + 1450},
  };
  for (const auto& c : cases) EXPECT_NEAR(ficaForYear(c.wages, c.status, kWageBase2026), c.expected, 1e-6);
}

TEST(SelfEmploymentTax, NetEarningsWageBaseAndAdditionalMedicare) {
  // Profit of 400 nets 369.40, under the 400 minimum: no tax.
  auto r = selfEmploymentTaxForHousehold({{0, 400}}, FilingStatus::Single, kWageBase2026);
  EXPECT_EQ(r.tax, 0);
  EXPECT_EQ(r.netEarnings, 0);
  // 100,000 of profit: 92,350 × 15.3%; half of it deductible.
  r = selfEmploymentTaxForHousehold({{0, 100000}}, FilingStatus::Single, kWageBase2026);
  EXPECT_NEAR(r.tax, 92350 * 0.153, 1e-6);
  EXPECT_NEAR(r.deductibleHalf, 92350 * 0.153 / 2, 1e-6);
  // Wages above the base leave only Medicare, plus 0.9% on earnings over 200,000 in all.
  r = selfEmploymentTaxForHousehold({{200000, 100000}}, FilingStatus::Single, kWageBase2026);
  EXPECT_NEAR(r.tax, 92350 * 0.029 + 92350 * 0.009, 1e-6);
  EXPECT_NEAR(r.deductibleHalf, 92350 * 0.029 / 2, 1e-6);  // the additional tax is not halved
}

TEST(AgeFiftyNineAndAHalf, DateAndTheWholeYearRule) {
  struct Case {
    const char* dob;
    const char* date;  // "" for none
  } dates[] = {
      {"1967-07-15", "2027-01-15"}, {"1968-08-31", "2028-02-29"},  // capped at the month's end, leap year
      {"1969-08-31", "2029-02-28"}, {"1960-01-10", "2019-07-10"}, {"07/15/1967", ""},
  };
  for (const auto& c : dates) {
    const auto d = dateAtAge59Half(c.dob);
    EXPECT_EQ(d ? formatDate(*d) : std::string(), c.date) << c.dob;
  }
  struct Under {
    const char* dob;
    double year;
    bool under;
  } unders[] = {
      {"1967-07-15", 2027, true},                                // reaches 59½ on 15 January: under all of 2027
      {"1967-07-15", 2028, false}, {"1967-07-01", 2027, false},  // exactly on 1 January does not count
      {"1967", 2026, true},                                      // no full date: 2026 − 1967 = 59 < 59.5
      {"1967", 2027, false},       {"", 2027, false},
  };
  for (const auto& u : unders) EXPECT_EQ(isUnder59HalfInYear(u.dob, u.year), u.under) << u.dob << " " << u.year;
  EXPECT_EQ(bindings::callValue("dateAtAge59Half", {{"dateOfBirth", "1967-07-15"}}), Json("2027-01-15"));
}

TEST(TaxableSocialSecurity, AtAndAroundBothThresholds) {
  struct Case {
    const char* name;
    TaxableSocialSecurityInput in;
    double expected;
  } cases[] = {
      {"single at the base", {20000, 15000, FilingStatus::Single, 0, false}, 0},
      {"single one dollar over the base", {20000, 15001, FilingStatus::Single, 0, false}, 0.5},
      {"single at the upper threshold", {20000, 24000, FilingStatus::Single, 0, false}, 4500},
      {"single above the upper threshold", {20000, 30000, FilingStatus::Single, 0, false}, 0.85 * 6000 + 4500},
      {"joint far above: 85% of benefits at most", {40000, 200000, FilingStatus::MarriedFilingJointly, 0, true}, 34000},
      {"joint between thresholds", {30000, 25000, FilingStatus::MarriedFilingJointly, 0, true}, 4000},
      {"separate, lived together: from the first dollar",
       {20000, 5000, FilingStatus::MarriedFilingSeparately, 0, true},
       12750},
      {"separate, lived apart: single thresholds", {20000, 5000, FilingStatus::MarriedFilingSeparately, 0, false}, 0},
      {"tax-exempt interest counts in provisional income",
       {20000, 20000, FilingStatus::Single, 10000, false},
       0.85 * 6000 + 4500},
      {"no benefits", {0, 90000, FilingStatus::Single, 0, false}, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(computeTaxableSocialSecurity(c.in), c.expected, 1e-9) << c.name;
  try {
    computeTaxableSocialSecurity({10000, -1, FilingStatus::Single, 0, false});
    FAIL();
  } catch (const Error& e) { EXPECT_STREQ(e.what(), "computeTaxableSocialSecurity: inputs must be non-negative"); }
}

}  // namespace
}  // namespace vel::tax
