// Sale years tried on a copy of the plan.
#include "decisions/asset_sales.hpp"

#include <gtest/gtest.h>

#include "tests/support/plan_record.hpp"

namespace vel::decisions {
namespace {

// The plan that the first three tests share, with one asset for each case withSaleYears must tell
// apart. "main" already has a full sale setup, "lot" is worth 0 and has none, "duplex" is a rental
// without a setup, and "car" carries a bare disposeYear. The tests find homes by position, so
// "main" must stay at index 0 and "lot" at index 1.
plan::Plan owner() {
  const Json sale = {{"saleYear", 2035},
                     {"expectedSalePriceTodayDollars", 500000},
                     {"salesCommissionRate", 0.05},
                     {"replacement", {{"kind", "rent"}, {"monthlyRent", 2000}}}};
  return support::planRecord(
      {{"individuals", {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1960-01-01"}}}},
       {"homes",
        {{{"id", "main"}, {"description", "Main"}, {"currentValue", 450000}, {"costBasis", 200000}, {"salePlan", sale}},
         {{"id", "lot"}, {"description", "Lot"}, {"currentValue", 0}, {"costBasis", 0}}}},
       {"rentals",
        {{{"id", "duplex"},
          {"description", "Duplex"},
          {"currentValue", 300000},
          {"costBasis", 200000},
          {"monthlyRentalIncome", 1500}}}},
       {"vehicles", {{{"id", "car"}, {"description", "Sedan"}, {"currentValue", 20000}, {"disposeYear", 2030}}}},
       {"retirement", {{"horizonYears", 20}}}});
}

TEST(AssetSales, SaleYearsKeepAnExistingSetupAndGiveANewOneItsDefaults) {
  const plan::Plan p = owner();
  // One map of ids covers homes, rentals and vehicles alike. The result is a separate plan, so p
  // still holds the old values that later lines compare against.
  const plan::Plan sold = withSaleYears(p, {{"main", 2031}, {"lot", 2032}, {"duplex", 2033}, {"car", 2034}});
  // The existing setup keeps its price, commission and replacement housing.
  ASSERT_TRUE(sold.homes[0].salePlan.has_value());
  EXPECT_EQ(sold.homes[0].salePlan->saleYear, 2031);
  EXPECT_EQ(sold.homes[0].salePlan->expectedSalePriceTodayDollars, 500000);
  EXPECT_EQ(sold.homes[0].salePlan->replacement, p.homes[0].salePlan->replacement);
  // A new setup: 7 % commission, no replacement, and at least $1 for an asset entered at 0.
  ASSERT_TRUE(sold.homes[1].salePlan.has_value());
  EXPECT_EQ(sold.homes[1].salePlan->expectedSalePriceTodayDollars, 1);
  EXPECT_EQ(sold.homes[1].salePlan->salesCommissionRate, 0.07);
  EXPECT_TRUE(std::holds_alternative<plan::NoReplacement>(sold.homes[1].salePlan->replacement.value));
  ASSERT_TRUE(sold.rentals[0].salePlan.has_value());
  EXPECT_EQ(sold.rentals[0].salePlan->saleYear, 2033);
  // The price of a new setup comes from currentValue, 300,000, and not from the 200,000 cost
  // basis.
  EXPECT_EQ(sold.rentals[0].salePlan->expectedSalePriceTodayDollars, 300000);
  EXPECT_EQ(sold.rentals[0].salePlan->salesCommissionRate, 0.07);
  // A vehicle has no price or commission to fill in: its dispose year alone moves, from 2030 to
  // 2034.
  EXPECT_EQ(sold.vehicles[0].disposeYear, 2034);
}

TEST(AssetSales, ClearingRemovesTheSaleAndAnAbsentAssetIsLeftAlone) {
  const plan::Plan p = owner();
  // An id mapped to nullopt loses its sale, while an id left out of the map, such as "duplex",
  // keeps what it had.
  const plan::Plan cleared = withSaleYears(p, {{"main", std::nullopt}, {"car", std::nullopt}});
  EXPECT_FALSE(cleared.homes[0].salePlan.has_value());
  EXPECT_FALSE(cleared.vehicles[0].disposeYear.has_value());
  EXPECT_EQ(cleared.rentals[0], p.rentals[0]);
  EXPECT_EQ(withSaleYears(p, {}), p);
}

// Sales in one year are one row; the surcharge is the first that year's income set off.
TEST(AssetSales, SalesInOneYearShareARowReadFromTheProjectionWithTheSales) {
  const plan::Plan p = owner();
  // Four entries give two rows: 2028 holds two sales, 2030 holds the car, and "lot" with no year
  // adds none.
  const AssetSaleComparison c = compareAssetSales(
      p, SearchContext{refdata::bundledRefData(), 2026, nullptr},
      {{"main", 2028}, {"duplex", 2028}, {"car", 2030}, {"lot", std::nullopt}}, {{"main", "Main"}, {"duplex", ""}});
  ASSERT_EQ(c.rows.size(), 2u);
  EXPECT_EQ(c.rows[0].year, 2028);
  EXPECT_EQ(c.rows[0].sells, (std::vector<std::string>{"Asset", "Main"}));  // by id: duplex, main
  EXPECT_GT(c.rows[0].capitalGainsTax, 0);                                  // both sell above their cost
  EXPECT_GT(c.rows[0].incomeTax, 0);
  // "car" has no entry in the label map, so its row shows the fallback "Asset".
  EXPECT_EQ(c.rows[1].sells, std::vector<std::string>{"Asset"});
  // The comparison also hands back the plan with the sales applied, where "main" has moved from
  // 2035 to 2028.
  EXPECT_EQ(c.salePlan.homes[0].salePlan->saleYear, 2028);
}

TEST(AssetSales, KnockOnIsTheFirstSurchargeTheSaleYearTriggered) {
  engine::SimulationResult r;
  const auto year = [](int64_t y, bool applies, std::optional<int64_t> trigger, double surcharge) {
    engine::YearResult out;
    out.year = y;
    out.irmaa.applies = applies;
    out.irmaa.triggeredByMagiYear = trigger;
    out.irmaa.surchargeAnnual = surcharge;
    out.irmaa.tier = 2;
    return out;
  };
  // Both 2032 and 2033 name 2030 as their trigger, so the lookup has two matches and must return
  // the earlier one, 1,200, though 1,500 is larger.
  r.yearResults = {year(2030, true, 2028, 0), year(2031, false, 2029, 900), year(2032, true, 2030, 1200),
                   year(2033, true, 2030, 1500)};
  EXPECT_FALSE(irmaaKnockOn(r, 2028).has_value());  // no surcharge above 0
  EXPECT_FALSE(irmaaKnockOn(r, 2029).has_value());  // a surcharge that does not apply
  const auto k = irmaaKnockOn(r, 2030);
  ASSERT_TRUE(k.has_value());
  EXPECT_EQ(k->affectedYear, 2032);
  EXPECT_EQ(k->surchargeAnnual, 1200);
}

}  // namespace
}  // namespace vel::decisions
