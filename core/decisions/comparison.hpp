#pragma once
// The staged comparison of a few ways of handling one decision: the stamp that ties a
// stage's result to the options it ran for, each option's sustainable living standard,
// the value of one assumption at which the winner flips, and the ranking card's costs
// and their materiality.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "decisions/frame.hpp"
#include "decisions/timing.gen.hpp"

namespace vel::decisions {

// One option of a comparison: its key and the summary of its projection.
struct KeyedOutcome {
  std::string key;
  RunSummary summary;
};

// Each option's key, its terminal balance and its total tax to the nearest dollar,
// joined by ":", the options joined by "|".
std::string comparisonStamp(const std::vector<KeyedOutcome>& options);

// The option whose key wins the ranking (rankOutcomes); nullopt for fewer than two.
std::optional<std::string> rankedWinner(const std::vector<KeyedOutcome>& options);

// The swept assumption of a break-even search.
struct BreakEvenSpec {
  std::string label;  // words used inside sentences: "life expectancy"
  std::string unit;   // "percent", "years" or "dollars"
  double lo = 0, hi = 0, resolution = 0;
  std::function<plan::Plan(const plan::Plan&, double)> apply;
};

// The plan's own life expectancy swept from 70 (or a year below the plan's end age)
// to 100 (or a year above it) in half years; the value sets the horizon.
BreakEvenSpec lifeExpectancyBreakEvenSpec(const plan::Plan& plan);
// A constant portfolio return from 0 to 12 % in steps of 0.05 %.
BreakEvenSpec returnBreakEvenSpec();
// The plan's target return when it is constant, else 0.
double constantTargetReturn(const plan::Plan& plan);

// The options of a comparison rebuilt for a swept plan.
using RebuildOptions = std::function<std::vector<KeyedOutcome>(const plan::Plan&)>;

inline constexpr int kBreakEvenMaxRankings = 24;

// Ranks at both ends of the sweep's range (lo, hi) and, when the winners differ, bisects to the
// flip point: at most 24 rankings, stopping once the interval is no wider than the
// resolution or a midpoint cannot be ranked.
BreakEvenResult findBreakEven(const plan::Plan& base, const BreakEvenSpec& spec, const RebuildOptions& rebuild);

// The comparison of one Social Security stream claiming at each of a few ages: each
// option is the plan with that stream's claim (fields, start year and benefit) at its
// age, projected whole. Empty without the stream or its person's birth date.
// One row of the full-plan claim comparison: the plan with the stream claiming at
// `age`, projected whole.
struct ClaimAgeRun {
  double age = 0;
  RunSummary summary;
  plan::Plan plan;
};
std::vector<ClaimAgeRun> simulateClaimAges(const plan::Plan& plan, const SearchContext& ctx,
                                           const std::string& streamId, const std::vector<double>& ages);

std::vector<KeyedOutcome> claimAgeComparison(const plan::Plan& plan, const SearchContext& ctx,
                                             const std::string& streamId, const std::vector<ClaimAgeChoice>& options);

// Each option's sustainable living standard (solveLivingStandard with the shared
// living factor for a plan of two or more people and the terminal floor); a solve
// that fails gives nullopt for that option alone.
std::vector<std::optional<LivingStandard>> solveOptionStandards(const std::vector<plan::Plan>& plans,
                                                                const SearchContext& ctx,
                                                                double terminalFloorTodayDollars,
                                                                double sharedLivingFactor = 1.6);

// An option of the ranking card.
struct RankingInput {
  std::string key, label;
  RunSummary summary;
  std::optional<LivingStandard> standard;
  std::optional<std::string> fit;
  OptionEffort effort = OptionEffort::one_time;
};
inline constexpr size_t kRankingMaxOptions = 6;
// The options' own costs, their spending and the materiality of the cost spread;
// nullopt for fewer than two options; more than six are refused with a sentence.
std::optional<OptionRanking> buildOptionRanking(const std::vector<RankingInput>& options);

}  // namespace vel::decisions
