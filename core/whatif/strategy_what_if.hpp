#pragma once
// A searched strategy kept as a saved what-if: its changes evaluated against the plan
// (a refusal or a failed projection gives the reason instead), the name made unique
// among the plan's saved what-ifs, and the evaluated outcome stamped on the entry.
#include <string>
#include <vector>

#include "decisions/strategy_search.gen.hpp"
#include "plan/plan.gen.hpp"
#include "refdata/store.hpp"
#include "whatif/answer.hpp"

namespace vel::whatif {

struct StrategyWhatIfRequest {
  WhatIfOptions options;
  std::string today;     // "YYYY-MM-DD": the saved date, the caller's clock
  std::string planHash;  // whatIfPlanHash of the plan as the page holds it
  std::string id, name, description;
  std::vector<plan::WhatIfChange> changes;
};

// Nothing is changed: the entry is for the caller to add to the plan.
decisions::StrategyWhatIf strategyToWhatIf(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                           const StrategyWhatIfRequest& request);

}  // namespace vel::whatif
