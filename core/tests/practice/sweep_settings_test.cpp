// The thresholds and their overrides, the expected cadence of a scheduled sweep, the
// runner's results file and the scheduler commands with each syntax's escaping.
#include <gtest/gtest.h>

#include "practice/sweep_settings.hpp"

namespace vel::practice {
namespace {

// Tests the settings around a scheduled sweep: whose threshold applies, whether the schedule is
// being kept, what the last run left behind and which commands set a schedule up. Overrides are
// parsed first and then resolved key by key, and the resolved value keeps its source so that it
// can be described in words. The cadence checks take the current time as an argument, which makes
// them independent of the clock. The date parsing that such timestamps call for is tested at the
// end.
TEST(ResolveTolerances, ClientOverFirmOverShippedAndBadOverridesCountAsNone) {
  const auto firm = parseToleranceOverrides(parseJsonText(R"({"readinessPoints": 5})"));
  const auto client = parseToleranceOverrides(parseJsonText(R"({"readinessPoints": 1, "moneyLastsYears": 2})"));
  // A rejected override is an empty optional, and resolveTolerances takes that as no override, so
  // a parsing failure has to stop the test here.
  ASSERT_TRUE(firm && client);
  // Each key is settled on its own: readinessPoints is 1 from the client although the firm says 5,
  // moneyLastsYears is 2 from the client, and railMarginPoints falls through to the shipped 0.5.
  const ResolvedTolerances r = resolveTolerances(firm, client);
  EXPECT_EQ(r.readinessPoints.value, 1);
  EXPECT_EQ(r.readinessPoints.source, ToleranceSource::client);
  EXPECT_EQ(r.moneyLastsYears.value, 2);
  EXPECT_EQ(r.railMarginPoints.value, 0.5);
  EXPECT_EQ(describeTolerance("readinessPoints", r), "1 points — set for this client");
  EXPECT_EQ(describeTolerance("railMarginPoints", r), "0.5 points of withdrawal rate — the app's default");
  EXPECT_EQ(describeTolerance("readinessPoints", resolveTolerances(firm, std::nullopt)),
            "5 points — set by your practice");

  // One key out of range fails the whole override.
  EXPECT_FALSE(parseToleranceOverrides(parseJsonText(R"({"railMarginPoints": 11, "readinessPoints": 5})")));
  // Years must be whole numbers, while point thresholds may be fractions such as the 12.5 below. A
  // bare string in place of an object is refused too.
  EXPECT_FALSE(parseToleranceOverrides(parseJsonText(R"({"moneyLastsYears": 1.5})")));
  EXPECT_FALSE(parseToleranceOverrides(parseJsonText(R"("3")")));
  const SweepTolerances values = toleranceValues(resolveTolerances(std::nullopt, std::nullopt));
  // Ties the resolver's shipped values to the defaults of the SweepTolerances struct, so the two
  // cannot drift apart unnoticed.
  EXPECT_EQ(values, SweepTolerances{});
}

TEST(DescribeTolerance, UnitsOfEveryKey) {
  // The overrides go in as the firm's, which is why each text ends in "set by your practice".
  const auto with = [](const char* json) {
    return resolveTolerances(parseToleranceOverrides(parseJsonText(json)), std::nullopt);
  };
  // A value of 1 brings out the singular for years, and 0 is an accepted threshold, not a missing
  // one.
  const ResolvedTolerances one = with(
      R"({"moneyLastsYears": 1, "claimLeadYears": 1, "deadlineHorizonDays": 30, "bequestGapPoints": 12.5,
          "essentialsCoveragePoints": 0})");
  EXPECT_EQ(describeTolerance("moneyLastsYears", one), "1 year — set by your practice");
  EXPECT_EQ(describeTolerance("claimLeadYears", one), "1 year ahead — set by your practice");
  EXPECT_EQ(describeTolerance("deadlineHorizonDays", one), "30 days — set by your practice");
  EXPECT_EQ(describeTolerance("bequestGapPoints", one), "12.5% of the bequest goal — set by your practice");
  EXPECT_EQ(describeTolerance("essentialsCoveragePoints", one), "0 percentage points — set by your practice");
  const ResolvedTolerances zero = with(R"({"claimLeadYears": 0, "moneyLastsYears": 3})");
  // A lead of zero years has wording of its own in place of "0 years ahead".
  EXPECT_EQ(describeTolerance("claimLeadYears", zero), "the year it arrives — set by your practice");
  EXPECT_EQ(describeTolerance("moneyLastsYears", zero), "3 years — set by your practice");
}

SweepResults ranAt(const char* at) {
  SweepResults r;
  r.ranAt = at;
  return r;
}

TEST(CadenceStatus, LateOnlyOnceAWholeFurtherCycleHasPassed) {
  // The run at 06:00 on 1 March makes the next one due at 06:00 on 2 March. It turns stale after
  // one more full cycle, past 06:00 on 3 March.
  const auto daily = [](const char* now) {
    return cadenceStatus(ranAt("2026-03-01T06:00:00.000Z"), SweepCadence::daily, now);
  };
  // 23 hours after the due time and still on time: a late start alone raises no alarm.
  const CadenceStatus onTime = daily("2026-03-03T05:00:00.000Z");
  EXPECT_EQ(onTime.kind, CadenceStatusKind::onTime);
  EXPECT_EQ(cadenceStatusText(onTime), "Running as expected. Next one due around 2026-03-02.");
  // Exactly two cycles after the run is the last moment that counts as on time; a minute later the
  // status is stale.
  EXPECT_EQ(daily("2026-03-03T06:00:00.000Z").kind, CadenceStatusKind::onTime);
  const CadenceStatus late = daily("2026-03-03T06:01:00.000Z");
  EXPECT_EQ(late.kind, CadenceStatusKind::stale);
  // Lateness is counted from the due time on 2 March, not from the last run on 1 March, so a day
  // and a minute gives 1.
  EXPECT_EQ(late.daysLate, 1);
  EXPECT_EQ(cadenceStatusText(late),
            "The scheduled sweep has not run since 2026-03-01; it was expected around 2026-03-02, which is 1 days "
            "ago. A whole cycle has been missed. The schedule lives in your operating system — check it there.");

  const CadenceStatus never = cadenceStatus(std::nullopt, SweepCadence::weekly, "2026-03-03T06:01:00Z");
  EXPECT_EQ(never.kind, CadenceStatusKind::neverRun);
  // Compares the first 20 characters only, leaving the rest of the sentence unchecked.
  EXPECT_EQ(cadenceStatusText(never).substr(0, 20), "A weekly sweep is ex");
  EXPECT_EQ(cadenceStatusText(cadenceStatus(std::nullopt, SweepCadence::none, "2026-03-03T06:01:00Z")),
            "No sweep is scheduled, so nothing checks this book while the app is closed.");
  EXPECT_EQ(cadenceStatusText(cadenceStatus(ranAt("2026-03-01T06:00:00Z"), SweepCadence::none, "2026-03-03")),
            "No sweep is scheduled. The last one ran on 2026-03-01, and nothing checks this book while the app is "
            "closed.");
  EXPECT_EQ(parseCadence(parseJsonText(R"({"cadence": "biweekly"})")), SweepCadence::biweekly);
  // An unknown cadence reads as none and not as an error.
  EXPECT_EQ(parseCadence(parseJsonText(R"({"cadence": "hourly"})")), SweepCadence::none);
  // A month on from 28 February gives 31 March, not 28 March. The result is written with
  // milliseconds although the input has none.
  EXPECT_EQ(nextExpectedSweep("2026-02-28T06:00:00Z", SweepCadence::monthly), "2026-03-31T06:00:00.000Z");
  EXPECT_FALSE(nextExpectedSweep("yesterday", SweepCadence::daily));
}

TEST(ReadSweepResults, SchemaDefaultsAndTheLastRunLine) {
  EXPECT_FALSE(readSweepResults("not json"));
  EXPECT_FALSE(readSweepResults(R"({"version": 2})"));
  const auto r = readSweepResults(R"({"version": 1, "ranAt": "2026-03-01T06:00:12.000Z", "refDataFingerprint": "old",
      "appVersion": "1.13.0", "plansSwept": 3, "plansSimulated": 2, "plansUnchecked": 1,
      "plans": [{"clientName": "Ng", "planName": "Plan", "planPath": "/p/Ng/plan.velplan.json", "unchecked": "passwordProtected"}]})");
  ASSERT_TRUE(r);
  // The plan's JSON has no driftRows, which reads as an empty list, and the absent connect part
  // stays unset.
  EXPECT_TRUE(r->plans[0].driftRows.empty());
  EXPECT_EQ(r->connect, std::nullopt);
  // The time is cut to the minute, dropping the 12 seconds. The run was made under "old", so
  // asking with "new" adds the clause about moved tables; the next check asks with "old" and loses
  // it.
  EXPECT_EQ(describeScheduledRun(r, "new"),
            "Last checked by the scheduled run at 2026-03-01 06:00 — 1 plan could not be checked — under reference "
            "tables that have since moved, so it is worth running again.");
  EXPECT_EQ(describeScheduledRun(r, "old"),
            "Last checked by the scheduled run at 2026-03-01 06:00 — 1 plan could not be checked.");
  EXPECT_EQ(describeScheduledRun(std::nullopt, "old"), "No scheduled run has left results here yet.");
}

TEST(SchedulerCommands, EachSyntaxEscapesTheFolderItsOwnWay) {
  // The folder name holds a space, an apostrophe, double quotes, a percent sign and an ampersand,
  // so each syntax meets the characters it treats specially.
  const auto blocks = schedulerCommands("/Users/a/Vel's \"100%\" & co", "<folder holding velsweep>");
  ASSERT_EQ(blocks.size(), 5U);
  // sh: the apostrophe closes the quote, is escaped and reopens it.
  EXPECT_EQ(blocks[0].text,
            "cd '<folder holding velsweep>' && ./velsweep --workspace '/Users/a/Vel'\\''s \"100%\" & co'");
  // plist: XML entities.
  EXPECT_NE(blocks[1].text.find("<string>./velsweep --workspace &apos;/Users/a/Vel&apos;\\&apos;&apos;s "
                                "&quot;100%&quot; &amp; co&apos;</string>"),
            std::string::npos);
  // In the plist the folder is an XML string of its own, so it gets entities but no shell quotes.
  EXPECT_NE(blocks[1].text.find("<string>&lt;folder holding velsweep&gt;</string>"), std::string::npos);
  // cron: "%" would end the command's line.
  EXPECT_EQ(blocks[2].text,
            "0 6 * * * cd '<folder holding velsweep>' && ./velsweep --workspace "
            "'/Users/a/Vel'\\''s \"100\\%\" & co'");
  const auto win = schedulerCommands("C:\\Vel's 100% & co", "C:\\Tools");
  // In cmd a caret does not escape inside double quotes, so the quote is closed, ^% is written
  // outside it and the quote is opened again. The apostrophe needs nothing here.
  EXPECT_EQ(win[3].text, "velsweep.exe --workspace \"C:\\Vel's 100\"^%\" & co\"");
  // The whole command is itself a quoted /TR argument, so each double quote inside it takes a
  // backslash on top of the cmd escaping.
  EXPECT_EQ(win[4].text,
            "schtasks /Create /TN \"Vel book sweep\" /SC DAILY /ST 06:00 /TR \"cmd /c cd /d \\\"C:\\Tools\\\" && "
            "velsweep.exe --workspace \\\"C:\\Vel's 100\\\"^%\\\" & co\\\"\"");
}

TEST(IsoTime, ReadsDatesTimesAndOffsets) {
  EXPECT_EQ(isoTimeMs("1970-01-02"), 86400000.0);
  // 01:00 at an offset of +01:00 is midnight UTC, hence 0.
  EXPECT_EQ(isoTimeMs("1970-01-01T01:00:00+01:00"), 0.0);
  // The digits are a fraction of a second: .25 is 250 ms, not 25.
  EXPECT_EQ(isoTimeMs("1970-01-01T00:00:00.25Z"), 250.0);
  // A day that does not exist is refused and not rolled over into March.
  EXPECT_FALSE(isoTimeMs("2026-02-30"));
  EXPECT_FALSE(isoTimeMs("2026-03-01T25:00"));
  EXPECT_EQ(isoOfMs(*isoTimeMs("2024-02-29T23:59:59.999Z")), "2024-02-29T23:59:59.999Z");
}

}  // namespace
}  // namespace vel::practice
