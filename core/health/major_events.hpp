#pragma once
// The plan's major events laid out by year, for the timeline, the overview and the
// printed reports.
#include <vector>

#include "health/functions.gen.hpp"
#include "plan/plan.gen.hpp"

namespace vel::health {

// The timeline's categories in lane order, with their labels and colours.
const std::vector<MajorEventCategory>& majorEventCategories();

// Every event the plan sets a year for, sorted by year and, within a year, by category key.
std::vector<MajorEvent> listMajorEvents(const plan::Plan& plan);

}  // namespace vel::health
