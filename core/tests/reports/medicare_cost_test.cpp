// The Medicare cost summary: which income years are settled, the room to the tier
// boundaries of the open ones, and the table and premiums it reads.
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "lib/text.hpp"
#include "plan/examples.hpp"
#include "reports/medicare_cost.hpp"
#include "rules/benefits/irmaa.hpp"
#include "tests/rules/benefits/irmaa_table_2026.hpp"

namespace vel::reports {
namespace {

// The 2026 table without escalation, so that every premium year reads the same one.
refdata::IrmaaData table2026() {
  refdata::IrmaaData t = benefits::table2026();
  t.escalation = {0, 0, 0, std::nullopt};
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
  // no tier-1 year to drop from (the top-tier year sits 150,000 above its floor).
  std::vector<int64_t> room, trim;
  for (const auto& e : s.yearsWithRoom) room.push_back(e.year);
  for (const auto& e : s.yearsWithTrimRoom) trim.push_back(e.year);
  EXPECT_EQ(room, (std::vector<int64_t>{2030, 2032, 2034, 2033}));
  EXPECT_EQ(trim, (std::vector<int64_t>{2032, 2033, 2031}));
}

double num(const Json& j, const char* key) { return j.at(key).get<double>(); }

// The summary reads the table the projection used: a plan's own correction of the
// joint tier-1 bound moves the headroom with it.
TEST(MedicareCost, APlansSurchargeTableCorrectionIsHonoured) {
  Json plan = plan::toJson(plan::buildExamplePlan("pension-couple", "2026-05-01T09:30:00.000Z"));
  const Json plain = bindings::callValue("summarizeMedicareCost", {{"plan", plan}, {"currentYear", 2026}});
  plan["settings"]["referenceDataUpdates"]["overrides"]["irmaa"]["tier1MagiMFJ"] = 240000;
  const Json corrected = bindings::callValue("summarizeMedicareCost", {{"plan", plan}, {"currentYear", 2026}});
  ASSERT_FALSE(corrected["years"].empty());
  int compared = 0;
  for (std::size_t i = 0; i < corrected["years"].size(); ++i) {
    const Json& y = corrected["years"][i];
    if (y["tier"] != 1 || y["headroom"].is_null() || y["filingStatus"] != "MarriedFilingJointly") continue;
    EXPECT_GE(num(y, "headroom") + num(y, "causedByMagi"), 240000) << y["year"];
    if (plain["years"][i]["tier"] == 1 && !plain["years"][i]["headroom"].is_null()) {
      EXPECT_GT(num(y, "headroom"), num(plain["years"][i], "headroom")) << y["year"];
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace vel::reports
