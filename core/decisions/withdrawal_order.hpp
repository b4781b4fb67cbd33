#pragma once
// Which accounts to draw on first: the plan's own withdrawal strategy against the six
// fixed orders of the three main tax families and four bracket-targeting strategies,
// everything else (the Roth conversion setting included) held as the plan has it.
#include <string>
#include <vector>

#include "decisions/frame.hpp"

namespace vel::decisions {

struct WithdrawalCandidate {
  std::string key, name, note;
  plan::WithdrawalStrategy strategy;
};

// The plan's own setting, the six preset orders (when the plan holds accounts of at
// least two of the taxable, deferred and Roth families) and, when the plan holds a
// traditional IRA or a 401(k), bracket targeting to 10, 12, 22 and 24 %.
std::vector<WithdrawalCandidate> withdrawalOrderCandidates(const plan::Plan& plan);

struct WithdrawalRow {
  WithdrawalCandidate candidate;
  double totalTax = 0, totalIrmaa = 0, totalAcaSubsidy = 0, combinedCost = 0, terminalBalance = 0, terminalRoth = 0;
  int64_t yearsLasted = 0;
  bool moneyLastedFullHorizon = true;
};

struct WithdrawalOrderResult {
  std::vector<WithdrawalRow> scenarios;
  size_t bestByCombinedCostIndex = 0, bestByTaxIndex = 0, bestByTerminalIndex = 0, currentIndex = 0;
  std::string heldFixedNote;  // the Roth conversion setting every candidate shares
};

WithdrawalOrderResult runWithdrawalOrderOptimizer(const plan::Plan& plan, const SearchContext& ctx,
                                                  const std::vector<WithdrawalCandidate>& candidates);
inline WithdrawalOrderResult runWithdrawalOrderOptimizer(const plan::Plan& plan, const SearchContext& ctx) {
  return runWithdrawalOrderOptimizer(plan, ctx, withdrawalOrderCandidates(plan));
}

// The plan to adopt: a fixed order on a plan with per-year overrides becomes the
// overrides' default; any other strategy replaces the plan's.
plan::Plan withOrder(const plan::Plan& plan, const plan::WithdrawalStrategy& strategy);

// True when adopting `strategy` would drop the plan's per-year overrides.
bool overrideWouldBeLost(const plan::Plan& plan, const plan::WithdrawalStrategy& strategy);

}  // namespace vel::decisions
