/*
 * Tests which feature families a plan hides and for what reason, working from the user's settings,
 * the data in the plan and the codes of current findings. A family's reason carries over to its
 * features, and unhiding returns a changed plan that is then checked through the same lookup.
 * Several reasons can fit one family at once, so the cases fix which one wins.
 */
#include <gtest/gtest.h>

#include "health/feature_families.hpp"
#include "health_fixtures.hpp"

namespace vel::health {
namespace {

using testing::editedPlan;

// "id:reason" of each hidden family, the practice edition's two always first-found.
std::vector<std::string> hidden(const plan::Plan& plan, const std::vector<std::string>& codes = {}) {
  // Families come out in the order `hiddenFamilies` lists them, and the cases compare whole
  // vectors, so that order is part of what is tested.
  std::vector<std::string> out;
  for (const HiddenFamily& h : hiddenFamilies(plan, codes))
    if (h.reason != HiddenReason::agencyExcluded)
      out.push_back(std::string(h.family->id) + ":" + std::string(hiddenReasonText(h.reason)));
  return out;
}

// The quiet plan rents (Housing is not empty) and holds none of the other families.
TEST(FeatureFamilies, WhyAFamilyIsHidden) {
  struct Case {
    const char* name;
    testing::PlanEdit edit;
    std::vector<std::string> codes;
    std::vector<std::string> expected;
  };
  // Each edit is applied to a fresh quiet plan, so no case sees another's changes.
  const Case cases[] = {
      {"the standard level shows everything", nullptr, {}, {}},
      {"a family the user hid stays hidden with data in it",
       [](Json& p) {
         // The user's own hiding beats both the data in the family and the yes answer below.
         p["settings"]["hiddenFamilies"] = {"housing"};
         p["settings"]["familyIntent"] = {{"housing", "yes"}};
       },
       {},
       {"housing:you-hid-it"}},
      {"the simple level tidies away the empty families, not those that hold something or were answered yes",
       [](Json& p) {
         // No hidden list is set here, so emptiness alone decides. The yes answer keeps the
         // vehicles family on show although it is empty, and the heir gives another family
         // content.
         p["settings"]["detailLevel"] = "simple";
         p["settings"]["familyIntent"] = {{"vehicles", "yes"}};
         p["heirs"] = {{{"id", "h1"}, {"name", "Kim"}}};
       },
       {},
       {"rental:simple-view", "equity-comp:simple-view", "education:simple-view", "survivor:simple-view",
        "medical:simple-view", "insurance:simple-view"}},
      {"a family answered no is not yours, unless a finding reports it missing",
       [](Json& p) {
         // Removing the rented home empties the housing family. Both families are then empty and
         // answered no, but the finding code brings back housing alone, so only survivor is
         // expected.
         p.erase("rentedHome");
         p["settings"]["familyIntent"] = {{"housing", "no"}, {"survivor", "no"}};
       },
       {"R39_NO_HOUSING_COST_MODELED"},
       {"survivor:not-yours"}},
      {"without that finding the empty housing family is not yours either",
       [](Json& p) {
         p.erase("rentedHome");
         p["settings"]["familyIntent"] = {{"housing", "no"}};
       },
       {},
       {"housing:not-yours"}},
  };
  for (const Case& c : cases) EXPECT_EQ(hidden(editedPlan(c.edit), c.codes), c.expected) << c.name;
}

TEST(FeatureFamilies, FeaturesAndUnhiding) {
  const plan::Plan plan = editedPlan([](Json& p) {
    p["settings"]["detailLevel"] = "simple";
    p["settings"]["hiddenFamilies"] = {"rental"};
  });
  // The map is keyed by feature id, which can differ from the family id: the feature "vehicle"
  // belongs to the family "vehicles". Rental is both hidden by the user and empty under the simple
  // level, and the user's choice is the reason reported.
  const auto reasons = hiddenFeatureReasons(plan, {});
  EXPECT_EQ(reasons.at("rental"), HiddenReason::youHidIt);
  EXPECT_EQ(reasons.at("vehicle"), HiddenReason::simpleView);
  for (const char* id : {"app-settings", "plan-assumptions", "quick-track", "payment-types"})
    EXPECT_EQ(reasons.at(id), HiddenReason::agencyExcluded) << id;
  EXPECT_EQ(reasons.count("housing"), 0u);
  EXPECT_EQ(familyForFeature("chart-ecf-card-spend")->id, "easy-cash-flow");
  // This feature is reported as excluded above and still has no family, so callers must handle a
  // null pointer here.
  EXPECT_EQ(familyForFeature("app-settings"), nullptr);

  // Shown again and answered yes, so the simple view no longer tidies the empty family away.
  const plan::Plan shown = unhideFamily(plan, "rental");
  EXPECT_TRUE(shown.settings.hiddenFamilies.empty());
  // `find` gives a pointer, which is dereferenced to compare the stored answer.
  EXPECT_EQ(*shown.settings.familyIntent.find("rental"), plan::FamilyIntent::yes);
  EXPECT_EQ(hiddenFeatureReasons(shown, {}).count("rental"), 0u);
  // An unknown id must leave the plan equal to its input, with no stray intent recorded.
  EXPECT_EQ(unhideFamily(plan, "not-a-family"), plan);
}

}  // namespace
}  // namespace vel::health
