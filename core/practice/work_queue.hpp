#pragma once
// The work queue: what the adviser recorded against each finding of the sweep (seen,
// booked, done, hidden until a date), kept in _Vel/queue.json of the practice folder.
// A recorded action stays tied to the evidence it was made against, so a finding
// marked done or seen comes back as reopened when its numbers move again.
#include <optional>
#include <string>
#include <string_view>

#include "lib/json.hpp"
#include "practice/monitoring.gen.hpp"

namespace vel::practice {

WorkQueue emptyQueue();

// The client id, "f:" + the plan's file name (or none), the signal and a
// discriminator (or none), joined by NUL; an absent part is written NUL + "none".
std::string queueKey(std::string_view clientId, const std::optional<std::string>& planFileName, std::string_view signal,
                     const std::optional<std::string>& discriminator = std::nullopt);
// The part of a plan path after its last "/" (the whole path without one).
std::string queueFileNameOf(std::string_view planPath);
bool hasClientId(const Json& value);

// "SIGNAL|before|after", a missing number written as nothing.
std::string evidenceOf(std::string_view signal, std::optional<double> before, std::optional<double> after);

// `today`: YYYY-MM-DD.
QueueState queueState(const std::optional<QueueEntry>& entry, const std::optional<std::string>& currentEvidence,
                      std::string_view today);
bool needsAttention(const QueueState& state);
bool isSnoozed(const QueueState& state);

struct QueueActionInput {
  QueueAction action = QueueAction::acknowledged;
  std::string at;
  std::optional<std::string> evidence, snoozedUntil, appointment, note;
};
// A new queue with the key's entry replaced; a note not given carries the previous one.
WorkQueue recordQueueAction(const WorkQueue& queue, std::string_view key, const QueueActionInput& action);
WorkQueue removeQueueEntry(const WorkQueue& queue, std::string_view key);

// The queue file's text read: a missing file (none) is the empty queue without error;
// text that is not JSON, or JSON that fails the schema, is the empty queue with the
// sentence that says so.
struct QueueRead {
  WorkQueue queue;
  std::optional<std::string> error;
};
QueueRead readQueueText(const std::optional<std::string>& text);
// The sentence for a file that could not be read at all.
std::string queueUnreadableSentence(std::string_view message);
// JSON with a 2-space indent and a final line break.
std::string queueText(const WorkQueue& queue);

// A write merged with the file as it stands now: `onDisk` is the file re-read under
// the lock, and only the change this window recorded (the key's new entry, or its
// removal when `entry` is none) is applied to it, so entries another window or
// computer recorded in between survive. Raises the refusal when the screen's own read
// failed or the file now on disk cannot be read.
WorkQueue mergeQueueChange(const std::optional<std::string>& screenReadError, const std::optional<std::string>& onDisk,
                           std::string_view key, const std::optional<QueueEntry>& entry);
inline constexpr std::string_view kQueueWriteRefused =
    "Refusing to save: the existing work queue could not be read, and writing now would replace records that are "
    "still on disk. Fix or move the file first.";

}  // namespace vel::practice
