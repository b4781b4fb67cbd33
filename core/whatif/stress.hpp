#pragma once
// The What If Explorer's stress tests. Each one projects the plan as saved and a copy
// with one thing pushed against it - Social Security cut after the trust fund runs
// short, a move to another state while still working, a survivor's Roth conversion
// pace, a longer life, an earlier retirement, a gap in pay, a decade of high
// inflation - and returns both sides with the sentences the tab shows. None of them
// changes the plan given; a failed projection is said as such, never as an answer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decisions/frame.hpp"
#include "plan/plan.gen.hpp"
#include "projection/simulate.hpp"
#include "risk/history.gen.hpp"
#include "risk/monte_carlo.gen.hpp"
#include "storage/scenario.hpp"
#include "whatif/stress.gen.hpp"

namespace vel::whatif {

// --- the levers -----------------------------------------------------------------------

// The Explorer's levers on a copy of the plan. A moved retirement year keeps the
// plan's last year and ends the wages that ended with the old retirement, as the
// retirement-timing search's variants do (moving the start alone would stretch the
// horizon and leave the salary running into retirement); the other levers as
// applyScenarioLevers sets them.
plan::Plan applyExplorerLevers(const plan::Plan& plan, const storage::ScenarioLevers& levers);

// --- Social Security benefit cut ------------------------------------------------------

// 10 %, 23 % (the trustees' payable shortfall) and 30 %, each from 2034.
const std::vector<BenefitCutRung>& defaultBenefitCutRungs();

// The plan with benefits paid in full, then with each rung's cut, in rung order.
BenefitCutLadderAnswer benefitCutLadder(const plan::Plan& plan, const decisions::SearchContext& ctx,
                                        const std::vector<BenefitCutRung>& rungs);

// The plan's own reduction as it shows in its projection: the Social Security of the
// first year at or after the reduction's start, grossed back up to the scheduled amount.
BenefitCutImpact benefitCutImpact(const plan::SsReduction& reduction,
                                  const std::vector<YearAmount>& socialSecurityByYear);

// --- moving while still working -------------------------------------------------------

// The nest egg at retirement with the household in `targetState` from now on, its
// budget scaled by the states' price parities. None when the household has retired,
// the target is its own state, the tax tables or a parity lack a state, or a
// projection fails.
std::optional<WorkingYearsMoveEffect> workingYearsMoveEffect(const plan::Plan& plan,
                                                             const decisions::SearchContext& ctx,
                                                             const std::string& targetState);

// --- the survivor's conversion pace ---------------------------------------------------

const std::vector<SurvivorPace>& survivorPaces();
// The plan's conversion settings with the pace's strategy and target set.
plan::RothConversionSettings paceSetting(const plan::RothConversionSettings& current, SurvivorPaceId pace);

// The survivor's years with the pace's conversions beside the same death without any;
// none when the conversion case cannot be projected.
std::optional<SurvivorPaceTimeline> survivorPaceTimeline(const plan::Plan& plan, const decisions::SearchContext& ctx,
                                                         plan::IndividualId deceased, int64_t deathYear,
                                                         SurvivorPaceId pace);

// --- the horizon's two ends -----------------------------------------------------------

LongevityAnswer longevityExtension(const plan::Plan& plan, const decisions::SearchContext& ctx, int64_t targetAge);
ForcedRetirementAnswer forcedRetirement(const plan::Plan& plan, const decisions::SearchContext& ctx,
                                        int64_t yearsEarlier);

// --- a gap in pay ---------------------------------------------------------------------

const std::vector<IncomeShockPreset>& incomeShockPresets();
// The plan's income with the gap cut out of each wage stream of `who`, and the
// replacement (severance or a benefit) as non-wage income over the gap; the
// descriptions of the streams cut go to `shocked`.
std::vector<plan::IncomeStream> shockedIncome(const plan::Plan& plan, const IncomeShockSpec& spec,
                                              std::vector<std::string>& shocked);
IncomeShockAnswer incomeShock(const plan::Plan& plan, const decisions::SearchContext& ctx, const IncomeShockSpec& spec);

// --- a decade of high inflation -------------------------------------------------------

// 8.75 % a year: the mean CPI-U inflation of 1973-1982 in the built-in market history.
inline constexpr double kInflationDecadeRate = 0.0875;

// The schedule with `rate` in the offsets [startOffset, startOffset + durationYears)
// and its own rates elsewhere, as a per-year schedule.
plan::RateSchedule elevatedRateSchedule(const plan::RateSchedule& schedule, int64_t startOffset, int64_t durationYears,
                                        double rate);
InflationDecadeAnswer inflationDecade(const plan::Plan& plan, const decisions::SearchContext& ctx, int64_t startOffset,
                                      int64_t durationYears, double rate = kInflationDecadeRate);

// --- the stress story -----------------------------------------------------------------

// The built-in market record (its first series) and the named periods in it, each
// marked full when the record holds the plan's whole horizon from its anchor year.
StressRecord stressStoryRecord(const plan::Plan& plan);

// The plan replayed from every start year of the record at 60/40, told as one
// retirement: the worst start at `worstIndex` (clamped to the three captured), or the
// named period `episodeId`.
StressStoryAnswer stressStory(const plan::Plan& plan, const decisions::SearchContext& ctx, StressStoryMode mode,
                              int64_t worstIndex, const std::optional<std::string>& episodeId);

// --- the historical backtest and Monte Carlo tabs ---------------------------------------

// The plan replayed from every start year of `series` under `allocation` (shares
// clamped, cash the rest), read for the backtest tab: the two counts, the worst case,
// one chart line per cohort and the five worst cohorts.
BacktestTabAnswer backtestTab(const plan::Plan& plan, const decisions::SearchContext& ctx,
                              const risk::AssetMix& allocation, const risk::HistoricalReturnSeries& series);

// The Monte Carlo percentile chart up to the year the youngest person turns 105, with
// the projection's net worth and the sample paths at the same positions, and the P10
// sample path year by year.
MonteCarloChart monteCarloChart(const plan::Plan& plan, const risk::MonteCarloResult& result,
                                const std::vector<double>& deterministicNetWorth);

// The rates the plan uses now: inflation, health inflation, return and the COLA with
// their plan-default sentences, and the investments whose rate is not the plan's.
RateModel rateModel(const plan::Plan& plan);

}  // namespace vel::whatif
