#pragma once
// The catalogue of planning rules: one entry per rule code, in the order every full
// listing shows them (the rules reference, the report's catalogue pages).
#include <string_view>
#include <vector>

#include "health/findings.gen.hpp"

namespace vel::health {

// The 145 entries, built once.
const std::vector<RuleCatalogEntry>& checklistRules();

// The entry of `code`, or nullptr.
const RuleCatalogEntry* catalogEntry(std::string_view code);

}  // namespace vel::health
