#include <gtest/gtest.h>

#include "lib/json.hpp"
#include "projection/compile_household.hpp"
#include "rules/household/equity_comp.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::engine {
namespace {

EquityPlan grants() {
  return compileEquityPlan(support::planRecord(parseJsonText(R"({
    "retirement": {"startYear": 2026, "targetReturn": {"kind": "constant", "ratePerYear": 0.10}},
    "equityGrants": [
      {"kind": "rsu", "id": "rsu-1", "description": "RSU", "attributedTo": "primary", "projectedFmvGrowthRate": null,
       "grantYear": 2024, "fmvPerShareAtGrant": 10, "vestingSchedule": [{"vestYear": 2026, "sharesVesting": 100}],
       "sellAtVest": false, "holdingAccountId": null},
      {"kind": "nso", "id": "nso-under", "description": "Under water", "attributedTo": "spouse", "projectedFmvGrowthRate": 0,
       "grantYear": 2024, "fmvPerShareAtGrant": 8, "strikePrice": 10, "vestingSchedule": [{"vestYear": 2026, "sharesVesting": 100}],
       "sellAtExercise": true},
      {"kind": "nso", "id": "nso-2", "description": "In the money", "attributedTo": "spouse", "projectedFmvGrowthRate": 0,
       "grantYear": 2024, "fmvPerShareAtGrant": 15, "strikePrice": 10, "vestingSchedule": [{"vestYear": 2026, "sharesVesting": 100}],
       "sellAtExercise": true},
      {"kind": "iso", "id": "iso-1", "description": "ISO", "attributedTo": "primary", "projectedFmvGrowthRate": null,
       "grantYear": 2024, "fmvPerShareAtGrant": 10, "strikePrice": 10,
       "vestingSchedule": [{"vestYear": 2025, "sharesVesting": 100}, {"vestYear": 2027, "sharesVesting": 100}],
       "plannedSaleYear": 2027},
      {"kind": "espp", "id": "espp-1", "description": "ESPP", "attributedTo": "primary", "projectedFmvGrowthRate": -0.2,
       "offeringStartYear": 2025, "fmvPerShareAtOfferingStart": 100, "purchaseYear": 2026, "purchasePricePerShare": 85,
       "fmvPerShareAtPurchase": 100, "shares": 100, "plannedSaleYear": 2027}
    ]})")));
}

TEST(EquityVestingForYear, KeptSoldUnderWaterAndDeceased) {
  const auto plan = grants();
  const auto v = equityVestingForYear(plan, 2026, std::nullopt);
  // RSU: 100 x 10 x 1.1^2 = 1,210 kept; NSO: 100 x (15 - 10) = 500 sold; the
  // under-water NSO gives nothing.
  ASSERT_EQ(v.detail.size(), 2u);
  EXPECT_NEAR(v.heldAssetIncrease, 1210, 1e-9);
  EXPECT_NEAR(v.cashProceeds, 500, 1e-9);
  EXPECT_NEAR(v.ordinaryIncome, 1710, 1e-9);
  // The primary dies in 2026: the RSU vests nothing from then on.
  const auto d = equityVestingForYear(plan, 2026, DeceasedFacts{"primary", 2026});
  EXPECT_NEAR(d.ordinaryIncome, 500, 1e-9);
}

TEST(ShareSalesForYear, IsoTranchesEsppAndMinimumTax) {
  const auto plan = grants();
  // Sold in 2027 at 10 x 1.1^3 = 13.31: the 2025 tranche qualifies (3 years from
  // grant, 2 from exercise), the 2027 one is sold in its exercise year.
  const auto iso = isoSalesForYear(plan, 2027);
  ASSERT_EQ(iso.detail.size(), 2u);
  EXPECT_TRUE(iso.detail[0].qualifying);
  EXPECT_NEAR(iso.detail[0].capitalGain, 331, 1e-9);
  EXPECT_FALSE(iso.detail[1].qualifying);
  EXPECT_NEAR(iso.detail[1].ordinaryIncome, 331, 1e-9);
  EXPECT_NEAR(iso.netCashProceeds, 662, 1e-9);
  EXPECT_TRUE(isoSalesForYear(plan, 2026).detail.empty());

  // Minimum tax: the 2025 exercise adds its 1-a-share bargain, reversed in 2027.
  EXPECT_NEAR(isoAmtAdjustmentForYear(plan, 2025).exerciseSpread, 100, 1e-9);
  const auto amt2027 = isoAmtAdjustmentForYear(plan, 2027);
  EXPECT_NEAR(amt2027.saleGain, 100, 1e-9);
  EXPECT_EQ(amt2027.exerciseSpread, 0);  // the same-year tranche is not a preference item

  // ESPP bought at 85, sold a year later at 100 x 0.8 = 80: a qualifying sale (2 years
  // from the offering) at a loss has no ordinary income.
  const auto espp = esppSalesForYear(plan, 2027);
  ASSERT_EQ(espp.detail.size(), 1u);
  EXPECT_TRUE(espp.detail[0].qualifying);
  EXPECT_NEAR(espp.ordinaryIncome, 0, 1e-9);
  EXPECT_NEAR(espp.capitalGain, -500, 1e-9);
}

}  // namespace
}  // namespace vel::engine

namespace vel::engine {
namespace {

TEST(NuaDistributions, MovesStockAndOnlyTheBasisBecomesTaxableBasis) {
  const plan::Plan doc = support::planRecord(parseJsonText(R"({"investments": [
    {"id": "inv-401k", "description": "Work 401k", "bucket": "401k", "balance": 500000, "ownedBy": "primary",
     "nuaElection": {"distributionYear": 2028, "costBasis": 100000, "destinationAccountId": "inv-tax"}},
    {"id": "inv-tax", "description": "Brokerage", "bucket": "taxable", "balance": 20000, "ownedBy": "joint"},
    {"id": "inv-self", "description": "Own 401k", "bucket": "401k", "balance": 30000, "ownedBy": "spouse",
     "nuaElection": {"distributionYear": 2028, "costBasis": 1000, "destinationAccountId": "inv-self"}},
    {"id": "inv-gone", "description": "Old 401k", "bucket": "401k", "balance": 40000, "ownedBy": "spouse",
     "nuaElection": {"distributionYear": 2028, "costBasis": 1000, "destinationAccountId": "inv-missing"}}]})"));
  AccountBook book;
  book.accounts = {{"inv-401k", "", Bucket::k401, 0, false},
                   {"inv-tax", "", Bucket::taxable, -1, false},
                   {"inv-self", "", Bucket::k401, 1, false},
                   {"inv-gone", "", Bucket::k401, 1, false}};
  book.personCount = 2;
  book.index();
  AccountVector balances = {500000, 20000, 30000, 40000};
  AccountVector basis = {0, 20000, 0, 0};
  BucketMap buckets{};
  buckets[index(Bucket::k401)] = 570000;
  buckets[index(Bucket::taxable)] = 20000;
  const auto elections = compileNuaElections(doc);
  EXPECT_TRUE(nuaDistributionsForYear(elections, 2027, book, buckets, balances, basis).detail.empty());
  const auto r = nuaDistributionsForYear(elections, 2028, book, buckets, balances, basis);
  ASSERT_EQ(r.detail.size(), 1u);  // to itself or to a missing account: nothing
  EXPECT_EQ(r.ordinaryIncome, 100000);
  EXPECT_EQ(r.detail[0].nuaAmount, 400000);
  EXPECT_EQ(balances[0], 0);
  EXPECT_EQ(balances[1], 520000);
  EXPECT_EQ(basis[1], 120000);
  EXPECT_EQ(buckets[index(Bucket::k401)], 70000);
  EXPECT_EQ(buckets[index(Bucket::taxable)], 520000);
  EXPECT_EQ(r.balanceDecreaseByOwner.at("primary"), 500000);
}

}  // namespace
}  // namespace vel::engine
