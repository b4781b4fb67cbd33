#pragma once
// The built-in example households: a catalogue for pickers and plans built on
// request from their description and parsed through the plan schema.
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"
#include "plan/plan.gen.hpp"

namespace vel::plan {

inline constexpr std::string_view kExampleFlowThruRootId = "flowthru-root-couple";
inline constexpr std::string_view kExampleFlowThruChildId = "flowthru-heir-avery";
inline constexpr std::string_view kExampleFlowThruPath = "example:flowthru-root-couple";

// EXAMPLE_PLAN_METAS: 22 entries {id, title, description, household, stage, state,
// tags, tourLessonId?, demonstrates?} in catalogue order.
const Json& examplePlanMetas();

// The example `id` built at `now` (ISO timestamp: meta times and the date of the
// seeded balance snapshots). Raises vel::Error for an unknown id.
Plan buildExamplePlan(std::string_view id, const std::string& now);

// [{meta, whatToLookAt}] of the examples demonstrating `featureId`, in catalogue order.
Json examplePlansDemonstrating(std::string_view featureId);

bool isExampleFlowThruPath(std::string_view path);

}  // namespace vel::plan
