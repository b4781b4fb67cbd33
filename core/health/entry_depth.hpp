#pragma once
// The budget at the depth the household enters it: one total, a split between
// essentials and discretionary spending, debts owed, or itemized lines. Every
// operation takes a plan and returns a new one; none changes its input.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "health/entry.gen.hpp"
#include "plan/plan.gen.hpp"

namespace vel::health {

// The fixed ids of the catch-all lines.
inline constexpr std::string_view kTotalLineId = "budget1";
inline constexpr std::string_view kEssentialsLineId = "budget-essentials";
inline constexpr std::string_view kDiscretionaryLineId = "budget-discretionary";

bool isCatchAllLine(std::string_view id);
bool isDebtLine(std::string_view id);
// A budget line's amount over a year, through the plan's one frequency table.
double lineAnnual(const plan::BudgetLineItem& line);

// Some line other than a catch-all, a debt or a system-managed line has an amount.
bool isItemized(const plan::Plan& plan);
double catchAllAnnual(const plan::Plan& plan);
// The catch-alls replaced by one total line of `annual` a year. Throws vel::Error on an
// itemized plan.
plan::Plan writeTotal(const plan::Plan& plan, double annual, std::optional<plan::Frequency> frequency = std::nullopt);
// The catch-alls replaced by essentials and a `share` (0 to 0.7) of discretionary
// spending. Throws vel::Error on an itemized plan or a share outside that range.
plan::Plan writeSplit(const plan::Plan& plan, double share, std::optional<plan::Frequency> frequency = std::nullopt);
double netOfHousing(double total, double housing, bool includesHousing);

std::vector<plan::BudgetLineItem> debtLines(const plan::Plan& plan);
double debtAnnual(const plan::Plan& plan);
struct DebtLineInput {
  std::string description;
  double amount = 0;
  plan::Frequency frequency = plan::Frequency::monthly;
  std::optional<int64_t> stopYear;
};
plan::Plan addDebtLine(const plan::Plan& plan, const DebtLineInput& debt);
struct DebtLinePatch {
  std::optional<std::string> description;
  std::optional<double> amount;
  std::optional<plan::Frequency> frequency;
  std::optional<std::optional<int64_t>> stopYear;  // a null stop year clears it
};
plan::Plan updateDebtLine(const plan::Plan& plan, std::string_view id, const DebtLinePatch& patch);
plan::Plan removeBudgetLine(const plan::Plan& plan, std::string_view id);

// The line would take more out of its priority's catch-all than the catch-all holds.
bool exceedsCatchAll(const plan::Plan& plan, const plan::BudgetLineItem& line);
// The line written (replacing its namesake), its added yearly amount taken out of the
// catch-all of its priority.
plan::Plan writeLineAbsorbing(const plan::Plan& plan, const plan::BudgetLineItem& line);

// Every itemized line folded back into a split, the previous budget kept for undo at
// `now` (an ISO timestamp). A plan without itemized lines comes back unchanged.
plan::Plan collapseToSplit(const plan::Plan& plan, std::string_view now);
std::optional<CollapseUndoInfo> collapseUndoInfo(const plan::Plan& plan);
// The budget before the collapse, the undo record cleared.
plan::Plan undoCollapse(const plan::Plan& plan);

std::vector<plan::BudgetLineItem> optionalLinesByCost(const plan::Plan& plan);
double requiredBudgetTotal(const plan::Plan& plan);
double optionalBudgetTotal(const plan::Plan& plan);

}  // namespace vel::health
