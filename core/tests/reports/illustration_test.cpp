// The client illustration's chart and family rows: the scale's intervals by leading
// digit, where a year and a value land in the 100 × 100 area, the five year marks, and
// the commitments' years and funding.
#include <gtest/gtest.h>

#include "reports/illustration.hpp"

namespace vel::reports {
namespace {

TEST(IllustrationChart, ScaleAndIntervalsFollowTheLeadingDigit) {
  // The largest net worth of both series sets the nice ceiling; 1 and 2 split in four, 5 in five.
  const struct {
    double largest, maximum;
    std::size_t ticks;
  } cases[] = {
      {850000, 1000000, 5},   // 1 × 10^6: quarters
      {1500000, 2000000, 5},  // 2 × 10^6: quarters
      {2600000, 5000000, 6},  // 5 × 10^6: fifths
      {-40000, 1, 5},         // nothing positive: a maximum of 1
  };
  for (const auto& c : cases) {
    const IllustrationChart chart = illustrationChart({{2026, c.largest}, {2027, 0}}, {});
    EXPECT_DOUBLE_EQ(chart.maximum, c.maximum) << c.largest;
    ASSERT_EQ(chart.ticks.size(), c.ticks) << c.largest;
    EXPECT_DOUBLE_EQ(chart.ticks.front(), 0) << c.largest;
    EXPECT_DOUBLE_EQ(chart.ticks.back(), c.maximum) << c.largest;
  }
  // The scenario's larger peak sets the scale for both.
  EXPECT_DOUBLE_EQ(illustrationChart({{2026, 400000}}, {{2026, 600000}}).maximum, 1000000);
}

TEST(IllustrationChart, PointsAndYearMarks) {
  // 2026–2056 with a maximum of 1,000,000: x by the thirty years, y from 94 at zero to 10 at the top.
  const IllustrationChart chart =
      illustrationChart({{2026, 1000000}, {2041, 500000}, {2056, -20000}}, {{2026, 1000000}, {2056, 250000}});
  ASSERT_EQ(chart.current.size(), 3U);
  EXPECT_DOUBLE_EQ(chart.current[0].x, 0);
  EXPECT_DOUBLE_EQ(chart.current[0].y, 10);
  EXPECT_DOUBLE_EQ(chart.current[1].x, 50);
  EXPECT_DOUBLE_EQ(chart.current[1].y, 52);
  EXPECT_DOUBLE_EQ(chart.current[2].x, 100);
  EXPECT_DOUBLE_EQ(chart.current[2].y, 94);  // below zero is drawn at zero
  ASSERT_EQ(chart.scenario.size(), 2U);
  EXPECT_DOUBLE_EQ(chart.scenario[1].y, 73);
  EXPECT_EQ(chart.yearTicks, (std::vector<int64_t>{2026, 2034, 2041, 2049, 2056}));  // 7.5 and 22.5 round up
  // A single year still draws (the span counts as one) and its marks all name it.
  const IllustrationChart one = illustrationChart({{2030, 5}}, {});
  EXPECT_DOUBLE_EQ(one.current[0].x, 0);
  EXPECT_EQ(one.yearTicks, (std::vector<int64_t>(5, 2030)));
  EXPECT_TRUE(illustrationChart({}, {}).yearTicks.empty());
}

TEST(FamilyLegacyReport, CollegeAndSupportYearsWithTheirFunding) {
  plan::Plan plan;
  plan::Investment college;
  college.id = "inv-529";
  college.description = "Ada's 529";
  plan.investments.push_back(college);
  const auto child = [](const char* id, const char* name, const char* born, int64_t years, double cost,
                        std::optional<std::string> account) {
    plan::Child c;
    c.id = id;
    c.name = name;
    c.dateOfBirth = born;
    c.collegeStartAge = 18;
    c.collegeYears = years;
    c.annualCostTodayDollars = cost;
    c.fundingAccountId = std::move(account);
    return c;
  };
  plan.children = {child("child-1", "Ada", "2012-03-04", 4, 30000, "inv-529"),
                   child("child-2", "Ben", "2015-01-01", 0, 30000, std::nullopt),  // no college years
                   child("child-3", "Cy", "2016-01-01", 4, 0, std::nullopt),       // no cost
                   child("child-4", "Di", "not a date", 4, 30000, std::nullopt),   // no birth year
                   child("child-5", "Eve", "2018-06-30", 2, 15000, "inv-gone")};   // account removed
  plan::Dependent mother;
  mother.id = "dependent-1";
  mother.name = "Mum";
  mother.startYear = 2027;
  mother.years = 5;
  mother.annualCostTodayDollars = 20000;
  plan.dependents.push_back(mother);
  const auto rows = familyLegacyReport(plan);
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[0].name, "Ada");
  EXPECT_EQ(rows[0].kind, "Education");
  EXPECT_EQ(rows[0].startYear, 2030);
  EXPECT_EQ(rows[0].endYear, 2033);
  EXPECT_EQ(rows[0].fundingSource, "Ada's 529");
  EXPECT_EQ(rows[1].name, "Eve");
  EXPECT_EQ(rows[1].endYear, 2037);
  EXPECT_EQ(rows[1].fundingSource, "Normal plan resources");
  EXPECT_EQ(rows[2].kind, "Continuing support");
  EXPECT_EQ(rows[2].startYear, 2027);
  EXPECT_EQ(rows[2].endYear, 2031);
  EXPECT_DOUBLE_EQ(rows[2].annualCostTodayDollars, 20000);
}

}  // namespace
}  // namespace vel::reports
