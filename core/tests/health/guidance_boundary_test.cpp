/*
 * Sends plans, findings and settings by function name through callValue and checks the JSON that
 * comes back, so argument names and result keys are under test along with the figures. Most plans
 * start as the quiet fixture plan, which withPlan adds to the other arguments; a test that needs
 * another plan edits its own copy first. Calls that change a plan return the changed document, and
 * several tests feed that result into the next call. Bad input ends in one of two ways, a JSON
 * null or a thrown Error, and the tests pin which one each call uses.
 */
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "health_fixtures.hpp"
#include "lib/error.hpp"

namespace vel::health {
namespace {

using bindings::callValue;

// Takes the arguments by value, so the caller's object is left alone and the extended copy is
// returned. A "plan" key already in the arguments would be overwritten. The default plan is built
// afresh on each call, so no edit can leak from one check into the next.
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
  // An unknown state code gives null here rather than an Error, so a caller has to test for null
  // before it reads any figure.
  Json nowhere = testing::quietPlan();
  nowhere["taxes"]["state"] = "ZZ";
  EXPECT_TRUE(callValue("modestBudgetFor", withPlan(Json::object(), nowhere)).is_null());
  // The pension is the one income entry that has started by 2026: 1000 a month, or 12000 a year,
  // against a modest budget of 32252.76. That is why the delta is below zero.
  const Json comparison = callValue("affordabilityComparison", withPlan({{"currentYear", 2026}}));
  EXPECT_LT(comparison["incomeVsModestDelta"].get<double>(), 0);

  const Json findings = parseJsonText(R"([
    {"code": "R02_INFLATION_HIGH", "severity": "warning", "title": "t", "message": "m", "question": "q?"},
    {"code": "G05_SS_CLAIMED_EARLY", "severity": "critical", "title": "t", "message": "m"}])");
  // Findings and diagnostics are counted together and hidden codes drop out first. The hidden
  // critical finding leaves critical at 0; one warning finding plus one warning diagnostic makes
  // warnings 2 and total 2.
  const Json counts =
      callValue("countActionableFindings", {{"findings", findings},
                                            {"diagnostics", parseJsonText(R"([{"year": 2026, "severity": "warning",
                                                                     "code": "x", "message": "m"}])")},
                                            {"hiddenCodes", {"G05_SS_CLAIMED_EARLY"}}});
  EXPECT_EQ(counts, parseJsonText(R"({"critical": 0, "warnings": 2, "total": 2})"));
  // Compares just the first 36 characters, which hold the count, so the wording after them can
  // change without breaking this check.
  EXPECT_EQ(callValue("planHealthBadgeText", {{"counts", counts}}).get<std::string>().substr(0, 36),
            "Plan Health: 2 findings need attenti");
  // G05 is the more severe of the two, but only R02 carries a question, and R02 is the one
  // returned.
  const Json next =
      callValue("nextPrompt", withPlan({{"findings", findings}, {"year", 2026}, {"today", testing::kToday}}));
  EXPECT_EQ(next["code"], "R02_INFLATION_HIGH");
  // Starting from an empty list, the first snooze appends a record dated with the "today" argument
  // and a count of 1. The date comes from the caller, which keeps the result repeatable.
  const Json answered = callValue("recordPromptAnswer", {{"dismissedPrompts", Json::array()},
                                                         {"code", "R02_INFLATION_HIGH"},
                                                         {"kind", "snoozed"},
                                                         {"today", testing::kToday}});
  EXPECT_EQ(answered, parseJsonText(R"([{"code": "R02_INFLATION_HIGH", "kind": "snoozed", "at": "2026-03-01",
                                         "snoozeCount": 1}])"));
  // An answer kind the call doesn't know is refused, not stored.
  EXPECT_THROW(
      callValue("recordPromptAnswer",
                {{"dismissedPrompts", Json::array()}, {"code", "X"}, {"kind", "later"}, {"today", testing::kToday}}),
      Error);
  // The plan's retirement starts in 2026, so 2025 still counts as accumulation.
  EXPECT_EQ(callValue("lifePhaseForYear", withPlan({{"year", 2025}})), "accum");
  // Birth year 1990 plus a required-withdrawal age of 75 gives 2065, well past the plan's own last
  // year of 2045.
  EXPECT_EQ(callValue("earliestRmdYear", withPlan(Json::object())), 2065);
}

TEST(GuidanceBoundary, BudgetDepthAndStrategy) {
  Json plan = testing::quietPlan();
  plan["budget"] = parseJsonText(R"([{"id": "budget1", "category": "Other", "description": "General living expenses",
                                      "amount": 1000, "frequency": "monthly"}])");
  // The share moves to a new row: 0.3 of the 1000 monthly amount is 300. The new row lands at
  // index 1, which is why the debt line added next is expected at index 2.
  const Json split = callValue("writeSplit", withPlan({{"share", 0.3}}, plan));
  EXPECT_EQ(split["budget"][1]["id"], "budget-discretionary");
  EXPECT_EQ(split["budget"][1]["amount"], 300);
  EXPECT_THROW(callValue("writeSplit", withPlan({{"share", "a lot"}}, plan)), Error);
  const Json withDebt = callValue(
      "addDebtLine",
      withPlan({{"description", "Car"}, {"amount", 400}, {"frequency", "monthly"}, {"stopYear", nullptr}}, split));
  EXPECT_EQ(withDebt["budget"][2]["id"], "owed-debt-1");
  // 12000 is the original 1000 a month times 12. The split leaves the annual total as it was, and
  // the 400 a month debt line isn't part of it.
  EXPECT_EQ(callValue("catchAllAnnual", withPlan(Json::object(), withDebt)), 12000);
  // A null realized return is a valid argument meaning there is nothing to compare, so it yields a
  // verdict instead of an Error.
  EXPECT_EQ(callValue("compareWithAssumedReturn", {{"realized", nullptr}, {"assumed", 0.05}}), "unknown");
  EXPECT_EQ(callValue("housingKind", withPlan(Json::object())), "rent");
  Json simple = testing::quietPlan();
  simple["settings"]["detailLevel"] = "simple";
  simple["settings"]["hiddenFamilies"] = {"rental"};
  const Json hidden = callValue("hiddenFamilies", withPlan({{"findingCodes", {"G14_NO_SURVIVOR_SCENARIO"}}}, simple));
  EXPECT_EQ(hidden[0], parseJsonText(R"({"family": "rental", "label": "Rental property", "reason": "you-hid-it"})"));
  for (const Json& h : hidden) EXPECT_NE(h["family"], "survivor");  // a finding reports it missing
  EXPECT_EQ(callValue("hiddenFeatureReasons", withPlan(Json::object(), simple))["app-settings"], "agency-excluded");
  // Returns the whole plan with the family taken off the list. The list ends up empty because
  // "rental" was its one entry.
  EXPECT_TRUE(
      callValue("unhideFamily", withPlan({{"familyId", "rental"}}, simple))["settings"]["hiddenFamilies"].empty());
  EXPECT_EQ(callValue("setHomePayment", withPlan({{"kind", "rent"}, {"monthly", 1700}}))["rentedHome"]["monthlyRent"],
            1700);
  EXPECT_THROW(callValue("setHomePayment", withPlan({{"kind", "lease"}, {"monthly", 1}})), Error);

  EXPECT_EQ(callValue("strategyDimensions", Json::object()).size(), 6u);
  const Json readings = callValue("planStrategyReadings", withPlan({{"currentYear", 2026}}));
  EXPECT_EQ(readings["complexity"]["mark"], 2);  // standard detail level, no saved strategies
  EXPECT_EQ(readings["complexity"]["says"], "Detail level is standard and the plan holds 0 saved strategies.");
  // The stored profile answers complexity and nothing else, so the comparison has a stated mark
  // for just one of its six rows.
  Json asked = testing::quietPlan();
  asked["individuals"][0]["strategyProfile"] = {{"takenAt", "2026-01-01"}, {"answers", {{"complexity", 5}}}};
  const Json rows =
      callValue("compareStrategyProfile", withPlan({{"personId", "primary"}, {"currentYear", 2026}}, asked));
  ASSERT_EQ(rows.size(), 6u);
  // Distance is the stated mark less the plan's mark: 5 - 2 = 3, reported as a gap. Row 0, a
  // dimension the profile leaves unanswered, reads "cannot-say" instead of being dropped, so the
  // row count stays at six.
  EXPECT_EQ(rows[5], parseJsonText(R"({"dimension": "complexity", "stated": 5, "plan": {"mark": 2,
      "says": "Detail level is standard and the plan holds 0 saved strategies."}, "verdict": "gap", "distance": 3})"));
  EXPECT_EQ(rows[0]["verdict"], "cannot-say");
  // The quiet plan holds one person, "primary"; an id that matches nobody is refused.
  EXPECT_THROW(callValue("compareStrategyProfile", withPlan({{"personId", "spouse"}, {"currentYear", 2026}}, asked)),
               Error);
}

TEST(GuidanceBoundary, RelocationSummariesAndMedicalDepth) {
  EXPECT_EQ(callValue("rppFor", {{"state", "TX"}}), 97.1);
  EXPECT_TRUE(callValue("rppFor", {{"state", "ZZ"}}).is_null());
  const Json cost = callValue("costOfLivingComparison", withPlan({{"targetState", "CA"}, {"currentYear", 2026}}));
  EXPECT_EQ(cost["targetRpp"], 110.7);
  // Neither Texas nor Florida taxes personal income, so the difference is exactly 0.
  EXPECT_EQ(callValue("stateTaxComparison", withPlan({{"targetState", "FL"}, {"currentYear", 2026}}))["dollarDelta"],
            0);
  EXPECT_TRUE(callValue("stateTaxRows", withPlan({{"targetState", "ZZ"}, {"currentYear", 2026}})).is_null());
  const Json move = callValue("relocationComparison", withPlan({{"targetState", "NY"}, {"currentYear", 2026}}));
  EXPECT_TRUE(move["costOfLiving"].is_object());
  EXPECT_TRUE(move["tax"].is_object());
  EXPECT_EQ(callValue("stateHasNoIncomeTax", withPlan(Json::object())), true);
  EXPECT_THROW(callValue("stateComparison", withPlan(Json::object())), Error);  // the year is required

  // Of the stored section flags, "cash" is a real false and "odd" is a string. Only "cash" may
  // show up as hidden, which pins that values of the wrong type are ignored.
  const Json rows = callValue(
      "planSetupSummary",
      withPlan({{"today", testing::kToday},
                {"storedSections", {{"velmoor:assets-section-prefs:v1", {{"cash", false}, {"odd", "no"}}}}}}));
  // The last year is 2026 + 20 - 1 = 2045, since the start year counts as the first of the twenty,
  // and 2045 - 1990 gives age 55.
  EXPECT_EQ(rows[0]["value"], "Born 1990-03-01 · age 36 · target death year 2045 at age 55 (plan horizon)");
  // The row is looked up by key because its position isn't part of the contract. If the key is
  // absent the flag stays false and the check fails.
  bool assets = false;
  for (const Json& r : rows)
    if (r["key"] == "hiddenSections-Assets") assets = r["value"] == "cash";
  EXPECT_TRUE(assets);
  EXPECT_EQ(callValue("setupGroups", Json::object()).size(), 8u);
  EXPECT_TRUE(callValue("depletionYear", withPlan({{"currentYear", 2026}})).is_null());
  EXPECT_EQ(callValue("lastProjectionYear", withPlan({{"currentYear", 2026}})), 2045);
  // One day short of the birthday, so the age is 35 and not 2026 - 1990 = 36.
  EXPECT_EQ(callValue("ageOnDate", {{"dateOfBirth", "1990-03-02"}, {"onDate", "2026-03-01"}}), 35);
  // A birth date in 1899 gives null rather than an age of 126.
  EXPECT_TRUE(callValue("ageOnDate", {{"dateOfBirth", "1899-12-31"}, {"onDate", "2026-03-01"}}).is_null());
  // The shares add up to 0.995, not 1, and still count as complete, so the sum is compared with
  // some tolerance for rounding.
  EXPECT_EQ(callValue("bequestStatus",
                      {{"trustId", nullptr}, {"bequestAllocations", parseJsonText(R"([{"heirId": "a", "percent": 0.6},
                                                                                 {"heirId": "b", "percent": 0.395}])")}}),
            "complete");
  // A trust id settles the status by itself, with no allocations passed.
  EXPECT_EQ(callValue("bequestStatus", {{"trustId", "t1"}}), "trust");
  EXPECT_EQ(callValue("bequestStatus", Json::object()), "unassigned");
  const Json nominal = callValue("overviewFigures", withPlan({{"currentYear", 2026}}));
  const Json today = callValue("overviewFigures", withPlan({{"currentYear", 2026}, {"todayDollarsFrom", 2026}}));
  EXPECT_EQ(nominal["startingInvestments"], 200000);
  EXPECT_LT(today["totalTaxes"].get<double>(), nominal["totalTaxes"].get<double>());  // 3% inflation deflated

  // The spouse, born in 1958, passed 65 in 2023, so the couple has one person of Medicare age.
  // personIndex counts from 0, which makes her index 1.
  Json couple = testing::quietPlan();
  couple["individuals"].push_back({{"id", "spouse"}, {"name", "Bob"}, {"dateOfBirth", "1958-05-01"}});
  EXPECT_EQ(callValue("partDMonthly", withPlan({{"personIndex", 1}}, couple)), 55);
  EXPECT_THROW(callValue("isSsDeducted", withPlan({{"personIndex", 0}, {"part", "C"}}, couple)), Error);
  // The edited plan is kept because the blockers check further down needs VA coverage switched on.
  const Json va = callValue("setPreMedicareCoverage", withPlan({{"personId", "spouse"}, {"coverage", "va"}}, couple));
  EXPECT_EQ(va["individuals"][1]["vaCoverage"]["enabled"], true);
  EXPECT_THROW(callValue("setPreMedicareCoverage", withPlan({{"personId", "spouse"}, {"coverage", "nhs"}}, couple)),
               Error);
  EXPECT_THROW(callValue("oopOf", withPlan({{"personId", "nobody"}}, couple)), Error);
  EXPECT_EQ(callValue("simpleMedicalBlockers", withPlan(Json::object(), va)), Json::array({"VA coverage"}));
  EXPECT_EQ(callValue("housingAnnualTotals", withPlan(Json::object()))["rent"], 18000);
  EXPECT_EQ(callValue("entryLabelTables", Json::object())["buckets"].size(), 16u);
  // The anchor is lower case, each run of other characters becomes a single hyphen, and the
  // trailing "!" leaves no hyphen behind.
  EXPECT_EQ(callValue("budgetCategoryAnchor", {{"category", "Home & Garden!"}}), "budget-cat-home-garden");
}

TEST(GuidanceBoundary, ClientToolsLensAndVerdict) {
  const Json findings = parseJsonText(R"([
    {"code": "G28_LTC_RISK_NOT_MODELED", "severity": "warning", "title": "t", "message": "m"},
    {"code": "G01_HIGH_WITHDRAWAL_RATE", "severity": "warning", "title": "t", "message": "m"}])");
  const Json settings = parseJsonText(R"({"hidden": ["ltc"]})");
  // Hiding "ltc" takes G28 away and leaves G01. With no clientTools argument nothing is hidden and
  // both findings remain.
  EXPECT_EQ(callValue("suppressAnsweredFindings", {{"findings", findings}, {"clientTools", settings}}).size(), 1u);
  EXPECT_EQ(callValue("suppressAnsweredFindings", {{"findings", findings}}).size(), 2u);
  const Json ranked = callValue("rankClientTools", {{"findings", findings}, {"clientTools", settings}});
  EXPECT_EQ(ranked.size(), 8u);
  // The hidden tool leaves eight of nine. The G01 finding gives "lifetime-income" its one answer,
  // which puts it ahead of the tools that answer nothing.
  EXPECT_EQ(ranked[0]["tool"]["id"], "lifetime-income");
  EXPECT_EQ(ranked[0]["answered"], 1);

  const Json lens = callValue("strategyLens", withPlan({{"currentYear", 2026}}));
  EXPECT_EQ(lens["phases"][0]["kind"], "bridge");
  EXPECT_TRUE(lens["survivor"].is_null());
  // An unknown outlook such as "sideways" is tolerated here, unlike the unknown kinds and
  // objectives refused elsewhere, and the HSA answer still produces its step.
  const Json next = callValue("nextDollarRecommendation",
                              withPlan({{"answers", {{"retirementTaxOutlook", "sideways"}, {"hsaEligible", "yes"}}}}));
  EXPECT_EQ(next["steps"][1]["label"], "You said you're HSA-eligible");
  EXPECT_EQ(callValue("clientObjectiveOf", {{"clientRecord", {{"clientObjective", "liquidity"}}}}), "liquidity");

  // Weakest-year coverage rises from 0.5 to 0.7, a gain of 20 points backed by a quote, which is
  // enough for a strong fit.
  const Json decision = parseJsonText(R"({
    "contract": {"premium": 100000, "startYear": 2027, "provenance": {"kind": "quote"}},
    "comparison": {"baseline": {"terminalBalance": 500000}, "withAnnuity": {"terminalBalance": 480000},
                   "liquidAfterPurchase": {"baseline": 400000, "withAnnuity": 300000}},
    "floorBefore": {"minCoverage": 0.5, "fullyCoveredAllYears": false, "headlineYear": 2026},
    "floorAfter": {"minCoverage": 0.7, "fullyCoveredAllYears": false, "headlineYear": 2026}})");
  const Json verdict =
      callValue("annuityObjectiveVerdict", {{"decision", decision}, {"objective", "income-certainty"}});
  EXPECT_EQ(verdict["category"], "strong-fit");
  EXPECT_EQ(verdict["finding"], "Coverage of your essential spending in its weakest year moves from 50% to 70%.");
  EXPECT_THROW(callValue("annuityObjectiveVerdict", {{"decision", decision}, {"objective", "fame"}}), Error);
  // An empty decision is malformed input and is refused, not reported as a verdict.
  EXPECT_THROW(callValue("annuityObjectiveVerdict", {{"decision", Json::object()}, {"objective", "legacy"}}), Error);
}

}  // namespace
}  // namespace vel::health
