// Scenario files and levers: branch names, set files, paths read from inside a set,
// and what applying levers does to a plan.
#include <gtest/gtest.h>

#include <set>

#include "storage/plan_file.hpp"
#include "storage/scenario.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::storage {
namespace {

TEST(ScenarioFiles, BranchNamesCountUpThenTakeTheToken) {
  std::set<std::string> taken;
  auto isTaken = [&](const std::string& n) { return taken.count(n) > 0; };
  const std::string base = "/plans/Household.velplan.json";
  const std::string first = branchPathFor(base, "Retire early", isTaken, "a1b2c3d4");
  EXPECT_EQ(first, "/plans/Household - Retire-early.velplan.json");
  taken.insert(baseNameOf(first));
  EXPECT_EQ(branchPathFor(base, "Retire early", isTaken, "a1b2c3d4"),
            "/plans/Household - Retire-early (2).velplan.json");
  for (int n = 2; n <= 999; ++n) taken.insert("Household - Retire-early (" + std::to_string(n) + ").velplan.json");
  EXPECT_EQ(branchPathFor(base, "Retire early", isTaken, "a1b2c3d4"),
            "/plans/Household - Retire-early (a1b2c3d4).velplan.json");
  EXPECT_EQ(branchPathFor(R"(C:\p\plan.json)", "  ", isTaken, "t"), "C:/p/plan - scenario.velplan.json");
}

TEST(ScenarioFiles, PathsOfSetsAndPlans) {
  struct Case {
    const char* path;
    const char* dir;
    const char* stem;
    const char* set;
  };
  const Case cases[] = {
      {"/p/Household.velplan.json", "/p", "Household", "/p/Household.velset"},
      {"/p/plan.json", "/p", "plan", "/p/plan.velset"},
      {R"(C:\p\a.b.velplan.json)", "C:/p", "a.b", "C:/p/a.b.velset"},
      {"bare", "", "bare", "bare.velset"},
  };
  for (const auto& c : cases) {
    const auto parts = splitPlanPath(c.path);
    EXPECT_EQ(parts.dir, c.dir) << c.path;
    EXPECT_EQ(parts.stem, c.stem) << c.path;
    EXPECT_EQ(scenarioSetPathFor(c.path), c.set) << c.path;
  }
}

TEST(ScenarioFiles, SetFileHoldsOnlyItsFourKeysAndReadsBackSilently) {
  ScenarioSet set;
  set.setName = "Smith scenarios";
  set.baseId = "m_1";
  set.members.push_back({"m_1", "/p/Smith.velplan.json", "Smith"});
  set.overlays.push_back({"o_1", "Lower return", std::nullopt, ScenarioLevers{2030, 1, 0.04, 0.03, 0.025, 2028, 6000}});
  set.activeSetPath = "/p/Smith.velset";
  const std::string text = scenarioSetFileText(set);
  EXPECT_EQ(
      text,
      "{\n  \"schemaVersion\": 1,\n  \"setName\": \"Smith scenarios\",\n  \"baseId\": \"m_1\",\n  \"members\": [\n"
      "    {\n      \"id\": \"m_1\",\n      \"path\": \"/p/Smith.velplan.json\",\n      \"displayName\": "
      "\"Smith\"\n    }\n  ]\n}");
  const auto back = parseScenarioSetFile(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->members, set.members);
  EXPECT_TRUE(back->overlays.empty());
  for (const char* bad : {"", "{", "[]", R"({"schemaVersion": 2})", R"({"members": [{"id": 1}]})"})
    EXPECT_FALSE(parseScenarioSetFile(bad)) << bad;
  EXPECT_TRUE(parseScenarioSetFile("{}"));
}

TEST(ScenarioFiles, PathsFromInsideASetStayInTheirFolder) {
  const char* folder = "/clients/Smith";
  const std::pair<const char*, bool> cases[] = {
      {"/clients/Smith/Smith - Early.velplan.json", true},
      {R"(\clients\Smith\b.velplan.json)", true},
      {"/clients/Smith/../Jones/a.velplan.json", false},
      {"/clients/Smith/sub/a.velplan.json", false},
      {"/clients/Smithers/a.velplan.json", false},
      {"/etc/passwd", false},
      {"/clients/Smith/a.velset", false},
      {"/clients/Smith/.velplan.json", false},
      {"/clients/Smith/", false},
      {"a.velplan.json", false},
  };
  for (const auto& [path, ok] : cases) EXPECT_EQ(isPathInFolder(folder, path, ".velplan.json"), ok) << path;
}

plan::Plan leverPlan() {
  return support::planRecord(parseJsonText(R"({
    "retirement": {"startYear": 2030, "targetReturn": {"kind": "constant", "ratePerYear": 0.05},
                   "inflation": {"kind": "perYear", "ratesByYearOffset": [0.03, 0.02]}},
    "investments": [{"id": "i1", "description": "Bonds", "bucket": "taxable", "ownedBy": "primary", "balance": 1000, "ratePerYear": 0.01},
                    {"id": "i2", "description": "Stocks", "bucket": "taxable", "ownedBy": "primary", "balance": 1000, "ratePerYear": 0.08},
                    {"id": "i3", "description": "Default", "bucket": "taxable", "ownedBy": "primary", "balance": 1000}],
    "budget": [{"id": "b1", "category": "Home", "description": "Rent", "amount": 1000, "frequency": "monthly"}]
  })"));
}

TEST(ScenarioLevers, ThePlansOwnLeversChangeNothing) {
  const plan::Plan plan = leverPlan();
  const ScenarioLevers own = leversFromPlan(plan);
  EXPECT_EQ(own.inflation, 0.03);
  EXPECT_EQ(own.ssCola, 0.025);
  EXPECT_EQ(own.obbbaExpiryYear, 2028);
  EXPECT_EQ(own.obbbaBonusPerPerson, 6000);
  EXPECT_TRUE(leverChanges(own, plan).empty());
  // No override is written for values the plan already uses, so its hash stays.
  const plan::Plan same = applyScenarioLevers(plan, own);
  EXPECT_EQ(same, plan);
  EXPECT_EQ(planContentHash(plan::toJson(same)), planContentHash(plan::toJson(plan)));
}

TEST(ScenarioLevers, ApplyingMovesRatesSpendingAndTheFederalOverride) {
  const plan::Plan plan = leverPlan();
  ScenarioLevers l = leversFromPlan(plan);
  l.targetReturn = 0.03;  // two points lower
  l.spendingMultiplier = 0.9;
  l.obbbaBonusPerPerson = 4500;
  l.retirementYear = 2032;
  const plan::Plan out = applyScenarioLevers(plan, l);
  EXPECT_EQ(out.retirement.startYear, 2032);
  EXPECT_EQ(std::get<plan::ConstantRate>(out.retirement.targetReturn.value).ratePerYear, 0.03);
  // The inflation lever did not move: its per-year schedule stays.
  EXPECT_EQ(out.retirement.inflation, plan.retirement.inflation);
  EXPECT_EQ(out.investments[0].ratePerYear, 0.0);  // 1% less 2 points stops at 0
  EXPECT_NEAR(*out.investments[1].ratePerYear, 0.06, 1e-12);
  EXPECT_FALSE(out.investments[2].ratePerYear);
  ASSERT_TRUE(out.retirement.assetClassRates);
  EXPECT_NEAR(out.retirement.assetClassRates->stocks, 0.055, 1e-12);
  EXPECT_NEAR(out.retirement.assetClassRates->bonds, 0.02, 1e-12);
  EXPECT_EQ(out.retirement.assetClassRates->cash, 0.0);
  EXPECT_EQ(out.budget[0].amount, 900);
  const auto& federal = out.settings.referenceDataUpdates.overrides.federal;
  ASSERT_TRUE(federal);
  EXPECT_EQ(federal->obbbaBonusPerPerson, 4500);
  EXPECT_EQ(federal->obbbaExpiryYear, 2028);

  std::vector<std::string> rows;
  for (const auto& c : leverChanges(l, plan)) rows.push_back(c.label + ": " + c.from + " → " + c.to);
  EXPECT_EQ(rows, (std::vector<std::string>{"Retirement: 2030 → 2032", "Spending: as planned → 90%",
                                            "Return: 5.00% → 3.00%", "Senior bonus: $6,000 → $4,500"}));
}

TEST(ScenarioLevers, WhatIfHashIgnoresNotesAndCosmeticSettings) {
  const Json plan = plan::toJson(leverPlan());
  const std::string hash = whatIfPlanHash(plan);
  Json cosmetic = plan;
  cosmetic["notes"] = parseJsonText(R"([{"id": "n1", "text": "call"}])");
  cosmetic["settings"]["uiTheme"] = "dark";
  cosmetic["meta"]["planName"] = "Renamed";
  EXPECT_EQ(whatIfPlanHash(cosmetic), hash);
  Json real = plan;
  real["budget"][0]["amount"] = 1100;
  EXPECT_NE(whatIfPlanHash(real), hash);
}

}  // namespace
}  // namespace vel::storage
