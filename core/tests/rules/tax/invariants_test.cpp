// What must hold for any household year: every amount finite, the total the sum of
// its parts, and more ordinary income never lowering the federal tax. Bad arguments
// across the boundary give a sentence, not a NaN.
#include <gtest/gtest.h>

#include <cmath>

#include "bindings/registry.hpp"
#include "fixtures.hpp"
#include "lib/error.hpp"
#include "rules/tax/annual.hpp"

namespace vel::tax {
namespace {

using engine::Bucket;

Json mixedState() {
  Json s = testing::flatState("Mixed", 0.05, 8000);
  s["retirementExemptions"] = {{"socialSecurity", true},
                               {"socialSecurityIncomeCeiling",
                                {{"single", 75000}, {"married", 100000}, {"aboveCeilingReduction", {{"rate", 0.25}}}}}};
  s["retirementExclusion"] = {{"tiers", Json::array({Json{{"minAge", 65}, {"perPersonCap", 24000}},
                                                     Json{{"minAge", 55}, {"perPersonCap", 20000}}})},
                              {"appliesTo", "retirement"},
                              {"coversCapitalGains", true},
                              {"reducedBySocialSecurity", "taxable"}};
  s["capitalGainsExclusion"] = {{"fraction", 0.3}};
  s["federalTaxDeduction"] = {{"includesNiit", true}};
  s["personalCredits"] = {
      {"perExemption", 100},
      {"exemptions",
       {{"single", 1}, {"marriedFilingJointly", 2}, {"headOfHousehold", 1}, {"marriedFilingSeparately", 1}}}};
  s["refundableCredits"] = {{"perPerson", 50}};
  return s;
}

TEST(TaxInvariants, FiniteAndAdditiveOverAGridOfHouseholds) {
  const StateTaxData states = testing::statesOf(Json{{"MX", mixedState()}, {"TX", testing::noIncomeTaxState("Texas")}});
  engine::AccountBook book;
  book.accounts = {{"t", "Brokerage", Bucket::taxable, -1, false}, {"i", "IRA", Bucket::traditionalIra, 0, false}};
  book.personCount = 2;
  book.index();
  for (const char* code : {"MX", "TX"})
    for (auto status : {FilingStatus::Single, FilingStatus::MarriedFilingJointly, FilingStatus::HeadOfHousehold,
                        FilingStatus::MarriedFilingSeparately})
      for (double ordinary : {0.0, 15000.0, 60000.0, 250000.0, 1500000.0})
        for (double gains : {0.0, 40000.0, 700000.0})
          for (double benefits : {0.0, 45000.0}) {
            const TaxConfig taxes = testing::taxesFor(status, code);
            engine::AccountVector balances{100000, 400000}, basis{60000, 0}, annuity{0, 0};
            YearValues magi;
            double previousFederal = -1e300;
            for (double extra : {0.0, 1000.0}) {
              AnnualTaxInput in;
              in.year = 2026;
              in.effectiveTaxes = &taxes;
              in.federalThisYear = &testing::federal2026();
              in.federalSourceYear = 2026;
              in.states = &states;
              in.book = &book;
              in.accountBalances = &balances;
              in.taxableCostBasisByAccount = &basis;
              in.annuityBasisByAccount = &annuity;
              in.magiByYear = &magi;
              in.income.totalOrdinaryTaxable = ordinary + extra;
              in.income.pension = ordinary / 2;
              in.income.employment = ordinary / 2;
              in.income.totalLtcg = gains;
              in.income.totalSocialSecurityGross = benefits;
              in.taxpayerAges = {67, 58};
              in.taxpayerIds = {"primary", "spouse"};
              in.numAge65Plus = 1;
              in.livedWithSpouse = true;
              in.childAges = {10};
              in.wantTrace = false;
              const AnnualTaxResult r = computeTaxesForYear(in);
              const YearTax& t = r.tax;
              for (double v : {t.ordinaryIncomeTaxFederal, t.ordinaryIncomeTaxState, t.countyTax, t.cityTax,
                               t.longTermCapitalGainsTax, t.homeSaleCapitalGainsTax, t.depreciationRecaptureTax,
                               t.netInvestmentIncomeTax, t.ssTaxableAmount, t.total, r.magi})
                ASSERT_TRUE(std::isfinite(v)) << code << " " << toString(status) << " " << ordinary << " " << gains;
              EXPECT_NEAR(t.total,
                          t.ordinaryIncomeTaxFederal + t.ordinaryIncomeTaxState + t.countyTax + t.cityTax +
                              t.longTermCapitalGainsTax + t.depreciationRecaptureTax + t.netInvestmentIncomeTax,
                          1e-6);
              EXPECT_LE(t.ssTaxableAmount, 0.85 * benefits + 1e-9);
              const double federal = t.ordinaryIncomeTaxFederal + t.netInvestmentIncomeTax;
              EXPECT_GE(federal + 1e-9, previousFederal) << code << " " << toString(status) << " " << ordinary;
              previousFederal = federal;
            }
          }
}

TEST(TaxInvariants, BoundaryRefusesMissingAndNonNumericArguments) {
  struct Case {
    const char* name;
    Json args;
  } cases[] = {
      {"computeTaxableSocialSecurity", Json::object()},
      {"taxFromBrackets", Json{{"taxableIncome", "a lot"}, {"brackets", Json::array()}}},
      {"computeOrdinaryIncomeTax", Json{{"grossIncome", 1000}}},
      {"ficaForYear", Json{{"wages", Json::array({"x"})}, {"wageCap", 184500}}},
      {"computeTaxesForYear", Json::object()},
  };
  for (const auto& c : cases) EXPECT_THROW(bindings::callValue(c.name, c.args), Error) << c.name;
  // Absent optional amounts are zeros.
  const Json r = bindings::callValue(
      "computeNiit", Json{{"magi", 260000}, {"netInvestmentIncome", 5000}, {"filingStatus", "MarriedFilingJointly"}});
  EXPECT_NEAR(r["tax"].get<double>(), 5000 * 0.038, 1e-9);
}

}  // namespace
}  // namespace vel::tax

namespace vel::tax {
namespace {

TEST(TaxBoundary, TablesDefaultToTheResidentReferenceData) {
  // Single, 100,000 in Texas under the built-in 2026 tables: 5,800 + 22% × 33,500.
  const Json r =
      bindings::callValue("computeOrdinaryIncomeTax",
                          Json{{"grossIncome", 100000}, {"taxes", {{"filingStatus", "Single"}, {"state", "TX"}}}});
  EXPECT_NEAR(r["federalTax"].get<double>(), 13170, 1e-9);
  EXPECT_EQ(r["stateTax"].get<double>(), 0);
  EXPECT_THROW(bindings::callValue("federalScheduleFor", Json{{"refData", "v1:unknown"}}), Error);
}

}  // namespace
}  // namespace vel::tax
