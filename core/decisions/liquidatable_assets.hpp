#pragma once
// Everything in a plan that could be sold: homes, rental properties, owned vehicles and
// the cash values of insurance policies, each with its value, its planned sale and the
// screen where its sale is set up.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/plan.gen.hpp"

namespace vel::decisions {

enum class LiquidatableKind { home, rental, vehicle, policy };
std::string_view liquidatableKindId(LiquidatableKind kind);

struct LiquidatableAsset {
  LiquidatableKind kind = LiquidatableKind::home;
  std::string id;
  std::string typeLabel;  // "Home", "Rental property", "Vehicle", "Insurance cash value"
  std::string label;
  double value = 0;
  std::optional<int64_t> plannedSale;
  std::string link;  // the asset's own editor
};

enum class LiquidatableSort { value, type };

// Homes, rentals, vehicles that are not leased and policies with a cash value above 0,
// sorted by value, largest first, or by type label and then by value, largest first.
// Equal keys keep plan order (homes, rentals, vehicles, policies).
std::vector<LiquidatableAsset> liquidatableAssets(const plan::Plan& plan,
                                                  LiquidatableSort sort = LiquidatableSort::value);

}  // namespace vel::decisions
