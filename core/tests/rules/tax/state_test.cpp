// State and local income tax on ordinary income. Each case writes a small state
// record with one mechanism, using the figures of the state whose law it models
// (the 2026 rows quoted beside each case), and checks the arithmetic by hand.
#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "rules/tax/federal.hpp"
#include "rules/tax/state.hpp"

namespace vel::tax {
namespace {

using testing::federal2026;

// A state with the same flat 5% schedule and deduction for every status, plus `extra`
// top-level fields and `schedule` fields merged into each status.
StateTaxRules stateWith(const Json& extra, const Json& schedule = Json::object(), double standardDeduction = 0) {
  Json s = testing::flatState("Test", 0.05, standardDeduction);
  for (const char* k : {"single", "marriedFilingJointly", "headOfHousehold", "marriedFilingSeparately"})
    for (auto it = schedule.begin(); it != schedule.end(); ++it) s[k][it.key()] = it.value();
  for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
  return readStateTaxRules(s);
}

struct Inputs {
  double g = 0;
  std::optional<double> m{};
  FilingStatus status = FilingStatus::Single;
  std::vector<double> ages{70};
  double k = 0;
  std::optional<StateIncomeBreakdown> b{};
};

StateOrdinaryResult run(const StateTaxRules& st, const Inputs& r) {
  StateOrdinaryInput in;
  in.grossIncome = r.g;
  in.agiMeasure = r.m.value_or(r.g);
  in.count65 = r.k;
  in.ages = r.ages;
  in.status = r.status;
  in.federalSchedule = &federalScheduleFor(federal2026(), r.status);
  in.breakdown = r.b ? &*r.b : nullptr;
  return computeStateOrdinaryTax(st, in);
}

StateIncomeBreakdown ssOnly(double taxable, double gross, double excess) {
  StateIncomeBreakdown b;
  b.taxableSs = taxable;
  b.socialSecurityGross = gross;
  b.ssExcessOverBase = excess;
  return b;
}

TEST(StateOrdinaryTax, NoIncomeTaxReportsZeros) {
  const StateTaxRules tx = readStateTaxRules(testing::noIncomeTaxState("Texas"));
  const auto r = run(tx, {.g = 250000, .ages = {70, 68}});
  EXPECT_EQ(r.stateTax, 0);
  EXPECT_EQ(r.stateTaxableIncome, 0);
  EXPECT_EQ(r.stateAdjustedGross, 0);
  EXPECT_EQ(r.stateGainsExclusionRoom, (TaxpayerValues{0, 0}));
}

TEST(StateOrdinaryTax, SocialSecurityCeilings) {
  // Connecticut: exempt below 75,000 single; above it, taxable benefits less 25% of
  // the smaller of gross benefits and provisional income over the base amount.
  const StateTaxRules ct =
      stateWith({{"retirementExemptions",
                  {{"socialSecurity", true},
                   {"socialSecurityIncomeCeiling",
                    {{"single", 75000}, {"married", 100000}, {"aboveCeilingReduction", {{"rate", 0.25}}}}}}}});
  // Vermont: full exemption below 55,000, falling linearly to nothing at 65,000.
  const StateTaxRules vt = stateWith(
      {{"retirementExemptions",
        {{"socialSecurity", true},
         {"socialSecurityIncomeCeiling",
          {{"single", 55000}, {"married", 70000}, {"phaseOutEndSingle", 65000}, {"phaseOutEndMarried", 80000}}}}}});
  struct Case {
    const char* name;
    const StateTaxRules* st;
    double g;
    StateIncomeBreakdown b;
    double expectedAdjusted;
  } cases[] = {
      {"CT below ceiling", &ct, 60000, ssOnly(20000, 30000, 15000), 40000},
      {"CT above ceiling", &ct, 80000, ssOnly(20000, 30000, 15000), 80000 - (20000 - 0.25 * 15000)},
      {"VT below ceiling", &vt, 54999, ssOnly(10000, 20000, 0), 44999},
      {"VT halfway", &vt, 60000, ssOnly(10000, 20000, 0), 55000},
      {"VT at the end", &vt, 65000, ssOnly(10000, 20000, 0), 65000},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(run(*c.st, {.g = c.g, .b = c.b}).stateAdjustedGross, c.expectedAdjusted, 1e-9) << c.name;
}

TEST(StateOrdinaryTax, MinnesotaSubtractionTakesTheLargerMethod) {
  const Json sub = {{"simplified",
                     {{"threshold",
                       {{"single", 86410},
                        {"marriedFilingJointly", 110780},
                        {"headOfHousehold", 86410},
                        {"marriedFilingSeparately", 55390}}},
                      {"step",
                       {{"single", 4000},
                        {"marriedFilingJointly", 4000},
                        {"headOfHousehold", 4000},
                        {"marriedFilingSeparately", 2000}}},
                      {"stepFraction", 0.1}}},
                    {"alternate",
                     {{"max",
                       {{"single", 4560},
                        {"marriedFilingJointly", 5840},
                        {"headOfHousehold", 4560},
                        {"marriedFilingSeparately", 2920}}},
                      {"threshold",
                       {{"single", 69250},
                        {"marriedFilingJointly", 88630},
                        {"headOfHousehold", 69250},
                        {"marriedFilingSeparately", 44315}}},
                      {"rate", 0.2}}}};
  const StateTaxRules mn =
      stateWith({{"retirementExemptions", {{"socialSecurity", false}, {"socialSecuritySubtraction", sub}}}});
  // 4,000 over the threshold: one step, 90% of 20,000 (the alternate gives only 2,328).
  EXPECT_NEAR(run(mn, {.g = 90410, .b = ssOnly(20000, 30000, 0)}).stateAdjustedGross, 90410 - 18000, 1e-9);
  // Far above: simplified is 0, alternate max(0, 4,560 − 0.2 × 60,750) = 0.
  EXPECT_NEAR(run(mn, {.g = 130000, .b = ssOnly(20000, 30000, 0)}).stateAdjustedGross, 130000, 1e-9);
}

TEST(StateOrdinaryTax, PennsylvaniaIraShareBelowSixty) {
  const StateTaxRules pa =
      stateWith({{"retirementExemptions",
                  {{"socialSecurity", true}, {"pension", true}, {"taxDeferredQualified", true}, {"iraMinAge", 60}}}});
  StateIncomeBreakdown b;
  b.taxDeferredWithdrawals = 10000;
  b.iraShareOfDeferred = 0.4;
  b.pension = 5000;
  b.perPerson = {PersonIncome{5000, 10000, 0, 0, 0}};
  EXPECT_NEAR(run(pa, {.g = 30000, .ages = {59}, .b = b}).stateAdjustedGross, 30000 - 5000 - 6000,
              1e-9);  // 4,000 stays taxable
  EXPECT_NEAR(run(pa, {.g = 30000, .ages = {60}, .b = b}).stateAdjustedGross, 30000 - 5000 - 10000, 1e-9);
}

StateIncomeBreakdown pensionOf(std::vector<double> perPerson, double ss = 0) {
  StateIncomeBreakdown b;
  for (double p : perPerson) {
    b.pension += p;
    b.perPerson.push_back(PersonIncome{p, 0, ss, ss, 0});
    b.taxableSs += ss;
    b.socialSecurityGross += ss;
  }
  return b;
}

TEST(StateOrdinaryTax, RetirementExclusionTiersAndCeilings) {
  // Georgia: 65,000 from 65, 35,000 from 62, tiers listed highest age first.
  const Json tiers =
      Json::array({Json{{"minAge", 65}, {"perPersonCap", 65000}}, Json{{"minAge", 62}, {"perPersonCap", 35000}}});
  const StateTaxRules ga = stateWith({{"retirementExclusion", {{"tiers", tiers}, {"appliesTo", "retirement"}}}});
  const StateTaxRules capped =
      stateWith({{"retirementExclusion",
                  {{"tiers", tiers}, {"appliesTo", "retirement"}, {"incomeCeiling", {{"single", 100000}}}}}});
  struct Case {
    const char* name;
    const StateTaxRules* st;
    double g;
    double age;
    double pension;
    double expectedAdjusted;
  } cases[] = {
      {"62 tier", &ga, 80000, 63, 50000, 80000 - 35000},
      {"no tier yet", &ga, 80000, 61, 50000, 80000},
      {"65 tier, limited by income", &ga, 80000, 66, 50000, 30000},
      {"at the ceiling", &capped, 100000, 66, 50000, 50000},
      {"above the ceiling", &capped, 100001, 66, 50000, 100001},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(run(*c.st, {.g = c.g, .ages = {c.age}, .b = pensionOf({c.pension})}).stateAdjustedGross,
                c.expectedAdjusted, 1e-9)
        << c.name;
}

TEST(StateOrdinaryTax, CombinedPhaseOutIsTakenOnceFromTheHousehold) {
  // Virginia: 12,000 per person from 65, less 1 per dollar of AGI (without taxable
  // Social Security) over 75,000 for a joint return, taken from the combined amount.
  const StateTaxRules va = stateWith({{"retirementExclusion",
                                       {{"tiers", Json::array({Json{{"minAge", 65}, {"perPersonCap", 12000}}})},
                                        {"appliesTo", "anyIncome"},
                                        {"phaseOut",
                                         {{"startSingle", 50000},
                                          {"startMarried", 75000},
                                          {"ratePerDollar", 1},
                                          {"excludesSocialSecurity", true},
                                          {"reducesCombined", true}}}}}});
  const auto r =
      run(va, {.g = 90000, .status = FilingStatus::MarriedFilingJointly, .ages = {66, 67}, .b = pensionOf({0, 0})});
  EXPECT_NEAR(r.stateAdjustedGross, 90000 - (24000 - 15000), 1e-9);
}

TEST(StateOrdinaryTax, IncomeBandsWithTheUnusedAllowance) {
  // New Jersey: one household exclusion from 62; up to 100,000 capped at 75,000
  // single; the unused allowance offsets other income when earned income ≤ 3,000.
  const Json ex = {
      {"tiers", Json::array({Json{{"minAge", 62}, {"perPersonCap", 100000}}})},
      {"appliesTo", "retirement"},
      {"perHousehold", true},
      {"incomeBands",
       Json::array({Json{{"upTo", 100000},
                         {"cap", {{"single", 75000}, {"married", 100000}, {"marriedFilingSeparately", 50000}}}},
                    Json{{"upTo", 125000},
                         {"fraction", {{"single", 0.375}, {"married", 0.5}, {"marriedFilingSeparately", 0.25}}}}})},
      {"unusedCapOffsetsOtherIncome", {{"maxEarnedIncome", 3000}}}};
  const StateTaxRules nj = stateWith({{"retirementExclusion", ex}});
  auto r = run(nj, {.g = 90000, .ages = {63}, .b = pensionOf({40000})});
  EXPECT_NEAR(r.stateAdjustedGross, 50000, 1e-9);
  EXPECT_NEAR(r.stateDeductionTotal, 35000, 1e-9);  // 75,000 − 40,000 left over
  r = run(nj, {.g = 110000, .ages = {63}, .b = pensionOf({40000})});
  EXPECT_NEAR(r.stateAdjustedGross, 110000 - 0.375 * 40000, 1e-9);
  EXPECT_NEAR(r.stateDeductionTotal, 0.375 * 110000 - 0.375 * 40000, 1e-9);
  r = run(nj, {.g = 160000, .ages = {63}, .b = pensionOf({40000})});  // above the last band
  EXPECT_NEAR(r.stateAdjustedGross, 160000, 1e-9);
  EXPECT_NEAR(r.stateDeductionTotal, 0, 1e-9);
}

TEST(StateOrdinaryTax, DeductionsAndExemptionsCombineInOrder) {
  struct Case {
    const char* name;
    StateTaxRules st;
    Inputs inputs;
    double expectedDeduction;
  } cases[] = {
      // Alabama single: 3,000 less 25 per whole 500 of state income over 25,500, floor 2,500.
      {"step-down",
       stateWith(
           {},
           {{"standardDeductionStepDown", {{"start", 25500}, {"step", 500}, {"amountPerStep", 25}, {"floor", 2500}}}},
           3000),
       {.g = 26600},
       2950},
      {"step-down floor",
       stateWith(
           {},
           {{"standardDeductionStepDown", {{"start", 25500}, {"step", 500}, {"amountPerStep", 25}, {"floor", 2500}}}},
           3000),
       {.g = 60000},
       2500},
      // Rhode Island: 20% of deduction and exemption per started 5,000 above the start.
      {"step phase-out at start",
       stateWith({},
                 {{"personalExemption", 5000},
                  {"deductionStepPhaseOut", {{"start", 100000}, {"increment", 5000}, {"stepFraction", 0.2}}}},
                 10000),
       {.g = 100000},
       15000},
      {"step phase-out one dollar over",
       stateWith({},
                 {{"personalExemption", 5000},
                  {"deductionStepPhaseOut", {{"start", 100000}, {"increment", 5000}, {"stepFraction", 0.2}}}},
                 10000),
       {.g = 100001},
       12000},
      // Illinois: 2,925 exemption, none above 250,000.
      {"exemption limit",
       stateWith({}, {{"personalExemption", 2925}, {"personalExemptionAgiLimit", 250000}}),
       {.g = 250001},
       0},
      // Ohio: 2,400 per person up to 40,000, two people on a joint return.
      {"exemption by AGI",
       stateWith({}, {{"personalExemptionByAgi",
                       {{"bands", Json::array({Json{{"upToAgi", 40000}, {"perPerson", 2400}},
                                               Json{{"upToAgi", 80000}, {"perPerson", 2150}}})},
                        {"zeroAtOrAbove", 500000}}}}),
       {.g = 40000, .status = FilingStatus::MarriedFilingJointly, .ages = {70, 70}},
       4800},
      {"exemption by AGI past the bands",
       stateWith(
           {}, {{"personalExemptionByAgi", {{"bands", Json::array({Json{{"upToAgi", 40000}, {"perPerson", 2400}}})}}}}),
       {.g = 40001},
       0},
      // Connecticut single: 15,000 less 1,000 per started 1,000 over 30,000.
      {"exemption step phase-out",
       stateWith({}, {{"personalExemption", 15000},
                      {"personalExemptionStepPhaseOut", {{"start", 30000}, {"step", 1000}, {"amountPerStep", 1000}}}}),
       {.g = 32500},
       12000},
      // Colorado: federal deduction and age-65 add-ons, capped at 2,000 joint above 300,000 AGI.
      {"conformity with a cap",
       stateWith({{"federalDeductionConformity",
                   {{"standard", true},
                    {"age65", true},
                    {"seniorDeduction", true},
                    {"standardCapAboveAgi", {{"agi", 300000}, {"single", 1000}, {"married", 2000}}}}}}),
       {.g = 350000, .status = FilingStatus::MarriedFilingJointly, .ages = {70, 70}, .k = 2},
       2000},
      {"conformity below the cap",
       stateWith({{"federalDeductionConformity", {{"standard", true}, {"age65", true}, {"seniorDeduction", false}}}}),
       {.g = 100000, .status = FilingStatus::MarriedFilingJointly, .ages = {70, 70}, .k = 2},
       32200 + 2 * 1650},
  };
  for (const auto& c : cases) EXPECT_NEAR(run(c.st, c.inputs).stateDeductionTotal, c.expectedDeduction, 1e-9) << c.name;
}

TEST(ScheduleTax, LowIncomeScheduleAndFixedAddition) {
  // Arkansas: up to 94,700 the low-income brackets; above, the regular tax less
  // 290 + 10 − 10 per started 100 over 94,700.
  FilingStatusTaxRules ar = readFilingStatusTaxRules(
      {{"standardDeduction", 0},
       {"brackets", Json::array({Json{{"rate", 0.02}, {"min", 0}, {"max", 5000}},
                                 Json{{"rate", 0.039}, {"min", 5000}, {"max", nullptr}}})},
       {"lowIncomeSchedule",
        {{"upTo", 94700},
         {"firstReduction", 290},
         {"decrement", 10},
         {"step", 100},
         {"brackets", Json::array({Json{{"rate", 0}, {"min", 0}, {"max", 5600}},
                                   Json{{"rate", 0.02}, {"min", 5600}, {"max", 11200}},
                                   Json{{"rate", 0.03}, {"min", 11200}, {"max", 16000}},
                                   Json{{"rate", 0.034}, {"min", 16000}, {"max", 26400}},
                                   Json{{"rate", 0.037}, {"min", 26400}, {"max", nullptr}}})}}}});
  const double regular94750 = 100 + 89750 * 0.039;
  EXPECT_NEAR(scheduleTax(94700, ar), 112 + 144 + 353.6 + 68300 * 0.037, 1e-9);
  EXPECT_NEAR(scheduleTax(94750, ar), regular94750 - 290, 1e-9);    // one started step
  EXPECT_NEAR(scheduleTax(100000, ar), 100 + 95000 * 0.039, 1e-9);  // reduction used up
  // Ohio: 0% to 26,050, 2.75% above, plus 332 above 26,050.
  FilingStatusTaxRules oh =
      readFilingStatusTaxRules({{"standardDeduction", 0},
                                {"brackets", Json::array({Json{{"rate", 0}, {"min", 0}, {"max", 26050}},
                                                          Json{{"rate", 0.0275}, {"min", 26050}, {"max", nullptr}}})},
                                {"addedAboveThreshold", {{"threshold", 26050}, {"amount", 332}}}});
  EXPECT_EQ(scheduleTax(26050, oh), 0);
  EXPECT_NEAR(scheduleTax(30000, oh), 3950 * 0.0275 + 332, 1e-9);
}

TEST(LocalIncomeTax, FlatAndBracketed) {
  LocalTax flat{"County", 0.0125, {}};
  LocalTax steps{"City", 0, {{10000, 0.02}, {0, 0.01}}};
  LocalTax highStart{"City", 0, {{20000, 0.03}}};
  EXPECT_NEAR(localIncomeTax(40000, flat), 500, 1e-9);
  EXPECT_NEAR(localIncomeTax(40000, steps), 100 + 600, 1e-9);
  EXPECT_EQ(localIncomeTax(15000, highStart), 0);
  EXPECT_EQ(localIncomeTax(15000, std::nullopt), 0);
}

TEST(StatePhaseOuts, ZeroWidthsAndStepsGiveNoInfinity) {
  // The bundle schema refuses these; the arithmetic still stays finite.
  const StateTaxRules zero = stateWith(
      {{"retirementExclusion",
        {{"tiers", Json::array({Json{{"minAge", 0}, {"perPersonCap", 10000}}})},
         {"appliesTo", "retirement"},
         {"fractionPhaseOut",
          {{"start",
            {{"single", 50000}, {"marriedFilingJointly", 0}, {"headOfHousehold", 0}, {"marriedFilingSeparately", 0}}},
           {"width",
            {{"single", 0}, {"marriedFilingJointly", 0}, {"headOfHousehold", 0}, {"marriedFilingSeparately", 0}}}}}}}},
      {{"deductionStepPhaseOut", {{"start", 50000}, {"increment", 0}, {"stepFraction", 0.5}}},
       {"personalExemptionStepPhaseOut", {{"start", 50000}, {"step", 0}, {"amountPerStep", 0}}},
       {"personalExemption", 1000}},
      5000);
  for (double g : {40000.0, 50000.0, 60000.0}) {
    const auto r = run(zero, {.g = g, .ages = {70}, .b = pensionOf({20000})});
    EXPECT_TRUE(std::isfinite(r.stateTax)) << g;
    EXPECT_TRUE(std::isfinite(r.stateDeductionTotal)) << g;
    EXPECT_TRUE(std::isfinite(r.stateAdjustedGross)) << g;
  }
  // Above the start everything is phased out at once; at the start nothing is.
  EXPECT_NEAR(run(zero, {.g = 60000, .ages = {70}, .b = pensionOf({20000})}).stateDeductionTotal, 0, 1e-9);
  EXPECT_NEAR(run(zero, {.g = 50000, .ages = {70}, .b = pensionOf({20000})}).stateAdjustedGross, 40000, 1e-9);
}

}  // namespace
}  // namespace vel::tax
