/*
 * Checks flowThruSeed, which estimates what one heir receives from each asset of a plan in a
 * target year, along with the yearly costs that come with it. Both tests use the same household
 * and call through callValue, which hands back the bare value and lets errors out as exceptions.
 * The first pins items, total and costs to hand-worked figures; the second covers an heir and a
 * mode that do not exist.
 */
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "lib/json.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::engine {
namespace {

// Avery's share of a household seeded for 2030 from 2026, worked by hand.
Json handOverPlan() {
  // Each asset exercises a different rule, so changing one figure moves an expected amount below.
  // Percentages are fractions: 0.25 is a quarter.
  return support::planDocument(parseJsonText(R"({
    "heirs": [{"id": "h1", "name": "Avery", "dateOfBirth": "1995-03-01"}, {"id": "h2", "name": "Blair"}],
    "trusts": [
      {"id": "t-rev", "name": "Family trust", "type": "revocable", "beneficiaryAllocations": [{"heirId": "h1", "percent": 0.25}]},
      {"id": "t-irr", "name": "ILIT", "type": "irrevocable", "establishedYear": 2026, "assumedGrowthRate": 0.05,
       "beneficiaryAllocations": [{"heirId": "h1", "percent": 0.5}, {"heirId": "h2", "percent": 0.5}]}
    ],
    "lifetimeGifts": [{"id": "g1", "fundsTrustId": "t-irr", "annualAmountTodayDollars": 10000, "startYear": 2026}],
    "homes": [
      {"id": "home-a", "description": "Main house", "currentValue": 500000, "appreciationRatePerYear": 0.04,
       "costBasis": 200000, "bequestAllocations": [{"heirId": "h1", "percent": 0.5}]},
      {"id": "home-b", "description": "Old condo", "currentValue": 250000, "costBasis": 100000,
       "salePlan": {"saleYear": 2027, "expectedSalePriceTodayDollars": 250000, "replacement": {"kind": "none"}},
       "bequestAllocations": [{"heirId": "h1", "percent": 1}]}
    ],
    "rentals": [{"id": "flat", "description": "", "currentValue": 300000, "costBasis": 100000, "monthlyRentalIncome": 1500,
                 "bequestAllocations": [{"heirId": "h2", "percent": 1}]}],
    "vehicles": [{"id": "car", "description": "Sedan", "currentValue": 30000, "annualDepreciationRate": 0.1,
                  "bequestAllocations": [{"heirId": "h1", "percent": 1}]}],
    "investments": [
      {"id": "brk-a", "description": "Brokerage A", "bucket": "taxable", "balance": 100000, "ownedBy": "primary",
       "bequestAllocations": [{"heirId": "h1", "percent": 1}]},
      {"id": "brk-b", "description": "", "bucket": "taxable", "balance": 300000, "ownedBy": "primary"},
      {"id": "ira", "description": "IRA", "bucket": "traditional-ira", "balance": 200000, "ownedBy": "primary",
       "bequestAllocations": [{"heirId": "h1", "percent": 0.5}]}
    ],
    "policies": [{"id": "pol", "description": "Whole life", "cashValue": 10000, "growthRatePerYear": 0.02,
                  "trustId": "t-rev", "bequestAllocations": [{"heirId": "h2", "percent": 1}]}]
  })"));
}

TEST(FlowThruSeed, AnHeirsShareOfEachAssetInTheSeedYear) {
  // The modes are keyed by asset id. The main house has no entry and so shows what happens when no
  // mode is chosen.
  const Json seed = bindings::callValue(
      "flowThruSeed", {{"plan", handOverPlan()},
                       {"heirId", "h1"},
                       {"targetYear", 2030},
                       {"currentYear", 2026},
                       {"endingBalances", Json{{"taxable", 600000}}},
                       {"homes", Json{{"home-b", Json{{"mode", "sold"}}}}},
                       {"vehicles", Json{{"car", Json{{"mode", "estimate-cost"}, {"estimatedAnnualCost", 6000}}}}},
                       {"medicalAnnualCost", 8000}});
  EXPECT_EQ(seed["heir"]["name"], "Avery");
  const Json& items = seed["items"];
  // Fatal on a mismatch, because the checks below index up to 5. Missing from the six are the
  // rental, left wholly to Blair, Brokerage B, which has no allocation, and the car, which appears
  // as a cost instead.
  ASSERT_EQ(items.size(), 6u);
  // The main house at 4 % for four years, half to Avery: 500,000 × 1.04⁴ ÷ 2.
  EXPECT_EQ(items[0]["label"], "Main house");
  // 1.04⁴ is 1.16985856, which makes the house 584,929.28 before it is halved.
  EXPECT_NEAR(items[0]["amount"].get<double>(), 292464.64, 1e-6);
  // Sold by its own sale plan in 2027: a cash lump of 0.
  EXPECT_EQ(items[1]["label"], "Old condo (sold, est. net proceeds)");
  EXPECT_NEAR(items[1]["amount"].get<double>(), 0, 1e-9);
  // The flag sets sale proceeds apart from a home handed over as property.
  EXPECT_EQ(items[1]["isCashLumpSum"], true);
  // A quarter of the projected 600,000 taxable bucket: the account holds 100,000 of today's 400,000.
  EXPECT_EQ(items[2]["label"], "Brokerage A");
  EXPECT_EQ(items[2]["bucket"], "taxable");
  EXPECT_NEAR(items[2]["amount"].get<double>(), 150000, 1e-6);
  // No projected IRA balance: today's 200,000, half to Avery.
  EXPECT_EQ(items[3]["bucket"], "traditional-ira");
  EXPECT_NEAR(items[3]["amount"].get<double>(), 100000, 1e-6);
  // A policy in the revocable trust follows the trust's 25 %, not its own allocation.
  EXPECT_EQ(items[4]["label"], "Whole life");
  // 1.08243216 is 1.02⁴, so the policy grows to 10,824.32 and a quarter is 2,706.08. Its own
  // allocation names only Blair, so under that rule Avery would have no such item.
  EXPECT_NEAR(items[4]["amount"].get<double>(), 10000 * 1.08243216 * 0.25, 1e-6);
  // Five gifts of 10,000 grown 1.05⁴ from 2026, half to Avery.
  EXPECT_EQ(items[5]["label"], "ILIT (funded, est.)");
  // The gifts run from 2026 through 2030 with both ends counted, which makes five. The expected
  // figure grows the whole 50,000 for four years.
  EXPECT_NEAR(items[5]["amount"].get<double>(), 50000 * 1.21550625 * 0.5, 1e-6);
  // Five amounts make up the total, since the sold condo adds 0. The annual costs are not part of
  // it.
  EXPECT_NEAR(seed["total"].get<double>(), 292464.64 + 150000 + 100000 + 2706.0804 + 30387.65625, 1e-6);
  ASSERT_EQ(seed["annualCosts"].size(), 2u);
  // The car is left wholly to Avery, but its estimate-cost mode turns it into a yearly expense.
  // Comparing whole objects also fails on an extra key.
  EXPECT_EQ(seed["annualCosts"][0], (Json{{"label", "Replacement vehicle for Sedan"}, {"amount", 6000}}));
  EXPECT_EQ(seed["annualCosts"][1], (Json{{"label", "Estimated medical cost"}, {"amount", 8000}}));
}

// The two cases fail differently: an unknown heir gives a null answer, an unknown mode throws.
TEST(FlowThruSeed, AnUnknownHeirOrModeIsNotSeeded) {
  EXPECT_TRUE(
      bindings::callValue("flowThruSeed",
                          {{"plan", handOverPlan()}, {"heirId", "nobody"}, {"targetYear", 2030}, {"currentYear", 2026}})
          .is_null());
  // The heir is valid here and "gift" is the only change that matters, so the exception comes from
  // the mode.
  EXPECT_THROW(bindings::callValue("flowThruSeed", {{"plan", handOverPlan()},
                                                    {"heirId", "h1"},
                                                    {"targetYear", 2030},
                                                    {"currentYear", 2026},
                                                    {"homes", Json{{"home-a", Json{{"mode", "gift"}}}}}}),
               std::exception);
}

}  // namespace
}  // namespace vel::engine
