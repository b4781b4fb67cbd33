#pragma once
// The household paycheck: where this year's spending stands against the plan's
// spending guardrails (Guyton-Klinger's rate rails or the risk-based rails).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "practice/results.gen.hpp"
#include "projection/result.gen.hpp"
#include "risk/monte_carlo.gen.hpp"

namespace vel::practice {

// The planned, raised and cut annual spending of a year's guardrail state, the
// scheduled spending added to each.
GuardrailSpendLevels guardrailSpendLevels(const accounts::GuardrailState& state);

// `policyKind`: the plan's spending policy kind; `years`: the projection's years, none
// when the plan has not been projected.
PaycheckStatus paycheckStatus(std::string_view policyKind, const std::vector<projection::YearResult>* years);

// An amount of a year in today's dollars.
using RailTodayDollars = std::function<double(double amount, int64_t year)>;

// The rails of every year that has them placed, in today's dollars and rounded as the
// packet prints them (rails to the nearest $1,000, spending to whole dollars a month),
// consecutive years that read alike joined in one band; kind none when no year has rails.
// The dollar figures are the projection's; how often the policy stepped down comes from
// the Monte Carlo run of the same plan (`firings`, its guardrail record): each band's
// share is the share of simulated histories stepped down by its last year, and the
// plan's the share stepped down at any point. Without a run, or for a year the run did
// not reach, the shares are none and the packet prints no percentage.
PacketRailPlan packetRailPlan(const std::vector<projection::YearResult>& years, const RailTodayDollars& today,
                              const risk::GuardrailFirings* firings = nullptr);

}  // namespace vel::practice
