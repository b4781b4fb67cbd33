#pragma once
// Plans moving in and out of client folders: where "Save As" may put a plan inside the
// practice folder, the names a filed or returned plan takes when its own is taken, the
// scenario set following its plan, the copy handed to a client, and the practice-log
// lines that record these moves.
#include <optional>
#include <string>
#include <string_view>

#include "lib/json.hpp"
#include "practice/results.gen.hpp"

namespace vel::practice {

// Whether a plan may be saved at `path`: anywhere outside the practice folder, and
// inside it only directly in a client folder.
SaveVerdict saveTargetVerdict(std::string_view path, const std::optional<std::string>& workspace, bool agencyEdition);

// The plan file name's stem (without ".velplan.json") and its ending ("" when it has none).
std::pair<std::string, std::string> splitPlanFileName(std::string_view fileName);
// A filed plan whose name is taken: stem + " (n)" + ending, n from 2.
std::string filingName(std::string_view fileName, int n);
// A plan a client sent back, received on `date`: stem + " (returned date)" [+ " (n)"] +
// ".velplan.json" (n from 2; 1 for none). The ending is always the plan-file ending, so
// the catalog lists the file whatever the attachment was called.
std::string returnedPlanName(std::string_view fileName, std::string_view date, int n);
// The copy for the client: the plan name (or "plan") with every character outside
// letters, digits, ".", "_", " " and "-" made "-", cut to 60 characters.
std::string clientCopyFileName(std::string_view planName);

// The plan without what only the practice should see: its meta keys other than the
// client-safe ones emptied (a list to [], anything else to null).
Json stripForClient(const Json& plan);

// A scenario set moved with its plan: members that pointed at the old plan path
// (backslashes read as slashes) point at the new one.
Json repointScenarioSet(const Json& set, std::string_view oldPlanPath, std::string_view newPlanPath);

// Practice-log messages.
std::string filedLogMessage(std::string_view fileName, std::string_view clientDir,
                            const std::optional<std::string>& newFileName, bool movedScenarioSet);
std::string setUpLogMessage(std::string_view clientDir);
std::string archivedLogMessage(std::string_view clientDir, std::string_view archivePath);
std::string checkedFolderLogMessage(const Json& issues);
inline constexpr std::string_view kRebuiltExamplesLogMessage = "Rebuilt the example clients in _Vel/training/";

}  // namespace vel::practice
