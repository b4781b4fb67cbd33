#pragma once
// Estate figures the rules share: what an equity grant is worth today, and how far an
// asset's bequest is settled.
#include <optional>
#include <vector>

#include "plan/plan.gen.hpp"

namespace vel::health {

// An ESPP purchase at its purchase-date price; any other grant, every vesting share at
// the grant-date price.
inline double equityGrantValue(const plan::EquityGrant& grant) {
  return std::visit(
      [](const auto& g) -> double {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, plan::EsppGrant>) {
          return g.shares * g.fmvPerShareAtPurchase;
        } else {
          double value = 0;
          for (const plan::VestingTranche& t : g.vestingSchedule) value += t.sharesVesting * g.fmvPerShareAtGrant;
          return value;
        }
      },
      grant.value);
}

enum class BequestStatus { trust, unassigned, complete, partial };

inline BequestStatus bequestStatus(const std::string* trustId,
                                   const std::optional<std::vector<plan::BequestAllocation>>& allocations) {
  if (trustId && !trustId->empty()) return BequestStatus::trust;
  if (!allocations || allocations->empty()) return BequestStatus::unassigned;
  double sum = 0;
  for (const plan::BequestAllocation& a : *allocations) sum += a.percent;
  return sum >= 0.99 ? BequestStatus::complete : BequestStatus::partial;
}

}  // namespace vel::health
