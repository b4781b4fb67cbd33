/*
 * Turns each two-sided comparison into a list of keyed outcomes, with the course that leaves the
 * plan alone or pays down the debt first. Nothing is kept between calls, so each plan handed in is
 * compared afresh.
 */
#include "decisions/one_off_options.hpp"

#include "decisions/debt_vs_invest.hpp"
#include "decisions/pension_lump_sum.hpp"

namespace vel::decisions {

std::vector<KeyedOutcome> lumpSumOptions(const plan::Plan& plan, const SearchContext& ctx, const std::string& streamId,
                                         double lumpSum, const std::string& destinationId) {
  const auto c = compareLumpSumToPension(plan, ctx, streamId, lumpSum, destinationId);
  // No comparison becomes an empty list, so callers must check for one before reading a first
  // option.
  if (!c) return {};
  return {{"keepPension", c->keep}, {"takeLumpSum", c->take}};
}

std::vector<KeyedOutcome> debtOptions(const plan::Plan& plan, const SearchContext& ctx, const std::string& loanKey,
                                      double extra, const std::string& destinationId) {
  const auto c = compareDebtToInvesting(plan, ctx, loanKey, extra, destinationId);
  // As above, an empty list stands for a comparison that could not be made.
  if (!c) return {};
  return {{"payDownDebt", c->payDown}, {"investInstead", c->invest}};
}

std::vector<KeyedOutcome> assetSaleOptions(const plan::Plan& plan, const SearchContext& ctx, const SaleYears& years) {
  const AssetSaleComparison c = compareAssetSales(plan, ctx, years, {});
  return {{"asPlanned", c.asPlanned}, {"withSales", c.withSales}};
}

}  // namespace vel::decisions
