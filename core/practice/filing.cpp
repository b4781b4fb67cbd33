/*
 * Rules on where a plan may be saved and works out the names, contents and log lines that go with
 * moving one. The naming functions do not look for a free name; the caller supplies the number and
 * tries the next if needed. The Json functions alter a copy and return it, so the caller's
 * document stays as it was. Names are split by one shared helper, which keeps the plan-file ending
 * in a single place.
 */
#include "practice/filing.hpp"

#include <algorithm>
#include <array>

#include "practice/folder.hpp"
#include "storage/plan_file.hpp"

namespace vel::practice {

namespace {

// An allow-list: a meta key added to plans later is blanked in the client's copy until it is named
// here.
constexpr std::array<std::string_view, 8> kClientSafeMeta = {
    "schemaVersion",         "planName",           "createdAt", "updatedAt",
    "lastSavedByAppVersion", "refDataFingerprint", "isExample", "loadedFromExampleId"};

std::string slashes(std::string_view path) { return storage::normPath(path); }

}  // namespace

SaveVerdict saveTargetVerdict(std::string_view path, const std::optional<std::string>& workspace, bool agencyEdition) {
  SaveVerdict out{true, std::nullopt};
  // The rules apply only inside the practice folder of the agency edition, so everything else is
  // accepted at once.
  if (!agencyEdition || !workspace || workspace->empty() || !isWithinWorkspace(*workspace, path)) return out;
  // With the workspace "/data/clients" holding two segments, index 2 of a path inside it is the
  // first folder below. The check above ensures the path really begins with the workspace.
  const std::string first = pathSegments(path)[pathSegments(*workspace).size()];
  // Tested before the client-folder rule so that the user gets the more specific reason.
  if (isReservedRootDir(first)) {
    out.ok = false;
    out.reason =
        "That folder belongs to Vel itself. Save this plan in a client's folder, or somewhere outside your "
        "client folder if it is not a client's plan.";
    return out;
  }
  if (!clientDirForPlanPath(*workspace, path)) {
    out.ok = false;
    out.reason =
        "A plan saved there would sit in your client folder with no client to open it from. Save it inside "
        "a client's own folder, or somewhere outside your client folder if it is not a client's plan — a "
        "template, or a copy you are handing over.";
  }
  return out;
}

std::pair<std::string, std::string> splitPlanFileName(std::string_view fileName) {
  const std::string_view ext = storage::kPlanFileExtension;
  // Only the whole plan-file ending is split off. A name ending in plain ".json" stays in one
  // piece with an empty ending.
  if (fileName.ends_with(ext)) return {std::string(fileName.substr(0, fileName.size() - ext.size())), std::string(ext)};
  return {std::string(fileName), ""};
}

// "Smith.velplan.json" with 2 gives "Smith (2).velplan.json", so the number does not disturb the
// ending.
std::string filingName(std::string_view fileName, int n) {
  auto [stem, ending] = splitPlanFileName(fileName);
  return stem + " (" + std::to_string(n) + ")" + ending;
}

std::string returnedPlanName(std::string_view fileName, std::string_view date, int n) {
  // The split-off ending is not used: "notes.pdf" keeps ".pdf" in its stem and still gets the
  // plan-file ending.
  auto [stem, ending] = splitPlanFileName(fileName);
  std::string out = stem + " (returned " + std::string(date) + ")";
  if (n >= 2) out += " (" + std::to_string(n) + ")";
  return out + std::string(storage::kPlanFileExtension);
}

std::string clientCopyFileName(std::string_view planName) {
  std::string out;
  const std::string_view name = planName.empty() ? std::string_view("plan") : planName;
  // Characters, not bytes: a multi-byte UTF-8 character becomes one "-".
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '_' || c == ' ' || c == '-';
    if (c >= 0x80) {
      while (i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) ++i;
    }
    out += keep ? static_cast<char>(c) : '-';
    // Each character has become one ASCII byte by now, so the size counts characters and the cut
    // cannot split one. The ending is added afterwards and is not part of the 60.
    if (out.size() == 60) break;
  }
  return out + std::string(storage::kPlanFileExtension);
}

Json stripForClient(const Json& plan) {
  Json out = plan;
  if (!out.is_object()) return out;
  auto meta = out.find("meta");
  if (meta == out.end() || !meta->is_object()) return out;
  // Values are replaced through references into the copy, while the keys stay. Parts of the plan
  // outside meta are not touched.
  for (auto& [key, value] : meta->items()) {
    if (std::find(kClientSafeMeta.begin(), kClientSafeMeta.end(), key) != kClientSafeMeta.end()) continue;
    value = value.is_array() ? Json::array() : Json(nullptr);
  }
  return out;
}

Json repointScenarioSet(const Json& set, std::string_view oldPlanPath, std::string_view newPlanPath) {
  Json out = set;
  auto members = out.find("members");
  if (members == out.end() || !members->is_array()) return out;
  // Both sides are normalised for the comparison only; the new path is stored exactly as given.
  const std::string old = slashes(oldPlanPath);
  for (auto& member : *members) {
    if (!member.is_object()) continue;
    auto path = member.find("path");
    if (path != member.end() && path->is_string() && slashes(path->get<std::string>()) == old)
      *path = std::string(newPlanPath);
  }
  return out;
}

std::string filedLogMessage(std::string_view fileName, std::string_view clientDir,
                            const std::optional<std::string>& newFileName, bool movedScenarioSet) {
  std::string out = "Filed " + std::string(fileName) + " under " + std::string(clientDir);
  // The reason is added only when the name really changed, so passing the original name again
  // leaves the message short.
  if (newFileName && *newFileName != fileName) out += " as " + *newFileName + ", because that name was already taken";
  if (movedScenarioSet) out += " (with its scenario set)";
  return out;
}

std::string setUpLogMessage(std::string_view clientDir) {
  return "Set up " + std::string(clientDir) + " — wrote client.json";
}

std::string archivedLogMessage(std::string_view clientDir, std::string_view archivePath) {
  return "Archived " + std::string(clientDir) + " to " + std::string(archivePath);
}

std::string checkedFolderLogMessage(const Json& issues) {
  std::string out = "Checked the folder — ";
  bool first = true;
  if (issues.is_array())
    for (const auto& issue : issues) {
      // Skipped entries leave first untouched, so the "; " separator appears only between issues
      // actually written.
      if (!issue.is_object()) continue;
      out += (first ? "" : "; ") + issue.value("name", std::string()) + ": " + issue.value("kind", std::string());
      first = false;
    }
  return out;
}

}  // namespace vel::practice
