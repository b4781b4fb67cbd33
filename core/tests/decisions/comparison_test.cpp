// The staged comparison: the stamp, the break-even bisection against a brute-force
// sweep, the swept specs and the ranking card's cost materiality.
#include <gtest/gtest.h>

#include <variant>

#include "decisions/claim_edits.hpp"
#include "decisions/comparison.hpp"
#include "decisions/living_standard.hpp"
#include "tests/support/plan_record.hpp"
#include "tests/support/search_context.hpp"

namespace vel::decisions {
namespace {

// Sets only the three fields given and leaves the rest of RunSummary at its defaults, so a test
// that needs surcharge or subsidy amounts assigns them afterwards.
RunSummary summary(double terminal, double tax = 0, bool lasted = true) {
  RunSummary s;
  s.terminalBalance = terminal;
  s.totalTax = tax;
  s.moneyLastedFullHorizon = lasted;
  return s;
}

// Pat, 66 in 2026, with a PIA of 2,000, two million invested at no return and 40,000 a
// year to spend: claiming at 62 or at 70 only moves when the benefits arrive.
plan::Plan comparisonRetiree() {
  // The cost basis equals the balance, so the account starts with no unrealized gain. The plan
  // runs 20 years from 2026, when Pat turns 66, which gives the end age of 86 that the spec tests
  // count from.
  return support::planRecord({{"individuals", {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1960-05-01"}}}},
                              {"investments",
                               {{{"id", "brk"},
                                 {"description", "Brokerage"},
                                 {"bucket", "taxable"},
                                 {"balance", 2000000},
                                 {"costBasis", 2000000},
                                 {"ownedBy", "primary"}}}},
                              {"budget",
                               {{{"id", "food"},
                                 {"description", "Living"},
                                 {"category", "Food"},
                                 {"amount", 40000},
                                 {"frequency", "annual"}}}},
                              {"income",
                               {{{"kind", "recurring"},
                                 {"id", "ss"},
                                 {"description", "Pat's Social Security"},
                                 {"attributedTo", "primary"},
                                 {"monthlyAmountTodayDollars", 2000},
                                 {"startYear", 2027},
                                 {"escalation", {{"kind", "none"}}},
                                 {"taxTreatment", "social-security"},
                                 {"ssaPia", 2000},
                                 {"ssaClaimAge", 67}}}},
                              {"retirement", {{"startYear", 2026}, {"horizonYears", 20}}}});
}

TEST(Comparison, StampRoundsToTheDollar) {
  // Each entry is key, terminal balance and total tax joined by colons, with a bar between
  // entries. 1000.5 goes up to 1001, 50.49 down to 50 and -3.2 to -3, so changes below a dollar
  // need not alter the stamp.
  EXPECT_EQ(comparisonStamp({{"a", summary(1000.5, 50.49)}, {"b", summary(-3.2, 0)}}), "a:1001:50|b:-3:0");
  EXPECT_EQ(comparisonStamp({}), "");
}

TEST(Comparison, SpecsSweepTheirAssumption) {
  const plan::Plan p = comparisonRetiree();  // ends at 86
  const BreakEvenSpec life = lifeExpectancyBreakEvenSpec(p);
  EXPECT_EQ(life.lo, 70);
  EXPECT_EQ(life.hi, 100);
  // The swept end age is turned into a horizon counted from age 66: 90 gives 24 years. An end age
  // of 50 would give -16, so the horizon is held at one year.
  EXPECT_EQ(life.apply(p, 90).retirement.horizonYears, 24);
  EXPECT_EQ(life.apply(p, 50).retirement.horizonYears, 1);
  plan::Plan long_ = p;
  long_.retirement.horizonYears = 50;  // ends at 116: the sweep widens to a year past it
  EXPECT_EQ(lifeExpectancyBreakEvenSpec(long_).hi, 117);
  const BreakEvenSpec ret = returnBreakEvenSpec();
  // The return written by the spec must read back exactly through constantTargetReturn, which the
  // flip test below relies on to see the swept value.
  EXPECT_EQ(constantTargetReturn(ret.apply(p, 0.031)), 0.031);
  EXPECT_EQ(ret.resolution, 0.0005);
}

TEST(Comparison, BreakEvenMatchesABruteForceSweep) {
  const plan::Plan p = comparisonRetiree();
  const SearchContext ctx = support::searchContext();
  const BreakEvenSpec spec = lifeExpectancyBreakEvenSpec(p);
  // Ranks both claim ages afresh on every swept plan. The keys given here are the strings that
  // come back as winnerAtLo and winnerAtHi.
  const RebuildOptions rebuild = [&](const plan::Plan& swept) {
    return claimAgeComparison(swept, ctx, "ss", {{"age-62", 62}, {"age-70", 70}});
  };
  const BreakEvenResult r = findBreakEven(p, spec, rebuild);
  // With a short life the early claim has paid more in total; with a long one the larger benefit
  // from 70 overtakes it. The two ends must disagree for there to be a flip to bisect.
  EXPECT_EQ(r.winnerAtLo, "age-62");
  EXPECT_EQ(r.winnerAtHi, "age-70");
  ASSERT_TRUE(r.value);
  EXPECT_LE(r.iterations, kBreakEvenMaxRankings);

  // The first value of a half-year sweep at which claiming at 70 wins.
  std::optional<double> flip;
  for (double v = spec.lo; v <= spec.hi && !flip; v += spec.resolution)
    if (rankedWinner(rebuild(spec.apply(p, v))) == "age-70") flip = v;
  ASSERT_TRUE(flip);
  // The sweep only shows that the flip lies within the step ending at its first hit, so the step's
  // midpoint is compared. If 82 were the first hit at a half-year step, the midpoint would be
  // 81.75 and answers from 81.25 to 82.25 would pass.
  EXPECT_NEAR(*r.value, *flip - spec.resolution / 2, spec.resolution);
  // One step to either side of the answer the winner must already differ, which ties the value to
  // the border itself and not just to the sweep.
  EXPECT_EQ(rankedWinner(rebuild(spec.apply(p, *r.value - spec.resolution))), "age-62");
  EXPECT_EQ(rankedWinner(rebuild(spec.apply(p, *r.value + spec.resolution))), "age-70");
}

TEST(Comparison, ClaimAgeRowsChangeOnlyTheStream) {
  const plan::Plan p = comparisonRetiree();
  const auto rows = simulateClaimAges(p, support::searchContext(), "ss", {62, 67 + 4 / 12.0, 70});
  ASSERT_EQ(rows.size(), 3u);
  const auto& s = std::get<plan::RecurringIncome>(rows[1].plan.income[0].value);
  // 67 years 4 months is 67 × 12 + 4 = 808 months. For a May 1960 birth that age falls in 2027,
  // hence the start year below.
  EXPECT_EQ(s.ssaClaimAgeMonths, 808);
  EXPECT_EQ(s.startYear, 2027);
  EXPECT_EQ(rows[2].plan.investments, p.investments);
  // Different terminal balances show that the claim age reaches the projection and not just the
  // stored stream.
  EXPECT_NE(rows[0].summary.terminalBalance, rows[2].summary.terminalBalance);
  // An unknown stream id gives an empty list, not an error.
  EXPECT_TRUE(simulateClaimAges(p, support::searchContext(), "nobody", {62}).empty());
}

TEST(Comparison, BreakEvenWithoutAFlip) {
  const plan::Plan p = comparisonRetiree();
  const BreakEvenSpec spec = returnBreakEvenSpec();
  int calls = 0;
  // Counts the rankings actually run. The same option wins at both ends, so the search stops after
  // those two without bisecting, and the reported iterations must agree with the count.
  const BreakEvenResult same = findBreakEven(p, spec, [&](const plan::Plan&) {
    ++calls;
    return std::vector<KeyedOutcome>{{"x", summary(2)}, {"y", summary(1)}};
  });
  EXPECT_FALSE(same.value);
  EXPECT_EQ(same.winnerAtLo, "x");
  EXPECT_EQ(same.winnerAtHi, "x");
  EXPECT_EQ(same.iterations, 2);
  EXPECT_EQ(calls, 2);
  // A single option has no rival, so nothing is ranked: zero iterations and empty winner keys.
  const BreakEvenResult none = findBreakEven(p, spec, [](const plan::Plan&) {
    return std::vector<KeyedOutcome>{{"x", summary(2)}};
  });
  EXPECT_FALSE(none.value);
  EXPECT_EQ(none.winnerAtLo, "");
  EXPECT_EQ(none.iterations, 0);
  // A flip at a 2 % return, found within the resolution in at most 24 rankings.
  const BreakEvenResult flip = findBreakEven(p, spec, [](const plan::Plan& swept) {
    // Bonds end at 120 - 1000r against a flat 100 for stocks: 110 at a 1 % return, 90 at 3 %, and
    // level at exactly 2 %.
    const double r = constantTargetReturn(swept);
    return std::vector<KeyedOutcome>{{"bonds", summary(120 - 1000 * r)}, {"stocks", summary(100)}};
  });
  ASSERT_TRUE(flip.value);
  EXPECT_NEAR(*flip.value, 0.02, spec.resolution);
  EXPECT_EQ(flip.winnerAtLo, "bonds");
}

TEST(Comparison, RankingCardGradesTheCostSpread) {
  struct Case {
    double costA, costB;
    Materiality expected;
  };
  // Opposite signs: the spread of 20,000 over the largest cost, 10,000, is 2.
  for (const Case& c : {Case{-10000, 10000, Materiality::decisive}, Case{100000, 100500, Materiality::noise},
                        Case{100000, 102000, Materiality::meaningful}, Case{0, 0, Materiality::noise}}) {
    // Only the tax differs between the two, so it is the whole cost. 500 over 100,500 is about 0.5
    // %, noise; 2,000 over 102,000 is about 2 %, meaningful. Two zero costs must grade as noise
    // despite the zero divisor.
    const auto r = buildOptionRanking({{"a", "A", summary(0, c.costA), std::nullopt, std::nullopt, {}},
                                       {"b", "B", summary(0, c.costB), std::nullopt, std::nullopt, {}}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->materiality, c.expected) << c.costA << " " << c.costB;
    EXPECT_EQ(r->materialityNote, materialityNote(c.expected));
  }

  // The surcharge adds to the cost and the subsidy reduces it: 1000 + 300 - 100 = 1200. Monthly
  // spending is the yearly living standard over twelve, 60,000 / 12 = 5,000.
  RunSummary withSurcharge = summary(0, 1000);
  withSurcharge.irmaaSurcharge = 300;
  withSurcharge.acaSubsidy = 100;
  const auto r = buildOptionRanking(
      {{"keep", "Keep", withSurcharge, LivingStandard{60000, false}, "Suits most", OptionEffort::periodic_review},
       {"sell", "Sell", summary(0, 1000), LivingStandard{90000, true}, std::nullopt, OptionEffort::one_time}});
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->refusal);
  // Option labels follow the position in the input, not the label passed in.
  EXPECT_EQ(r->options[0].optionLabel, "Option A");
  EXPECT_EQ(r->options[1].optionLabel, "Option B");
  EXPECT_EQ(r->options[0].cost.totalCost, 1200);
  EXPECT_EQ(r->options[0].cost.monthlySpending, 5000);
  EXPECT_FALSE(r->options[1].cost.monthlySpending);  // infeasible: no spending line
  EXPECT_EQ(r->options[0].effortLabel, "Set once, worth revisiting if circumstances change");
  EXPECT_TRUE(r->options[0].effortNote);
  EXPECT_FALSE(r->options[1].effortNote);

  // Fewer than two options gives no ranking at all, while too many gives a ranking that holds a
  // refusal and no options. Callers have to check for both.
  EXPECT_FALSE(buildOptionRanking({{"a", "A", summary(0), std::nullopt, std::nullopt, {}}}));
  const auto seven = buildOptionRanking(std::vector<RankingInput>(7, {"a", "A", summary(0), std::nullopt, {}, {}}));
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven->refusal, "buildOptionRanking supports at most 6 options, got 7");
  EXPECT_TRUE(seven->options.empty());
}

TEST(Comparison, OptionStandardsAreEachPlansOwnSolve) {
  const plan::Plan p = comparisonRetiree();
  const SearchContext ctx = support::searchContext();
  const auto standards = solveOptionStandards({p}, ctx, 0);
  ASSERT_EQ(standards.size(), 1u);
  ASSERT_TRUE(standards[0]);
  const LivingStandardResult direct = solveLivingStandard(p, ctx, 1, 0);
  // Compared exactly, not within a tolerance: the batch must return the same solve a direct call
  // gives for that plan.
  EXPECT_EQ(standards[0]->householdYear1Today, direct.householdYear1Today);
  EXPECT_EQ(standards[0]->floorInfeasible, direct.floorInfeasible);
}

}  // namespace
}  // namespace vel::decisions
