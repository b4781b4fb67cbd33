#pragma once
// Guidance lists derived from the plan: the dated actions of one calendar year and
// the checklist of what to do when a person dies.
#include <cstdint>
#include <string_view>
#include <vector>

#include "health/functions.gen.hpp"
#include "plan/plan.gen.hpp"
#include "projection/simulate.hpp"

namespace vel::health {

// The actions of `year`, from that year's projection row; permanent windows first,
// then this year's deadlines, then opportunities.
std::vector<Deadline> yearDeadlines(const plan::Plan& plan, const engine::YearResult& yearResult, int64_t year);

// What the person's own income, accounts and policies call for at their death.
std::vector<AtDeathAction> deriveAtDeathActions(const plan::Plan& plan, std::string_view personId);

// What every household needs at a death, with the few that depend on the plan.
std::vector<AtDeathAction> standardAtDeathActions(const plan::Plan& plan);

}  // namespace vel::health
