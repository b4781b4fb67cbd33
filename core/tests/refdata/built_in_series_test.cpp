// The Social Security rules read the wage index, the taxable-maximum history and
// the year's parameters from the reference data: the accessors must give the
// published series back unchanged, and a bundle that leaves out the optional
// Social Security domains is read with the built-in bundle's.
#include <gtest/gtest.h>

#include <string>

#include "bindings/registry.hpp"
#include "projection/run_tables.hpp"
#include "refdata/store.hpp"
#include "rules/ssa/formulas.hpp"

namespace vel::refdata {
namespace {

TEST(BuiltInSeries, WageIndexAccessorGivesTheBundleSeries) {
  const auto& awi = bundledRefData()->typed.awiSeries;
  ASSERT_TRUE(awi.has_value());
  EXPECT_EQ(awi->earliestYear, 1951);
  EXPECT_EQ(awi->latestYear, 2024);
  const ssa::AwiSeriesAccessor accessor = ssa::awiSeriesFrom(*awi);
  for (int year = 1951; year <= 2024; ++year) {
    const double* value = awi->seriesByYear.find(std::to_string(year));
    ASSERT_NE(value, nullptr) << year;
    EXPECT_EQ(accessor.forYear(year), *value) << year;
  }
}

TEST(BuiltInSeries, TaxableMaximumGivesThePublishedBase) {
  // SSA contribution and benefit base, 1937-2026 (ssa.gov/oact/cola/cbb.html).
  const Json& t = builtInTables().at("taxableMaximum");
  EXPECT_EQ(t.at("firstYear"), 1937);
  EXPECT_EQ(t.at("lastYear"), 2026);
  EXPECT_EQ(t.at("byYear").at("1937"), 3000);
  EXPECT_EQ(t.at("byYear").at("2026"), 184500);
  for (int year = 1937; year <= 2026; ++year)
    EXPECT_EQ(bindings::callValue("taxableMaximumForYear", Json{{"year", year}}).at("value"),
              t.at("byYear").at(std::to_string(year)))
        << year;
}

TEST(BuiltInSeries, ABundleWithoutTheOptionalDomainsReadsTheBuiltInOnes) {
  Json bundle = buildBundledRefData();
  for (const char* drop : {"parameters", "awiSeries", "medicaidStandards"}) bundle.erase(drop);
  bundle["federal"].erase("acaApplicablePercentages");
  const RefDataHandle loaded = loadRefDataValue(bundle);
  const auto tables = engine::bundleRunTables(*loaded);
  const auto builtIn = engine::bundleRunTables(*bundledRefData());
  EXPECT_EQ(tables->ssParameters.year, 2026);
  EXPECT_EQ(tables->ssParameters.bendFirst, 1286);
  EXPECT_EQ(tables->ssParameters.bendSecond, 7749);
  EXPECT_EQ(tables->ssParameters.wageBase, 184500);
  EXPECT_EQ(tables->ssParameters.earningsTestExempt.underFra, 24480);
  EXPECT_EQ(tables->ssParameters.earningsTestExempt.fraYear, 65160);
  EXPECT_EQ(tables->awi.forYear(2024), 69846.57);
  EXPECT_EQ(tables->awi.defaultFutureGrowthRate(), 0.035);
  EXPECT_EQ(tables->medicaidStandards, builtIn->medicaidStandards);
  EXPECT_EQ(tables->premiumCredit.regular, builtIn->premiumCredit.regular);
  EXPECT_EQ(tables->premiumCredit.enhanced, builtIn->premiumCredit.enhanced);
}

}  // namespace
}  // namespace vel::refdata
