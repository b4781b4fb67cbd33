#pragma once
// The assumption catalogue: the settings and entries of a plan that shape its
// answer, in one fixed order, each with where it is edited and its current value.
#include <string>
#include <vector>

#include "lib/json.hpp"
#include "plan/plan.gen.hpp"

namespace vel::plan {

struct AssumptionEntry {
  std::string id, name, phase, wideGroup, screen, to, scope;
  bool lever = false, advanced = false, isNew = false;
  std::string why;
  std::string (*value)(const Plan&, const Json& refData);
};

// ASSUMPTION_CATALOG, 76 entries.
const std::vector<AssumptionEntry>& assumptionCatalog();
// The catalogue, without the entries of features this app does not carry when
// `hideUnavailable` (the payment-types entry).
std::vector<const AssumptionEntry*> visibleAssumptions(bool hideUnavailable);

// The value formats of the catalogue.
std::string assumptionPercent(double fraction);  // 0.055 → "5.5%"
std::string assumptionMoney(double amount);      // 25400 → "$25k", 1250000 → "$1.3M"
std::string assumptionCount(size_t n);           // "None", "1 entry", "3 entries"

}  // namespace vel::plan
