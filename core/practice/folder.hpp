#pragma once
// The practice folder: an ordinary folder holding one sub-folder per client household
// and the program's own `_Vel`. Path arithmetic over its names, the verdict on a folder
// offered as the practice folder, client ids and the lines of the per-computer practice
// log. Pure: the page lists and writes the folder through the host.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "practice/results.gen.hpp"

namespace vel::practice {

inline constexpr std::string_view kReservedRootDir = "_Vel";
inline constexpr std::string_view kLegacySnapshotsDir = "agency-snapshots";
inline constexpr std::string_view kFirmSubdir = "firm";
inline constexpr std::string_view kFirmFile = "firm.json";
inline constexpr std::string_view kArchiveSubdir = "archive";
inline constexpr std::string_view kTrainingSubdir = "training";
inline constexpr std::string_view kClientFile = "client.json";
inline constexpr std::string_view kSnapshotsSubdir = "snapshots";
inline constexpr std::string_view kDocumentsSubdir = "documents";
inline constexpr std::size_t kLogLinesKept = 2000;

// Paths are compared as strings after removing trailing slashes and backslashes; case
// and separators are kept as they are.
std::string withoutTrailingSeparators(std::string_view path);
// The non-empty names between slashes and backslashes.
std::vector<std::string> pathSegments(std::string_view path);
// The last non-empty segment between slashes and backslashes; the path itself when it has none.
std::string baseName(std::string_view path);
// Everything before the last slash or backslash; none when there is none or it is the first character.
std::optional<std::string> parentDir(std::string_view path);
// A backslash when the folder starts with a drive ("C:\") or holds any backslash, else
// a slash; none added when the folder already ends with a separator.
std::string joinPath(std::string_view folder, std::string_view name);
// The plan's folder when that folder sits directly in the practice folder.
std::optional<std::string> clientDirForPlanPath(std::string_view workspace, std::string_view planPath);
bool planPathWithinWorkspace(const std::optional<std::string>& workspace, std::string_view planPath);
// True when `path` lies strictly below the practice folder (segment by segment).
bool isWithinWorkspace(std::string_view workspace, std::string_view path);

bool isReservedRootDir(std::string_view name);
bool isReservedSubdir(std::string_view name);
// The trimmed name, or none when it cannot name a client folder: empty, a separator,
// "." or "..", a reserved root name, a control character, or more than 255 bytes (the
// longest name ext4, APFS and NTFS all take).
std::optional<std::string> normaliseClientFolderName(std::string_view wanted);

// `entries`: every name in the folder; `clientDirs`: its sub-folders holding a client.json.
WorkspaceVerdict checkWorkspaceFolder(const std::vector<std::string>& entries,
                                      const std::vector<std::string>& clientDirs);
std::string describeWorkspaceVerdict(const WorkspaceVerdict& verdict);

// Client ids: "velc_" + a random UUID (given), or the legacy "c_" + slug of the folder path.
std::string newClientId(std::string_view uuid);
std::string legacyClientId(std::string_view folderPath);
bool isGeneratedClientId(std::string_view id);
bool isLegacyClientId(std::string_view id);
// Runs of characters other than ASCII letters and digits (and `keep`) become "-",
// leading and trailing "-" go, the rest is lower-cased.
std::string slug(std::string_view text, std::string_view keep = "");

// Practice log: one file per computer, "<host>.log" in _Vel/logs.
std::string logHostName(std::string_view host);
std::string logPath(std::string_view workspace, std::string_view host);
// One line: time, two spaces, user@host, two spaces, message. Names come from a folder
// other computers share, so line breaks and other control characters in any field are
// written as escapes and one entry stays one line.
std::string logLine(std::string_view isoTime, std::string_view user, std::string_view host, std::string_view message);
// The log text with the line appended: blank lines dropped, the newest 2,000 kept, a
// final line break.
std::string appendLogText(std::string_view existing, std::string_view line);

}  // namespace vel::practice
