#pragma once
// What every decision search shares: projecting a plan copy, the summary of a run,
// the best row under a measure, the ranking of two compared options and the verdict
// on whether a lead matters, and the progress report that may ask a search to stop.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "lib/error.hpp"
#include "plan/plan.gen.hpp"
#include "projection/simulate.hpp"
#include "refdata/lookups.hpp"
#include "refdata/store.hpp"

namespace vel::decisions {

// Called after each projection of a search with the projections done and in total;
// returning false asks the search to stop, which it does before its next projection
// by raising SearchStopped.
using ProgressFn = std::function<bool(int64_t done, int64_t total)>;

class SearchStopped : public Error {
public:
  SearchStopped() : Error("The search was stopped before it finished.") {}
};

// What a search projects with: the reference data in force and the calendar year the
// plan context runs the main projection with, so that every row starts in the same
// year as the plan the screen shows.
struct SearchContext {
  refdata::RefDataHandle refData;
  int64_t currentYear = 0;
  ProgressFn onProgress;  // optional
};

// Counts a search's projections against its total and reports each one.
class SearchProgress {
public:
  SearchProgress(const SearchContext& ctx, int64_t total) : fn_(ctx.onProgress), total_(total) {}
  // Before a projection: raises SearchStopped when the last report asked to stop.
  void checkpoint() const {
    if (stopped_) throw SearchStopped();
  }
  void step() {
    ++done_;
    if (fn_ && !fn_(done_, total_)) stopped_ = true;
  }
  int64_t done() const { return done_; }

private:
  ProgressFn fn_;
  int64_t total_ = 0, done_ = 0;
  bool stopped_ = false;
};

// The projection of a candidate plan: compiled from the typed record, projected with
// the search's current year and without the input checks (the plan was checked when
// it was loaded).
engine::SimulationResult projectCandidate(const plan::Plan& candidate, const SearchContext& ctx);

// The same, counted by `progress` (stops first when it was asked to).
engine::SimulationResult projectCandidate(const plan::Plan& candidate, const SearchContext& ctx,
                                          SearchProgress& progress);

// The same for a plan already compiled (a search that reads the compiled plan too).
engine::SimulationResult projectCompiled(const engine::EnginePlan& compiled, const SearchContext& ctx,
                                         SearchProgress& progress);

// One projection reduced to the figures searches compare.
struct RunSummary {
  double totalTax = 0;
  double irmaaSurcharge = 0;
  double acaSubsidy = 0;
  double terminalBalance = 0;
  double peakNetWorth = 0;
  int64_t yearsLasted = 0;
  bool moneyLastedFullHorizon = true;
};

RunSummary summarize(const engine::SimulationResult& result);

// Lifetime income tax plus Medicare income-related surcharges less premium credits.
double netTaxCost(const RunSummary& s);

// The Roth balances left in the last projected year (0 with no years).
double terminalRothBalance(const engine::SimulationResult& result);
// endingTotalInvestments of the last projected year (0 with no years).
double lastYearInvestments(const engine::SimulationResult& result);

enum class Materiality : uint8_t { decisive, meaningful, noise };
std::string_view materialityId(Materiality m);
// The sentence shown under a lead of each materiality.
std::string_view materialityNote(Materiality m);

// A lead of 5 % of the runner-up's balance decides, 1 % is meaningful, less is noise;
// a comparison that survival decided is always decisive.
Materiality materialityOf(std::optional<double> deltaFraction, bool decidedBySurvival = false);

struct LivingStandard {
  double householdYear1Today = 0;
  bool floorInfeasible = false;
};

struct ComparedOption {
  RunSummary summary;
  std::optional<LivingStandard> standard;
};

struct RankedComparison {
  size_t winner = 0, runnerUp = 0;  // positions in the given list
  double terminalDelta = 0;
  std::optional<double> deltaFraction;
  Materiality materiality = Materiality::noise;
  bool decidedBySurvival = false;
};

// Options whose money lasts come first, then the larger terminal balance; equal
// options keep their order. Nullopt with fewer than two options.
std::optional<RankedComparison> rankOutcomes(const std::vector<ComparedOption>& options);

// The winner's living standard less the runner-up's, a month's worth; nullopt when
// either has none or either standard could not hold the floor.
std::optional<double> standardGapMonthly(const std::vector<ComparedOption>& options, const RankedComparison& ranked);

// The plan's bequest goal in today's dollars, 0 when none is set.
double bequestGoalAmount(const plan::Plan& plan);

// A person's sex and ethnicity as the life table reads them (none when not recorded).
std::optional<refdata::Sex> lifeTableSex(const plan::Individual& p);
std::optional<refdata::Ethnicity> lifeTableEthnicity(const plan::Individual& p);

// The index of the best value among `values` (the first wins ties); 0 when empty.
enum class Better : uint8_t { larger, smaller };
size_t bestIndex(const std::vector<double>& values, Better better);

}  // namespace vel::decisions
