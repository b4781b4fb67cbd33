// The full report's figures: the chart scale and axis texts, the chart frame's points
// and label steps, which sections have nothing to show, and the figures of one call
// agreeing with the projection they come from.
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "plan/examples.hpp"
#include "reports/full_report.hpp"

namespace vel::reports {
namespace {

constexpr const char* kNow = "2026-05-01T09:30:00.000Z";

TEST(FullReport, NiceCeilingRoundsUpToOneTwoOrFiveTimesAPowerOfTen) {
  const struct {
    double x, expected;
  } cases[] = {{0, 1},
               {-5, 1},
               {1, 1},
               {1.01, 2},
               {2, 2},
               {2.5, 5},
               {450, 500},
               {501, 1000},
               {1000, 1000},
               {0.3, 0.5},
               {7, 10},
               {1234567, 2000000},
               {9999999, 10000000}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(niceCeiling(c.x), c.expected) << c.x;
}

TEST(FullReport, AxisMoneyLabelUsesMillionsThousandsOrDollars) {
  const struct {
    double v;
    const char* expected;
  } cases[] = {{0, "$0"},        {999, "$999"},      {999.5, "$1000"},   {1500, "$2K"},        {2500, "$3K"},
               {-1500, "$-1K"},  {2500000, "$2.5M"}, {1000000, "$1.0M"}, {-2500000, "$-2.5M"}, {12345678, "$12.3M"},
               {250000, "$250K"}};
  for (const auto& c : cases) EXPECT_EQ(axisMoneyLabel(c.v), c.expected) << c.v;
}

TEST(FullReport, ChartPointsSpanTheFrameAndLabelEveryKthYear) {
  EXPECT_DOUBLE_EQ(chartPointX(0, 1), 271);  // a single point sits in the middle
  EXPECT_DOUBLE_EQ(chartPointX(0, 0), 271);
  EXPECT_DOUBLE_EQ(chartPointX(0, 31), 50);
  EXPECT_DOUBLE_EQ(chartPointX(30, 31), 492);
  EXPECT_DOUBLE_EQ(chartPointX(15, 31), 271);
  const struct { std::size_t n, step; } steps[] = {{0, 1}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {31, 4}, {40, 5}, {41, 6}};
  for (const auto& s : steps) EXPECT_EQ(chartLabelStep(s.n), s.step) << s.n;
}

TEST(FullReport, ValueTablesKeepEveryThirdRowAndTheLast) {
  EXPECT_EQ(everyThirdRows(0), std::vector<int64_t>{});
  EXPECT_EQ(everyThirdRows(1), (std::vector<int64_t>{0}));
  EXPECT_EQ(everyThirdRows(5), (std::vector<int64_t>{0, 3, 4}));
  EXPECT_EQ(everyThirdRows(6), (std::vector<int64_t>{0, 3, 5}));
  EXPECT_EQ(everyThirdRows(7), (std::vector<int64_t>{0, 3, 6}));  // the last is already a third
  const std::vector<int64_t> forty = everyThirdRows(40);
  ASSERT_EQ(forty.size(), 14u);
  EXPECT_EQ(forty.back(), 39);
}

plan::Plan examplePlan(const char* id) { return plan::buildExamplePlan(id, kNow); }

TEST(FullReport, EmptySectionsFollowWhatThePlanHolds) {
  const engine::SimulationResult none;
  plan::Plan p = examplePlan("single-retiree");
  p.homes.clear();
  p.rentals.clear();
  p.notes.clear();
  p.vehicles.clear();
  p.retirement.bequestGoal.enabled = false;
  const std::vector<std::string> ids = {"notes",     "cover",    "homes",   "chart-homes-value", "rentals",
                                        "bequest",   "chart-mc", "no-such", "vehicles",          "chart-vehicles-value",
                                        "projection"};
  EXPECT_EQ(emptyReportSectionIds(ids, {p, none, false}),
            (std::vector<std::string>{"notes", "homes", "chart-homes-value", "rentals", "bequest", "chart-mc",
                                      "vehicles", "chart-vehicles-value"}));
  // Monte Carlo bands at hand fill their chart; a leased car has no value to draw but
  // is still a vehicle.
  plan::Vehicle leased;
  leased.isLease = true;
  p.vehicles.push_back(leased);
  EXPECT_EQ(emptyReportSectionIds({"chart-mc", "vehicles", "chart-vehicles-value"}, {p, none, true}),
            (std::vector<std::string>{"chart-vehicles-value"}));
  plan::Vehicle owned;
  p.vehicles.push_back(owned);
  EXPECT_TRUE(emptyReportSectionIds({"chart-vehicles-value"}, {p, none, true}).empty());
}

TEST(FullReport, EverySectionOfARichPlanHasSomethingToShowButTheMonteCarloWithoutARun) {
  const engine::SimulationResult none;
  const plan::Plan p = examplePlan("comprehensive-couple");
  const std::vector<std::string> ids = {"cash",         "investments", "income",      "budget",
                                        "ss-optimizer", "chart-mc",    "individuals", "chart-individuals-ages",
                                        "headline",     "projection"};
  EXPECT_EQ(emptyReportSectionIds(ids, {p, none, false}), (std::vector<std::string>{"chart-mc"}));
}

// The figures of one call against the projection the page runs for the same plan.
TEST(FullReport, FiguresMatchThePageProjection) {
  const Json planJson = plan::toJson(examplePlan("comprehensive-couple"));
  const Json options = {{"currentYear", 2026}, {"trace", false}};
  const Json sim = bindings::callValue("simulate", {{"plan", planJson}, {"options", options}});
  const Json f = bindings::callValue(
      "fullReportFigures",
      {{"plan", planJson},
       {"options", options},
       {"sections", {"projection", "chart-taxes", "cover", "chart-networth", "notes", "credit-cards", "headline"}}});
  // Document order, whatever the order asked; an empty or unoffered section is left out.
  EXPECT_EQ(f["sections"], Json({"cover", "headline", "chart-networth", "chart-taxes", "credit-cards", "projection"}));
  const Json& years = sim["yearResults"];
  ASSERT_EQ(f["projection"].size(), years.size());
  for (std::size_t i = 0; i < years.size(); ++i) {
    const Json& row = f["projection"][i];
    EXPECT_EQ(row["year"], years[i]["year"]);
    EXPECT_EQ(row["netWorth"], years[i]["endingNetWorth"]);
    EXPECT_EQ(row["tax"], years[i]["tax"]["total"]);
    EXPECT_EQ(row["irmaaTier"].is_null(), !years[i]["irmaa"]["applies"].get<bool>());
  }
  EXPECT_EQ(f["headline"]["terminalBalance"], sim["summary"]["terminalBalance"]);
  EXPECT_EQ(f["headline"]["moneyLastedFullHorizon"], sim["summary"]["moneyLastedFullHorizon"]);

  ASSERT_EQ(f["charts"].size(), 2u);
  const Json& nw = f["charts"][0];
  EXPECT_EQ(nw["id"], "chart-networth");
  double largest = 0;
  for (const Json& y : years)
    largest = std::max({largest, y["endingNetWorth"].get<double>(), y["endingTotalInvestments"].get<double>()});
  EXPECT_GE(nw["scaleMax"].get<double>(), largest);
  EXPECT_LT(nw["scaleMax"].get<double>() / 2, largest * 1.0001);  // never more than the next step up
  EXPECT_EQ(nw["ticks"].size(), 5u);
  EXPECT_EQ(nw["points"].size(), years.size());
  EXPECT_FALSE(nw["points"].back()["label"].is_null());  // the last year is always labelled
  EXPECT_EQ(nw["tableColumns"], Json({"Net worth", "Investments"}));
}

TEST(FullReport, StackedBarsNeverDrawBelowZeroAndScaleFromTheTotal) {
  engine::SimulationResult r;
  for (int64_t year : {2030, 2031}) {
    engine::YearResult y;
    y.year = year;
    y.endingBalances[static_cast<int>(engine::Bucket::taxable)] = -500;  // an overdrawn account
    y.endingBalances[static_cast<int>(engine::Bucket::rothIra)] = 450;
    y.endingTotalInvestments = -50;
    r.yearResults.push_back(y);
  }
  const plan::Plan p = examplePlan("single-retiree");
  const FullReportFigures f = fullReportFigures({"chart-investments"}, {p, r, false});
  ASSERT_EQ(f.charts.size(), 1u);
  const ReportChart& c = f.charts[0];
  ASSERT_EQ(c.series.size(), 2u);
  EXPECT_EQ(c.series[0].label, "taxable");
  EXPECT_EQ(c.series[0].values, (std::vector<double>{0, 0}));
  EXPECT_EQ(c.series[1].label, "roth-ira");
  EXPECT_DOUBLE_EQ(c.scaleMax, 1);  // all-negative totals keep the smallest scale
  EXPECT_EQ(c.tableColumns, (std::vector<std::string>{"taxable", "roth-ira", "Total"}));
  EXPECT_EQ(c.tableValues[0], (std::vector<double>{-500, -500}));  // the table keeps the real figure
}

}  // namespace
}  // namespace vel::reports
