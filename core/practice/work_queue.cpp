/*
 * Keeps the record of what was done about each finding and works out how that finding should
 * appear today. queueKey names a finding and evidenceOf captures its numbers as text; queueState
 * then compares the recorded evidence with the current one to choose a state. Changes return a new
 * queue and leave the one passed in untouched. Saving goes through mergeQueueChange, which reads
 * the file's text again with readQueueText and refuses to continue if that fails, so an unreadable
 * file is not replaced by an empty queue.
 */
#include "practice/work_queue.hpp"

#include "lib/error.hpp"
#include "schema/runtime.hpp"

namespace vel::practice {
namespace {

// The NUL is built separately because a literal starting with \0 would convert to an empty string.
// A present part starts with "f:" or "d:", so a file really named "none" cannot be mistaken for an
// absent one.
const std::string kNone = std::string(1, '\0') + "none";

}  // namespace

WorkQueue emptyQueue() { return WorkQueue{}; }

std::string queueKey(std::string_view clientId, const std::optional<std::string>& planFileName, std::string_view signal,
                     const std::optional<std::string>& discriminator) {
  std::string key(clientId);
  key += '\0';
  key += planFileName ? "f:" + *planFileName : kNone;
  key += '\0';
  key += signal;
  key += '\0';
  key += discriminator ? "d:" + *discriminator : kNone;
  return key;
}

// A path ending in "/" gives an empty name.
std::string queueFileNameOf(std::string_view planPath) {
  const auto slash = planPath.rfind('/');
  return std::string(slash == std::string_view::npos ? planPath : planPath.substr(slash + 1));
}

// A number, or a string of nothing but spaces, tabs and line breaks, does not count as an id.
bool hasClientId(const Json& value) {
  return value.is_string() && value.get<std::string>().find_first_not_of(" \t\r\n") != std::string::npos;
}

// The separators stay when a number is missing, so before and after cannot be confused: 71.2 with
// no after gives "SIGNAL|71.2|", and no before gives "SIGNAL||71.2". queueState compares the whole
// text for equality.
std::string evidenceOf(std::string_view signal, std::optional<double> before, std::optional<double> after) {
  // Numbers in their shortest round-trip form, as JavaScript writes them (2056, 71.2).
  return std::string(signal) + "|" + (before ? jsNumberText(*before) : "") + "|" + (after ? jsNumberText(*after) : "");
}

QueueState queueState(const std::optional<QueueEntry>& entry, const std::optional<std::string>& currentEvidence,
                      std::string_view today) {
  QueueState s;
  if (!entry) {
    s.kind = QueueStateKind::open;
    return s;
  }
  // Evidence missing on either side counts as not moved, so the recorded action stands.
  const bool moved = entry->evidence && currentEvidence && *entry->evidence != *currentEvidence;
  // Scheduled and snoozed findings are not reopened by new numbers; they go on to the switch.
  if (moved && (entry->action == QueueAction::done || entry->action == QueueAction::acknowledged)) {
    s.kind = QueueStateKind::reopened;
    s.previouslyDoneAt = entry->at;
    s.wasEvidence = *entry->evidence;
    return s;
  }
  switch (entry->action) {
    case QueueAction::done:
      s.kind = QueueStateKind::done;
      s.at = entry->at;
      return s;
    case QueueAction::acknowledged:
      s.kind = QueueStateKind::acknowledged;
      s.at = entry->at;
      return s;
    case QueueAction::scheduled:
      s.kind = QueueStateKind::scheduled;
      s.at = entry->at;
      // A booking without an appointment carries an explicit null.
      s.appointment =
          entry->appointment ? schema::Maybe<std::string>(*entry->appointment) : schema::Maybe<std::string>::null();
      return s;
    // Leaves the switch for the date check below it.
    case QueueAction::snoozed: break;
  }
  // A hide-until date that has arrived opens the finding again; without a date the
  // finding stays hidden "until today", every day.
  if (entry->snoozedUntil && *entry->snoozedUntil <= today) {
    // Text order equals date order for YYYY-MM-DD, and the day itself counts as arrived: hidden
    // until 2030-05-01 means open on 2030-05-01.
    s.kind = QueueStateKind::open;
    return s;
  }
  s.kind = QueueStateKind::snoozed;
  s.until = entry->snoozedUntil ? *entry->snoozedUntil : std::string(today);
  return s;
}

// An acknowledged finding has been seen but not dealt with, so it still counts; done, scheduled
// and snoozed ones do not.
bool needsAttention(const QueueState& s) {
  return s.kind == QueueStateKind::open || s.kind == QueueStateKind::reopened || s.kind == QueueStateKind::acknowledged;
}
bool isSnoozed(const QueueState& s) { return s.kind == QueueStateKind::snoozed; }

WorkQueue recordQueueAction(const WorkQueue& queue, std::string_view key, const QueueActionInput& a) {
  WorkQueue out = queue;
  QueueEntry e;
  e.key = std::string(key);
  e.action = a.action;
  e.at = a.at;
  e.evidence = a.evidence;
  e.snoozedUntil = a.snoozedUntil;
  e.appointment = a.appointment;
  // An empty note that was given replaces the old one; only an absent note carries it over. The
  // lookup has to come before the set below replaces the entry.
  if (a.note) e.note = a.note;
  else if (const QueueEntry* previous = out.entries.find(e.key)) e.note = previous->note;
  std::string name = e.key;  // copied first: the entry itself is moved into the map
  out.entries.set(std::move(name), std::move(e));
  return out;
}

// A key that is not in the queue leaves the entries as they were.
WorkQueue removeQueueEntry(const WorkQueue& queue, std::string_view key) {
  WorkQueue out;
  for (const auto& [k, e] : queue.entries)
    if (k != key) out.entries.set(k, e);
  return out;
}

QueueRead readQueueText(const std::optional<std::string>& text) {
  QueueRead out;
  if (!text) return out;
  Json parsed;
  try {
    parsed = parseJsonText(*text);
  } catch (const std::exception&) {
    out.error =
        "The work queue file is not valid JSON, so nothing recorded against these findings is shown. It has "
        "not been overwritten.";
    return out;
  }
  // Parsed into a local, so a queue half filled by a failed parse never reaches the result.
  WorkQueue queue;
  schema::Context ctx;
  if (!parsed.is_object() || !parseWorkQueue(parsed, queue, ctx) || !ctx.issues.empty()) {
    out.error =
        "The work queue file could not be read, so nothing recorded against these findings is shown. It has "
        "not been overwritten.";
    return out;
  }
  out.queue = std::move(queue);
  return out;
}

std::string queueUnreadableSentence(std::string_view message) {
  return "The work queue could not be read (" + std::string(message) +
         "). Nothing recorded against these findings is shown, and the file has not been overwritten.";
}

std::string queueText(const WorkQueue& queue) { return toJsonText(toJson(queue), 2) + "\n"; }

WorkQueue mergeQueueChange(const std::optional<std::string>& screenReadError, const std::optional<std::string>& onDisk,
                           std::string_view key, const std::optional<QueueEntry>& entry) {
  // What the screen showed was not the file's real content, so its change is refused even if the
  // file reads well now.
  if (screenReadError) throw Error(std::string(kQueueWriteRefused));
  QueueRead now = readQueueText(onDisk);
  // A missing file is no error here: the change is then applied to an empty queue.
  if (now.error) throw Error(std::string(kQueueWriteRefused));
  if (!entry) return removeQueueEntry(now.queue, key);
  WorkQueue out = std::move(now.queue);
  out.entries.set(std::string(key), *entry);
  return out;
}

}  // namespace vel::practice
