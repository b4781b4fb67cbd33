#include "storage/plan_diff.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace vel::storage {

namespace {

// Deep equality as the comparison screens need it: numbers by value, objects by
// their keys whatever the order (ordered_json's own == compares key order too).
bool deepEqual(const Json* a, const Json* b) {
  if (!a || !b) return !a && !b;
  if (a->is_number() && b->is_number()) return a->get<double>() == b->get<double>();
  if (a->type() != b->type()) return false;
  if (a->is_array()) {
    if (a->size() != b->size()) return false;
    for (size_t i = 0; i < a->size(); ++i)
      if (!deepEqual(&(*a)[i], &(*b)[i])) return false;
    return true;
  }
  if (a->is_object()) {
    for (auto it = a->begin(); it != a->end(); ++it) {
      auto other = b->find(it.key());
      if (!deepEqual(&*it, other == b->end() ? nullptr : &*other)) return false;
    }
    for (auto it = b->begin(); it != b->end(); ++it)
      if (a->find(it.key()) == a->end()) return false;
    return true;
  }
  return *a == *b;
}

bool hasTextId(const Json& v) {
  if (!v.is_object()) return false;
  auto it = v.find("id");
  return it != v.end() && it->is_string();
}

class Walker {
public:
  Walker(const std::set<std::string>& ignored, std::vector<FieldDiff>& out) : ignored_(ignored), out_(out) {}

  void walk(const Json* a, const Json* b, const std::string& path, const std::string& top) {
    if (ignored_.count(path)) return;
    const bool aList = a && a->is_array(), bList = b && b->is_array();
    if (aList || bList) return walkList(aList ? a : &kEmptyList, bList ? b : &kEmptyList, path, top);
    const bool aObj = a && a->is_object(), bObj = b && b->is_object();
    if (aObj || bObj) return walkObject(aObj ? a : &kEmptyObject, bObj ? b : &kEmptyObject, path, top);
    leaf(a, b, path, top);
  }

private:
  void leaf(const Json* a, const Json* b, const std::string& path, const std::string& top) {
    FieldDiff d{path, top, DiffStatus::unchanged, std::nullopt, std::nullopt};
    if (!deepEqual(a, b)) {
      d.status = DiffStatus::changed;
      if (a) d.before = *a;
      if (b) d.after = *b;
    }
    out_.push_back(std::move(d));
  }

  void walkList(const Json* a, const Json* b, const std::string& path, const std::string& top) {
    const bool keyed = (!a->empty() && hasTextId(a->front())) || (!b->empty() && hasTextId(b->front()));
    if (!keyed) return leaf(a, b, path, top);
    std::vector<const Json*> left, right;
    for (const auto& e : *a)
      if (hasTextId(e)) left.push_back(&e);
    for (const auto& e : *b)
      if (hasTextId(e)) right.push_back(&e);
    auto idOf = [](const Json* e) { return e->at("id").get<std::string>(); };
    std::unordered_map<std::string, size_t> rightById;
    for (size_t i = 0; i < right.size(); ++i) rightById.emplace(idOf(right[i]), i);
    std::vector<bool> rightUsed(right.size(), false);
    std::vector<const Json*> leftRest;
    for (const Json* e : left) {
      auto it = rightById.find(idOf(e));
      if (it != rightById.end() && !rightUsed[it->second]) {
        rightUsed[it->second] = true;
        walk(e, right[it->second], path + "[" + idOf(e) + "]", top);
      } else {
        leftRest.push_back(e);
      }
    }
    std::vector<const Json*> rightRest;
    for (size_t i = 0; i < right.size(); ++i)
      if (!rightUsed[i]) rightRest.push_back(right[i]);
    // Entries whose id changed are compared with their counterpart by position rather
    // than reported as removed and added.
    const size_t paired = std::min(leftRest.size(), rightRest.size());
    for (size_t i = 0; i < paired; ++i) walk(leftRest[i], rightRest[i], path + "[#" + std::to_string(i) + "]", top);
    for (size_t i = paired; i < leftRest.size(); ++i)
      out_.push_back({path + "[" + idOf(leftRest[i]) + "]", top, DiffStatus::removed, std::nullopt, std::nullopt});
    for (size_t i = paired; i < rightRest.size(); ++i)
      out_.push_back({path + "[" + idOf(rightRest[i]) + "]", top, DiffStatus::added, std::nullopt, std::nullopt});
  }

  void walkObject(const Json* a, const Json* b, const std::string& path, const std::string& top) {
    std::vector<std::string> keys;
    for (auto it = a->begin(); it != a->end(); ++it) keys.push_back(it.key());
    for (auto it = b->begin(); it != b->end(); ++it)
      if (a->find(it.key()) == a->end()) keys.push_back(it.key());
    for (const auto& key : keys) {
      if (key == "id") continue;
      auto ai = a->find(key);
      auto bi = b->find(key);
      walk(ai == a->end() ? nullptr : &*ai, bi == b->end() ? nullptr : &*bi, path.empty() ? key : path + "." + key,
           path.empty() ? key : top);
    }
  }

  static inline const Json kEmptyList = Json::array();
  static inline const Json kEmptyObject = Json::object();
  const std::set<std::string>& ignored_;
  std::vector<FieldDiff>& out_;
};

}  // namespace

std::string_view toString(DiffStatus status) {
  switch (status) {
    case DiffStatus::unchanged: return "unchanged";
    case DiffStatus::changed: return "changed";
    case DiffStatus::added: return "added";
    case DiffStatus::removed: return "removed";
  }
  return "unchanged";
}

const std::set<std::string>& diffIgnoredPaths() {
  static const std::set<std::string> paths{
      "meta.createdAt",
      "meta.updatedAt",
      "meta.lastSavedByAppVersion",
      "meta.refDataFingerprint",
      "meta.schemaVersion",
      "meta.planName",
      "meta.importedFromXlsm",
      "meta.reportTagline",
      "meta.flowThru",
      "meta.flowThruOf",
      "meta.isExample",
      "meta.loadedFromExampleId",
      "notes",
      "quickTrack",
      "settings.firstScreen",
      "settings.startupPage",
      "settings.showStartupMessage",
      "settings.uiTheme",
      "settings.fontSize",
      "settings.helpPanelWidth",
      "settings.hiddenDashboardSummaryCards",
      "settings.visibleDashboardPanels",
      "settings.displayMode",
      "settings.detailLevel",
      "settings.hiddenFamilies",
      "settings.familyIntent",
      "settings.screenSections",
      "settings.zazErazDepth",
      "settings.expenseEntry",
      "settings.incomeEntry",
      "settings.assetEntry",
      "settings.medicalEntry",
      "settings.housingEntry",
      "settings.taxEntry",
  };
  return paths;
}

std::vector<FieldDiff> diffPlans(const Json& before, const Json& after, const std::set<std::string>& ignored) {
  std::vector<FieldDiff> out;
  Walker(ignored, out).walk(&before, &after, "", "");
  return out;
}

std::string sectionLabel(std::string_view topKey) {
  static const std::map<std::string, std::string, std::less<>> labels{
      {"meta", "Plan Info"},
      {"individuals", "Individuals"},
      {"children", "Dependents"},
      {"dependents", "Dependents"},
      {"cashAccounts", "Assets"},
      {"investments", "Assets"},
      {"parkedInvestments", "Assets"},
      {"parkedCashAccounts", "Assets"},
      {"policies", "Assets"},
      {"termLife", "Assets"},
      {"equityGrants", "Assets"},
      {"accounts", "Payment Types"},
      {"vehicles", "Vehicles"},
      {"vehicleExpenses", "Vehicles"},
      {"vehicleExpenseCategories", "Vehicles"},
      {"homes", "Housing"},
      {"rentedHome", "Housing"},
      {"rentals", "Rental Property"},
      {"income", "Income"},
      {"budget", "Budget"},
      {"medical", "Medical"},
      {"ltcScenarios", "Estate & Planning"},
      {"oneTimeEvents", "Estate & Planning"},
      {"lifetimeGifts", "Estate & Planning"},
      {"heirs", "Estate & Planning"},
      {"trusts", "Estate & Planning"},
      {"ltcQuote", "Long-Term Care"},
      {"ltcRegionalCosts", "Long-Term Care"},
      {"taxes", "Taxes"},
      {"retirement", "Retirement Settings"},
      {"settings", "Retirement Settings"},
      {"whatIfs", "Scenarios"},
  };
  auto it = labels.find(topKey);
  return it == labels.end() ? std::string(topKey) : it->second;
}

std::vector<DiffSection> groupDiffBySection(const std::vector<FieldDiff>& fields) {
  std::vector<DiffSection> groups;
  for (const auto& f : fields) {
    const std::string label = sectionLabel(f.topKey);
    auto it = std::find_if(groups.begin(), groups.end(), [&](const DiffSection& g) { return g.label == label; });
    if (it == groups.end()) {
      groups.push_back(DiffSection{label, {}, {}, {}, {}, 0, 0});
      it = groups.end() - 1;
    }
    switch (f.status) {
      case DiffStatus::unchanged: it->unchanged.push_back(f); break;
      case DiffStatus::changed: it->changed.push_back(f); break;
      case DiffStatus::added: it->added.push_back(f); break;
      case DiffStatus::removed: it->removed.push_back(f); break;
    }
    ++it->total;
  }
  for (auto& g : groups)
    g.pctUnchanged = g.total == 0 ? 0.0 : static_cast<double>(g.unchanged.size()) / static_cast<double>(g.total);
  std::stable_sort(groups.begin(), groups.end(),
                   [](const DiffSection& a, const DiffSection& b) { return a.pctUnchanged > b.pctUnchanged; });
  return groups;
}

std::string readablePath(std::string_view path) {
  std::string dotted;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '[') {
      const auto close = path.find(']', i);
      if (close != std::string_view::npos) {
        dotted += "." + std::string(path.substr(i + 1, close - i - 1));
        i = close;
        continue;
      }
    }
    dotted += path[i];
  }
  std::string out;
  size_t start = 0;
  while (true) {
    const auto dot = dotted.find('.', start);
    const std::string part = dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (!part.empty()) out += (out.empty() ? "" : " → ") + part;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return out;
}

Json toJson(const FieldDiff& diff) {
  Json out = Json::object();
  out["path"] = diff.path;
  out["topKey"] = diff.topKey;
  out["status"] = std::string(toString(diff.status));
  if (diff.status == DiffStatus::changed) {
    if (diff.before) out["before"] = *diff.before;
    if (diff.after) out["after"] = *diff.after;
  }
  return out;
}

Json toJson(const DiffSection& section) {
  auto list = [](const std::vector<FieldDiff>& fields) {
    Json out = Json::array();
    for (const auto& f : fields) out.push_back(toJson(f));
    return out;
  };
  Json out = Json::object();
  out["label"] = section.label;
  out["unchanged"] = list(section.unchanged);
  out["changed"] = list(section.changed);
  out["added"] = list(section.added);
  out["removed"] = list(section.removed);
  out["total"] = section.total;
  out["pctUnchanged"] = section.pctUnchanged;
  return out;
}

}  // namespace vel::storage
