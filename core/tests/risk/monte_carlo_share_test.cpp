#include "risk/monte_carlo_share.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "../support/plan_record.hpp"
#include "fixtures.hpp"
#include "lib/base64.hpp"
#include "lib/error.hpp"
#include "lib/json.hpp"
#include "plan/examples.hpp"
#include "risk/providers.hpp"

namespace vel::risk {
namespace {

MonteCarloOptions normal(int64_t paths) {
  MonteCarloOptions o;
  o.nPaths = paths;
  o.stdDev = 0.15;
  o.currentYear = 2026;
  return o;
}

using fixtures::drawdownPlan;

// A share as it travels: written to JSON text in one worker, read back in another.
MonteCarloShare carried(const MonteCarloShare& share) {
  schema::Context ctx;
  MonteCarloShare back;
  EXPECT_TRUE(parseMonteCarloShare(parseJsonText(toJsonText(toJson(share))), back, ctx));
  return back;
}

std::vector<MonteCarloShare> sharesOf(const plan::Plan& p, const ProjectionInputs& in, const MonteCarloOptions& o,
                                      const std::vector<std::pair<int64_t, int64_t>>& ranges) {
  std::vector<MonteCarloShare> shares;
  for (auto [from, to] : ranges)
    shares.push_back(carried(packMonteCarloShare(runMonteCarloPathRange(p, in, o, from, to))));
  return shares;
}

std::string text(const MonteCarloResult& r) { return toJsonText(toJson(r)); }

size_t cellsOf(const MonteCarloShare& s) {
  return static_cast<size_t>(std::accumulate(s.yearCounts.begin(), s.yearCounts.end(), int64_t{0}));
}

// Uneven shares, carried as text and summarised together, give a single run's result
// to the bit: on a plan whose paths fail or hold, and on one whose risk-based rails
// fire on every path.
TEST(MonteCarloShare, SharesSummariseToTheSingleRun) {
  struct Case {
    const char* name;
    plan::Plan plan;
    ProjectionInputs inputs;
    int64_t paths;
  };
  const Case cases[] = {
      {"drawdown", drawdownPlan(), ProjectionInputs{}, 90},
      {"comprehensive-couple with rails", plan::buildExamplePlan("comprehensive-couple", "2026-05-01T09:30:00.000Z"),
       ProjectionInputs{.risk = builtInProjectionRisk()}, 24},
  };
  for (const Case& c : cases) {
    const MonteCarloOptions o = normal(c.paths);
    const MonteCarloResult whole = runMonteCarloPaths(c.plan, c.inputs, o);
    const int64_t a = c.paths / 7, b = c.paths / 2;
    const auto shares = sharesOf(c.plan, c.inputs, o, {{0, a}, {a, b}, {b, b}, {b, c.paths}});
    EXPECT_EQ(text(summarizeMonteCarlo(unpackMonteCarloShares(shares, c.paths), c.paths)), text(whole)) << c.name;
    // Rail columns travel only for a plan whose paths carry guardrail records.
    const bool rails = c.inputs.risk.surface != nullptr;
    EXPECT_EQ(whole.guardrailFirings.has_value(), rails) << c.name;
    EXPECT_EQ(shares.front().railByYear.empty(), !rails) << c.name;
  }
}

// A plan with no horizon projects no path: its shares summarise to the empty result.
TEST(MonteCarloShare, NoHorizonGivesTheEmptyResult) {
  plan::Plan p = drawdownPlan();
  p.retirement.horizonYears = 0;
  const auto shares = sharesOf(p, {}, normal(10), {{0, 5}, {5, 10}});
  EXPECT_EQ(text(summarizeMonteCarlo(unpackMonteCarloShares(shares, 10), 10)),
            text(runMonteCarloPaths(p, {}, normal(10))));
}

TEST(MonteCarloShare, RefusesSharesThatDoNotCoverThePathsInOrder) {
  const plan::Plan p = drawdownPlan();
  const auto s = sharesOf(p, {}, normal(12), {{0, 4}, {4, 8}, {8, 12}});
  const std::vector<std::vector<MonteCarloShare>> bad = {
      {s[0], s[2], s[1]},  // out of order
      {s[0], s[2]},        // a gap
      {s[0], s[1]},        // short of the last path
      {s[1], s[2]},        // not from path 0
      {s[0], s[0], s[1], s[2]},
      {s[0], s[1], s[2], s[0]},  // all the paths, then one share again
      {},
  };
  for (size_t i = 0; i < bad.size(); ++i) EXPECT_THROW(unpackMonteCarloShares(bad[i], 12), Error) << "case " << i;
  EXPECT_NO_THROW(unpackMonteCarloShares(s, 12));
}

TEST(MonteCarloShare, RefusesColumnsThatDisagreeWithThePaths) {
  const plan::Plan p = drawdownPlan();
  const MonteCarloShare good = sharesOf(p, {}, normal(3), {{0, 3}}).front();
  const std::pair<const char*, std::function<void(MonteCarloShare&)>> edits[] = {
      {"wealth", [](MonteCarloShare& s) { s.wealth = s.wealth.substr(4); }},
      {"wealth", [](MonteCarloShare& s) { s.wealth[0] = '!'; }},
      {"yearCounts", [](MonteCarloShare& s) { s.yearCounts.pop_back(); }},
      {"wealth", [](MonteCarloShare& s) { s.yearCounts[0] += 1; }},
      {"yearCounts", [](MonteCarloShare& s) { s.yearCounts[0] = int64_t{1} << 40; }},
      {"moneyLasted", [](MonteCarloShare& s) { s.moneyLasted = base64Encode(std::string(4, '\1')); }},
      {"totalTaxesPaid", [](MonteCarloShare& s) { s.totalTaxesPaid = base64Encode("1234567"); }},
      {"railByYear",
       [](MonteCarloShare& s) {
         s.railByYear = base64Encode(std::string(cellsOf(s), 7));
         s.frozenByYear = base64Encode(std::string(cellsOf(s), 0));
       }},
      {"frozenByYear", [](MonteCarloShare& s) { s.railByYear = base64Encode(std::string(cellsOf(s), 0)); }},
  };
  for (const auto& [field, edit] : edits) {
    MonteCarloShare s = good;
    edit(s);
    try {
      unpackMonteCarloShares({s}, 3);
      ADD_FAILURE() << field << " was accepted";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("A Monte Carlo share's ") + field + " does not match its paths.");
    }
  }
}

}  // namespace
}  // namespace vel::risk
