#pragma once
// The plan's major events laid out by year, for the timeline, the overview and the
// printed reports.
#include <string>
#include <vector>

#include "health/functions.gen.hpp"
#include "plan/plan.gen.hpp"

namespace vel::health {

// The timeline's categories in lane order, with their labels and colours.
const std::vector<MajorEventCategory>& majorEventCategories();

// Every event the plan sets a year for, sorted by year and, within a year, by category key.
std::vector<MajorEvent> listMajorEvents(const plan::Plan& plan);

// The events of `listMajorEvents` grouped by year, years ascending, each year's events in
// list order with their labels.
std::vector<MajorEventYear> majorEventsByYear(const plan::Plan& plan);

// "Ann: RMDs begin (age 75)" for an event of one person, else the bare label.
std::string majorEventLabel(const MajorEvent& event);

}  // namespace vel::health
