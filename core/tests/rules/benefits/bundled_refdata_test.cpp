/*
 * Reads the built-in reference bundle through the real parsers and checks that the benefit
 * functions get known 2026 figures out of it. The fixture builds a fresh bundle for each test; a
 * test parses one or two sections into typed structs and then queries them directly or through the
 * rule functions. Parsing is asserted rather than expected, so a failed parse ends the test before
 * a half-filled struct is read.
 */
#include <gtest/gtest.h>

#include "refdata/store.hpp"
#include "rules/benefits/irmaa.hpp"
#include "rules/benefits/medicaid.hpp"
#include "rules/benefits/rmd.hpp"
#include "rules/ssa/formulas.hpp"
#include "schema/runtime.hpp"

namespace vel::benefits {
namespace {

// The built-in bundle read through the benefit functions gives the published
// figures: the rules and their data must agree.
class BenefitRulesOnBundle : public ::testing::Test {
protected:
  Json bundle = refdata::buildBundledRefData();
};

// SSA, "Benefit formula bend points" and "Contribution and benefit base" for 2026.
TEST_F(BenefitRulesOnBundle, SocialSecurityParameters) {
  refdata::SsaParameters parameters;
  refdata::AwiSeries series;
  schema::Context ctx;
  ASSERT_TRUE(refdata::parseSsaParameters(bundle.at("parameters"), parameters, ctx));
  ASSERT_TRUE(refdata::parseAwiSeries(bundle.at("awiSeries"), series, ctx));
  const auto p = ssa::ssParametersFrom(parameters);
  EXPECT_EQ(p.bendFirst, 1286);
  EXPECT_EQ(p.bendSecond, 7749);
  EXPECT_EQ(p.wageBase, 184500);
  EXPECT_EQ(p.earningsTestExempt.underFra, 24480);
  const auto awi = ssa::awiSeriesFrom(series);
  EXPECT_EQ(awi.forYear(2024), 69846.57);
  // Projecting the 2025 base of 176,100 one year forward must land on the same 184,500 that the
  // bundle stores as wageBase, which ties the wage series to the parameters.
  EXPECT_EQ(ssa::projectWageBase(2026, 176100, 2025, awi), 184500);
}

// IRS Publication 590-B, Table III.
TEST_F(BenefitRulesOnBundle, UniformLifetimeDivisors) {
  refdata::RmdTable table;
  schema::Context ctx;
  ASSERT_TRUE(refdata::parseRmdTable(bundle.at("rmd"), table, ctx));
  struct Case {
    int64_t age;
    double period;
  };
  for (const Case& c : {Case{73, 26.5}, Case{75, 24.6}, Case{80, 20.2}, Case{85, 16.0}, Case{90, 12.2}, Case{95, 8.9},
                        Case{100, 6.4}, Case{110, 3.5}, Case{120, 2.0}}) {
    // A birth date of 1 January in year 2026 − age makes the owner exactly that age in 2026: 73
    // gives 1953-01-01.
    const auto r = computeRmd(100000, {"p", std::to_string(2026 - c.age) + "-01-01", std::nullopt}, 2026, table);
    EXPECT_EQ(r.factor, c.period) << c.age;
  }
}

// CMS 2026 premiums and thresholds.
TEST_F(BenefitRulesOnBundle, MedicareSurchargeTiers) {
  refdata::IrmaaData table;
  schema::Context ctx;
  ASSERT_TRUE(refdata::parseIrmaaData(bundle.at("irmaa"), table, ctx));
  EXPECT_EQ(lookupIrmaaTier(109000, FilingStatus::Single, table).tier, 1);
  EXPECT_EQ(lookupIrmaaTier(109001, FilingStatus::Single, table).tier, 2);
  EXPECT_EQ(lookupIrmaaTier(750000, FilingStatus::MarriedFilingJointly, table).tier, 6);
  // The same MAGI of 109,001 is tier 2 for a single filer above; the separate column jumps
  // straight to tier 5.
  EXPECT_EQ(lookupIrmaaTier(109001, FilingStatus::MarriedFilingSeparately, table).tier, 5);
  EXPECT_EQ(table.tiers[0].partBPremiumMonthly, 202.90);
  EXPECT_EQ(table.tiers[5].partDSurchargeMonthly, 91.00);
  EXPECT_EQ(projectIrmaaTiers(table, 2030)[0].individualMagiMax, 122680);
}

// CMS 2026 spousal impoverishment standards.
TEST_F(BenefitRulesOnBundle, MedicaidStandards) {
  MedicaidStandards s;
  schema::Context ctx;
  ASSERT_TRUE(refdata::parseMedicaidStandards(bundle.at("medicaidStandards"), s, ctx));
  EXPECT_EQ(s.csra.minimum, 32532);
  EXPECT_EQ(s.csra.maximum, 162660);
  EXPECT_EQ(s.mmmna.standard, 2705);
  EXPECT_EQ(s.mmmnaMaximum, 4066.5);
}

}  // namespace
}  // namespace vel::benefits
