// What a plan could sell, in the inventory's order.
#include "decisions/liquidatable_assets.hpp"

#include <gtest/gtest.h>

#include "tests/support/plan_record.hpp"

namespace vel::decisions {
namespace {

// Checks the list of sellable assets in both of its sort orders against one shared plan. The plan
// mixes homes, rentals, vehicles and policies that qualify with some that do not. The default
// order is compared field by field through expectRows, while the sort by type compares only the
// ids.
plan::Plan holdings() {
  return support::planRecord(
      {{"individuals", {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1960-01-01"}}}},
       {"homes",
        {{{"id", "main"},
          {"description", ""},
          {"currentValue", 450000},
          {"costBasis", 200000},
          {"salePlan",
           {{"saleYear", 2035},
            {"expectedSalePriceTodayDollars", 500000},
            {"salesCommissionRate", 0.05},
            {"replacement", {{"kind", "none"}}}}}}}},
       {"rentals",
        {{{"id", "duplex"},
          {"description", "Duplex"},
          {"currentValue", 300000},
          {"costBasis", 200000},
          {"monthlyRentalIncome", 1500}}}},
       {"vehicles",
        {{{"id", "car"},
          {"year", "2019"},
          {"make", "Honda"},
          {"description", "Civic"},
          {"currentValue", 20000},
          {"disposeYear", 2030}},
         {{"id", "van"}, {"description", ""}, {"currentValue", 20000}},
         {{"id", "lease"}, {"description", "Leased"}, {"currentValue", 30000}, {"isLease", true}}}},
       {"policies",
        {{{"id", "wl"}, {"description", "Whole life"}, {"cashValue", 40000}},
         {{"id", "term"}, {"description", "No cash value"}, {"cashValue", 0}}}},
       {"retirement", {{"horizonYears", 20}}}});
}

// One expected entry. An empty plannedSale means the plan sets no sale year; the home's comes from
// its saleYear and the car's from its disposeYear.
struct Row {
  std::string id, typeLabel, label;
  double value;
  std::optional<int64_t> plannedSale;
  std::string link;
};

void expectRows(const std::vector<LiquidatableAsset>& got, const std::vector<Row>& want) {
  // The size check must come first and be fatal, because the loop indexes got by want's length. In
  // a helper it ends only this function, not the calling test.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].id);
    EXPECT_EQ(got[i].id, want[i].id);
    EXPECT_EQ(got[i].typeLabel, want[i].typeLabel);
    EXPECT_EQ(got[i].label, want[i].label);
    EXPECT_EQ(got[i].value, want[i].value);
    EXPECT_EQ(got[i].plannedSale, want[i].plannedSale);
    EXPECT_EQ(got[i].link, want[i].link);
  }
}

// A leased vehicle and a policy without cash value are never listed; unnamed assets
// take their type's name; equal values keep plan order.
TEST(LiquidatableAssets, ListsWhatCouldBeSoldLargestFirst) {
  // The home is valued at its current 450,000, not at the 500,000 its sale plan expects. Each link
  // ends in the asset's own id, so renaming an id in holdings changes the link too.
  expectRows(liquidatableAssets(holdings()),
             {{"main", "Home", "Home", 450000, 2035, "/housing?tab=selling#de-home-main"},
              {"duplex", "Rental property", "Duplex", 300000, std::nullopt, "/rental#de-rental-duplex"},
              {"wl", "Insurance cash value", "Whole life", 40000, std::nullopt, "/assets#de-policy-wl"},
              {"car", "Vehicle", "2019 Honda Civic", 20000, 2030, "/vehicle#de-vehicle-car"},
              {"van", "Vehicle", "Vehicle", 20000, std::nullopt, "/vehicle#de-vehicle-van"}});
}

TEST(LiquidatableAssets, SortsByTypeThenValue) {
  // The expected types run in the alphabetical order of their labels, Home, Insurance cash value,
  // Rental property, Vehicle, which puts the 40,000 policy ahead of the 300,000 duplex.
  const auto got = liquidatableAssets(holdings(), LiquidatableSort::type);
  std::vector<std::string> ids;
  for (const auto& a : got) ids.push_back(a.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"main", "wl", "duplex", "car", "van"}));
}

}  // namespace
}  // namespace vel::decisions
