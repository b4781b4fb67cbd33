#pragma once
// A plan at a glance: what has been set up, group by group, with the screen that sets
// each, and a few headline figures of its projection.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "health/overview.gen.hpp"
#include "plan/plan.gen.hpp"
#include "projection/simulate.hpp"

namespace vel::health {

// The groups of the setup checklist in display order, and those printed reports show.
const std::vector<std::string>& setupGroups();
const std::vector<std::string>& setupReportGroups();

// Section visibility maps by their key ("velmoor:income-section-prefs:v1", …), as kept
// outside the plan; the plan's own settings.screenSections come first.
using SectionMaps = schema::OrderedMap<schema::OrderedMap<bool>>;

// The checklist rows in display order. `today` ("YYYY-MM-DD") gives the ages shown.
std::vector<SetupRow> planSetupSummary(const plan::Plan& plan, std::string_view today,
                                       const SectionMaps& storedSections = {});

// Converts an amount of a year for display (into today's dollars, say).
using MoneyOfYear = std::function<double(double amount, int64_t year)>;

OverviewFigures overviewFigures(const plan::Plan& plan, const engine::SimulationResult& result,
                                const MoneyOfYear& money);

}  // namespace vel::health
