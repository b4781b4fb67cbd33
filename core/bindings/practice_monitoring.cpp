// The practice's monitoring at the JSON boundary: one plan's sweep (the page's workers
// call it per plan), the partition of a sweep, the send policy, the work queue, the
// thresholds, the cadence, the scheduled runner's results and the scheduler commands;
// the CRM payloads and finding events; outreach drafts and calendar entries.
// The sweep time, today and now come in as arguments.
#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "bindings/reply.hpp"
#include "lib/error.hpp"
#include "practice/crm_payload.hpp"
#include "practice/market_monitoring.hpp"
#include "practice/outreach.hpp"
#include "practice/plan_sweep.hpp"
#include "practice/sweep.hpp"
#include "practice/sweep_settings.hpp"
#include "practice/work_queue.hpp"
#include "refdata/overrides.hpp"
#include "refdata/store.hpp"
#include "schema/runtime.hpp"

namespace vel::practice {
namespace {

namespace args = ::vel::ssa::args;

using ::vel::bindings::one;

template <typename T>
Json listJson(const std::vector<T>& items) {
  Json out = Json::array();
  for (const T& item : items) out.push_back(toJson(item));
  return out;
}

std::optional<SweepToleranceOverrides> overridesArg(const Json& a, const char* key) {
  const Json* v = args::find(a, key);
  return v ? parseToleranceOverrides(*v) : std::nullopt;
}

SweepTolerances tolerancesArg(const Json& a) {
  if (!args::find(a, "tolerances")) return toleranceDefaults();
  return args::record<SweepTolerances>(a, "tolerances", parseSweepTolerances);
}

std::optional<std::string> nullableText(const Json& a, const char* key) {
  const Json* v = args::find(a, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) throw Error(std::string("The value of ") + key + " must be text or null.");
  return v->get<std::string>();
}

std::optional<double> nullableNumber(const Json& a, const char* key) {
  const Json* v = args::find(a, key);
  return v ? std::optional<double>(args::toNumber(*v, key)) : std::nullopt;
}

// What a plan's rows read besides its projection, from the sweep's arguments.
SweepCacheInputs sweepInputsArg(const Json& a) {
  SweepCacheInputs in;
  if (args::find(a, "baseline")) in.baseline = args::record<SweepHeadlines>(a, "baseline", parseSweepHeadlines);
  if (const Json* record = args::find(a, "clientRecord")) in.reviews = reviewedStrategies(*record);
  in.tolerances = tolerancesArg(a);
  in.sweptAt = args::text(a, "sweptAt");
  if (args::find(a, "hiddenClientTools"))
    for (const Json& id : args::list(a, "hiddenClientTools"))
      if (id.is_string()) in.hiddenClientTools.push_back(id.get<std::string>());
  return in;
}

Json sweepCacheKeyJson(const SweepCacheKey& key) {
  return {{"planContentHash", key.planContentHash},
          {"refDataFingerprint", args::orNull(key.refDataFingerprint)},
          {"appVersion", key.appVersion},
          {"inputsHash", key.inputsHash}};
}

// {plan, refData?, asOfYear, sweptAt, baseline?, tolerances?, clientRecord?,
//  hiddenClientTools?, fingerprint?} → {headlines, rows, openings, cacheKey}
Json sweepPlanExport(const Json& a) {
  const Json& planJson = args::object(a, "plan");
  const plan::Plan plan = args::planRecord(a);
  const SweepCacheInputs in = sweepInputsArg(a);
  // The plan's own overrides of the tables, as when the plan is opened.
  const refdata::RefDataHandle refData =
      engine::applyPlanRefDataOverrides(refdata::refDataFromArgs(a), engine::planRefDataOverrides(planJson));
  const int64_t year = args::integer(a, "asOfYear");
  const PlanSweep sweep = sweepPlan(
      {planJson, plan, refData, year, in.sweptAt, in.baseline, in.tolerances, in.reviews, in.hiddenClientTools});
  Json out = Json::object();
  out["headlines"] = toJson(sweep.headlines);
  out["rows"] = listJson(sweep.rows);
  out["openings"] = listJson(sweep.openings);
  out["cacheKey"] = sweepCacheKeyJson(sweepCacheKey(planJson, nullableText(a, "fingerprint"), year, in));
  return out;
}

// The arguments of sweepPlan with `cached` (the cache's entry for the plan, or null) →
// {cacheKey, hit}: whether the entry's rows may stand for a sweep of the plan now.
Json sweepCacheCheckExport(const Json& a) {
  const SweepCacheKey key = sweepCacheKey(args::object(a, "plan"), nullableText(a, "fingerprint"),
                                          args::integer(a, "asOfYear"), sweepInputsArg(a));
  bool hit = false;
  if (args::find(a, "cached")) {
    SweepCache one;
    one.version = 1;
    one.entries.set("plan", args::record<SweepCacheEntry>(a, "cached", parseSweepCacheEntry));
    hit = sweepCacheHit(one, "plan", key).has_value();
  }
  return {{"cacheKey", sweepCacheKeyJson(key)}, {"hit", hit}};
}

// {text} → the cache file as read (the empty cache for a text that does not fit).
Json readSweepCacheExport(const Json& a) { return toJson(readSweepCache(args::text(a, "text"))); }

// {manifest} → {headlines: SweepHeadlines | null}
Json manifestHeadlinesExport(const Json& a) {
  const auto h = manifestHeadlines(args::raw(a, "manifest"));
  return one("headlines", h ? toJson(*h) : Json(nullptr));
}

std::vector<PlanSweepResult> sweepResultsArg(const Json& a, const char* key) {
  std::vector<PlanSweepResult> results;
  for (const Json& r : args::list(a, key)) {
    PlanSweepResult parsed;
    schema::Context ctx;
    if (!parsePlanSweepResult(r, parsed, ctx)) throw Error(args::recordIssuesReport(key, ctx.issues));
    results.push_back(std::move(parsed));
  }
  return results;
}

// {results: PlanSweepResult[]} → SweepPartition
Json partitionSweepExport(const Json& a) { return toJson(partitionSweep(sweepResultsArg(a, "results"))); }

// {row: SweepSignal} → {send, heldBackReason}
Json findingSendPolicyExport(const Json& a) {
  const FindingSendDecision d = findingSendPolicy(args::record<SweepSignal>(a, "row", parseSweepSignal));
  Json out = Json::object();
  out["send"] = d.send;
  out["heldBackReason"] = args::orNull(d.heldBackReason);
  return out;
}

// {clientId, planPath?, signal, discriminator?} → {key}
Json queueKeyExport(const Json& a) {
  const auto planPath = nullableText(a, "planPath");
  return one("key", queueKey(args::text(a, "clientId"),
                             planPath ? std::optional<std::string>(queueFileNameOf(*planPath)) : std::nullopt,
                             args::text(a, "signal"), nullableText(a, "discriminator")));
}

// {signal, before?, after?} → {evidence}
Json evidenceOfExport(const Json& a) {
  return one("evidence", evidenceOf(args::text(a, "signal"), nullableNumber(a, "before"), nullableNumber(a, "after")));
}

std::optional<QueueEntry> entryArg(const Json& a, const char* key) {
  if (!args::find(a, key)) return std::nullopt;
  return args::record<QueueEntry>(a, key, parseQueueEntry);
}

// {entry?, currentEvidence?, today} → {state, needsAttention, snoozed}
Json queueStateExport(const Json& a) {
  const QueueState s = queueState(entryArg(a, "entry"), nullableText(a, "currentEvidence"), args::text(a, "today"));
  Json out = Json::object();
  out["state"] = toJson(s);
  out["needsAttention"] = needsAttention(s);
  out["snoozed"] = isSnoozed(s);
  return out;
}

// {queue, key, action: {action, at, evidence?, snoozedUntil?, appointment?, note?} | null}
// → {queue}; a null action removes the key's entry ("Undo").
Json recordQueueActionExport(const Json& a) {
  const WorkQueue queue = args::record<WorkQueue>(a, "queue", parseWorkQueue);
  const std::string key = args::text(a, "key");
  if (!args::find(a, "action")) return one("queue", toJson(removeQueueEntry(queue, key)));
  const Json& in = args::object(a, "action");
  QueueActionInput action;
  if (!fromString(args::text(in, "action"), action.action))
    throw Error("A queue action is acknowledged, scheduled, done or snoozed.");
  action.at = args::text(in, "at");
  action.evidence = nullableText(in, "evidence");
  action.snoozedUntil = nullableText(in, "snoozedUntil");
  action.appointment = nullableText(in, "appointment");
  action.note = nullableText(in, "note");
  return one("queue", toJson(recordQueueAction(queue, key, action)));
}

// {text: string | null, failure?: message} → {queue, error}
Json readQueueExport(const Json& a) {
  QueueRead read;
  if (auto failure = nullableText(a, "failure")) read.error = queueUnreadableSentence(*failure);
  else read = readQueueText(nullableText(a, "text"));
  Json out = Json::object();
  out["queue"] = toJson(read.queue);
  out["error"] = args::orNull(read.error);
  return out;
}

// {readError?, onDisk: text | null, key, entry: QueueEntry | null} → {queue, text}: the
// file on disk with only this change applied; raises the refusal when either read failed.
Json mergeQueueChangeExport(const Json& a) {
  const WorkQueue merged = mergeQueueChange(nullableText(a, "readError"), nullableText(a, "onDisk"),
                                            args::text(a, "key"), entryArg(a, "entry"));
  Json out = Json::object();
  out["queue"] = toJson(merged);
  out["text"] = queueText(merged);
  return out;
}

Json resolvedJson(const ResolvedTolerances& r) {
  Json descriptions = Json::object();
  for (std::string_view key : toleranceKeys()) descriptions[std::string(key)] = describeTolerance(key, r);
  Json out = Json::object();
  out["resolved"] = toJson(r);
  out["values"] = toJson(toleranceValues(r));
  out["descriptions"] = std::move(descriptions);
  return out;
}

// {firm?, client?} (stored overrides; one that fails the schema is none)
// → {resolved, values, descriptions, firmValid, clientValid}
Json resolveTolerancesExport(const Json& a) {
  const auto firm = overridesArg(a, "firm");
  const auto client = overridesArg(a, "client");
  Json out = resolvedJson(resolveTolerances(firm, client));
  out["firm"] = firm ? toJson(*firm) : Json(nullptr);
  out["client"] = client ? toJson(*client) : Json(nullptr);
  return out;
}

// {key, firm?, client?} → {text}
Json describeToleranceExport(const Json& a) {
  return one("text", describeTolerance(args::text(a, "key"),
                                       resolveTolerances(overridesArg(a, "firm"), overridesArg(a, "client"))));
}

std::optional<SweepResults> resultsArg(const Json& a) {
  const auto text = nullableText(a, "resultsText");
  return text ? readSweepResults(*text) : std::nullopt;
}

// {resultsText?, cadence?: stored {cadence}, now, fingerprint?}
// → {cadence, label, status, text, lastRun, results}
Json cadenceStatusExport(const Json& a) {
  const SweepCadence cadence = parseCadence(args::raw(a, "cadence"));
  const auto results = resultsArg(a);
  const CadenceStatus status = cadenceStatus(results, cadence, args::text(a, "now"));
  Json out = Json::object();
  out["cadence"] = std::string(toString(cadence));
  out["label"] = std::string(cadenceLabel(cadence));
  out["status"] = toJson(status);
  out["text"] = cadenceStatusText(status);
  out["lastRun"] = describeScheduledRun(results, nullableText(a, "fingerprint"));
  out["results"] = results ? toJson(*results) : Json(nullptr);
  return out;
}

// {stored} → {cadence, label}
Json parseCadenceExport(const Json& a) {
  const SweepCadence cadence = parseCadence(args::raw(a, "stored"));
  Json out = Json::object();
  out["cadence"] = std::string(toString(cadence));
  out["label"] = std::string(cadenceLabel(cadence));
  return out;
}

// {resultsText} → {results | null}
Json readSweepResultsExport(const Json& a) {
  const auto results = resultsArg(a);
  return one("results", results ? toJson(*results) : Json(nullptr));
}

// {workspace, runnerFolder} → {blocks}
Json schedulerCommandsExport(const Json& a) {
  return one("blocks", listJson(schedulerCommands(args::text(a, "workspace"), args::text(a, "runnerFolder"))));
}

// {value} → {text, hash}
Json canonicalJsonExport(const Json& a) {
  const Json& v = args::raw(a, "value");
  Json out = Json::object();
  out["text"] = canonicalJson(v);
  out["hash"] = hashPayload(v);
  return out;
}

// {client: {id, displayName, prospect?, inactive?}, record?, plan?, planFileName?, createdBy}
// → {payload}; raises the refusal shown for the household.
Json buildClientSyncPayloadExport(const Json& a) {
  const Json& c = args::object(a, "client");
  const CatalogClientInfo client{args::text(c, "id"), args::text(c, "displayName"), args::flag(c, "prospect", false),
                                 args::flag(c, "inactive", false)};
  return one("payload", buildClientSyncPayload(client, args::raw(a, "record"), args::raw(a, "plan"),
                                               nullableText(a, "planFileName"), args::text(a, "createdBy")));
}

// {crmHouseholdId, velClientId, velClientName, planFileName, planName, row, sweptAt, createdBy} → {event}
Json buildFindingEventExport(const Json& a) {
  return one("event",
             buildFindingEvent({args::text(a, "crmHouseholdId"), args::text(a, "velClientId"),
                                args::text(a, "velClientName"), args::text(a, "planFileName"),
                                args::text(a, "planName"), args::record<SweepSignal>(a, "row", parseSweepSignal),
                                args::text(a, "sweptAt"), args::text(a, "createdBy")}));
}

// {plans: PlanSweepResult[], linked: {clientId: crmHouseholdId}, sweptAt, createdBy} → FindingSendPlan
Json planFindingSendsExport(const Json& a) {
  std::map<std::string, std::string> linked;
  for (const auto& [clientId, household] : args::object(a, "linked").items()) {
    if (!household.is_string()) throw Error("A linked client's CRM household id is text.");
    linked.emplace(clientId, household.get<std::string>());
  }
  return toJson(
      planFindingSends(sweepResultsArg(a, "plans"), linked, args::text(a, "sweptAt"), args::text(a, "createdBy")));
}

// {template: {channel, subject?, body}, clientName, advisorName?, firmName?, lastReviewed?,
//  findings} → {subject, body, channel, blockedBy, mailto}
Json composeDraftExport(const Json& a) {
  const Json& t = args::object(a, "template");
  OutreachChannel channel = OutreachChannel::email;
  if (!fromString(args::text(t, "channel", "email"), channel)) throw Error("A template's channel is email or sms.");
  OutreachDraftInput in{
      {args::text(t, "id"), args::text(t, "label"), channel, args::text(t, "subject"), args::text(t, "body")},
      args::text(a, "clientName"),
      nullableText(a, "advisorName"),
      nullableText(a, "firmName"),
      nullableText(a, "lastReviewed"),
      {}};
  for (const Json& f : args::list(a, "findings"))
    if (f.is_string()) in.findings.push_back(f.get<std::string>());
  const OutreachDraft d = composeDraft(in);
  Json out = Json::object();
  out["subject"] = d.subject;
  out["body"] = d.body;
  out["channel"] = d.channel;
  out["blockedBy"] = d.blockedBy;
  out["mailto"] = args::orNull(mailtoLink(d));
  return out;
}

// {text, values: {name: text}} → {text, missing, unknown}
Json fillTemplateExport(const Json& a) {
  std::map<std::string, std::string> values;
  if (const Json* v = args::find(a, "values"))
    for (const auto& [k, x] : v->items())
      if (x.is_string()) values[k] = x.get<std::string>();
  const FilledText f = fillTemplate(args::text(a, "text"), values);
  Json out = Json::object();
  out["text"] = f.text;
  out["missing"] = f.missing;
  out["unknown"] = f.unknown;
  return out;
}

// {appointment: {date, title, description, organiserName?}, format, uid, stamp}
// → {kind: "file", fileName, mimeType, contents} | {kind: "url", url}
Json buildCalendarExportExport(const Json& a) {
  const Json& ap = args::object(a, "appointment");
  const CalendarExport e = buildCalendarExport({args::text(ap, "date"), args::text(ap, "title"),
                                                args::text(ap, "description"), nullableText(ap, "organiserName")},
                                               args::text(a, "format"), args::text(a, "uid"), args::text(a, "stamp"));
  if (e.kind == "url") return {{"kind", "url"}, {"url", e.url}};
  return {{"kind", "file"}, {"fileName", e.fileName}, {"mimeType", e.mimeType}, {"contents", e.contents}};
}

// {text} → ContextFeedHistory | null
Json readFeedHistoryExport(const Json& a) {
  const auto history = readFeedHistory(args::text(a, "text"));
  return history ? toJson(*history) : Json(nullptr);
}

// {observations, endDate, windowDays, thresholds?, assumptions?: number[] | null} → MonitoringReport
Json buildMonitoringReportExport(const Json& a) {
  std::vector<FeedObservation> observations;
  for (const Json& o : args::list(a, "observations")) {
    FeedObservation parsed;
    schema::Context ctx;
    if (!parseFeedObservation(o, parsed, ctx)) throw Error(args::recordIssuesReport("observations", ctx.issues));
    observations.push_back(std::move(parsed));
  }
  MonitoringThresholds thresholds;
  if (args::find(a, "thresholds"))
    thresholds = args::record<MonitoringThresholds>(a, "thresholds", parseMonitoringThresholds);
  std::optional<std::vector<double>> assumptions;
  if (args::find(a, "assumptions")) {
    assumptions.emplace();
    for (const Json& rate : args::list(a, "assumptions")) assumptions->push_back(args::toNumber(rate, "assumptions"));
  }
  return toJson(buildMonitoringReport(observations, args::text(a, "endDate"), args::integer(a, "windowDays"),
                                      thresholds, assumptions));
}
}  // namespace

VEL_EXPORT("sweepPlan", sweepPlanExport);
VEL_EXPORT("sweepCacheCheck", sweepCacheCheckExport);
VEL_EXPORT("readSweepCache", readSweepCacheExport);
VEL_EXPORT("sweepManifestHeadlines", manifestHeadlinesExport);
VEL_EXPORT("partitionSweep", partitionSweepExport);
VEL_EXPORT("findingSendPolicy", findingSendPolicyExport);
VEL_EXPORT("queueKey", queueKeyExport);
VEL_EXPORT("evidenceOf", evidenceOfExport);
VEL_EXPORT("queueState", queueStateExport);
VEL_EXPORT("recordQueueAction", recordQueueActionExport);
VEL_EXPORT("readQueue", readQueueExport);
VEL_EXPORT("mergeQueueChange", mergeQueueChangeExport);
VEL_EXPORT("resolveTolerances", resolveTolerancesExport);
VEL_EXPORT("describeTolerance", describeToleranceExport);
VEL_EXPORT("cadenceStatus", cadenceStatusExport);
VEL_EXPORT("parseCadence", parseCadenceExport);
VEL_EXPORT("readSweepResults", readSweepResultsExport);
VEL_EXPORT("schedulerCommands", schedulerCommandsExport);
VEL_EXPORT("crmCanonicalJson", canonicalJsonExport);
VEL_EXPORT("buildClientSyncPayload", buildClientSyncPayloadExport);
VEL_EXPORT("buildFindingEvent", buildFindingEventExport);
VEL_EXPORT("planFindingSends", planFindingSendsExport);
VEL_EXPORT("outreachFillTemplate", fillTemplateExport);
VEL_EXPORT("outreachComposeDraft", composeDraftExport);
VEL_EXPORT("buildCalendarExport", buildCalendarExportExport);
VEL_EXPORT("readFeedHistory", readFeedHistoryExport);
VEL_EXPORT("buildMonitoringReport", buildMonitoringReportExport);

}  // namespace vel::practice
