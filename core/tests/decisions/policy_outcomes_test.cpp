// The spending policies side by side: each row against the plan projected on its own
// with that policy (the page's projection, by name), the cuts measured against the
// budget as written, and the two living-standard policies left for their solve.
#include "decisions/policy_outcomes.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "bindings/registry.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::decisions {
namespace {

const Json kAllKinds = {
    "fixed", "fourPercentRule", "vpw", "riskBased", "guytonKlinger", "adaptiveStandard", "consumptionSmoothing"};

Json policyOutcomesLine(const char* id, double monthly, const char* priority) {
  return {{"id", id},          {"category", "Living"},   {"description", id},
          {"amount", monthly}, {"frequency", "monthly"}, {"priority", priority}};
}

// A retiree of 66 with $900,000 invested at 5 % and a $4,500 monthly budget, a third
// of it discretionary, over 25 years.
Json retiree(const Json& policy) {
  Json doc = support::planDocument(
      {{"individuals", {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1960-01-01"}}}},
       {"investments",
        {{{"id", "brk"},
          {"description", "Brokerage"},
          {"bucket", "taxable"},
          {"balance", 900000},
          {"costBasis", 600000},
          {"ownedBy", "primary"}}}},
       {"budget", {policyOutcomesLine("home", 3000, "Required"), policyOutcomesLine("travel", 1500, "Optional")}},
       {"retirement",
        {{"horizonYears", 25},
         {"targetReturn", {{"kind", "constant"}, {"ratePerYear", 0.05}}},
         {"inflation", {{"kind", "constant"}, {"ratePerYear", 0.025}}}}}});
  doc["retirement"]["spendingPolicy"] = policy;
  return doc;
}

Json outcomesOf(const Json& plan) {
  return bindings::callValue("policyOutcomes", {{"plan", plan}, {"kinds", kAllKinds}, {"currentYear", 2026}});
}

Json directProjection(Json plan, const Json& policy) {
  plan["retirement"]["spendingPolicy"] = policy;
  return bindings::callValue("simulate", {{"plan", plan}, {"options", {{"currentYear", 2026}, {"trace", false}}}});
}

double rounded(double v) { return std::floor(v + 0.5); }

// Each projectable row is the plan projected with that policy by itself: the same
// spending and portfolio every year, the same end; the living-standard rows wait for
// their solve, the adaptive one naming the default 20 % trim limit.
TEST(PolicyOutcomes, EachRowIsThePlanProjectedUnderThatPolicy) {
  const Json plan = retiree({{"kind", "fixed"}});
  const Json view = outcomesOf(plan);
  EXPECT_TRUE(view["failures"].empty());
  ASSERT_EQ(view["outcomes"].size(), 7u);
  const Json budgetRun = directProjection(plan, {{"kind", "fixed"}});
  for (size_t i = 0; i < 7; ++i) {
    const Json& row = view["outcomes"][i];
    const std::string kind = row["policyKind"];
    SCOPED_TRACE(kind);
    EXPECT_EQ(row["policyKind"], kAllKinds[i]);
    EXPECT_EQ(row["isCurrent"], kind == "fixed");
    if (kind == "adaptiveStandard" || kind == "consumptionSmoothing") {
      EXPECT_TRUE(row["figures"].is_null());
      EXPECT_EQ(row["notMeasured"]["kind"], "needs-solve");
      if (kind == "adaptiveStandard") {
        EXPECT_NE(row["notMeasured"]["detail"].get<std::string>().find("default 20% trim limit"), std::string::npos);
      }
      continue;
    }
    ASSERT_FALSE(row["figures"].is_null());
    const Json alone = directProjection(plan, {{"kind", kind}});
    const Json& years = alone["yearResults"];
    ASSERT_EQ(row["series"].size(), years.size());
    for (size_t y = 0; y < years.size(); ++y) {
      const Json& p = row["series"][y];
      EXPECT_EQ(p["year"], years[y]["year"]);
      EXPECT_EQ(p["spend"], rounded(years[y]["budget"].get<double>()));
      EXPECT_EQ(p["budget"], rounded(budgetRun["yearResults"][y]["budget"].get<double>()));
      EXPECT_EQ(p["portfolio"], rounded(years[y]["endingTotalInvestments"].get<double>()));
    }
    const Json& f = row["figures"];
    EXPECT_EQ(f["firstYear"], 2026);
    EXPECT_EQ(f["lasts"], alone["summary"]["moneyLastedFullHorizon"]);
    EXPECT_EQ(f["terminalBalance"], rounded(alone["summary"]["terminalBalance"].get<double>()));
  }
  // The written budget funds itself in full; the age-based share starts lower and cuts.
  EXPECT_EQ(view["outcomes"][0]["figures"]["worstCutPct"], 0);
  EXPECT_EQ(view["outcomes"][0]["figures"]["everCuts"], false);
  EXPECT_NE(view["outcomes"][0]["series"][0]["spend"], view["outcomes"][2]["series"][0]["spend"]);
}

// A plan on the risk-based rails shows that row from its own projection (its own
// settings, not the defaults); a living-standard plan already solved shows its row too.
TEST(PolicyOutcomes, ThePlansOwnPolicyIsReadFromItsOwnProjection) {
  const Json riskPolicy = {{"kind", "riskBased"}, {"cutTriggerRisk", 0.3}, {"minChangePct", 0.01}};
  const Json risk = outcomesOf(retiree(riskPolicy));
  const Json& row = risk["outcomes"][3];
  EXPECT_EQ(row["policyKind"], "riskBased");
  EXPECT_TRUE(row["isCurrent"]);
  const Json own = directProjection(retiree(riskPolicy), riskPolicy);
  EXPECT_EQ(row["figures"]["terminalBalance"], rounded(own["summary"]["terminalBalance"].get<double>()));

  const Json smoothing = {{"kind", "consumptionSmoothing"}, {"standardPerAdultYearToday", 12000}};
  const Json solved = outcomesOf(retiree(smoothing));
  const Json& last = solved["outcomes"][6];
  EXPECT_TRUE(last["isCurrent"]);
  ASSERT_FALSE(last["figures"].is_null());
  EXPECT_TRUE(last["notMeasured"].is_null());
  const Json mine = directProjection(retiree(smoothing), smoothing);
  EXPECT_EQ(last["figures"]["firstYearSpend"], rounded(mine["yearResults"][0]["budget"].get<double>()));
  // The adaptive row still waits for its solve.
  EXPECT_EQ(solved["outcomes"][5]["notMeasured"]["kind"], "needs-solve");
}

// A solved standard projected and measured against the budget as written.
TEST(PolicyOutcomes, SolvedStandardsAreProjectedAtTheirStandard) {
  const Json plan = retiree({{"kind", "fixed"}});
  const Json smooth = bindings::callValue(
      "solvedSmoothing",
      {{"plan", plan}, {"standardPerAdultYearToday", 6000}, {"sharedLivingFactor", 1}, {"currentYear", 2026}});
  ASSERT_EQ(smooth["outcomes"].size(), 1u);
  const Json& s = smooth["outcomes"][0];
  EXPECT_EQ(s["policyKind"], "consumptionSmoothing");
  EXPECT_FALSE(s["isCurrent"]);
  const Json direct = directProjection(plan, {{"kind", "consumptionSmoothing"}, {"standardPerAdultYearToday", 6000}});
  EXPECT_EQ(s["figures"]["firstYearSpend"], rounded(direct["yearResults"][0]["budget"].get<double>()));
  // $6,000 a year of discretionary spending in place of $18,000: a cut every year.
  EXPECT_TRUE(s["figures"]["everCuts"]);
  EXPECT_EQ(s["figures"]["shortYears"], 25);

  const Json adaptive = bindings::callValue(
      "solvedAdaptive",
      {{"plan", plan}, {"standardPerAdultYearToday", 6000}, {"sharedLivingFactor", 1}, {"currentYear", 2026}});
  EXPECT_EQ(adaptive["outcomes"][0]["policyKind"], "adaptiveStandard");
  EXPECT_FALSE(adaptive["outcomes"][0]["figures"].is_null());
}

// Essentials the money cannot carry: $150,000 against $4,000 a month of required
// spending. The five policies that project directly still show their rows (the written
// budget running out years before the horizon), and neither living standard has a
// level to offer: both solves report the floor infeasible, which the screen turns into
// its two sentences. Nothing fails.
TEST(PolicyOutcomes, UnfundedEssentialsStillShowTheOtherRows) {
  Json plan = retiree({{"kind", "fixed"}});
  plan["investments"][0]["balance"] = 150000;
  plan["investments"][0]["costBasis"] = 150000;
  plan["budget"] = Json::array({policyOutcomesLine("home", 4000, "Required")});
  const Json view = outcomesOf(plan);
  EXPECT_TRUE(view["failures"].empty());
  ASSERT_EQ(view["outcomes"].size(), 7u);
  const Json own = directProjection(plan, {{"kind", "fixed"}});
  ASSERT_FALSE(own["summary"]["moneyLastedFullHorizon"].get<bool>());
  for (const Json& row : view["outcomes"]) {
    const std::string kind = row["policyKind"];
    SCOPED_TRACE(kind);
    if (kind == "adaptiveStandard" || kind == "consumptionSmoothing") {
      EXPECT_TRUE(row["figures"].is_null());
      EXPECT_EQ(row["notMeasured"]["kind"], "needs-solve");
      continue;
    }
    ASSERT_FALSE(row["figures"].is_null());
    EXPECT_FALSE(row["series"].empty());
  }
  const Json& fixed = view["outcomes"][0]["figures"];
  EXPECT_EQ(fixed["lasts"], false);
  EXPECT_EQ(fixed["ranOutIn"], own["summary"]["terminalYear"]);
  EXPECT_LT(fixed["ranOutIn"].get<int64_t>(), 2026 + 25 - 1);
  // The budget run is the plan itself: running dry is not a cut of the written budget.
  EXPECT_EQ(fixed["everCuts"], false);

  const Json smoothing =
      bindings::callValue("solveLivingStandard", {{"plan", plan}, {"sharedLivingFactor", 1}, {"currentYear", 2026}});
  EXPECT_EQ(smoothing["floorInfeasible"], true);
  const Json options = {
      {"currentYear", 2026}, {"sharedLivingFactor", 1}, {"leverMaxCutPct", 0.2}, {"nPaths", 20}, {"stdDev", 0.12}};
  const Json adaptive =
      bindings::callValue("solveAdaptiveStandard", {{"plan", plan}, {"currentYear", 2026}, {"opts", options}});
  EXPECT_EQ(adaptive["floorInfeasible"], true);
}

engine::SimulationResult run(std::initializer_list<std::pair<int64_t, double>> budgets) {
  engine::SimulationResult r;
  for (const auto& [year, budget] : budgets) {
    engine::YearResult y;
    y.year = year;
    y.budget = budget;
    r.yearResults.push_back(y);
  }
  return r;
}

// Only years below the written budget are cuts: a year spent above it, a year the
// budget run has no budget, a year it lacks and a year short by cents are left out.
TEST(PolicyOutcomes, WorstCutCountsOnlyYearsBelowTheBudget) {
  const auto written = run({{2026, 100000}, {2027, 100000}, {2028, 100000}, {2029, 0}});
  struct Case {
    const char* what;
    engine::SimulationResult policy;
    double worst;
    int64_t shortYears;
  };
  const Case cases[] = {
      {"above the budget every year", run({{2026, 120000}, {2027, 100000}, {2028, 150000}}), 0, 0},
      {"the deepest of two cuts", run({{2026, 120000}, {2027, 90000}, {2028, 80000}}), 0.2, 2},
      {"no budget or no year to compare", run({{2029, 50}, {2030, 10}}), 0, 0},
      {"cents below the budget", run({{2026, 99999.7}, {2027, 100000}, {2028, 99999.9}}), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(worstCutPct(written, c.policy), c.worst);
    const auto f = policyFigures(c.policy, &written, 2026);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->everCuts, c.worst > 0);
    EXPECT_EQ(f->shortYears, c.shortYears);
  }
  EXPECT_FALSE(policyFigures(engine::SimulationResult{}, &written, 2026).has_value());
}

// The first year shown is the first at or after the plan's start (a plan still
// working projects years before it), else the first projected year.
TEST(PolicyOutcomes, FirstYearIsTheFirstAtOrAfterTheStart) {
  const auto r = run({{2024, 50000}, {2025, 60000.4}, {2026, 70000.5}});
  EXPECT_EQ(policyFigures(r, nullptr, 2025)->firstYear, 2025);
  EXPECT_EQ(policyFigures(r, nullptr, 2025)->firstYearSpend, 60000);
  EXPECT_EQ(policyFigures(r, nullptr, 2030)->firstYear, 2024);
}

}  // namespace
}  // namespace vel::decisions
