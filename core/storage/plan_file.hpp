#pragma once
// The plan file ".velplan.json": the wrapper around a plan document, its save stamp,
// the content hash that says whether a plan or a file changed, the rules for file
// names, and the reader that turns any file text into a loaded plan or one sentence
// saying why not. Pure: the page reaches the disk through the host.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"
#include "plan/load.hpp"
#include "storage/files.gen.hpp"

namespace vel::storage {

inline constexpr std::string_view kPlanFileFormat = "velmoor-velplan";
inline constexpr std::string_view kPlanFileFormatVersion = "1";
inline constexpr std::string_view kAppVersion = "1.13.0";
inline constexpr std::string_view kPlanFileExtension = ".velplan.json";
inline constexpr std::string_view kWorkingCopyName = "working.velplan.json";
// The largest example plan is some 200 KB; a file a hundred times that is not a plan,
// and reading it whole would only stall the page.
inline constexpr size_t kMaxPlanFileBytes = 20 * 1024 * 1024;

inline constexpr std::string_view kEncryptedPlanRejected =
    "This plan file is password-protected. The practice edition does not open protected plans — open it in the "
    "personal edition, remove the password, and save it again.";

// Backslashes become "/"; every path the file code receives passes through this.
std::string normPath(std::string_view path);
// Everything before the last "/" (empty when there is none) and everything after it.
std::string folderOf(std::string_view path);
std::string baseNameOf(std::string_view path);

// A name made safe for a file name: trimmed, each run of characters outside
// A–Z a–z 0–9 . _ - replaced by one "-", "-" trimmed from both ends, the first 60
// characters; `fallback` when nothing is left.
std::string safeFileStem(std::string_view name, std::string_view fallback = "plan");

// FNV-1a over UTF-16 code units, "hash:length" in hex ("abc" → "1a47e90b:3").
std::string hashText(std::string_view utf8);
// The hash of the plan written as compact JSON.
std::string planContentHash(const Json& plan);

// The save stamp: meta.refDataFingerprint and meta.lastSavedByAppVersion replaced,
// nothing else touched.
Json stampPlan(Json plan, const std::optional<std::string>& refDataFingerprint);

struct PlanFileText {
  std::string text;      // 2-space JSON, no trailing newline
  std::string fileName;  // safeFileStem(planName) + ".velplan.json"
};
// The plain plan file of `plan` written at `exportedAt`. `stamp` is false only for the
// working copy.
PlanFileText buildPlanFileText(const Json& plan, const std::string& exportedAt,
                               const std::optional<std::string>& refDataFingerprint, bool stamp);

struct ParsedPlanFile {
  plan::Plan plan;
  std::optional<std::string> exportedAt;
  std::vector<std::string> warnings;
};
// Reads a plan file's text: the wrapper (or a bare plan), migration, the schema parse
// with defaults and the load normalisers. Raises vel::Error with the sentence for the
// user when the text is not a plan this program can open.
ParsedPlanFile parsePlanFile(std::string_view text, const plan::LoadOptions& options);

// A plan file's text read as far as the plan object: the JSON root, the export time
// and the warnings about the wrapper. Raises vel::Error with parsePlanFile's sentences
// for a text that is not JSON text or has neither the wrapper nor a bare plan.
struct PlanFileRoot {
  Json root;
  bool wrapped = false;
  std::optional<std::string> exportedAt;
  std::vector<std::string> warnings;
  // The plan inside the wrapper (null when it has none), or the bare plan.
  const Json& plan() const;
};
PlanFileRoot readPlanFileRoot(std::string_view text);

enum class PlanFileKind { plaintext, encrypted, unknown };
struct PlanFileInspection {
  PlanFileKind kind = PlanFileKind::unknown;
  std::optional<EncryptionHeader> header;  // set for `encrypted`
};
// Whether a file is plain, protected (with its readable header) or neither.
PlanFileInspection inspectPlanFile(std::string_view text);
// True for an object whose `encryption` is a non-null object.
bool hasEncryptionBlock(const Json& value);
// The header of a protected file; nullopt when it is absent or damaged.
std::optional<EncryptionHeader> readEncryptionHeader(const Json& value);

// The text of a file given a new plan name: the header's name of a protected file,
// plan.meta.planName of a wrapped plan, meta.planName of a bare one; 2-space JSON.
// nullopt when the text is not one of those (the file is then copied unchanged).
std::optional<std::string> renamePlanInText(std::string_view text, const std::string& newName);

// Where a rename puts the file: safeFileStem(newName) + ".velplan.json" in the same
// folder (the bare file name when the path has none).
struct RenameTarget {
  std::string path;
  std::string fileName;
};
RenameTarget renameTargetFor(std::string_view path, std::string_view newName);

// The path of a dated copy: the path without ".velplan.json", "_", the UTC time of
// `now` (ISO text) as YYYY-MM-DD_HH-MM-SS, ".velplan.json".
std::string copyPathFor(std::string_view path, std::string_view now);

}  // namespace vel::storage
