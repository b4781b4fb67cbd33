// velsweep --workspace FOLDER [--now ISO-TIME]
// The book sweep with nobody at the keyboard, for the operating system's scheduler:
// every client plan in the practice folder is projected and checked with the same
// functions the Practice Worklist uses, and the outcome is written to
// FOLDER/_Vel/sweep-results.json (through a temporary file renamed over it, so a reader
// never sees half a file). Password-protected plans are listed as not checked: a run
// with nobody at the keyboard has no key for them. Each client folder's connected
// accounts (connect-snapshot.json and connect-match.json) are read as the worklist reads
// them: their rows stand in front of each plan's rows, and the book's totals go in the
// results' `connect`. `--now` replaces the clock (checks).
// Exit status 0 when the results were written, 1 when they could not be, 2 on a usage error.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lib/error.hpp"
#include "lib/json.hpp"
#include "plan/plan.gen.hpp"
#include "practice/connect.hpp"
#include "practice/examples.hpp"
#include "practice/folder.hpp"
#include "practice/plan_sweep.hpp"
#include "practice/snapshots.hpp"
#include "practice/sweep_settings.hpp"
#include "refdata/overrides.hpp"
#include "refdata/store.hpp"
#include "storage/plan_file.hpp"
#include "storage/plan_folder.hpp"

namespace fs = std::filesystem;
using namespace vel;

namespace {

std::optional<std::string> readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::optional<Json> readJson(const fs::path& path) {
  const auto text = readText(path);
  if (!text) return std::nullopt;
  try {
    return parseJsonText(*text);
  } catch (const std::exception&) { return std::nullopt; }
}

std::vector<std::string> sortedNames(const fs::path& folder, bool dirs) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    std::error_code typeError;
    if (dirs ? e.is_directory(typeError) : e.is_regular_file(typeError)) out.push_back(e.path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string nowIso() {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  return practice::isoOfMs(static_cast<double>(ms));
}

// The headlines of the client's latest meeting snapshot (by the time it was taken).
std::optional<practice::SweepHeadlines> baselineOf(const fs::path& clientDir) {
  std::optional<Json> latest;
  std::string latestAt;
  const fs::path snapshots = clientDir / practice::kSnapshotsSubdir;
  for (const std::string& id : sortedNames(snapshots, true)) {
    const auto manifest = readJson(snapshots / id / practice::kSnapshotManifestFile);
    if (!manifest || !practice::isReadableManifest(*manifest)) continue;
    const std::string at = manifest->at("takenAt").get<std::string>();
    if (!latest || at >= latestAt) {
      latest = manifest;
      latestAt = at;
    }
  }
  return latest ? practice::manifestHeadlines(*latest) : std::nullopt;
}

// A connected-accounts file of a client folder: missing (a failed existence test counts
// as missing), opened with its text, or there but unreadable.
practice::ConnectFileRead connectFileOf(const fs::path& path) {
  practice::ConnectFileRead out;
  std::error_code ec;
  if (!fs::exists(path, ec) || ec) return out;
  const auto text = readText(path);
  if (!text) {
    out.kind = practice::ConnectFileRead::Kind::failed;
    return out;
  }
  out.kind = practice::ConnectFileRead::Kind::opened;
  out.text = *text;
  return out;
}

practice::ConnectFolderState connectStateOf(const fs::path& clientDir) {
  return practice::connectFolderState(connectFileOf(clientDir / practice::kConnectSnapshotFile),
                                      connectFileOf(clientDir / practice::kConnectMatchFile));
}

struct Client {
  std::string name;
  std::optional<fs::path> dir;  // none for a plan lying loose in the practice folder
  std::vector<fs::path> plans;
  Json record;  // the client record, or null
};

std::vector<Client> clientsOf(const fs::path& workspace) {
  std::vector<Client> out;
  for (const std::string& name : sortedNames(workspace, true)) {
    if (practice::isReservedRootDir(name)) continue;
    const fs::path dir = workspace / name;
    if (practice::isExampleClientPath(workspace.string(), dir.string())) continue;
    Client c;
    c.dir = dir;
    c.record = readJson(dir / practice::kClientFile).value_or(Json(nullptr));
    c.name = name;
    if (c.record.is_object())
      if (const auto n = c.record.find("displayName"); n != c.record.end() && n->is_string()) {
        const std::string shown = n->get<std::string>();
        if (shown.find_first_not_of(" \t\r\n") != std::string::npos) c.name = shown;
      }
    for (const std::string& file : sortedNames(dir, false))
      if (storage::isPlanFileName(file)) c.plans.push_back(dir / file);
    out.push_back(std::move(c));
  }
  for (const std::string& file : sortedNames(workspace, false))
    if (storage::isPlanFileName(file)) out.push_back({file, std::nullopt, {workspace / file}, Json(nullptr)});
  return out;
}

// The connected-account rows first, then the plan's own.
Json driftRowsOf(const std::vector<practice::SweepSignal>& connectRows,
                 const std::vector<practice::SweepSignal>& planRows = {}) {
  Json out = Json::array();
  for (const auto* rows : {&connectRows, &planRows})
    for (const auto& r : *rows)
      out.push_back({{"signal", r.signal}, {"headline", r.headline}, {"overTolerance", r.overTolerance}});
  return out;
}

// The book's connected-account totals, or null when no client folder holds a snapshot:
// a practice without the balance feed has nothing to report here.
Json connectSummaryJson(const std::vector<practice::ConnectFolderState>& states) {
  const bool any = std::any_of(states.begin(), states.end(), [](const practice::ConnectFolderState& s) {
    return s.kind != practice::ConnectFolderState::Kind::absent;
  });
  return any ? practice::toJson(practice::connectSweepSummary(states)) : Json(nullptr);
}

// Written beside the results under a name of this process, then renamed over them.
void writeAtomically(const fs::path& path, const std::string& text) {
  const fs::path temp = path.parent_path() / ("." + path.filename().string() + "." + std::to_string(getpid()) + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) throw Error("Could not write " + temp.string() + ".");
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw Error("Could not replace " + path.string() + ".");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> workspaceArg, nowArg;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--workspace" && i + 1 < argc) workspaceArg = argv[++i];
    else if (a == "--now" && i + 1 < argc) nowArg = argv[++i];
    else {
      std::cerr << "usage: velsweep --workspace FOLDER [--now ISO-TIME]\n";
      return 2;
    }
  }
  if (!workspaceArg || (nowArg && !practice::isoTimeMs(*nowArg))) {
    std::cerr << "usage: velsweep --workspace FOLDER [--now ISO-TIME]\n";
    return 2;
  }
  const fs::path workspace(*workspaceArg);
  std::error_code ec;
  if (!fs::is_directory(workspace, ec)) {
    std::cerr << "The practice folder " << workspace.string() << " could not be opened.\n";
    return 1;
  }
  const std::string sweptAt = nowArg ? practice::isoOfMs(*practice::isoTimeMs(*nowArg)) : nowIso();
  const int64_t year = std::stoll(sweptAt.substr(0, 4));
  const refdata::RefDataHandle bundled = refdata::bundledRefData();
  const std::string fingerprint = bundled->fingerprint();

  const fs::path vel = workspace / practice::kReservedRootDir;
  const Json firm = readJson(vel / practice::kFirmSubdir / practice::kFirmFile).value_or(Json(nullptr));
  const auto overrides = [](const Json& record) -> std::optional<practice::SweepToleranceOverrides> {
    if (!record.is_object()) return std::nullopt;
    const auto it = record.find("sweepTolerances");
    return it == record.end() ? std::nullopt : practice::parseToleranceOverrides(*it);
  };
  const auto firmTolerances = overrides(firm);

  Json plans = Json::array();
  int64_t swept = 0, simulated = 0, unchecked = 0;
  std::vector<practice::ConnectFolderState> connectStates;
  for (const Client& client : clientsOf(workspace)) {
    const practice::SweepTolerances tolerances =
        practice::toleranceValues(practice::resolveTolerances(firmTolerances, overrides(client.record)));
    std::optional<practice::SweepHeadlines> baseline;
    practice::ConnectFolderState connect;
    if (client.dir) {
      baseline = baselineOf(*client.dir);
      connect = connectStateOf(*client.dir);
      connectStates.push_back(connect);
    }
    // A plan that could not be read still carries its household's connected-account rows,
    // compared against no plan balance.
    const std::vector<practice::SweepSignal> connectWithoutPlan = practice::connectSweepRows(connect, nullptr);
    for (const fs::path& path : client.plans) {
      ++swept;
      Json entry = {{"clientName", client.name}, {"planName", path.filename().string()},
                    {"planPath", path.string()}, {"driftRows", driftRowsOf(connectWithoutPlan)},
                    {"unchecked", nullptr},      {"uncheckedDetail", nullptr}};
      const auto text = readText(path);
      if (!text) {
        ++unchecked;
        entry["unchecked"] = "unreadable";
        entry["uncheckedDetail"] = "The file could not be opened.";
        plans.push_back(std::move(entry));
        continue;
      }
      if (storage::inspectPlanFile(*text).kind == storage::PlanFileKind::encrypted) {
        ++unchecked;
        entry["unchecked"] = "passwordProtected";
        plans.push_back(std::move(entry));
        continue;
      }
      try {
        plan::LoadOptions load;
        load.now = sweptAt;
        const storage::ParsedPlanFile parsed = storage::parsePlanFile(*text, load);
        const Json planJson = plan::toJson(parsed.plan);
        entry["planName"] = parsed.plan.meta.planName;
        const std::vector<practice::PlanAccountForMatching> accounts = practice::planAccountsAsOf(parsed.plan, year);
        const std::vector<practice::SweepSignal> connectRows = practice::connectSweepRows(connect, &accounts);
        entry["driftRows"] = driftRowsOf(connectRows);
        const refdata::RefDataHandle refData =
            engine::applyPlanRefDataOverrides(bundled, engine::planRefDataOverrides(planJson));
        const practice::PlanSweep sweep = practice::sweepPlan({planJson,
                                                               parsed.plan,
                                                               refData,
                                                               year,
                                                               sweptAt,
                                                               baseline,
                                                               tolerances,
                                                               practice::reviewedStrategies(client.record),
                                                               {}});
        ++simulated;
        entry["driftRows"] = driftRowsOf(connectRows, sweep.rows);
      } catch (const std::exception& e) {
        ++unchecked;
        entry["unchecked"] = "unreadable";
        entry["uncheckedDetail"] = std::string(e.what());
      }
      plans.push_back(std::move(entry));
    }
  }

  const Json results = {{"version", 1},
                        {"ranAt", sweptAt},
                        {"refDataFingerprint", fingerprint},
                        {"appVersion", std::string(storage::kAppVersion)},
                        {"plansSwept", swept},
                        {"plansSimulated", simulated},
                        {"plansUnchecked", unchecked},
                        {"plans", plans},
                        {"connect", connectSummaryJson(connectStates)}};
  try {
    fs::create_directories(vel, ec);
    writeAtomically(vel / "sweep-results.json", toJsonText(results, 2));
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  std::cout << "Swept " << swept << " plan" << (swept == 1 ? "" : "s") << "; " << unchecked
            << " could not be checked.\n";
  return 0;
}
