// The what-if answer: both sides projected, the verdict and its line, and the texts
// every what-if surface shares.
#include <gtest/gtest.h>

#include "projection/compile.hpp"
#include "tests/whatif/fixture.hpp"
#include "whatif/answer.hpp"

namespace vel::whatif {
namespace {

using testing::change;
using testing::couple;

// Builds an outcome from the two figures these tests vary. An empty depletion age stands for money
// that lasts the whole plan. The other fields keep their defaults, so a test that compares one of
// them, such as the peak net worth, sets it on the result.
WhatIfOutcome side(std::optional<int64_t> depletionAge, double terminalBalance) {
  WhatIfOutcome o;
  o.depletionAge = depletionAge;
  o.terminalBalance = terminalBalance;
  return o;
}

// The rows cover the four pairings of lasting and running out on the two sides, and within "both
// last" the size of the balance change. The first row shows that a count of zero changes decides
// by itself: the verdict is unchanged although the balances differ by a million.
TEST(WhatIfAnswer, VerdictRules) {
  using V = WhatIfVerdict;
  const std::optional<int64_t> lasts;
  const struct {
    WhatIfOutcome b, s;
    // Picks the wording as well: one change reads "This change makes", three read "These changes
    // make", with the same figures and verdict.
    size_t changes;
    V verdict;
    const char* line;
  } rows[] = {
      {side(lasts, 1e6), side(lasts, 2e6), 0, V::unchanged, "Add a change to see the story."},
      {side(lasts, 1e6), side(88, 0), 1, V::stress, "This change makes the money run out at 88."},
      {side(lasts, 1e6), side(88, 0), 3, V::stress, "These changes make the money run out at 88."},
      {side(85, 0), side(85, 0), 2, V::sameStress, "The plan already ran short at 85, and this does not move that."},
      {side(85, 0), side(82, 0), 2, V::sameStress, "The plan already ran short, and this brings it forward to 82."},
      {side(85, 0), side(90, 0), 2, V::sameStress, "The plan already ran short, and this pushes it out to 90."},
      {side(85, 0), side(lasts, 5e5), 1, V::works,
       "The money now lasts the whole plan, where before it ran out at 85."},
      {side(lasts, 1e6), side(lasts, 75e4), 1, V::tradeOff,
       "The money still lasts, and the end balance is $250K lower. A price, not a cliff."},
      {side(lasts, 1e6), side(lasts, 2234567), 1, V::tradeOff,
       "The money still lasts, and the end balance is $1.23M higher."},
      // 4,000 on a 1,000,000 base is under the 5,000 threshold.
      {side(lasts, 1e6), side(lasts, 1004000), 1, V::works,
       "The plan absorbs this \u2014 what is left at the end barely moves."},
  };
  for (const auto& row : rows) {
    const VerdictLine v = whatIfVerdict(row.b, row.s, row.changes);
    EXPECT_EQ(v.verdict, row.verdict) << row.line;
    EXPECT_EQ(v.verdictLine, row.line);
  }
}

// The unit is chosen so that no amount reads "$1000K": 999,499 is still $999K, while 999,500
// already becomes $1.00M. Below a thousand there is no such step, so 999.6 rounds to $1000. The
// sign is dropped, since the words around the amount give the direction.
TEST(WhatIfAnswer, CompactDollarsAndMeaningfulDeltas) {
  const struct {
    double amount;
    const char* text;
  } amounts[] = {{-250000, "$250K"}, {1234567, "$1.23M"}, {999.6, "$1000"}, {999500, "$1.00M"},
                 {999499, "$999K"},  {0, "$0"},           {1500, "$2K"},    {-12.4, "$12"}};
  for (const auto& a : amounts) EXPECT_EQ(formatCompactDollars(a.amount), a.text) << a.amount;
  // Two limits are at work. Half a percent of 100,000 is 500, yet 900 does not count and 1,000
  // does, so a floor in dollars applies; on 1,000,000 the half percent, 5,000, takes over. The
  // signs of the delta and of the base play no part.
  EXPECT_FALSE(isMeaningfulDelta(900, 100000));
  EXPECT_TRUE(isMeaningfulDelta(-1000, 100000));
  EXPECT_FALSE(isMeaningfulDelta(4999, 1000000));
  EXPECT_TRUE(isMeaningfulDelta(5000, -1000000));
  EXPECT_EQ(deltaPhrase(900, 100000, true).text, "about the same");
  EXPECT_EQ(deltaPhrase(900, 100000, true).tone, DeltaTone::flat);
  // The last argument tells whether higher is better. It changes the tone and not the text: the
  // same 20,000 drop is bad for a balance and good for a cost.
  EXPECT_EQ(deltaPhrase(-20000, 100000, true).text, "$20K lower");
  EXPECT_EQ(deltaPhrase(-20000, 100000, true).tone, DeltaTone::bad);
  EXPECT_EQ(deltaPhrase(-20000, 100000, false).tone, DeltaTone::good);
  EXPECT_EQ(deltaPhrase(3e6, 100000, false).text, "$3.00M higher");
}

TEST(WhatIfAnswer, HeadlinesAndMoneyLasts) {
  EXPECT_EQ(formatMoneyLasts({true, 2065, 95, ""}), "Through 2065 (age 95)");
  EXPECT_EQ(formatMoneyLasts({false, 2058, 88, "Sam"}), "Runs out 2058 (Sam 88)");
  EXPECT_EQ(verdictLabel(WhatIfVerdict::stress, std::nullopt), "Stress");
  EXPECT_EQ(verdictLabel(WhatIfVerdict::stress, 88), "Money runs short at 88");
  EXPECT_EQ(verdictLabel(WhatIfVerdict::sameStress, 85), "Still runs short at 85");
  // An age is passed here too, but it goes into the label for the two stress verdicts and is
  // ignored for a trade-off.
  EXPECT_EQ(verdictLabel(WhatIfVerdict::tradeOff, 85), "Trade-off");
  EXPECT_EQ(verdictLabel(WhatIfVerdict::unchanged, std::nullopt), "Your plan");
}

// Both years are fixed, so the answers do not depend on the clock. They must agree with each
// other, or the call is refused as stale before it gives any figures.
WhatIfOptions options2026() {
  WhatIfOptions o;
  o.originYear = 2026;
  o.currentYear = 2026;
  return o;
}

TEST(WhatIfAnswer, NoChangesIsThePlanItself) {
  const plan::Plan plan = couple();
  const WhatIfResult r = answerWhatIf(plan, nullptr, {}, options2026());
  ASSERT_TRUE(r.ok) << r.error.value_or("refused");
  const WhatIfAnswer& a = *r.answer;
  EXPECT_EQ(a.verdict, WhatIfVerdict::unchanged);
  EXPECT_EQ(a.baseline, a.scenario);
  EXPECT_EQ(a.delta.terminalBalance, 0);
  EXPECT_EQ(a.delta.totalTaxesPaid, 0);
  // Ages are read from the youngest person, Sam (born 1967).
  EXPECT_EQ(a.baseline.netWorthByYear.front().year, 2026);
  EXPECT_EQ(a.baseline.netWorthByYear.front().age, 59);
  // The horizon age follows from the last projected row, by the same rule as the first one: 2026 -
  // 1967 = 59.
  EXPECT_EQ(a.baseline.horizonAge, a.baseline.netWorthByYear.back().year - 1967);
  EXPECT_EQ(a.baseline.moneyLasts.personName, "Sam");
  // Without an age at which the baseline runs out there is nothing to count years from, so the
  // delta must stay empty rather than be 0.
  if (!a.baseline.depletionAge) { EXPECT_FALSE(a.delta.yearsOfMoney); }

  // The baseline's figures are the projection's own.
  engine::SimulateOptions so;
  so.currentYear = 2026;
  so.validateInput = false;
  const engine::SimulationResult direct = engine::simulate(engine::compilePlan(plan), so);
  // Compared exactly, with no tolerance, because the answer must pass the engine's figures through
  // without rounding them.
  EXPECT_EQ(a.baseline.terminalBalance, direct.summary.terminalBalance);
  EXPECT_EQ(a.baseline.totalTaxesPaid, direct.summary.totalTaxesPaid);
}

TEST(WhatIfAnswer, AChangeMovesTheScenarioOnly) {
  const plan::Plan plan = couple();
  const WhatIfResult r =
      answerWhatIf(plan, nullptr, {change(R"({"kind":"oneTimeExpense","year":2031,"amount":200000,"label":"Boat"})")},
                   options2026());
  ASSERT_TRUE(r.ok);
  const WhatIfAnswer& a = *r.answer;
  EXPECT_LE(a.scenario.terminalBalance, a.baseline.terminalBalance);
  // If both sides run out, both can end on the same balance, and the expense then shows in the
  // depletion age instead. Either sign is accepted as proof that the change arrived.
  EXPECT_TRUE(a.delta.terminalBalance < 0 || a.scenario.depletionAge != a.baseline.depletionAge);
  EXPECT_EQ(a.delta.terminalBalance, a.scenario.terminalBalance - a.baseline.terminalBalance);
  EXPECT_NE(a.verdict, WhatIfVerdict::unchanged);
  EXPECT_EQ(a.verdictLine, whatIfVerdict(a.baseline, a.scenario, 1).verdictLine);
  // Answering several lists at once gives the same answers.
  const auto both = answerWhatIfs(
      plan, nullptr, {{}, {change(R"({"kind":"oneTimeExpense","year":2031,"amount":200000,"label":"Boat"})")}},
      options2026());
  // One answer per list, in the order of the lists: the empty list comes first and gives the plan
  // itself.
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[1], r);
  EXPECT_EQ(both[0].answer->verdict, WhatIfVerdict::unchanged);
}

// The two failures are told apart by their fields: a stale origin fills the error text, while a
// change that does not fit leaves it empty and is listed in the refusals. The couple already lives
// in TX, so that move is refused.
TEST(WhatIfAnswer, AStaleOriginOrARefusalGivesNoNumbers) {
  const plan::Plan plan = couple();
  WhatIfOptions stale;
  stale.originYear = 2025;
  stale.currentYear = 2026;
  const WhatIfResult r = answerWhatIf(plan, nullptr, {}, stale);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.answer);
  EXPECT_EQ(r.error.value_or(""), "What-If origin 2025 does not match the first simulated year 2026 for 2026.");
  const WhatIfResult refused =
      answerWhatIf(plan, nullptr, {change(R"({"kind":"moveState","state":"TX"})")}, options2026());
  EXPECT_FALSE(refused.ok);
  EXPECT_FALSE(refused.error);
  ASSERT_EQ(refused.refusals->size(), 1u);
}

TEST(WhatIfAnswer, TheStampSaysUnchangedOnlyWhenTheFiguresAreTheSame) {
  plan::WhatIfStamp stamp;
  stamp.savedAt = "2026-05-01";
  stamp.planHash = "abc:10";
  stamp.depletionAge = 88;
  stamp.terminalBalance = 0;
  stamp.peakNetWorth = 900000;
  WhatIfOutcome now = side(88, 0);
  now.peakNetWorth = 900000;
  // Needs the same plan hash and the same figures; the next case keeps the hash and moves the age
  // from 88 to 85, which gives -3.
  EXPECT_EQ(compareWithStamp(stamp, "abc:10", now).kind, StampComparisonKind::planUnchanged);
  // Same plan, but a new reference-data bundle or year moved the answer.
  WhatIfOutcome moved = side(85, 0);
  moved.peakNetWorth = 900000;
  const StampComparison c = compareWithStamp(stamp, "abc:10", moved);
  EXPECT_EQ(c.kind, StampComparisonKind::changed);
  EXPECT_EQ(c.depletionMoved, -3);
  // The stamp ran out at 88 and the plan now lasts, so there is no new age to subtract from.
  const StampComparison fixed = compareWithStamp(stamp, "other:10", side(std::nullopt, 5e5));
  EXPECT_TRUE(fixed.fixedSince);
  EXPECT_FALSE(fixed.depletionMoved);
  EXPECT_EQ(stampFigureLine(stamp),
            "Saved 2026-05-01, when it said money lasted age 88. That figure is history, not an answer for today's "
            "plan.");
  stamp.depletionAge.reset();
  EXPECT_EQ(stampFigureLine(stamp),
            "Saved 2026-05-01, when it said money lasted the whole plan. That figure is history, not an answer for "
            "today's plan.");
}

}  // namespace
}  // namespace vel::whatif
