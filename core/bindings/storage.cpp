// The plan file's format at the JSON boundary: wrapper, hashes, names, locks, diffs,
// the house view, the folder listing and scenario files. The clock and the random
// tokens come in as arguments (`now`, `seed`, `token`).
#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "bindings/reply.hpp"
#include "lib/error.hpp"
#include "storage/firm_defaults.hpp"
#include "storage/plan_diff.hpp"
#include "storage/plan_file.hpp"
#include "storage/plan_folder.hpp"
#include "storage/plan_lock.hpp"
#include "storage/scenario.hpp"

namespace vel::storage {
namespace {

namespace args = ::vel::ssa::args;

const Json& value(const Json& a, const char* key) {
  static const Json kNull;
  const Json* v = args::find(a, key);
  return v ? *v : kNull;
}

using ::vel::bindings::one;

uint64_t seedOf(const Json& a) {
  const Json& v = value(a, "seed");
  if (v.is_number_unsigned()) return v.get<uint64_t>();
  if (v.is_number_integer()) return static_cast<uint64_t>(v.get<int64_t>());
  return 0x5eed;
}

Json hashTextExport(const Json& a) { return one("hash", hashText(args::text(a, "text"))); }
Json planContentHashExport(const Json& a) { return one("hash", planContentHash(value(a, "plan"))); }
Json safeFileStemExport(const Json& a) { return one("stem", safeFileStem(args::text(a, "name"))); }
Json normPathExport(const Json& a) { return one("path", normPath(args::text(a, "path"))); }

// {plan, exportedAt, refDataFingerprint?, stamp?} → {text, fileName}
Json planFileTextExport(const Json& a) {
  const auto built = buildPlanFileText(args::object(a, "plan"), args::text(a, "exportedAt"),
                                       args::optText(a, "refDataFingerprint"), args::flag(a, "stamp", true));
  Json out = Json::object();
  out["text"] = built.text;
  out["fileName"] = built.fileName;
  return out;
}

// {text, now, seed?} → {plan, exportedAt, warnings}
Json parsePlanFileExport(const Json& a) {
  plan::LoadOptions options;
  options.now = args::text(a, "now", "1970-01-01T00:00:00.000Z");
  options.seed = seedOf(a);
  ParsedPlanFile parsed = parsePlanFile(args::text(a, "text"), options);
  Json out = Json::object();
  out["plan"] = plan::toJson(parsed.plan);
  out["exportedAt"] = args::orNull(parsed.exportedAt);
  out["warnings"] = parsed.warnings;
  return out;
}

Json headerJson(const std::optional<EncryptionHeader>& header) { return header ? toJson(*header) : Json(nullptr); }

// {text} → {kind, header?}
Json inspectPlanFileExport(const Json& a) {
  const auto inspection = inspectPlanFile(args::text(a, "text"));
  Json out = Json::object();
  out["kind"] = inspection.kind == PlanFileKind::plaintext   ? "plaintext"
                : inspection.kind == PlanFileKind::encrypted ? "encrypted"
                                                             : "unknown";
  if (inspection.header) out["header"] = toJson(*inspection.header);
  return out;
}

Json readEncryptionHeaderExport(const Json& a) {
  return one("header", headerJson(readEncryptionHeader(value(a, "value"))));
}
Json hasEncryptionBlockExport(const Json& a) { return one("value", hasEncryptionBlock(value(a, "value"))); }

Json renamePlanInTextExport(const Json& a) {
  const auto text = renamePlanInText(args::text(a, "text"), args::text(a, "name"));
  return one("text", args::orNull(text));
}

Json renameTargetForExport(const Json& a) {
  const auto target = renameTargetFor(args::text(a, "path"), args::text(a, "name"));
  Json out = Json::object();
  out["path"] = target.path;
  out["fileName"] = target.fileName;
  return out;
}

Json copyPathForExport(const Json& a) { return one("path", copyPathFor(args::text(a, "path"), args::text(a, "now"))); }

Json lockPathForExport(const Json& a) { return one("path", lockPathFor(args::text(a, "path"))); }

Json lockRecordExport(const Json& a) {
  return one("lock", lockRecord(args::text(a, "lockId"), value(a, "identity"), args::text(a, "acquiredAt")));
}

// {lock, identity} → {kind: "live" | "stale" | "askHolder", pid?, startedAt?}
Json lockStalenessExport(const Json& a) {
  const auto verdict = lockStaleness(value(a, "lock"), value(a, "identity"));
  Json out = Json::object();
  switch (verdict.kind) {
    case LockVerdict::Kind::live: out["kind"] = "live"; break;
    case LockVerdict::Kind::stale: out["kind"] = "stale"; break;
    case LockVerdict::Kind::askHolder:
      out["kind"] = "askHolder";
      out["pid"] = verdict.pid;
      out["startedAt"] = args::orNull(verdict.startedAt);
      break;
  }
  return out;
}

std::set<std::string> ignoredOf(const Json& a) {
  const Json* v = args::find(a, "ignored");
  if (!v) return diffIgnoredPaths();
  if (!v->is_array()) throw Error("The value of ignored must be a list.");
  std::set<std::string> out;
  for (const auto& p : *v)
    if (p.is_string()) out.insert(p.get<std::string>());
  return out;
}

Json diffPlansExport(const Json& a) {
  Json fields = Json::array();
  for (const auto& f : diffPlans(value(a, "before"), value(a, "after"), ignoredOf(a))) fields.push_back(toJson(f));
  return one("fields", std::move(fields));
}

FieldDiff fieldDiffFrom(const Json& v) {
  FieldDiff d;
  d.path = args::text(v, "path");
  d.topKey = args::text(v, "topKey");
  const std::string status = args::text(v, "status");
  d.status = status == "changed"   ? DiffStatus::changed
             : status == "added"   ? DiffStatus::added
             : status == "removed" ? DiffStatus::removed
                                   : DiffStatus::unchanged;
  if (auto it = v.find("before"); it != v.end()) d.before = *it;
  if (auto it = v.find("after"); it != v.end()) d.after = *it;
  return d;
}

// {fields} (a diffPlans result) → {sections}
Json groupDiffBySectionExport(const Json& a) {
  std::vector<FieldDiff> fields;
  for (const auto& f : args::list(a, "fields")) fields.push_back(fieldDiffFrom(f));
  Json sections = Json::array();
  for (const auto& s : groupDiffBySection(fields)) sections.push_back(toJson(s));
  return one("sections", std::move(sections));
}

Json readablePathExport(const Json& a) { return one("text", readablePath(args::text(a, "path"))); }

Json diffIgnoredPathsExport(const Json&) {
  Json paths = Json::array();
  for (const auto& p : diffIgnoredPaths()) paths.push_back(p);
  return one("paths", std::move(paths));
}

FirmDefaults defaultsArg(const Json& a) { return args::record(a, "defaults", parseFirmDefaults); }

// {stored, rememberedDetailLevel?} → {defaults}
Json readFirmDefaultsExport(const Json& a) {
  return one("defaults", toJson(readFirmDefaults(value(a, "stored"), value(a, "rememberedDetailLevel"))));
}

Json applyFirmDefaultsExport(const Json& a) {
  const FirmDefaults defaults = defaultsArg(a);
  // Nothing set: the plan as it came, not a copy rewritten through the schema.
  if (isEmpty(defaults)) return one("plan", value(a, "plan"));
  return one("plan", plan::toJson(applyFirmDefaults(args::planRecord(a), defaults)));
}

Json firmDefaultDifferencesExport(const Json& a) {
  Json rows = Json::array();
  for (const auto& d : firmDefaultDifferences(args::planRecord(a), defaultsArg(a))) rows.push_back(toJson(d));
  return one("differences", std::move(rows));
}

Json planSummaryExport(const Json& a) { return toJson(planSummary(args::planRecord(a), args::text(a, "fileName"))); }

// {fileName, now, seed?, defaults?} and the file's text → {planName, individuals,
// refDataFingerprint, lastSavedByAppVersion, differences}: what the client catalog shows
// of one plan file, read in one call so the whole plan never crosses the boundary (a
// book of a thousand plans otherwise carries each of them out and back in twice). The
// page hands the text over as it lies (callWithRawText), so that it is parsed once, as
// the plan, and not first out of an escaped argument; JSON callers pass it as `text`. A
// file that does not parse raises the parser's own error. No `defaults`: no differences.
Json planCatalogFactsExport(const Json& a, std::string_view planText) {
  plan::LoadOptions options;
  options.now = args::text(a, "now", "1970-01-01T00:00:00.000Z");
  options.seed = seedOf(a);
  std::optional<FirmDefaults> houseView;
  if (!value(a, "defaults").is_null()) houseView = defaultsArg(a);
  const PlanCatalogFacts facts =
      readPlanCatalogFacts(planText, args::text(a, "fileName"), houseView ? &*houseView : nullptr, options);
  Json out = toJson(facts.summary);
  Json rows = Json::array();
  for (const auto& d : facts.differences) rows.push_back(toJson(d));
  out["differences"] = std::move(rows);
  return out;
}

Json planListCsvExport(const Json& a) { return one("text", planListCsv(args::list(a, "entries"))); }

Json safeScenarioStemExport(const Json& a) { return one("stem", safeScenarioStem(args::text(a, "name"))); }

Json splitPlanPathExport(const Json& a) {
  const auto parts = splitPlanPath(args::text(a, "path"));
  Json out = Json::object();
  out["dir"] = parts.dir;
  out["stem"] = parts.stem;
  return out;
}

Json scenarioSetPathForExport(const Json& a) { return one("path", scenarioSetPathFor(args::text(a, "path"))); }

// {planPath, branchName, taken: [file names in the folder], token} → {path}
Json branchPathForExport(const Json& a) {
  std::set<std::string> taken;
  for (const auto& n : args::list(a, "taken"))
    if (n.is_string()) taken.insert(n.get<std::string>());
  return one("path", branchPathFor(
                         args::text(a, "planPath"), args::text(a, "branchName"),
                         [&](const std::string& name) { return taken.count(name) > 0; }, args::text(a, "token")));
}

Json scenarioSetFileTextExport(const Json& a) {
  return one("text", scenarioSetFileText(args::record(a, "set", parseScenarioSet)));
}

Json parseScenarioSetFileExport(const Json& a) {
  const auto set = parseScenarioSetFile(args::text(a, "text"));
  return one("set", set ? toJson(*set) : Json(nullptr));
}

Json isPathInFolderExport(const Json& a) {
  return one("value", isPathInFolder(args::text(a, "folder"), args::text(a, "path"), args::text(a, "suffix")));
}

ScenarioLevers leversArg(const Json& a) { return args::record(a, "levers", parseScenarioLevers); }

Json leversFromPlanExport(const Json& a) { return one("levers", toJson(leversFromPlan(args::planRecord(a)))); }

Json leverChangesExport(const Json& a) {
  Json rows = Json::array();
  for (const auto& c : leverChanges(leversArg(a), args::planRecord(a))) rows.push_back(toJson(c));
  return one("changes", std::move(rows));
}

Json applyScenarioLeversExport(const Json& a) {
  const plan::Plan before = args::planRecord(a);
  plan::Plan after = applyScenarioLevers(before, leversArg(a));
  // Levers that change nothing hand back the plan as it came, so its hash stays.
  if (after == before) return one("plan", value(a, "plan"));
  return one("plan", plan::toJson(after));
}

Json whatIfPlanHashExport(const Json& a) { return one("hash", whatIfPlanHash(value(a, "plan"))); }

}  // namespace

VEL_EXPORT("hashText", hashTextExport);
VEL_EXPORT("planContentHash", planContentHashExport);
VEL_EXPORT("safeFileStem", safeFileStemExport);
VEL_EXPORT("normPath", normPathExport);
VEL_EXPORT("planFileText", planFileTextExport);
VEL_EXPORT("parsePlanFile", parsePlanFileExport);
VEL_EXPORT("inspectPlanFile", inspectPlanFileExport);
VEL_EXPORT("readEncryptionHeader", readEncryptionHeaderExport);
VEL_EXPORT("hasEncryptionBlock", hasEncryptionBlockExport);
VEL_EXPORT("renamePlanInText", renamePlanInTextExport);
VEL_EXPORT("renameTargetFor", renameTargetForExport);
VEL_EXPORT("copyPathFor", copyPathForExport);
VEL_EXPORT("lockPathFor", lockPathForExport);
VEL_EXPORT("lockRecord", lockRecordExport);
VEL_EXPORT("lockStaleness", lockStalenessExport);
VEL_EXPORT("diffPlans", diffPlansExport);
VEL_EXPORT("groupDiffBySection", groupDiffBySectionExport);
VEL_EXPORT("readablePath", readablePathExport);
VEL_EXPORT("diffIgnoredPaths", diffIgnoredPathsExport);
VEL_EXPORT("readFirmDefaults", readFirmDefaultsExport);
VEL_EXPORT("applyFirmDefaults", applyFirmDefaultsExport);
VEL_EXPORT("firmDefaultDifferences", firmDefaultDifferencesExport);
VEL_EXPORT("planSummary", planSummaryExport);
VEL_EXPORT_RAW_TEXT("planCatalogFacts", planCatalogFactsExport);
VEL_EXPORT("planListCsv", planListCsvExport);
VEL_EXPORT("safeScenarioStem", safeScenarioStemExport);
VEL_EXPORT("splitPlanPath", splitPlanPathExport);
VEL_EXPORT("scenarioSetPathFor", scenarioSetPathForExport);
VEL_EXPORT("branchPathFor", branchPathForExport);
VEL_EXPORT("scenarioSetFileText", scenarioSetFileTextExport);
VEL_EXPORT("parseScenarioSetFile", parseScenarioSetFileExport);
VEL_EXPORT("isPathInFolder", isPathInFolderExport);
VEL_EXPORT("leversFromPlan", leversFromPlanExport);
VEL_EXPORT("leverChanges", leverChangesExport);
VEL_EXPORT("applyScenarioLevers", applyScenarioLeversExport);
VEL_EXPORT("whatIfPlanHash", whatIfPlanHashExport);

}  // namespace vel::storage
