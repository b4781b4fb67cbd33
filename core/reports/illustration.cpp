/*
 * Turns two net-worth series into the points, money ticks and year marks of one chart, and lists
 * the plan's education and support commitments. The chart first scans both series for a shared
 * year range and peak, then maps each with those same figures, so the two lines can be compared
 * directly. The commitment rows are built from the plan alone and don't touch the chart.
 */
#include "reports/illustration.hpp"

#include <algorithm>
#include <cmath>

#include "lib/calendar.hpp"
#include "reports/full_report.hpp"

namespace vel::reports {

namespace {

// The chart's drawing area: zero sits at y = 94 and the maximum at y = 10.
constexpr double kIllustrationZeroY = 94;
constexpr double kIllustrationSpanY = 84;

std::vector<ChartXY> illustrationPolyline(const std::vector<NetWorthSample>& series, int64_t firstYear,
                                          int64_t lastYear, double maximum) {
  // At least 1, so a series of a single year is drawn at x = 0 instead of dividing by zero.
  const double span = static_cast<double>(std::max<int64_t>(1, lastYear - firstYear));
  std::vector<ChartXY> out;
  out.reserve(series.size());
  for (const NetWorthSample& p : series)
    out.push_back({static_cast<double>(p.year - firstYear) / span * 100,
                   kIllustrationZeroY - std::max(0.0, p.netWorth) / maximum * kIllustrationSpanY});
  return out;
}

// "Linked account" stands for a matched account without a description. An id that matches no
// investment reads as the plan's normal resources.
std::string fundingSourceName(const plan::Plan& plan, const std::optional<std::string>& accountId) {
  if (accountId)
    for (const plan::Investment& a : plan.investments)
      if (a.id == *accountId) return a.description.empty() ? "Linked account" : a.description;
  return "Normal plan resources";
}

}  // namespace

IllustrationChart illustrationChart(const std::vector<NetWorthSample>& current,
                                    const std::vector<NetWorthSample>& scenario) {
  IllustrationChart c;
  // Starting at 1 keeps the scale above zero when both series are empty or wholly negative.
  double largest = 1;
  int64_t firstYear = 0, lastYear = 0;
  bool any = false;
  for (const auto* series : {&current, &scenario})
    for (const NetWorthSample& p : *series) {
      largest = std::max(largest, p.netWorth);
      firstYear = any ? std::min(firstYear, p.year) : p.year;
      lastYear = any ? std::max(lastYear, p.year) : p.year;
      any = true;
    }
  c.maximum = niceCeiling(largest);
  // The leading digit of the maximum (1, 2 or 5): 1 and 2 split into quarters, 5 into fifths.
  double power = 1;
  while (power * 10 <= c.maximum) power *= 10;
  while (power > c.maximum) power /= 10;
  // A maximum of 500,000 has power 100,000 and lead 5, giving five steps of 100,000; 200,000 has
  // lead 2, giving four steps of 50,000.
  const double lead = std::round(c.maximum / power);
  const int intervals = lead == 1 || lead == 2 ? 4 : 5;
  for (int i = 0; i <= intervals; ++i) c.ticks.push_back(c.maximum * i / intervals);
  c.current = illustrationPolyline(current, firstYear, lastYear, c.maximum);
  c.scenario = illustrationPolyline(scenario, firstYear, lastYear, c.maximum);
  // Five marks, rounded to whole years: 2030 to 2045 gives 2030, 2034, 2038, 2041 and 2045. A span
  // under four years repeats some of them.
  if (any)
    for (int i = 0; i <= 4; ++i)
      c.yearTicks.push_back(firstYear +
                            static_cast<int64_t>(std::floor(static_cast<double>(lastYear - firstYear) * i / 4 + 0.5)));
  return c;
}

std::vector<FamilyLegacyRow> familyLegacyReport(const plan::Plan& plan) {
  std::vector<FamilyLegacyRow> rows;
  for (const plan::Child& child : plan.children) {
    if (child.collegeYears <= 0 || child.annualCostTodayDollars <= 0) continue;
    const auto born = engine::yearOfDate(child.dateOfBirth);
    if (!born) continue;
    const int64_t start = *born + child.collegeStartAge;
    rows.push_back({child.id, child.name, "Education", start, start + child.collegeYears - 1,
                    child.annualCostTodayDollars, fundingSourceName(plan, child.fundingAccountId)});
  }
  for (const plan::Dependent& d : plan.dependents) {
    if (d.years <= 0 || d.annualCostTodayDollars <= 0) continue;
    rows.push_back({d.id, d.name, "Continuing support", d.startYear, d.startYear + d.years - 1,
                    d.annualCostTodayDollars, fundingSourceName(plan, d.fundingAccountId)});
  }
  return rows;
}

}  // namespace vel::reports
