#pragma once
// Courses kept on the user's disk and the supplemental course catalogue: file names,
// version order, the install records and the catalogue's validation.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "guidance/catalog.gen.hpp"
#include "lib/json.hpp"

namespace vel::guidance {

// Versions compared part by part after one leading "v": "1.10" is newer than "1.9",
// "1.0.1" than "1"; "v2" is not newer than "2.0".
bool isNewerVersion(std::string_view a, std::string_view b);

// tax-rmds-2026.md for "Tax & RMDs — 2026!"; custom-course.md when nothing is left.
std::string customCourseFilename(std::string_view title);
// The same rule with course-series.json.
std::string customSeriesFilename(std::string_view title);
// roth-basics@v1.2-beta.md for "Roth Basics" at "v1..2 beta".
std::string supplementalCourseFilename(std::string_view id, std::string_view version);
// The stored name of a catalogue asset: its last segment made safe ("asset" at worst).
std::string supplementalAssetName(std::string_view path);

// A catalogue path that stays under the package base once resolved: relative, with no
// "..", backslash, scheme, query or control character, also after percent-decoding.
bool catalogPathIsSafe(std::string_view path);
// A name from installed.json that is a plain course file in the supplemental folder.
bool installedCourseFilenameIsSafe(std::string_view filename);
// The folder a catalogue asset goes to: "images", "audio", or nothing when its path
// holds neither "assets/images/" nor "assets/audio/" at its start or after a "/".
std::optional<std::string> catalogAssetKind(std::string_view path);

// The install records of installed.json: nothing unless a list; elements lacking one
// of the five texts, or naming a file outside the folder, are dropped.
std::vector<SupplementalInstall> readSupplementalInstalls(const Json& value);
// Per id the newest version (the later installedAt on equal versions), sorted by id.
std::vector<SupplementalInstall> latestCourseInstalls(const std::vector<SupplementalInstall>& installs);

CourseInstallState courseInstallState(const CatalogCourse& course, const SupplementalInstall* installed,
                                      std::string_view appVersion);

// The validated catalogue; raises vel::Error with one sentence when any part of it is
// invalid (nothing of a rejected catalogue is used).
CourseCatalog parseCourseCatalog(const Json& value);

}  // namespace vel::guidance
