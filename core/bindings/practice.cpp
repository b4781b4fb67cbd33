// The practice folder at the JSON boundary: path rules, the folder verdict, the practice
// log, client ids and records with their work lists, filing and the save rule, the demo
// practice, meeting snapshots and the household paycheck. The page does the disk work
// through the host; every name, rule and sentence comes from here. Clocks and random
// ids come in as arguments (`now`, `nowMs`, `uuid`, the local time of a snapshot).
#include "bindings/args.hpp"
#include "bindings/projection_call.hpp"
#include "bindings/registry.hpp"
#include "bindings/reply.hpp"
#include "lib/error.hpp"
#include "lib/schedule.hpp"
#include "practice/client_record.hpp"
#include "practice/examples.hpp"
#include "practice/filing.hpp"
#include "practice/folder.hpp"
#include "practice/guardrails.hpp"
#include "practice/paycheck.hpp"
#include "practice/snapshots.hpp"
#include "projection/compile_helpers.hpp"
#include "refdata/store.hpp"
#include "risk/providers.hpp"

namespace vel::practice {
namespace {

namespace args = ::vel::ssa::args;

using ::vel::bindings::one;

// An empty optional becomes an explicit null, so the key stays in the reply and the page can tell
// "no answer" from a key that was not written.
template <typename T>
Json orNull(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

// Items that are not strings are skipped without an error, so ["a", 3, "b"] gives a and b.
// Positions in the result need not match positions in the list.
std::vector<std::string> names(const Json& a, const char* key) {
  std::vector<std::string> out;
  for (const auto& n : args::list(a, key))
    if (n.is_string()) out.push_back(n.get<std::string>());
  return out;
}

// Keeps a missing key apart from an empty list: no key gives nullopt, while [] gives an empty
// vector.
std::optional<std::vector<std::string>> optNames(const Json& a, const char* key) {
  if (!args::find(a, key)) return std::nullopt;
  return names(a, key);
}

// Path rules.
Json joinPathExport(const Json& a) { return one("path", joinPath(args::text(a, "folder"), args::text(a, "name"))); }
Json baseNameExport(const Json& a) { return one("name", baseName(args::text(a, "path"))); }
Json parentDirExport(const Json& a) { return one("path", orNull(parentDir(args::text(a, "path")))); }
Json clientDirForPlanPathExport(const Json& a) {
  return one("dir", orNull(clientDirForPlanPath(args::text(a, "workspace"), args::text(a, "planPath"))));
}
Json planPathWithinWorkspaceExport(const Json& a) {
  // The workspace is optional here, unlike in isWithinWorkspaceExport, so the question can be
  // asked when no practice folder is set.
  return one("value", planPathWithinWorkspace(args::optText(a, "workspace"), args::text(a, "planPath")));
}
Json isWithinWorkspaceExport(const Json& a) {
  return one("value", isWithinWorkspace(args::text(a, "workspace"), args::text(a, "path")));
}
Json reservedNameExport(const Json& a) {
  const std::string name = args::text(a, "name");
  Json out = Json::object();
  // The root and the subfolder rules are asked separately, so the page can apply the one that fits
  // the level where the name will be used.
  out["rootDir"] = isReservedRootDir(name);
  out["subdir"] = isReservedSubdir(name);
  return out;
}
Json normaliseClientFolderNameExport(const Json& a) {
  return one("name", orNull(normaliseClientFolderName(args::text(a, "name"))));
}

// {entries, clientDirs} → {verdict, sentence}
Json checkWorkspaceFolderExport(const Json& a) {
  const WorkspaceVerdict verdict = checkWorkspaceFolder(names(a, "entries"), names(a, "clientDirs"));
  Json out = Json::object();
  out["verdict"] = toJson(verdict);
  // The sentence is made from the same verdict that is returned, so the two cannot disagree.
  out["sentence"] = describeWorkspaceVerdict(verdict);
  return out;
}

// Practice log.
Json practiceLogPathExport(const Json& a) {
  return one("path", logPath(args::text(a, "workspace"), args::text(a, "host")));
}
// {existing, time, user, host, message} → {text}
Json practiceLogAppendExport(const Json& a) {
  // The line is formatted first and then joined to the text the caller passed in. Nothing is read
  // from disk here, so `existing` has to be the log's current text.
  const std::string line =
      logLine(args::text(a, "time"), args::text(a, "user"), args::text(a, "host"), args::text(a, "message"));
  return one("text", appendLogText(args::text(a, "existing"), line));
}
// {kind: filed | setUp | archived | checked | rebuiltExamples, …} → {message}
Json practiceLogMessageExport(const Json& a) {
  // Each kind reads its own arguments only after it has matched, so a caller sends just those. An
  // unknown kind throws instead of giving an empty message that could end up in the log.
  const std::string kind = args::text(a, "kind");
  if (kind == "filed")
    return one("message", filedLogMessage(args::text(a, "fileName"), args::text(a, "clientDir"),
                                          args::optText(a, "newFileName"), args::flag(a, "movedScenarioSet", false)));
  if (kind == "setUp") return one("message", setUpLogMessage(args::text(a, "clientDir")));
  if (kind == "archived")
    return one("message", archivedLogMessage(args::text(a, "clientDir"), args::text(a, "archivePath")));
  if (kind == "checked") return one("message", checkedFolderLogMessage(args::list(a, "issues")));
  if (kind == "rebuiltExamples") return one("message", std::string(kRebuiltExamplesLogMessage));
  throw Error("There is no practice-log message of the kind " + kind + ".");
}

// Client ids and records.
Json clientIdExport(const Json& a) {
  // Each argument is answered independently, and only the keys that belong to it are written. A
  // call with `uuid` and `id` gets generated, isGenerated and isLegacy but no legacy; a call with
  // none of the three gets an empty object.
  Json out = Json::object();
  if (auto uuid = args::optText(a, "uuid")) out["generated"] = newClientId(*uuid);
  if (auto path = args::optText(a, "folderPath")) out["legacy"] = legacyClientId(*path);
  if (auto id = args::optText(a, "id")) {
    out["isGenerated"] = isGeneratedClientId(*id);
    out["isLegacy"] = isLegacyClientId(*id);
  }
  return out;
}
// {text, folderPath} → {record, error}
Json readClientRecordTextExport(const Json& a) {
  const ClientRecordRead read = readClientRecordText(args::text(a, "text"), args::text(a, "folderPath"));
  Json out = Json::object();
  // Both keys are written on every read, with null for the empty one, so the page can test `error`
  // without first checking that it is there.
  out["record"] = read.record ? *read.record : Json(nullptr);
  out["error"] = orNull(read.error);
  return out;
}
Json workListOfExport(const Json& a) {
  return one("entries", workListOf(args::raw(a, "record"), args::text(a, "list")));
}
Json planningAnchorsExport(const Json&) {
  Json out = Json::array();
  for (const auto& a : planningAnchors()) {
    Json row = Json::object();
    row["key"] = std::string(a.key);
    row["question"] = std::string(a.question);
    row["label"] = std::string(a.label);
    Json features = Json::array();
    // Each feature is copied out of its string_view, so the reply owns its text.
    for (const std::string_view f : a.features) features.push_back(std::string(f));
    row["features"] = std::move(features);
    row["agendaSeed"] = std::string(a.agendaSeed);
    out.push_back(std::move(row));
  }
  return one("anchors", std::move(out));
}
// {stored, patch, mode: "write" | "mutate", legacyId} → {record}
Json mergeClientRecordExport(const Json& a) {
  // Read raw because there may be no record yet: the call below passes anything but an object,
  // null included, as nullopt, which means nothing is stored.
  const Json& stored = args::raw(a, "stored");
  const std::string mode = args::text(a, "mode", "write");
  // Other words must be refused here, because the choice below only tests for "write" and would
  // treat a misspelt mode as replace. A missing mode counts as "write".
  if (mode != "write" && mode != "mutate") throw Error("The merge mode must be write or mutate.");
  return one("record", mergeClientRecord(
                           stored.is_object() ? std::optional<Json>(stored) : std::nullopt, args::object(a, "patch"),
                           mode == "write" ? MergeMode::unite : MergeMode::replace, args::text(a, "legacyId")));
}
Json corruptCopyNameExport(const Json& a) { return one("name", corruptCopyName(args::text(a, "now"))); }
// {name, existing} → {name, reason}
Json newClientFolderNameExport(const Json& a) {
  const NewClientName out = newClientFolderName(args::text(a, "name"), names(a, "existing"));
  Json j = Json::object();
  j["name"] = orNull(out.name);
  // A reason is passed on only when there is no name, so the page never gets a usable name
  // together with a refusal.
  j["reason"] = out.name ? Json(nullptr) : Json(out.reason);
  return j;
}
Json uniqueClientFolderNameExport(const Json& a) {
  // optNames lets a caller that sent no `existing` list reach the function as nullopt, distinct
  // from one that sent an empty list.
  return one("name", orNull(uniqueClientFolderName(args::text(a, "name"), optNames(a, "existing"))));
}

// Filing and the save rule.
Json saveTargetVerdictExport(const Json& a) {
  // A caller that leaves out `agencyEdition` is judged as the agency edition, since the flag
  // defaults to true.
  return toJson(
      saveTargetVerdict(args::text(a, "path"), args::optText(a, "workspace"), args::flag(a, "agencyEdition", true)));
}
// {fileName, kind: "filed" | "returned" | "clientCopy", n?, date?, planName?} → {name}
Json planFileNameExport(const Json& a) {
  // `n` is required for a filed name but defaults to 1 for a returned one. As with the log
  // messages, an unknown kind throws, so no file gets a made-up name.
  const std::string kind = args::text(a, "kind");
  if (kind == "filed")
    return one("name", filingName(args::text(a, "fileName"), static_cast<int>(args::integer(a, "n"))));
  if (kind == "returned")
    return one("name", returnedPlanName(args::text(a, "fileName"), args::text(a, "date"),
                                        static_cast<int>(args::optInteger(a, "n").value_or(1))));
  if (kind == "clientCopy") return one("name", clientCopyFileName(args::text(a, "planName")));
  throw Error("There is no plan file name of the kind " + kind + ".");
}
Json stripForClientExport(const Json& a) { return one("plan", stripForClient(args::object(a, "plan"))); }
Json repointScenarioSetExport(const Json& a) {
  return one("set",
             repointScenarioSet(args::object(a, "set"), args::text(a, "oldPlanPath"), args::text(a, "newPlanPath")));
}

// The demo practice.
// {nowMs} → {clients: [{folder, planIds, teaches, record}]}
Json exampleClientsExport(const Json& a) {
  // Read once before the loop, so all the example records are built from the same moment.
  const double nowMs = args::number(a, "nowMs");
  Json list = Json::array();
  for (const auto& client : exampleClients())
    list.push_back({{"folder", client.folder},
                    {"planIds", client.planIds},
                    {"teaches", client.teaches},
                    {"record", exampleClientRecord(client, nowMs)}});
  return one("clients", list);
}
// {path, workspace?, name?} → {isExample, root, examplesRoot?, inExamples?, marked?}
Json examplePathsExport(const Json& a) {
  // The reply depends on which arguments came. `path` alone gives isExample and root, `workspace`
  // alone gives examplesRoot, and `name` gives marked.
  Json out = Json::object();
  if (auto path = args::optText(a, "path")) {
    out["isExample"] = isExampleWorkspace(*path);
    out["root"] = agencyRootOfExampleWorkspace(*path);
    // Nested under `path` because this answer needs both arguments; without a workspace the key is
    // left out rather than set to false.
    if (auto folder = args::optText(a, "workspace")) out["inExamples"] = isExampleClientPath(*folder, *path);
  }
  if (auto workspace = args::optText(a, "workspace")) out["examplesRoot"] = exampleClientsRoot(*workspace);
  if (auto name = args::optText(a, "name")) out["marked"] = markExampleName(*name);
  return out;
}

// Snapshots.
// {year, month, day, hour, minute, existing} → {id}
Json snapshotIdExport(const Json& a) {
  // The id is made from the local time down to the minute, so two snapshots within one minute
  // start from the same id. That is why it then goes through freeSnapshotId with the ids already
  // in use.
  const std::string id =
      snapshotId(static_cast<int>(args::integer(a, "year")), static_cast<int>(args::integer(a, "month")),
                 static_cast<int>(args::integer(a, "day")), static_cast<int>(args::integer(a, "hour")),
                 static_cast<int>(args::integer(a, "minute")));
  return one("id", freeSnapshotId(id, names(a, "existing")));
}
Json snapshotDocumentNameExport(const Json& a) {
  // The name is made safe first and unique second. In the other order, cleaning could turn a free
  // name into one already in `taken`.
  return one("name", uniqueDocumentName(safeDocumentName(args::text(a, "name")), names(a, "taken")));
}
// {reused, capture, planSha256} → {manifest}
Json snapshotManifestExport(const Json& a) {
  const Json& c = args::object(a, "capture");
  SnapshotCapture capture;
  capture.clientName = args::text(c, "clientName");
  capture.planFileName = args::text(c, "planFileName");
  capture.planName = args::text(c, "planName");
  capture.appVersion = args::text(c, "appVersion");
  // A missing tax year is recorded as 0, and a missing reason on the next line as "manual";
  // neither stops the snapshot.
  capture.refDataTaxYear = args::numberOr(c, "refDataTaxYear", 0);
  capture.reason = args::text(c, "reason", "manual");
  capture.at = args::text(c, "at");
  // Without headlines the field keeps its default, and the manifest is still made.
  if (const Json* h = args::find(c, "headlines")) capture.headlines = *h;
  capture.documentName = args::optText(c, "documentName");
  capture.documentTitle = args::optText(c, "documentTitle");
  capture.documentSha256 = args::optText(c, "documentSha256");
  // Taken raw so that a first snapshot can send null: anything but an object is passed on as no
  // manifest to reuse.
  const Json& reused = args::raw(a, "reused");
  return one("manifest", snapshotManifest(reused.is_object() ? std::optional<Json>(reused) : std::nullopt, capture,
                                          args::text(a, "planSha256")));
}
Json readableManifestExport(const Json& a) { return one("readable", isReadableManifest(args::raw(a, "manifest"))); }
// {manifest, actual: {fileName: digest | null}} → {verdict, sentence}
Json judgeSnapshotExport(const Json& a) {
  std::map<std::string, std::optional<std::string>> actual;
  // A digest that is not a string keeps its file in the map with an empty value, so {"a.json":
  // null} reaches the judge as a known name without a digest, not as a name nobody mentioned.
  for (const auto& [name, digest] : args::object(a, "actual").items())
    actual[name] = digest.is_string() ? std::optional<std::string>(digest.get<std::string>()) : std::nullopt;
  const SnapshotVerdict verdict = judgeSnapshot(args::object(a, "manifest"), actual);
  Json out = Json::object();
  out["verdict"] = toJson(verdict);
  out["sentence"] = describeVerification(verdict);
  return out;
}
Json describeSnapshotExport(const Json& a) { return one("text", describeSnapshot(args::object(a, "manifest"))); }
Json describeOutcomeExport(const Json& a) { return toJson(describeOutcome(args::object(a, "outcome"))); }
Json chooseBaselineExport(const Json& a) {
  // A null id tells the page that no baseline was chosen. `selected` may be missing, and is then
  // passed on as empty.
  return one("id", orNull(chooseBaseline(args::raw(a, "entries"), args::optText(a, "selected"))));
}
Json planChangeRowsExport(const Json& a) {
  Json rows = Json::array();
  for (const auto& row : planChangeRows(args::object(a, "baseline"), args::object(a, "current")))
    rows.push_back(toJson(row));
  return one("rows", rows);
}

// {plan, options?, refData?} → the household paycheck of the page's projection.
Json paycheckStatusExport(const Json& a) {
  const Json& plan = args::object(a, "plan");
  // The fallback when any step of the lookup fails. Each level is checked for presence and type
  // before the next is opened, so a plan without a retirement object, or with a kind that is not a
  // string, stays "fixed".
  std::string kind = "fixed";
  if (auto r = plan.find("retirement"); r != plan.end() && r->is_object())
    if (auto p = r->find("spendingPolicy"); p != r->end() && p->is_object())
      if (auto k = p->find("kind"); k != p->end() && k->is_string()) kind = k->get<std::string>();
  // Only these two kinds need yearly results. The others return here with a null pointer, which
  // spares them a simulation and means their plan need not be one the projection accepts.
  if (kind != "guytonKlinger" && kind != "riskBased") return toJson(paycheckStatus(kind, nullptr));
  engine::PageProjection call;
  // Has to run before simulate, because it fills the plan and options that simulate reads from
  // `call`. An Error thrown here leaves the function, unlike in guardrailWorkspaceExport.
  engine::preparePageProjection(a, call);
  const engine::SimulationResult result = engine::simulate(call.plan, call.options);
  return toJson(paycheckStatus(kind, &result.yearResults));
}

// {plan, options?, refData?, guardrailFirings?} → the meeting packet's rails, band by band,
// in the dollars of the year the page takes as today; none for a policy without rails.
// `guardrailFirings` is the guardrail record of the page's Monte Carlo run of the same
// plan; the shares of simulated histories come from it, none without it.
Json meetingPacketRailsExport(const Json& a) {
  // Parsed before the policy is looked at, unlike in paycheckStatusExport, which works from the
  // raw JSON alone. The conversion to today's dollars below needs its inflation and start year.
  const plan::Plan plan = args::planRecord(a);
  std::optional<risk::GuardrailFirings> firings;
  // An explicit null counts as not given; without that test it would go to the record parser.
  if (const Json* given = args::find(a, "guardrailFirings"); given && !given->is_null())
    firings = args::record<risk::GuardrailFirings>(a, "guardrailFirings", risk::parseGuardrailFirings);
  // Found in the raw plan by the same guarded lookup as in paycheckStatusExport. The two lists of
  // kinds with rails have to stay in step, or the paycheck and the packet would treat one policy
  // differently.
  std::string kind = "fixed";
  const Json& given = args::object(a, "plan");
  if (auto r = given.find("retirement"); r != given.end() && r->is_object())
    if (auto p = r->find("spendingPolicy"); p != r->end() && p->is_object())
      if (auto k = p->find("kind"); k != p->end() && k->is_string()) kind = k->get<std::string>();
  // With no years to report there are no amounts to convert, so the converter can be null.
  if (kind != "guytonKlinger" && kind != "riskBased") return toJson(packetRailPlan({}, nullptr));
  engine::PageProjection call;
  engine::preparePageProjection(a, call);
  const engine::SimulationResult result = engine::simulate(call.plan, call.options);
  const engine::RateTable inflation = engine::rateTableOf(plan.retirement.inflation);
  // Taken from the prepared projection, so the packet's dollars are stated in the same current
  // year that the page's projection uses.
  const int64_t today = call.currentYear;
  return toJson(packetRailPlan(
      result.yearResults,
      [&](double amount, int64_t year) {
        // Divides by the growth in prices between today and the given year: with a factor of 1.10,
        // an amount of 1,100 becomes 1,000. The lambda holds the rate table, plan and year by
        // reference, so it must not be kept beyond this call.
        return amount / engine::inflationFactorToYear(inflation, plan.retirement.startYear, year, today);
      },
      firings ? &*firings : nullptr));
}

// The three spending levels of a year's guardrail state, as the charts and the paycheck
// read them.
Json guardrailSpendLevelsExport(const Json& a) {
  accounts::GuardrailState state;
  state.plannedSpend = args::number(a, "plannedSpend");
  state.adjustmentPct = args::number(a, "adjustmentPct");
  // These three stay empty when missing instead of becoming 0, because a zero would read as a real
  // spending level. The planned spend and the adjustment above are required.
  state.scheduledSpend = args::optNumber(a, "scheduledSpend");
  state.raiseTo = args::optNumber(a, "raiseTo");
  state.cutTo = args::optNumber(a, "cutTo");
  return toJson(guardrailSpendLevels(state));
}

// {plan, options?, refData?} → the paycheck status and this year's reading of the rails,
// from the page's projection. A plan the projection refuses has not been projected.
Json guardrailWorkspaceExport(const Json& a) {
  // Outside the try on purpose: a plan that cannot be read fails the call, while one that reads
  // but cannot be projected still gets an answer.
  const plan::Plan plan = args::planRecord(a);
  // Declared before the try because its current year is read after it, on the failed path as well.
  engine::PageProjection call;
  std::optional<engine::SimulationResult> result;
  try {
    engine::preparePageProjection(a, call);
    // Only the core's own Error is turned into an empty result; any other exception still leaves
    // the function.
    result = engine::simulate(call.plan, call.options);
  } catch (const Error&) { result.reset(); }
  // A null pointer stands for "not projected", so guardrailWorkspace receives the plan in both
  // cases and the page gets one shape of reply.
  return toJson(guardrailWorkspace(plan, result ? &*result : nullptr, call.currentYear));
}
// The reading is the one `guardrailWorkspace` wrote; the changes read its planned spending.
Json guardrailSeedChangesExport(const Json& a) {
  // The other fields of the reading keep their defaults. If the seed changes come to need another
  // one, it must be read here too, or they would work from the default without any error.
  GuardrailReading reading;
  reading.plannedMonthly = args::number(args::object(a, "reading"), "plannedMonthly");
  Json out = Json::array();
  for (const plan::WhatIfChange& c : guardrailSeedChanges(
           args::planRecord(a), reading, args::number(a, "monthlySpending"), args::number(a, "lowerRailAdjustment")))
    out.push_back(plan::toJson(c));
  return out;
}
Json guardrailWalkRecordExport(const Json& a) { return toJson(guardrailWalkRecord(args::planRecord(a))); }
Json guardrailWalkExport(const Json& a) {
  // The walk does not go through preparePageProjection. Its inputs are put together here from the
  // call's reference data and the built-in risk figures, and `currentYear` is a required argument
  // of the call itself, not part of `options`.
  risk::ProjectionInputs inputs;
  inputs.refData = refdata::refDataFromArgs(a);
  inputs.risk = risk::builtInProjectionRisk();
  return toJson(guardrailWalk(args::planRecord(a), inputs, args::integer(a, "currentYear")));
}

}  // namespace

// The quoted names are the ones callers use, and several differ from the function: joinPathExport
// answers to practiceJoinPath, and workListOfExport to clientWorkListOf. A function can be renamed
// freely, but changing the string breaks its callers.
VEL_EXPORT("practiceJoinPath", joinPathExport);
VEL_EXPORT("practiceBaseName", baseNameExport);
VEL_EXPORT("practiceParentDir", parentDirExport);
VEL_EXPORT("clientDirForPlanPath", clientDirForPlanPathExport);
VEL_EXPORT("planPathWithinWorkspace", planPathWithinWorkspaceExport);
VEL_EXPORT("isWithinWorkspace", isWithinWorkspaceExport);
VEL_EXPORT("practiceReservedName", reservedNameExport);
VEL_EXPORT("normaliseClientFolderName", normaliseClientFolderNameExport);
VEL_EXPORT("checkWorkspaceFolder", checkWorkspaceFolderExport);
VEL_EXPORT("practiceLogPath", practiceLogPathExport);
VEL_EXPORT("practiceLogAppend", practiceLogAppendExport);
VEL_EXPORT("practiceLogMessage", practiceLogMessageExport);
VEL_EXPORT("clientId", clientIdExport);
VEL_EXPORT("readClientRecordText", readClientRecordTextExport);
VEL_EXPORT("clientWorkListOf", workListOfExport);
VEL_EXPORT("mergeClientRecord", mergeClientRecordExport);
VEL_EXPORT("planningAnchors", planningAnchorsExport);
VEL_EXPORT("clientCorruptCopyName", corruptCopyNameExport);
VEL_EXPORT("newClientFolderName", newClientFolderNameExport);
VEL_EXPORT("uniqueClientFolderName", uniqueClientFolderNameExport);
VEL_EXPORT("saveTargetVerdict", saveTargetVerdictExport);
VEL_EXPORT("practicePlanFileName", planFileNameExport);
VEL_EXPORT("stripForClient", stripForClientExport);
VEL_EXPORT("repointScenarioSet", repointScenarioSetExport);
VEL_EXPORT("exampleClients", exampleClientsExport);
VEL_EXPORT("examplePaths", examplePathsExport);
VEL_EXPORT("snapshotId", snapshotIdExport);
VEL_EXPORT("snapshotDocumentName", snapshotDocumentNameExport);
VEL_EXPORT("snapshotManifest", snapshotManifestExport);
VEL_EXPORT("readableSnapshotManifest", readableManifestExport);
VEL_EXPORT("judgeSnapshot", judgeSnapshotExport);
VEL_EXPORT("describeSnapshot", describeSnapshotExport);
VEL_EXPORT("describeSnapshotOutcome", describeOutcomeExport);
VEL_EXPORT("chooseSnapshotBaseline", chooseBaselineExport);
VEL_EXPORT("planChangeRows", planChangeRowsExport);
VEL_EXPORT("paycheckStatus", paycheckStatusExport);
VEL_EXPORT("meetingPacketRails", meetingPacketRailsExport);
VEL_EXPORT("guardrailSpendLevels", guardrailSpendLevelsExport);

VEL_EXPORT("guardrailWorkspace", guardrailWorkspaceExport);
VEL_EXPORT("guardrailSeedChanges", guardrailSeedChangesExport);
VEL_EXPORT("guardrailWalkRecord", guardrailWalkRecordExport);
VEL_EXPORT("guardrailWalk", guardrailWalkExport);

}  // namespace vel::practice
