/*
 * These tests fix how careVariantPlan turns one client plan into a comparison plan for a way of
 * paying for care. Each test builds its input from the three helpers below, changes a few fields,
 * and compares the returned JSON with figures worked out by hand. The last argument is a pair:
 * whether the care event happens, and an optional death benefit whose presence also puts a
 * survivor's life into the plan. The expected numbers all rest on the shared fixture, so changing
 * a balance, rate or birth year there means working them out again in several tests.
 */
#include <gtest/gtest.h>

#include "care/variants.hpp"

namespace vel::care {
namespace {

// A couple (primary born 1950, spouse 1940) starting 2026 for 20 years. The primary
// already holds a policy insuring one care scenario (3,000 a month, 200,000 at most,
// 3 % rider, 30 days); a disabled scenario and the spouse's are not the primary's cover.
Json variantsCouple() {
  // The values are chosen so that a wrong merge shows. Counting the disabled scenario would add
  // 9,000 a month and a 365-day wait, and counting the spouse's would add 1,000 a month. The first
  // account has its own rate and the second has none, which the return stress must treat
  // differently. Both accounts are in the taxable bucket, whatever their descriptions say, so a
  // lump sum is measured against 400,000 unless a test changes a bucket.
  return Json::parse(R"({
    "meta": {"planName": "Test plan", "createdAt": "2026-01-15T10:00:00Z", "updatedAt": "2026-01-15T10:00:00Z"},
    "individuals": [{"id": "primary", "name": "Ann", "dateOfBirth": "1950-03-01"},
                    {"id": "spouse", "name": "Bob", "dateOfBirth": "1940-07-01"}],
    "taxes": {"filingStatus": "MarriedFilingJointly", "state": "OR"},
    "investments": [
      {"id": "a", "description": "IRA", "bucket": "taxable", "balance": 300000, "ratePerYear": 0.03,
       "expenseRatio": null, "ownedBy": "primary", "costBasis": null, "inheritedInfo": null},
      {"id": "b", "description": "Brokerage", "bucket": "taxable", "balance": 100000, "ratePerYear": null,
       "expenseRatio": null, "ownedBy": "joint", "costBasis": null, "inheritedInfo": null}],
    "policies": [{"id": "pol-old", "description": "Old LTC", "premiumAmount": 2000, "premiumFrequency": "annual",
                  "ltcBenefitScenarioIds": ["ltc-1", "ltc-3"]}],
    "ltcScenarios": [
      {"id": "ltc-1", "enabled": true, "forIndividual": "primary", "monthlyInsuranceBenefit": 3000,
       "insuranceLifetimeMaxBenefit": 200000, "benefitInflationRider": 0.03, "eliminationPeriodDays": 30},
      {"id": "ltc-2", "enabled": false, "forIndividual": "primary", "monthlyInsuranceBenefit": 9000,
       "insuranceLifetimeMaxBenefit": null, "benefitInflationRider": null, "eliminationPeriodDays": 365},
      {"id": "ltc-3", "enabled": true, "forIndividual": "spouse", "monthlyInsuranceBenefit": 1000,
       "insuranceLifetimeMaxBenefit": null, "benefitInflationRider": null, "eliminationPeriodDays": 0}],
    "retirement": {"startYear": 2026, "horizonYears": 20, "simulateFromCurrentYear": true,
                   "targetReturn": {"kind": "perYear", "ratesByYearOffset": [0.06, 0.01], "extrapolation": "useDefault",
                                    "defaultRate": 0.05},
                   "inflation": {"kind": "constant", "ratePerYear": 0.02},
                   "withdrawalStrategy": {"kind": "fixedOrder", "order": ["taxable"]},
                   "spendingPolicy": {"kind": "fixed"}}
  })");
}

// The key becomes the suffix of the generated ids, as in ltc-compare-quote and pol-compare-quote.
// The insurance figures differ from those of the policy already held, so a sum, a minimum and a
// maximum each give a distinct result. No death benefit or lump sum is set here; tests that need
// one add it.
FundingOption option(const char* key, std::optional<refdata::FundingOptionKind> kind) {
  FundingOption o{};
  o.key = key;
  o.kind = kind;
  o.label = "Acme Care";
  o.annualPremium = 2400;
  o.monthlyBenefit = 5000;
  o.lifetimeMaxBenefit = 180000;
  o.benefitInflationRider = 0.05;
  o.eliminationPeriodDays = 90;
  o.premiumYears = 10;
  o.valueIfNeverNeeded = "";
  return o;
}

// The year is fixed so that ages and premium years do not depend on the clock. The stress fields
// keep their defaults, under which premiums come through unchanged. In the scenario, 5 is the
// length of care in years and 114975 its yearly cost.
CareComparisonArgs args() {
  CareComparisonArgs a;
  a.currentYear = 2026;
  a.scenario = {refdata::CareScenarioKey::extended, "Extended", "", "", 5, 114975, ""};
  return a;
}

TEST(CareVariantPlan, WithCareCombinesTheOptionWithTheCoverAlreadyHeld) {
  const Json p =
      careVariantPlan(variantsCouple(), option("quote", refdata::FundingOptionKind::traditional), args(), {true, {}});
  // The three scenarios of the fixture are replaced by a single merged one. The size is an ASSERT
  // because the next line takes a reference to element 0, which must exist.
  ASSERT_EQ(p["ltcScenarios"].size(), 1u);
  const Json& sc = p["ltcScenarios"][0];
  EXPECT_EQ(sc["id"], "ltc-compare-quote");
  EXPECT_EQ(sc["description"], "Extended care event");
  EXPECT_EQ(sc["forIndividual"], "primary");
  EXPECT_EQ(sc["startAge"], 82);      // born 1950, 76 in 2026
  // The 20-year horizon runs through 2045, so none of the five years is cut off.
  EXPECT_EQ(sc["durationYears"], 5);  // 2032..2036, inside the horizon
  EXPECT_EQ(sc["annualCostTodayDollars"], 114975);
  // Care costs grow at a rate of their own, not at the plan's general inflation of 2 %.
  EXPECT_EQ(sc["costInflationRate"], 0.05);
  // 5,000 + 3,000 a month; 180,000 + 200,000; the smaller rider; the longer wait.
  EXPECT_EQ(sc["monthlyInsuranceBenefit"], 8000);
  EXPECT_EQ(sc["insuranceLifetimeMaxBenefit"], 380000);
  EXPECT_EQ(sc["benefitInflationRider"], 0.03);
  EXPECT_EQ(sc["eliminationPeriodDays"], 90);
  EXPECT_EQ(sc["medicaidBackstop"], false);
  // The old policy now insures the comparison event; the comparison policy is added.
  ASSERT_EQ(p["policies"].size(), 2u);
  // The old links, ltc-1 and ltc-3, name scenarios that are no longer in the plan, so they have to
  // be replaced and not just extended.
  EXPECT_EQ(p["policies"][0]["ltcBenefitScenarioIds"], Json::array({"ltc-compare-quote"}));
  const Json& pol = p["policies"][1];
  EXPECT_EQ(pol["id"], "pol-compare-quote");
  EXPECT_EQ(pol["description"], "Acme Care (comparison)");
  EXPECT_EQ(pol["premiumAmount"], 2400);
  EXPECT_EQ(pol["premiumEndYear"], 2035);  // ten premiums, 2026..2035
  EXPECT_EQ(pol["chargePremiumToBudget"], true);
  EXPECT_EQ(pol["waivePremiumWhileOnClaim"], true);
  EXPECT_EQ(pol["ltcBenefitScenarioIds"], Json::array({"ltc-compare-quote"}));
  // The second member of the pair is empty here, so no death is modelled.
  EXPECT_FALSE(p["retirement"].contains("survivorScenario"));
}

TEST(CareVariantPlan, WithoutCareHasNoEventAndPoliciesInsureNothing) {
  const Json p =
      careVariantPlan(variantsCouple(), option("quote", refdata::FundingOptionKind::traditional), args(), {false, {}});
  EXPECT_TRUE(p["ltcScenarios"].empty());
  // An empty list is expected, not the old ids: with no event in the plan, any id left here would
  // point at nothing.
  EXPECT_EQ(p["policies"][0]["ltcBenefitScenarioIds"], Json::array());
  EXPECT_EQ(p["policies"][1]["ltcBenefitScenarioIds"], Json::array());
  EXPECT_EQ(p["policies"][1]["premiumAmount"], 2400);  // the premium is paid either way
}

// A null lifetime maximum means no limit, so it must absorb the other policy's 180,000. Adding it
// as zero would cap the combined cover at 180,000.
TEST(CareVariantPlan, AnUnlimitedPolicyMakesTheCombinedCoverUnlimited) {
  Json plan = variantsCouple();
  plan["ltcScenarios"][0]["insuranceLifetimeMaxBenefit"] = nullptr;
  plan["ltcScenarios"][0]["benefitInflationRider"] = nullptr;
  const Json p = careVariantPlan(plan, option("quote", refdata::FundingOptionKind::traditional), args(), {true, {}});
  EXPECT_TRUE(p["ltcScenarios"][0]["insuranceLifetimeMaxBenefit"].is_null());
  EXPECT_EQ(p["ltcScenarios"][0]["benefitInflationRider"], 0);  // a missing rider counts as 0
}

// An option without insurance must stay out of the merge altogether. Its empty maximum would
// otherwise read as unlimited and its empty rider as 0, which is how the previous test treats
// those values on a policy that does pay.
TEST(CareVariantPlan, SelfFundingKeepsTheExistingCoverLimits) {
  FundingOption self = option("selfFund", std::nullopt);
  self.monthlyBenefit = 0;
  self.lifetimeMaxBenefit.reset();
  self.benefitInflationRider.reset();
  self.annualPremium = 0;
  const Json p = careVariantPlan(variantsCouple(), self, args(), {true, {}});
  const Json& sc = p["ltcScenarios"][0];
  EXPECT_EQ(sc["monthlyInsuranceBenefit"], 3000);
  EXPECT_EQ(sc["insuranceLifetimeMaxBenefit"], 200000);
  EXPECT_EQ(sc["benefitInflationRider"], 0.03);
  // The option still carries the 90 days set by the helper, yet the longer wait does not win,
  // because the option adds no cover.
  EXPECT_EQ(sc["eliminationPeriodDays"], 30);
  EXPECT_EQ(p["policies"].size(), 1u);  // no premium, no comparison policy
}

TEST(CareVariantPlan, StressesAndTheLumpSum) {
  CareComparisonArgs a = args();
  a.premiumStressPct = 0.5;
  a.returnDeltaPct = -0.02;
  a.careYearCrashPct = 0.3;
  // Traditional: premium 2,400 × 1.5; rates 0.06, 0.01, default 0.05 → 0.04, 0, 0.03;
  // the account's own 3 % → 1 %; a 30 % shock in 2032, when care starts.
  const Json t =
      careVariantPlan(variantsCouple(), option("quote", refdata::FundingOptionKind::traditional), a, {true, {}});
  EXPECT_EQ(t["policies"][1]["premiumAmount"], 3600);
  const Json& rates = t["retirement"]["targetReturn"];
  EXPECT_NEAR(rates["ratesByYearOffset"][0].get<double>(), 0.04, 1e-15);
  // 0.01 less 0.02 would be -0.01, so the rate stops at 0. The floor gives exactly 0, while the
  // neighbouring rates come from floating-point subtraction and need a tolerance.
  EXPECT_EQ(rates["ratesByYearOffset"][1], 0);
  EXPECT_NEAR(rates["defaultRate"].get<double>(), 0.03, 1e-15);
  EXPECT_NEAR(t["investments"][0]["ratePerYear"].get<double>(), 0.01, 1e-15);
  // An account without a rate of its own stays null; the stress must not turn the missing rate
  // into a number.
  EXPECT_TRUE(t["investments"][1]["ratePerYear"].is_null());
  // The crash year is the year care starts: 1950 plus the start age of 82.
  EXPECT_EQ(t["retirement"]["marketShocks"], Json::array({Json{{"year", 2032}, {"dropPct", 0.3}}}));

  // An annuity-based contract: no premium stress; a 100,000 lump sum out of 400,000
  // takes a quarter of each account. A traditional option ignores a lump sum.
  FundingOption annuity = option("annuity", refdata::FundingOptionKind::annuity);
  annuity.lumpSumFromPortfolio = 100000;
  const Json n = careVariantPlan(variantsCouple(), annuity, a, {true, {}});
  EXPECT_EQ(n["policies"][1]["premiumAmount"], 2400);
  EXPECT_EQ(n["investments"][0]["balance"], 225000);
  EXPECT_EQ(n["investments"][1]["balance"], 75000);
  FundingOption traditional = option("quote", refdata::FundingOptionKind::traditional);
  traditional.lumpSumFromPortfolio = 100000;
  EXPECT_EQ(careVariantPlan(variantsCouple(), traditional, a, {true, {}})["investments"][0]["balance"], 300000);
  // A lump sum larger than the portfolio leaves 1 % of it.
  annuity.lumpSumFromPortfolio = 1e9;
  // The sale stops short of the whole portfolio, so 300,000 × 0.01 = 3,000 remains where a plain
  // subtraction would go far below zero.
  EXPECT_NEAR(careVariantPlan(variantsCouple(), annuity, a, {true, {}})["investments"][0]["balance"].get<double>(),
              3000, 1e-9);
}

// The tax-free care benefit of an LTC annuity needs after-tax money (IRC §7702B(e)):
// the lump sum comes out of the taxable account and cash, never the IRA, and the gain
// on the shares sold is taxed in the year of purchase.
TEST(CareVariantPlan, AnAnnuityLumpSumLeavesTaxDeferredAccountsWhole) {
  Json plan = variantsCouple();
  plan["investments"][0]["bucket"] = "traditional-ira";
  plan["investments"][1]["costBasis"] = 40000;  // 100,000 brokerage, 60,000 of it gain
  plan["cashAccounts"] = Json::array({{{"id", "c"}, {"description", "Savings"}, {"balance", 100000}}});
  FundingOption annuity = option("annuity", refdata::FundingOptionKind::annuity);
  annuity.lumpSumFromPortfolio = 50000;  // a quarter of the 200,000 after-tax
  const Json v = careVariantPlan(plan, annuity, args(), {true, {}});
  EXPECT_EQ(v["investments"][0]["balance"], 300000);
  EXPECT_EQ(v["investments"][1]["balance"], 75000);
  // The basis shrinks by the same quarter as the balance, 40,000 × 0.75, so the shares that are
  // left keep their proportion of gain.
  EXPECT_EQ(v["investments"][1]["costBasis"], 30000);
  EXPECT_EQ(v["cashAccounts"][0]["balance"], 75000);
  ASSERT_EQ(v["income"].size(), 1u);
  // The 25,000 of shares sold carry 10,000 of basis, which leaves 15,000 of gain, a quarter of the
  // 60,000.
  EXPECT_EQ(v["income"][0]["amountTodayDollars"], 15000);
  // The entry exists only to be taxed. The sale proceeds went into the contract, so counting them
  // as cash flow would give the household the same money twice.
  EXPECT_EQ(v["income"][0]["cashFlowAmountTodayDollars"], 0);
  EXPECT_EQ(v["income"][0]["taxTreatment"], "long-term-capital-gain");
  EXPECT_EQ(v["income"][0]["year"], 2026);
  // This reads the input plan after the call and still finds 100,000 of brokerage and 100,000 of
  // cash, so the variant was built without changing its source.
  EXPECT_EQ(afterTaxFunds(plan), 200000);
  // With only tax-deferred money there is nothing to buy it with: nothing moves.
  plan["investments"][1]["bucket"] = "roth-ira";
  // After-tax funds are now zero, so there is no total from which to work out a share to sell.
  // This case has to be handled apart from the proportional sale.
  plan["cashAccounts"] = Json::array();
  const Json none = careVariantPlan(plan, annuity, args(), {true, {}});
  EXPECT_EQ(none["investments"][0]["balance"], 300000);
  EXPECT_EQ(none["investments"][1]["balance"], 100000);
}

TEST(CareVariantPlan, SurvivorVariantLeavesTheDeathBenefitAfterCare) {
  FundingOption hybrid = option("hybrid", refdata::FundingOptionKind::hybrid);
  hybrid.deathBenefit = 120000;
  hybrid.deathBenefitReducedByCare = true;
  // Care paid by the policy is taken off the benefit, 120,000 - 90,000, and the result stops at 0
  // once care exceeds the benefit, as the next line checks.
  EXPECT_EQ(deathBenefitAfterCare(hybrid, 90000), 30000);
  EXPECT_EQ(deathBenefitAfterCare(hybrid, 150000), 0);
  hybrid.deathBenefitReducedByCare = false;
  EXPECT_EQ(deathBenefitAfterCare(hybrid, 150000), 120000);
  hybrid.deathBenefit.reset();
  EXPECT_EQ(deathBenefitAfterCare(hybrid, 0), 0);

  const Json p =
      careVariantPlan(variantsCouple(), option("hybrid", refdata::FundingOptionKind::hybrid), args(), {true, 30000.0});
  // The option passed here has no death benefit of its own, so the 30,000 face amount can only
  // come from the last argument. The caller works out what is left after care and hands it in.
  ASSERT_EQ(p["termLife"].size(), 1u);
  EXPECT_EQ(p["termLife"][0]["id"], "term-compare-hybrid");
  EXPECT_EQ(p["termLife"][0]["description"], "Acme Care death benefit (comparison)");
  EXPECT_EQ(p["termLife"][0]["insured"], "primary");
  EXPECT_EQ(p["termLife"][0]["faceAmount"], 30000);
  // The option's premium sits on its comparison policy, so a premium here would charge the
  // household a second time.
  EXPECT_EQ(p["termLife"][0]["annualPremium"], 0);
  // Care from 2032 for 5 years: the survivor's life begins 2037.
  EXPECT_EQ(p["retirement"]["survivorScenario"],
            (Json{{"deceasedId", "primary"}, {"deceasedYear", 2037}, {"applySSASurvivorBenefit", true}}));
  const Json none =
      careVariantPlan(variantsCouple(), option("hybrid", refdata::FundingOptionKind::hybrid), args(), {false, 0.0});
  // A benefit of zero adds no term policy, and the key may be absent or empty. contains is tested
  // first because at throws on a missing key.
  EXPECT_TRUE(!none.contains("termLife") || none.at("termLife").empty());
  // A present zero differs from an empty value: the survivor's life is still modelled. The death
  // year also stays at 2037 although no care happens, so the variants with and without care cover
  // the same survivor years.
  EXPECT_EQ(none["retirement"]["survivorScenario"]["deceasedYear"], 2037);
}

}  // namespace
}  // namespace vel::care
