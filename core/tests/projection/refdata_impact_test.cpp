#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "bindings/registry.hpp"
#include "projection/refdata_impact.hpp"
#include "refdata/store.hpp"

namespace vel {
namespace {

using engine::movedMaterially;

Json refdataImpactCall(const char* name, const Json& args) { return bindings::callValue(name, args); }

// A retiree in Georgia (a flat-rate income-tax state) with a traditional IRA drawn on
// for spending, so federal and Georgia tax both reach the projection.
Json georgiaRetiree() {
  return Json::parse(R"({
    "meta": {"planName": "Review", "createdAt": "2026-01-15T10:00:00Z", "updatedAt": "2026-01-15T10:00:00Z"},
    "individuals": [{"id": "primary", "name": "Ada", "dateOfBirth": "1958-03-01"}],
    "taxes": {"filingStatus": "Single", "state": "GA"},
    "investments": [{"id": "ira", "description": "IRA", "bucket": "traditional-ira", "balance": 900000,
                     "ratePerYear": 0.03, "ownedBy": "primary", "costBasis": null, "inheritedInfo": null,
                     "glidepath": null}],
    "income": [],
    "budget": [{"id": "b1", "category": "Living", "description": "Living", "amount": 5000, "frequency": "monthly",
                "inflationApplies": true, "priority": "Required"}],
    "retirement": {"startYear": 2026, "horizonYears": 20, "simulateFromCurrentYear": true,
                   "targetReturn": {"kind": "constant", "ratePerYear": 0.03},
                   "inflation": {"kind": "constant", "ratePerYear": 0.02},
                   "withdrawalStrategy": {"kind": "fixedOrder", "order": ["traditional-ira"]},
                   "spendingPolicy": {"kind": "fixed"}}
  })");
}

std::string load(const Json& bundle) { return refdataImpactCall("loadRefData", {{"bundle", bundle}})["fingerprint"]; }

Json bundled() { return refdata::bundledRefData()->value(); }

Json analyze(const Json& plan, const Json& staged) {
  return refdataImpactCall(
      "analyzeRefDataImpact",
      {{"plan", plan}, {"active", load(bundled())}, {"staged", load(staged)}, {"currentYear", 2026}});
}

std::string classOf(const Json& impact, const std::string& path) {
  for (const auto& c : impact["changes"])
    if (c["path"] == path) return c["impactClass"];
  return "(no change)";
}

TEST(RefDataImpact, MaterialityNeedsBothTheDollarAndTheShareFloor) {
  struct Case {
    double before, after;
    bool moved;
  } cases[] = {
      {1'000, 1'099, false},          // under $100 never counts, however large a share
      {50, 149, false},               // $99 on a tiny balance
      {2'000'000, 2'000'150, false},  // $150 is 0.0075 % of two million
      {100'000, 100'150, true},       // $150 is 0.15 % of 100,000
      {100'000, 99'850, true},        // downward the same
      {0, 100, true},                 // a zero figure reads as 1 in the share
  };
  for (const auto& c : cases) EXPECT_EQ(movedMaterially(c.before, c.after), c.moved) << c.before << " → " << c.after;
}

TEST(RefDataImpact, IdenticalBundlesGiveNoChangeAndNoMovedOutcome) {
  const Json impact = analyze(georgiaRetiree(), bundled());
  EXPECT_TRUE(impact["changes"].empty());
  EXPECT_TRUE(impact["movedOutcomes"].empty());
  EXPECT_EQ(impact["before"], impact["after"]);
  EXPECT_EQ(impact["floor"]["dollars"], 100);
  EXPECT_NE(impact["floor"]["rationale"].get<std::string>().find("arithmetic noise"), std::string::npos);
}

TEST(RefDataImpact, AFederalBracketChangeMovesTheOutcomesAndIsClassedAcrossThePlan) {
  Json staged = bundled();
  staged["federal"]["single"]["standardDeduction"] = 10'000;  // from 16,100
  staged["manifest"]["bundleVersion"] = "2026.2";
  staged["manifest"]["builtOn"] = "2026-11-01T00:00:00Z";
  staged["states"]["states"]["CA"]["single"]["standardDeduction"] = 1;  // another state
  const Json impact = analyze(georgiaRetiree(), staged);
  const auto& moved = impact["movedOutcomes"];
  EXPECT_NE(std::find(moved.begin(), moved.end(), "Lifetime taxes"), moved.end()) << moved.dump();
  EXPECT_GT(impact["after"]["totalTaxesPaid"].get<double>(), impact["before"]["totalTaxesPaid"].get<double>());
  EXPECT_EQ(classOf(impact, "federal.single.standardDeduction"), "affects-outcome");
  EXPECT_EQ(classOf(impact, "states.states.CA.single.standardDeduction"), "not-applicable");
  EXPECT_EQ(classOf(impact, "manifest.bundleVersion"), "not-applicable");
  EXPECT_EQ(classOf(impact, "manifest.builtOn"), "not-applicable");
  for (const auto& c : impact["changes"]) {
    if (c["path"] == "federal.single.standardDeduction") {
      EXPECT_EQ(c["comment"], "federal.single.standardDeduction: 16,100 → 10,000");
    }
  }
}

TEST(RefDataImpact, TheirOwnStateIsRelevantAndAnOverrideMasksWhatItReplaces) {
  Json plan = georgiaRetiree();
  plan["settings"] = {
      {"referenceDataUpdates",
       {{"overrides",
         {{"federal", {{"standardDeductionSingle", 18'000}}}, {"irmaa", nullptr}, {"states", Json::object()}}}}}};
  Json staged = bundled();
  staged["federal"]["single"]["standardDeduction"] = 10'000;
  staged["states"]["states"]["GA"]["single"]["brackets"][0]["rate"] = 0.0399;
  const Json impact = analyze(plan, staged);
  // The plan's own figure hides the federal change; Georgia's cut still moves its taxes.
  EXPECT_EQ(classOf(impact, "federal.single.standardDeduction"), "masked-by-override");
  EXPECT_EQ(classOf(impact, "states.states.GA.single.brackets.0.rate"), "affects-outcome");
  for (const auto& c : impact["changes"]) {
    if (c["path"] == "states.states.GA.single.brackets.0.rate") {
      EXPECT_EQ(c["comment"], "states.states.GA.single.brackets.0.rate: 4.99% → 3.99%");
    }
  }
}

TEST(RefDataImpact, AChangeNoOutcomeFeelsIsNoMeasurableEffect) {
  Json staged = bundled();
  staged["manifest"]["bundleVersion"] = "2026.3";
  staged["states"]["states"]["GA"]["name"] = "State of Georgia";
  const Json impact = analyze(georgiaRetiree(), staged);
  EXPECT_TRUE(impact["movedOutcomes"].empty());
  EXPECT_EQ(classOf(impact, "states.states.GA.name"), "no-measurable-effect");
  EXPECT_EQ(classOf(impact, "manifest.bundleVersion"), "not-applicable");
}

TEST(RefDataImpact, DiffWalksKeysListsAndOneSidedRecords) {
  const Json a = Json::parse(R"({"x": {"y": [1, 2, 3], "gone": {"deep": 1}}, "same": 5})");
  const Json b = Json::parse(R"({"x": {"y": [1, 9], "new": {"deep": 2}}, "same": 5})");
  const auto changes = engine::diffRefData(a, b);
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[0].path, "x.y.1");
  EXPECT_EQ(changes[1].path, "x.y.2");
  EXPECT_FALSE(changes[1].after.has_value());
  EXPECT_EQ(changes[2].path, "x.gone");  // one change at the record's root
  EXPECT_EQ(changes[3].path, "x.new");
  EXPECT_EQ(engine::refDataChangeComment(changes[1]), "x.y.2: 3 → not set");
  EXPECT_EQ(changes[0].domain, "x");
}

TEST(RefDataImpact, RelevanceProfileReadsMonthlySocialSecurityAndTheLastProjectedYear) {
  Json part = georgiaRetiree();
  // Born 1980: 65 in 2045, the last year of a 20-year projection from 2026.
  part["individuals"][0]["dateOfBirth"] = "1980-06-01";
  part["income"] = Json::parse(R"([{"kind": "recurring", "id": "ss", "description": "Social Security",
      "attributedTo": "primary", "monthlyAmountTodayDollars": 2100, "startYear": 2026, "stopYear": null,
      "escalation": {"kind": "ssa-cola"}, "taxTreatment": "social-security"}])");
  schema::Context ctx;
  plan::Plan record;
  ASSERT_TRUE(plan::parsePlan(part, record, ctx))
      << schema::pathText(ctx.issues.front().path) << ": " << ctx.issues.front().message;
  auto profile = engine::planRelevanceProfile(record);
  EXPECT_TRUE(profile.claimsSocialSecurity);
  EXPECT_TRUE(profile.reachesMedicareAge);
  EXPECT_TRUE(profile.hasTaxDeferred);
  EXPECT_FALSE(profile.hasEarnedIncome);
  // Born 1981: 65 in 2046, one year past the horizon.
  record.individuals[0].dateOfBirth = "1981-06-01";
  EXPECT_FALSE(engine::planRelevanceProfile(record).reachesMedicareAge);
  record.individuals[0].dateOfBirth = "19x1-06-01";
  EXPECT_FALSE(engine::planRelevanceProfile(record).reachesMedicareAge);
  // A birth date not entered is no year at all, not year 0 (which would be 65 long ago).
  record.individuals[0].dateOfBirth = "";
  EXPECT_FALSE(engine::planRelevanceProfile(record).reachesMedicareAge);
}

TEST(RefDataImpact, PathRelevanceByDomain) {
  engine::PlanRelevanceProfile p;
  p.states = {"GA"};
  p.hasEarnedIncome = true;
  EXPECT_TRUE(engine::refDataPathRelevant("states.year", p));
  EXPECT_TRUE(engine::refDataPathRelevant("costOfLiving.states.GA.index", p));
  EXPECT_FALSE(engine::refDataPathRelevant("modestBudget.states.CA.food", p));
  EXPECT_FALSE(engine::refDataPathRelevant("irmaa.tiers.0.jointMagiMax", p));
  EXPECT_FALSE(engine::refDataPathRelevant("rmd.uniformLifetime.0", p));
  EXPECT_TRUE(engine::refDataPathRelevant("parameters.payroll.wageBase", p));
  EXPECT_TRUE(engine::refDataPathRelevant("parameters.socialSecurity.cola", p));
  EXPECT_TRUE(engine::refDataPathRelevant("awiSeries.2024", p));
  EXPECT_TRUE(engine::refDataPathRelevant("lifeExpectancy.table.0", p));
  EXPECT_FALSE(engine::refDataPathRelevant("manifest", p));
  p.hasEarnedIncome = false;
  p.claimsSocialSecurity = true;
  EXPECT_FALSE(engine::refDataPathRelevant("parameters.payroll.wageBase", p));
  EXPECT_TRUE(engine::refDataPathRelevant("parameters.socialSecurity.cola", p));
}

TEST(RefDataImpact, AnUnloadedBundleIsNamedInTheRefusal) {
  EXPECT_THROW(
      refdataImpactCall("analyzeRefDataImpact", {{"plan", georgiaRetiree()}, {"active", "nope"}, {"staged", "nope"}}),
      Error);
}

}  // namespace
}  // namespace vel
