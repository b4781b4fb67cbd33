#pragma once
// The one-off decisions as the staged comparison's options, rebuilt for any plan: the
// break-even search hands in a plan with one assumption swept and ranks what comes
// back. The keys are the options' keys on the screens.
#include <map>
#include <string>
#include <vector>

#include "decisions/asset_sales.hpp"
#include "decisions/comparison.hpp"

namespace vel::decisions {

// "keepPension" and "takeLumpSum"; empty when there is no such comparison.
std::vector<KeyedOutcome> lumpSumOptions(const plan::Plan& plan, const SearchContext& ctx, const std::string& streamId,
                                         double lumpSum, const std::string& destinationId);

// "payDownDebt" and "investInstead"; empty when there is no such comparison.
std::vector<KeyedOutcome> debtOptions(const plan::Plan& plan, const SearchContext& ctx, const std::string& loanKey,
                                      double extra, const std::string& destinationId);

// "asPlanned" and "withSales".
std::vector<KeyedOutcome> assetSaleOptions(const plan::Plan& plan, const SearchContext& ctx, const SaleYears& years);

}  // namespace vel::decisions
