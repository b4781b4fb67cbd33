#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "lib/json.hpp"
#include "projection/compile_household.hpp"
#include "refdata/store.hpp"
#include "rules/household/contributions.hpp"
#include "rules/household/property.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::engine {
namespace {

Json marriedPlan() {
  return support::planDocument(parseJsonText(R"({
    "individuals": [{"id": "primary", "name": "Alex", "dateOfBirth": "1962-01-01"},
                    {"id": "spouse", "name": "Sam", "dateOfBirth": "1964-01-01"}],
    "taxes": {"filingStatus": "MarriedFilingJointly", "state": "OH"},
    "retirement": {"startYear": 2026, "inflation": {"kind": "constant", "ratePerYear": 0.03},
                   "socialSecurityCola": {"kind": "constant", "ratePerYear": 0.025}, "survivorScenario": null},
    "homes": [
      {"id": "home-1", "description": "Main house", "currentValue": 900000, "appreciationRatePerYear": 0, "ownedBy": "joint",
       "costBasis": 300000, "costBasisAdjustments": [], "mortgagePayoffAtSale": 0,
       "salePlan": {"saleYear": 2030, "expectedSalePriceTodayDollars": 1000000, "salesCommissionRate": 0.05,
                    "replacement": {"kind": "none"}}},
      {"id": "home-2", "description": "Cabin", "currentValue": 300000, "appreciationRatePerYear": 0, "ownedBy": "joint",
       "costBasis": 100000, "costBasisAdjustments": [], "mortgagePayoffAtSale": 0,
       "salePlan": {"saleYear": 2030, "expectedSalePriceTodayDollars": 300000, "salesCommissionRate": 0,
                    "replacement": {"kind": "none"}}}
    ],
    "rentals": []
  })"));
}

TEST(PropertySales, EveryHomeOfTheYearSellsWithItsOwnExclusion) {
  const PropertyPlan plan = compilePropertyPlan(support::planRecord(marriedPlan()));
  const auto setup = setUpPropertySales(plan, 2026);
  const auto events = propertySalesForYear(plan, 2030, setup, "MarriedFilingJointly", {{"home-2", 350000}}, {});
  ASSERT_EQ(events.homeSales.size(), 2u);
  // Main house: 950,000 realised - 300,000 = 650,000 gain, 500,000 excluded.
  EXPECT_EQ(events.homeSales[0].taxableGain, 150000);
  // Cabin: 200,000 gain, all excluded; its 350,000 of debt exceeds the price.
  EXPECT_EQ(events.homeSales[1].taxableGain, 0);
  EXPECT_EQ(events.homeSales[1].netProceeds, 0);
  EXPECT_EQ(events.homeSales[1].unpaidDebt, 50000);
  EXPECT_EQ(events.netProceeds(), 950000);
  EXPECT_EQ(events.unpaidDebt(), 50000);
  EXPECT_TRUE(propertySalesForYear(plan, 2029, setup, "MarriedFilingJointly", {}, {}).homeSales.empty());
}

TEST(PropertySales, SurvivorStepUpAndJointExclusionWindow) {
  // Primary dies in 2029; the joint home sells in 2030 (filed Single) or 2033.
  Json doc = marriedPlan();
  doc["homes"].erase(1);
  doc["retirement"]["survivorScenario"] = {
      {"deceasedId", "primary"}, {"deceasedYear", 2029}, {"applySSASurvivorBenefit", true}};
  for (const auto& [saleYear, excluded] : {std::pair{2030, 500000.0}, std::pair{2033, 250000.0}}) {
    doc["homes"][0]["salePlan"]["saleYear"] = saleYear;
    const PropertyPlan plan = compilePropertyPlan(support::planRecord(doc));
    const auto setup = setUpPropertySales(plan, 2026);
    // Half of a joint home steps up in Ohio: 300,000 + 0.5 x (900,000 - 300,000).
    ASSERT_EQ(setup.propertyBasisOverrideById.count("home-1"), 1u);
    EXPECT_EQ(setup.propertyBasisOverrideById.at("home-1"), 600000);
    const auto events = propertySalesForYear(plan, saleYear, setup, "Single", {}, {});
    ASSERT_EQ(events.homeSales.size(), 1u);
    EXPECT_EQ(events.homeSales[0].capitalGain, 350000) << saleYear;
    EXPECT_EQ(events.homeSales[0].excludedUnderSec121, std::min(350000.0, excluded)) << saleYear;
  }
}

TEST(RentalCashflow, YearOfPlannedAndMajorExpenses) {
  const Json rental = parseJsonText(R"({
    "id": "rent-1", "description": "Duplex", "currentValue": 400000, "appreciationRatePerYear": 0.03, "ownedBy": "joint",
    "costBasis": 300000, "costBasisAdjustments": [], "accumulatedDepreciation": 50000, "annualDepreciationDeduction": 9000,
    "monthlyRentalIncome": 2000, "rentEscalationRule": {"kind": "fixed", "ratePerYear": 0.02},
    "expensesIncreasePercent": 0.03, "mgmtFeePercent": 0.1, "annualMgmtFees": 5000, "annualTaxes": 3000,
    "annualInsurance": 1200, "annualRepairs": 0, "annualHoaFees": 0, "monthlyRentalExpenses": 0,
    "mortgage": {"monthlyPayment": 1000, "payoffYear": 2028, "payoffMonth": 4, "interestRate": 0.05, "currentBalance": 20000},
    "plannedExpenses": [{"description": "Paint", "year": 2028, "amountTodayDollars": 5000}],
    "majorItems": [{"name": "Roof", "installYear": 2013, "expectedLifeYears": 15, "replacementCostTodayDollars": 10000,
                    "includeInCashflow": true}],
    "incomePassThroughPercent": 1,
    "salePlan": {"saleYear": 2030, "expectedSalePriceTodayDollars": 450000, "salesCommissionRate": 0.06}
  })");
  auto call = [&](int year) {
    return bindings::callValue("rentalCashflowForYear",
                               {{"rental", rental}, {"plan", marriedPlan()}, {"year", year}, {"currentYear", 2026}});
  };
  // 2027: rent 24,000 x 1.02; costs (3,000 + 1,200 + 10 % of today's rent) x 1.03; 12 payments.
  const Json y2027 = call(2027);
  EXPECT_NEAR(y2027["grossIncomeAnnual"].get<double>(), 24480, 1e-9);
  EXPECT_NEAR(y2027["ongoingExpensesAnnual"].get<double>(), 6798 + 12000, 1e-9);
  EXPECT_NEAR(y2027["contributedToPlan"].get<double>(), 24480 - 18798, 1e-9);
  // 2028: the mortgage ends in April; the planned expense and the roof replacement
  // (2013 + 15) grow at 3 % for two years; the loss passes nothing to the plan.
  const Json y2028 = call(2028);
  EXPECT_NEAR(y2028["mortgagePaymentThisYear"].get<double>(), 4000, 1e-9);
  EXPECT_NEAR(y2028["plannedExpensesThisYear"].get<double>(), 15000 * 1.0609, 1e-6);
  EXPECT_NEAR(y2028["netBeforePassthrough"].get<double>(), 24969.6 - (6600 * 1.0609 + 4000) - 15000 * 1.0609, 1e-6);
  EXPECT_EQ(y2028["contributedToPlan"], 0);
  // After the sale year nothing flows.
  EXPECT_EQ(call(2031)["grossIncomeAnnual"], 0);
  EXPECT_EQ(call(2031)["annualDepreciationDeduction"], 0);
}

TEST(RentEscalation, PensionColaRulesUseFullInflation) {
  const PropertyPlan plan = compilePropertyPlan(support::planRecord(marriedPlan()));
  struct Case {
    const char* kind;
    double expected;
  };
  const Case cases[] = {{"none", 0},           {"fixed", 0.04},          {"inflation", 0.03},
                        {"fers-cola", 0.03},   {"rrb-tier2-cola", 0.03}, {"ssa-cola", 0.025},
                        {"career-stage", 0.06}};
  for (const auto& c : cases) EXPECT_EQ(rentEscalationRate({c.kind, 0.04, 0.06}, plan, 2028), c.expected) << c.kind;
}

Json savers() {
  return support::planDocument(parseJsonText(R"({
    "individuals": [{"id": "primary", "name": "Alex", "dateOfBirth": "1971-01-01", "retirementYear": 2028},
                    {"id": "spouse", "name": "Sam", "dateOfBirth": "1974-01-01", "retirementYear": 2032}],
    "retirement": {"startYear": 2027, "inflation": {"kind": "constant", "ratePerYear": 0.03}},
    "investments": [
      {"id": "inv-401k", "description": "Work 401k", "bucket": "401k", "balance": 0, "ownedBy": "primary",
       "annualContribution": 20000, "employerMatchTodayDollars": 5000, "applyAgeBasedCatchUp": true},
      {"id": "inv-r403", "description": "Roth 403b", "bucket": "roth-403b", "balance": 0, "ownedBy": "spouse",
       "annualContribution": 10000, "employerMatchTodayDollars": 0, "applyAgeBasedCatchUp": true},
      {"id": "inv-linked", "description": "Work 457b", "bucket": "457b", "balance": 0, "ownedBy": "spouse",
       "annualContribution": 0,
       "contributionSource": {"incomeId": "inc-sam", "percentOfPay": 0.2, "overflowAccountId": "inv-tax"}},
      {"id": "inv-tax", "description": "Brokerage", "bucket": "taxable", "balance": 0, "ownedBy": "joint",
       "annualContribution": 0}
    ]
  })"));
}

TEST(ContributionsForYear, StopYearsCatchUpsAndOverflow) {
  Json federal = refdata::bundledRefData()->value().at("federal");
  federal["electiveDeferralLimits"] = {
      {"base", 24500}, {"catchUp50", 8000}, {"catchUp60to63", 11250}, {"annualAdditionsLimit", 72000}};
  auto rows = [&](int year) {
    return bindings::callValue("contributionsForYear",
                               {{"plan", savers()},
                                {"year", year},
                                {"currentYear", 2026},
                                {"refData", {{"federal", federal}}},
                                {"incomeRows", {{{"streamId", "inc-sam"}, {"amount", 200000}}}}});
  };
  // 2026 (before the plan's start): 20,000 + the 2026 catch-up of 8,000.
  const Json y2026 = rows(2026);
  EXPECT_EQ(y2026[0]["employeeAmount"], 28000);
  EXPECT_EQ(y2026[0]["employerMatchAmount"], 5000);
  EXPECT_EQ(y2026[0]["isPreTaxEmployee"], true);
  EXPECT_EQ(y2026[1]["employeeAmount"], 18000);  // the Roth 403(b) gets its catch-up too
  EXPECT_EQ(y2026[1]["isPreTaxEmployee"], false);
  EXPECT_EQ(y2026[2]["employeeAmount"], 24500);
  EXPECT_EQ(y2026[2]["overflowAccountId"], "inv-tax");
  EXPECT_EQ(y2026[2]["overflowBucket"], "taxable");
  EXPECT_EQ(y2026[2]["overflowAmount"], 15500);
  // 2030: after the plan's start the primary has retired, the spouse still works
  // (born 1974: 56, still on the age-50 catch-up).
  const Json y2030 = rows(2030);
  EXPECT_EQ(y2030[0]["employeeAmount"], 0);
  EXPECT_EQ(y2030[0]["employerMatchAmount"], 0);
  EXPECT_NEAR(y2030[1]["employeeAmount"].get<double>(), 18000 * 1.03 * 1.03 * 1.03 * 1.03, 1e-6);
  EXPECT_EQ(y2030[2]["employeeAmount"], 24500);
  EXPECT_EQ(rows(2032)[1]["employeeAmount"], 0);
}

TEST(ContributionLimitFor, AtTheJsonBoundary) {
  Json federal = refdata::bundledRefData()->value().at("federal");
  federal["hsaContributionLimits"] = {{"selfOnly", 4400}, {"family", 8750}, {"catchUp55", 1000}};
  federal.erase("electiveDeferralLimits");
  const Json hsa = {{"id", "inv-hsa"}, {"description", "HSA"}, {"bucket", "hsa"},
                    {"balance", 0},    {"ownedBy", "primary"}, {"applyAgeBasedCatchUp", true}};
  EXPECT_EQ(bindings::callValue("contributionLimitFor",
                                {{"account", hsa}, {"plan", savers()}, {"year", 2026}, {"federal", federal}}),
            9750);
  const Json k401 = {
      {"id", "inv-401k"}, {"description", "401(k)"}, {"bucket", "401k"}, {"balance", 0}, {"ownedBy", "primary"}};
  EXPECT_TRUE(bindings::callValue("contributionLimitFor",
                                  {{"account", k401}, {"plan", savers()}, {"year", 2026}, {"federal", federal}})
                  .is_null());
  EXPECT_EQ(bindings::callValue("retirementYearOf", {{"plan", savers()}, {"personId", "spouse"}}), 2032);
  EXPECT_EQ(bindings::callValue("retirementYearOf", {{"plan", savers()}, {"personId", "nobody"}}), 2027);
}

}  // namespace
}  // namespace vel::engine
