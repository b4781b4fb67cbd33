#include "practice/workflow.hpp"

#include <algorithm>
#include <cmath>

#include "lib/error.hpp"
#include "plan/load.hpp"
#include "practice/client_record.hpp"
#include "whatif/levers.hpp"

namespace vel::practice {

namespace {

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

std::optional<std::string> storedDate(const Json& record, const char* key) {
  if (!record.is_object()) return std::nullopt;
  const auto lifecycle = record.find("planLifecycle");
  if (lifecycle == record.end() || !lifecycle->is_object()) return std::nullopt;
  const auto date = lifecycle->find(key);
  if (date == lifecycle->end() || !date->is_string() || date->get<std::string>().empty()) return std::nullopt;
  return date->get<std::string>();
}

}  // namespace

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
  if (!out.implementedAt) {
    const auto tasks = typedList<ImplementationTask>(record, "implementationTasks", parseImplementationTask);
    const bool allDone = !tasks.empty() && std::all_of(tasks.begin(), tasks.end(), [](const ImplementationTask& t) {
      return t.status == TaskStatus::complete;
    });
    if (allDone)
      for (const auto& task : tasks)
        if (task.completedAt) keep(out.implementedAt, *task.completedAt, false);
  }
  for (const auto& entry :
       typedList<MonitoringReconciliation>(record, "monitoringReconciliations", parseMonitoringReconciliation))
    keep(out.monitoredAt, entry.createdAt, false);

  if (auto d = storedDate(record, "presentedAt")) out.presentedAt = d;
  if (auto d = storedDate(record, "agreedAt")) out.agreedAt = d;
  if (auto d = storedDate(record, "implementedAt")) out.implementedAt = d;
  if (auto d = storedDate(record, "monitoredAt")) out.monitoredAt = d;
  return out;
}

RecommendationStatus recommendationStatusFor(ScenarioDisposition disposition) {
  switch (disposition) {
    case ScenarioDisposition::adopt: return RecommendationStatus::approved;
    case ScenarioDisposition::keep_plan:
    case ScenarioDisposition::not_now: return RecommendationStatus::declined;
    case ScenarioDisposition::consider:
    case ScenarioDisposition::revise: return RecommendationStatus::draft;
  }
  return RecommendationStatus::draft;
}

std::vector<ImplementationTask> tasksFromAdoptedScenario(const plan::Plan& plan, const plan::SavedWhatIf& whatIf,
                                                         const std::vector<ImplementationTask>& tasks,
                                                         const std::string& at, int64_t originYear,
                                                         const std::optional<std::string>& versionId,
                                                         const refdata::RefDataHandle& refData) {
  std::vector<ImplementationTask> out = tasks;
  if (versionId)
    for (ImplementationTask& task : out)
      if (task.sourceWhatIfId == whatIf.id && !task.agreedPlanVersionId) task.agreedPlanVersionId = versionId;
  whatif::LeverOptions options;
  options.originYear = originYear;
  options.refData = refData;
  const whatif::LeverContext ctx = whatif::leverContext(plan, options);
  for (size_t i = 0; i < whatIf.changes.size(); ++i) {
    const std::string id = "scenario-" + whatIf.id + "-" + std::to_string(i);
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
    if (task.id == id) existing = task;
    else out.push_back(task);
  }
  ImplementationTask task;
  task.id = id;
  task.title = "Implement: " + rec.recommendation;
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

std::vector<ProtectionReview> upsertProtectionReview(const std::vector<ProtectionReview>& reviews,
                                                     ProtectionReview review, const std::string& at) {
  std::vector<ProtectionReview> out;
  for (const ProtectionReview& entry : reviews)
    if (entry.area != review.area) out.push_back(entry);
  review.updatedAt = at;
  out.push_back(std::move(review));
  return out;
}

std::vector<AgreedPlanVersion> upsertAgreedVersion(const std::vector<AgreedPlanVersion>& versions,
                                                   AgreedPlanVersion version) {
  std::vector<AgreedPlanVersion> out;
  for (const AgreedPlanVersion& entry : versions)
    if (entry.id != version.id) out.push_back(entry);
  out.push_back(std::move(version));
  return out;
}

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
    task.completedAt = status == TaskStatus::complete ? std::optional<std::string>(at) : std::nullopt;
  }
  return out;
}

std::vector<AgreedPlanVersion> withVersionImplemented(const std::vector<AgreedPlanVersion>& versions,
                                                      const std::string& id, const std::string& at) {
  std::vector<AgreedPlanVersion> out = versions;
  for (AgreedPlanVersion& version : out)
    if (version.id == id) version.implementedAt = at;
  return out;
}

namespace {

double monitoringInvestableOf(const plan::Plan& plan) {
  double total = 0;
  for (const auto& account : plan.investments) total += account.balance;
  for (const auto& account : plan.cashAccounts) total += account.balance;
  return total;
}

}  // namespace

MonitoringExpected monitoringExpected(const Json& record, const plan::Plan& workingPlan) {
  MonitoringExpected out;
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
  if (!parsed.plan) throw Error("The implemented plan version could not be read.");
  out.implemented = true;
  out.versionId = implemented->id;
  out.scenarioName = implemented->sourceScenarioName;
  out.implementedAt = implemented->implementedAt;
  out.investable = monitoringInvestableOf(*parsed.plan);
  return out;
}

}  // namespace vel::practice
