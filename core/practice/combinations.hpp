#pragma once
// The combination search over a household's saved what-ifs: sets of them composed and
// answered together, smallest sets first, within a cap on the sets visited, and the
// best five ranked for the adviser's objective.
#include <cstdint>

#include "decisions/frame.hpp"
#include "plan/plan.gen.hpp"
#include "practice/workspace.gen.hpp"
#include "refdata/store.hpp"

namespace vel::practice {

// At most this many saved what-ifs (the first in plan order) are combined.
inline constexpr size_t kCombinationCandidates = 20;
// The sets a board asks for in one run: every set of six what-ifs, or every set of up
// to three of seven.
inline constexpr int64_t kCombinationSetLimit = 63;

struct CombinationSearchOptions {
  CombinationObjective objective = CombinationObjective::runway;
  int64_t limit = kCombinationSetLimit;  // sets visited at most
  int64_t originYear = 0;
  int64_t currentYear = 0;
  refdata::RefDataHandle refData;
  decisions::ProgressFn onProgress;  // sets answered of those to answer; false stops
};

// Raises "The current plan could not be calculated." when the plan alone cannot be
// answered.
ScenarioCombinationSearch searchScenarioCombinations(const plan::Plan& plan, const CombinationSearchOptions& options);

}  // namespace vel::practice
