// Stacked saved what-ifs: conflicts, stored selections and the stack run.
#include <gtest/gtest.h>

#include "tests/whatif/fixture.hpp"
#include "whatif/stack.hpp"

namespace vel::whatif {
namespace {

using testing::change;

// Builds a what-if in its stored JSON form, from an id and the JSON text of its changes. The stamp
// is the same for every id, and the tests here compare nothing in it.
Json saved(const char* id, const char* changes) {
  return {{"id", id},
          {"name", std::string("What if ") + id},
          {"createdAt", "2026-05-01"},
          {"changes", parseJsonText(changes)},
          {"stamp",
           {{"savedAt", "2026-05-01"},
            {"planHash", "x"},
            {"depletionAge", nullptr},
            {"terminalBalance", 0},
            {"peakNetWorth", 0}}}};
}

plan::Plan withSaved(const Json& whatIfs) { return testing::couple({{"whatIfs", whatIfs}}); }

// Uses the same origin year as levers2026, so a stack composed and a stack run within one test
// start from the same 2026 plan.
WhatIfOptions stackOptions2026() {
  WhatIfOptions o;
  o.originYear = 2026;
  o.currentYear = 2026;
  return o;
}

LeverOptions levers2026() {
  LeverOptions o;
  o.originYear = 2026;
  return o;
}

TEST(WhatIfStack, ConflictsAreKeysSetFromDifferentWhatIfs) {
  const plan::Plan plan = withSaved(Json::array({
      saved("a", R"([{"kind":"retireYear","person":"primary","year":2027},
                     {"kind":"oneTimeExpense","year":2031,"amount":1000,"label":"Car"}])"),
      saved("b", R"([{"kind":"retireYear","person":"primary","year":2032},
                     {"kind":"oneTimeExpense","year":2031,"amount":1000,"label":"Car"}])"),
      saved("c", R"([{"kind":"retireYear","person":"spouse","year":2032},
                     {"kind":"retireYear","person":"spouse","year":2033}])"),
      saved("d", R"([{"kind":"moveState","state":"FL"}])"),
      saved("e", R"([{"kind":"moveState","state":"AZ"}])"),
  }));
  const WhatIfComposition ab = composeWhatIfs(plan, plan.whatIfs, {"a", "b"}, levers2026());
  // Composing drops nothing: both what-ifs bring two changes, and the clashing retirement years
  // and the repeated car expense are still in the list.
  EXPECT_EQ(ab.changes.size(), 4u);
  // Only the retirement year clashes. The two car expenses are identical, yet two one-time
  // expenses can both stand, so they share no conflict key.
  ASSERT_EQ(ab.conflicts.size(), 1u);
  EXPECT_EQ(ab.conflicts[0].key, "retireYear:primary");
  EXPECT_EQ(ab.conflicts[0].scenarioIds, (std::vector<std::string>{"a", "b"}));
  // Descriptions run parallel to scenarioIds. Both compare with the plan's own 2030, not with the
  // year set by the what-if before it.
  EXPECT_EQ(ab.conflicts[0].descriptions,
            (std::vector<std::string>{"Pat retires in 2027 instead of 2030.", "Pat retires in 2032 instead of 2030."}));
  // The primary's and the spouse's retirement do not collide; two inside one what-if do not either.
  EXPECT_TRUE(composeWhatIfs(plan, plan.whatIfs, {"a", "c"}, levers2026()).conflicts.empty());
  // A plan-wide setting from two what-ifs collides.
  EXPECT_EQ(composeWhatIfs(plan, plan.whatIfs, {"d", "e"}, levers2026()).conflicts.at(0).key, "moveState");
  // Unknown ids are skipped.
  EXPECT_EQ(composeWhatIfs(plan, plan.whatIfs, {"gone", "d"}, levers2026()).scenarios.size(), 1u);

  // A conflict stops the stack before projection, so there is no run to read.
  const WhatIfStackRun conflict = runWhatIfStack(plan, nullptr, {"a", "b"}, stackOptions2026());
  EXPECT_EQ(conflict.status, WhatIfStackStatus::conflict);
  EXPECT_FALSE(conflict.run);
  // When no id matches a saved what-if the status is none, not an ok run of the unchanged plan.
  EXPECT_EQ(runWhatIfStack(plan, nullptr, {"gone"}, stackOptions2026()).status, WhatIfStackStatus::none);
  const WhatIfStackRun ok = runWhatIfStack(plan, nullptr, {"a", "c"}, stackOptions2026());
  EXPECT_EQ(ok.status, WhatIfStackStatus::ok);
  // The && keeps a missing run from being dereferenced, so the test fails instead of crashing.
  EXPECT_TRUE(ok.run && ok.run->ok);
  EXPECT_FALSE(ok.refusal);
}

TEST(WhatIfStack, AStackOverTheQlacLimitIsRefusedWithThatSentence) {
  const double limit = refdata::bundledRefData()->typed.federal.qlacPremiumLimit.value();
  // Half the limit plus 1,000 passes alone but not twice: were the limit 200,000, one premium
  // would be 101,000 and two 202,000. The cast gives whole dollars, where to_string on a double
  // would print six decimals.
  const std::string premium = std::to_string(static_cast<int64_t>(limit / 2 + 1000));
  const std::string qlac = R"([{"kind":"annuityPurchase","premium":)" + premium +
                           R"(,"fundingAccountId":"ira","monthlyIncome":600,"startYear":2040,"ownedBy":"primary",
                              "survivorPercent":0,"taxQualification":"qlac"}])";
  const plan::Plan plan = withSaved(Json::array({saved("a", qlac.c_str()), saved("b", qlac.c_str())}));
  EXPECT_EQ(runWhatIfStack(plan, nullptr, {"a"}, stackOptions2026()).status, WhatIfStackStatus::ok);
  const WhatIfStackRun run = runWhatIfStack(plan, nullptr, {"a", "b"}, stackOptions2026());
  // No conflict is reported for the two purchases; the stack is refused because their sum breaks
  // the limit.
  EXPECT_EQ(run.status, WhatIfStackStatus::refused);
  EXPECT_EQ(run.refusal.value_or(""),
            "This QLAC would put Pat over the " + formatWholeDollars(limit) + " total QLAC premium limit.");
}

TEST(WhatIfStack, StoredSelections) {
  const Json stored = parseJsonText(R"([{"whatIfId":"a","enabled":true},{"whatIfId":"a","enabled":false},7,
                                        {"whatIfId":"b"},{"whatIfId":3,"enabled":true}])");
  const auto clean = sanitizeWhatIfSelection(stored);
  // Only the first entry survives. The second repeats its id, 7 is not an object, "b" has no
  // enabled flag and the last id is a number. The first of two duplicates wins, so "a" stays on.
  ASSERT_EQ(clean.size(), 1u);
  EXPECT_EQ(clean[0].whatIfId, "a");
  EXPECT_TRUE(clean[0].enabled);
  // A lone object is not read as a list of one.
  EXPECT_TRUE(sanitizeWhatIfSelection(parseJsonText(R"({"whatIfId":"a"})")).empty());

  // C was saved after the selection was stored: it joins switched off; deleted ids go.
  const std::vector<WhatIfSelectionEntry> selection{{"gone", true}, {"a", true}, {"b", false}};
  const auto reconciled = reconcileWhatIfSelection(selection, {"a", "b", "c"});
  ASSERT_EQ(reconciled.size(), 3u);
  EXPECT_EQ(reconciled[0], (WhatIfSelectionEntry{"a", true}));
  EXPECT_EQ(reconciled[1], (WhatIfSelectionEntry{"b", false}));
  EXPECT_EQ(reconciled[2], (WhatIfSelectionEntry{"c", false}));
  // Takes the selection as stored, without reconciling first: "gone" is enabled but no longer
  // exists, and "b" is switched off.
  EXPECT_EQ(enabledWhatIfIds(selection, {"a", "b", "c"}), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace vel::whatif
