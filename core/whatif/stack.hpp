#pragma once
// Stacked saved what-ifs: the selected what-ifs' changes joined into one list, the
// collisions between them reported instead of letting the later one win, a stored
// selection cleaned and reconciled with the plan's what-ifs, and the stack answered.
#include <string>
#include <vector>

#include "lib/json.hpp"
#include "plan/plan.gen.hpp"
#include "refdata/store.hpp"
#include "whatif/answer.gen.hpp"
#include "whatif/answer.hpp"
#include "whatif/levers.hpp"

namespace vel::whatif {

WhatIfComposition composeWhatIfs(const plan::Plan& plan, const std::vector<plan::SavedWhatIf>& saved,
                                 const std::vector<std::string>& selectedIds, const LeverOptions& options);

// A clean selection from anything read back from storage.
std::vector<WhatIfSelectionEntry> sanitizeWhatIfSelection(const Json& stored);
// The entries whose what-if still exists, then every other existing what-if switched off.
std::vector<WhatIfSelectionEntry> reconcileWhatIfSelection(const std::vector<WhatIfSelectionEntry>& selection,
                                                           const std::vector<std::string>& existingIds);
std::vector<std::string> enabledWhatIfIds(const std::vector<WhatIfSelectionEntry>& selection,
                                          const std::vector<std::string>& existingIds);

WhatIfStackRun runWhatIfStack(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                              const std::vector<std::string>& selectedIds, const WhatIfOptions& options);

}  // namespace vel::whatif
