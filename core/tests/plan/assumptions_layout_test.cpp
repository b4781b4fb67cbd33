#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bindings/registry.hpp"
#include "plan/assumptions.hpp"

namespace vel::plan {
namespace {

// Every entry of the catalogue must land in a phase, a group and a screen that the
// layout draws; an entry pointing elsewhere would silently vanish from the screen.
TEST(AssumptionLayout, CoversEveryCatalogueEntry) {
  const Json layout = bindings::callValue("assumptionLayout", Json::object());
  std::set<std::string> phases, groups, screens;
  for (const auto& p : layout["phases"]) phases.insert(p["key"].get<std::string>());
  for (const auto& g : layout["wideGroups"]) groups.insert(g["key"].get<std::string>());
  groups.insert(layout["dataGroup"]["key"].get<std::string>());
  for (const auto& s : layout["screens"]) {
    screens.insert(s.get<std::string>());
    EXPECT_TRUE(layout["screenIcons"].contains(s.get<std::string>())) << s;
  }
  EXPECT_EQ(phases.size(), 6u);
  EXPECT_EQ(screens.size(), 20u);
  for (const auto& e : assumptionCatalog()) {
    // Plan-wide entries sit in a group instead of a life phase.
    if (e.phase == "wide") {
      EXPECT_TRUE(groups.count(e.wideGroup)) << e.id << " group " << e.wideGroup;
    } else EXPECT_TRUE(phases.count(e.phase)) << e.id << " phase " << e.phase;
    EXPECT_TRUE(screens.count(e.screen)) << e.id << " screen " << e.screen;
  }
}

}  // namespace
}  // namespace vel::plan
