// Federal ordinary tax: brackets, the yearly projection of the tables, deductions.
// Expected figures are worked by hand from the 2026 tables of Rev. Proc. 2025-32
// (its rate schedules give "base amount plus rate of the excess", used as the check)
// and from IRC §§63, 164(b)(7), 163(h), 170(b), 213, 68 as amended in 2025.
#include <gtest/gtest.h>

#include <cmath>

#include "bindings/registry.hpp"
#include "fixtures.hpp"
#include "lib/error.hpp"
#include "rules/tax/federal.hpp"

namespace vel::tax {
namespace {

using testing::federal2026;

// Each expected figure is a published base amount plus a rate on the excess, so a slip in how the
// function adds up the lower brackets shows against a number it did not produce. For 50,000
// single, 12,400 × 10% = 1,240 and 37,600 × 12% = 4,512 make 5,752.
TEST(TaxFromBrackets, RateSchedulesOf2026) {
  struct Case {
    FilingStatus status;
    double taxable;
    double expected;  // Rev. Proc. 2025-32 §4.01 schedules
  } cases[] = {
      {FilingStatus::Single, 0, 0},
      {FilingStatus::Single, 12400, 1240},                       // top of 10%
      {FilingStatus::Single, 50000, 1240 + 37600 * 0.12},        // 5,752
      {FilingStatus::Single, 100000, 5800 + 49600 * 0.22},       // "$5,800 plus 22% of the excess over $50,400"
      {FilingStatus::Single, 700000, 192979.25 + 59400 * 0.37},  // "$192,979.25 plus 37% … over $640,600"
      {FilingStatus::MarriedFilingJointly, 100000, 2480 + 75200 * 0.12},
      {FilingStatus::HeadOfHousehold, 80000, 1770 + 49750 * 0.12 + 12550 * 0.22},
      {FilingStatus::MarriedFilingSeparately, 400000, 103291.75 + 15650 * 0.37},  // separate top bracket from 384,350
  };
  for (const auto& c : cases) {
    const auto& brackets = federalScheduleFor(federal2026(), c.status).brackets;
    // Half a cent of tolerance absorbs floating-point noise in the sums. The status and income are
    // printed because the loop gives every row the same source line.
    EXPECT_NEAR(taxFromBrackets(c.taxable, brackets), c.expected, 0.005) << toString(c.status) << " " << c.taxable;
  }
}

TEST(TaxFromBrackets, RefusesNegativeIncomeAndTaxesNothingWithoutBrackets) {
  // An empty bracket list means no tax rather than an error, even with positive income.
  EXPECT_EQ(taxFromBrackets(5000, {}), 0);
  try {
    taxFromBrackets(-1, federal2026().single.brackets);
    // FAIL() turns a call that returns normally into a test failure; without it, a missing check
    // would pass unnoticed. The whole message is compared, so the refused amount must print as -1,
    // without trailing decimals.
    FAIL() << "expected an error";
  } catch (const Error& e) { EXPECT_STREQ(e.what(), "taxFromBrackets: taxableIncome must be >= 0 (got -1)"); }
}

TEST(BracketBreakdown, StackedRowsCoverOnlyTheBand) {
  // Gains of 10,000 stacked on 45,000 of ordinary income (single): 4,450 at 0%
  // up to 49,450, then 5,550 at 15%.
  const auto rows = stackedBracketBreakdown(45000, 10000, federal2026().longTermCapitalGains.single);
  // A fatal assertion, because the lines below index rows[0] and rows[1] and would read past the
  // end of a shorter vector.
  ASSERT_EQ(rows.size(), 2u);
  // The first row starts where ordinary income ends, not at zero: the 45,000 underneath fills the
  // 0% band but yields no row of its own.
  EXPECT_EQ(rows[0].from, 45000);
  EXPECT_EQ(rows[0].amount, 4450);
  EXPECT_EQ(rows[1].rate, 0.15);
  EXPECT_EQ(rows[1].amount, 5550);
  // Nothing to tax gives an empty list, not a row of amount zero, and the same holds for a band of
  // zero width stacked on other income.
  EXPECT_TRUE(bracketBreakdown(0, federal2026().single.brackets).empty());
  EXPECT_TRUE(stackedBracketBreakdown(1000, 0, federal2026().single.brackets).empty());
}

// An income equal to a boundary belongs to the bracket that starts there. At 12,400 single the
// next dollar is taxed at 12%, so the lookup answers 12% with a top of 50,400, although the tax on
// 12,400 itself is all at 10%.
TEST(BracketLookups, LowerBoundsAreInclusive) {
  const auto& f = federal2026();
  EXPECT_EQ(bracketAt(12400, f, FilingStatus::Single).rate, 0.12);
  EXPECT_EQ(*bracketAt(12400, f, FilingStatus::Single).top, 50400);
  const auto top = bracketAt(640600, f, FilingStatus::HeadOfHousehold);
  EXPECT_EQ(top.rate, 0.37);
  // The last bracket has no upper end, which bracketAt reports as an empty optional, while
  // bracketTopForRate below reports the same thing as infinity. Callers must handle the two forms
  // differently.
  EXPECT_FALSE(top.top.has_value());
  EXPECT_EQ(marginalRate(384350, f, FilingStatus::MarriedFilingSeparately), 0.37);
  // A rate below the lowest bracket gives a top of 0, so there is no room to fill at that rate.
  EXPECT_EQ(bracketTopForRate(0.05, FilingStatus::Single, f), 0);
  EXPECT_EQ(bracketTopForRate(0.22, FilingStatus::Single, f), 105700);
  EXPECT_TRUE(std::isinf(bracketTopForRate(0.37, FilingStatus::Single, f)));
}

// For most amounts here the increase, not the total, is rounded down to the step and then added to
// the base. The minimum-tax figures go another way: the whole indexed amount is rounded to the
// nearest 100.
TEST(ProjectFederalTables, IndexesToMultiplesRoundingTheIncreaseDown) {
  // 2.5% for 3 years: F = 1.025^3 = 1.076890625.
  const FederalTaxData p = projectFederalTables(federal2026(), 2029, 0.025);
  EXPECT_EQ(p.year, 2029);
  // 1,237.94 of increase drops to 1,200. A step of 25 would give 1,225 and so 17,325, which is how
  // the next line tells that separate filers keep the step of 50 here although their brackets move
  // by 25.
  EXPECT_EQ(p.single.standardDeduction, 17300);                   // 16,100 + floor(1,237.94 / 50) × 50
  EXPECT_EQ(p.marriedFilingSeparately.standardDeduction, 17300);  // separate filers' deduction still steps by 50
  // 50,400 × 0.076890625 = 3,875.29: by 50 → 3,850, by 25 (separate brackets) → 3,875.
  EXPECT_EQ(p.single.brackets[2].min, 54250);
  EXPECT_EQ(p.marriedFilingSeparately.brackets[2].min, 54275);
  // The open end of the top bracket must survive indexing as an absent value, since there is no
  // number to scale.
  EXPECT_FALSE(p.single.brackets.back().max.has_value());
  EXPECT_EQ(*p.single.additionalStandardDeductionAge65.value(), 2050 + 150);  // 157.63 → 150
  EXPECT_EQ(p.childTaxCredit->perChild, 2300);                                // 169.16 → 100
  EXPECT_EQ(p.childTaxCredit->phaseOutJoint, 400000);                         // not indexed
  // Minimum tax: nearest 100; one breakpoint, half of it for separate filers.
  EXPECT_EQ(p.alternativeMinimumTax->exemption.single, 97000);                 // 97,027.84
  // 244,500 × 1.076890625 = 263,299.76. Rounding down would give 263,200, so this value pins the
  // nearest-100 rule.
  EXPECT_EQ(p.alternativeMinimumTax->rateBreakpoint.headOfHousehold, 263300);  // 263,299.76
  // The separate figure is half of the rounded 263,300. Indexing 122,250 by itself gives
  // 131,649.88, which would round to 131,600, so the halving has to come after the rounding.
  EXPECT_EQ(p.alternativeMinimumTax->rateBreakpoint.marriedFilingSeparately, 131650);
  EXPECT_EQ(p.longTermCapitalGains.single[0].max.value(), 49450 + 3800);  // 3,802.24 → 3,800
  // The QCD limit steps by whole 1,000s (IRC 408(d)(8)(G)): 8,534.86 → 8,000.
  EXPECT_EQ(p.qcdAnnualLimitPerIndividual.value(), 111000 + 8000);
}

// 2028 is the last year with the bonus. It is not indexed either: two years at 3% would lift 6,000
// to 6,365.40, yet it stays at 6,000.
TEST(ProjectFederalTables, SeniorBonusEndsAfterItsExpiryYearAndEarlierYearsAreUntouched) {
  const FederalTaxData kept = projectFederalTables(federal2026(), 2028, 0.03);
  const FederalTaxData gone = projectFederalTables(federal2026(), 2029, 0.03);
  for (auto s : {FilingStatus::Single, FilingStatus::MarriedFilingJointly, FilingStatus::HeadOfHousehold,
                 FilingStatus::MarriedFilingSeparately}) {
    // The default of -1 cannot be mistaken for a real amount, so a bonus dropped a year early
    // fails the comparison. Separate filers carry the 6,000 in the table as well; it is
    // standardDeductionFor that withholds it from them.
    EXPECT_EQ(valueOr(federalScheduleFor(kept, s).seniorBonusDeductionAge65, -1.0), 6000) << toString(s);
    EXPECT_FALSE(federalScheduleFor(gone, s).seniorBonusDeductionAge65.hasValue()) << toString(s);
  }
  const FederalTaxData earlier = projectFederalTables(federal2026(), 2024, 0.03);
  // Asking for a year before the tables returns them as they are, still labelled 2026. Nothing is
  // deflated, and the result's year can differ from the one requested.
  EXPECT_EQ(earlier.year, 2026);
  EXPECT_EQ(earlier.single.standardDeduction, 16100);
  // With a negative rate the change is rounded down too: 16,100 × (0.99 − 1) = −161 → −200.
  EXPECT_EQ(projectFederalTables(federal2026(), 2027, -0.01).single.standardDeduction, 15900);
}

// The deduction is the base, plus the age-65 add-on per person, plus the senior bonus per person.
// Each person's bonus shrinks by 6% of the MAGI over the threshold: a couple at 160,000 is 10,000
// over 150,000, so each loses 600 and keeps 5,400.
TEST(StandardDeduction, SeniorBonusPhasesDownPerPerson) {
  const auto& f = federal2026();
  struct Case {
    FilingStatus status;
    double count65;
    // With no MAGI the phase-down is skipped and the bonus counts in full. At 200,000 the
    // reduction would be 125,000 × 6% = 7,500, more than the bonus, which then stops at zero
    // instead of cutting into the rest of the deduction.
    std::optional<double> magi;
    double expected;
  } cases[] = {
      {FilingStatus::Single, 0, std::nullopt, 16100},
      {FilingStatus::Single, 1, std::nullopt, 16100 + 2050 + 6000},
      {FilingStatus::Single, 1, 85000, 16100 + 2050 + 5400},  // 10,000 over 75,000 × 6% = 600
      {FilingStatus::MarriedFilingJointly, 2, 160000, 32200 + 2 * (1650 + 5400)},
      {FilingStatus::HeadOfHousehold, 1, 200000, 24150 + 2050},         // bonus fully phased out
      {FilingStatus::MarriedFilingSeparately, 1, 50000, 16100 + 1650},  // no senior bonus when separate
  };
  for (const auto& c : cases)
    EXPECT_EQ(standardDeductionFor(c.status, f, c.count65, c.magi), c.expected)
        << toString(c.status) << " " << c.count65;
}

// The cap is reduced by 30% of the AGI over 505,000, held up by the floor, and compared last with
// the tax paid. At 700,000 the cut of 58,500 exceeds the cap, so the floor of 10,000 applies; but
// someone who paid 8,000 deducts 8,000, because the floor limits the cap and is no minimum
// deduction.
TEST(ItemizedDeductions, SaltCapPhaseOutFloorAndSeparateFilers) {
  const auto& rules = *federal2026().itemizedDeductions;
  struct Case {
    FilingStatus status;
    double taxYear;
    double agi;
    double paid;
    double expectedSalt;
  } cases[] = {
      {FilingStatus::Single, 2026, 400000, 50000, 40400},
      {FilingStatus::Single, 2026, 600000, 50000, 40400 - 95000 * 0.3},  // 11,900
      {FilingStatus::Single, 2026, 700000, 50000, 10000},                // never below the floor
      {FilingStatus::MarriedFilingSeparately, 2026, 100000, 50000, 20200},
      {FilingStatus::MarriedFilingSeparately, 2026, 300000, 50000, 20200 - 47500 * 0.3},  // threshold halved to 252,500
      {FilingStatus::Single, 2027, 100000, 50000, 40400 * 1.01},                          // cap grows 1% a year
      {FilingStatus::Single, 2030, 1000000, 50000, 10000},  // floor year: floor, no phase-out
      {FilingStatus::MarriedFilingSeparately, 2030, 1000000, 50000, 5000},
      {FilingStatus::Single, 2026, 100000, 8000, 8000},  // only what was paid
  };
  for (const auto& c : cases) {
    ItemizedInput in;
    in.filing = c.status;
    in.taxYear = c.taxYear;
    in.agi = c.agi;
    in.stateLocalTaxPaid = c.paid;
    // The last argument is the year the rules are stated for, and cap growth counts from it:
    // taxYear 2027 against 2026 is one step, 40,400 × 1.01 = 40,804.
    EXPECT_NEAR(computeItemizedDeductions(in, rules, 2026).saltDeduction, c.expectedSalt, 1e-6)
        << toString(c.status) << " " << c.taxYear << " " << c.agi;
  }
}

TEST(ItemizedDeductions, PreviewIgnoresTheAgiLimits) {
  const auto& rules = *federal2026().itemizedDeductions;  // acquisition-debt caps 750,000 and 375,000
  struct Case {
    FilingStatus status;
    double propertyTax;
    double interest;
    // Without a stated debt the interest is not pro-rated. With one, the share is cap over debt,
    // at most 1: 750,000 / 1,500,000 halves 30,000 to 15,000, and a debt of 500,000 leaves it
    // whole.
    std::optional<double> debt;
    double gifts;
    double medical;
    double expected;
  } const cases[] = {
      // Interest, gifts and medical costs in full; property tax under the cap in full.
      {FilingStatus::MarriedFilingJointly, 9000, 20000, std::nullopt, 12000, 0, 41000},
      {FilingStatus::MarriedFilingJointly, 0, 0, std::nullopt, 5000, 7000, 12000},
      // Property tax only to the cap, halved when separate.
      {FilingStatus::MarriedFilingJointly, 120000, 20000, std::nullopt, 12000, 0, 20000 + 40000 + 12000},
      {FilingStatus::MarriedFilingSeparately, 120000, 20000, std::nullopt, 12000, 0, 20000 + 20000 + 12000},
      // Interest pro-rated by the debt cap over a larger debt (IRC 163(h)(3)(F)).
      {FilingStatus::MarriedFilingJointly, 0, 30000, 1500000, 0, 0, 15000},
      {FilingStatus::MarriedFilingJointly, 0, 30000, 500000, 0, 0, 30000},
      {FilingStatus::MarriedFilingSeparately, 0, 30000, 750000, 0, 0, 15000},
  };
  for (const auto& c : cases) {
    // Neither agi nor taxYear is set, since the preview has to work before income is known. That
    // is why 12,000 of gifts passes without its floor or ceiling.
    ItemizedInput in;
    in.filing = c.status;
    in.stateLocalTaxPaid = c.propertyTax;
    in.mortgageInterestPaid = c.interest;
    in.mortgageAcquisitionDebt = c.debt;
    in.charitableGiving = c.gifts;
    in.medicalExpenses = c.medical;
    // The property tax cap is passed in as the joint amount, 40,000, and the function halves it
    // for separate filers, so callers must not halve it beforehand.
    EXPECT_DOUBLE_EQ(itemizedPreviewTotal(in, rules, 40000), c.expected)
        << toString(c.status) << " " << c.propertyTax << " " << c.interest;
  }
}

TEST(ItemizedDeductions, MortgageCharityMedicalAndTheOverallLimit) {
  const auto& rules = *federal2026().itemizedDeductions;
  // One input is changed step by step, so each expectation depends on the assignments above it. No
  // income threshold is set, and the totals show no overall limit.
  ItemizedInput in;
  in.taxYear = 2026;
  in.agi = 100000;
  in.mortgageInterestPaid = 20000;
  in.mortgageAcquisitionDebt = 750000;  // exactly the cap: all interest
  EXPECT_EQ(computeItemizedDeductions(in, rules, 2026).total, 20000);
  in.mortgageAcquisitionDebt = 1000000;  // 750/1,000 of the interest
  EXPECT_EQ(computeItemizedDeductions(in, rules, 2026).total, 15000);
  in.filing = FilingStatus::MarriedFilingSeparately;
  in.mortgageAcquisitionDebt = 750000;  // separate cap 375,000
  EXPECT_EQ(computeItemizedDeductions(in, rules, 2026).total, 10000);

  ItemizedInput gifts;
  gifts.taxYear = 2026;
  gifts.agi = 60000;
  gifts.charitableGiving = 50000;  // 60% ceiling 36,000, less the 0.5% floor 300
  gifts.medicalExpenses = 10000;   // above 7.5% of AGI: 10,000 − 4,500
  // The order matters for gifts: the ceiling is applied first and the floor is taken off the
  // result, 36,000 − 300 = 35,700. Taking 300 off the 50,000 first would still leave 36,000.
  EXPECT_EQ(computeItemizedDeductions(gifts, rules, 2026).total, 35700 + 5500);

  ItemizedInput rich;
  rich.taxYear = 2026;
  rich.agi = 800000;
  rich.mortgageInterestPaid = 50000;
  rich.topBracketThreshold = 640600;
  const ItemizedResult r = computeItemizedDeductions(rich, rules, 2026);
  // The amount before the limit is reported separately. Income exceeds 640,600 by far more than
  // 50,000, so the deductions are the smaller base, and 2/37 of them, about 2,702.70, is lost.
  EXPECT_EQ(r.beforeSection68, 50000);
  EXPECT_NEAR(r.total, 50000 - 2.0 / 37 * 50000, 1e-9);  // the 2/37 limit on the smaller of the two
}

// Builds a small table with made-up round amounts and passes it through the ordinary JSON reader.
// New York and California differ in how they add local tax, so one table serves both methods.
StateTaxData salesTaxStates() {
  Json j = Json::object();
  j["year"] = 2026;
  // The outer index of every amounts array is the income band and the inner one the family size.
  // An income of 30,000 with one person reads row 1, column 0.
  j["optionalSalesTaxTable"] = {
      {"incomeBands", Json::array({Json{{"min", 0}, {"max", 20000}}, Json{{"min", 20000}, {"max", nullptr}}})},
      {"familySizeColumns", 2},
      {"localTables",
       {{"A", Json::array({Json::array({56, 65}), Json::array({70, 80})})},
        {"D", Json::array({Json::array({100, 110}), Json::array({200, 220})})}}}};
  Json ny = testing::flatState("New York", 0.05);
  // Local tax here is a table amount times the local rate. Table D is the default and a matching
  // city name switches to A: at 4.5 in the first band that is 100 × 4.5 = 450 against 56 × 4.5 =
  // 252.
  ny["optionalSalesTax"] = {{"stateRate", 4},
                            {"amounts", Json::array({Json::array({300, 350}), Json::array({500, 600})})},
                            {"localMethod", "table"},
                            {"localTable", "D"},
                            {"localTableForCity", {{"namePattern", "new york"}, {"table", "A"}}}};
  Json ca = testing::flatState("California", 0.05);
  // These amounts already contain 1.25 points of local tax, so only the rate above that adds
  // anything, in proportion to the state rate: 800 × 8 / 7.25 = 882.76 on top of 800 for a local
  // rate of 9.25.
  ca["optionalSalesTax"] = {{"stateRate", 7.25},
                            {"amounts", Json::array({Json::array({400, 450}), Json::array({725, 800})})},
                            {"localMethod", "ratio"},
                            {"localRateInTable", 1.25}};
  j["states"] = {{"NY", ny}, {"CA", ca}};
  return readStateTaxData(j);
}

// Inputs outside the table are tolerated: a large family uses the last column, a local rate below
// the built-in one adds nothing rather than subtracting, and an unknown state yields 0 instead of
// an error.
TEST(SalesTaxTableDeduction, RowsColumnsAndLocalAdditions) {
  const StateTaxData s = salesTaxStates();
  struct Case {
    const char* state;
    double income;
    double family;
    double localRate;
    std::optional<std::string> city;
    double expected;
  } cases[] = {
      {"NY", 30000, 1, 0, std::nullopt, 500},                               // second band, first column, no local rate
      {"NY", 30000, 9, 0, std::nullopt, 600},                               // family size held to the last column
      {"NY", 10000, 1, 4.5, std::string("Albany"), 300 + 100 * 4.5},        // table D
      {"NY", 10000, 1, 4.5, std::string("NEW YORK CITY"), 300 + 56 * 4.5},  // city pattern, any case
      {"CA", 30000, 2, 9.25, std::nullopt, 800 + 800 * (9.25 - 1.25) / 7.25},
      {"CA", 30000, 2, 1.0, std::nullopt, 800},  // below the rate already in the table
      {"TX", 30000, 2, 2.0, std::nullopt, 0},    // no row for the state
  };
  for (const auto& c : cases)
    EXPECT_NEAR(salesTaxTableDeduction(s, c.state, c.income, c.family, c.localRate, c.city), c.expected, 1e-9)
        << c.state;
}

// Runs the calculation with Texas as the default state table, so that state tax stays out of the
// federal figures. The arguments hold pointers to cfg and the tables, which need to live only
// until the call returns.
OrdinaryIncomeTaxResult ordinary(const TaxConfig& cfg, double gross, double count65 = 0,
                                 std::optional<double> magi = std::nullopt,
                                 std::optional<ItemizingInputs> itemizing = std::nullopt,
                                 const StateTaxData* states = nullptr) {
  static const StateTaxData tx = testing::statesOf(Json{{"TX", testing::noIncomeTaxState("Texas")}});
  OrdinaryIncomeTaxArgs a;
  a.grossIncome = gross;
  a.settings = &cfg;
  a.federal = &federal2026();
  a.states = states ? states : &tx;
  a.count65 = count65;
  a.magi = magi;
  a.itemizing = itemizing;
  return computeOrdinaryIncomeTax(a);
}

TEST(ComputeOrdinaryIncomeTax, StandardPathWithAddOnsAndCharity) {
  TaxConfig single = testing::taxesFor(FilingStatus::Single, "TX");
  auto r = ordinary(single, 100000);
  EXPECT_EQ(r.federalDeductionUsed, 16100);
  EXPECT_EQ(r.federalTaxableIncome, 83900);
  EXPECT_NEAR(r.federalTax, 5800 + 33500 * 0.22, 1e-9);  // 13,170
  EXPECT_EQ(r.federalUnusedDeduction, 0);

  // Non-itemizer charitable deduction from 2026: at most 1,000 (2,000 joint).
  single.itemizedDeductions.charitableGiving = 5000;
  r = ordinary(single, 100000);
  EXPECT_EQ(r.federalDeductionUsed, 17100);
  // The 16,100 standard deduction does not count for the minimum tax, so the charitable part is
  // all that remains here.
  EXPECT_EQ(r.federalAmtDeduction, 1000);

  TaxConfig joint = testing::taxesFor(FilingStatus::MarriedFilingJointly, "TX");
  joint.itemizedDeductions.charitableGiving = 5000;
  r = ordinary(joint, 30000, 2, 30000);
  // The sum is 32,200 + 15,300 + 2,000 = 49,500, more than the income. Taxable income stops at
  // zero and the remaining 19,500 is reported as unused.
  EXPECT_EQ(r.federalDeductionUsed, 32200 + 2 * (1650 + 6000) + 2000);
  EXPECT_EQ(r.federalTaxableIncome, 0);
  EXPECT_EQ(r.federalUnusedDeduction, 49500 - 30000);
  EXPECT_EQ(r.effectiveSeniorBonusPerPerson, 6000);
}

TEST(ComputeOrdinaryIncomeTax, ItemizingChoosesStandardOnATie) {
  TaxConfig cfg = testing::taxesFor(FilingStatus::Single, "TX");
  cfg.itemizedDeductions.enabled = true;
  // With no Texas income tax, this property tax is the whole state and local part; any state tax
  // would push the total past the tie.
  cfg.itemizedDeductions.propertyTaxPaid = 6100;
  cfg.itemizedDeductions.mortgageInterestPaid = 10000;  // 16,100 in all: equal to the standard deduction
  const ItemizingInputs it{100000, 2026, std::nullopt, std::nullopt};
  auto r = ordinary(cfg, 100000, 0, 100000, it);
  EXPECT_EQ(r.federalDeductionKind, "standard");
  EXPECT_EQ(r.federalDeductionUsed, 16100);

  cfg.itemizedDeductions.mortgageInterestPaid = 14000;  // 20,100 > 16,100
  // One person is now 65, which raises the competing standard deduction to 18,150 before the
  // bonus. Itemizing at 20,100 still wins.
  r = ordinary(cfg, 100000, 1, 100000, it);
  EXPECT_EQ(r.federalDeductionKind, "itemized");
  // The senior bonus (6,000 less 6% of 25,000 over 75,000) comes on top of itemized
  // deductions; the age-65 add-on does not.
  EXPECT_EQ(r.federalDeductionUsed, 20100 + 4500);
  EXPECT_EQ(r.federalAmtDeduction, 20100 - 6100);  // SALT is not deductible for the minimum tax
}

// Each call has a single fault, so the message shows which check fired: a valid income with an
// unknown state, then a known state with a negative income.
TEST(ComputeOrdinaryIncomeTax, ErrorsForNegativeIncomeAndMissingState) {
  const TaxConfig cfg = testing::taxesFor(FilingStatus::Single, "ZZ");
  try {
    ordinary(cfg, 1000);
    FAIL();
  } catch (const Error& e) { EXPECT_STREQ(e.what(), "No state tax data for 'ZZ' in year 2026"); }
  try {
    ordinary(testing::taxesFor(FilingStatus::Single, "TX"), -5);
    FAIL();
  } catch (const Error& e) { EXPECT_STREQ(e.what(), "computeOrdinaryIncomeTax: gross income must be >= 0 (got -5)"); }
}

// Goes through the registry with plain JSON, which also covers the reading of arguments and the
// writing of results. Both local taxes start from the 83,900 of federal taxable income, not from
// the gross 100,000.
TEST(ComputeOrdinaryIncomeTax, CallableByNameWithTheLocalTaxes) {
  Json args = Json::object();
  args["grossIncome"] = 100000;
  args["taxes"] = {
      {"filingStatus", "Single"},
      {"state", "TX"},
      {"county", {{"name", "Flat County"}, {"flatRate", 0.01}, {"brackets", Json::array()}}},
      {"city",
       {{"name", "Step City"},
        {"flatRate", 0},
        {"brackets", Json::array({Json{{"min", 50000}, {"rate", 0.02}}, Json{{"min", 0}, {"rate", 0.01}}})}}}};
  args["federal"] = testing::federal2026Json();
  args["states"] = {{"year", 2026}, {"states", {{"TX", testing::noIncomeTaxState("Texas")}}}};
  const Json r = bindings::callValue("computeOrdinaryIncomeTax", args);
  EXPECT_EQ(r["federalTaxableIncome"].get<double>(), 83900);
  EXPECT_NEAR(r["countyTax"].get<double>(), 839, 1e-9);               // 1% of federal taxable income
  // The city's brackets arrive in reverse order and without upper ends, so each must end where the
  // next one starts: 50,000 × 1% + 33,900 × 2% = 1,178.
  EXPECT_NEAR(r["cityTax"].get<double>(), 500 + 33900 * 0.02, 1e-9);  // brackets sorted by their start
  EXPECT_EQ(r["stateTax"].get<double>(), 0);
}

}  // namespace
}  // namespace vel::tax
