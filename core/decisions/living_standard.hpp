#pragma once
// How much the household can spend on the deterministic projection: the highest
// smoothed living standard per adult at which the money lasts (and the bequest goal is
// left), and the largest multiplier of all spending that still passes. Both treat more
// spending as never helping, and bracket the answer by doubling and bisection.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "decisions/frame.hpp"

namespace vel::decisions {

// The household equivalence factor for two adults.
inline constexpr double kSharedLivingFactor = 1.6;

// Yearly sums, in today's dollars, of the budget, medical (the lists in use) and
// vehicle lines of one priority.
double optionalBudgetTotal(const plan::Plan& plan);
double requiredBudgetTotal(const plan::Plan& plan);
// Lines the program writes and keeps in step itself (system-managed budget lines, the
// automatic Medicare Part B and D lines): never the user's spending to scale.
bool isSystemManaged(const plan::BudgetLineItem& line);
bool isSystemManaged(const plan::MedicalItem& item);

// The yearly sum of the user's budget, medical (all three lists) and vehicle lines.
double annualSpendingToday(const plan::Plan& plan);

// Every user budget, medical and vehicle line's amount times `factor` (retirement
// amounts are left as entered; system-managed lines are not touched).
void scaleSpendingInPlace(plan::Plan& plan, double factor);
plan::Plan withScaledSpending(const plan::Plan& plan, double factor);

struct SolveInputs {
  double sharedLivingFactor = 1;
  double terminalFloorTodayDollars = 0;
  bool hasBequestGoal = false;
  bool isCouple = false;
};
SolveInputs adaptiveSolveInputs(const plan::Plan& plan);

// The plan spending a standard per adult in place of its discretionary lines: fixed
// spending, optional lines at 0, and one line for the household (or, with a survivor
// scenario, one for the couple up to the death year and one for the survivor after).
plan::Plan planWithLivingStandard(const plan::Plan& plan, double standardPerAdult, double sharedLivingFactor);

struct LivingStandardResult {
  double standardPerAdultYearToday = 0;
  double householdYear1Today = 0;
  double currentDiscretionaryToday = 0;
  double deltaMonthlyToday = 0;
  bool floorInfeasible = false;
  bool atCeiling = false;
  int64_t simCount = 0;
};

LivingStandardResult solveLivingStandard(const plan::Plan& plan, const SearchContext& ctx, double sharedLivingFactor,
                                         double terminalFloorTodayDollars = 0);

// One option of a comparison: its key and its plan.
struct KeyedPlan {
  std::string key;
  plan::Plan plan;
};

// The sustainable living standard of each option, in the given order: the shared-living
// factor is `sharedLivingFactor` for a plan of two or more people and 1 for one alone,
// and the terminal floor applies only when given. An option whose solve fails has no
// standard (nullopt) and the others carry on; a search asked to stop still stops.
std::vector<std::pair<std::string, std::optional<LivingStandard>>> livingStandardsFor(
    const std::vector<KeyedPlan>& options, const SearchContext& ctx, double sharedLivingFactor = kSharedLivingFactor,
    std::optional<double> terminalFloorTodayDollars = std::nullopt);

using SuccessTest = std::function<bool(const engine::SimulationResult&, const plan::Plan&)>;

struct HeadroomResult {
  bool currentlySucceeds = false;
  double breakevenMultiplier = 1;
  double headroomMonthlyToday = 0;
  std::optional<int64_t> bindingYear;
  bool atCeiling = false, belowFloor = false;
  int64_t simCount = 0;
};

// The largest multiplier of all spending (from 0.3 to 3) that passes `success`
// (default: the money lasts the full horizon).
HeadroomResult solveSpendingHeadroom(const plan::Plan& plan, const SearchContext& ctx,
                                     const SuccessTest& success = nullptr);

}  // namespace vel::decisions
