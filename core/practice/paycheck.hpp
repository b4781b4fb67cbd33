#pragma once
// The household paycheck: where this year's spending stands against the plan's
// spending guardrails (Guyton-Klinger's rate rails or the risk-based rails).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "practice/results.gen.hpp"
#include "projection/result.gen.hpp"

namespace vel::practice {

// The planned, raised and cut annual spending of a year's guardrail state, the
// scheduled spending added to each.
GuardrailSpendLevels guardrailSpendLevels(const accounts::GuardrailState& state);

// `policyKind`: the plan's spending policy kind; `years`: the projection's years, none
// when the plan has not been projected.
PaycheckStatus paycheckStatus(std::string_view policyKind, const std::vector<projection::YearResult>* years);

}  // namespace vel::practice
