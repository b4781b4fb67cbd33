#pragma once
// The Data Explorer: how complete the plan's inputs are, one category at a time.
// Every record of a category is a section and every input of a record a field, with
// a status: entered, entered but flagged by the same test a plan-health rule applies,
// or not entered.
#include <string_view>
#include <vector>

#include "health/explorer.gen.hpp"
#include "plan/plan.gen.hpp"

namespace vel::health {

// The category ids, in their order; an unknown id reads as "budget".
const std::vector<std::string_view>& explorerCategories();

// The sections of a category of the plan.
std::vector<DataExplorerSection> explorerSections(std::string_view category, const plan::Plan& plan);

// The sections with only the fields whose status is in `statuses`; sections left
// without fields are dropped and each remaining section's status worked out again.
std::vector<DataExplorerSection> filterSectionsByStatus(std::vector<DataExplorerSection> sections,
                                                        const std::vector<ExplorerStatus>& statuses);

// warning when any field is flagged, else empty when any is not entered, else ok.
ExplorerStatus sectionStatus(const std::vector<DataExplorerField>& fields);

}  // namespace vel::health
