// Long-term gains, recapture and NIIT (IRC §§1(h), 1411), the minimum tax (§§55-56,
// Form 6251) with the option credit (§53, Form 8801), and the child and education
// credits (§§24, 25A). Expected figures are worked by hand from the 2026 tables.
#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "lib/error.hpp"
#include "rules/tax/amt_credits.hpp"
#include "rules/tax/gains.hpp"

namespace vel::tax {
namespace {

using testing::federal2026;

// Ordinary income fills the bands first and gains take the room left above it. For a couple with
// 90,000, 8,900 fits under 98,900 at 0% and 11,100 is taxed at 15%, giving 1,665. The separate row
// crosses 306,850, so its gains split between 15% and 20%.
TEST(FederalLtcgTax, GainsStackOnOrdinaryIncome) {
  struct Case {
    FilingStatus status;
    double ordinary;
    double gains;
    double expected;
  } cases[] = {
      {FilingStatus::Single, 600000, 10000, 2000},         // all above the 15% top (545,500): 20%
      {FilingStatus::Single, 0, 40000, 0},                 // inside the 0% bracket
      {FilingStatus::Single, 40000, 20000, 10550 * 0.15},  // 9,450 at 0%, the rest at 15%
      {FilingStatus::MarriedFilingJointly, 90000, 20000, 11100 * 0.15},
      {FilingStatus::MarriedFilingSeparately, 300000, 10000, 6850 * 0.15 + 3150 * 0.2},
      {FilingStatus::Single, 50000, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(computeFederalLtcgTax({c.ordinary, c.gains, c.status, &federal2026()}), c.expected, 1e-9) << c.ordinary;
  EXPECT_EQ(zeroRateLtcgTop(FilingStatus::Single, federal2026()), 49450);
  EXPECT_EQ(zeroRateLtcgTop(FilingStatus::MarriedFilingJointly, federal2026()), 98900);
}

// The other amount is valid in each call, so the message identifies the refused one. Zero is
// accepted for both, as the rows above show.
TEST(FederalLtcgTax, RefusesNegativeInputs) {
  try {
    computeFederalLtcgTax({-1, 10, FilingStatus::Single, &federal2026()});
    FAIL();
  } catch (const Error& e) { EXPECT_STREQ(e.what(), "computeFederalLtcgTax: ordinaryTaxableIncome must be >= 0"); }
  try {
    computeFederalLtcgTax({10, -1, FilingStatus::Single, &federal2026()});
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "computeFederalLtcgTax: ltcgAmount must be >= 0 (losses computed elsewhere)");
  }
}

// The rate is the one reached at the top of the stack, ordinary income plus the recaptured amount,
// and it applies to the whole amount. 220,000 + 10,000 lands in the 32% bracket, which the cap
// cuts to 25%.
TEST(Recapture, MarginalRateCappedAtTwentyFivePercent) {
  struct Case {
    double recaptured;
    double ordinary;
    double rate;
    double tax;
  } cases[] = {
      {5000, 5000, 0.10, 500},      // top of the band at 10,000: all at 10%
      {10000, 220000, 0.25, 2500},  // top in the 32% bracket: capped
      {0, 220000, 0.25, 0},
  };
  for (const auto& c : cases) {
    const RecaptureInput in{c.recaptured, c.ordinary, FilingStatus::Single, &federal2026()};
    // The rate is defined even when nothing is recaptured; in that row only the tax is zero.
    EXPECT_EQ(recaptureRate(in).rate, c.rate);
    EXPECT_NEAR(recaptureTax(in), c.tax, 1e-9);
  }
}

// The base is the smaller of net investment income and the MAGI over the threshold: a couple at
// 300,000 is 50,000 over, but 20,000 of investment income gives 760. A negative investment income
// counts as zero and does not produce a negative tax.
TEST(Niit, ThresholdsAndBase) {
  struct Case {
    FilingStatus status;
    double magi;
    double nii;
    double tax;
  } cases[] = {
      {FilingStatus::Single, 200000, 50000, 0},              // exactly at the threshold
      {FilingStatus::Single, 210000, 50000, 10000 * 0.038},  // only the excess MAGI
      {FilingStatus::MarriedFilingJointly, 300000, 20000, 20000 * 0.038},
      {FilingStatus::MarriedFilingSeparately, 130000, 3000, 3000 * 0.038},
      {FilingStatus::HeadOfHousehold, 250000, -5000, 0},
  };
  for (const auto& c : cases) {
    const NiitResult r = computeNiit({c.magi, c.nii, c.status});
    EXPECT_NEAR(r.tax, c.tax, 1e-9) << toString(c.status);
    // The flag follows the tax, so it stays false exactly at the threshold and when there is no
    // investment income to tax.
    EXPECT_EQ(r.applies, c.tax > 0);
  }
}

TEST(Amt, ExemptionPhaseOutSeparateAddBackAndOptions) {
  const auto& f = federal2026();
  AmtInput low;
  low.agi = 80000;  // below the 90,100 exemption
  // An exemption larger than the income brings the base to zero, not below.
  EXPECT_EQ(computeAmt(f, low).tentativeMinimumTax, 0);

  AmtInput phased;
  phased.agi = 600000;  // 100,000 over 500,000: exemption 90,100 − 50,000
  EXPECT_EQ(computeAmt(f, phased).exemption, 40100);

  AmtInput separate;
  separate.filing = FilingStatus::MarriedFilingSeparately;
  // The exemption runs out at 640,200, leaving 59,800 above it; half of that, 29,900, is less than
  // 70,100 and brings AMTI to 729,900.
  separate.agi = 700000;  // over 500,000 + 70,100 ÷ 0.5: add the lesser of 70,100 and half of 59,800
  const AmtResult s = computeAmt(f, separate);
  EXPECT_EQ(s.amti, 729900);
  EXPECT_EQ(s.exemption, 0);
  EXPECT_NEAR(s.tentativeMinimumTax, 122250 * 0.26 + (729900 - 122250) * 0.28, 1e-6);

  // An option spread of 200,000 on 150,000 of wages (single): regular tax on 133,900
  // is 24,734; tentative minimum tax on 350,000 − 90,100 is 63,570 + 15,400 × 0.28.
  AmtInput iso;
  iso.agi = 150000;
  // The spread is kept out of agi and added by the calculation, making AMTI 350,000. Including it
  // in both would count it twice.
  iso.isoExerciseSpread = 200000;
  iso.regularOrdinaryTaxable = 133900;
  iso.regularTax = 17966 + 28200 * 0.24;
  const AmtResult r = computeAmt(f, iso);
  EXPECT_NEAR(r.amt, 63570 + 4312 - 24734, 1e-6);
  // Without the spread the tentative tax is 59,900 × 26% = 15,574, below the regular 24,734, so
  // the whole 43,148 is due to the option and becomes credit.
  EXPECT_NEAR(r.creditGenerated, r.amt, 1e-9);  // without the spread there is no AMT

  FederalTaxData noTable = f;
  // Tables without minimum-tax data switch the calculation off instead of failing, even for an
  // input that would otherwise owe.
  noTable.alternativeMinimumTax.reset();
  const AmtResult none = computeAmt(noTable, iso);
  EXPECT_EQ(none.amt, 0);
  EXPECT_EQ(none.creditGenerated, 0);
}

TEST(Amt, PreferentialGainsKeepTheirRatesInside) {
  // Single, AMTI 300,000 of which 100,000 is gains on 200,000 of regular ordinary
  // taxable income: ordinary part 109,900 at 26%; gains all in the 15% band.
  AmtInput in;
  in.agi = 300000;
  in.preferentialGains = 100000;
  in.regularOrdinaryTaxable = 200000;
  const AmtResult r = computeAmt(federal2026(), in);
  // The exemption reduces the ordinary part: 300,000 − 90,100 − 100,000 = 109,900. That gives
  // 28,574 at 26%, plus 15,000 on the gains.
  EXPECT_NEAR(r.tentativeMinimumTax, 109900 * 0.26 + 100000 * 0.15, 1e-6);
}

// The arguments are the credit available, the regular tax and the tentative minimum tax. The
// allowance is the gap between the two taxes, not below zero and not above the credit: a gap of
// 25,000 still releases just 10,000.
TEST(MinimumTaxCredit, AllowedDownToTheTentativeMinimumTax) {
  EXPECT_EQ(minimumTaxCreditAllowed(10000, 30000, 25000), 5000);
  EXPECT_EQ(minimumTaxCreditAllowed(10000, 30000, 35000), 0);
  EXPECT_EQ(minimumTaxCreditAllowed(10000, 50000, 25000), 10000);
}

// The last MAGI in the phase-out rows matters to the dollar: 200,001 counts as a full 1,000 over.
// At 85,000 the 2,500 education credit is halved to 1,250, of which 40%, 500, is refundable. With
// no liability, 15% of 17,500 would refund 2,625, but one child is limited to 1,700.
TEST(FederalCredits, ChildAndEducationCredits) {
  const auto& f = federal2026();
  struct Case {
    const char* name;
    CreditInput in;
    CreditResult expected;
  } cases[] = {
      {"separate filers: child credit, no education credit",
       {FilingStatus::MarriedFilingSeparately, 50000, 50000, 10000, {5}, 0, {{4000, 1}}},
       {0, 2200, 0, 0, 2200}},
      {"one started 1,000 over the threshold removes 50",
       {FilingStatus::Single, 200001, 100000, 20000, {5}, 0, {}},
       {0, 2150, 0, 0, 2150}},
      {"fifth college year: lifetime learning, capped at 10,000 of expenses",
       {FilingStatus::Single, 50000, 50000, 5000, {}, 0, {{12000, 5}}},
       {2000, 0, 0, 0, 2000}},
      {"four-year credit halfway through its phase-out",
       {FilingStatus::Single, 85000, 85000, 5000, {}, 0, {{4000, 1}}},
       {750, 0, 0, 500, 1250}},
      {"no liability: the refundable child credit limited per child",
       {FilingStatus::MarriedFilingJointly, 20000, 20000, 0, {3}, 0, {}},
       {0, 0, 1700, 0, 1700}},
      {"earned income at the threshold: nothing refundable",
       {FilingStatus::MarriedFilingJointly, 2500, 2500, 0, {3}, 0, {}},
       {0, 0, 0, 0, 0}},
      {"other dependents and a 17-year-old",
       {FilingStatus::MarriedFilingJointly, 100000, 100000, 8000, {17}, 1, {}},
       {0, 500, 0, 0, 500}},
  };
  for (const auto& c : cases) {
    const CreditResult r = computeFederalCredits(f, c.in);
    // The parts are checked one by one because an amount moved between the refundable and
    // nonrefundable sides would leave the total unchanged.
    EXPECT_NEAR(r.educationNonrefundable, c.expected.educationNonrefundable, 1e-9) << c.name;
    EXPECT_NEAR(r.childNonrefundable, c.expected.childNonrefundable, 1e-9) << c.name;
    EXPECT_NEAR(r.childRefundable, c.expected.childRefundable, 1e-9) << c.name;
    EXPECT_NEAR(r.educationRefundable, c.expected.educationRefundable, 1e-9) << c.name;
    EXPECT_NEAR(r.total, c.expected.total, 1e-9) << c.name;
  }
}

}  // namespace
}  // namespace vel::tax
