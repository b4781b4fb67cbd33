// The on-track levers against coarse scans of the same tests, the required return's
// bands, and the spending lever leaving the program's own lines alone.
#include <gtest/gtest.h>

#include "decisions/confidence.hpp"
#include "decisions/on_track.hpp"
#include "decisions/retirement_timing.hpp"
#include "risk/draws.hpp"
#include "tests/support/plan_record.hpp"
#include "tests/support/search_context.hpp"

namespace vel::decisions {
namespace {

// Pat, 60, earns 90,000 until retiring in 2029, saves 6 % of it in a 401(k), and then
// spends 70,000 a year from 500,000 growing at 4 % with Social Security from 67: short
// of lasting to 95 as it stands.
plan::Plan saver() {
  // Later tests reach into this plan by position: investments[0] must stay the pay-linked 401(k),
  // and budget[0] and budget[1] the 50,000 and 20,000 lines. The contribution finds its pay
  // through the income id "wages", and the wages' last year, 2028, has to stay one before the 2029
  // retirement.
  return support::planRecord(
      {{"individuals", {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1966-03-01"}, {"retirementYear", 2029}}}},
       {"investments",
        {{{"id", "k401"},
          {"description", "401(k)"},
          {"bucket", "401k"},
          {"balance", 250000},
          {"ownedBy", "primary"},
          {"contributionSource", {{"incomeId", "wages"}, {"percentOfPay", 0.06}}}},
         {{"id", "brk"},
          {"description", "Brokerage"},
          {"bucket", "taxable"},
          {"balance", 250000},
          {"costBasis", 250000},
          {"ownedBy", "primary"}}}},
       {"budget",
        {{{"id", "living"},
          {"description", "Living"},
          {"category", "Food"},
          {"amount", 50000},
          {"frequency", "annual"}},
         {{"id", "travel"},
          {"description", "Travel"},
          {"category", "Travel"},
          {"amount", 20000},
          {"frequency", "annual"},
          {"priority", "Optional"}}}},
       {"income",
        {{{"kind", "recurring"},
          {"id", "wages"},
          {"description", "Salary"},
          {"attributedTo", "primary"},
          {"monthlyAmountTodayDollars", 7500},
          {"startYear", 2026},
          {"stopYear", 2028},
          {"escalation", {{"kind", "none"}}},
          {"taxTreatment", "ordinary"},
          {"category", "employment"}},
         {{"kind", "recurring"},
          {"id", "ss"},
          {"description", "Social Security"},
          {"attributedTo", "primary"},
          {"monthlyAmountTodayDollars", 2000},
          {"startYear", 2033},
          {"escalation", {{"kind", "none"}}},
          {"taxTreatment", "social-security"},
          {"ssaPia", 2000},
          {"ssaClaimAge", 67}}}},
       {"retirement",
        {{"startYear", 2029}, {"horizonYears", 32}, {"targetReturn", {{"kind", "constant"}, {"ratePerYear", 0.04}}}}}});
}

// Projects the plan and applies the target's own test to the result. The scans below use it to
// find answers without going through the lever solvers.
bool meets(const plan::Plan& p, OnTrackTarget target) {
  return onTrackTest(target, 2026)(projectCandidate(p, support::searchContext()), p);
}

// Each lever is solved, then found again by stepping over a grid with meets. The solver may be
// finer than the grid, so its answer must fall within one grid step of the scan's, on the correct
// side.
TEST(OnTrack, LeversAgreeWithCoarseScans) {
  const plan::Plan p = saver();
  const SearchContext ctx = support::searchContext();
  for (OnTrackTarget target : {OnTrackTarget::moneyLasts, OnTrackTarget::floorHolds}) {
    SCOPED_TRACE(toString(target));
    // If the plan already met the target there would be no shortfall for the levers to close, and
    // the comparisons below would show little.
    ASSERT_FALSE(meets(p, target));

    // Spending: the largest multiplier on a 0.1 grid that meets the target.
    const double monthly = annualSpendingToday(p) / 12;
    const LeverResult spending = solveSpendingLever(p, ctx, target);
    ASSERT_TRUE(spending.solved);
    EXPECT_FALSE(spending.alreadyMet);
    double best = 0;
    // Each success overwrites best, so the largest passing multiplier remains. The bound sits
    // slightly above 1 because repeated additions of 0.1 may not land on 1 exactly.
    for (double m = 0.3; m <= 1.0001; m += 0.1)
      if (meets(withScaledSpending(p, m), target)) best = m;
    ASSERT_GT(best, 0);
    // The lever answers in dollars a month, so it is turned back into a multiplier. Against 70,000
    // / 12, about 5,833 a month, a change of −1,000 would be about 0.829.
    const double multiplier = 1 + *spending.solved / monthly;
    EXPECT_GE(multiplier, best - 1e-9);
    EXPECT_LE(multiplier, best + 0.1);

    // Working longer: the first whole year that meets it.
    const LeverResult working = solveWorkingYears(p, ctx, target);
    std::optional<double> firstYear;
    // The scan starts at no extra years and stops at the first success. If nothing passes up to
    // kMaxExtraWorkingYears, firstYear stays empty and the solver must have no answer either.
    for (int n = 0; n <= kMaxExtraWorkingYears && !firstYear; ++n)
      if (meets(retirementYearVariant(p, 2029 + n, 2029 + n).plan, target)) firstYear = n;
    EXPECT_EQ(working.solved, firstYear);

    // The required return: the first rate on a 1 % grid that meets it.
    const LeverResult required = solveRequiredReturn(p, ctx, target);
    ASSERT_TRUE(required.solved);
    double firstRate = -1;
    for (int i = 0; i <= 15 && firstRate < 0; ++i) {
      plan::Plan flat = p;
      // Accounts with a rate of their own would not follow the plan-wide return, so those rates
      // are cleared before the scanned rate is set.
      risk::clearAccountRateOverrides(flat);
      plan::ConstantRate rate;
      rate.ratePerYear = i / 100.0;
      flat.retirement.targetReturn = plan::RateSchedule{rate};
      if (meets(flat, target)) firstRate = i / 100.0;
    }
    // If 6 % were the first passing rate, the answer would have to lie above 5 % and at most at 6
    // %. A scan that finds nothing leaves firstRate at −1, and the upper bound then fails for any
    // ordinary rate.
    EXPECT_GT(*required.solved, firstRate - 0.01);
    EXPECT_LE(*required.solved, firstRate + 1e-12);
    EXPECT_EQ(required.alreadyMet, *required.solved <= 0.04);

    // Contributing more: the first scale on a 0.5 grid that meets it, when any does.
    const LeverResult more = solveContributionScale(p, ctx, target);
    // The saving today is 5,400 a year, or 450 a month, and the lever reports the extra dollars a
    // month. An answer of 450 is thus a scale of 2.
    const double base = 90000 * 0.06;
    std::optional<double> firstScale;
    // Steps of 0.5 are exact in floating point, so the scan really reaches 10, which is 60 % of
    // pay.
    for (double k = 1; k <= 10 && !firstScale; k += 0.5) {
      plan::Plan scaled = p;
      scaled.investments[0].contributionSource.value()->percentOfPay = 0.06 * k;
      if (meets(scaled, target)) firstScale = k;
    }
    if (firstScale) {
      ASSERT_TRUE(more.solved);
      const double k = 1 + *more.solved / (base / 12);
      EXPECT_GT(k, *firstScale - 0.5);
      EXPECT_LE(k, *firstScale + 1e-9);
    } else {
      // When even the largest scanned scale falls short, the solver must give no amount and say so
      // through belowFloor, which sets this apart from a lever that does not apply.
      EXPECT_FALSE(more.solved);
      EXPECT_TRUE(more.belowFloor);
    }
  }
}

// A fixed 5,000 a year has no percentage of pay to scale. The result must have no answer and
// neither flag set, so a caller can tell "does not apply" from "tried and not enough".
TEST(OnTrack, ContributionLeverNeedsPayLinkedSaving) {
  plan::Plan flat = saver();
  flat.investments[0].contributionSource.setNull();
  flat.investments[0].annualContribution = 5000;
  const LeverResult r = solveContributionScale(flat, support::searchContext(), OnTrackTarget::moneyLasts);
  EXPECT_FALSE(r.solved);
  EXPECT_FALSE(r.belowFloor);
  EXPECT_FALSE(r.alreadyMet);
}

TEST(OnTrack, ReturnBands) {
  struct Case {
    double required, assumed;
    ReturnBand band;
  };
  // The cases sit on the band edges: with 5 % assumed, 7 % is still plausible and 9 % still
  // aggressive, and a little more moves each up a band. In doubles 0.07 − 0.05 comes out just
  // above 0.02, so a limit on the difference needs a tolerance. A 7 % requirement already works
  // when 7.5 % is assumed.
  for (const Case& c : {Case{0.07, 0.05, ReturnBand::plausible}, Case{0.0705, 0.05, ReturnBand::aggressive},
                        Case{0.07, 0.075, ReturnBand::already_works}, Case{0.09, 0.05, ReturnBand::aggressive},
                        Case{0.0901, 0.05, ReturnBand::implausible}}) {
    EXPECT_EQ(returnVerdictBand(c.required, c.assumed).band, c.band) << c.required << " " << c.assumed;
  }
  EXPECT_EQ(returnVerdictBand(0.03, 0.04).sentence, "Your plan already works at the return it currently assumes.");
}

TEST(OnTrack, SpendingLeverLeavesSystemLinesAlone) {
  plan::Plan p = saver();
  // Copied from a user line, so what sets it apart is the systemManaged mark along with its id and
  // amount.
  plan::BudgetLineItem localTax = p.budget[0];
  localTax.id = "sys-alternative-local-tax";
  localTax.amount = 1200;
  localTax.systemManaged = plan::SystemManagedLine::alternative_local_tax;
  p.budget.push_back(localTax);
  plan::MedicalItem partB;
  partB.id = "med-medicare-part-b-combined";
  partB.description = "Medicare Part B";
  partB.amount = 185;
  p.medical.combined.push_back(partB);
  // Only the user's 50,000 + 20,000 count; the 1,200 local tax and the 185 Part B premium stay
  // out, which makes 70,000 the base for the cut below.
  EXPECT_EQ(annualSpendingToday(p), 70000);
  // A cut of 1,000 a month from 70,000 a year scales the user's lines by 58/70.
  const plan::Plan cut = applySpendingLever(p, -1000);
  EXPECT_NEAR(cut.budget[0].amount, 50000 * 58.0 / 70, 1e-6);
  EXPECT_NEAR(cut.budget[1].amount, 20000 * 58.0 / 70, 1e-6);
  EXPECT_EQ(cut.budget[2].amount, 1200);
  EXPECT_EQ(cut.medical.combined[0].amount, 185);
  plan::Plan none = p;
  none.budget.clear();
  none.medical.combined.clear();
  // With no spending left there is nothing to scale, and the plan must come back unchanged instead
  // of being divided by a zero total.
  EXPECT_EQ(applySpendingLever(none, -1000), none);
}

TEST(OnTrack, EssentialsCoveredIsTheLooserHeadroomTest) {
  const plan::Plan p = saver();
  const SearchContext ctx = support::searchContext();
  // Both solves use the same plan and context and differ only in the success test. Spending that
  // passes the stricter test should pass the looser one too, so the floor's multiplier can be
  // equal but not lower.
  const HeadroomResult lasts = solveSpendingHeadroom(p, ctx, onTrackTest(OnTrackTarget::moneyLasts, 2026));
  const HeadroomResult floor = solveSpendingHeadroom(p, ctx, onTrackTest(OnTrackTarget::floorHolds, 2026));
  EXPECT_GE(floor.breakevenMultiplier, lasts.breakevenMultiplier);
}

TEST(Confidence, PairedPathsOfTheSamePlanAllTie) {
  const plan::Plan p = saver();
  risk::MonteCarloOptions draw;
  draw.nPaths = 12;
  draw.stdDev = 0.12;
  // The fixed seed makes the draws repeatable, and both plans are measured on the same paths, so
  // any difference on a path comes from the plans and not from luck.
  draw.seed = 7;
  const StrategyConfidence same =
      strategyConfidence(p, p, support::searchContext(), draw, ConfidenceMetric::terminalNetWorth);
  EXPECT_EQ(same.nPaths, 12);
  EXPECT_EQ(same.tiedPaths, 12);
  // A tie is not a win: twelve ties out of twelve paths give a win rate of 0, not 1.
  EXPECT_EQ(same.winRate, 0);
  EXPECT_EQ(same.current, same.candidate);
  EXPECT_EQ(same.medianPathDifference, 0);

  // Spending less leaves at least as much on every path.
  const plan::Plan frugal = withScaledSpending(p, 0.8);
  const StrategyConfidence better =
      strategyConfidence(p, frugal, support::searchContext(), draw, ConfidenceMetric::terminalNetWorth);
  // A rate of 1 requires the frugal plan to come out strictly ahead on all twelve paths, since
  // ties do not count.
  EXPECT_EQ(better.winRate, 1);
  EXPECT_GE(better.worstPathDifference, 0);
  EXPECT_GE(better.candidate.successRate, better.current.successRate);
  EXPECT_LE(better.candidate.terminalNetWorth.p10, better.candidate.terminalNetWorth.p90);

  draw.nPaths = 0;
  const StrategyConfidence none =
      strategyConfidence(p, frugal, support::searchContext(), draw, ConfidenceMetric::lifetimeTax);
  // With zero paths there is nothing to average or rank, so only the path count and the requested
  // metric are set and the other fields keep their defaults.
  EXPECT_EQ(none, (StrategyConfidence{0, ConfidenceMetric::lifetimeTax}));
}

}  // namespace
}  // namespace vel::decisions
