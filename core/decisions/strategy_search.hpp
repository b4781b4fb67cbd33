#pragma once
// The strategy search: the claim-age and conversion search run once per retirement
// year under test, its best few rows projected again under each of five spending rules,
// everything ranked by the page on the ending balance. Also the claim-and-conversion
// result as the page reads it, a row's one-paragraph summary, and a searched row
// turned back into the what-if changes that reproduce it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "decisions/claim_conversion.hpp"
#include "decisions/frame.hpp"
#include "decisions/strategy_search.gen.hpp"

namespace vel::decisions {

// Work limits of one strategy search.
inline constexpr int64_t kStrategySearchBudget = 2000;     // projections
inline constexpr size_t kStrategyWithdrawalFinalists = 3;  // per claim-and-conversion search
inline constexpr size_t kStrategyRowsPerFrame = 4;         // distinct claim and conversion pairs

// The claim-and-conversion result with its positions resolved to rows.
JointTimingSearch jointTimingSearchOf(const ClaimConversionResult& r);

// "As planned": the first person's retirement year (else the plan's start) and the
// second person's own year when recorded.
RetirementFrame asPlannedFrame(const plan::Plan& plan);
// "Retire {year}": the first person retires in `year`.
RetirementFrame retireInFrame(int64_t year);
// The plan retiring as the frame says, through retirementYearVariant: the start is the
// later of the two people's years (a second person the frame leaves out keeps their own
// year, or follows the first person's when they have none), the last projected year is
// kept and the wages move with their retirement. Every frame of one search therefore
// ends in the same year.
plan::Plan planInFrame(const plan::Plan& plan, const RetirementFrame& frame);

// Fixed, 4% rule, VPW, Guyton-Klinger and risk-based, in that order: the plan's own
// policy for its own kind, the schema's defaults for the others.
std::vector<SpendingRuleCandidate> strategySearchPolicies(const plan::Plan& plan);

struct StrategySearchOptions {
  std::vector<RetirementFrame> frames;  // empty: "As planned" alone
};

StrategySearch searchStrategies(const plan::Plan& plan, const SearchContext& ctx,
                                const StrategySearchOptions& options = {});

// "{claim}; {conversion}; {withdrawal}; spending by the {rule} rule. In this comparison
// it left $X at the end, against $Y of …", the amounts to the nearest $1,000.
std::string strategyRowSummary(const StrategySearchRow& row);

// The changes that turn `plan` into `rowPlan` as far as a what-if can express them, in
// the order they must apply: retirement years, claim ages, a bracket-filling conversion
// over the years it converts in (an open window from the first to the last projected
// year, `currentYear` deciding the first), the withdrawal order, and the spending rule
// (always, with `withSpendingPolicy`).
RowWhatIfChanges rowWhatIfChanges(const plan::Plan& plan, const plan::Plan& rowPlan, int64_t currentYear,
                                  bool withSpendingPolicy);

}  // namespace vel::decisions
