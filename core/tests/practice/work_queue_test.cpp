// The work queue: keys, evidence, the state a recorded action gives a finding as its
// numbers move and dates pass, and the file read and merged before a write.
#include <gtest/gtest.h>

#include "lib/error.hpp"
#include "practice/work_queue.hpp"

namespace vel::practice {
namespace {

using namespace std::string_literals;

// The fixed date of 2026-04-01 is what the reopened case later expects back as previouslyDoneAt,
// so changing it here breaks that check. Evidence has no default, so a caller must say whether the
// entry recorded any.
QueueEntry entry(QueueAction action, std::optional<std::string> evidence, std::optional<std::string> until = {}) {
  QueueEntry e;
  e.key = "k";
  e.action = action;
  e.at = "2026-04-01";
  e.evidence = std::move(evidence);
  e.snoozedUntil = std::move(until);
  return e;
}

TEST(QueueKey, PartsJoinedByNulWithNoneForAbsentParts) {
  // The s suffix keeps the bytes after the first NUL, where a plain literal would be cut to
  // "velc_1". A present file name carries "f:" and a present last part "d:", while an absent one
  // is a further NUL and "none". A file or detail actually called "none" therefore can't produce
  // the same key as an absent one.
  EXPECT_EQ(queueKey("velc_1", "plan.velplan.json", "HEADLINE_MONEY_LASTS"),
            "velc_1\0f:plan.velplan.json\0HEADLINE_MONEY_LASTS\0\0none"s);
  EXPECT_EQ(queueKey("velc_1", std::nullopt, "REVIEW_DUE", "x"), "velc_1\0\0none\0REVIEW_DUE\0d:x"s);
  EXPECT_EQ(queueFileNameOf("/p/Smith/plan.velplan.json"), "plan.velplan.json");
  // The name is cut at forward slashes; a path written with backslashes comes back whole.
  EXPECT_EQ(queueFileNameOf("C:\\p\\Smith\\plan.velplan.json"), "C:\\p\\Smith\\plan.velplan.json");
  EXPECT_TRUE(hasClientId("velc_1"));
  EXPECT_FALSE(hasClientId("  "));
  EXPECT_FALSE(hasClientId(nullptr));
}

TEST(EvidenceOf, ShortestNumbersAndEmptyForMissing) {
  EXPECT_EQ(evidenceOf("HEADLINE_MONEY_LASTS", 2060, 2056), "HEADLINE_MONEY_LASTS|2060|2056");
  // A missing number leaves its place empty between the bars, so 12 stays in the third position
  // and can't be mistaken for the first value.
  EXPECT_EQ(evidenceOf("DEADLINE_NEAR", std::nullopt, 12), "DEADLINE_NEAR||12");
  EXPECT_EQ(evidenceOf("HEADLINE_READINESS", 74.3, 71.2), "HEADLINE_READINESS|74.3|71.2");
}

// Done and acknowledged entries reopen when the evidence text differs, here 2056 against 2055, but
// a finding with no evidence now doesn't count as moved. A booking stands through such a move, and
// so does a snooze until its date. "Hidden, the day" keeps the evidence unchanged, so the date
// alone opens it.
TEST(QueueState, ReopeningSnoozeBoundaryAndStandingBookings) {
  const std::string was = "HEADLINE_MONEY_LASTS|2060|2056", moved = "HEADLINE_MONEY_LASTS|2060|2055";
  struct Case {
    const char* name;
    std::optional<QueueEntry> entry;
    std::optional<std::string> evidence;
    const char* today;
    QueueStateKind kind;
  } cases[] = {
      {"no entry", std::nullopt, was, "2026-04-02", QueueStateKind::open},
      {"done, unchanged", entry(QueueAction::done, was), was, "2026-04-02", QueueStateKind::done},
      {"done, moved", entry(QueueAction::done, was), moved, "2026-04-02", QueueStateKind::reopened},
      {"seen, moved", entry(QueueAction::acknowledged, was), moved, "2026-04-02", QueueStateKind::reopened},
      {"done, no evidence now", entry(QueueAction::done, was), std::nullopt, "2026-04-02", QueueStateKind::done},
      {"booked, moved", entry(QueueAction::scheduled, was), moved, "2026-04-02", QueueStateKind::scheduled},
      {"hidden, day before", entry(QueueAction::snoozed, was, "2026-05-01"), moved, "2026-04-30",
       QueueStateKind::snoozed},
      {"hidden, the day", entry(QueueAction::snoozed, was, "2026-05-01"), was, "2026-05-01", QueueStateKind::open},
      {"hidden without a date", entry(QueueAction::snoozed, was), was, "2027-01-01", QueueStateKind::snoozed},
  };
  for (const Case& c : cases) EXPECT_EQ(queueState(c.entry, c.evidence, c.today).kind, c.kind) << c.name;

  const QueueState reopened = queueState(entry(QueueAction::done, was), moved, "2026-04-02");
  EXPECT_EQ(reopened.previouslyDoneAt, "2026-04-01");
  EXPECT_EQ(*reopened.wasEvidence.value(), was);
  EXPECT_TRUE(needsAttention(reopened));
  // A snooze without a date reports the day asked about as its end, so it moves along with today
  // and doesn't run out.
  EXPECT_EQ(queueState(entry(QueueAction::snoozed, was), was, "2027-01-01").until, "2027-01-01");
}

// The braces fill the action's fields by position: the appointment is fifth and the note sixth.
TEST(RecordQueueAction, ReplacesOneEntryAndCarriesTheNote) {
  WorkQueue q = emptyQueue();
  q = recordQueueAction(q, "a", {QueueAction::acknowledged, "2026-04-01", "E|1|2", {}, {}, "called"});
  q = recordQueueAction(q, "b", {QueueAction::done, "2026-04-01", "F||3", {}, {}, {}});
  // This second action on "a" gives no note, so "called" below can only come from the entry it
  // replaces.
  q = recordQueueAction(q, "a", {QueueAction::scheduled, "2026-04-02", "E|1|2", {}, "2026-05-01", {}});
  ASSERT_EQ(q.entries.size(), 2U);
  const QueueEntry& a = *q.entries.find("a");
  EXPECT_EQ(a.action, QueueAction::scheduled);
  EXPECT_EQ(a.appointment, "2026-05-01");
  EXPECT_EQ(a.note, "called");
  EXPECT_EQ(q.entries.find("b")->action, QueueAction::done);
  // "Undo" on any state leaves the finding open.
  const WorkQueue undone = removeQueueEntry(q, "a");
  EXPECT_EQ(undone.entries.find("a"), nullptr);
  EXPECT_EQ(queueState(std::nullopt, "E|1|2", "2026-04-03").kind, QueueStateKind::open);
}

TEST(ReadQueue, UnreadableFilesAreEmptyWithTheirSentence) {
  // A file that doesn't exist yet is a normal start, not an error.
  EXPECT_FALSE(readQueueText(std::nullopt).error);
  EXPECT_NE(readQueueText("{nope").error->find("not valid JSON"), std::string::npos);
  // One entry with an unknown action makes the whole file unreadable; the entry isn't skipped.
  const auto closed =
      readQueueText(R"({"version": 1, "entries": {"k": {"key": "k", "action": "closed", "at": "2026-04-01"}}})");
  EXPECT_NE(closed.error->find("could not be read"), std::string::npos);
  EXPECT_TRUE(closed.queue.entries.empty());
  const auto ok =
      readQueueText(R"({"version": 1, "entries": {"k": {"key": "k", "action": "done", "at": "2026-04-01"}}})");
  ASSERT_FALSE(ok.error);
  EXPECT_EQ(ok.queue.entries.find("k")->evidence, std::nullopt);  // defaults filled
  // The key's NUL separators survive the file.
  const std::string key = queueKey("velc_1", "p.velplan.json", "X");
  // NUL is legal inside a JSON string only when escaped, so the key must come back from the text
  // byte for byte to be found again.
  WorkQueue q = recordQueueAction(emptyQueue(), key, {QueueAction::done, "2026-04-01", {}, {}, {}, {}});
  const std::string text = queueText(q);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_NE(readQueueText(text).queue.entries.find(key), nullptr);
}

TEST(MergeQueueChange, AnotherWindowsEntriesSurviveAndUnreadableFilesAreRefused) {
  const WorkQueue theirs = recordQueueAction(emptyQueue(), "theirs", {QueueAction::done, "2026-04-01", {}, {}, {}, {}});
  const std::string onDisk = queueText(theirs);
  QueueEntry mine = entry(QueueAction::acknowledged, "E|1|2");
  // The entry's own key has to agree with the key passed to the merge, and the helper sets "k".
  mine.key = "mine";
  const WorkQueue merged = mergeQueueChange(std::nullopt, onDisk, "mine", mine);
  EXPECT_NE(merged.entries.find("theirs"), nullptr);
  EXPECT_NE(merged.entries.find("mine"), nullptr);
  // An absent entry means removal, so the same call serves undo.
  EXPECT_EQ(mergeQueueChange(std::nullopt, onDisk, "theirs", std::nullopt).entries.size(), 0U);
  EXPECT_EQ(mergeQueueChange(std::nullopt, std::nullopt, "mine", mine).entries.size(), 1U);

  // The disk text is readable here, yet an error passed in is enough to refuse the merge. In the
  // next call the damage is found in the text itself. Treating either as an empty queue would let
  // the write replace the stored entries with just this one.
  EXPECT_THROW(mergeQueueChange(std::string("unreadable"), onDisk, "mine", mine), Error);
  EXPECT_THROW(mergeQueueChange(std::nullopt, std::string("{broken"), "mine", mine), Error);
}

}  // namespace
}  // namespace vel::practice
