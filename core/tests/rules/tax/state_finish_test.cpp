// The state's deduction for federal tax, its taxes on gains, benefit recapture and
// credits, with records written from the statutes named in each case.
#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "rules/tax/state_finish.hpp"

namespace vel::tax {
namespace {

// Starts from the flat-rate fixture, 5% unless told otherwise, lays the top-level keys of extra
// over it and parses the result with readStateTaxRules, so the cases exercise the reader as well
// as the calculation. A key is replaced whole, not merged, so a nested block must be given
// complete. An empty extra leaves the plain flat state.
StateTaxRules withRules(const Json& extra, double rate = 0.05) {
  Json s = testing::flatState("Test", rate);
  for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
  return readStateTaxRules(s);
}

// The order is single, joint, head of household, separate. All four are plain doubles, so a
// swapped pair would still compile and only show up as a wrong amount.
Json perStatus(double s, double j, double h, double m) {
  return {{"single", s}, {"marriedFilingJointly", j}, {"headOfHousehold", h}, {"marriedFilingSeparately", m}};
}

// Three ways to limit the deduction: a fraction chosen by AGI and then capped, a maximum chosen by
// AGI, and no limit at all. The first two numbers of the arguments are the federal tax and its
// NIIT part; the last two are incomes, kept equal in each case so that the band is the same
// whichever one is read.
TEST(StateFederalTaxDeduction, FractionsCapsAndMaximaByAgi) {
  // Missouri (RSMo 143.171): 35/25/15/5% by state AGI, at most 5,000 single.
  const StateTaxRules mo = withRules(
      {{"federalTaxDeduction",
        {{"fractionByStateAgi",
          Json::array({Json{{"upTo", 25000}, {"fraction", 0.35}}, Json{{"upTo", 50000}, {"fraction", 0.25}},
                       Json{{"upTo", 100000}, {"fraction", 0.15}}, Json{{"upTo", 125000}, {"fraction", 0.05}}})},
         {"cap", perStatus(5000, 10000, 5000, 5000)}}}});
  // Oregon (ORS 316.680): up to 8,500, stepping down above 125,000 (250,000 joint and head of household).
  const StateTaxRules orState = withRules(
      {{"federalTaxDeduction",
        {{"maxByAgi",
          {{"single", Json::array({Json{{"below", 125000}, {"max", 8500}}, Json{{"below", 130000}, {"max", 6800}}})},
           {"married", Json::array({Json{{"below", 250000}, {"max", 8500}}})},
           {"marriedFilingSeparately", Json::array({Json{{"below", 125000}, {"max", 4250}}})}}}}}});
  // With neither a fraction nor a maximum the whole federal tax is deductible, and the flag adds
  // the NIIT to it: 10,000 + 500 = 10,500.
  const StateTaxRules al = withRules({{"federalTaxDeduction", {{"includesNiit", true}}}});
  // The rows point at the rule sets above instead of copying them, so those locals must stay
  // declared before the table and alive through the loop. Expected values by hand: 4,000 × 25% =
  // 1,000; 20,000 × 35% = 7,000, held to the 5,000 cap; 200,000 is under the married limit of
  // 250,000 but past the single list's 130,000, which gives 8,500 and 0.
  struct Case {
    const char* name;
    const StateTaxRules* st;
    FilingStatus status;
    FederalTaxDeductionArgs a;
    double expected;
  } cases[] = {
      {"MO above the last band", &mo, FilingStatus::Single, {4000, 0, 130000, 130000}, 0},
      {"MO 25%", &mo, FilingStatus::Single, {4000, 0, 40000, 40000}, 1000},
      {"MO capped", &mo, FilingStatus::Single, {20000, 0, 20000, 20000}, 5000},
      {"OR head of household uses the married list",
       &orState,
       FilingStatus::HeadOfHousehold,
       {10000, 0, 200000, 200000},
       8500},
      {"OR single past the list", &orState, FilingStatus::Single, {10000, 0, 200000, 200000}, 0},
      {"AL with NIIT", &al, FilingStatus::Single, {10000, 500, 300000, 300000}, 10500},
  };
  for (const auto& c : cases) EXPECT_NEAR(stateFederalTaxDeduction(*c.st, c.status, c.a), c.expected, 1e-9) << c.name;
}

// Checks first how much of the gains and dividends stays taxable, then the tax on a gain that sits
// on top of ordinary income.
TEST(StateGains, ExclusionsAndPreferentialRates) {
  const StateTaxRules all = withRules({{"capitalGainsExclusion", {{"fraction", 1.0}}}});
  const StateTaxRules flat = withRules({{"capitalGainsExclusion", {{"flatMax", 5000}}}});
  const StateTaxRules withDividends =
      withRules({{"capitalGainsExclusion", {{"fraction", 0.4}, {"includesQualifiedDividends", true}}}});
  EXPECT_EQ(stateTaxableGains(10000, 2000, all), 2000);  // dividends stay taxed
  // The flat exclusion stops at the gain itself: 3,000 less up to 5,000 is 0, not −2,000.
  EXPECT_EQ(stateTaxableGains(3000, 0, flat), 0);
  EXPECT_EQ(stateTaxableGains(8000, 0, flat), 3000);
  // With dividends included, the 40% comes off the sum: 12,000 × 0.6 = 7,200. Taking it off the
  // gains alone would leave 8,000.
  EXPECT_NEAR(stateTaxableGains(10000, 2000, withDividends), 12000 * 0.6, 1e-9);

  // Montana (MCA 15-30-2103): 3% up to 47,500 of taxable income, 4.1% above.
  const StateTaxRules mt =
      withRules({{"preferentialLtcg",
                  {{"lowRate", 0.03}, {"highRate", 0.041}, {"threshold", perStatus(47500, 95000, 71250, 47500)}}}});
  // Ordinary income of 50,000 already fills the 47,500 band, so the whole 10,000 gain is taxed at
  // 4.1%.
  EXPECT_NEAR(computeStateLtcgTax(50000, 10000, FilingStatus::Single, mt), 410, 1e-9);
  // Ordinary income uses the low band first, leaving 47,500 − 40,000 = 7,500 of the gain at 3% and
  // the other 2,500 at 4.1%: 225 + 102.50 = 327.50.
  EXPECT_NEAR(computeStateLtcgTax(40000, 10000, FilingStatus::Single, mt), 7500 * 0.03 + 2500 * 0.041, 1e-9);
  // Otherwise stacked on ordinary income by the schedule.
  EXPECT_NEAR(computeStateLtcgTax(40000, 10000, FilingStatus::Single, withRules({})), 500, 1e-9);
  EXPECT_EQ(
      computeStateLtcgTax(40000, 10000, FilingStatus::Single, readStateTaxRules(testing::noIncomeTaxState("Texas"))),
      0);
}

// Recapture takes back the benefit of the lower bracket as AGI rises. Up to firstBreak of taxable
// income it is the flat-rate tax less the schedule tax, times the phased-in share; above that, a
// step supplies a base plus a phased increment.
TEST(StateBenefitRecapture, PhasesInAboveTheStart) {
  // New York's shape on a two-bracket schedule: 4% to 10,000, 6% above.
  Json s = testing::flatState("Test", 0.06);
  // The flat fixture has a single rate and so no bracket benefit to recapture; the two brackets
  // create one. At 50,000 the schedule gives 400 + 2,400 = 2,800 against 3,000 at a flat 6%, a
  // benefit of 200.
  for (const char* k : {"single", "marriedFilingJointly", "headOfHousehold", "marriedFilingSeparately"})
    s[k]["brackets"] = Json::array(
        {Json{{"rate", 0.04}, {"min", 0}, {"max", 10000}}, Json{{"rate", 0.06}, {"min", 10000}, {"max", nullptr}}});
  const Json set = {{"firstBreak", 200000},
                    {"flatRate", 0.06},
                    {"steps", Json::array({Json{{"over", 200000}, {"base", 567}, {"increment", 2047}}})}};
  s["taxBenefitRecapture"] = {
      {"startAgi", 100000},
      {"phaseWidth", 50000},
      {"flatAbove", 1000000},
      {"topRate", 0.06},
      {"bySet",
       {{"single", set}, {"marriedFilingJointly", set}, {"headOfHousehold", set}, {"marriedFilingSeparately", set}}}};
  const StateTaxRules ny = readStateTaxRules(s);
  // The phased share is the AGI above the start divided by 50,000, held to 1. For taxable income
  // of 300,000 it is measured from the step's 200,000 and not from startAgi: (225,000 − 200,000) /
  // 50,000 = 0.5, so 567 + 1,023.50 = 1,590.50. Measured from 100,000 it would already be 1.
  struct Case {
    double taxable;
    double agi;
    double expected;
  } cases[] = {
      {50000, 100000, 0},     // at the start AGI
      {50000, 125000, 100},   // halfway: (3,000 − 2,800) × 0.5
      {50000, 150000, 200},   // full flat rate
      {50000, 2000000, 200},  // above flatAbove: all of it at the top rate
      {300000, 225000, 567 + 2047 * 0.5},
      {300000, 190000, 0},  // AGI not above the step
  };
  for (const auto& c : cases)
    EXPECT_NEAR(stateTaxBenefitRecapture(ny, FilingStatus::Single, c.taxable, c.agi), c.expected, 1e-9)
        << c.taxable << " " << c.agi;
}

TEST(StatePersonalCredits, ExemptionCreditsAgeCreditsAndLimits) {
  // California: 153 per exemption and per person 65+, less 6 per started 2,500 over the threshold.
  const StateTaxRules ca = withRules({{"personalCredits",
                                       {{"perExemption", 153},
                                        {"exemptions", perStatus(1, 2, 1, 1)},
                                        {"perPersonAtAge", Json::array({Json{{"minAge", 65}, {"amount", 153}}})},
                                        {"phaseOut",
                                         {{"start", perStatus(252203, 504411, 378310, 252203)},
                                          {"step", perStatus(2500, 2500, 2500, 1250)},
                                          {"reductionPerStep", 6}}}}}});
  // Two exemptions plus one age credit, since only the 70-year-old has reached 65: 3 × 153 = 459.
  EXPECT_EQ(statePersonalCredits(ca, FilingStatus::MarriedFilingJointly, {70, 60}, 100000), 459);
  // AGI is 5,589 over the joint start, which is 2.24 steps of 2,500. A started step counts in
  // full, so 3 × 6 = 18 comes off each of the three credits, the age credit included, leaving 405.
  EXPECT_EQ(statePersonalCredits(ca, FilingStatus::MarriedFilingJointly, {70, 60}, 510000), 3 * (153 - 18));
  // Oregon: lost above 100,000 single.
  const StateTaxRules orState = withRules({{"personalCredits",
                                            {{"perExemption", 256},
                                             {"exemptions", perStatus(1, 2, 1, 1)},
                                             {"lostAboveAgi", perStatus(100000, 200000, 200000, 100000)}}}});
  // The limit itself still qualifies; the credit goes only when AGI is above it, and then all at
  // once, as the next case shows with one dollar more.
  EXPECT_EQ(statePersonalCredits(orState, FilingStatus::Single, {70}, 100000), 256);
  EXPECT_EQ(statePersonalCredits(orState, FilingStatus::Single, {70}, 100001), 0);
  // Ohio: 50 per return from 65 and the retirement-income credit, below 100,000 after exemptions.
  const StateTaxRules oh = withRules(
      {{"personalCredits",
        {{"perExemption", 0},
         {"exemptions", perStatus(0, 0, 0, 0)},
         {"perReturnAtAge", {{"minAge", 65}, {"amount", 50}, {"incomeBelow", 100000}}},
         {"retirementIncomeCredit",
          {{"bands", Json::array({Json{{"over", 500}, {"credit", 25}}, Json{{"over", 8000}, {"credit", 200}}})},
           {"incomeBelow", 100000}}}}}});
  PersonalCreditExtras x;
  x.retirementIncome = 9000;
  x.incomeLessExemptions = 60000;
  // Retirement income of 9,000 is over both band floors but earns only the higher band's 200, not
  // 25 + 200. With the 50 for age that makes 250; the exemptions add nothing here.
  EXPECT_EQ(statePersonalCredits(oh, FilingStatus::Single, {66}, 62000, x), 250);
  x.incomeLessExemptions = 100000;
  // Here the limit is strict: exactly 100,000 is not below it, so both credits are lost together.
  EXPECT_EQ(statePersonalCredits(oh, FilingStatus::Single, {66}, 102000, x), 0);
}

// Covers a credit that depends on both spouses having income of their own and refundable credits
// paid per person.
TEST(StateCredits, JointFilingAndRefundableCredits) {
  const StateTaxRules oh = withRules({{"personalCredits",
                                       {{"perExemption", 0},
                                        {"exemptions", perStatus(0, 0, 0, 0)},
                                        {"jointFilingCredit",
                                         {{"minEachIncome", 500},
                                          {"max", 650},
                                          {"magiBelow", 500000},
                                          {"bands", Json::array({Json{{"upTo", 25000}, {"fraction", 0.2}},
                                                                 Json{{"upTo", 50000}, {"fraction", 0.15}}})}}}}}});
  // The two spouses carry their income in different fields, 20,000 in the fifth and 600 in the
  // second, so more than one kind of income must count towards the 500 minimum.
  const std::vector<PersonIncome> both{{0, 0, 0, 0, 20000}, {0, 600, 0, 0, 0}};
  const std::vector<PersonIncome> oneShort{{0, 0, 0, 0, 20000}, {0, 400, 0, 0, 0}};
  // Income of 30,000 is past the 25,000 band and inside the 50,000 one, so the credit is 15% of
  // the 1,000 tax, or 150.
  EXPECT_NEAR(stateJointFilingCredit(oh, FilingStatus::MarriedFilingJointly, both, 40000, 30000, 1000), 150, 1e-9);
  EXPECT_EQ(stateJointFilingCredit(oh, FilingStatus::MarriedFilingJointly, oneShort, 40000, 30000, 1000), 0);
  // With no per-person incomes there is nobody to meet the minimum, so the result is 0.
  EXPECT_EQ(stateJointFilingCredit(oh, FilingStatus::MarriedFilingJointly, {}, 40000, 30000, 1000), 0);
  // Income past the bands takes the last band's 15%: 1,500, held to the 650 maximum.
  EXPECT_NEAR(stateJointFilingCredit(oh, FilingStatus::MarriedFilingJointly, both, 40000, 90000, 10000), 650, 1e-9);

  // Hawaii: by AGI through 2027; Idaho: 155 per person.
  const StateTaxRules hi = withRules({{"refundableCredits",
                                       {{"perPerson", 0},
                                        {"lastYear", 2027},
                                        {"byAgi",
                                         {{"single", Json::array({Json{{"below", 15000}, {"perPerson", 220}}})},
                                          {"other", Json::array({Json{{"below", 15000}, {"perPerson", 220}},
                                                                 Json{{"below", 60000}, {"perPerson", 70}}})}}}}}});
  const StateTaxRules id = withRules({{"refundableCredits", {{"perPerson", 155}}}});
  // The last year is inclusive: 2027 still pays and 2028 does not.
  EXPECT_EQ(stateRefundableCredits(hi, {70}, 10000, FilingStatus::Single, 2027), 220);
  EXPECT_EQ(stateRefundableCredits(hi, {70}, 10000, FilingStatus::Single, 2028), 0);
  // Joint filers use the list under "other", where 50,000 falls below 60,000: 70 for each of two
  // people is 140.
  EXPECT_EQ(stateRefundableCredits(hi, {70, 70}, 50000, FilingStatus::MarriedFilingJointly, 2026), 140);
  // Rules without a last year or an AGI list pay the flat amount in 2030 and at 90,000 of AGI
  // alike: 2 × 155 = 310.
  EXPECT_EQ(stateRefundableCredits(id, {70, 68}, 90000, FilingStatus::MarriedFilingJointly, 2030), 310);
}

// Builds an input for one 70-year-old whose taxable income, state adjusted gross and AGI are all
// the same figure; a test that adds gains raises agi itself. The rules are held by pointer, so st
// must outlive the input, and passing a temporary would leave it dangling.
StateFinishInput finishInput(const StateTaxRules& st, double taxable, double stateTax) {
  StateFinishInput in;
  in.state = &st;
  in.stateTaxableIncome = taxable;
  in.stateAdjustedGross = taxable;
  in.stateTax = stateTax;
  // The input views its ages: they must outlive the input, not this function.
  static const std::vector<double> kAges{70};
  in.ages = kAges;
  in.agi = taxable;
  return in;
}

// A state without income tax reports the full 25,000 as taxable gains while its taxes stay 0. The
// 9,000 of federal tax passed in must not surface as a deduction either.
TEST(FinishStateTax, NoIncomeTaxStillShowsTheGains) {
  const StateTaxRules tx = readStateTaxRules(testing::noIncomeTaxState("Texas"));
  StateFinishInput in = finishInput(tx, 0, 0);
  in.netGains = 25000;
  in.federalTaxForState = 9000;
  const StateFinishResult r = finishStateTax(in);
  EXPECT_EQ(r.taxableGains, 25000);
  EXPECT_EQ(r.gainsTax, 0);
  EXPECT_EQ(r.federalTaxDeduction, 0);
  EXPECT_EQ(r.ordinaryIncomeTaxState, 0);
  EXPECT_EQ(r.gainsTaxAfterCredits, 0);
}

// Follows finishStateTax from the leftover deduction through both kinds of credit. The ordinary
// tax is handed in ready-made, so each stateTax below is worked out by hand as 5% of the taxable
// income.
TEST(FinishStateTax, UnusedDeductionSheltersGainsAndCreditsGoOrdinaryFirst) {
  // 5% flat; 2,000 of deduction left unused shelters 2,000 of the 10,000 gain.
  const StateTaxRules plain = withRules({});
  StateFinishInput in = finishInput(plain, 0, 0);
  in.stateUnusedDeduction = 2000;
  in.netGains = 10000;
  // (10,000 − 2,000) × 5% = 400. Without the carried-over deduction it would be 500.
  EXPECT_NEAR(finishStateTax(in).gainsTax, 400, 1e-9);

  // A 1,000 credit on 500 of ordinary tax and 500 of gains tax leaves nothing;
  // a 100 refundable credit takes the ordinary tax below 0.
  const StateTaxRules credited =
      withRules({{"personalCredits", {{"perExemption", 1000}, {"exemptions", perStatus(1, 1, 1, 1)}}},
                 {"refundableCredits", {{"perPerson", 100}}}});
  // One person means one exemption credit of 1,000 and one refundable 100. The first 500 clears
  // the ordinary tax and the other 500 clears the gains tax; the refundable part then comes off
  // the ordinary side alone, giving −100 there and 0 for gains.
  StateFinishInput c = finishInput(credited, 10000, 500);
  c.netGains = 10000;
  c.agi = 20000;
  const StateFinishResult r = finishStateTax(c);
  EXPECT_NEAR(r.creditsAppliedToOrdinary, 500, 1e-9);
  EXPECT_NEAR(r.creditsAppliedToGains, 500, 1e-9);
  EXPECT_NEAR(r.ordinaryIncomeTaxState, -100, 1e-9);
  EXPECT_NEAR(r.gainsTaxAfterCredits, 0, 1e-9);

  // 3,000 of credits on 1,000 of tax: the rest is lost.
  const StateTaxRules big =
      withRules({{"personalCredits", {{"perExemption", 3000}, {"exemptions", perStatus(1, 1, 1, 1)}}}});
  // There are no gains to absorb the remaining 2,000, and personal credits, unlike refundable
  // ones, stop at 0.
  StateFinishInput b = finishInput(big, 20000, 1000);
  const StateFinishResult rb = finishStateTax(b);
  EXPECT_NEAR(rb.ordinaryIncomeTaxState, 0, 1e-9);
  EXPECT_NEAR(rb.gainsTaxAfterCredits, 0, 1e-9);
}

}  // namespace
}  // namespace vel::tax
