#include <gtest/gtest.h>

#include <cmath>

#include "bindings/registry.hpp"
#include "care/funding.hpp"
#include "lib/error.hpp"

namespace vel::care {
namespace {

Json fundingCall(const char* name, const Json& args) { return bindings::callValue(name, args); }

// A couple: the primary born 1950, the spouse 1940; the plan starts 2026 and runs
// 20 years (to 2045); two accounts, one at its own 3 % and one at the plan's rate.
Json couple() {
  return Json::parse(R"({
    "meta": {"planName": "Test plan", "createdAt": "2026-01-15T10:00:00Z", "updatedAt": "2026-01-15T10:00:00Z"},
    "individuals": [{"id": "primary", "name": "Ann", "dateOfBirth": "1950-03-01"},
                    {"id": "spouse", "name": "Bob", "dateOfBirth": "1940-07-01"}],
    "taxes": {"filingStatus": "MarriedFilingJointly", "state": "OR"},
    "investments": [
      {"id": "a", "description": "IRA", "bucket": "taxable", "balance": 300000, "ratePerYear": 0.03,
       "expenseRatio": null, "ownedBy": "primary", "costBasis": null, "inheritedInfo": null},
      {"id": "b", "description": "Brokerage", "bucket": "taxable", "balance": 150000, "ratePerYear": null,
       "expenseRatio": null, "ownedBy": "joint", "costBasis": null, "inheritedInfo": null}],
    "cashAccounts": [{"id": "c", "description": "Savings", "balance": 50000}],
    "retirement": {"startYear": 2026, "horizonYears": 20, "simulateFromCurrentYear": true,
                   "targetReturn": {"kind": "constant", "ratePerYear": 0.06},
                   "inflation": {"kind": "constant", "ratePerYear": 0.02},
                   "withdrawalStrategy": {"kind": "fixedOrder", "order": ["taxable"]},
                   "spendingPolicy": {"kind": "fixed"}}
  })");
}

Json quote(Json overrides) {
  Json q = {{"carrier", "Acme"},     {"product", "Care Plus"}, {"kind", "traditional"},        {"monthlyBenefit", 6000},
            {"benefitPool", 216000}, {"premiumAmount", 150},   {"premiumFrequency", "monthly"}};
  q.merge_patch(overrides);
  return q;
}

TEST(QuoteFundingOption, PremiumPerYearLabelAndWhatIsLeft) {
  // 150 a month = 1,800 a year.
  const Json o = fundingCall("quoteFundingOption", {{"quote", quote(Json::object())}});
  EXPECT_EQ(o["key"], "quote");
  EXPECT_EQ(o["kind"], "traditional");
  EXPECT_EQ(o["label"], "Acme Care Plus");
  EXPECT_EQ(o["annualPremium"], 1800);
  EXPECT_EQ(o["lifetimeMaxBenefit"], 216000);
  EXPECT_EQ(o["eliminationPeriodDays"], 90);
  EXPECT_TRUE(o["premiumYears"].is_null());
  EXPECT_EQ(o["deathBenefitReducedByCare"], true);
  EXPECT_FALSE(o.contains("lumpSumFromPortfolio"));
  EXPECT_EQ(o["valueIfNeverNeeded"], "$0 \u2014 the premiums are gone");

  struct Case {
    Json overrides;
    double premium;
    const char* label;
    const char* value;
    bool lumpSum;
  };
  const Case cases[] = {
      {{{"premiumFrequency", "quarterly"}, {"premiumAmount", 500}},
       2000,
       "Acme Care Plus",
       "$0 \u2014 the premiums are gone",
       false},
      {{{"premiumFrequency", "semiAnnual"}, {"carrier", ""}, {"product", ""}},
       300,
       "Your quote",
       "$0 \u2014 the premiums are gone",
       false},
      {{{"kind", "hybrid"}, {"deathBenefit", 120000.4}, {"premiumFrequency", "annual"}, {"product", ""}},
       150,
       "Acme",
       "$120,000 to your heirs",
       false},
      // A traditional policy with a lump sum typed in keeps the portfolio whole.
      {{{"lumpSumFromPortfolio", 100000}}, 1800, "Acme Care Plus", "$0 \u2014 the premiums are gone", false},
      {{{"kind", "annuity"}, {"lumpSumFromPortfolio", 100000}, {"premiumAmount", 0}},
       0,
       "Acme Care Plus",
       "Your $100,000, still in the contract",
       true},
  };
  for (const auto& c : cases) {
    const Json got = fundingCall("quoteFundingOption", {{"quote", quote(c.overrides)}});
    EXPECT_EQ(got["annualPremium"], c.premium) << c.overrides;
    EXPECT_EQ(got["label"], c.label) << c.overrides;
    EXPECT_EQ(got["valueIfNeverNeeded"], c.value) << c.overrides;
    EXPECT_EQ(got.contains("lumpSumFromPortfolio"), c.lumpSum) << c.overrides;
  }
}

TEST(QuoteFundingOption, NoneWithoutAQuoteOrBenefit) {
  EXPECT_TRUE(fundingCall("quoteFundingOption", {{"quote", nullptr}}).is_null());
  EXPECT_TRUE(fundingCall("quoteFundingOption", Json::object()).is_null());
  EXPECT_TRUE(fundingCall("quoteFundingOption", {{"quote", quote({{"monthlyBenefit", 0}})}}).is_null());
}

Json card(Json reference) {
  return Json{{"id", "c1"},
              {"carrier", "Mutual"},
              {"product", "Shield"},
              {"kind", "hybrid"},
              {"approvedStates", {"OR"}},
              {"effectiveDate", "2026-01-01"},
              {"source", "carrier rate book"},
              {"reference", reference},
              {"grid",
               {{{"issueAge", 60},
                 {"applicant", "female"},
                 {"healthClass", "standard"},
                 {"inflation", "none"},
                 {"annualPremium", 2000}}}},
              {"discounts", {{"couple", nullptr}, {"preferredHealth", nullptr}}},
              {"notes", ""}};
}

TEST(RateCardFundingOption, ScalesTheReferencePolicy) {
  const Json premium = {{"annual", 3000}, {"basis", "Mutual Shield, carrier rate book, effective 2026-01-01."}};
  // Reference 4,000 a month with a 200,000 pool and 100,000 of death benefit; the
  // household wants 6,000: scale 1.5 → pool 300,000, death benefit 150,000.
  const Json withPool = fundingCall("rateCardFundingOption", {{"card", card({{"monthlyBenefit", 4000},
                                                                             {"benefitPeriodMonths", 36},
                                                                             {"benefitPool", 200000},
                                                                             {"eliminationPeriodDays", 60},
                                                                             {"premiumYears", 10},
                                                                             {"deathBenefit", 100000}})},
                                                              {"premium", premium},
                                                              {"monthlyBenefit", 6000},
                                                              {"benefitGrowth", 0.03}});
  EXPECT_EQ(withPool["key"], "rateCard");
  EXPECT_EQ(withPool["kind"], "hybrid");
  EXPECT_EQ(withPool["label"], "Mutual Shield");
  EXPECT_EQ(withPool["annualPremium"], 3000);
  EXPECT_EQ(withPool["rateCardBasis"], premium["basis"]);
  EXPECT_EQ(withPool["lifetimeMaxBenefit"], 300000);
  EXPECT_EQ(withPool["deathBenefit"], 150000);
  EXPECT_EQ(withPool["benefitInflationRider"], 0.03);
  EXPECT_EQ(withPool["eliminationPeriodDays"], 60);
  EXPECT_EQ(withPool["premiumYears"], 10);
  EXPECT_EQ(withPool["valueIfNeverNeeded"], "$150,000 to your heirs");

  // No pool: 6,000 × 36 months = 216,000. Neither pool nor period: unlimited (null).
  const Json byPeriod = fundingCall("rateCardFundingOption", {{"card", card({{"monthlyBenefit", 4000},
                                                                             {"benefitPeriodMonths", 36},
                                                                             {"benefitPool", nullptr},
                                                                             {"eliminationPeriodDays", 90},
                                                                             {"premiumYears", nullptr},
                                                                             {"deathBenefit", nullptr}})},
                                                              {"premium", premium},
                                                              {"monthlyBenefit", 6000}});
  EXPECT_EQ(byPeriod["lifetimeMaxBenefit"], 216000);
  EXPECT_TRUE(byPeriod["deathBenefit"].is_null());
  EXPECT_TRUE(byPeriod["benefitInflationRider"].is_null());
  EXPECT_EQ(byPeriod["valueIfNeverNeeded"], "$0 \u2014 the premiums are gone");
  const Json unlimited = fundingCall("rateCardFundingOption", {{"card", card({{"monthlyBenefit", 4000},
                                                                              {"benefitPeriodMonths", nullptr},
                                                                              {"benefitPool", nullptr},
                                                                              {"eliminationPeriodDays", 90},
                                                                              {"premiumYears", nullptr},
                                                                              {"deathBenefit", nullptr}})},
                                                               {"premium", premium},
                                                               {"monthlyBenefit", 4000}});
  EXPECT_TRUE(unlimited["lifetimeMaxBenefit"].is_null());
}

TEST(CareTiming, StartsAt82OrNowAndStopsAtTheHorizon) {
  struct Case {
    const char* who;
    double duration;
    int64_t startAge, startYear, end, years;
  };
  const Case cases[] = {
      // Born 1950, first simulated year 2026: 76 now, care from 82 in 2032.
      {"primary", 3, 82, 2032, 2035, 3},
      // Born 1940: already 86, care starts now.
      {"spouse", 5, 86, 2026, 2031, 5},
      // Severe (8 years) from 2032 ends 2040, inside the horizon (2046).
      {"primary", 8, 82, 2032, 2040, 8},
  };
  for (const auto& c : cases) {
    const Json t = fundingCall("careTiming", {{"plan", couple()},
                                              {"args",
                                               {{"currentYear", 2026},
                                                {"forIndividual", c.who},
                                                {"scenario",
                                                 {{"key", "typical"},
                                                  {"label", "Typical"},
                                                  {"shape", ""},
                                                  {"why", ""},
                                                  {"durationYears", c.duration},
                                                  {"annualCostTodayDollars", 74400},
                                                  {"costBasis", ""}}}}}});
    EXPECT_EQ(t["startAge"], c.startAge) << c.who << c.duration;
    EXPECT_EQ(t["startYear"], c.startYear) << c.who << c.duration;
    EXPECT_EQ(t["endYearExclusive"], c.end) << c.who << c.duration;
    EXPECT_EQ(t["yearsModeled"], c.years) << c.who << c.duration;
  }
}

TEST(CareTiming, HorizonCutsTheScenarioAndAMissingPersonHasNone) {
  engine::EnginePlan plan = engine::compilePlan(couple());
  plan.horizonYears = 9;  // horizon ends 2035: care from 2032 models 3 of 8 years
  const CareTiming cut = careTiming(plan, 2026, CarePerson::primary, 8);
  EXPECT_EQ(cut.startYear, 2032);
  EXPECT_EQ(cut.endYearExclusive, 2035);
  EXPECT_EQ(cut.yearsModeled, 3);
  plan.horizonYears = 4;  // ends 2030, before care would start: nothing modelled
  EXPECT_EQ(careTiming(plan, 2026, CarePerson::primary, 3).yearsModeled, 0);
  plan.persons.resize(1);
  const CareTiming none = careTiming(plan, 2026, CarePerson::spouse, 5);
  EXPECT_EQ(none.startAge, 82);
  EXPECT_EQ(none.startYear, 2026);
  EXPECT_EQ(none.endYearExclusive, 2026);
  EXPECT_EQ(none.yearsModeled, 0);
}

TEST(ReturnScenarios, OneSpreadEitherSideOfTheTarget) {
  // Standard deviation 0.12 over 16 years: step 0.12 / 4 = 0.03 around 6 %; crash
  // 2 × 0.12 − 0.06 = 0.18; accounts at 3 % and (no own rate) 6 %.
  Json plan = couple();
  plan["retirement"]["horizonYears"] = 16;
  const Json r = fundingCall("returnScenarios", {{"plan", plan}, {"stdDev", 0.12}});
  EXPECT_NEAR(r["moderate"].get<double>(), 0.06, 1e-15);
  EXPECT_NEAR(r["stepPct"].get<double>(), 0.03, 1e-15);
  EXPECT_NEAR(r["good"].get<double>(), 0.09, 1e-15);
  EXPECT_NEAR(r["bad"].get<double>(), 0.03, 1e-15);
  EXPECT_NEAR(r["crashPct"].get<double>(), 0.18, 1e-15);
  EXPECT_EQ(r["accountRateRange"], (Json{{"min", 0.03}, {"max", 0.06}}));

  // Bad never goes below 0 and the crash stays within 5 % and 60 %.
  engine::EnginePlan p = engine::compilePlan(couple());
  p.horizonYears = 1;
  const ReturnScenarios wide = returnScenarios(p, 0.5);  // step 0.5, crash 0.94 → 0.6
  EXPECT_EQ(wide.bad, 0);
  EXPECT_EQ(wide.crashPct, 0.6);
  const ReturnScenarios calm = returnScenarios(p, 0.01);  // crash 0.02 − 0.06 → 0.05
  EXPECT_EQ(calm.crashPct, 0.05);
  p.investments.clear();
  EXPECT_FALSE(returnScenarios(p, 0.1).accountRateRange.has_value());
}

TEST(CareCostToday, GrowsAtCareInflationAndDeflatesByThePlan) {
  // The spouse (86) needs 3 years from 2026 at 100,000 today: care inflation 5 %,
  // plan inflation 2 %: 100,000 + 105,000 / 1.02 + 110,250 / 1.0404.
  engine::EnginePlan plan = engine::compilePlan(couple());
  refdata::CareScenario scenario{refdata::CareScenarioKey::typical, "Typical", "", "", 3, 100000, ""};
  const CareCostToday c = careCostTodayDollars(plan, 2026, CarePerson::spouse, scenario, 0.05);
  const double expected = 100000 + 105000 / 1.02 + 110250 / 1.0404;
  EXPECT_NEAR(c.amountTodayDollars, expected, 1e-6);
  ASSERT_TRUE(c.shareOfPortfolio.has_value());
  EXPECT_NEAR(*c.shareOfPortfolio, expected / 500000, 1e-12);  // 300,000 + 150,000 + 50,000 held
  EXPECT_EQ(c.timing.yearsModeled, 3);
  for (auto& inv : plan.investments) inv.balance = 0;
  plan.cashBalances.assign(plan.cashBalances.size(), 0);
  EXPECT_FALSE(careCostTodayDollars(plan, 2026, CarePerson::spouse, scenario, 0.05).shareOfPortfolio.has_value());
}

TEST(BlankLtcQuote, AFreshTraditionalQuoteDatedToday) {
  const Json q = fundingCall("blankLtcQuote", {{"today", "2026-12-13"}});
  EXPECT_EQ(q, (Json{{"carrier", ""},
                     {"product", ""},
                     {"kind", "traditional"},
                     {"monthlyBenefit", 0},
                     {"benefitPool", nullptr},
                     {"benefitInflationRider", nullptr},
                     {"eliminationPeriodDays", 90},
                     {"lumpSumFromPortfolio", nullptr},
                     {"premiumAmount", 0},
                     {"premiumFrequency", "annual"},
                     {"premiumYears", nullptr},
                     {"deathBenefit", nullptr},
                     {"deathBenefitReducedByCare", true},
                     {"payoutBasis", "reimbursement"},
                     {"quotedOn", "2026-12-13"},
                     {"notes", ""}}));
  EXPECT_THROW(fundingCall("blankLtcQuote", Json::object()), Error);
}

}  // namespace
}  // namespace vel::care
