#pragma once
// Meeting snapshots: a dated folder in a client's `snapshots` holding the plan exactly as
// it was shown, the documents generated from it and a manifest with their SHA-256
// digests. Names, the manifest, the integrity verdict, the sentences of the meeting
// record and the plan's change rows since a snapshot.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"
#include "practice/results.gen.hpp"

namespace vel::practice {

inline constexpr std::string_view kSnapshotPlanFile = "plan.velplan.json";
inline constexpr std::string_view kSnapshotManifestFile = "manifest.json";

// "YYYY-MM-DD-HHMM" of a local date and time.
std::string snapshotId(int year, int month, int day, int hour, int minute);
// The folder for a new snapshot: the id, or, when a folder of that minute already holds
// another plan, the id + "-2", "-3" … — an existing snapshot is never written over.
std::string freeSnapshotId(std::string_view id, const std::vector<std::string>& existing);

// A document's file name as given by its caller, reduced to a plain base name that stays
// inside the snapshot folder ("report.pdf" when nothing usable is left).
std::string safeDocumentName(std::string_view name);
// The name made unique among `taken` (the manifest's names and the folder's files; the
// plan and manifest names are always taken): "-2", "-3" … before the last full stop.
std::string uniqueDocumentName(std::string_view name, const std::vector<std::string>& taken);

// Readable when it is an object with a string `takenAt` and a list `documents`.
bool isReadableManifest(const Json& manifest);

struct SnapshotCapture {
  std::string clientName;
  std::string planFileName;
  std::string planName;  // the plan's meta.planName (may be empty)
  std::string appVersion;
  double refDataTaxYear = 0;
  std::string reason;  // "manual" or "document"
  std::string at;      // ISO time of the capture
  std::optional<Json> headlines;
  // The document brought by this capture: its stored name, title and digest.
  std::optional<std::string> documentName, documentTitle, documentSha256;
};
// The manifest after a capture into a folder whose manifest was `reused` (none for a
// new folder), the plan text's digest being `planSha256`.
Json snapshotManifest(const std::optional<Json>& reused, const SnapshotCapture& capture, std::string_view planSha256);

// `actual`: each file's digest as read now (none when it could not be read).
SnapshotVerdict judgeSnapshot(const Json& manifest, const std::map<std::string, std::optional<std::string>>& actual);
std::string describeVerification(const SnapshotVerdict& verdict);
std::string describeSnapshot(const Json& manifest);

// The outcome sentence of a capture for a document: kind "captured" (with createdNew),
// "blocked" (with reason) or "failed" (with message).
OutcomeText describeOutcome(const Json& outcome);

// The snapshot a comparison starts from: the selected one, else the newest taken by
// hand, else the newest. Entries are {id, manifest}, newest first; none when empty.
std::optional<std::string> chooseBaseline(const Json& entries, const std::optional<std::string>& selected);

// The fields that differ between the snapshot's plan and the open one (quick-track
// entries left out), each value as the adviser reads it.
std::vector<ChangeRow> planChangeRows(const Json& baseline, const Json& current);
std::string changeValueText(std::string_view path, const std::optional<Json>& value);

}  // namespace vel::practice
