// The Roth conversion workroom: the plan's gap years, the configured years and their
// line, the setting labels and the apply check, the surcharge years traced to their
// income year (blamed on conversions only above the no-conversion baseline's tier),
// and the conversion and withdrawal grid's best, current and one-at-a-time cells.
#include <gtest/gtest.h>

#include "decisions/joint_grid.hpp"
#include "decisions/roth_room.hpp"
#include "plan/examples.hpp"
#include "projection/conversion_window.hpp"
#include "tests/support/plan_record.hpp"
#include "tests/support/search_context.hpp"

namespace vel::decisions {
namespace {

Json socialSecurity(const char* id, int64_t startYear) {
  return {{"kind", "recurring"},
          {"id", id},
          {"description", id},
          {"attributedTo", "primary"},
          {"monthlyAmountTodayDollars", 2000},
          {"startYear", startYear},
          {"escalation", {{"kind", "ssa-cola"}}},
          {"taxTreatment", "social-security"}};
}

struct WindowCase {
  const char* what;
  Json part;
  std::optional<std::pair<int64_t, int64_t>> window;
};

TEST(RothConversionWindow, GapYearsBeforeTheFirstBenefitOrRmd) {
  const Json couple = {{"individuals",
                        {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1964-06-01"}},
                         {{"id", "spouse"}, {"name", "Sam"}, {"dateOfBirth", "1966-06-01"}}}}};
  auto with = [](Json base, Json extra) {
    base.merge_patch(extra);
    return base;
  };
  const std::vector<WindowCase> cases = {
      // The earliest stream decides, whoever it belongs to.
      {"benefits 2029 and 2031", with(couple, {{"income", {socialSecurity("a", 2031), socialSecurity("b", 2029)}}}),
       std::pair<int64_t, int64_t>{2026, 2028}},
      // Born 1960: RMDs from 75 (SECURE 2.0 §107), so 2035 bounds the gap.
      {"born 1960, no benefit",
       {{"individuals", {{{"id", "primary"}, {"name", "Lee"}, {"dateOfBirth", "1960-03-01"}}}},
        {"retirement", {{"startYear", 2025}}}},
       std::pair<int64_t, int64_t>{2025, 2034}},
      {"benefits in the retirement year", with(couple, {{"income", {socialSecurity("a", 2026)}}}), std::nullopt},
      {"benefits before retirement", with(couple, {{"income", {socialSecurity("a", 2024)}}}), std::nullopt},
      {"one year", with(couple, {{"income", {socialSecurity("a", 2027)}}}), std::pair<int64_t, int64_t>{2026, 2026}},
  };
  for (const WindowCase& c : cases) {
    const auto w = engine::rothConversionWindow(support::planRecord(c.part));
    ASSERT_EQ(w.has_value(), c.window.has_value()) << c.what;
    if (w) {
      EXPECT_EQ(w->startYear, c.window->first) << c.what;
      EXPECT_EQ(w->stopYear, c.window->second) << c.what;
    }
  }
  // No people (a record the schema would refuse, reached through edits) and no benefit.
  plan::Plan nobody = support::planRecord(Json::object());
  nobody.individuals.clear();
  EXPECT_FALSE(engine::rothConversionWindow(nobody));
}

struct SettingCase {
  Json setting;
  const char* description;
  std::optional<std::tuple<int64_t, std::optional<int64_t>, bool>> years;  // start, end, configured
};

TEST(RothConversionWindow, ConfiguredYearsAndTheirLine) {
  const std::vector<SettingCase> cases = {
      {{{"strategy", "fillBracket"}, {"stopYear", 2030}},
       "start of retirement \u2013 2030",
       std::tuple<int64_t, std::optional<int64_t>, bool>{2026, 2030, true}},
      {{{"strategy", "fillIrmaaThreshold"}, {"annualCapTodayDollars", 29999.6}},
       "Every year with bracket room, max $30,000/yr",
       std::tuple<int64_t, std::optional<int64_t>, bool>{2026, std::nullopt, false}},
      {{{"strategy", "fillBracket"}, {"startYear", 2027}, {"stopYear", 2031}, {"annualCapTodayDollars", 40000}},
       "2027 \u2013 2031, max $40,000/yr",
       std::tuple<int64_t, std::optional<int64_t>, bool>{2027, 2031, true}},
      {{{"strategy", "fillBracket"}, {"startYear", 2028}},
       "2028 \u2013 end of projection",
       std::tuple<int64_t, std::optional<int64_t>, bool>{2028, std::nullopt, true}},
      // No strategy: nothing, whatever the years and cap hold.
      {{{"strategy", "none"}, {"startYear", 2027}, {"stopYear", 2031}, {"annualCapTodayDollars", 5000}},
       "\u2014",
       std::nullopt},
  };
  for (const SettingCase& c : cases) {
    const plan::Plan p = support::planRecord({{"retirement", {{"rothConversion", c.setting}}}});
    EXPECT_EQ(engine::describeRothConversion(p), c.description) << c.setting.dump();
    const auto y = engine::configuredConversionYears(p);
    ASSERT_EQ(y.has_value(), c.years.has_value()) << c.setting.dump();
    if (y) {
      EXPECT_EQ(y->startYear, std::get<0>(*c.years)) << c.setting.dump();
      EXPECT_EQ(y->endYear, std::get<1>(*c.years)) << c.setting.dump();
      EXPECT_EQ(y->configured, std::get<2>(*c.years)) << c.setting.dump();
    }
  }
}

plan::RothConversionSettings setting(const Json& v) {
  schema::Context ctx;
  plan::RothConversionSettings s;
  EXPECT_TRUE(plan::parseRothConversionSettings(v, s, ctx));
  return s;
}

TEST(RothRoom, SettingLabelsAndWhetherApplyingChangesThePlan) {
  EXPECT_EQ(rothSettingLabel(setting({{"strategy", "none"}})), "No conversions");
  EXPECT_EQ(rothSettingLabel(setting({{"strategy", "fillBracket"}, {"targetRate", 0.22}})), "Fill 22% federal bracket");
  EXPECT_EQ(rothSettingLabel(setting({{"strategy", "fillIrmaaThreshold"}, {"targetIrmaaTier", 2}})),
            "Fill to IRMAA Tier 2 ceiling");

  struct Case {
    Json current, explored;
    bool differs;
  };
  const std::vector<Case> cases = {
      // A plan without a buffer holds 1,000.
      {{{"strategy", "fillIrmaaThreshold"}}, {{"strategy", "fillIrmaaThreshold"}, {"irmaaSafetyBuffer", 2000}}, true},
      {{{"strategy", "fillIrmaaThreshold"}}, {{"strategy", "fillIrmaaThreshold"}, {"irmaaSafetyBuffer", 1000}}, false},
      // The tier means nothing to bracket filling.
      {{{"strategy", "fillBracket"}}, {{"strategy", "fillBracket"}, {"targetIrmaaTier", 3}}, false},
      {{{"strategy", "fillBracket"}}, {{"strategy", "fillBracket"}, {"targetRate", 0.24}}, true},
      {{{"strategy", "fillBracket"}}, {{"strategy", "fillBracket"}, {"annualCapTodayDollars", 0}}, true},
      {{{"strategy", "fillBracket"}}, {{"strategy", "fillIrmaaThreshold"}}, true},
      {{{"strategy", "none"}}, {{"strategy", "none"}, {"startYear", 2027}, {"annualCapTodayDollars", 9}}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rothSettingDiffers(setting(c.current), setting(c.explored)), c.differs)
        << c.current.dump() << " -> " << c.explored.dump();
}

engine::YearResult yearOf(int64_t year, double converted, std::optional<int64_t> tier, double surcharge = 0,
                          std::optional<int64_t> incomeYear = std::nullopt) {
  engine::YearResult y;
  y.year = year;
  y.rothConversionAmount = converted;
  y.magi = 100000 + converted;
  y.irmaa.tier = tier;
  y.irmaa.applies = surcharge > 0;
  y.irmaa.surchargeAnnual = surcharge;
  y.irmaa.triggeredByMagiYear = incomeYear;
  y.ages.primary = static_cast<int64_t>(year - 1960);
  return y;
}

TEST(RothRoom, SurchargeYearsAreBlamedOnConversionsOnlyAboveTheBaseline) {
  engine::SimulationResult explored, baseline;
  explored.yearResults = {
      yearOf(2026, 50000, 1),
      yearOf(2027, 60000, 1),
      yearOf(2028, 0, 2, 1200, 2026),          // tier 2, the baseline tier 1: the 2026 conversion did it
      yearOf(2029, 0, 2, 1200, std::nullopt),  // no income year given: two years back, 2027
      yearOf(2030, 0, 2, 1200, 2028),          // 2028 converted nothing
      yearOf(2031, 70000, 3, 3000, 2029),      // 2029 converted nothing either
      yearOf(2032, 0, 2, 1200, 2031),          // the baseline is already in tier 2 this year
      yearOf(2033, 0, 3, 3000, 2031),          // tier 3 over the baseline's tier 2
  };
  baseline.yearResults = {yearOf(2026, 0, 1),
                          yearOf(2027, 0, 1),
                          yearOf(2028, 0, 1),
                          yearOf(2029, 0, std::nullopt),
                          yearOf(2030, 0, 1),
                          yearOf(2031, 0, 1),
                          yearOf(2032, 0, 2, 1200, 2030),
                          yearOf(2033, 0, 2, 1200, 2031)};
  const std::vector<RothSurchargeYear> blamed = conversionSurchargeYears(explored, baseline);
  ASSERT_EQ(blamed.size(), 3u);
  EXPECT_EQ(blamed[0].surchargeYear, 2028);
  EXPECT_EQ(blamed[0].incomeYear, 2026);
  EXPECT_EQ(blamed[0].conversion, 50000);
  EXPECT_EQ(blamed[1].surchargeYear, 2029);
  EXPECT_EQ(blamed[1].incomeYear, 2027);
  EXPECT_EQ(blamed[2].surchargeYear, 2033);
  EXPECT_EQ(blamed[2].tier, 3);
  EXPECT_EQ(blamed[2].baselineTier, 2);

  // The year detail lists every surcharge year; an income year before the projection
  // reads MAGI 0, a year without one none.
  engine::SimulationResult early;
  early.yearResults = {yearOf(2026, 0, 2, 900, 2024), yearOf(2027, 0, 2, 900, std::nullopt)};
  const std::vector<RothIrmaaYear> detail = irmaaYearDetail(early);
  ASSERT_EQ(detail.size(), 2u);
  EXPECT_EQ(detail[0].incomeYear, 2024);
  EXPECT_EQ(detail[0].magi, 0);
  EXPECT_FALSE(detail[1].incomeYear);
  EXPECT_FALSE(detail[1].magi);
  EXPECT_EQ(irmaaYearDetail(explored).size(), 6u);

  const RothConversionTotals t = conversionTotals(explored, 2026, 5);  // 2026-2031
  EXPECT_EQ(t.firstYear, 2026);
  EXPECT_EQ(t.lastYear, 2031);
  EXPECT_EQ(t.years, 3);
  EXPECT_EQ(t.totalConverted, 180000);
  EXPECT_EQ(t.averagePerYear, 60000);
  EXPECT_EQ(conversionTotals(explored, 2032, 5).averagePerYear, 0);
}

JointGrid gridOf(const std::vector<std::vector<std::pair<double, double>>>& costAndBalance) {
  JointGrid g;
  for (size_t i = 0; i < costAndBalance.size(); ++i) {
    std::vector<JointGridCell> row;
    for (size_t j = 0; j < costAndBalance[i].size(); ++j) {
      JointGridCell c;
      c.rothIndex = static_cast<int64_t>(i);
      c.withdrawalIndex = static_cast<int64_t>(j);
      c.combinedCost = costAndBalance[i][j].first;
      c.terminalBalance = costAndBalance[i][j].second;
      row.push_back(c);
    }
    g.cells.push_back(row);
  }
  return g;
}

TEST(JointConversionWithdrawalGrid, BestCurrentAndOneAtATime) {
  // Column 0 is the plan's own order. Alone, row 1 is the cheaper conversion (90 < 100)
  // and its best order costs 85; together, row 0 with order 2 costs 70.
  JointGrid g = gridOf({{{100, 1}, {95, 1}, {70, 1}}, {{90, 1}, {85, 1}, {88, 1}}});
  settleJointGrid(g, 0, 0);
  EXPECT_EQ(g.best.rothIndex, 0);
  EXPECT_EQ(g.best.withdrawalIndex, 2);
  ASSERT_TRUE(g.current);
  EXPECT_EQ(g.current->combinedCost, 100);
  ASSERT_TRUE(g.sequential);
  EXPECT_EQ(g.sequential->rothIndex, 1);
  EXPECT_EQ(g.sequential->withdrawalIndex, 1);
  EXPECT_EQ(g.jointAdvantage, 15);

  // A setting the list does not hold (35 %): no current cell, nothing one at a time.
  settleJointGrid(g, std::nullopt, 0);
  EXPECT_FALSE(g.current);
  EXPECT_FALSE(g.sequential);
  EXPECT_EQ(g.jointAdvantage, 0);

  // Equal cost: the larger ending balance wins; equal balances too, the earlier cell.
  JointGrid tie = gridOf({{{50, 1}, {40, 2}}, {{40, 3}, {40, 3}}});
  settleJointGrid(tie, 0, 0);
  EXPECT_EQ(tie.best.rothIndex, 1);
  EXPECT_EQ(tie.best.withdrawalIndex, 0);
  // The plan's own column ties the cheapest order of row 1: the own column wins, and
  // one at a time lands on the best, so nothing is gained.
  EXPECT_EQ(tie.sequential->withdrawalIndex, 0);
  EXPECT_EQ(tie.jointAdvantage, 0);
}

TEST(JointConversionWithdrawalGrid, OnAnExamplePlan) {
  plan::Plan p = plan::buildExamplePlan("claim-and-convert-couple", "2026-05-01T09:30:00.000Z");
  p.retirement.rothConversion.strategy = plan::RothConversionStrategy::fillBracket;
  p.retirement.rothConversion.targetRate = 0.35;
  int64_t calls = 0, total = 0;
  SearchContext ctx = support::searchContext();
  ctx.onProgress = [&](int64_t, int64_t t) {
    ++calls;
    total = t;
    return true;
  };
  const JointGrid g = jointConversionWithdrawalGrid(p, ctx);
  ASSERT_EQ(g.cells.size(), 8u);
  EXPECT_EQ(total, static_cast<int64_t>(8 * g.withdrawalCandidates.size()));
  EXPECT_EQ(calls, total);
  EXPECT_EQ(g.withdrawalCandidates[0].key, "current");
  EXPECT_FALSE(g.current);  // 35 % is not in the list
  for (const auto& row : g.cells)
    for (const JointGridCell& c : row) EXPECT_GE(c.combinedCost, g.best.combinedCost);
  // The cell's plan is the one the grid projected.
  const plan::Plan cell =
      jointGridPlan(p, static_cast<size_t>(g.best.rothIndex), static_cast<size_t>(g.best.withdrawalIndex));
  EXPECT_EQ(summarize(projectCandidate(cell, support::searchContext())).totalTax, g.best.totalTax);
}

TEST(RothRoom, AnalysisOfAnExamplePlan) {
  const plan::Plan p = plan::buildExamplePlan("claim-and-convert-couple", "2026-05-01T09:30:00.000Z");
  plan::RothConversionSettings explored = p.retirement.rothConversion;
  explored.strategy = plan::RothConversionStrategy::fillBracket;
  explored.targetRate = 0.22;
  const RothAnalysis a = analyzeRothConversion(p, explored, support::searchContext());
  const auto window = engine::rothConversionWindow(p);
  ASSERT_EQ(a.scenarios.size(), window ? 16u : 8u);
  EXPECT_EQ(a.referenceIndex, 0);
  EXPECT_EQ(a.scenarios[0].costVsNone, 0);
  EXPECT_EQ(a.scenarios[3].label, "Fill 22% bracket");
  EXPECT_EQ(a.currentIndex, 3);
  if (window) {
    // The windowed "No conversions" row carries no suffix and the same figures.
    EXPECT_EQ(a.scenarios[8].label, "No conversions");
    EXPECT_EQ(a.scenarios[8].combinedCost, a.scenarios[0].combinedCost);
    EXPECT_EQ(a.scenarios[11].label, "Fill 22% bracket (" + std::to_string(window->startYear) + "\u2013" +
                                         std::to_string(window->stopYear) + ")");
  }
  // The explored setting is the unwindowed 22 % row: its figures against no conversions.
  EXPECT_NEAR(a.incomeTaxDifference, a.scenarios[0].totalTax - a.scenarios[3].totalTax, 1e-6);
  EXPECT_NEAR(a.irmaaDifference, a.scenarios[0].totalIrmaa - a.scenarios[3].totalIrmaa, 1e-6);
  EXPECT_GT(a.conversions.totalConverted, 0);
  double total = 0;
  for (const RothIrmaaYear& y : a.irmaaYears) total += y.surcharge;
  EXPECT_EQ(a.irmaaTotal, total);
}

}  // namespace
}  // namespace vel::decisions
