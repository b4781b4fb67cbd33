// How the assumption catalogue is laid out on its screen: the life phases its
// entries belong to, the plan-wide groups, and the screens they are edited on.
#include "bindings/registry.hpp"

namespace vel::plan {
namespace {

struct Phase {
  const char *key, *label, *ageSpan, *emoji, *colour;
};

// ASSUMPTION_PHASES, in order.
constexpr Phase kPhases[] = {
    {"accum", "Still working / accumulating", "now → retire", "💼", "emerald"},
    {"pre65", "Pre-Medicare gap", "retire → 65", "🩺", "amber"},
    {"med", "Medicare", "65+", "🪪", "blue"},
    {"rmd", "RMD era", "73+", "📅", "violet"},
    {"surv", "Survivor", "any year", "👥", "rose"},
    {"est", "Estate & legacy", "end of plan", "🏛️", "teal"},
};

struct Group {
  const char *key, *label;
};

// ASSUMPTION_WIDE_GROUPS, then ASSUMPTION_DATA_GROUP.
constexpr Group kWideGroups[] = {
    {"foundation", "Plan basics — who you are, where, and the time window"},
    {"core", "Core levers — shape the whole projection"},
    {"analysis", "Analysis & display — change the view, not the plan"},
    {"refdata", "Reference data — the tables every plan starts from"},
};
constexpr Group kDataGroup = {"data", "Your plan's data — itemized entries, edited on their own screens"};

struct Screen {
  const char *name, *icon;
};

// ASSUMPTION_SCREENS with ASSUMPTION_SCREEN_ICONS, in order.
constexpr Screen kScreens[] = {
    {"Dashboard", "🏠"},
    {"Projection", "📈"},
    {"Plan model", "⚙️"},
    {"Assets", "🏦"},
    {"Individuals", "👤"},
    {"Income", "💵"},
    {"Budget", "📋"},
    {"Housing", "🏠"},
    {"Vehicle", "🚗"},
    {"Rental Property", "🏘️"},
    {"Payment Types", "💳"},
    {"Taxes", "🧾"},
    {"Medical", "🏥"},
    {"Long-Term Care", "🧑⚕️"},
    {"Spending & withdrawal", "💸"},
    {"Roth conversion", "🔄"},
    {"What If Explorer", "🎚️"},
    {"Retirement Timing", "📅"},
    {"Estate", "🏛️"},
    {"Reference Data", "📚"},
};

Json group(const Group& g) { return Json{{"key", g.key}, {"label", g.label}}; }

// {} → {"phases", "wideGroups", "dataGroup", "screens", "screenIcons"}
Json assumptionLayout(const Json&) {
  Json phases = Json::array();
  for (const auto& p : kPhases)
    phases.push_back(
        {{"key", p.key}, {"label", p.label}, {"ageSpan", p.ageSpan}, {"emoji", p.emoji}, {"colour", p.colour}});
  Json wide = Json::array();
  for (const auto& g : kWideGroups) wide.push_back(group(g));
  Json screens = Json::array();
  Json icons = Json::object();
  for (const auto& s : kScreens) {
    screens.push_back(s.name);
    icons[s.name] = s.icon;
  }
  return Json{{"phases", phases},
              {"wideGroups", wide},
              {"dataGroup", group(kDataGroup)},
              {"screens", screens},
              {"screenIcons", icons}};
}

}  // namespace

VEL_EXPORT("assumptionLayout", assumptionLayout);

}  // namespace vel::plan
