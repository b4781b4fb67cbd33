#include <gtest/gtest.h>

#include <map>

#include "bindings/registry.hpp"
#include "health/catalogue.hpp"
#include "health/runner.hpp"
#include "health_fixtures.hpp"

namespace vel::health {
namespace {

using testing::codes;
using testing::editedPlan;

Finding runnerFinding(const char* code, FindingSeverity severity, std::optional<int64_t> year = std::nullopt) {
  Finding f;
  f.code = code;
  f.severity = severity;
  f.year = year;
  return f;
}

TEST(HealthCatalogue, HoldsEveryRuleOnceWithItsSeriesAndSource) {
  const auto& rules = checklistRules();
  ASSERT_EQ(rules.size(), 145u);
  std::map<RuleSeries, int> bySeries;
  std::map<RuleSource, int> bySource;
  int withoutLocation = 0, withoutPhase = 0;
  std::set<std::string> seen;
  for (const RuleCatalogEntry& e : rules) {
    SCOPED_TRACE(e.code);
    EXPECT_TRUE(seen.insert(e.code).second) << "duplicate";
    EXPECT_EQ(e.code.substr(0, 1), toString(e.series));
    EXPECT_FALSE(e.title.empty());
    EXPECT_FALSE(e.when.empty());
    ++bySeries[e.series];
    ++bySource[e.source];
    withoutLocation += !e.location;
    withoutPhase += !e.phase;
  }
  EXPECT_EQ(bySeries[RuleSeries::G], 70);
  EXPECT_EQ(bySeries[RuleSeries::R], 44);
  EXPECT_EQ(bySeries[RuleSeries::I], 25);
  EXPECT_EQ(bySeries[RuleSeries::S], 6);
  EXPECT_EQ(bySource[RuleSource::plan], 118);
  EXPECT_EQ(bySource[RuleSource::sim], 27);
  EXPECT_EQ(withoutLocation, 8);
  EXPECT_EQ(withoutPhase, 74);
  EXPECT_EQ(catalogEntry("R06_CLEAN_BILL"), nullptr);
  // Texts the findings share with their entries.
  EXPECT_EQ(*catalogEntry("R03_INFLATION_LOW")->suggestedAction,
            "Consider raising inflation closer to the historical average.");
  EXPECT_EQ(catalogEntry("G19_TAXABLE_MISSING_COST_BASIS")->when.find("$10,000") != std::string::npos, true);
}

TEST(HealthRunner, SortsBySeverityThenYearKeepingRuleOrder) {
  std::vector<Finding> f = {
      runnerFinding("A", FindingSeverity::warning),      runnerFinding("B", FindingSeverity::opportunity, 2027),
      runnerFinding("C", FindingSeverity::info),         runnerFinding("D", FindingSeverity::warning, 2031),
      runnerFinding("E", FindingSeverity::warning),      runnerFinding("F", FindingSeverity::critical),
      runnerFinding("G", FindingSeverity::warning, 2029)};
  sortFindings(f);
  EXPECT_EQ(codes(f), (std::vector<std::string>{"F", "G", "D", "A", "E", "C", "B"}));
}

// Plan rules run before the rules on the projection; the sort then puts the
// critical one first and keeps the run order among the year-less warnings.
TEST(HealthRunner, RunsPlanRulesThenProjectionRulesAndSorts) {
  const plan::Plan plan = editedPlan([](Json& p) {
    p["taxes"]["filingStatus"] = "MarriedFilingJointly";  // R12, warning
    p["budget"] = Json::array();                          // R40, warning (late rule)
    p["income"][1]["escalation"] = {{"kind", "none"}};    // R19, info
  });
  engine::SimulationResult result;
  for (int64_t y : {2026, 2027}) {
    engine::YearResult r;
    r.year = y;
    r.reinvestedSurplus = 10;  // R05, info, no year
    result.yearResults.push_back(r);
  }
  result.yearResults[1].irmaa = {true, 2, 0, 0, std::nullopt, 100};  // R14, warning, 2027
  const auto refData = refdata::bundledRefData();
  const auto findings =
      runChecklist({plan, result, refData->typed, std::nullopt, 2026, refData->fingerprint(), testing::kToday});
  // The guardrails the quiet plan always draws take their places by severity and run
  // order: the critical one first, the plan rules before the projection's within a rank
  // (a first year without income falls short of Texas' modest budget: G41, 2026).
  EXPECT_EQ(
      codes(findings),
      (std::vector<std::string>{
          "R21_ZERO_INCOME_YEAR_1", "G62_SS_BEFORE_EARLIEST_CLAIM", "G41_BELOW_MODEST_AFFORDABILITY",
          "R14_IRMAA_FUTURE", "R12_MFJ_BUT_ONE_INDIVIDUAL", "G10_ALL_TAX_DEFERRED", "G11_EARLY_WITHDRAWAL_PENALTY",
          "I11_PRE_MEDICARE_GAP_UNCOVERED", "R40_EMPTY_BUDGET", "R19_INCOME_NO_COLA", "G15_SHORT_HORIZON",
          "G45_BENEFICIARY_DESIGNATION_REMINDER", "G57_NON_COVERED_PENSION_CHECK", "I13_OOP_ZERO_FOR_GAP",
          "R05_RMD_SURPLUS_REINVESTED", "G49_CAPGAINS_ZERO_BRACKET_HEADROOM"}));
  // The plan rules alone, without a projection and without the clean bill.
  EXPECT_EQ(
      codes(runPlanChecks({plan, refData->typed, refData->fingerprint(), testing::kToday})),
      (std::vector<std::string>{"G62_SS_BEFORE_EARLIEST_CLAIM", "R12_MFJ_BUT_ONE_INDIVIDUAL", "G10_ALL_TAX_DEFERRED",
                                "G11_EARLY_WITHDRAWAL_PENALTY", "I11_PRE_MEDICARE_GAP_UNCOVERED", "R40_EMPTY_BUDGET",
                                "R19_INCOME_NO_COLA", "G15_SHORT_HORIZON", "G45_BENEFICIARY_DESIGNATION_REMINDER",
                                "G57_NON_COVERED_PENSION_CHECK", "I13_OOP_ZERO_FOR_GAP"}));
}

TEST(HealthRunner, IdentityKeyIgnoresLayoutOnly) {
  const std::string key = planFindingsKey(editedPlan(nullptr));
  EXPECT_EQ(planFindingsKey(editedPlan([](Json& p) {
              p["settings"]["collapsedSections"] = {"budget"};
              p["settings"]["zazErazDepth"] = "full";
            })),
            key);
  EXPECT_NE(planFindingsKey(editedPlan([](Json& p) { p["budget"][0]["amount"] = 601; })), key);
}

TEST(HealthRunner, AHiddenCareToolSuppressesTheCareFinding) {
  const std::vector<Finding> f = {runnerFinding("G28_LTC_RISK_NOT_MODELED", FindingSeverity::info),
                                  runnerFinding("R12_MFJ_BUT_ONE_INDIVIDUAL", FindingSeverity::warning)};
  EXPECT_EQ(codes(withoutSuppressedCodes(f, {"ltc"})), (std::vector<std::string>{"R12_MFJ_BUT_ONE_INDIVIDUAL"}));
  EXPECT_EQ(codes(withoutSuppressedCodes(f, {"survivor"})).size(), 2u);
}

// Through the boundary: the projection refuses a plan whose state has no tax tables,
// and the plan's findings then hold the plan rules, the missing state among them,
// and never the clean bill.
TEST(HealthBoundary, PlanFindingsWithAndWithoutAProjection) {
  Json args = {{"plan", testing::quietPlan()}, {"today", testing::kToday}, {"currentYear", 2026}};
  // The quiet plan through its real projection: no consistency finding, and the
  // projection's guardrails after the plan's (its $12,000 pension falls short of a
  // modest budget in Texas).
  const Json clean = bindings::callValue("planFindings", args);
  std::vector<std::string> found;
  for (const Json& f : clean) found.push_back(f["code"].get<std::string>());
  EXPECT_EQ(found, (std::vector<std::string>{
                       "G62_SS_BEFORE_EARLIEST_CLAIM", "G01_HIGH_WITHDRAWAL_RATE", "G41_BELOW_MODEST_AFFORDABILITY",
                       "G10_ALL_TAX_DEFERRED", "G11_EARLY_WITHDRAWAL_PENALTY", "G29_CASH_RESERVE_THIN",
                       "I11_PRE_MEDICARE_GAP_UNCOVERED", "G15_SHORT_HORIZON", "G45_BENEFICIARY_DESIGNATION_REMINDER",
                       "G57_NON_COVERED_PENSION_CHECK", "I13_OOP_ZERO_FOR_GAP", "G09_LOW_ROTH_SHARE",
                       "G48_ROTH_CONVERSION_HEADROOM", "G49_CAPGAINS_ZERO_BRACKET_HEADROOM"}));
  EXPECT_EQ(bindings::callValue("runPlanChecks", args).size(), 9u);

  args["plan"]["taxes"]["state"] = "ZZ";
  EXPECT_THROW(bindings::callValue("simulate", args), Error);
  const Json refused = bindings::callValue("planFindings", args);
  ASSERT_EQ(refused.size(), 9u);  // ZZ is not among the states the pension check names
  EXPECT_EQ(refused[1]["code"], "R24_TAX_STATE_MISSING");
  for (const Json& f : refused) EXPECT_NE(f["code"], "R06_CLEAN_BILL");
  EXPECT_EQ(bindings::callValue("checklistRules", Json::object()).size(), 145u);
}

}  // namespace
}  // namespace vel::health
