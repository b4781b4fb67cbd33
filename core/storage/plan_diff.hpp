#pragma once
// Two plan documents compared field by field: every leaf unchanged, changed, added
// or removed, list entries matched by their `id`, bookkeeping fields skipped, and the
// result grouped by the screen each field belongs to.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"

namespace vel::storage {

enum class DiffStatus { unchanged, changed, added, removed };
std::string_view toString(DiffStatus status);

struct FieldDiff {
  std::string path;    // keys joined by ".", list entries "[<id>]" or "[#<index>]"
  std::string topKey;  // the plan section: the path's first key
  DiffStatus status = DiffStatus::unchanged;
  std::optional<Json> before;  // "changed" only; absent when that side had no value
  std::optional<Json> after;
};

// Paths skipped with everything below them unless the caller gives its own set.
const std::set<std::string>& diffIgnoredPaths();

std::vector<FieldDiff> diffPlans(const Json& before, const Json& after, const std::set<std::string>& ignored);

struct DiffSection {
  std::string label;
  std::vector<FieldDiff> unchanged, changed, added, removed;
  size_t total = 0;
  double pctUnchanged = 0;
};
// Sections labelled by their top key, most-unchanged first (equal shares keep the
// order of their first fields).
std::vector<DiffSection> groupDiffBySection(const std::vector<FieldDiff>& fields);
std::string sectionLabel(std::string_view topKey);

// "income[inc-1].amount" → "income → inc-1 → amount".
std::string readablePath(std::string_view path);

Json toJson(const FieldDiff& diff);
Json toJson(const DiffSection& section);

}  // namespace vel::storage
