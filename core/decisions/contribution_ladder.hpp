#pragma once
// Roth or pre-tax for one paycheck deferral: the plan with the deferral split between
// the pre-tax account and a Roth account of the matching kind, and the whole plan
// re-run at five splits, each with its lifetime tax, its largest required
// distribution and the Roth money left at the end.
#include <optional>
#include <string>
#include <vector>

#include "decisions/contributions.gen.hpp"
#include "decisions/frame.hpp"
#include "decisions/one_off.gen.hpp"

namespace vel::decisions {

inline constexpr double kLadderMarginalRate = 0.22;  // today's rate for the take-home gross-up
inline constexpr double kRothFractions[] = {0, 0.25, 0.5, 0.75, 1};

// A run summary as the boundary writes it.
DecisionRunSummary decisionRunSummary(const RunSummary& s);

// The Roth bucket a pre-tax kind's Roth share goes to; nullopt for a kind that is not
// a pre-tax deferral (401(k), 403(b), 457(b) -> Roth 401(k); TSP -> Roth TSP; the
// IRAs -> Roth IRA).
std::optional<plan::Bucket> rothDestination(plan::Bucket bucket);

// The investments with a pay-linked contribution into a pre-tax kind, in plan order.
std::vector<LadderAccount> rothLadderAccounts(const plan::Plan& plan);

// The existing account that takes the Roth share of `account`: the first of the
// destination kind with the same owner that receives nothing yet. An account that
// already receives a contribution keeps it, so the share goes to a new Roth arm.
const plan::Investment* rothShareAccount(const plan::Plan& plan, const plan::Investment& account);

// The plan with `accountId`'s deferral p split: pre-tax p(1-f)g, Roth pf, where g
// grosses the pre-tax part up to the same take-home cost under equalAfterTaxCost
// (1 / max(1 - m, 0.1)). The employer match stays the one the whole deferral earns: it
// is paid to the pre-tax account and never to the Roth arm. Throws for an unknown
// account or one without a pay-linked contribution.
plan::Plan rothSplitPlan(const plan::Plan& plan, const std::string& accountId, double rothFraction,
                         ContributionFraming framing, double marginalRate = kLadderMarginalRate);

// Whether the deferral's paying income reaches the projection's first year (the
// current year when the plan simulates from it, else the retirement start).
bool contributionYearsProjected(const plan::Plan& plan, const plan::Investment& account, int64_t currentYear);

// The five splits projected (input checked; a split whose projection fails is left
// out) and ranked. Throws for an unknown account.
RothLadder rothLadder(const plan::Plan& plan, const std::string& accountId, ContributionFraming framing,
                      const SearchContext& ctx);

}  // namespace vel::decisions
