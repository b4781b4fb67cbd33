#pragma once
// Asset location: which kind of account (taxable, pre-tax, Roth) holds the household's
// stocks, bonds and cash while the household's overall mix stays the same. Five named
// arrangements of the same money, each re-run through the whole plan and costed in
// tax and Medicare surcharges against today's.
#include <array>
#include <optional>
#include <vector>

#include "decisions/contributions.gen.hpp"
#include "decisions/frame.hpp"

namespace vel::decisions {

// The tax family of a bucket; nullopt for kinds with no choice of location (Roth
// 457(b), HSA, 529, annuity cash value).
std::optional<TaxFamily> taxFamilyOf(plan::Bucket bucket);

// The mix implied by a return r between the stock rate s and the bond rate b: stocks
// (r - b) / (s - b) held within 0 and 1, bonds the rest, no cash; all stocks without a
// return or when s is not above b.
plan::AssetAllocation mixFromReturn(std::optional<double> rate, double stockRate, double bondRate);

// The investments with a tax family, a balance above 0 and no glidepath, in plan order,
// each with its own mix or the one inferred from its return.
std::vector<MovableAccount> movableAccounts(const plan::Plan& plan);

// The dollars of each class over the movable accounts, their total and the household mix.
LocationHoldings locationHoldings(const plan::Plan& plan);

// The families, in fill order, that take one asset class.
using FamilyOrder = std::vector<TaxFamily>;
struct FillOrders {
  FamilyOrder bonds, cash, stocks;
};

// Places the household's bonds, then cash, then stocks, each class into its families
// in order and within a family into its accounts in plan order, each account taking
// what it still has room for; a mix per account (all stocks when nothing was placed).
schema::OrderedMap<plan::AssetAllocation> fillLocations(const std::vector<MovableAccount>& accounts,
                                                        const plan::AssetAllocation& householdDollars,
                                                        const FillOrders& orders);

// The five arrangements in order: current, same-everywhere, textbook, roth-equity-max,
// taxable-equity-max; none without a movable account.
std::vector<LocationCandidate> locationCandidates(const plan::Plan& plan);

// Each arrangement projected (five runs, counted by the context's progress) with its
// net tax cost against the current one, or the reason there is nothing to compare.
AssetLocationAnalysis compareAssetLocations(const plan::Plan& plan, const SearchContext& ctx);

}  // namespace vel::decisions
