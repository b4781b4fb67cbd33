#pragma once
// The ways of paying for a care event the long-term-care room sets side by side: the
// illustrative policies priced from AALTCI's 2026 Price Index, the practice's rate
// cards and the household's own quote, each with a column id; and one option compared
// against the household's plan.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "care/comparison.hpp"
#include "insurance/reads.gen.hpp"
#include "plan/plan.gen.hpp"
#include "refdata/refdata.gen.hpp"

namespace vel::insurance {

// The benefit every illustrative policy is sized at (AALTCI's benchmark pool) and the
// monthly benefit drawn from it.
inline constexpr double kBenefitPool = 165000;
inline constexpr double kMonthlyBenefit = 4500;
inline constexpr double kIllustrativeRider = 0.03;
inline constexpr int64_t kIllustrativeWaitingDays = 90;
// Care benefit per $1 of death benefit a linked-benefit policy opens at.
inline constexpr double kHybridCareMultiple = 1.5;

struct LtcOptionInputs {
  int64_t currentYear = 0;
  double hybridMultiple = kHybridCareMultiple;  // a non-positive value reads as 1.5
  std::vector<refdata::LtcRateCard> rateCards;
};

// The options in column order: self-insure, traditional, hybrid, partial, one per rate
// card quote (cheapest first) and the household's quote; each with an `id` of key and
// label, later repeats of one carrying "#1", "#2" ….
FundingOptionSet ltcFundingOptions(const plan::Plan& plan, const LtcOptionInputs& in);

// The option with its results against the plan (`care::compareCareFunding`), as one record.
Json compareFundingOption(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                          const refdata::FundingOption& option, const care::CareComparisonArgs& args);

// Every option in column order, then (with `earmarkOption`) the cost of self-insuring
// the event; `progress` is told after each step (done, total) and may be empty. When it
// answers false (a newer run has superseded this one) the comparison stops there and
// raises decisions::SearchStopped rather than return the columns done so far.
struct FundingComparison {
  std::vector<Json> rows;  // the options' results in the order given
  std::optional<care::CareCostAnswer> earmark;
};
FundingComparison compareFundingOptions(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                        const std::vector<refdata::FundingOption>& options,
                                        const care::CareComparisonArgs& args,
                                        const std::optional<refdata::FundingOption>& earmarkOption,
                                        const std::function<bool(int64_t, int64_t)>& progress);

}  // namespace vel::insurance
