// The Medicare cost summary: which income years are settled, the room to the tier
// boundaries of the open ones, and the table and premiums it reads.
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "lib/text.hpp"
#include "plan/examples.hpp"
#include "reports/medicare_cost.hpp"
#include "rules/benefits/irmaa.hpp"

namespace vel::reports {
namespace {

// CMS 2026 Part B premiums and Part D surcharges with SSA's 2026 thresholds
// (individual, joint and the separate filers' column), no escalation so that every
// premium year reads the same table.
refdata::IrmaaData table2026() {
  refdata::IrmaaData t;
  t.year = 2026;
  t.magiLookbackYears = 2;
  t.basePartBPremiumMonthly = 202.90;
  t.escalation = {0, 0, 0, std::nullopt};
  t.tiers = {
      {1, "Standard", 0, 109000, 0, 218000, 0, 109000, true, 1.0, 202.90, 0},
      {2, std::nullopt, 109000, 137000, 218000, 274000, 109000, 109000, true, 1.4, 284.10, 14.50},
      {3, std::nullopt, 137000, 171000, 274000, 342000, 109000, 109000, true, 2.0, 405.80, 37.50},
      {4, std::nullopt, 171000, 205000, 342000, 410000, 109000, 109000, true, 2.6, 527.50, 60.40},
      {5, std::nullopt, 205000, 500000, 410000, 750000, 109000, 391000, false, 3.2, 649.20, 83.30},
      {6, std::nullopt, 500000, std::nullopt, 750000, std::nullopt, 391000, schema::Maybe<double>::null(), std::nullopt,
       3.4, 689.90, 91.00},
  };
  return t;
}

engine::EnginePlan couplePlan() {
  engine::EnginePlan p;
  p.loopTax.medicare.individuals = {{"primary", "1955-01-01", false, false, false},
                                    {"spouse", "1956-01-01", false, false, false}};
  return p;
}

projection::YearResult premiumYear(int64_t year, int64_t tier, double magi, benefits::FilingStatus status) {
  projection::YearResult y;
  y.year = year;
  y.irmaa.applies = true;
  y.irmaa.tier = tier;
  y.irmaa.triggeredByMagiYear = year - 2;
  y.irmaa.surchargeAnnual = 100.0 * static_cast<double>(tier - 1);
  benefits::IrmaaDetail d;
  d.lookbackYear = year - 2;
  d.lookbackMagi = magi;
  d.tier = tier;
  d.filingStatus = status;
  y.trace.irmaaDetail = d;
  return y;
}

constexpr auto kJoint = benefits::FilingStatus::MarriedFilingJointly;

TEST(MedicareCost, SettledAreTheIncomeYearsBeforeThisOne) {
  const engine::EnginePlan plan = couplePlan();
  const refdata::IrmaaData t = table2026();
  projection::SimulationResult r;
  for (int64_t year : {2026, 2027, 2028, 2029}) r.yearResults.push_back(premiumYear(year, 1, 200000, kJoint));
  r.yearResults.push_back({});  // a year nobody is on Medicare is not listed
  const MedicareCostSummary s = summarizeMedicareCost({plan, t, r, 2026});
  ASSERT_EQ(s.years.size(), 4u);
  // Premium years 2026 and 2027 rest on 2024 and 2025 income; 2028 on this year's,
  // which a conversion before 31 December can still change.
  EXPECT_TRUE(s.years[0].settled);
  EXPECT_TRUE(s.years[1].settled);
  EXPECT_FALSE(s.years[2].settled);
  EXPECT_EQ(s.openYears, (std::vector<int64_t>{2028, 2029}));
  EXPECT_EQ(s.firstYear, 2026);
  EXPECT_EQ(s.lastYear, 2029);
  EXPECT_FALSE(s.premiumsModeled);
}

TEST(MedicareCost, RoomToTheBoundariesByTheLookbackReturnsStatus) {
  const engine::EnginePlan plan = couplePlan();
  const refdata::IrmaaData t = table2026();
  projection::SimulationResult r;
  r.yearResults.push_back(premiumYear(2030, 1, 200000, kJoint));  // joint tier 1: 18,000 below 218,000
  r.yearResults.push_back(premiumYear(2031, 6, 900000, kJoint));  // top tier: no headroom
  r.yearResults.push_back(premiumYear(2032, 3, 300000, kJoint));  // joint tier 3: 26,000 in, 42,000 below
  r.yearResults.push_back(premiumYear(2033, 5, 150000, benefits::FilingStatus::MarriedFilingSeparately));
  // A survivor's premium year set by the last joint return: joint bounds, not single.
  r.yearResults.push_back(premiumYear(2034, 1, 150000, kJoint));
  const MedicareCostSummary s = summarizeMedicareCost({plan, t, r, 2026});
  const auto& y = s.years;
  EXPECT_EQ(y[0].headroom, 18000);
  EXPECT_NEAR(*y[0].costOfCrossing, 12 * (284.10 - 202.90 + 14.50), 1e-9);
  EXPECT_FALSE(y[0].overageIntoTier.has_value());  // tier 1 has no tier below
  EXPECT_FALSE(y[1].headroom.has_value());
  EXPECT_FALSE(y[1].costOfCrossing.has_value());
  EXPECT_EQ(y[2].overageIntoTier, 26000);
  EXPECT_EQ(y[2].headroom, 42000);
  EXPECT_NEAR(*y[2].savingFromDropping, 12 * (405.80 - 284.10 + 37.50 - 14.50), 1e-9);
  // Separate filers who lived together: tier 5 spans 109,000 to 391,000.
  EXPECT_EQ(y[3].headroom, 241000);
  EXPECT_EQ(y[3].overageIntoTier, 41000);
  EXPECT_EQ(y[4].headroom, 68000);
  EXPECT_EQ(y[4].filingStatus, "MarriedFilingJointly");

  // The room lists: open years only, smallest first; no top-tier year to cross from,
  // no tier-1 year to drop from.
  std::vector<int64_t> room, trim;
  for (const auto& e : s.yearsWithRoom) room.push_back(e.year);
  for (const auto& e : s.yearsWithTrimRoom) trim.push_back(e.year);
  EXPECT_EQ(room, (std::vector<int64_t>{2030, 2032, 2034, 2033}));
  EXPECT_EQ(trim, (std::vector<int64_t>{2032, 2033}));
}

double num(const Json& j, const char* key) { return j.at(key).get<double>(); }

// The summary reads the table the projection used: a plan's own correction of the
// joint tier-1 bound moves the headroom with it.
TEST(MedicareCost, APlansSurchargeTableCorrectionIsHonoured) {
  Json plan = plan::toJson(plan::buildExamplePlan("pension-couple", "2026-05-01T09:30:00.000Z"));
  const Json plain = bindings::callValue("summarizeMedicareCost", {{"plan", plan}, {"currentYear", 2026}});
  plan["settings"]["referenceDataUpdates"]["overrides"]["irmaa"]["tier1MagiMFJ"] = 400000;
  const Json corrected = bindings::callValue("summarizeMedicareCost", {{"plan", plan}, {"currentYear", 2026}});
  ASSERT_FALSE(corrected["years"].empty());
  int compared = 0;
  for (std::size_t i = 0; i < corrected["years"].size(); ++i) {
    const Json& y = corrected["years"][i];
    if (y["tier"] != 1 || y["headroom"].is_null() || y["filingStatus"] != "MarriedFilingJointly") continue;
    EXPECT_GT(num(y, "headroom") + num(y, "causedByMagi"), 390000) << y["year"];
    if (plain["years"][i]["tier"] == 1 && !plain["years"][i]["headroom"].is_null()) {
      EXPECT_GT(num(y, "headroom"), num(plain["years"][i], "headroom")) << y["year"];
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace vel::reports
