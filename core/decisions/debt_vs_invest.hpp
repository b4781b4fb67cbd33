#pragma once
// Pay down a loan faster or invest the same amount: the loans that can be compared (a
// mortgage or a vehicle loan with a known balance and rate), the payoff year of a
// payment, the plan with the raised payment, and both futures projected whole.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decisions/frame.hpp"

namespace vel::decisions {

// The calendar year a level monthly payment repays `balance` at `annualRate`, from
// `startYear`: each year repays the year's payments less a year's interest on the
// balance at its start. A balance of 0 or less is repaid in `startYear`; none when the
// loan is not repaid within 60 years (the payments never outpace the interest).
std::optional<int64_t> loanPayoffYear(int64_t startYear, double balance, double annualRate, double monthlyPayment);

enum class LoanKind { home, vehicle };
std::string_view loanKindId(LoanKind kind);

struct DebtLoan {
  std::string key;  // "home:" or "vehicle:" and the record's id
  LoanKind kind = LoanKind::home;
  std::string id, label;
  std::optional<int64_t> currentPayoffYear;
  double balance = 0, annualRate = 0, monthlyPayment = 0;
};

// Homes first, then vehicles, in plan order; only loans with both a balance and a rate.
std::vector<DebtLoan> debtLoans(const plan::Plan& plan);
// The loan a key names ("home:<id>" or "vehicle:<id>", split at the first ':'), if offered.
std::optional<DebtLoan> debtLoan(const plan::Plan& plan, const std::string& key);

// The investment accounts the extra can go into: those whose contribution is a yearly
// amount. An account whose contribution is tied to pay (a percent of an income) has
// its yearly amount ignored by the projection, so the extra would be invested nowhere.
std::vector<std::string> investDestinationIds(const plan::Plan& plan);

// The plan with the loan's monthly payment raised by `extra` and its payoff year set
// (the month cleared). An unknown key leaves the plan as it is.
plan::Plan applyExtraLoanPayment(const plan::Plan& plan, const std::string& loanKey, double extra,
                                 std::optional<int64_t> payoffYear);

struct DebtComparison {
  RunSummary payDown, invest;
  plan::Plan payDownPlan, investPlan;
  std::optional<int64_t> newPayoffYear;
};

// Both futures from the current year: the loan paid with the extra, or the extra × 12
// added to the destination's yearly contribution. None without such a loan or without
// a destination that takes a yearly amount.
std::optional<DebtComparison> compareDebtToInvesting(const plan::Plan& plan, const SearchContext& ctx,
                                                     const std::string& loanKey, double extra,
                                                     const std::string& destinationId);

}  // namespace vel::decisions
