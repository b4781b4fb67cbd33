// The Social Security rules carry their own copy of the wage-index and taxable-
// maximum histories (they apply whatever bundle is loaded); it must not drift from
// the published series the built-in data is made from.
#include <gtest/gtest.h>

#include <string>

#include "refdata/store.hpp"
#include "rules/ssa/formulas.hpp"
#include "rules/ssa/series.hpp"

namespace vel::refdata {
namespace {

TEST(BuiltInSeries, WageIndexAgreesWithTheBundle) {
  const auto& awi = bundledRefData()->typed.awiSeries;
  ASSERT_TRUE(awi.has_value());
  EXPECT_EQ(awi->earliestYear, ssa::kAwiFirstYear);
  EXPECT_EQ(awi->latestYear, ssa::kAwiLastYear);
  for (int year = ssa::kAwiFirstYear; year <= ssa::kAwiLastYear; ++year) {
    const double* value = awi->seriesByYear.find(std::to_string(year));
    ASSERT_NE(value, nullptr) << year;
    EXPECT_EQ(ssa::kAwiSeries[year - ssa::kAwiFirstYear], *value) << year;
  }
}

TEST(BuiltInSeries, TaxableMaximumAgreesWithThePublishedBase) {
  // SSA contribution and benefit base, 1937-2026 (ssa.gov/oact/cola/cbb.html).
  const Json& t = builtInTables().at("taxableMaximum");
  EXPECT_EQ(t.at("firstYear"), ssa::kTaxableMaximumFirstYear);
  EXPECT_EQ(t.at("lastYear"), ssa::kTaxableMaximumLastYear);
  EXPECT_EQ(t.at("byYear").at("1937"), 3000);
  EXPECT_EQ(t.at("byYear").at("2026"), 184500);
  for (int year = ssa::kTaxableMaximumFirstYear; year <= ssa::kTaxableMaximumLastYear; ++year)
    EXPECT_EQ(ssa::kTaxableMaximumByYear[year - ssa::kTaxableMaximumFirstYear],
              t.at("byYear").at(std::to_string(year)).get<double>())
        << year;
}

TEST(BuiltInSeries, FallbackParametersAgreeWithTheBundle) {
  // Read when a bundle lacks `parameters`; they must be the built-in bundle's.
  const auto& p = bundledRefData()->typed.parameters;
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(ssa::kDefaultSsParameters.year, p->socialSecurity.year);
  EXPECT_EQ(ssa::kDefaultSsParameters.bendFirst, p->socialSecurity.bendFirst);
  EXPECT_EQ(ssa::kDefaultSsParameters.bendSecond, p->socialSecurity.bendSecond);
  EXPECT_EQ(ssa::kDefaultSsParameters.wageBase, p->socialSecurity.wageBase);
  EXPECT_EQ(ssa::kDefaultEarningsTestExempt.underFra, p->socialSecurity.earningsTestExempt.underFra);
  EXPECT_EQ(ssa::kDefaultEarningsTestExempt.fraYear, p->socialSecurity.earningsTestExempt.fraYear);
  ASSERT_TRUE(bundledRefData()->typed.awiSeries.has_value());
  EXPECT_EQ(ssa::kAwiDefaultFutureGrowthRate, bundledRefData()->typed.awiSeries->defaultFutureGrowthRate);
}

}  // namespace
}  // namespace vel::refdata
