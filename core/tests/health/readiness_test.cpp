/*
 * Scores plans against made-up projections and findings, and checks the points, the wording, the
 * total and the band. No simulation runs: the helpers fill in just the fields the score is
 * expected to read, so the points can be worked out by hand. The first test takes a plan to full
 * marks, the second takes a weak one through all the factors, and the last tries single factors at
 * their limits.
 */
#include <gtest/gtest.h>

#include "health/readiness.hpp"
#include "health_fixtures.hpp"

namespace vel::health {
namespace {

using testing::editedPlan;

// The findings all share one code, so the score has to count them by severity and not by distinct
// code.
Finding finding(FindingSeverity severity) {
  Finding f;
  f.code = "X";
  f.severity = severity;
  return f;
}

std::vector<Finding> findings(int critical, int warnings, int info = 0) {
  std::vector<Finding> out;
  for (int i = 0; i < critical; ++i) out.push_back(finding(FindingSeverity::critical));
  for (int i = 0; i < warnings; ++i) out.push_back(finding(FindingSeverity::warning));
  for (int i = 0; i < info; ++i) out.push_back(finding(FindingSeverity::info));
  return out;
}

// Lasts to 2045; a first-year budget of 24,000; the years of Medicare given by tier.
engine::SimulationResult projection(bool lasted, double budget,
                                    std::vector<std::optional<int64_t>> medicareTiers = {}) {
  engine::SimulationResult r;
  r.summary.moneyLastedFullHorizon = lasted;
  r.summary.terminalYear = 2045;
  engine::YearResult first;
  // The first year leaves its irmaa fields at their defaults, so it is not one of the Medicare
  // years; those start in 2027, one for each tier given.
  first.year = 2026;
  first.budget = budget;
  r.yearResults.push_back(first);
  for (std::size_t i = 0; i < medicareTiers.size(); ++i) {
    engine::YearResult y;
    y.year = 2027 + static_cast<int64_t>(i);
    y.irmaa.applies = true;
    y.irmaa.tier = medicareTiers[i];
    r.yearResults.push_back(y);
  }
  return r;
}

// Three kinds of account, a quarter in Roth, and six months of a 24,000 budget in cash.
Json readyAccounts() {
  // The named delimiter is needed: "Roth 403(b)" contains a parenthesis followed by a quote, which
  // would end a plain raw string early.
  return parseJsonText(R"json([
    {"id": "a", "description": "Brokerage", "bucket": "taxable", "balance": 50000, "ownedBy": "primary"},
    {"id": "b", "description": "IRA", "bucket": "traditional-ira", "balance": 25000, "ownedBy": "primary"},
    {"id": "c", "description": "Roth 403(b)", "bucket": "roth-403b", "balance": 25000, "ownedBy": "primary"}])json");
}

TEST(ReadinessScore, AReadyPlanScoresFullMarks) {
  const plan::Plan plan = editedPlan([](Json& p) {
    p["investments"] = readyAccounts();
    p["cashAccounts"] = parseJsonText(R"json([{"id": "s", "description": "Savings", "balance": 12000}])json");
  });
  // The info finding and the lack of Medicare years take nothing off the 100.
  const ReadinessScore s = readinessScore(plan, projection(true, 24000), findings(0, 0, 1));
  EXPECT_EQ(s.total, 100);
  EXPECT_EQ(s.band, ReadinessBand::high);
  EXPECT_EQ(s.bandColor, ReadinessBandColor::green);
  // The factors are read by position from here on, so reordering them breaks these tests: funding,
  // critical findings, Medicare tiers, bucket types, Roth share, warnings, cash.
  ASSERT_EQ(s.factors.size(), 7u);
  EXPECT_EQ(s.factors[0].detail, "Plan funded through year 2045.");
  EXPECT_EQ(s.factors[2].detail, "No Medicare years yet — neutral score.");
  EXPECT_EQ(s.factors[3].detail, "3 distinct bucket types — diversified.");
  // The Roth 403(b) is Roth money like any Roth IRA.
  EXPECT_EQ(s.factors[4].detail, "25% of investments in Roth.");
  // 24,000 a year is 2,000 a month, and 12,000 / 2,000 = 6.0.
  EXPECT_EQ(s.factors[6].detail, "6.0 months of year-1 spending in cash.");
}

// The quiet plan (one 401(k) of 200,000, no cash) short of money, with two critical
// findings, four warnings, eight Medicare years of which five at tier 3, checked by
// hand: 0 + 6 + 4 + 2 + 0 + 8 + 0 = 20.
TEST(ReadinessScore, AStrugglingPlanCheckedByHand) {
  const plan::Plan plan = editedPlan(nullptr);
  // The empty tier is a Medicare year too and counts on the good side: with tiers 1 and 2 it makes
  // the "3 of 8" in the detail text, although the text names only tiers 1 and 2.
  const auto r = projection(false, 24000, {1, 2, std::nullopt, 3, 3, 3, 3, 3});
  const ReadinessScore s = readinessScore(plan, r, findings(2, 4));
  // Comparing the points as one list shows all seven in a failure message.
  std::vector<int64_t> earned;
  for (const auto& f : s.factors) earned.push_back(f.earned);
  EXPECT_EQ(earned, (std::vector<int64_t>{0, 6, 4, 2, 0, 8, 0}));
  EXPECT_EQ(s.total, 20);
  EXPECT_EQ(s.band, ReadinessBand::low);
  EXPECT_EQ(s.bandColor, ReadinessBandColor::red);
  EXPECT_EQ(s.factors[0].detail, "Runs short — funded only through year 2045.");
  EXPECT_EQ(s.factors[1].detail, "2 critical findings flagged.");
  EXPECT_EQ(s.factors[2].detail, "3 of 8 Medicare years at tier 1 or 2.");
  EXPECT_EQ(s.factors[3].detail, "1 bucket type only — limited tax flexibility.");
  EXPECT_EQ(s.factors[4].detail, "0% of investments in Roth.");
  EXPECT_EQ(s.factors[5].detail, "4 warnings flagged.");
  EXPECT_EQ(s.factors[6].detail, "0.0 months of year-1 spending in cash.");
}

TEST(ReadinessScore, FactorEdges) {
  const plan::Plan plan = editedPlan(nullptr);
  // The budget is zero here, which affects only the cash factor, not the two read through this
  // helper. The points are returned by value because the score is a temporary.
  const auto earned = [&](const std::vector<Finding>& f, std::size_t factor) {
    return readinessScore(plan, projection(true, 0), f).factors[factor].earned;
  };
  // One critical finding leaves 13 points, two leave 6 as in the test above, and three leave none.
  EXPECT_EQ(earned(findings(3, 0), 1), 0);
  EXPECT_EQ(earned(findings(1, 0), 1), 13);
  // The warning factor fits 12 minus the count: 10 points for two, 8 for four, none for twelve.
  EXPECT_EQ(earned(findings(0, 12), 5), 0);
  EXPECT_EQ(earned(findings(0, 2), 5), 10);
  // A zero first-year budget cannot be judged and earns the whole factor.
  const ReadinessScore zero = readinessScore(plan, projection(true, 0), {});
  // The same plan without cash earned 0 against a budget of 24,000, so these 10 points come from
  // the zero budget alone.
  EXPECT_EQ(zero.factors[6].earned, 10);
  EXPECT_EQ(zero.factors[6].detail, "Year-1 budget is zero — cash buffer not assessable.");
  // A 12.5 % Roth share earns half the factor.
  const plan::Plan eighth = editedPlan([](Json& p) {
    // 10,000 of 80,000 is 12.5 %, half the 25 % Roth share of the full-marks plan, hence 5 points.
    p["investments"] = parseJsonText(R"json([
      {"id": "a", "description": "Brokerage", "bucket": "taxable", "balance": 70000, "ownedBy": "primary"},
      {"id": "c", "description": "Roth IRA", "bucket": "roth-ira", "balance": 10000, "ownedBy": "primary"}])json");
  });
  EXPECT_EQ(readinessScore(eighth, projection(true, 0), {}).factors[4].earned, 5);
}

}  // namespace
}  // namespace vel::health
