#pragma once
// The household workflow's pure operations on the client record's work lists: the
// plan's lifecycle dates, an agreed scenario or an approved product recommendation
// turned into implementation tasks, the upserts each list is written with, and an
// observed figure against the plan's.
#include <optional>
#include <string>
#include <vector>

#include "lib/json.hpp"
#include "plan/plan.gen.hpp"
#include "practice/work_items.gen.hpp"
#include "practice/workflow.gen.hpp"
#include "practice/workspace.gen.hpp"
#include "refdata/store.hpp"

namespace vel::practice {

// Each date is the record's stored `planLifecycle` value when that is a non-empty text,
// else derived from the work lists: presented at the first scenario response or meeting
// note, agreed at the first agreed version, implemented at the first implemented
// version (else when every task is complete, the last completion), monitored at the
// latest reconciliation.
PlanLifecycleDates planLifecycleDates(const Json& record);

// adopt: approved; keep-plan and not-now: declined; consider and revise: draft.
RecommendationStatus recommendationStatusFor(ScenarioDisposition disposition);

// One task per change of the adopted what-if ("scenario-<what-if id>-<i>", titled with
// the change's sentence), skipping ids that exist; with a version id, the what-if's
// existing tasks that have none are linked to it first.
std::vector<ImplementationTask> tasksFromAdoptedScenario(const plan::Plan& plan, const plan::SavedWhatIf& whatIf,
                                                         const std::vector<ImplementationTask>& tasks,
                                                         const std::string& at, int64_t originYear,
                                                         const std::optional<std::string>& versionId,
                                                         const refdata::RefDataHandle& refData);

// An approved recommendation (re)builds its task "protection-<area>", placed last, keeping
// an existing task's status and dates; any other status leaves the tasks as they are.
std::vector<ImplementationTask> taskFromRecommendation(const ProtectionRecommendation& recommendation,
                                                       const std::vector<ImplementationTask>& tasks,
                                                       const std::string& at,
                                                       const std::optional<std::string>& versionId);

// The entry of the review's area replaced by the review stamped `at`, placed last.
std::vector<ProtectionReview> upsertProtectionReview(const std::vector<ProtectionReview>& reviews,
                                                     ProtectionReview review, const std::string& at);

// Annual actions, annual alternatives and protection recommendations: the entry with the
// item's id replaced by the item stamped `at`, placed last.
template <typename T>
std::vector<T> upsertById(const std::vector<T>& list, T item, const std::string& at) {
  std::vector<T> out;
  out.reserve(list.size() + 1);
  for (const T& entry : list)
    if (entry.id != item.id) out.push_back(entry);
  item.updatedAt = at;
  out.push_back(std::move(item));
  return out;
}

// The entry with the version's id replaced by it, placed last. The versions are taken by
// value (each holds whole plans): pass them moved when they are not needed after.
std::vector<AgreedPlanVersion> upsertAgreedVersion(std::vector<AgreedPlanVersion> versions, AgreedPlanVersion version);

ReconciliationVariance reconciliationVariance(const MonitoringReconciliation& entry);

// The task with that id set to `status`; its completion date is `at` when complete, else none.
std::vector<ImplementationTask> withTaskStatus(const std::vector<ImplementationTask>& tasks, const std::string& id,
                                               TaskStatus status, const std::string& at);
// The version with that id marked implemented `at` (the versions taken by value, as above).
std::vector<AgreedPlanVersion> withVersionImplemented(std::vector<AgreedPlanVersion> versions, const std::string& id,
                                                      const std::string& at);

// One household workflow write (`changeClientRecord`): the stored client.json text (none
// when the folder has no record yet) read as every reader reads it, the change applied
// to the work lists it moves (each read through its validator, the moved list replacing
// the stored one, entries that fail a validator kept where they were), and the text to
// write: JSON with a 2-space indent and a closing line break. A damaged file gives
// `damaged` and no text; a stack arranged from a revision other than the stored one
// gives `staleStack`. `plan` and `refData` are read by an approval's tasks only. Raises
// when the change needs the plan and none was given.
ClientRecordChange changeClientRecord(const std::optional<std::string_view>& storedText, std::string_view folderPath,
                                      const WorkflowChange& change, const std::string& at,
                                      const std::optional<plan::Plan>& plan, const refdata::RefDataHandle& refData);

// What monitoring compares observed figures with: the projected plan of the agreed version
// implemented last (greatest `implementedAt`), else the working plan; its investable total is
// the balances of its investment and cash accounts. Raises when that version's plan cannot be
// read.
MonitoringExpected monitoringExpected(const Json& record, const plan::Plan& workingPlan);

}  // namespace vel::practice
