// The state mechanisms of the built-in 2026 tables, applied by the tax rules:
// each row's expectation is worked by hand from the state's published figures
// (the arithmetic is written beside it), so a wrong figure in the data or a wrong
// reading of a mechanism shows here.
#include <gtest/gtest.h>

#include <string>

#include "refdata/store.hpp"
#include "rules/tax/state.hpp"
#include "rules/tax/state_finish.hpp"
#include "rules/tax/tax_inputs.hpp"

namespace vel::refdata {
namespace {

using tax::FilingStatus;

tax::StateTaxRules stateRules(const char* code) {
  return tax::readStateTaxRules(bundledRefData()->value()["states"]["states"][code]);
}

const tax::FederalTaxData& federalTables() {
  static const tax::FederalTaxData federal = tax::readFederalTaxData(bundledRefData()->value()["federal"]);
  return federal;
}

// Total state deduction (standard deduction after its mechanisms, age amounts and
// exemptions) for a single filer whose only income is ordinary income equal to AGI.
double singleDeduction(const char* code, double agi, double count65 = 0) {
  tax::StateOrdinaryInput in;
  in.grossIncome = agi;
  in.agiMeasure = agi;
  in.count65 = count65;
  in.status = FilingStatus::Single;
  in.federalSchedule = &federalTables().single;
  return tax::computeStateOrdinaryTax(stateRules(code), in).stateDeductionTotal;
}

TEST(StateMechanisms, DeductionsAndExemptions) {
  struct Case {
    const char* code;
    double agi;
    double count65;
    double expected;
    const char* working;
  };
  const Case cases[] = {
      // Alabama: 3,000 less 25 per whole 500 above 25,500, floor 2,500; exemption 1,500.
      {"AL", 25999, 0, 4500, "no whole step: 3,000 + 1,500"},
      {"AL", 26000, 0, 4475, "one step: 2,975 + 1,500"},
      {"AL", 26499, 0, 4475, "still one step"},
      {"AL", 40000, 0, 4000, "29 steps would give 2,275; floor 2,500 + 1,500"},
      // Connecticut: exemption 15,000 less 1,000 per started 1,000 above 30,000.
      {"CT", 30000, 0, 15000, "at the start"},
      {"CT", 30001, 0, 14000, "one started step"},
      {"CT", 44000, 0, 1000, "14 steps"},
      {"CT", 44001, 0, 0, "15 steps, not below 0"},
      // Ohio: exemption of the first band at or above AGI; none from 500,000.
      {"OH", 40000, 0, 2400, "band up to 40,000"},
      {"OH", 40001, 0, 2150, "band up to 80,000"},
      {"OH", 500000, 0, 0, "zero at or above 500,000"},
      // New Mexico: federal 16,100 + sliding 2,500 − 15% above 20,000; age-65 band.
      {"NM", 30000, 0, 17100, "16,100 + (2,500 − 1,500)"},
      {"NM", 40000, 0, 16100, "sliding exemption gone"},
      {"NM", 18000, 1, 28650, "16,100 + federal age-65 2,050 + 2,500 + band 8,000"},
      // Wisconsin: 13,960 − 12% of state income above 19,550; exemption 700.
      {"WI", 19550, 0, 14660, "13,960 + 700"},
      {"WI", 30000, 0, 13406, "13,960 − 1,254 + 700"},
      {"WI", 200000, 0, 700, "deduction phased out fully"},
      // Rhode Island: 11,200 + 5,250 scaled by 1 − 0.2 × started 7,450s above 261,000.
      {"RI", 261000, 0, 16450, "at the start"},
      {"RI", 261001, 0, 13160, "× 0.8"},
      {"RI", 268451, 0, 9870, "two started increments, × 0.6"},
      {"RI", 300000, 0, 0, "six increments, not below 0"},
      // Mississippi: 2,300 + exemption 6,000; 1,500 more at 65.
      {"MS", 50000, 0, 8300, "2,300 + 6,000"},
      {"MS", 50000, 1, 9800, "+ 1,500"},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(singleDeduction(c.code, c.agi, c.count65), c.expected, 1e-6)
        << c.code << " " << c.agi << ": " << c.working;

  // Maine: 15,700 − 0.2093… × (AGI − 102,250); exemption 5,300 − 4.24% above 341,000.
  EXPECT_NEAR(singleDeduction("ME", 150000), 15700 - 0.20933333333333334 * 47750 + 5300, 1e-6);
  EXPECT_NEAR(singleDeduction("ME", 400000), 5300 - 0.0424 * 59000, 1e-6);  // deduction 0, exemption 2,798.40
}

TEST(StateMechanisms, ScheduleLowIncomeScheduleAndAddedAmount) {
  struct Case {
    const char* code;
    double taxable;
    double expected;
    const char* working;
  };
  const Case cases[] = {
      {"AL", 10000, 460, "2% × 500 + 4% × 2,500 + 5% × 7,000"},
      {"CA", 50000, 1534.89, "110.79 + 2% × 15,185 + 4% × 15,188 + 6% × 8,548"},
      {"NY", 100000, 5331.75, "331.5 + 140.8 + 113.3 + 3,604.5 + 5.9% × 19,350"},
      // Arkansas at or below 94,700 uses the low-income table.
      {"AR", 20000, 392, "2% × 5,600 + 3% × 4,800 + 3.4% × 4,000"},
      {"AR", 94700, 3136.7, "112 + 144 + 353.6 + 3.7% × 68,300"},
      // Above it: 2% × 4,700 + 3.7% above, less 290 + 10 − 10 × started 100s.
      {"AR", 94750, 3135.85, "3,425.85 − 290"},
      {"AR", 95000, 3165.1, "3,435.10 − (300 − 30)"},
      // Ohio: 0% to 26,050 then 2.75%, plus 332 once taxable income exceeds 26,050.
      {"OH", 26050, 0, "nothing added at the threshold"},
      {"OH", 26051, 332.0275, "2.75% × 1 + 332"},
  };
  for (const auto& c : cases) {
    const auto rules = stateRules(c.code);
    EXPECT_NEAR(tax::scheduleTax(c.taxable, tax::stateScheduleFor(rules, FilingStatus::Single)), c.expected, 1e-6)
        << c.code << " " << c.taxable << ": " << c.working;
  }
}

TEST(StateMechanisms, NewYorkRecapture) {
  const auto ny = stateRules("NY");
  // Schedule tax on 100,000 is 5,331.75; 5.9% of it is 5,900.
  struct Case {
    double taxable, agi, expected;
    const char* working;
  };
  const Case cases[] = {
      {100000, 107650, 0, "income at the start"},
      {100000, 132650, 284.125, "halfway: (5,900 − 5,331.75) × 0.5"},
      {100000, 200000, 568.25, "full phase-in"},
      {300000, 300000, 2614, "step over 215,400: 567 + 2,047 × min(84,600, 50,000) / 50,000"},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(tax::stateTaxBenefitRecapture(ny, FilingStatus::Single, c.taxable, c.agi), c.expected, 1e-6)
        << c.taxable << " / " << c.agi << ": " << c.working;
}

TEST(StateMechanisms, ConnecticutAddOns) {
  const auto ct = stateRules("CT");
  const auto& addOns = *tax::stateScheduleFor(ct, FilingStatus::Single).taxAddOnByAgi;
  struct Case {
    double agi, expected;
    const char* working;
  };
  const Case cases[] = {
      {56500, 0, "at the first threshold"},
      {56501, 25, "one started 5,000"},
      {61501, 50, "two"},
      {110000, 275, "11 steps capped at 250, plus one step of the second entry"},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(tax::stateTaxAddOn(addOns, c.agi), c.expected, 1e-9) << c.agi << ": " << c.working;
}

}  // namespace
}  // namespace vel::refdata
