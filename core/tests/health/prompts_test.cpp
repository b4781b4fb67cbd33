/*
 * Checks how findings become a badge count and a queue of questions for the user. Findings are
 * built by hand instead of by running the rules, which leaves codes and severities under the
 * test's control. The plan supplies the rest: earlier answers from its settings, and birth dates
 * and the start year for the life phase. Today's date is passed in as an argument, so the snooze
 * windows can be tested at exact days.
 */
#include <gtest/gtest.h>

#include "health/prompts.hpp"
#include "health_fixtures.hpp"

namespace vel::health {
namespace {

using testing::editedPlan;

// The code doubles as the title. With asks false the question stays unset, which keeps the finding
// out of the prompts whatever its severity.
Finding finding(const char* code, FindingSeverity severity, bool asks = true) {
  Finding f;
  f.code = code;
  f.severity = severity;
  f.title = code;
  f.message = "m";
  if (asks) f.question = "q?";
  return f;
}

TEST(PlanHealthCounts, CountsProblemsOnly) {
  const std::vector<Finding> findings = {finding("A", FindingSeverity::critical),
                                         finding("B", FindingSeverity::warning), finding("C", FindingSeverity::info),
                                         finding("D", FindingSeverity::opportunity),
                                         finding("E", FindingSeverity::warning)};
  // E is a warning, but its code is in the list to leave out, and the info diagnostic adds
  // nothing. That leaves A and B: one critical, one warning, two in all.
  const PlanHealthCounts counts = countActionableFindings(findings, {projection::Severity::info}, {"E"});
  EXPECT_EQ(counts, (PlanHealthCounts{1, 1, 2}));
  EXPECT_EQ(planHealthBadgeText(counts),
            "Plan Health: 2 findings need attention. Counts problems only — info and opportunity findings are listed "
            "on the screen but not counted here.");
  // The projection's own critical diagnostics count; a single problem reads in the singular.
  const PlanHealthCounts one =
      countActionableFindings({}, {projection::Severity::critical, projection::Severity::info}, {});
  EXPECT_EQ(one, (PlanHealthCounts{1, 0, 1}));
  // The first 36 characters are enough to tell "finding needs" from "findings need"; the cut falls
  // inside "attention".
  EXPECT_EQ(planHealthBadgeText(one).substr(0, 36), "Plan Health: 1 finding needs attenti");
}

TEST(DashboardPrompts, SnoozesAndAnswers) {
  struct Case {
    const char* kind;
    int64_t count;
    const char* today;
    bool suppressed;
  };
  // The answers are all dated 2026-03-01. A snooze ends on day 30 itself, so the prompt is back on
  // 03-31. The third snooze still holds 306 days later, long past that window.
  const Case cases[] = {
      {"snoozed", 1, "2026-03-30", true},   // 29 days after the answer
      {"snoozed", 1, "2026-03-31", false},  // 30 days
      {"snoozed", 3, "2027-01-01", true},   // the third snooze is final
      {"never", 0, "2027-01-01", true},
  };
  for (const Case& c : cases) {
    plan::DismissedPrompt d;
    d.code = "X";
    // The kind is kept as text in the table so that a failure can print it; this call turns it
    // into the enum through its second argument.
    plan::fromString(c.kind, d.kind);
    d.at = "2026-03-01";
    d.snoozeCount = c.count;
    EXPECT_EQ(isPromptSuppressed(&d, c.today), c.suppressed) << c.kind << " " << c.count << " " << c.today;
  }
  // A null pointer stands for a prompt with no recorded answer, which is shown.
  EXPECT_FALSE(isPromptSuppressed(nullptr, "2026-03-01"));

  // A second snooze counts two and moves to the end; "never" keeps the count.
  auto list = recordPromptAnswer({}, "A", plan::DismissedPromptKind::snoozed, "2026-03-01");
  // The list is moved in and the updated one returned, so each result has to be assigned back
  // before the next call.
  list = recordPromptAnswer(std::move(list), "B", plan::DismissedPromptKind::never, "2026-03-02");
  list = recordPromptAnswer(std::move(list), "A", plan::DismissedPromptKind::snoozed, "2026-04-01");
  ASSERT_EQ(list.size(), 2u);
  // A's first entry was replaced, not doubled, so B moves up to index 0.
  EXPECT_EQ(list[0].code, "B");
  EXPECT_EQ(list[0].snoozeCount, 0);
  EXPECT_EQ(list[1].code, "A");
  EXPECT_EQ(list[1].at, "2026-04-01");
  EXPECT_EQ(list[1].snoozeCount, 2);
  list = recordPromptAnswer(std::move(list), "A", plan::DismissedPromptKind::never, "2026-05-01");
  EXPECT_EQ(list[1].snoozeCount, 2);
}

// Ann (born 1990) is in the years before 65 once the plan starts in 2026.
TEST(DashboardPrompts, OrderOfTheCandidates) {
  const plan::Plan plan = editedPlan([](Json& p) {
    // The entry gives no snoozeCount, and the snooze must hold all the same.
    p["settings"]["dismissedPrompts"] = {{{"code", "R19_INCOME_NO_COLA"}, {"kind", "snoozed"}, {"at", "2026-02-20"}}};
  });
  const std::vector<Finding> findings = {
      finding("R03_INFLATION_LOW", FindingSeverity::warning),        // any phase
      finding("R37_ACCOUNT_BALANCES_STALE", FindingSeverity::info),  // info after opportunity
      finding("G48_ROTH_CONVERSION_HEADROOM", FindingSeverity::opportunity),
      finding("G46_IRMAA_CLIFF_PROXIMITY", FindingSeverity::warning),       // another phase
      finding("R10_SPOUSE_INCOME_NO_SPOUSE", FindingSeverity::warning),     // no phase
      finding("R02_INFLATION_HIGH", FindingSeverity::warning),              // any phase, sorts before R03
      finding("I11_PRE_MEDICARE_GAP_UNCOVERED", FindingSeverity::warning),  // this phase
      finding("R21_ZERO_INCOME_YEAR_1", FindingSeverity::critical, false),  // asks nothing
      finding("R19_INCOME_NO_COLA", FindingSeverity::critical),             // snoozed ten days ago
      finding("X1B_A", FindingSeverity::info),                              // "_" sorts before letters
      finding("X1_B", FindingSeverity::info),
  };
  std::vector<std::string> order;
  for (const Finding& f : promptCandidates(plan, findings, 2026, testing::kToday)) order.push_back(f.code);
  // Severity decides first, with opportunity ahead of info, then relevance to the phase, then the
  // code. In ASCII "_" (0x5F) comes after "B" (0x42), so a plain string comparison would put X1B_A
  // before X1_B and fail here.
  EXPECT_EQ(order,
            (std::vector<std::string>{"I11_PRE_MEDICARE_GAP_UNCOVERED", "R02_INFLATION_HIGH", "R03_INFLATION_LOW",
                                      "R10_SPOUSE_INCOME_NO_SPOUSE", "G46_IRMAA_CLIFF_PROXIMITY",
                                      "G48_ROTH_CONVERSION_HEADROOM", "R37_ACCOUNT_BALANCES_STALE", "X1_B", "X1B_A"}));
  EXPECT_EQ(nextPrompt(plan, findings, 2026, testing::kToday)->code, "I11_PRE_MEDICARE_GAP_UNCOVERED");
  // Index 7 is R21, the finding without a question, so adding rows above it in the table changes
  // what this line tests.
  EXPECT_EQ(nextPrompt(plan, {findings[7]}, 2026, testing::kToday), std::nullopt);
}

TEST(DashboardPrompts, LifePhases) {
  // Ann born 1951 reaches 65 in 2016 and her RMD age (73) in 2024.
  const plan::Plan plan = editedPlan([](Json& p) {
    p["individuals"][0]["dateOfBirth"] = "1951-05-01";
    // Bob is two years older than Ann, so he shows whose age counts. He turned 65 in 2014, yet
    // 2015 is still pre65: the phase follows Ann. The earliest RMD year looks at both, and his
    // 2019 comes before her 2024.
    p["individuals"].push_back({{"id", "spouse"}, {"name", "Bob"}, {"dateOfBirth", "1949-03-01"}});
    p["retirement"]["startYear"] = 2010;
  });
  // The rows sit on both sides of two changes, 2015 to 2016 and 2023 to 2024; the year a birthday
  // falls in already belongs to the new phase.
  const std::pair<int64_t, LifePhase> cases[] = {
      {2009, LifePhase::accum}, {2015, LifePhase::pre65}, {2016, LifePhase::med},
      {2023, LifePhase::med},   {2024, LifePhase::rmd},
  };
  for (const auto& [year, phase] : cases) EXPECT_EQ(lifePhaseForYear(plan, year), phase) << year;
  EXPECT_EQ(earliestRmdYear(plan), 2019);  // Bob, born March 1949: 70
  // A rule for another phase ranks below a rule with no phase, which is why G46 comes after R10 in
  // the order test.
  EXPECT_EQ(phaseRelevance(RulePhase::surv, LifePhase::rmd), 0);
  EXPECT_EQ(phaseRelevance(std::nullopt, LifePhase::rmd), 1);
}

}  // namespace
}  // namespace vel::health
