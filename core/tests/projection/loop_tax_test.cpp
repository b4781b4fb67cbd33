#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "refdata/overrides.hpp"

namespace vel {
namespace {

Json call(const char* name, const Json& args) { return bindings::callValue(name, args); }

Json simulate(const Json& plan, int currentYear) {
  return call("simulate", {{"plan", plan}, {"options", {{"currentYear", currentYear}}}});
}

std::vector<std::string> codes(const Json& result) {
  std::vector<std::string> out;
  for (const auto& d : result["diagnostics"]) out.push_back(d["code"].get<std::string>());
  return out;
}

// A single retiree aged 66 in 2026 with a million in a taxable account at 0 % return
// and no inflation, spending 4,000 a month, so every amount stays in 2026 dollars.
Json medicareRetiree() {
  return Json::parse(R"({
    "meta": {"planName": "Test plan", "createdAt": "2026-01-15T10:00:00Z", "updatedAt": "2026-01-15T10:00:00Z"},
    "individuals": [{"id": "primary", "name": "Ada", "dateOfBirth": "1960-03-01"}],
    "taxes": {"filingStatus": "Single", "state": "TX"},
    "investments": [{"id": "brk", "description": "Brokerage", "bucket": "taxable", "balance": 1000000,
                     "ratePerYear": 0, "ownedBy": "primary", "costBasis": null, "inheritedInfo": null, "glidepath": null}],
    "income": [],
    "budget": [{"id": "b1", "category": "Living", "description": "Living", "amount": 4000, "frequency": "monthly",
                "inflationApplies": true, "priority": "Required"}],
    "retirement": {"startYear": 2026, "horizonYears": 3, "simulateFromCurrentYear": true,
                   "targetReturn": {"kind": "constant", "ratePerYear": 0},
                   "inflation": {"kind": "constant", "ratePerYear": 0},
                   "withdrawalStrategy": {"kind": "fixedOrder", "order": ["taxable"]},
                   "spendingPolicy": {"kind": "fixed"},
                   "priorYearMagi": [{"year": 2024, "magi": 600000}, {"year": 2025, "magi": 100000},
                                     {"year": 2026, "magi": 50000}]}
  })");
}

// ---------------------------------------------------------------------------
// The plan's corrections to the reference data

Json withOverrides(Json overrides) {
  Json plan = medicareRetiree();
  plan["settings"] = {{"referenceDataUpdates", {{"overrides", std::move(overrides)}}}};
  return plan;
}

TEST(PlanRefDataOverrides, WithoutOverridesTheTablesComeBackUnchanged) {
  const Json bundled = call("applyPlanRefDataOverrides", {{"plan", medicareRetiree()}});
  const Json empty =
      call("applyPlanRefDataOverrides",
           {{"plan", withOverrides({{"federal", nullptr}, {"irmaa", nullptr}, {"states", Json::object()}})}});
  EXPECT_EQ(bundled, empty);
  EXPECT_EQ(bundled["irmaa"]["tiers"][0]["jointMagiMax"], 218000);
}

// Tables without a poverty line, corrected in one figure only: the other is the
// built-in bundle's (HHS 2025 guidelines, 5,500 a person), not a figure of the code's
// own (it was 5,540).
TEST(PlanRefDataOverrides, APovertyLineFigureTheTablesLackIsTheBundles) {
  Json tables = refdata::bundledRefData()->value();
  tables["federal"].erase("aca");
  const Json after = engine::applyPlanRefDataOverrides(tables, Json{{"federal", {{"acaFplBase1Person", 16000}}}});
  EXPECT_EQ(after["federal"]["aca"]["fplBase1Person"], 16000);
  EXPECT_EQ(after["federal"]["aca"]["fplPerAdditionalPerson"], 5500);
  EXPECT_EQ(after["federal"]["aca"]["fplPerAdditionalPerson"],
            refdata::bundledRefData()->value()["federal"]["aca"]["fplPerAdditionalPerson"]);
}

TEST(PlanRefDataOverrides, EachPartReplacesOnlyWhatItNames) {
  const Json before = call("applyPlanRefDataOverrides", {{"plan", medicareRetiree()}});
  const Json after = call("applyPlanRefDataOverrides", {{"plan", withOverrides(Json::parse(R"({
          "federal": {"standardDeductionSingle": 20000, "bracketsMFJ": [],
                      "bracketsSingle": [{"rate": 0.1, "min": 0, "max": 20000}, {"rate": 0.3, "min": 20000, "max": null}],
                      "obbbaPhaseOutRate": 0.05, "acaFplBase1Person": 16000},
          "irmaa": {"tier1MagiMFJ": 230000, "partBBaseMonthly": 210},
          "states": {"CA": {"hasIncomeTax": false}, "ZZ": {"hasIncomeTax": true}}
        })"))}});
  const Json& f = after["federal"];
  EXPECT_EQ(f["single"]["standardDeduction"], 20000);
  EXPECT_EQ(f["single"]["brackets"].size(), 2u);
  EXPECT_EQ(f["single"]["brackets"][1]["rate"], 0.3);
  // An empty bracket list is no correction.
  EXPECT_EQ(f["marriedFilingJointly"]["brackets"], before["federal"]["marriedFilingJointly"]["brackets"]);
  EXPECT_EQ(f["marriedFilingJointly"]["standardDeduction"],
            before["federal"]["marriedFilingJointly"]["standardDeduction"]);
  EXPECT_EQ(f["obbba"]["phaseOutRate"], 0.05);
  EXPECT_EQ(f["obbba"]["phaseOutStartSingle"], before["federal"]["obbba"]["phaseOutStartSingle"]);
  // The per-person poverty step keeps the table's figure when only the base is given.
  EXPECT_EQ(f["aca"]["fplBase1Person"], 16000);
  EXPECT_EQ(f["aca"]["fplPerAdditionalPerson"], before["federal"]["aca"]["fplPerAdditionalPerson"]);
  // tier1MagiMFJ moves the boundary of the first two joint tiers, nothing else.
  const Json& tiers = after["irmaa"]["tiers"];
  EXPECT_EQ(tiers[0]["jointMagiMax"], 230000);
  EXPECT_EQ(tiers[1]["jointMagiMin"], 230000);
  EXPECT_EQ(tiers[1]["jointMagiMax"], before["irmaa"]["tiers"][1]["jointMagiMax"]);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(tiers[k]["individualMagiMin"], before["irmaa"]["tiers"][k]["individualMagiMin"]);
    EXPECT_EQ(tiers[k]["individualMagiMax"], before["irmaa"]["tiers"][k]["individualMagiMax"]);
  }
  EXPECT_EQ(after["irmaa"]["basePartBPremiumMonthly"], 210);
  EXPECT_FALSE(after["states"]["states"]["CA"]["hasIncomeTax"].get<bool>());
  EXPECT_FALSE(after["states"]["states"].contains("ZZ"));
}

// ---------------------------------------------------------------------------
// The Medicare surcharge of each year

TEST(SimulateMedicare, SurchargeFollowsTheLookBackYearsMagi) {
  const Json r = simulate(medicareRetiree(), 2026);
  const Json& rows = r["yearResults"];
  ASSERT_EQ(rows.size(), 3u);

  // 2026 looks back to 2024: 600,000 is above the 500,000 start of the top tier
  // (CMS 2026: Part B 689.90 against the standard 202.90, Part D surcharge 91.00), so
  // one enrollee pays 12 × (487.00 + 91.00) = 6,936 on top of the 48,000 budget.
  const Json& y0 = rows[0];
  EXPECT_TRUE(y0["irmaa"]["applies"].get<bool>());
  EXPECT_EQ(y0["irmaa"]["tier"], 6);
  EXPECT_EQ(y0["irmaa"]["triggeredByMagiYear"], 2024);
  EXPECT_NEAR(y0["irmaa"]["partBPremiumMonthly"].get<double>(), 689.9, 1e-9);
  EXPECT_NEAR(y0["irmaa"]["partDSurchargeMonthly"].get<double>(), 91.0, 1e-9);
  EXPECT_NEAR(y0["irmaa"]["surchargeAnnual"].get<double>(), 6936, 1e-6);
  EXPECT_NEAR(y0["budget"].get<double>(), 48000 + 6936, 1e-6);
  EXPECT_NEAR(y0["trace"]["budgetDetail"]["irmaa"].get<double>(), 6936, 1e-6);
  EXPECT_EQ(y0["trace"]["irmaaDetail"]["lookbackMagi"], 600000);
  EXPECT_EQ(y0["trace"]["irmaaDetail"]["enrollees"], 1);

  // 2027 looks back to 2025 (100,000: the standard tier, no surcharge).
  EXPECT_EQ(rows[1]["irmaa"]["tier"], 1);
  EXPECT_EQ(rows[1]["irmaa"]["surchargeAnnual"], 0);
  EXPECT_NEAR(rows[1]["budget"].get<double>(), 48000, 1e-6);
  // 2028 looks back to 2026, whose MAGI is the projection's own (sales at full
  // basis: none), never the 50,000 entered for the start year.
  EXPECT_EQ(rows[2]["irmaa"]["triggeredByMagiYear"], 2026);
  EXPECT_EQ(rows[2]["trace"]["irmaaDetail"]["lookbackMagi"], rows[0]["magi"]);

  ASSERT_EQ(codes(r), std::vector<std::string>{"PRIOR_MAGI_IGNORED"});
  EXPECT_EQ(r["diagnostics"][0]["year"], 2026);
  EXPECT_EQ(
      r["diagnostics"][0]["message"],
      "priorYearMagi entry for 2026 (= $50,000) was ignored because that year is at or after the plan's startYear "
      "(2026). priorYearMagi is for pre-retirement years only; the engine computes MAGI for retirement years from "
      "the projection itself.");
}

TEST(SimulateMedicare, RisingTierIsReportedAndNoMedicareMeansNoSurcharge) {
  Json plan = medicareRetiree();
  plan["retirement"]["priorYearMagi"] =
      Json::parse(R"([{"year": 2024, "magi": 100000}, {"year": 2025, "magi": 600000}])");
  const Json r = simulate(plan, 2026);
  EXPECT_EQ(r["yearResults"][0]["irmaa"]["tier"], 1);
  EXPECT_EQ(r["yearResults"][1]["irmaa"]["tier"], 6);
  ASSERT_EQ(codes(r), std::vector<std::string>{"IRMAA_TIER_CROSSED_UP"});
  const std::string message = r["diagnostics"][0]["message"];
  EXPECT_EQ(r["diagnostics"][0]["year"], 2027);
  EXPECT_EQ(
      message.rfind("IRMAA crossed into tier 6 this year (driven by 2025 MAGI). Annual Medicare cost rose to $", 0), 0u)
      << message;

  // Born 1970: under 65 throughout, so no year carries a Medicare cost.
  plan["individuals"][0]["dateOfBirth"] = "1970-03-01";
  const Json young = simulate(plan, 2026);
  for (const Json& y : young["yearResults"]) {
    EXPECT_FALSE(y["irmaa"]["applies"].get<bool>());
    EXPECT_TRUE(y["irmaa"]["tier"].is_null());
    EXPECT_FALSE(y["trace"].contains("irmaaDetail"));
  }
  EXPECT_TRUE(young["diagnostics"].empty());
}

TEST(SimulateMedicare, PlanCorrectionsToTheTiersActInTheRun) {
  // Raising the first single boundary to 700,000 puts the 600,000 look-back MAGI in
  // the standard tier.
  const Json r = simulate(withOverrides({{"irmaa", {{"tier1MagiSingle", 700000}}}}), 2026);
  EXPECT_EQ(r["yearResults"][0]["irmaa"]["tier"], 1);
  EXPECT_EQ(r["yearResults"][0]["irmaa"]["surchargeAnnual"], 0);
}

// ---------------------------------------------------------------------------
// Helpers of the screens

TEST(ProjectionHelpers, PortfolioEquityShareWeighsAllocationsByBalance) {
  Json plan = medicareRetiree();
  plan["investments"] = Json::parse(R"([
    {"id": "a", "description": "A", "bucket": "taxable", "balance": 300000, "ownedBy": "primary",
     "allocation": {"stocks": 0.8, "bonds": 0.2, "cash": 0}},
    {"id": "b", "description": "B", "bucket": "roth-ira", "balance": 100000, "ownedBy": "primary",
     "allocation": {"stocks": 0.2, "bonds": 0.8, "cash": 0}},
    {"id": "c", "description": "C", "bucket": "traditional-ira", "balance": 50000, "ownedBy": "primary"},
    {"id": "d", "description": "D", "bucket": "taxable", "balance": 0, "ownedBy": "primary",
     "allocation": {"stocks": 1, "bonds": 0, "cash": 0}}
  ])");
  // (300,000 × 0.8 + 100,000 × 0.2) / 400,000; the unallocated and the empty
  // account carry no weight.
  EXPECT_NEAR(call("portfolioEquityShare", {{"plan", plan}, {"year", 2026}}).get<double>(), 0.65, 1e-12);
  // Nor does an account whose balance has gone below zero (the plan form takes none).
  engine::EnginePlan overdrawn = engine::compilePlan(plan);
  overdrawn.investments[3].balance = -40000;
  EXPECT_NEAR(engine::portfolioEquityShare(overdrawn, 2026), 0.65, 1e-12);
  plan["investments"] = Json::parse(R"([{"id": "c", "description": "C", "bucket": "taxable", "balance": 50000,
                                         "ownedBy": "primary"}])");
  EXPECT_EQ(call("portfolioEquityShare", {{"plan", plan}, {"year", 2026}}).get<double>(), 0.6);
}

TEST(ProjectionHelpers, RealSpendingSeriesDeflatesYearByYear) {
  Json plan = medicareRetiree();
  plan["retirement"]["inflation"] = Json::parse(R"({"kind": "perYear", "ratesByYearOffset": [0.02, 0.03, 0.04]})");
  const Json result = Json::parse(R"({"yearResults": [
    {"year": 2026, "budget": 100},
    {"year": 2027, "budget": 102},
    {"year": 2028, "budget": 115.06, "spendingPolicy": {"scheduledLayer": 10}},
    {"year": 2030, "budget": 200}
  ]})");
  const Json s = call("realSpendingSeries", {{"plan", plan}, {"result", result}});
  ASSERT_EQ(s.size(), 4u);
  EXPECT_NEAR(s[0].get<double>(), 100, 1e-12);
  EXPECT_NEAR(s[1].get<double>(), 102 / 1.02, 1e-12);
  // The scheduled layer is not spending; 2028 is deflated by 2026's and 2027's rates.
  EXPECT_NEAR(s[2].get<double>(), 105.06 / (1.02 * 1.03), 1e-12);
  // A gap of two years takes 2028's and 2029's rates (the last rate held).
  EXPECT_NEAR(s[3].get<double>(), 200 / (1.02 * 1.03 * 1.04 * 1.04), 1e-12);
}

TEST(ProjectionHelpers, EssentialsFloorAndOptionalDollars) {
  Json plan = medicareRetiree();
  plan["budget"] = Json::parse(R"([
    {"id": "need", "category": "Living", "description": "Needs", "amount": 3000, "frequency": "monthly", "priority": "Required"},
    {"id": "want", "category": "Travel", "description": "Travel", "amount": 500, "frequency": "monthly", "priority": "Optional"}
  ])");
  plan["oneTimeEvents"] = Json::parse(R"([
    {"id": "boat", "year": 2027, "description": "Boat", "amountTodayDollars": 4000, "priority": "Optional"},
    {"id": "roof", "year": 2027, "description": "Roof", "amountTodayDollars": 9000, "priority": "Required"}
  ])");
  EXPECT_NEAR(call("optionalDollarsForYear", {{"plan", plan}, {"year", 2026}, {"currentYear", 2026}}).get<double>(),
              6000, 1e-9);
  EXPECT_NEAR(call("optionalDollarsForYear", {{"plan", plan}, {"year", 2027}, {"currentYear", 2026}}).get<double>(),
              10000, 1e-9);

  // Budget 42,000 of which 6,000 optional: a shortfall up to 6,001 leaves the
  // essentials whole; 6,500 does not.
  const Json result = Json::parse(R"({"summary": {"moneyLastedFullHorizon": false}, "yearResults": [
    {"year": 2026, "budget": 42000, "withdrawalShortfall": 0, "trace": {"budgetDetail": {"lineItemTotal": 42000}}},
    {"year": 2028, "budget": 42000, "withdrawalShortfall": 6001},
    {"year": 2029, "budget": 42000, "withdrawalShortfall": 6500}
  ]})");
  const Json c = call("checkEssentialsFloor", {{"plan", plan}, {"result", result}, {"currentYear", 2026}});
  ASSERT_EQ(c["years"].size(), 3u);
  EXPECT_EQ(c["years"][0]["requiredDollars"], 36000);
  EXPECT_TRUE(c["years"][1]["floorHeld"].get<bool>());
  EXPECT_FALSE(c["years"][2]["floorHeld"].get<bool>());
  EXPECT_FALSE(c["floorHeldFullHorizon"].get<bool>());
  EXPECT_EQ(c["firstFloorBreachYear"], 2029);
  EXPECT_EQ(c["firstShortfallYear"], 2028);
  EXPECT_FALSE(c["totalFundedFullHorizon"].get<bool>());
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

// ---------------------------------------------------------------------------
// Pre-Medicare healthcare

// Aged 60 in 2026, no income, 40,000 of spending a year in a Texas taxable account
// at full basis (no tax), health costs rising 5 % a year from 2026.
Json earlyRetiree() {
  return Json::parse(R"({
    "meta": {"planName": "Test plan", "createdAt": "2026-01-15T10:00:00Z", "updatedAt": "2026-01-15T10:00:00Z"},
    "individuals": [{"id": "primary", "name": "Bo", "dateOfBirth": "1966-05-01", "preMedicareOopAnnualTodayDollars": null}],
    "taxes": {"filingStatus": "Single", "state": "TX"},
    "investments": [{"id": "brk", "description": "Brokerage", "bucket": "taxable", "balance": 1000000,
                     "ratePerYear": 0, "ownedBy": "primary", "costBasis": null}],
    "income": [],
    "budget": [{"id": "b1", "category": "Living", "description": "Living", "amount": 40000, "frequency": "annual",
                "inflationApplies": true, "priority": "Required"}],
    "settings": {"cobra": {"enabled": true, "startYear": 2026, "months": 18, "monthlyPremiumTodayDollars": 2000},
                 "acaSubsidy": {"enabled": true, "householdSize": 1, "benchmarkPremiumMonthly": 1000,
                                "enhancedSubsidies": false},
                 "preMedicareOopAnnualTodayDollars": 3000},
    "retirement": {"startYear": 2026, "horizonYears": 3, "simulateFromCurrentYear": true,
                   "targetReturn": {"kind": "constant", "ratePerYear": 0},
                   "inflation": {"kind": "constant", "ratePerYear": 0},
                   "healthInflationRate": 0.05,
                   "withdrawalStrategy": {"kind": "fixedOrder", "order": ["taxable"]},
                   "spendingPolicy": {"kind": "fixed"}}
  })");
}

TEST(SimulateHealthcare, CobraThenMarketplaceCreditThenOutOfPocket) {
  const Json r = simulate(earlyRetiree(), 2026);
  const Json& rows = r["yearResults"];
  ASSERT_EQ(rows.size(), 3u);
  // COBRA for 18 months from 2026: 12 months at 2,000, then 6 at 2,100; no
  // marketplace credit while on COBRA. The household allowance of 3,000 applies once.
  EXPECT_NEAR(rows[0]["cobraPremiumAnnual"].get<double>(), 24000, 1e-9);
  EXPECT_EQ(rows[0]["trace"]["cobraDetail"]["monthsThisYear"], 12);
  EXPECT_NEAR(rows[1]["cobraPremiumAnnual"].get<double>(), 6 * 2100, 1e-9);
  EXPECT_NEAR(rows[1]["trace"]["cobraDetail"]["monthlyPremiumNominal"].get<double>(), 2100, 1e-9);
  EXPECT_EQ(rows[2]["cobraPremiumAnnual"], 0);
  EXPECT_FALSE(rows[2]["trace"].contains("cobraDetail"));
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(rows[k]["acaSubsidyAnnual"], 0);
    EXPECT_FALSE(rows[k]["trace"].contains("acaDetail"));
  }
  EXPECT_NEAR(rows[0]["preMedicareOopAnnual"].get<double>(), 3000, 1e-9);
  EXPECT_NEAR(rows[2]["preMedicareOopAnnual"].get<double>(), 3000 * 1.05 * 1.05, 1e-9);

  // 2028: MAGI is the estimated draw of 40,000, 255.6 % of the 15,650 poverty line
  // for one; the applicable percentage runs from 8.44 % to 9.96 % between 250 % and
  // 300 % (Rev. Proc. 2025-25), rounded to a hundredth of a percent (Treas. Reg.
  // §1.36B-3(g)): 8.61 %. Benchmark: 12 × 1,000 × 1.05².
  const double x = 40000.0 / 15650.0;
  const double rate = std::round((0.0844 + (x - 2.5) / 0.5 * (0.0996 - 0.0844)) * 10000) / 10000;
  EXPECT_EQ(rate, 0.0861);
  const double benchmark = 12000 * 1.05 * 1.05;
  const Json& aca = rows[2]["trace"]["acaDetail"];
  EXPECT_NEAR(aca["magi"].get<double>(), 40000, 1e-6);
  EXPECT_NEAR(aca["benchmarkAnnual"].get<double>(), benchmark, 1e-6);
  EXPECT_EQ(aca["marketplaceMemberCount"], 1);
  EXPECT_NEAR(rows[2]["acaPremiumPaidAnnual"].get<double>(), 40000 * rate, 1e-6);
  EXPECT_NEAR(rows[2]["acaSubsidyAnnual"].get<double>(), benchmark - 40000 * rate, 1e-6);

  // The year's healthcare outflow is drawn with the spending: the premium the
  // household pays (net of the credit), COBRA and the out-of-pocket allowance.
  const double outflow[] = {24000 + 3000, 12600 + 3150, 40000 * rate + 3000 * 1.05 * 1.05};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(rows[k]["trace"]["withdrawalSizing"]["healthcareOutOfPocket"].get<double>(), outflow[k], 1e-6) << k;
    EXPECT_NEAR(rows[k]["actualWithdrawal"].get<double>(), 40000 + outflow[k], 1e-6) << k;
  }
}

TEST(SimulateHealthcare, OwnAllowancesEmployerPremiumsAndVaCopays) {
  Json plan = earlyRetiree();
  plan["settings"]["cobra"]["enabled"] = false;
  plan["settings"]["acaSubsidy"]["enabled"] = false;
  // Two people under 65: one with an own allowance and an employer premium, one
  // with the household allowance and VA care (copays count at any age).
  plan["individuals"] = Json::parse(R"([
    {"id": "primary", "name": "Bo", "dateOfBirth": "1966-05-01", "preMedicareOopAnnualTodayDollars": 1000,
     "preMedicareEmployerPremiumMonthly": 200},
    {"id": "spouse", "name": "Cy", "dateOfBirth": "1967-05-01", "preMedicareOopAnnualTodayDollars": null,
     "vaCoverage": {"enabled": true, "annualCopayTodayDollars": 500}}
  ])");
  // The plan's default employer premium comes from the combined medical line.
  plan["medical"] = Json::parse(R"({"combined": [{"id": "med-pre-medicare-premium", "description": "Premium",
                                                  "amount": 1200, "frequency": "annual"}]})");
  const Json r = simulate(plan, 2026);
  const Json& y = r["yearResults"][0];
  // 1,000 own + 3,000 household once + 12 × 200 own premium + 12 × 100 default premium.
  EXPECT_NEAR(y["preMedicareOopAnnual"].get<double>(), 1000 + 3000 + 2400 + 1200, 1e-9);
  EXPECT_NEAR(y["vaCopayAnnual"].get<double>(), 500, 1e-9);
  EXPECT_NEAR(y["trace"]["withdrawalSizing"]["healthcareOutOfPocket"].get<double>(), 7600 + 500, 1e-9);
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

// ---------------------------------------------------------------------------
// Roth conversion and the early-withdrawal penalty

// Aged 66 in 2026 (no RMD yet), no income, Texas; 500,000 in a traditional IRA and
// 500,000 in a taxable account at full basis, spending 40,000 from the taxable one.
Json converter(Json rothConversion) {
  Json plan = Json::parse(R"({
    "meta": {"planName": "Test plan", "createdAt": "2026-01-15T10:00:00Z", "updatedAt": "2026-01-15T10:00:00Z"},
    "individuals": [{"id": "primary", "name": "Ann", "dateOfBirth": "1960-03-01"}],
    "taxes": {"filingStatus": "Single", "state": "TX"},
    "investments": [
      {"id": "ira", "description": "IRA", "bucket": "traditional-ira", "balance": 500000, "ratePerYear": 0, "ownedBy": "primary"},
      {"id": "brk", "description": "Brokerage", "bucket": "taxable", "balance": 500000, "ratePerYear": 0, "ownedBy": "primary",
       "costBasis": null}],
    "income": [],
    "budget": [{"id": "b1", "category": "Living", "description": "Living", "amount": 40000, "frequency": "annual",
                "inflationApplies": true, "priority": "Required"}],
    "retirement": {"startYear": 2026, "horizonYears": 2, "simulateFromCurrentYear": true,
                   "targetReturn": {"kind": "constant", "ratePerYear": 0},
                   "inflation": {"kind": "constant", "ratePerYear": 0},
                   "withdrawalStrategy": {"kind": "fixedOrder", "order": ["taxable"]},
                   "spendingPolicy": {"kind": "fixed"}}
  })");
  plan["retirement"]["rothConversion"] = std::move(rothConversion);
  return plan;
}

TEST(SimulateRothConversion, FillBracketConvertsUpToTheTopOfTheTargetBracket) {
  const Json r = simulate(converter({{"strategy", "fillBracket"}, {"targetRate", 0.12}}), 2026);
  const Json& y = r["yearResults"][0];
  // 2026 deduction for a single filer of 66 with no other income: 16,100 + 2,050
  // (aged 65) + 6,000 (senior bonus, MAGI under 75,000) = 24,150. The 12 % bracket ends
  // at 50,400 of taxable income, so 74,550 of conversion fills it.
  const Json& d = y["trace"]["rothConvDetail"];
  EXPECT_EQ(d["strategy"], "fillBracket");
  EXPECT_EQ(d["alreadyTaxableIncome"], 0);
  EXPECT_NEAR(d["unusedDeduction"].get<double>(), 24150, 1e-6);
  EXPECT_NEAR(d["bracketTop"].get<double>(), 50400, 1e-6);
  EXPECT_NEAR(d["bracketRoom"].get<double>(), 74550, 1e-6);
  EXPECT_NEAR(d["availableTaxDeferred"].get<double>(), 500000, 1e-6);
  EXPECT_NEAR(y["rothConversionAmount"].get<double>(), 74550, 1e-6);
  // Tax: 10 % of 12,400 + 12 % of 38,000 = 5,800; the conversion's tax is drawn at the
  // target rate with the spending (74,550 × 12 % = 8,946).
  EXPECT_NEAR(y["taxableIncome"].get<double>(), 50400, 1e-6);
  EXPECT_NEAR(y["tax"]["ordinaryIncomeTaxFederal"].get<double>(), 5800, 1e-6);
  EXPECT_NEAR(y["actualWithdrawal"].get<double>(), 40000 + 8946, 1e-6);
  EXPECT_NEAR(y["endingBalances"]["traditional-ira"].get<double>(), 500000 - 74550, 1e-6);
  // No Roth account: the bucket total carries the converted dollars.
  EXPECT_NEAR(y["endingBalances"]["roth-ira"].get<double>(), 74550, 1e-6);
}

TEST(SimulateRothConversion, CapWindowAndTopBracket) {
  struct Case {
    const char* name;
    Json settings;
    double converted2026, converted2027;
  } cases[] = {
      {"capped", {{"strategy", "fillBracket"}, {"targetRate", 0.12}, {"annualCapTodayDollars", 30000}}, 30000, 30000},
      {"window", {{"strategy", "fillBracket"}, {"targetRate", 0.12}, {"startYear", 2027}}, 0, 74550},
      {"closed", {{"strategy", "fillBracket"}, {"targetRate", 0.12}, {"stopYear", 2025}}, 0, 0},
      // The top rate has no ceiling: everything available, within the cap.
      {"top", {{"strategy", "fillBracket"}, {"targetRate", 0.37}, {"annualCapTodayDollars", 200000}}, 200000, 200000},
      {"none", {{"strategy", "none"}}, 0, 0},
  };
  for (const Case& c : cases) {
    const Json r = simulate(converter(c.settings), 2026);
    EXPECT_NEAR(r["yearResults"][0]["rothConversionAmount"].get<double>(), c.converted2026, 1e-6) << c.name;
    EXPECT_NEAR(r["yearResults"][1]["rothConversionAmount"].get<double>(), c.converted2027, 1e-6) << c.name;
  }
  const Json top = simulate(converter(cases[3].settings), 2026);
  EXPECT_TRUE(top["yearResults"][0]["trace"]["rothConvDetail"]["bracketTop"].is_null());
  EXPECT_TRUE(top["yearResults"][0]["trace"]["rothConvDetail"]["bracketRoom"].is_null());
  const Json outside = simulate(converter(cases[1].settings), 2026)["yearResults"][0]["trace"]["rothConvDetail"];
  EXPECT_EQ(outside["bracketTop"], 0);
  EXPECT_EQ(outside["conversionAmount"], 0);
}

TEST(SimulateRothConversion, FillIrmaaThresholdStaysUnderTheTierCeiling) {
  const Json r = simulate(
      converter({{"strategy", "fillIrmaaThreshold"}, {"targetIrmaaTier", 1}, {"irmaaSafetyBuffer", 1000}}), 2026);
  // 2026's MAGI sets the 2028 premium: the first single ceiling of 109,000 grows 3 % a
  // year for two years, 115,638 to the dollar, less the 1,000 buffer. Spending from
  // the taxable account at full basis adds nothing to MAGI.
  const double limit = std::round(109000 * 1.03 * 1.03) - 1000;
  const Json& d = r["yearResults"][0]["trace"]["rothConvDetail"];
  EXPECT_EQ(d["strategy"], "fillIrmaaThreshold");
  EXPECT_NEAR(d["bracketTop"].get<double>(), limit, 1e-9);
  EXPECT_NEAR(r["yearResults"][0]["rothConversionAmount"].get<double>(), limit, 1e-3);
  EXPECT_NEAR(r["yearResults"][0]["magi"].get<double>(), limit, 1e-3);
}

TEST(SimulateEarlyWithdrawal, PenaltyIsChargedAndItsReRunsLeaveOneNotice) {
  Json plan = converter({{"strategy", "none"}});
  plan["individuals"][0]["dateOfBirth"] = "1976-01-01";  // 50 in 2026
  plan["investments"] = Json::parse(R"([{"id": "ira", "description": "IRA", "bucket": "traditional-ira",
                                          "balance": 300000, "ratePerYear": 0, "ownedBy": "primary"}])");
  plan["retirement"]["withdrawalStrategy"]["order"] = {"traditional-ira"};
  const Json r = simulate(plan, 2026);
  const Json& y = r["yearResults"][0];
  // IRC §72(t): 10 % of what came out of the IRA before 59½.
  EXPECT_NEAR(y["tax"]["earlyWithdrawalPenalty"].get<double>(), 0.1 * y["actualWithdrawal"].get<double>(), 1e-6);
  const double taxes =
      y["tax"]["ordinaryIncomeTaxFederal"].get<double>() + y["tax"]["earlyWithdrawalPenalty"].get<double>();
  EXPECT_NEAR(y["tax"]["total"].get<double>(), taxes, 1e-6);
  // The withdrawal was re-sized until it also paid the penalty.
  EXPECT_NEAR(y["actualWithdrawal"].get<double>() - taxes, 40000, 2.0);
  int notices2026 = 0;
  for (const Json& d : r["diagnostics"])
    if (d["code"] == "EARLY_WITHDRAWAL_PENALTY" && d["year"] == 2026) ++notices2026;
  EXPECT_EQ(notices2026, 1);
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

TEST(SimulateBracketTargeting, DeferredDrawStopsAtTheTopOfTheFillBracket) {
  Json plan = converter({{"strategy", "none"}});
  plan["budget"][0]["amount"] = 100000;
  plan["retirement"]["withdrawalStrategy"] = Json::parse(
      R"({"kind": "bracketTargeting", "fillThroughRate": 0.12, "primarySource": "traditional-ira", "thenOrder": ["taxable"]})");
  const Json y = simulate(plan, 2026)["yearResults"][0];
  // Nothing else is taxable, so the IRA gives the whole 12 % bracket top of 50,400;
  // after the 24,150 deduction 26,250 is taxed: 10 % of 12,400 + 12 % of 13,850 = 2,902.
  // The rest of the spending and the tax come from the taxable account.
  EXPECT_NEAR(y["withdrawalsByBucket"]["traditional-ira"].get<double>(), 50400, 1e-6);
  EXPECT_NEAR(y["taxableIncome"].get<double>(), 26250, 1e-6);
  EXPECT_NEAR(y["tax"]["ordinaryIncomeTaxFederal"].get<double>(), 2902, 1e-6);
  EXPECT_NEAR(y["withdrawalsByBucket"]["taxable"].get<double>(), 100000 + 2902 - 50400, 1.0);
  EXPECT_EQ(y["bracketReading"]["marginalRate"], 0.12);
  EXPECT_EQ(y["bracketReading"]["top"], 50400);
  EXPECT_NEAR(y["bracketReading"]["room"].get<double>(), 50400 - 26250, 1e-6);
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

TEST(SimulateTaxSettings, QualifiedCharitableDistributionLeavesTaxableIncome) {
  // Aged 76 in 2026 with a million in a traditional IRA: the RMD (1,000,000 / 23.7,
  // IRS Uniform Lifetime Table) exceeds the spending, so the draw is the same with and
  // without a QCD, and the QCD's 10,000 leaves taxable income dollar for dollar.
  Json plan = converter({{"strategy", "none"}});
  plan["individuals"][0]["dateOfBirth"] = "1950-03-01";
  plan["investments"] = Json::parse(R"([{"id": "ira", "description": "IRA", "bucket": "traditional-ira",
                                          "balance": 1000000, "ratePerYear": 0, "ownedBy": "primary"}])");
  plan["retirement"]["withdrawalStrategy"]["order"] = {"traditional-ira"};
  plan["budget"][0]["amount"] = 20000;
  const Json without = simulate(plan, 2026)["yearResults"][0];
  plan["retirement"]["qcd"] = {{"enabled", true}, {"annualAmount", 10000}};
  const Json with = simulate(plan, 2026)["yearResults"][0];
  EXPECT_NEAR(without["rmdFloor"].get<double>(), 1000000 / 23.7, 1e-6);
  EXPECT_NEAR(with["actualWithdrawal"].get<double>(), without["actualWithdrawal"].get<double>(), 1e-6);
  EXPECT_NEAR(without["taxableIncome"].get<double>() - with["taxableIncome"].get<double>(), 10000, 1e-6);
}

TEST(SimulateTaxSettings, QualifiedCharitableDistributionComesOnlyFromAnIra) {
  // The same owner of 76 with the million in a 401(k): its RMD is drawn, but a QCD can
  // only be paid from an IRA (IRC 408(d)(8)(B)), so nothing is left out of income.
  Json plan = converter({{"strategy", "none"}});
  plan["individuals"][0]["dateOfBirth"] = "1950-03-01";
  plan["investments"] = Json::parse(R"([{"id": "k", "description": "Plan", "bucket": "401k",
                                          "balance": 1000000, "ratePerYear": 0, "ownedBy": "primary"}])");
  plan["retirement"]["withdrawalStrategy"]["order"] = {"401k"};
  plan["budget"][0]["amount"] = 20000;
  const Json without = simulate(plan, 2026)["yearResults"][0];
  plan["retirement"]["qcd"] = {{"enabled", true}, {"annualAmount", 10000}};
  const Json with = simulate(plan, 2026)["yearResults"][0];
  EXPECT_GT(with["actualWithdrawal"].get<double>(), 40000);
  EXPECT_NEAR(with["taxableIncome"].get<double>(), without["taxableIncome"].get<double>(), 1e-6);
}

TEST(SimulateTaxSettings, QualifiedCharitableDistributionFromTheYearOfSeventyAndAHalf) {
  // Aged 70 in 2026: born in March the owner reaches 70½ in September and may give
  // that year (26 U.S.C. §408(d)(8)); born in September, not until March 2027.
  Json plan = converter({{"strategy", "none"}});
  plan["investments"] = Json::parse(R"([{"id": "ira", "description": "IRA", "bucket": "traditional-ira",
                                          "balance": 400000, "ratePerYear": 0, "ownedBy": "primary"}])");
  plan["retirement"]["withdrawalStrategy"]["order"] = {"traditional-ira"};
  plan["budget"][0]["amount"] = 30000;
  const auto excluded = [&](const char* dateOfBirth) {
    plan["individuals"][0]["dateOfBirth"] = dateOfBirth;
    plan["retirement"]["qcd"] = {{"enabled", false}, {"annualAmount", 0}};
    const double without = simulate(plan, 2026)["yearResults"][0]["taxableIncome"].get<double>();
    plan["retirement"]["qcd"] = {{"enabled", true}, {"annualAmount", 5000}};
    const double with = simulate(plan, 2026)["yearResults"][0]["taxableIncome"].get<double>();
    return without - with;
  };
  EXPECT_NEAR(excluded("1956-03-15"), 5000, 1e-6);
  EXPECT_NEAR(excluded("1956-09-15"), 0, 1e-6);
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

TEST(SimulateMedicare, JointFilersUseTheJointColumnAndCountOnlyEnrollees) {
  Json plan = medicareRetiree();
  plan["taxes"]["filingStatus"] = "MarriedFilingJointly";
  plan["individuals"].push_back({{"id", "spouse"}, {"name", "Bea"}, {"dateOfBirth", "1970-03-01"}});
  const Json y = simulate(plan, 2026)["yearResults"][0];
  // 600,000 of joint MAGI lies in the fifth joint tier (410,000 to 750,000): Part B
  // 649.20 against 202.90 and a Part D surcharge of 83.30 (CMS 2026), for the one
  // spouse on Medicare: 12 × (446.30 + 83.30) = 6,355.20.
  EXPECT_EQ(y["irmaa"]["tier"], 5);
  EXPECT_NEAR(y["irmaa"]["surchargeAnnual"].get<double>(), 6355.2, 1e-6);
  EXPECT_EQ(y["trace"]["irmaaDetail"]["enrollees"], 1);
  EXPECT_EQ(y["trace"]["irmaaDetail"]["filingStatus"], "MarriedFilingJointly");
  EXPECT_EQ(y["trace"]["irmaaDetail"]["tierMagiMin"], 410000);
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

TEST(SimulateTrace, TaxRecordsOnlyWhenTraced) {
  const Json plan = medicareRetiree();
  const Json traced = simulate(plan, 2026)["yearResults"][0]["trace"];
  EXPECT_TRUE(traced.contains("taxDetail"));
  EXPECT_TRUE(traced.contains("federalProjection"));
  const Json flat = call(
      "simulate", {{"plan", plan}, {"options", {{"currentYear", 2026}, {"trace", false}}}})["yearResults"][0]["trace"];
  EXPECT_FALSE(flat.contains("taxDetail"));
  EXPECT_FALSE(flat.contains("federalProjection"));
  // The loop's own step records stay either way.
  for (const char* key : {"irmaaDetail", "budgetDetail", "withdrawalSizing", "rothConvDetail"})
    EXPECT_TRUE(flat.contains(key)) << key;
}

}  // namespace
}  // namespace vel
