#pragma once
// Three on-demand readings of one annuity contract against the plan: the category the
// objective reading gives it, the assumptions that could reverse that category (each
// moved alone and both sides re-run), and the same contract priced at a range of
// premiums with the point past which more premium buys little more floor.
#include <optional>
#include <vector>

#include "decisions/frame.hpp"
#include "health/guidance.gen.hpp"
#include "insurance/contract.gen.hpp"
#include "insurance/contract_reads.gen.hpp"
#include "plan/plan.gen.hpp"

namespace vel::insurance {

// A plan holds at most 60 years of projection (the plan schema's `horizonYears`).
inline constexpr int64_t kMaxHorizonYears = 60;

// The objective reading of the plan with and without the contract (four projections);
// none when the contract does not validate or the plan cannot be projected.
std::optional<DecisionCategoryRun> decisionCategoryFor(const plan::Plan& plan, const GuaranteedIncomeContract& contract,
                                                       health::ClientObjective objective,
                                                       const decisions::SearchContext& ctx);

// The unchanged run, then each case that applies to the plan in table order; none when
// the unchanged run gives nothing.
std::optional<SensitivityResult> annuitySensitivity(const plan::Plan& plan, const GuaranteedIncomeContract& contract,
                                                    health::ClientObjective objective,
                                                    const decisions::SearchContext& ctx);

// The highest premium still buying at least a third of the best coverage per dollar,
// when it is below the largest premium priced; none for a plan already covered.
std::optional<double> purchaseKnee(const std::vector<SweepPoint>& points, bool alreadyFullyCovered);

// The contract at 25 % to 200 % of its premium, the income scaled at
// `ratePerPremiumDollar`; sizes that do not validate are skipped. None when nothing can
// be priced (no premium or no rate).
std::optional<SweepResult> sweepPurchaseSizes(const plan::Plan& plan, const GuaranteedIncomeContract& contract,
                                              double ratePerPremiumDollar, const decisions::SearchContext& ctx);

}  // namespace vel::insurance
