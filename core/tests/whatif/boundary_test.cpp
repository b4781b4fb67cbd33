// What-ifs across the JSON boundary: a change's own counts pass (a `years` of a change
// is not a calendar year), and a call sized beyond any screen's is refused in one sentence.
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "tests/whatif/fixture.hpp"

namespace vel::whatif {
namespace {

Json callArgs(const Json& changes) {
  return {{"plan", support::planDocument(testing::coupleDocument())},
          {"changes", changes},
          {"options", {{"originYear", 2026}, {"currentYear", 2026}}}};
}

TEST(WhatIfBoundary, ChangesAreReadByTheirOwnBounds) {
  const Json travel =
      parseJsonText(R"({"kind":"recurringExpense","startYear":2031,"years":10,"annualTodayDollars":15000})");
  const Json reply = parseJsonText(bindings::call("answerWhatIf", toJsonText(callArgs(Json::array({travel})))));
  ASSERT_TRUE(reply["ok"].get<bool>()) << toJsonText(reply);
  EXPECT_TRUE(reply["value"]["ok"].get<bool>());
  const Json bad = parseJsonText(R"({"kind":"recurringExpense","startYear":2031,"years":41,"annualTodayDollars":1})");
  const Json refused = parseJsonText(bindings::call("answerWhatIf", toJsonText(callArgs(Json::array({bad})))));
  EXPECT_FALSE(refused["ok"].get<bool>());
  EXPECT_EQ(refused["error"].get<std::string>().rfind("The value of changes failed schema validation:", 0), 0u);
}

TEST(WhatIfBoundary, OversizedCallsAreRefused) {
  Json many = Json::array();
  for (int i = 0; i < 201; ++i)
    many.push_back(parseJsonText(R"({"kind":"oneTimeExpense","year":2031,"amount":1,"label":"x"})"));
  const Json reply = parseJsonText(bindings::call("answerWhatIf", toJsonText(callArgs(many))));
  EXPECT_FALSE(reply["ok"].get<bool>());
  EXPECT_EQ(reply["error"].get<std::string>(), "The value of changes must hold at most 200 changes.");
}

}  // namespace
}  // namespace vel::whatif
