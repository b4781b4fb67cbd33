#pragma once
// Guidance lists derived from the plan: the dated actions of one calendar year and
// the checklist of what to do when a person dies.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plan/plan.gen.hpp"
#include "projection/simulate.hpp"

namespace vel::health {

enum class DeadlineUrgency { permanent, deadline, opportunity };  // also the sort rank

struct Deadline {
  std::string key;
  DeadlineUrgency urgency = DeadlineUrgency::deadline;
  std::string label, detail, consequence, by;
  std::optional<std::string> byDate;  // "YYYY-MM-DD"
  std::string to, toLabel;
};

// The actions of `year`, from that year's projection row; permanent windows first,
// then this year's deadlines, then opportunities.
std::vector<Deadline> yearDeadlines(const plan::Plan& plan, const engine::YearResult& yearResult, int64_t year);

struct AtDeathAction {
  std::string id, category, label, detail;
  std::optional<std::string> timing, caution;
};

// What the person's own income, accounts and policies call for at their death.
std::vector<AtDeathAction> deriveAtDeathActions(const plan::Plan& plan, std::string_view personId);

// What every household needs at a death, with the few that depend on the plan.
std::vector<AtDeathAction> standardAtDeathActions(const plan::Plan& plan);

}  // namespace vel::health
