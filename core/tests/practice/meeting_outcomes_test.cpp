// The meeting record's outcome strip: what was shown against what stands now.
#include <gtest/gtest.h>

#include "plan/examples.hpp"
#include "practice/meeting_outcomes.hpp"
#include "refdata/store.hpp"

namespace vel::practice {
namespace {

// A value is shown as "before → after" only when the two read differently once printed.
TEST(MeetingOutcomes, PrintedValuesDecideWhetherAFigureMoved) {
  // A missing value prints as a dash, so it counts as different from any printed number.
  struct Case {
    std::optional<double> then, now;
    bool readiness;
    const char* text;
  };
  // Readiness prints in whole points and essentials to one decimal: 71.9 and 72.0 both print 72,
  // so one value is shown, while 71.4 prints 71 and the move appears. A difference of 0.08 between
  // 97.44 and 97.36 vanishes, yet 0.02 between 97.44 and 97.46 crosses a rounding edge and shows.
  const Case cases[] = {
      {71.9, 72.0, true, "72/100"},   {71.4, 72.0, true, "71/100 → 72/100"},
      {97.44, 97.36, false, "97.4%"}, {97.44, 97.46, false, "97.4% → 97.5%"},
      {100, 100, false, "100%"},      {std::nullopt, 80, true, "— → 80/100"},
  };
  for (const Case& c : cases) {
    const auto print = c.readiness ? readinessOutcomeText : essentialsOutcomeText;
    EXPECT_EQ(outcomeRow("x", print(c.then), print(c.now)).text, c.text) << c.text;
  }
}

TEST(MeetingOutcomes, AnUnchangedPlanShowsOneValueAndAHigherSpendMovesTheVerdict) {
  const plan::Plan shown = plan::buildExamplePlan("single-retiree", "2026-05-01T09:30:00.000Z");
  plan::Plan now = shown;
  // Tripling each budget line is what takes this plan from lasting to running out.
  for (plan::BudgetLineItem& item : now.budget) item.amount *= 3;
  const Json shownJson = plan::toJson(shown), nowJson = plan::toJson(now);
  const auto refData = refdata::bundledRefData();

  // The same plan on both sides, so a changed row here could not come from the plan.
  const auto same = meetingOutcomes({shownJson, shown}, {shownJson, shown}, refData, 2026, "2026-05-01");
  ASSERT_EQ(same.size(), 3U);
  EXPECT_EQ(same[0].label, "Money lasts");
  for (const MeetingOutcomeRow& row : same) EXPECT_FALSE(row.changed) << row.label;
  EXPECT_TRUE(same[0].text.starts_with("Through ")) << same[0].text;

  const auto moved = meetingOutcomes({shownJson, shown}, {nowJson, now}, refData, 2026, "2026-05-01");
  EXPECT_TRUE(moved[0].changed);
  EXPECT_EQ(moved[0].text, moved[0].before + " → " + moved[0].after);
  EXPECT_TRUE(moved[0].after.starts_with("Runs out ")) << moved[0].after;
}

}  // namespace
}  // namespace vel::practice
