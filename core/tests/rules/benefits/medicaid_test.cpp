/*
 * Checks Medicaid long-term-care rules from the single formulas up to the yearly backstop. The
 * resource allowance and countable resources feed the spend-down result, state rules supply limits
 * and methods, and the backstop uses all of this to decide how much of a year's care cost the
 * household still pays. Standards come from the shared built-in bundle, so the expected dollars
 * change when that data does. The backstop tests share a fixture whose input points at its own
 * lists, which the tests fill before calling.
 */
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "refdata/forgiving.hpp"
#include "refdata/store.hpp"
#include "rules/benefits/medicaid.hpp"

namespace vel::benefits {
namespace {

// Returns a reference into the shared bundle, not a copy. BackstopFixture keeps its address, so
// the bundle must outlive the tests.
const MedicaidStandards& standards() { return *refdata::bundledRefData()->typed.medicaidStandards; }

// 42 U.S.C. §1396r-5(f)(2) with the 2026 range 32,532 to 162,660 (CMS).
TEST(Csra, ByMethod) {
  struct Case {
    double countable;
    CsraMethod method;
    std::optional<double> flat;
    double csra;
  };
  // Half of 100,000 is within the range and stands. Half of 40,000 is raised to the floor of
  // 32,532, but a couple with 20,000 keeps 20,000, since the allowance cannot exceed what they
  // have. Half of 500,000 is cut to the ceiling.
  const Case cases[] = {
      {100000, CsraMethod::halfWithFloorAndCeiling, std::nullopt, 50000},
      {40000, CsraMethod::halfWithFloorAndCeiling, std::nullopt, 32532},
      {20000, CsraMethod::halfWithFloorAndCeiling, std::nullopt, 20000},
      {500000, CsraMethod::halfWithFloorAndCeiling, std::nullopt, 162660},
      {100000, CsraMethod::federalMaximum, std::nullopt, 100000},
      {400000, CsraMethod::federalMaximum, std::nullopt, 162660},
      {400000, CsraMethod::flatStandard, 60000, 60000},
      {-5, CsraMethod::federalMaximum, std::nullopt, 0},
  };
  // The federalMaximum method skips the halving and protects everything up to the ceiling, and a
  // negative total counts as 0.
  for (const auto& c : cases) {
    EXPECT_EQ(communitySpouseResourceAllowance(c.countable, c.method, standards(), c.flat), c.csra) << c.countable;
  }
  try {
    communitySpouseResourceAllowance(100000, CsraMethod::flatStandard, standards(), std::nullopt);
    FAIL();
  } catch (const Error& e) { EXPECT_STREQ(e.what(), "csraMethod is flatStandard but no csraFlat was given"); }
  // A flat amount is rejected, not clamped, when it lies outside the federal range: 20,000 is
  // below 32,532.
  try {
    communitySpouseResourceAllowance(100000, CsraMethod::flatStandard, standards(), 20000);
    FAIL();
  } catch (const Error& e) { EXPECT_STREQ(e.what(), "csraFlat 20000 is outside the federal range 32532\u2013162660"); }
}

TEST(SpendDown, MarriedApplicantWithIncomeAllowance) {
  SpendDownInput in;
  in.married = true;
  in.countableResources = 200000;
  in.applicantMonthlyIncome = 3000;
  in.spouseMonthlyIncome = 1000;
  const auto r = medicaidSpendDown(in, standards());
  // Half of 200,000 goes to the spouse; the applicant's own 2,000 brings the protected sum to
  // 102,000 and leaves 98,000 to spend.
  EXPECT_EQ(r.csra, 100000);
  EXPECT_EQ(r.protectedResources, 102000);
  EXPECT_EQ(r.spendDownRequired, 98000);
  EXPECT_EQ(r.mmmna, 2705);
  // The spouse's own 1,000 is topped up to the 2,705 MMMNA, so 1,705 moves over. The applicant
  // then pays 3,000 − 30 personal needs − 1,705 = 1,265.
  EXPECT_EQ(r.communitySpouseIncomeAllowance, 1705);
  EXPECT_EQ(r.applicantMonthlyContribution, 1265);

  // Shelter costs above the 811.50 allowance raise the MMMNA, capped at 4,066.50.
  in.spouseShelterCostsMonthly = 1500;
  const auto sheltered = medicaidSpendDown(in, standards());
  // 1,500 − 811.50 = 688.50, added to 2,705. At 5,000 the sum would be 6,893.50, so the cap
  // decides.
  EXPECT_EQ(sheltered.excessShelterAllowance, 688.5);
  EXPECT_EQ(sheltered.mmmna, 3393.5);
  in.spouseShelterCostsMonthly = 5000;
  EXPECT_EQ(medicaidSpendDown(in, standards()).mmmna, 4066.5);
  // Alaska's MMMNA.
  in.spouseShelterCostsMonthly.reset();
  // The shelter costs are cleared first so that the result shows the regional standard with no
  // excess added.
  in.region = MedicaidRegion::alaska;
  EXPECT_EQ(medicaidSpendDown(in, standards()).mmmna, 3381.25);
  // An allowance fixed at assessment holds while resources change.
  in.csraFixed = 80000;
  // Half of the unchanged 200,000 would be 100,000; the fixed figure takes precedence over the
  // method.
  EXPECT_EQ(medicaidSpendDown(in, standards()).csra, 80000);
}

TEST(SpendDown, UnmarriedApplicant) {
  SpendDownInput in;
  in.countableResources = 50000;
  in.applicantMonthlyIncome = 1800;
  const auto r = medicaidSpendDown(in, standards());
  // Without a spouse there is no CSRA, MMMNA or income transfer: 50,000 − 2,000 is to be spent,
  // and 1,800 − 30 goes to care.
  EXPECT_EQ(r.csra, 0);
  EXPECT_EQ(r.protectedResources, 2000);
  EXPECT_EQ(r.spendDownRequired, 48000);
  EXPECT_EQ(r.mmmna, 0);
  EXPECT_EQ(r.applicantMonthlyContribution, 1770);
}

TEST(CountableResources, ExcludesEducationSavingsAndNegatives) {
  CountableResourcesInput in;
  in.investmentsByBucket = {{"taxable", 50000}, {"401k", 100000}, {"529", 40000}, {"roth-ira", -10}};
  in.cash = 10000.004;
  in.policyCashValue = 5000;
  // 50,000 + 100,000 + 10,000 + 5,000. The 529 is left out, the negative Roth balance does not
  // reduce the others, and the fraction of a cent is rounded away.
  EXPECT_EQ(countableResources(in), 165000);
  in.exemptRetirementBalance = 100000;
  EXPECT_EQ(countableResources(in), 65000);
  // An exemption larger than the resources stops at 0 instead of going negative.
  in.exemptRetirementBalance = 1e9;
  EXPECT_EQ(countableResources(in), 0);
}

TEST(StateRules, DefaultsAndCuratedStates) {
  const Json refData = {{"ltcByState",
                         {{"states",
                           {{"NY",
                             {{"medicaid",
                               {{"assetLimitSingle", 32396},
                                {"csraMethod", "federalMaximum"},
                                {"csraFlat", nullptr},
                                {"personalNeedsAllowanceMonthly", 50}}},
                              {"partnership", {{"active", true}}}}},
                            {"AK", {{"inflationOffer", {{"offerStandard", "x"}}}}}}}}}};
  const auto ltc = refdata::readForgiving<refdata::LtcStateRules>(refData.at("ltcByState"));
  const auto ny = medicaidRulesForState(ltc, standards(), "NY");
  EXPECT_TRUE(ny.curated);
  EXPECT_EQ(ny.applicantResourceLimit, 32396);
  EXPECT_EQ(ny.csraMethod, CsraMethod::federalMaximum);
  EXPECT_EQ(ny.personalNeedsAllowanceMonthly, 50);
  const auto ak = medicaidRulesForState(ltc, standards(), "AK");
  // AK has an entry but no medicaid block, so it gets the default limits and is not curated; its
  // region still follows from the state code.
  EXPECT_FALSE(ak.curated);
  EXPECT_EQ(ak.region, MedicaidRegion::alaska);
  EXPECT_EQ(ak.applicantResourceLimit, 2000);
  EXPECT_EQ(medicaidRulesForState(ltc, standards(), "").region, MedicaidRegion::standard);
  EXPECT_EQ(ltcPartnershipActive(ltc, "NY"), true);
  // An unrecorded partnership is an empty optional, not false, and the backstop gives a different
  // reason text depending on that.
  EXPECT_FALSE(ltcPartnershipActive(ltc, "AK").has_value());
  EXPECT_TRUE(ltcInflationOffer(refData, "AK").has_value());
  EXPECT_FALSE(ltcInflationOffer(refData, "").has_value());
  // Without standards of its own a bundle is read with the built-in ones.
  EXPECT_EQ(bindings::callValue("medicaidStandardsOf", Json::object())["csra"]["maximum"], 162660);
}

// The input holds pointers to the sibling members, so a copied fixture would still read the
// original's lists. Incomes are annual: 36,000 and 12,000 are the 3,000 and 1,000 a month of the
// married example.
struct BackstopFixture {
  std::vector<LtcScenarioInput> scenarios;
  std::vector<LtcYearCost> costs;
  MedicaidRules rules;
  BackstopInput in;
  BackstopFixture() {
    in.individualCount = 2;
    in.scenarios = &scenarios;
    in.yearCosts = &costs;
    in.standards = &standards();
    in.rules = &rules;
    in.incomeByIndividual = {{"primary", 36000}, {"spouse", 12000}};
  }
};

TEST(Backstop, MedicaidPaysOnceSpentDown) {
  BackstopFixture f;
  f.scenarios = {{"s1", true, "primary", true, false}};
  f.costs = {{"s1", "primary", 120000}};
  f.in.yearTotalNetAnnual = 120000;
  // Assessed at 200,000: CSRA 100,000; now 101,000 left, within 102,000 protected.
  f.in.countableAtAssessment = {{"s1", 200000}};
  // The assessment figure matters: half of today's 101,000 would protect just 50,500 + 2,000, and
  // the applicant would not yet qualify.
  f.in.countableAtYearStart = 101000;
  const auto r = medicaidSpendDownBackstop(f.in);
  EXPECT_TRUE(r.active);
  ASSERT_EQ(r.byScenario.size(), 1u);
  EXPECT_EQ(r.byScenario[0].chargedAnnual, 1265 * 12);  // the married example's contribution
  EXPECT_EQ(r.totalNetAnnual, 15180);
  EXPECT_EQ(r.medicaidPaidAnnual, 120000 - 15180);
  // This is the 101,000 actually held, not the 102,000 limit.
  EXPECT_EQ(r.byScenario[0].protectedResources, 101000);

  // Still above the protected amount: private pay, not listed.
  f.in.countableAtYearStart = 150000;
  const auto spending = medicaidSpendDownBackstop(f.in);
  EXPECT_FALSE(spending.active);
  EXPECT_TRUE(spending.byScenario.empty());
  EXPECT_EQ(spending.totalNetAnnual, 120000);
}

TEST(Backstop, BothSpousesInCareLoseSpousalProtection) {
  BackstopFixture f;
  f.scenarios = {{"s1", true, "primary", true, false}, {"s2", true, "spouse", false, false}};
  f.costs = {{"s1", "primary", 100000}, {"s2", "spouse", 50000}};
  f.in.yearTotalNetAnnual = 150000;
  // With both spouses in care the limit is the applicant's 2,000, so 30,000 is too much and 1,500
  // below is not.
  f.in.countableAtYearStart = 30000;  // well within a CSRA, but no CSRA applies
  const auto r = medicaidSpendDownBackstop(f.in);
  EXPECT_FALSE(r.active);
  EXPECT_EQ(r.totalNetAnnual, 150000);
  f.in.countableAtYearStart = 1500;
  const auto eligible = medicaidSpendDownBackstop(f.in);
  EXPECT_TRUE(eligible.active);
  // Unmarried rule: 3,000 − 30 a month, all of it charged.
  EXPECT_EQ(eligible.byScenario[0].chargedAnnual, 2970 * 12);
  // The second scenario is not backstopped, so its 50,000 stays with the household in full.
  EXPECT_EQ(eligible.totalNetAnnual, 2970 * 12 + 50000);
}

TEST(Backstop, PartnershipDisregardNeedsARecordedProgram) {
  BackstopFixture f;
  f.in.individualCount = 1;
  f.scenarios = {{"s1", true, "primary", true, true}};
  f.costs = {{"s1", "primary", 90000}};
  // 60,000 is far above the 2,000 limit, so eligibility here depends on the disregard alone. Once
  // confirmed, 2,000 + 70,000 of benefits paid protects 72,000.
  f.in.countableAtYearStart = 60000;
  f.in.benefitsPaidToDate = {{"s1", 70000}};
  EXPECT_FALSE(medicaidSpendDownBackstop(f.in).active);  // status unknown: no disregard

  f.in.partnershipStateConfirmed = true;
  const auto r = medicaidSpendDownBackstop(f.in);
  ASSERT_TRUE(r.active);
  EXPECT_EQ(r.byScenario[0].partnershipDisregard, 70000);
  EXPECT_EQ(r.byScenario[0].protectedResources, 72000);
  EXPECT_FALSE(r.byScenario[0].partnershipWithheldBecause.has_value());

  // Eligible without the disregard, with the status unknown: listed with the reason.
  f.in.partnershipStateConfirmed.reset();
  f.in.countableAtYearStart = 1000;
  const auto unknown = medicaidSpendDownBackstop(f.in);
  ASSERT_EQ(unknown.byScenario.size(), 1u);
  EXPECT_EQ(*unknown.byScenario[0].partnershipWithheldBecause,
            "Nobody has recorded whether this state runs a Long-Term Care Partnership program, so the policy's asset "
            "disregard is not applied.");
}

TEST(Backstop, ChargedShareIsLimitedToTheNetCost) {
  BackstopFixture f;
  f.in.individualCount = 1;
  f.scenarios = {{"s1", true, "primary", true, false}};
  f.costs = {{"s1", "primary", 10000}};
  f.in.countableAtYearStart = 0;
  // The contribution would be (5,000 − 30) × 12 = 59,640, more than the 10,000 of care, so the
  // charge stops at the cost and Medicaid pays nothing although the backstop is active.
  f.in.incomeByIndividual = {{"primary", 60000}};
  const auto r = medicaidSpendDownBackstop(f.in);
  EXPECT_TRUE(r.active);
  EXPECT_EQ(r.byScenario[0].chargedAnnual, 10000);
  EXPECT_EQ(r.byScenario[0].medicaidPaidAnnual, 0);
  EXPECT_EQ(r.medicaidPaidAnnual, 0);
}

TEST(Backstop, NoBackstoppedScenarioPassesTheYearThrough) {
  BackstopFixture f;
  // Each scenario has a different flag switched off, so neither is backstopped and the year's
  // total must come back unchanged.
  f.scenarios = {{"s1", true, "primary", false, false}, {"s2", false, "spouse", true, false}};
  f.costs = {{"s1", "primary", 80000}};
  f.in.yearTotalNetAnnual = 80000;
  const auto r = medicaidSpendDownBackstop(f.in);
  EXPECT_FALSE(r.active);
  EXPECT_EQ(r.totalNetAnnual, 80000);
}

}  // namespace
}  // namespace vel::benefits
