/*
 * Tests changed copies of the plan with full projections until one meets the target, one lever at
 * a time. Working years are scanned upward; contributions and the flat return are tried at both
 * ends of their range and then bisected; spending is handed to solveSpendingHeadroom. The
 * bisections keep a failing value below and a passing value above, so they rely on more
 * contributions or a higher return not turning a pass into a failure. solveOnTrack starts each
 * lever from the same plan, so no answer builds on another.
 */
#include "decisions/on_track.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "decisions/retirement_timing.hpp"
#include "plan/income_lookup.hpp"
#include "projection/compile.hpp"
#include "projection/compile_household.hpp"
#include "projection/result_checks.hpp"
#include "risk/draws.hpp"
#include "rules/household/contributions.hpp"

namespace vel::decisions {

namespace {

// The typical long-run return of a diversified and of an equity-heavy portfolio.
constexpr double kPlausibleReturn = 0.07;
constexpr double kAggressiveReturn = 0.09;

LeverResult leverOf(LeverKind kind, OnTrackTarget target) {
  LeverResult r;
  r.lever = kind;
  r.target = target;
  return r;
}

// The test receives the candidate as well as its result, because the essentials target compiles
// the plan it judges. Each call costs a full projection.
bool passes(const plan::Plan& candidate, const SearchContext& ctx, const SuccessTest& test, SearchProgress& progress) {
  const engine::SimulationResult r = projectCandidate(candidate, ctx, progress);
  return test(r, candidate);
}

// Falls back to the plan's start year when the person is absent or has no retirement year, so a
// plan without a spouse still yields a year to shift.
int64_t retirementYearOf(const plan::Plan& plan, plan::IndividualId id) {
  for (const plan::Individual& p : plan.individuals)
    if (p.id == id && p.retirementYear.hasValue()) return *p.retirementYear.value();
  return plan.retirement.startYear;
}

// Multiplies the share of pay, so contributions grow in proportion in each account that has a
// source; accounts without one stay as they are.
plan::Plan withContributionScale(const plan::Plan& plan, double k) {
  plan::Plan copy = plan;
  for (plan::Investment& inv : copy.investments)
    if (auto* source = inv.contributionSource.value()) source->percentOfPay *= k;
  return copy;
}

}  // namespace

SuccessTest onTrackTest(OnTrackTarget target, int64_t currentYear) {
  if (target == OnTrackTarget::moneyLasts)
    return [](const engine::SimulationResult& r, const plan::Plan&) { return r.summary.moneyLastedFullHorizon; };
  // The year is captured by value, as the returned test outlives this call. Costs come from
  // compiling the copy under test, so a lever that changes the plan is judged on its own costs.
  return [currentYear](const engine::SimulationResult& r, const plan::Plan& p) {
    const engine::EnginePlan compiled = engine::compilePlan(p);
    return engine::checkEssentialsFloor(compiled, compiled.costs, engine::resultRowFacts(r),
                                        r.summary.moneyLastedFullHorizon, currentYear)
        .floorHeldFullHorizon;
  };
}

LeverResult solveSpendingLever(const plan::Plan& plan, const SearchContext& ctx, OnTrackTarget target) {
  const HeadroomResult h = solveSpendingHeadroom(plan, ctx, onTrackTest(target, ctx.currentYear));
  LeverResult r = leverOf(LeverKind::spending, target);
  r.solved = h.headroomMonthlyToday;
  r.alreadyMet = h.currentlySucceeds;
  r.atCeiling = h.atCeiling;
  r.belowFloor = h.belowFloor;
  return r;
}

LeverResult solveWorkingYears(const plan::Plan& plan, const SearchContext& ctx, OnTrackTarget target) {
  const SuccessTest test = onTrackTest(target, ctx.currentYear);
  // Sized for the longest scan: the unchanged plan plus each extra year, 16 projections.
  SearchProgress progress(ctx, 1 + kMaxExtraWorkingYears);
  const int64_t p = retirementYearOf(plan, plan::IndividualId::primary);
  const int64_t s = retirementYearOf(plan, plan::IndividualId::spouse);
  LeverResult r = leverOf(LeverKind::workingYears, target);
  // Counting up from 0 makes the first pass the smallest number of years, and needs no assumption
  // that later retirement keeps passing. Both people move by the same n.
  for (int n = 0; n <= kMaxExtraWorkingYears; ++n) {
    if (passes(retirementYearVariant(plan, p + n, s + n).plan, ctx, test, progress)) {
      r.solved = n;
      r.alreadyMet = n == 0;
      return r;
    }
  }
  r.belowFloor = true;
  return r;
}

LeverResult solveContributionScale(const plan::Plan& plan, const SearchContext& ctx, OnTrackTarget target) {
  const SuccessTest test = onTrackTest(target, ctx.currentYear);
  // Two end tests plus at most 20 halvings.
  SearchProgress progress(ctx, 2 + 20);
  LeverResult r = leverOf(LeverKind::contributions, target);
  // Dollars a year contributed at scale 1. It turns a scale into money: with a base of 12,000, a
  // scale of 1.5 means 500 more a month.
  double base = 0;
  for (const plan::Investment& inv : plan.investments)
    if (const auto* source = inv.contributionSource.value())
      base += plan::contributionPay(plan, *source) * source->percentOfPay;
  auto testAt = [&](double k) { return passes(withContributionScale(plan, k), ctx, test, progress); };
  if (base == 0) {
    r.alreadyMet = testAt(1);  // the lever does not apply
    return r;
  }
  // Scale 1 must fail before bisecting, since it becomes the failing lower bound; the maximum must
  // likewise pass to become the upper one.
  if (testAt(1)) {
    r.solved = 0;
    r.alreadyMet = true;
    r.contributionOverflowMonthly = 0;
    return r;
  }
  if (!testAt(kMaxContributionScale)) {
    r.belowFloor = true;
    return r;
  }
  double lo = 1, hi = kMaxContributionScale;
  // Stops once the bracket is worth 5 dollars a month or less. With a base of 12,000 it starts
  // 9,000 a month wide and takes 11 halvings to reach about 4.39.
  for (int i = 0; i < 20 && (hi - lo) * base / 12 > 5; ++i) {
    const double mid = (lo + hi) / 2;
    (testAt(mid) ? hi : lo) = mid;
  }
  // Taken from hi, the last scale that passed, and not from the midpoint, which may be untested.
  // Only the part above today's contributions is reported.
  r.solved = (hi - 1) * base / 12;
  // What the scaled contributions would put above each account's own limit.
  double overflow = 0;
  const engine::ContributionPlan contributions = engine::compileContributionPlan(plan);
  const engine::ContributionTables tables =
      ctx.refData ? engine::contributionTablesFrom(ctx.refData->typed.federal) : engine::ContributionTables{};
  const int64_t taxYear = ctx.refData ? ctx.refData->typed.taxYear : ctx.currentYear;
  for (const plan::Investment& inv : plan.investments) {
    const auto* source = inv.contributionSource.value();
    if (!source) continue;
    // Limits are compiled from the unscaled plan, and a limit that is not finite counts as no cap.
    // A yearly 10,000 scaled by 3 against a limit of 20,000 adds 10,000 here, about 833 a month.
    const double limit =
        engine::contributionLimitFor(engine::compileContributionAccount(inv), contributions, taxYear, tables);
    if (std::isfinite(limit))
      overflow += std::max(0.0, plan::contributionPay(plan, *source) * source->percentOfPay * hi - limit);
  }
  r.contributionOverflowMonthly = overflow / 12;
  return r;
}

LeverResult solveRequiredReturn(const plan::Plan& plan, const SearchContext& ctx, OnTrackTarget target) {
  const SuccessTest test = onTrackTest(target, ctx.currentYear);
  SearchProgress progress(ctx, 2 + 20);
  LeverResult r = leverOf(LeverKind::requiredReturn, target);
  plan::Plan flat = plan;
  // Account rates of their own would bypass the swept rate. The copy is reused between tests,
  // which is enough because each one replaces the target return.
  risk::clearAccountRateOverrides(flat);
  auto testAt = [&](double rate) {
    plan::ConstantRate c;
    c.ratePerYear = rate;
    flat.retirement.targetReturn = plan::RateSchedule{c};
    return passes(flat, ctx, test, progress);
  };
  if (testAt(0)) {
    r.solved = 0;
    r.alreadyMet = true;
    return r;
  }
  if (!testAt(kMaxRequiredReturn)) {
    r.belowFloor = true;
    return r;
  }
  double lo = 0, hi = kMaxRequiredReturn;
  // From 0.15 the bracket needs 8 halvings to fall below 0.001, so the answer is at most a tenth
  // of a percentage point above the failing bound.
  for (int i = 0; i < 20 && hi - lo > 0.001; ++i) {
    const double mid = (lo + hi) / 2;
    (testAt(mid) ? hi : lo) = mid;
  }
  r.solved = hi;
  r.alreadyMet = hi <= assumedReturn(plan);
  return r;
}

double assumedReturn(const plan::Plan& plan) {
  const plan::RateSchedule& s = plan.retirement.targetReturn;
  if (const auto* c = std::get_if<plan::ConstantRate>(&s.value)) return c->ratePerYear;
  // std::get throws if the schedule holds neither of the two kinds handled here.
  const auto& perYear = std::get<plan::PerYearRate>(s.value);
  return perYear.ratesByYearOffset.empty() ? 0 : perYear.ratesByYearOffset.front();
}

// The order of the checks matters: the plan's own assumption comes first, so 8 % required against
// 8 % assumed already works, although it lies above the plausible band.
ReturnVerdict returnVerdictBand(double required, double assumed) {
  if (required <= assumed)
    return {ReturnBand::already_works, "Your plan already works at the return it currently assumes."};
  if (required <= kPlausibleReturn)
    return {ReturnBand::plausible,
            "Within the range a diversified portfolio has historically delivered over long periods — though no "
            "return is guaranteed, and a bad sequence early still hurts."};
  if (required <= kAggressiveReturn)
    return {ReturnBand::aggressive,
            "Above a typical balanced portfolio's long-run average. Achievable only with high equity exposure and a "
            "good sequence of returns — which is a risk, not a plan."};
  return {ReturnBand::implausible,
          "This is not an investment plan, it's a hope. No allocation reliably delivers this. One of the other levers "
          "is the real answer."};
}

OnTrackLevers solveOnTrack(const plan::Plan& plan, const SearchContext& ctx, OnTrackTarget target) {
  SearchContext quiet = ctx;
  // The working-years, contribution and return solvers each begin a progress count of their own,
  // so a shared callback would see the count restart.
  quiet.onProgress = nullptr;
  OnTrackLevers out;
  out.spending = solveSpendingLever(plan, quiet, target);
  out.workingYears = solveWorkingYears(plan, quiet, target);
  out.contributions = solveContributionScale(plan, quiet, target);
  out.requiredReturn = solveRequiredReturn(plan, quiet, target);
  out.assumedReturn = assumedReturn(plan);
  if (out.requiredReturn.solved) out.returnVerdict = returnVerdictBand(*out.requiredReturn.solved, out.assumedReturn);
  return out;
}

plan::Plan applySpendingLever(const plan::Plan& plan, double monthlyChange) {
  const double monthly = annualSpendingToday(plan) / 12;
  // Guards the division below. Otherwise 60,000 a year is 5,000 a month, and a change of -500
  // gives a factor of 0.9.
  if (monthly == 0) return plan;
  return withScaledSpending(plan, 1 + monthlyChange / monthly);
}

}  // namespace vel::decisions
