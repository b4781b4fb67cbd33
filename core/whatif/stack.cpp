#include "whatif/stack.hpp"

#include <algorithm>
#include <set>

namespace vel::whatif {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

WhatIfComposition composeWhatIfs(const plan::Plan& plan, const std::vector<plan::SavedWhatIf>& saved,
                                 const std::vector<std::string>& selectedIds, const LeverOptions& options) {
  WhatIfComposition out;
  struct Filed {
    std::string key;
    std::vector<std::string> ids;  // distinct, in order of first appearance
    std::vector<std::string> descriptions;
  };
  std::vector<Filed> filed;
  const LeverContext ctx = leverContext(plan, options);
  for (const std::string& id : selectedIds) {
    const auto it = std::find_if(saved.begin(), saved.end(), [&](const plan::SavedWhatIf& w) { return w.id == id; });
    if (it == saved.end()) continue;
    out.scenarios.push_back(*it);
    for (const plan::WhatIfChange& change : it->changes) {
      out.changes.push_back(change);
      const auto key = changeConflictKey(change);
      if (!key) continue;
      auto f = std::find_if(filed.begin(), filed.end(), [&](const Filed& x) { return x.key == *key; });
      if (f == filed.end()) {
        filed.push_back({*key, {}, {}});
        f = filed.end() - 1;
      }
      if (!contains(f->ids, it->id)) f->ids.push_back(it->id);
      f->descriptions.push_back(describeWith(plan, change, ctx));
    }
  }
  // Two changes under one key within one saved what-if simply apply in order.
  for (Filed& f : filed)
    if (f.ids.size() > 1) out.conflicts.push_back({f.key, std::move(f.ids), std::move(f.descriptions)});
  return out;
}

std::vector<WhatIfSelectionEntry> sanitizeWhatIfSelection(const Json& stored) {
  std::vector<WhatIfSelectionEntry> out;
  if (!stored.is_array()) return out;
  std::set<std::string> seen;
  for (const Json& e : stored) {
    if (!e.is_object()) continue;
    const auto id = e.find("whatIfId");
    const auto enabled = e.find("enabled");
    if (id == e.end() || !id->is_string() || enabled == e.end() || !enabled->is_boolean()) continue;
    if (!seen.insert(id->get<std::string>()).second) continue;
    out.push_back({id->get<std::string>(), enabled->get<bool>()});
  }
  return out;
}

std::vector<WhatIfSelectionEntry> reconcileWhatIfSelection(const std::vector<WhatIfSelectionEntry>& selection,
                                                           const std::vector<std::string>& existingIds) {
  std::vector<WhatIfSelectionEntry> out;
  std::vector<std::string> held;
  for (const WhatIfSelectionEntry& e : selection) {
    if (!contains(existingIds, e.whatIfId) || contains(held, e.whatIfId)) continue;
    out.push_back(e);
    held.push_back(e.whatIfId);
  }
  // A what-if saved since the selection was stored joins it switched off.
  for (const std::string& id : existingIds) {
    if (contains(held, id)) continue;
    out.push_back({id, false});
    held.push_back(id);
  }
  return out;
}

std::vector<std::string> enabledWhatIfIds(const std::vector<WhatIfSelectionEntry>& selection,
                                          const std::vector<std::string>& existingIds) {
  std::vector<std::string> out;
  for (const WhatIfSelectionEntry& e : reconcileWhatIfSelection(selection, existingIds))
    if (e.enabled) out.push_back(e.whatIfId);
  return out;
}

WhatIfStackRun runWhatIfStack(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                              const std::vector<std::string>& selectedIds, const WhatIfOptions& options) {
  LeverOptions levers;
  levers.originYear = options.originYear;
  levers.qlacPremiumLimit = options.qlacPremiumLimit;
  levers.refData = refData;
  WhatIfStackRun out;
  out.composition = composeWhatIfs(plan, plan.whatIfs, selectedIds, levers);
  if (!out.composition.conflicts.empty()) {
    out.status = WhatIfStackStatus::conflict;
    return out;
  }
  if (out.composition.changes.empty()) {
    out.status = WhatIfStackStatus::none;
    return out;
  }
  WhatIfResult run = answerWhatIf(plan, refData, out.composition.changes, options);
  if (run.ok) {
    out.status = WhatIfStackStatus::ok;
  } else {
    out.status = WhatIfStackStatus::refused;
    std::string text = run.error ? *run.error : std::string();
    if (!run.error && run.refusals) {
      for (const WhatIfRefusal& r : *run.refusals) {
        if (r.reason.empty()) continue;
        if (!text.empty()) text += " ";
        text += r.reason;
      }
    }
    out.refusal = text.empty() ? "The selected scenarios could not be calculated." : text;
  }
  out.run = std::move(run);
  return out;
}

}  // namespace vel::whatif
