/*
 * Applies one workflow change to a client's stored record and derives dates, tasks and expected
 * balances from that record. changeClientRecord is the write path: it reads the stored text,
 * builds a patch holding only the lists the change touches, merges it and returns the new text.
 * The upsert, task and status functions take lists and return new ones, so they can be used
 * without a stored record. planLifecycleDates and monitoringExpected are the read side and leave
 * the record as it is. Agreed versions get special handling because each carries whole plans as
 * JSON, which are moved in and out rather than copied.
 */
#include "practice/workflow.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>

#include "lib/error.hpp"
#include "plan/load.hpp"
#include "practice/client_record.hpp"
#include "practice/folder.hpp"
#include "whatif/levers.hpp"

namespace vel::practice {

namespace {

// Turns the entries that workListOf yields into typed values. The parser's result and its issues
// are not looked at, so the choice of which entries count rests with workListOf alone. Each entry
// gets its own context, which keeps issues from one entry away from the next.
template <typename T>
std::vector<T> typedList(const Json& record, const char* list, bool (*parse)(const Json&, T&, schema::Context&)) {
  std::vector<T> out;
  for (const Json& entry : workListOf(record, list)) {
    T value;
    schema::Context ctx;
    parse(entry, value, ctx);
    out.push_back(std::move(value));
  }
  return out;
}

// Keeps the earliest (or latest) non-empty date in string order, as ISO 8601 sorts.
void keep(std::optional<std::string>& slot, const std::string& date, bool earliest) {
  if (date.empty()) return;
  if (!slot || (earliest ? date < *slot : date > *slot)) slot = date;
}

// A missing record, section or key, a value that is not text and an empty text all give none,
// which lets the caller keep its derived date.
std::optional<std::string> storedDate(const Json& record, const char* key) {
  if (!record.is_object()) return std::nullopt;
  const auto lifecycle = record.find("planLifecycle");
  if (lifecycle == record.end() || !lifecycle->is_object()) return std::nullopt;
  const auto date = lifecycle->find(key);
  if (date == lifecycle->end() || !date->is_string() || date->get<std::string>().empty()) return std::nullopt;
  return date->get<std::string>();
}

}  // namespace

// Dates are first derived from the record's lists, then replaced by those stored under
// planLifecycle. Presented, agreed and a version's implemented date take the earliest candidate,
// because they mark when a stage was first reached; monitored takes the latest.
PlanLifecycleDates planLifecycleDates(const Json& record) {
  PlanLifecycleDates out;
  for (const auto& response : typedList<ScenarioResponse>(record, "scenarioResponses", parseScenarioResponse))
    keep(out.presentedAt, response.createdAt, true);
  // A meeting note is valid with its id, snapshot and text alone; its date counts when it has one.
  for (const Json& note : workListOf(record, "meetingNotes")) {
    const auto at = note.find("createdAt");
    if (at != note.end() && at->is_string()) keep(out.presentedAt, at->get<std::string>(), true);
  }
  const auto versions = typedList<AgreedPlanVersion>(record, "agreedPlanVersions", parseAgreedPlanVersion);
  for (const auto& version : versions) {
    keep(out.agreedAt, version.agreedAt, true);
    if (version.implementedAt) keep(out.implementedAt, *version.implementedAt, true);
  }
  // Tasks are consulted only when no version carries an implemented date.
  if (!out.implementedAt) {
    const auto tasks = typedList<ImplementationTask>(record, "implementationTasks", parseImplementationTask);
    // all_of is true for an empty list, so having at least one task is asked for separately.
    const bool allDone = !tasks.empty() && std::all_of(tasks.begin(), tasks.end(), [](const ImplementationTask& t) {
      return t.status == TaskStatus::complete;
    });
    // The plan counts as implemented when its last task was finished: completions on 2030-01-10
    // and 2030-03-02 give 2030-03-02. A single unfinished task leaves the date unset.
    if (allDone)
      for (const auto& task : tasks)
        if (task.completedAt) keep(out.implementedAt, *task.completedAt, false);
  }
  for (const auto& entry :
       typedList<MonitoringReconciliation>(record, "monitoringReconciliations", parseMonitoringReconciliation))
    keep(out.monitoredAt, entry.createdAt, false);

  // A stored date wins over the derived one whether it is earlier or later, so these lines have to
  // come last.
  if (auto d = storedDate(record, "presentedAt")) out.presentedAt = d;
  if (auto d = storedDate(record, "agreedAt")) out.agreedAt = d;
  if (auto d = storedDate(record, "implementedAt")) out.implementedAt = d;
  if (auto d = storedDate(record, "monitoredAt")) out.monitoredAt = d;
  return out;
}

// Only adopt leads to approved, the one status for which taskFromRecommendation creates a task.
RecommendationStatus recommendationStatusFor(ScenarioDisposition disposition) {
  switch (disposition) {
    case ScenarioDisposition::adopt: return RecommendationStatus::approved;
    case ScenarioDisposition::keep_plan:
    case ScenarioDisposition::not_now: return RecommendationStatus::declined;
    case ScenarioDisposition::consider:
    case ScenarioDisposition::revise: return RecommendationStatus::draft;
  }
  // Reached only by a value outside the named dispositions; it is treated as undecided.
  return RecommendationStatus::draft;
}

// Adds one task for each change of the what-if that has none yet. Running it again for the same
// what-if adds nothing for changes already covered, so progress recorded on those tasks survives.
std::vector<ImplementationTask> tasksFromAdoptedScenario(const plan::Plan& plan, const plan::SavedWhatIf& whatIf,
                                                         const std::vector<ImplementationTask>& tasks,
                                                         const std::string& at, int64_t originYear,
                                                         const std::optional<std::string>& versionId,
                                                         const refdata::RefDataHandle& refData) {
  std::vector<ImplementationTask> out = tasks;
  // Tasks made from this what-if before a version existed are tied to it now. A task already
  // linked to a version keeps that link.
  if (versionId)
    for (ImplementationTask& task : out)
      if (task.sourceWhatIfId == whatIf.id && !task.agreedPlanVersionId) task.agreedPlanVersionId = versionId;
  whatif::LeverOptions options;
  options.originYear = originYear;
  options.refData = refData;
  const whatif::LeverContext ctx = whatif::leverContext(plan, options);
  for (size_t i = 0; i < whatIf.changes.size(); ++i) {
    // The id is built from the change's position, so the second change of what-if "w7" is always
    // "scenario-w7-1". Reordering the changes would match existing tasks to different changes.
    const std::string id = "scenario-" + whatIf.id + "-" + std::to_string(i);
    // An existing task is left whole, its title, status and creation date included.
    if (std::any_of(out.begin(), out.end(), [&](const ImplementationTask& t) { return t.id == id; })) continue;
    ImplementationTask task;
    task.id = id;
    task.title = whatif::describeWith(plan, whatIf.changes[i], ctx);
    task.sourceWhatIfId = whatIf.id;
    task.sourceScenarioName = whatIf.name;
    task.agreedPlanVersionId = versionId;
    task.status = TaskStatus::not_started;
    task.createdAt = at;
    task.completedAt = std::nullopt;
    out.push_back(std::move(task));
  }
  return out;
}

// Keeps a single task per protection area. Approving again rewrites its title, source and version
// but carries over its status and dates, and the task moves to the end of the list. A
// recommendation that is not approved returns the tasks unchanged and does not remove an earlier
// task.
std::vector<ImplementationTask> taskFromRecommendation(const ProtectionRecommendation& rec,
                                                       const std::vector<ImplementationTask>& tasks,
                                                       const std::string& at,
                                                       const std::optional<std::string>& versionId) {
  if (rec.status != RecommendationStatus::approved) return tasks;
  const std::string area(toString(rec.area));
  const std::string id = "protection-" + area;
  std::vector<ImplementationTask> out;
  std::optional<ImplementationTask> existing;
  for (const ImplementationTask& task : tasks) {
    // Every task with this id is dropped from the list; if there were several, the last one
    // supplies the status and dates.
    if (task.id == id) existing = task;
    else out.push_back(task);
  }
  ImplementationTask task;
  task.id = id;
  task.title = "Implement: " + rec.recommendation;
  // An empty id or name counts as absent and falls back to text built from the area.
  task.sourceWhatIfId = rec.scenarioId && !rec.scenarioId->empty() ? *rec.scenarioId : "protection:" + area;
  task.sourceScenarioName = rec.scenarioName && !rec.scenarioName->empty()   ? *rec.scenarioName
                            : rec.area == RecommendationArea::long_term_care ? "Long-term care recommendation"
                                                                             : "Life insurance recommendation";
  task.agreedPlanVersionId = versionId;
  task.status = existing ? existing->status : TaskStatus::not_started;
  task.createdAt = existing ? existing->createdAt : at;
  task.completedAt = existing ? existing->completedAt : std::nullopt;
  out.push_back(std::move(task));
  return out;
}

// There is one review per area: a new one replaces the old and goes to the end, stamped with `at`
// whatever updatedAt it arrived with.
std::vector<ProtectionReview> upsertProtectionReview(const std::vector<ProtectionReview>& reviews,
                                                     ProtectionReview review, const std::string& at) {
  std::vector<ProtectionReview> out;
  for (const ProtectionReview& entry : reviews)
    if (entry.area != review.area) out.push_back(entry);
  review.updatedAt = at;
  out.push_back(std::move(review));
  return out;
}

// A version with the same id is replaced as a whole, its implemented date included, and goes to
// the end. Both arguments are taken by value, so a caller can move large versions in.
std::vector<AgreedPlanVersion> upsertAgreedVersion(std::vector<AgreedPlanVersion> versions, AgreedPlanVersion version) {
  std::erase_if(versions, [&](const AgreedPlanVersion& entry) { return entry.id == version.id; });
  versions.push_back(std::move(version));
  return versions;
}

// The percent is a fraction: 150 observed against 200 expected gives -50 and -0.25. Dividing by
// the absolute value keeps its sign equal to the amount's when the expected figure is negative:
// -150 against -100 gives -0.5. With zero expected no percent is computed.
ReconciliationVariance reconciliationVariance(const MonitoringReconciliation& entry) {
  ReconciliationVariance out;
  out.amount = entry.observed - entry.expected;
  if (entry.expected != 0) out.percent = out.amount / std::fabs(entry.expected);
  return out;
}

std::vector<ImplementationTask> withTaskStatus(const std::vector<ImplementationTask>& tasks, const std::string& id,
                                               TaskStatus status, const std::string& at) {
  std::vector<ImplementationTask> out = tasks;
  for (ImplementationTask& task : out) {
    if (task.id != id) continue;
    task.status = status;
    // Taking a task out of complete clears its date, so planLifecycleDates cannot count a
    // completion that was undone. Marking it complete again stamps the new time.
    task.completedAt = status == TaskStatus::complete ? std::optional<std::string>(at) : std::nullopt;
  }
  return out;
}

// Overwrites an implemented date that is already there; an unknown id changes nothing.
std::vector<AgreedPlanVersion> withVersionImplemented(std::vector<AgreedPlanVersion> versions, const std::string& id,
                                                      const std::string& at) {
  for (AgreedPlanVersion& version : versions)
    if (version.id == id) version.implementedAt = at;
  return versions;
}

namespace {

// Adds up the balances of investments and cash accounts only; nothing else in the plan enters the
// figure.
double monitoringInvestableOf(const plan::Plan& plan) {
  double total = 0;
  for (const auto& account : plan.investments) total += account.balance;
  for (const auto& account : plan.cashAccounts) total += account.balance;
  return total;
}

}  // namespace

// Gives the balance that monitoring compares against. It comes from the plan inside the most
// recently implemented version, or from the working plan when no version has been implemented.
MonitoringExpected monitoringExpected(const Json& record, const plan::Plan& workingPlan) {
  MonitoringExpected out;
  // Points into `versions` below, so that list must stay alive and unchanged while the pointer is
  // in use.
  const AgreedPlanVersion* implemented = nullptr;
  const auto versions = typedList<AgreedPlanVersion>(record, "agreedPlanVersions", parseAgreedPlanVersion);
  for (const AgreedPlanVersion& version : versions)
    if (version.implementedAt && !version.implementedAt->empty() &&
        (!implemented || *version.implementedAt > *implemented->implementedAt))
      implemented = &version;
  if (!implemented) {
    out.implemented = false;
    out.investable = monitoringInvestableOf(workingPlan);
    return out;
  }
  schema::Context ctx;
  plan::PlanParse parsed = plan::parsePlanDocument(implemented->projectedPlan, ctx);
  // An unreadable version raises an error instead of falling back to the working plan, whose
  // balance would otherwise pass for the agreed one.
  if (!parsed.plan) throw Error("The implemented plan version could not be read.");
  out.implemented = true;
  out.versionId = implemented->id;
  out.scenarioName = implemented->sourceScenarioName;
  out.implementedAt = implemented->implementedAt;
  out.investable = monitoringInvestableOf(*parsed.plan);
  return out;
}

namespace {

template <typename T>
Json workflowListJson(const std::vector<T>& list) {
  // Starting from an array makes an empty list come out as [] and not as null.
  Json out = Json::array();
  for (const T& entry : list) out.push_back(toJson(entry));
  return out;
}

// The stored agreed versions taken out of the record as records; the entries the list's
// validator refuses stay for the merge, which keeps them where they were. Only a write
// that replaces the list takes it. Each version holds two whole plans, moved rather than
// copied: on a record with a long history they are nearly all of it.
std::vector<AgreedPlanVersion> takeAgreedVersions(Json& record) {
  // Afterwards the record's own list holds only the refused entries, so a later read of
  // agreedPlanVersions from this record would miss the versions taken here.
  std::vector<AgreedPlanVersion> out;
  const auto list = record.find("agreedPlanVersions");
  if (list == record.end() || !list->is_array()) return out;
  Json refused = Json::array();
  for (Json& entry : *list) {
    // Validation has to run before the plans are moved out, while the entry is still complete.
    if (!validWorkListEntry("agreedPlanVersions", entry)) {
      refused.push_back(std::move(entry));
      continue;
    }
    // An empty object takes the plan's place so the parser still finds an object under this key
    // without copying the real plan. The plan is put back once parsing is done.
    Json projected = std::exchange(entry["projectedPlan"], Json::object());
    std::optional<Json> source;
    // The source plan is optional; it is swapped out and restored only when the entry has one.
    if (const auto it = entry.find("sourcePlan"); it != entry.end()) source = std::exchange(*it, Json::object());
    AgreedPlanVersion version;
    schema::Context ctx;
    parseAgreedPlanVersion(entry, version, ctx);
    version.projectedPlan = std::move(projected);
    if (source) version.sourcePlan = std::move(*source);
    out.push_back(std::move(version));
  }
  *list = std::move(refused);
  return out;
}

// The versions as the record writes them, their plans moved into place.
Json agreedVersionsJson(std::vector<AgreedPlanVersion> versions) {
  Json out = Json::array();
  for (AgreedPlanVersion& version : versions) {
    // A null stands in while toJson runs, so the plan is not copied into the entry and then
    // replaced.
    Json projected = std::exchange(version.projectedPlan, Json(nullptr));
    std::optional<Json> source;
    if (version.sourcePlan) source = std::exchange(*version.sourcePlan, Json(nullptr));
    Json entry = toJson(version);
    entry["projectedPlan"] = std::move(projected);
    if (source) entry["sourcePlan"] = std::move(*source);
    out.push_back(std::move(entry));
  }
  return out;
}

// The stored list's valid entries as they stand in the file, `entry` appended.
Json appendedToStored(const Json& record, const char* list, Json entry) {
  // Earlier entries are passed on as JSON without going through the typed form, so adding one
  // entry does not rewrite the others.
  Json out = workListOf(record, list);
  out.push_back(std::move(entry));
  return out;
}

// The patch of a scenario decision, its keys in the order the record has always been
// written with: the recommendation, the agreed version, its tasks, then the response.
Json decisionPatch(Json& record, const ScenarioDecisionChange& change, const std::string& at,
                   const std::optional<plan::Plan>& plan, const refdata::RefDataHandle& refData) {
  Json patch = Json::object();
  std::optional<ProtectionRecommendation> recommendation;
  if (change.recommendation) {
    const auto recs = upsertById(
        typedList<ProtectionRecommendation>(record, "protectionRecommendations", parseProtectionRecommendation),
        *change.recommendation, at);
    // Relies on upsertById placing the changed record last. That stored form is what the task
    // below is made from.
    recommendation = recs.back();
    patch["protectionRecommendations"] = workflowListJson(recs);
  }
  // Without a version the patch holds no tasks, even when a recommendation was approved.
  if (change.version) {
    const AgreedPlanVersion& version = *change.version;
    // This empties the record's version list, which is harmless to the steps below because they
    // read other lists.
    patch["agreedPlanVersions"] = agreedVersionsJson(upsertAgreedVersion(takeAgreedVersions(record), version));
    const auto tasks = typedList<ImplementationTask>(record, "implementationTasks", parseImplementationTask);
    // An approval creates tasks in one of two ways: a recommendation gives the single task of its
    // area, and otherwise each change of the saved what-if gives its own.
    if (recommendation) {
      patch["implementationTasks"] = workflowListJson(taskFromRecommendation(*recommendation, tasks, at, version.id));
    } else {
      if (!plan || !change.whatIf || !change.originYear)
        throw Error("An approval needs the plan, the saved what-if and the plan's first year.");
      patch["implementationTasks"] = workflowListJson(
          tasksFromAdoptedScenario(*plan, *change.whatIf, tasks, at, *change.originYear, version.id, refData));
    }
  }
  // The version id has always followed the response's other fields in the file.
  ScenarioResponse response = change.response;
  const std::optional<std::string> versionId = std::move(response.agreedPlanVersionId);
  // Moving from an optional leaves it holding a value, so without the reset toJson could still
  // write the key in its usual place.
  response.agreedPlanVersionId.reset();
  Json entry = toJson(response);
  if (versionId) entry["agreedPlanVersionId"] = *versionId;
  patch["scenarioResponses"] = appendedToStored(record, "scenarioResponses", std::move(entry));
  return patch;
}

// Reads the revision leniently: a missing, negative, fractional or non-numeric value counts as 0,
// the same as a record that never had a stack.
int64_t storedStackRevision(const Json& record) {
  const auto it = record.find("scenarioStackRevision");
  if (it == record.end()) return 0;
  if (it->is_number_unsigned()) return static_cast<int64_t>(it->get<uint64_t>());
  if (it->is_number_integer()) return std::max<int64_t>(0, it->get<int64_t>());
  if (it->is_number_float()) {
    const double r = it->get<double>();
    // 3.0 is read as 3, while 3.5, -1.0 and NaN give 0. The range is checked before the cast
    // because converting a double that does not fit the integer type is undefined.
    return r >= 0 && std::floor(r) == r && r < 9007199254740992.0 ? static_cast<int64_t>(r) : 0;
  }
  return 0;
}

}  // namespace

// Ends in one of three ways: `damaged` is set when the stored text cannot be read, staleStack when
// the scenario stack has moved on, and otherwise `text` holds the complete new record. Nothing is
// written here; the caller gets text only when the change was applied. An approval lacking its
// inputs, or a failure inside a helper, leaves as an exception.
ClientRecordChange changeClientRecord(const std::optional<std::string_view>& storedText, std::string_view folderPath,
                                      const WorkflowChange& change, const std::string& at,
                                      const std::optional<plan::Plan>& plan, const refdata::RefDataHandle& refData) {
  ClientRecordChange out;
  out.staleStack = false;
  std::optional<Json> stored;
  // No stored text means a new record, so the change is applied to an empty object.
  if (storedText) {
    ClientRecordRead read = readClientRecordText(*storedText, folderPath);
    if (read.error) {
      out.damaged = *read.error;
      return out;
    }
    stored = std::move(read.record);
  }
  Json empty = Json::object();
  // A reference into `stored`, not a copy: versions taken out by takeAgreedVersions are gone from
  // the record that is merged below, and `stored` must not be moved before the visit is over.
  Json& record = stored ? *stored : empty;
  Json patch = Json::object();
  // Each change type fills only the keys it alters. A new type added to the variant would land in
  // the final branch and fail to compile there unless decisionPatch accepts it.
  std::visit(
      [&](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, TaskStatusChange>) {
          patch["implementationTasks"] = workflowListJson(
              withTaskStatus(typedList<ImplementationTask>(record, "implementationTasks", parseImplementationTask),
                             c.id, c.status, at));
        } else if constexpr (std::is_same_v<C, VersionImplementedChange>) {
          patch["agreedPlanVersions"] =
              agreedVersionsJson(withVersionImplemented(takeAgreedVersions(record), c.id, at));
        } else if constexpr (std::is_same_v<C, ProtectionReviewChange>) {
          patch["protectionReviews"] = workflowListJson(upsertProtectionReview(
              typedList<ProtectionReview>(record, "protectionReviews", parseProtectionReview), c.review, at));
        } else if constexpr (std::is_same_v<C, AnnualActionChange>) {
          patch["annualActions"] = workflowListJson(
              upsertById(typedList<AnnualAction>(record, "annualActions", parseAnnualAction), c.action, at));
        } else if constexpr (std::is_same_v<C, AnnualAlternativeChange>) {
          patch["annualAlternatives"] = workflowListJson(upsertById(
              typedList<AnnualAlternative>(record, "annualAlternatives", parseAnnualAlternative), c.alternative, at));
        } else if constexpr (std::is_same_v<C, ReconciliationChange>) {
          MonitoringReconciliation entry = c.entry;
          // The creation time is the time of this write, whatever the incoming entry says.
          entry.createdAt = at;
          patch["monitoringReconciliations"] = appendedToStored(record, "monitoringReconciliations", toJson(entry));
        } else if constexpr (std::is_same_v<C, ScenarioStackChange>) {
          // The stack is replaced whole, so it is accepted only if the sender worked from the
          // revision now stored. A sender at revision 4 is turned away when the file is at 5,
          // which keeps the other window's stack.
          if (storedStackRevision(record) != c.revision) {
            out.staleStack = true;
            return;
          }
          patch["scenarioStack"] = workflowListJson(c.entries);
          // Raising the number makes any other sender still holding the old revision stale.
          patch["scenarioStackRevision"] = c.revision + 1;
        } else {
          patch = decisionPatch(record, c, at, plan, refData);
        }
      },
      change.value);
  // The return inside the visitor leaves only the lambda, so the flag is checked again here before
  // anything is merged.
  if (out.staleStack) return out;
  // `stored` is moved away here and `record` may refer to it, so `record` must not be used after
  // this point. For a new record `stored` is none, which tells the merge that no earlier record
  // exists.
  const Json merged =
      mergeClientRecord(std::move(stored), std::move(patch), MergeMode::replace, legacyClientId(folderPath));
  out.text = toJsonText(merged, 2) + "\n";
  return out;
}

}  // namespace vel::practice
