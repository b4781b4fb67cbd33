#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "health_fixtures.hpp"
#include "lib/error.hpp"

namespace vel::health {
namespace {

using bindings::callValue;

Json withPlan(Json extra, const Json& plan = testing::quietPlan()) {
  extra["plan"] = plan;
  return extra;
}

// The calls the screens make, through the JSON boundary: the arguments they are named
// by, the records they come back as, and the refusals.
TEST(GuidanceBoundary, AffordabilityAndCounts) {
  const Json modest = callValue("modestBudgetFor", withPlan(Json::object()));
  EXPECT_EQ(modest["state"], "TX");
  EXPECT_EQ(modest["lineItems"].size(), 5u);
  EXPECT_NEAR(modest["totalAnnual"].get<double>(), 32252.76, 1e-9);
  Json nowhere = testing::quietPlan();
  nowhere["taxes"]["state"] = "ZZ";
  EXPECT_TRUE(callValue("modestBudgetFor", withPlan(Json::object(), nowhere)).is_null());
  const Json comparison = callValue("affordabilityComparison", withPlan({{"currentYear", 2026}}));
  EXPECT_LT(comparison["incomeVsModestDelta"].get<double>(), 0);

  const Json findings = parseJsonText(R"([
    {"code": "R02_INFLATION_HIGH", "severity": "warning", "title": "t", "message": "m", "question": "q?"},
    {"code": "G05_SS_CLAIMED_EARLY", "severity": "critical", "title": "t", "message": "m"}])");
  const Json counts =
      callValue("countActionableFindings", {{"findings", findings},
                                            {"diagnostics", parseJsonText(R"([{"year": 2026, "severity": "warning",
                                                                     "code": "x", "message": "m"}])")},
                                            {"hiddenCodes", {"G05_SS_CLAIMED_EARLY"}}});
  EXPECT_EQ(counts, parseJsonText(R"({"critical": 0, "warnings": 2, "total": 2})"));
  EXPECT_EQ(callValue("planHealthBadgeText", {{"counts", counts}}).get<std::string>().substr(0, 36),
            "Plan Health: 2 findings need attenti");
  const Json next =
      callValue("nextPrompt", withPlan({{"findings", findings}, {"year", 2026}, {"today", testing::kToday}}));
  EXPECT_EQ(next["code"], "R02_INFLATION_HIGH");
  const Json answered = callValue("recordPromptAnswer", {{"dismissedPrompts", Json::array()},
                                                         {"code", "R02_INFLATION_HIGH"},
                                                         {"kind", "snoozed"},
                                                         {"today", testing::kToday}});
  EXPECT_EQ(answered, parseJsonText(R"([{"code": "R02_INFLATION_HIGH", "kind": "snoozed", "at": "2026-03-01",
                                         "snoozeCount": 1}])"));
  EXPECT_THROW(
      callValue("recordPromptAnswer",
                {{"dismissedPrompts", Json::array()}, {"code", "X"}, {"kind", "later"}, {"today", testing::kToday}}),
      Error);
  EXPECT_EQ(callValue("lifePhaseForYear", withPlan({{"year", 2025}})), "accum");
  EXPECT_EQ(callValue("earliestRmdYear", withPlan(Json::object())), 2065);
}

TEST(GuidanceBoundary, BudgetDepthAndStrategy) {
  Json plan = testing::quietPlan();
  plan["budget"] = parseJsonText(R"([{"id": "budget1", "category": "Other", "description": "General living expenses",
                                      "amount": 1000, "frequency": "monthly"}])");
  const Json split = callValue("writeSplit", withPlan({{"share", 0.3}}, plan));
  EXPECT_EQ(split["budget"][1]["id"], "budget-discretionary");
  EXPECT_EQ(split["budget"][1]["amount"], 300);
  EXPECT_THROW(callValue("writeSplit", withPlan({{"share", "a lot"}}, plan)), Error);
  const Json withDebt = callValue(
      "addDebtLine",
      withPlan({{"description", "Car"}, {"amount", 400}, {"frequency", "monthly"}, {"stopYear", nullptr}}, split));
  EXPECT_EQ(withDebt["budget"][2]["id"], "owed-debt-1");
  EXPECT_EQ(callValue("catchAllAnnual", withPlan(Json::object(), withDebt)), 12000);
  EXPECT_EQ(callValue("compareWithAssumedReturn", {{"realized", nullptr}, {"assumed", 0.05}}), "unknown");
  EXPECT_EQ(callValue("housingKind", withPlan(Json::object())), "rent");
  Json simple = testing::quietPlan();
  simple["settings"]["detailLevel"] = "simple";
  simple["settings"]["hiddenFamilies"] = {"rental"};
  const Json hidden = callValue("hiddenFamilies", withPlan({{"findingCodes", {"G14_NO_SURVIVOR_SCENARIO"}}}, simple));
  EXPECT_EQ(hidden[0], parseJsonText(R"({"family": "rental", "label": "Rental property", "reason": "you-hid-it"})"));
  for (const Json& h : hidden) EXPECT_NE(h["family"], "survivor");  // a finding reports it missing
  EXPECT_EQ(callValue("hiddenFeatureReasons", withPlan(Json::object(), simple))["app-settings"], "agency-excluded");
  EXPECT_TRUE(
      callValue("unhideFamily", withPlan({{"familyId", "rental"}}, simple))["settings"]["hiddenFamilies"].empty());
  EXPECT_EQ(callValue("setHomePayment", withPlan({{"kind", "rent"}, {"monthly", 1700}}))["rentedHome"]["monthlyRent"],
            1700);
  EXPECT_THROW(callValue("setHomePayment", withPlan({{"kind", "lease"}, {"monthly", 1}})), Error);

  EXPECT_EQ(callValue("strategyDimensions", Json::object()).size(), 6u);
  const Json readings = callValue("planStrategyReadings", withPlan({{"currentYear", 2026}}));
  EXPECT_EQ(readings["complexity"]["mark"], 2);  // standard detail level, no saved strategies
  EXPECT_EQ(readings["complexity"]["says"], "Detail level is standard and the plan holds 0 saved strategies.");
  Json asked = testing::quietPlan();
  asked["individuals"][0]["strategyProfile"] = {{"takenAt", "2026-01-01"}, {"answers", {{"complexity", 5}}}};
  const Json rows =
      callValue("compareStrategyProfile", withPlan({{"personId", "primary"}, {"currentYear", 2026}}, asked));
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[5], parseJsonText(R"({"dimension": "complexity", "stated": 5, "plan": {"mark": 2,
      "says": "Detail level is standard and the plan holds 0 saved strategies."}, "verdict": "gap", "distance": 3})"));
  EXPECT_EQ(rows[0]["verdict"], "cannot-say");
  EXPECT_THROW(callValue("compareStrategyProfile", withPlan({{"personId", "spouse"}, {"currentYear", 2026}}, asked)),
               Error);
}

}  // namespace
}  // namespace vel::health
