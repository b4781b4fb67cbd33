// The Discretionary lines rescaled to a living standard and undone: amounts to the
// cent in each line's own frequency, one reference per line (two expenses of one
// vehicle may share a description), and an undo that restores exactly what was there.
#include "health/budget_rescale.hpp"

#include <gtest/gtest.h>

#include "health/interactions.hpp"
#include "lib/error.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::health {
namespace {

// Multiplied into the Optional amounts below, this factor lands on whole cents: 100 becomes
// 123.45, 40 becomes 49.38 and 80 becomes 98.76. A different factor means working out the expected
// values again.
constexpr double kFactor = 1.2345;

// The id doubles as the description. Keys in extra are merged last, so they add to the common
// fields or replace them; dining gets its retirementAmount this way.
Json line(const char* id, double amount, const char* frequency, const char* priority, Json extra = Json::object()) {
  Json l = {{"id", id},         {"category", "Lifestyle"}, {"description", id},
            {"amount", amount}, {"frequency", frequency},  {"priority", priority}};
  l.update(extra);
  return l;
}

// Vehicle expenses carry no id, so their references are built from the vehicle's id and the
// description, with a suffix such as #2 when the description repeats.
Json expense(const char* description, double amount, const char* frequency, const char* priority) {
  return {{"description", description}, {"amount", amount}, {"frequency", frequency}, {"priority", priority}};
}

// Optional lines a year: 1,200 + 1,200 + 480 + 240 + 320 = 3,440.
Json household() {
  // Tests address these lines by position: budget 0 to 3 is travel, dining, rent and hobby, and
  // the two Detailing expenses sit at 0 and 2 around Fuel. Reordering them breaks tests even when
  // the yearly total is unchanged.
  return {
      {"budget", Json::array({line("travel", 100, "monthly", "Optional"),
                              line("dining", 1200, "annual", "Optional", {{"retirementAmount", 600}}),
                              line("rent", 2000, "monthly", "Required"), line("hobby", 0, "monthly", "Optional")})},
      {"medical", {{"combined", Json::array({line("gym", 40, "monthly", "Optional")})}}},
      {"vehicles", Json::array({{{"id", "veh1"},
                                 {"description", "Wagon"},
                                 {"currentValue", 0},
                                 {"expenses", Json::array({expense("Detailing", 20, "monthly", "Optional"),
                                                           expense("Fuel", 150, "monthly", "Required"),
                                                           expense("Detailing", 80, "quarterly", "Optional")})}}})}};
}

// Tests pass kCurrent * kFactor, 4,246.68, as the yearly target. A change to household() that
// moves the Optional total must change this constant too, or the factor and the expected amounts
// shift.
constexpr double kCurrent = 3440;

// Finds a line without going through the rescale code, so a wrong mapping there shows up as a
// wrong amount here. Medical and vehicle references are tied to fixed positions in household(); a
// budget id that is not found falls through to the throw instead of yielding a default amount.
double amountOf(const plan::Plan& p, const std::string& ref) {
  if (ref.starts_with("budget:")) {
    for (const auto& b : p.budget)
      if ("budget:" + b.id == ref) return b.amount;
  }
  if (ref == "medical:combined:gym") return p.medical.combined.at(0).amount;
  if (ref == "vehicle:veh1:Detailing") return p.vehicles.at(0).expenses.at(0).amount;
  if (ref == "vehicle:veh1:Detailing #2") return p.vehicles.at(0).expenses.at(2).amount;
  throw Error("no line " + ref);
}

TEST(BudgetRescale, PreviewScalesEachOptionalLineInItsOwnFrequency) {
  const RescalePreview preview = buildRescalePreview(support::planRecord(household()), kCurrent * kFactor);
  // The factor is recovered from the yearly target, so it gets a tolerance for floating-point
  // error. The new amounts below are compared exactly, which requires them to be rounded to the
  // cent.
  EXPECT_NEAR(preview.factor, kFactor, 1e-12);
  EXPECT_EQ(preview.currentAnnualToday, kCurrent);
  EXPECT_FALSE(preview.nothingToScale);
  struct Row {
    const char* ref;
    plan::Frequency frequency;
    double previous, next;
    // An empty optional means the line has no separate retirement amount, which is distinct from
    // an amount of 0. Here dining alone has one: 600 x 1.2345 = 740.7.
    std::optional<double> retirementBefore, retirementAfter;
  };
  // Essentials, a $0 line and Required vehicle costs are left out.
  const Row rows[] = {
      {"budget:travel", plan::Frequency::monthly, 100, 123.45, std::nullopt, std::nullopt},
      {"budget:dining", plan::Frequency::annual, 1200, 1481.4, 600, 740.7},
      {"medical:combined:gym", plan::Frequency::monthly, 40, 49.38, std::nullopt, std::nullopt},
      {"vehicle:veh1:Detailing", plan::Frequency::monthly, 20, 24.69, std::nullopt, std::nullopt},
      {"vehicle:veh1:Detailing #2", plan::Frequency::quarterly, 80, 98.76, std::nullopt, std::nullopt},
  };
  // Must stop the test on a mismatch, because the loop indexes preview.rows by the length of the
  // expected table.
  ASSERT_EQ(preview.rows.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].ref);
    const RescaleRow& r = preview.rows[i];
    EXPECT_EQ(r.ref, rows[i].ref);
    EXPECT_EQ(r.frequency, rows[i].frequency);
    EXPECT_EQ(r.previousAmount, rows[i].previous);
    EXPECT_EQ(r.newAmount, rows[i].next);
    EXPECT_EQ(r.previousRetirementAmount, rows[i].retirementBefore);
    EXPECT_EQ(r.newRetirementAmount, rows[i].retirementAfter);
  }
  // The label names the vehicle by its description, while the reference uses its id. The gym line
  // is shown as Medical although its own category field says Lifestyle.
  EXPECT_EQ(preview.rows[3].label, "Detailing (Wagon)");
  EXPECT_EQ(preview.rows[2].category, "Medical");
}

TEST(BudgetRescale, NothingToScaleWithoutOptionalLines) {
  const RescalePreview preview = buildRescalePreview(
      support::planRecord({{"budget", Json::array({line("rent", 2000, "monthly", "Required")})}}), 50000);
  EXPECT_TRUE(preview.nothingToScale);
  // With a current total of 0 there is no ratio to the 50,000 target, so the factor stays at the
  // neutral 1.
  EXPECT_EQ(preview.factor, 1);
  EXPECT_EQ(preview.currentAnnualToday, 0);
  EXPECT_TRUE(preview.rows.empty());
}

// Two Detailing expenses on one vehicle: each is rescaled once and restored to its own
// amount (a reference by description alone wrote the first line twice).
TEST(BudgetRescale, ApplyThenUndoRestoresEveryLineOnce) {
  const plan::Plan before = support::planRecord(household());
  const RescalePreview preview = buildRescalePreview(before, kCurrent * kFactor);
  // The rescale returns a new plan, leaving before intact for the comparison after the undo. The
  // time is supplied by the caller and stored as given.
  const plan::Plan applied = applyBudgetRescale(before, preview, "2026-12-16T10:00:00.000Z");
  for (const RescaleRow& r : preview.rows) {
    SCOPED_TRACE(r.ref);
    EXPECT_EQ(amountOf(applied, r.ref), r.newAmount);
  }
  EXPECT_EQ(applied.budget[1].retirementAmount, 740.7);
  // Rent and Fuel are Required, so they keep their amounts although they sit between lines that
  // were rescaled.
  EXPECT_EQ(applied.budget[2].amount, 2000);
  EXPECT_EQ(applied.vehicles[0].expenses[1].amount, 150);
  ASSERT_TRUE(applied.settings.budgetRescaleUndo);
  EXPECT_EQ(applied.settings.budgetRescaleUndo->appliedAt, "2026-12-16T10:00:00.000Z");
  EXPECT_EQ(applied.settings.budgetRescaleUndo->entries.size(), 5u);

  const auto undo = rescaleUndoPreview(applied);
  ASSERT_TRUE(undo);
  for (const RescaleUndoRow& r : *undo) EXPECT_FALSE(r.editedSince) << r.ref;

  const plan::Plan restored = undoBudgetRescale(applied);
  // Whole sections are compared, so a change to an untouched line or to another field of a
  // restored line would fail here as well.
  EXPECT_EQ(restored.budget, before.budget);
  EXPECT_EQ(restored.medical, before.medical);
  EXPECT_EQ(restored.vehicles, before.vehicles);
  EXPECT_FALSE(restored.settings.budgetRescaleUndo);
  EXPECT_FALSE(rescaleUndoPreview(restored));
  // The first undo removed the record, so a second one has nothing to restore and returns the plan
  // unchanged.
  EXPECT_EQ(undoBudgetRescale(restored), restored);
}

// A preview applied only when every row names exactly one line, each once.
TEST(BudgetRescale, PreviewThatDoesNotResolveOneToOneIsRefused) {
  const plan::Plan plan = support::planRecord(household());
  const RescalePreview good = buildRescalePreview(plan, kCurrent * kFactor);
  RescalePreview twice = good;
  twice.rows.push_back(good.rows[0]);
  RescalePreview gone = good;
  gone.rows[1].ref = "budget:nowhere";
  RescalePreview badKind = good;
  badKind.rows[0].ref = "home:travel";
  Json sameIds = household();
  // Building a preview from this plan does not throw; the refusal comes when it is applied,
  // because budget:travel then matches two lines.
  sameIds["budget"][1]["id"] = "travel";  // two lines under one id: neither is named alone
  // Each tuple holds its own copy of a plan and a preview, which gives the four entries one common
  // type, as the braced list needs.
  for (const auto& [name, p, preview] :
       {std::tuple{"a row twice", plan, twice}, std::tuple{"a missing line", plan, gone},
        std::tuple{"an unknown kind", plan, badKind},
        std::tuple{"a shared id", support::planRecord(sameIds),
                   buildRescalePreview(support::planRecord(sameIds), kCurrent * kFactor)}}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(applyBudgetRescale(p, preview, "2026-12-16T10:00:00.000Z"), Error);
  }
}

TEST(BudgetRescale, UndoPreviewFlagsHandEditsAndDeletedLines) {
  const plan::Plan plan = support::planRecord(household());
  const plan::Plan applied =
      applyBudgetRescale(plan, buildRescalePreview(plan, kCurrent * kFactor), "2026-12-16T10:00:00.000Z");
  struct Case {
    const char* name;
    double travel;  // the travel line's amount after the rescale (123.45)
    bool edited;
  };
  // The edit check allows for rounding noise: a difference of 0.005 from the rescaled 123.45 is
  // not an edit, while 0.01 is. The lowered row equals the original 100 and still counts as
  // edited, because the comparison is with the rescaled amount.
  const Case cases[] = {
      {"untouched", 123.45, false},
      {"less than half a cent", 123.454, false},
      {"exactly half a cent", 123.455, false},
      {"a cent", 123.46, true},
      {"lowered", 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plan::Plan edited = applied;
    edited.budget[0].amount = c.travel;
    const auto rows = rescaleUndoPreview(edited);
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[0].currentAmount, c.travel);
    EXPECT_EQ((*rows)[0].restoreTo, 100);
    EXPECT_EQ((*rows)[0].editedSince, c.edited);
  }

  // A renamed vehicle expense no longer answers to its reference.
  plan::Plan renamed = applied;
  renamed.vehicles[0].expenses[2].description = "Wax";
  const auto rows = rescaleUndoPreview(renamed);
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[4].ref, "vehicle:veh1:Detailing #2");
  // The row stays in the list at its old position. An absent current amount is what marks the line
  // as gone, so it is not also reported as edited.
  EXPECT_FALSE((*rows)[4].currentAmount);
  EXPECT_FALSE((*rows)[4].editedSince);
}

TEST(BudgetRescale, UndoSkipsADeletedLineAndClearsTheRecord) {
  const plan::Plan plan = support::planRecord(household());
  plan::Plan applied =
      applyBudgetRescale(plan, buildRescalePreview(plan, kCurrent * kFactor), "2026-12-16T10:00:00.000Z");
  // Later lines move up by one, so rent is now at index 1. The undo has to find lines by
  // reference; going by position would write dining's amount into rent.
  applied.budget.erase(applied.budget.begin() + 1);  // dining
  const plan::Plan restored = undoBudgetRescale(applied);
  ASSERT_EQ(restored.budget.size(), 3u);
  EXPECT_EQ(restored.budget[0].amount, 100);
  EXPECT_EQ(restored.budget[1].id, "rent");
  EXPECT_EQ(restored.medical.combined[0].amount, 40);
  EXPECT_EQ(restored.vehicles[0].expenses[0].amount, 20);
  EXPECT_EQ(restored.vehicles[0].expenses[2].amount, 80);
  EXPECT_FALSE(restored.settings.budgetRescaleUndo);
}

// Medical costs split per person are referenced in their own group.
TEST(BudgetRescale, PerPersonMedicalLinesKeepTheirGroup) {
  Json part = household();
  // The spa line costs 480 a year, the same as the gym line it replaces, so the total remains
  // 3,440 and the factor is unchanged. The combined line is ignored while a per-person group is
  // present, and must still be 500 after the rescale.
  part["medical"] = {{"combined", Json::array({line("unused", 500, "monthly", "Optional")})},
                     {"individual2", Json::array({line("spa", 40, "monthly", "Optional")})}};
  const plan::Plan plan = support::planRecord(part);
  const RescalePreview preview = buildRescalePreview(plan, kCurrent * kFactor);
  ASSERT_EQ(preview.rows.size(), 5u);
  EXPECT_EQ(preview.rows[2].ref, "medical:individual2:spa");
  const plan::Plan applied = applyBudgetRescale(plan, preview, "2026-12-16T10:00:00.000Z");
  EXPECT_EQ(applied.medical.individual2[0].amount, 49.38);
  EXPECT_EQ(applied.medical.combined[0].amount, 500);
}

// An adopted standard ignores Optional amounts: the rescale and its undo keep it fresh.
TEST(BudgetRescale, AdoptedStandardStaysFresh) {
  Json part = household();
  part["retirement"] = {
      {"spendingPolicy",
       {{"kind", "consumptionSmoothing"}, {"standardPerAdultYearToday", 30000}, {"solvedFingerprint", "00000000"}}}};
  const plan::Plan plan = support::planRecord(part);
  const plan::Plan applied =
      applyBudgetRescale(plan, buildRescalePreview(plan, kCurrent * kFactor), "2026-12-16T10:00:00.000Z");
  // std::get throws if the plan holds another kind of spending policy, so losing the policy during
  // a rescale fails the test too.
  const auto fingerprint = [](const plan::Plan& p) {
    return std::get<plan::ConsumptionSmoothingSpending>(p.retirement.spendingPolicy.value).solvedFingerprint;
  };
  // The stored fingerprint is checked against the key computed from the same plan, after the
  // rescale and again after the undo.
  EXPECT_EQ(fingerprint(applied), livingStandardKey(applied));
  const plan::Plan restored = undoBudgetRescale(applied);
  EXPECT_EQ(fingerprint(restored), livingStandardKey(restored));
}

}  // namespace
}  // namespace vel::health
