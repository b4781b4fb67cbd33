#pragma once
// Whether the plan meets a target and how far each of four levers must move on its own
// to meet it: spending, working longer, contributing more, and the flat return the
// portfolio would need. Each lever is solved by full projections of plan copies.
#include "decisions/frame.hpp"
#include "decisions/living_standard.hpp"
#include "decisions/timing.gen.hpp"

namespace vel::decisions {

// The target's test of a projected plan copy: the essentials floor held every year,
// or the money lasted the full horizon.
SuccessTest onTrackTest(OnTrackTarget target, int64_t currentYear);

inline constexpr int kMaxExtraWorkingYears = 15;
inline constexpr double kMaxContributionScale = 10;
inline constexpr double kMaxRequiredReturn = 0.15;

LeverResult solveSpendingLever(const plan::Plan& plan, const SearchContext& ctx, OnTrackTarget target);
LeverResult solveWorkingYears(const plan::Plan& plan, const SearchContext& ctx, OnTrackTarget target);
LeverResult solveContributionScale(const plan::Plan& plan, const SearchContext& ctx, OnTrackTarget target);
LeverResult solveRequiredReturn(const plan::Plan& plan, const SearchContext& ctx, OnTrackTarget target);

// The plan's target return when constant, else its schedule's first rate (0 without).
double assumedReturn(const plan::Plan& plan);
// How plausible a required return r is against the assumed a: at most a already works,
// up to 7 % is plausible, up to 9 % aggressive, beyond that implausible.
ReturnVerdict returnVerdictBand(double required, double assumed);

// The four levers at once, with the assumed return and the required return's verdict.
OnTrackLevers solveOnTrack(const plan::Plan& plan, const SearchContext& ctx, OnTrackTarget target);

// The plan with the user's spending lines scaled so that monthly spending moves by
// `monthlyChange` (today's dollars); unchanged when the plan has no such spending.
plan::Plan applySpendingLever(const plan::Plan& plan, double monthlyChange);

}  // namespace vel::decisions
