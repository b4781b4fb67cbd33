#pragma once
// Variants of a plan: scenario-set files beside the base plan and the names of their
// branch files, lever overlays applied to a copy of a plan, and the hash that tells
// whether a plan changed since a what-if was saved against it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"
#include "plan/plan.gen.hpp"
#include "storage/files.gen.hpp"

namespace vel::storage {

inline constexpr std::string_view kScenarioSetExtension = ".velset";

// safeFileStem with "scenario" as the fallback.
std::string safeScenarioStem(std::string_view name);

struct PlanPathParts {
  std::string dir;   // empty when the path has no folder
  std::string stem;  // the file name without ".velplan.json" (or its last extension)
};
PlanPathParts splitPlanPath(std::string_view path);

// "<dir>/<stem>.velset" beside the plan.
std::string scenarioSetPathFor(std::string_view planPath);

// A free path for a branch named `branchName` of the plan at `planPath`:
// "<stem> - <branch stem>.velplan.json", then " (2)" up to " (999)" before the
// extension, then `token` in the parentheses. `taken` says whether a file name
// (without folder) is already used in the folder.
std::string branchPathFor(std::string_view planPath, std::string_view branchName,
                          const std::function<bool(const std::string&)>& taken, std::string_view token);

// The set file's text: {schemaVersion, setName, baseId, members}, 2-space JSON.
// Overlays and the remembered path never go into the file.
std::string scenarioSetFileText(const ScenarioSet& set);
// A set file's text read back; nullopt for anything that is not a valid set.
std::optional<ScenarioSet> parseScenarioSetFile(std::string_view text);

// Whether `candidate`, a path read from inside a file that lives in `folder`, may be
// opened without asking: it lies directly in that folder (no ".." or "." segment, no
// other folder) and its name ends with `suffix`. Whether it is a symbolic link is
// the caller's check on disk.
bool isPathInFolder(std::string_view folder, std::string_view candidate, std::string_view suffix);

// Levers: the plan's own values, the changes a lever set makes, and the plan with
// them applied.
ScenarioLevers leversFromPlan(const plan::Plan& plan);
struct LeverChange {
  std::string label;
  std::string from;
  std::string to;
};
std::vector<LeverChange> leverChanges(const ScenarioLevers& levers, const plan::Plan& plan);
plan::Plan applyScenarioLevers(const plan::Plan& plan, const ScenarioLevers& levers);

// Every spending line (budget, medical, vehicle expenses) times `factor`; 1 leaves
// the plan as it is.
void scaleSpendingInPlace(plan::Plan& plan, double factor);

// The content hash of the plan without its what-ifs, meta, notes and quick-track
// ledger, with the cosmetic settings left out and the settings written last.
std::string whatIfPlanHash(const Json& plan);

Json toJson(const LeverChange& change);

}  // namespace vel::storage
