// The combination search over saved what-ifs: which sets it visits within its cap, the
// sets it skips, and the order it ranks them in for each objective.
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "practice/combinations.hpp"
#include "tests/whatif/fixture.hpp"
#include "whatif/levers.hpp"

namespace vel::practice {
namespace {

using whatif::testing::change;

constexpr int64_t kYear = 2026;

plan::SavedWhatIf saved(const std::string& id, const std::string& changeJson) {
  plan::SavedWhatIf w;
  w.id = id;
  w.name = "Question " + id;
  w.createdAt = "2026-01-01T00:00:00Z";
  w.changes = {change(changeJson.c_str())};
  return w;
}

// `n` questions that add something and so never collide: one-off windfalls in different
// years, each larger than the one before.
plan::Plan withWindfalls(size_t n) {
  plan::Plan plan = whatif::testing::couple();
  for (size_t i = 0; i < n; ++i)
    plan.whatIfs.push_back(saved("w" + std::to_string(i + 1),
                                 R"({"kind":"oneTimeIncome","year":)" + std::to_string(2031 + i) + R"(,"amount":)" +
                                     std::to_string(5000 * (i + 1)) + R"(,"label":"Windfall"})"));
  return plan;
}

CombinationSearchOptions optionsFor(const plan::Plan& plan, CombinationObjective objective) {
  CombinationSearchOptions o;
  o.objective = objective;
  o.currentYear = kYear;
  o.originYear = whatif::planFirstSimulatedYear(plan, kYear);
  return o;
}

TEST(ScenarioCombinations, SixCoveredSevenTruncatedAtTriples) {
  struct Case {
    size_t whatIfs;
    int64_t visited;
    bool truncated;
    std::vector<std::string> best;  // more money in leaves more: the largest set visited wins
  };
  // Six: every one of the 63 sets. Seven: 7 singles + 21 pairs + 35 triples, no set of four.
  const Case cases[] = {{6, 63, false, {"w1", "w2", "w3", "w4", "w5", "w6"}}, {7, 63, true, {"w5", "w6", "w7"}}};
  for (const Case& c : cases) {
    const plan::Plan plan = withWindfalls(c.whatIfs);
    std::vector<std::pair<int64_t, int64_t>> progress;
    CombinationSearchOptions options = optionsFor(plan, CombinationObjective::runway);
    options.onProgress = [&](int64_t done, int64_t total) {
      progress.emplace_back(done, total);
      return true;
    };
    const ScenarioCombinationSearch s = searchScenarioCombinations(plan, options);
    EXPECT_EQ(s.visited, c.visited) << c.whatIfs;
    EXPECT_EQ(s.evaluated, c.visited) << c.whatIfs;
    EXPECT_EQ(s.skipped, 0);
    EXPECT_EQ(s.truncated, c.truncated);
    EXPECT_EQ(s.representedIds.size(), c.whatIfs);
    ASSERT_EQ(s.rows.size(), 5u);
    EXPECT_EQ(s.rows[0].ids, c.best);
    EXPECT_EQ(s.rows[0].names.front(), "Question " + c.best.front());
    for (size_t i = 1; i < s.rows.size(); ++i)
      EXPECT_GE(s.rows[i - 1].outcome.terminalBalance, s.rows[i].outcome.terminalBalance);
    EXPECT_FALSE(s.baseline.depletionAge);
    EXPECT_LT(s.baseline.terminalBalance, s.rows[0].outcome.terminalBalance);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(c.visited, c.visited));
  }
  const plan::Plan seven = withWindfalls(7);
  CombinationSearchOptions all = optionsFor(seven, CombinationObjective::runway);
  all.limit = 63;
  const Json viaBoundary = bindings::callValue("searchScenarioCombinations", Json{{"plan", plan::toJson(seven)},
                                                                                  {"objective", "legacy"},
                                                                                  {"limit", 63},
                                                                                  {"originYear", all.originYear},
                                                                                  {"currentYear", kYear}});
  EXPECT_EQ(viaBoundary.at("visited"), 63);
  EXPECT_EQ(viaBoundary.at("truncated"), true);
  EXPECT_EQ(viaBoundary.at("representedIds").size(), 7u);
  EXPECT_THROW(bindings::callValue("searchScenarioCombinations", Json{{"plan", plan::toJson(seven)},
                                                                      {"objective", "runway"},
                                                                      {"limit", 64},
                                                                      {"originYear", all.originYear},
                                                                      {"currentYear", kYear}}),
               Error);
}

TEST(ScenarioCombinations, CollidingSetsSkippedNotRanked) {
  plan::Plan plan = withWindfalls(2);
  plan.whatIfs.push_back(saved("hot", R"({"kind":"inflation","ratePerYear":0.05})"));
  plan.whatIfs.push_back(saved("cool", R"({"kind":"inflation","ratePerYear":0.02})"));
  const auto s = searchScenarioCombinations(plan, optionsFor(plan, CombinationObjective::runway));
  // Of 15 sets, the 4 holding both inflation questions collide.
  EXPECT_EQ(s.visited, 15);
  EXPECT_EQ(s.skipped, 4);
  EXPECT_EQ(s.evaluated, 11);
  EXPECT_FALSE(s.truncated);
  for (const auto& row : s.rows) {
    const bool hot = std::find(row.ids.begin(), row.ids.end(), "hot") != row.ids.end();
    const bool cool = std::find(row.ids.begin(), row.ids.end(), "cool") != row.ids.end();
    EXPECT_FALSE(hot && cool);
  }
}

TEST(ScenarioCombinations, TaxObjectiveNeverRanksAnEarlierRunOutFirst) {
  plan::Plan plan = whatif::testing::couple();
  // Spending half again as much runs the money out early, and a plan that has run out
  // pays little tax after; a small gift keeps the plan whole and pays more.
  plan.whatIfs.push_back(saved("spend", R"({"kind":"spendingChange","pct":60})"));
  plan.whatIfs.push_back(saved("gift", R"({"kind":"oneTimeExpense","year":2035,"amount":10000,"label":"Gift"})"));
  const auto tax = searchScenarioCombinations(plan, optionsFor(plan, CombinationObjective::tax));
  ASSERT_EQ(tax.rows.size(), 3u);
  ASSERT_FALSE(tax.baseline.depletionAge);
  const auto& first = tax.rows[0].outcome;
  EXPECT_EQ(tax.rows[0].ids, std::vector<std::string>{"gift"});
  EXPECT_FALSE(first.depletionAge);
  for (size_t i = 1; i < tax.rows.size(); ++i) {
    ASSERT_TRUE(tax.rows[i].outcome.depletionAge);
    // The sets that run out save tax, and still rank below the one that lasts.
    EXPECT_LT(tax.rows[i].outcome.totalTaxesPaid, first.totalTaxesPaid);
  }
}

TEST(ScenarioCombinations, PlanThatCannotBeAnsweredIsOneSentence) {
  const plan::Plan plan = withWindfalls(1);
  CombinationSearchOptions options = optionsFor(plan, CombinationObjective::runway);
  options.originYear += 3;  // not the plan's first simulated year
  try {
    searchScenarioCombinations(plan, options);
    FAIL() << "expected the search to refuse";
  } catch (const Error& e) { EXPECT_STREQ(e.what(), "The current plan could not be calculated."); }
}

}  // namespace
}  // namespace vel::practice
