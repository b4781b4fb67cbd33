// The reference-data bundle's functions callable by name across the JSON boundary:
// loading and validating a bundle, its fingerprint, manifest compatibility and lookups.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "bindings/registry.hpp"
#include "lib/dmath.hpp"
#include "lib/error.hpp"
#include "lib/sha256.hpp"
#include "refdata/fingerprint.hpp"
#include "refdata/lookups.hpp"
#include "refdata/manifest.hpp"
#include "refdata/sources.hpp"
#include "refdata/store.hpp"

namespace vel::refdata {
namespace {

Json summary(const LoadedRefData& entry) {
  Json out = Json::object();
  out["fingerprint"] = entry.fingerprint();
  out["taxYear"] = entry.value().at("taxYear");
  const Json& manifest = entry.value().at("manifest");
  out["bundleId"] = manifest.at("bundleId");
  out["bundleVersion"] = manifest.at("bundleVersion");
  return out;
}

// {} → the built-in bundle, parsed afresh.
Json buildBundledRefDataExport(const Json&) { return buildBundledRefData(); }

// {"refData"?: fingerprint} → the bundle held under it.
// Written straight from the held tables: a copy of the whole bundle is not made first.
void getRefDataText(const Json& args, std::string& out) { refDataFromArgs(args)->appendText(out); }

// {"text": bundle JSON} or {"bundle": value} → {fingerprint, taxYear, bundleId, bundleVersion}.
Json loadRefDataExport(const Json& args) {
  if (auto text = args.find("text"); text != args.end()) {
    if (!text->is_string()) throw Error("The bundle text must be text.");
    return summary(*loadRefDataText(text->get_ref<const std::string&>()));
  }
  if (auto bundle = args.find("bundle"); bundle != args.end()) return summary(*loadRefDataValue(*bundle));
  throw Error("There is no bundle to load.");
}

// {"bundle"?: value} → the fingerprint of that bundle as the schema parses it, or
// of the built-in bundle. A bundle that fails the schema has no fingerprint.
Json refDataFingerprintExport(const Json& args) {
  auto bundle = args.find("bundle");
  if (bundle == args.end()) return bundledRefData()->fingerprint();
  RefDataParse parsed = parseRefDataBundle(*bundle);
  if (!parsed.typed) throw Error("Schema validation failed — " + describeIssues(parsed.issues));
  return refDataFingerprint(toJson(*parsed.typed));
}

// {"bundle": value} → {"ok": true} or {"ok": false, "issues": [{path, message}], "message"}.
Json validateRefDataExport(const Json& args) {
  auto bundle = args.find("bundle");
  if (bundle == args.end()) throw Error("There is no bundle to check.");
  RefDataParse parsed = parseRefDataBundle(*bundle);
  Json out = Json::object();
  out["ok"] = parsed.issues.empty();
  out["issues"] = schema::issuesJson(parsed.issues);
  if (!parsed.issues.empty()) out["message"] = describeIssues(parsed.issues);
  return out;
}

// {} → {records, problems}: the built-in sources registry, checked.
Json sourceRegistryExport(const Json&) { return toJson(builtInSourceRegistry()); }

// {"records": value} → the registry problems of that value, one sentence each.
Json sourceRegistryProblemsExport(const Json& args) {
  const auto records = args.find("records");
  return sourceRegistryProblems(records == args.end() ? Json() : *records);
}

}  // namespace

VEL_EXPORT("buildBundledRefData", buildBundledRefDataExport);
VEL_EXPORT_TEXT("getRefData", getRefDataText);
VEL_EXPORT("loadRefData", loadRefDataExport);
VEL_EXPORT("refDataFingerprint", refDataFingerprintExport);
VEL_EXPORT("validateRefData", validateRefDataExport);
VEL_EXPORT("sourceRegistry", sourceRegistryExport);
VEL_EXPORT("sourceRegistryProblems", sourceRegistryProblemsExport);
namespace {

std::optional<std::string> optionalText(const Json& args, const char* key) {
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw Error(std::string("The value of \"") + key + "\" must be text.");
  return it->get<std::string>();
}

std::string requiredText(const Json& args, const char* key) {
  auto value = optionalText(args, key);
  if (!value) throw Error(std::string("The value of \"") + key + "\" is missing.");
  return *value;
}

// {"text": "..."} → the SHA-256 of its UTF-8 bytes as hex.
Json sha256HexExport(const Json& args) { return sha256Hex(requiredText(args, "text")); }

// {"fingerprint": "..."} → the short form.
Json shortFingerprintExport(const Json& args) { return shortFingerprint(requiredText(args, "fingerprint")); }

// {"planFingerprint"?, "appVersion"?, "currentFingerprint"?} → the phrase.
Json describeDataVintageExport(const Json& args) {
  return describeDataVintage(optionalText(args, "planFingerprint"), optionalText(args, "appVersion"),
                             optionalText(args, "currentFingerprint"));
}

// {"value": any} → the canonical text the fingerprint is taken over.
Json canonicalJsonTextExport(const Json& args) {
  auto it = args.find("value");
  if (it == args.end()) throw Error("The value to write is missing.");
  return canonicalJsonText(*it);
}

}  // namespace

VEL_EXPORT("sha256Hex", sha256HexExport);
VEL_EXPORT("shortFingerprint", shortFingerprintExport);
VEL_EXPORT("describeDataVintage", describeDataVintageExport);
VEL_EXPORT("canonicalJsonText", canonicalJsonTextExport);
namespace {

// {"manifest": {...}, "appVersion"?} → [problems]. Only the parts the check reads
// are required here; the whole manifest is checked by the bundle's schema.
Json checkManifestCompatibilityExport(const Json& args) {
  auto m = args.find("manifest");
  if (m == args.end() || !m->is_object()) throw Error("The manifest to check is missing.");
  auto minApp = m->find("minAppVersion");
  if (minApp == m->end() || !minApp->is_string()) throw Error("The manifest does not say which app version it needs.");
  std::vector<std::pair<std::string, int64_t>> shapes;
  if (auto s = m->find("shapes"); s != m->end()) {
    if (!s->is_object()) throw Error("The manifest's layouts must be a map from domain to number.");
    for (auto it = s->begin(); it != s->end(); ++it) {
      if (!it.value().is_number_integer())
        throw Error("The manifest's layout of \"" + it.key() + "\" must be a whole number.");
      shapes.emplace_back(it.key(), it.value().get<int64_t>());
    }
  }
  std::string appVersion(kAppVersion);
  if (auto v = args.find("appVersion"); v != args.end() && !v->is_null()) {
    if (!v->is_string()) throw Error("The app version must be text.");
    appVersion = v->get<std::string>();
  }
  Json out = Json::array();
  for (const auto& p : checkManifestCompatibility(minApp->get<std::string>(), shapes, appVersion))
    out.push_back(toJson(p));
  return out;
}

// {"problems": [...]} → the joined sentences, or null.
Json describeCompatibilityProblemsExport(const Json& args) {
  auto it = args.find("problems");
  if (it == args.end() || !it->is_array()) throw Error("The list of compatibility problems is missing.");
  std::vector<ManifestProblem> problems;
  for (const auto& p : *it) problems.push_back(manifestProblemFromJson(p));
  auto text = describeCompatibilityProblems(problems);
  return text ? Json(*text) : Json(nullptr);
}

}  // namespace

VEL_EXPORT("checkManifestCompatibility", checkManifestCompatibilityExport);
VEL_EXPORT("describeCompatibilityProblems", describeCompatibilityProblemsExport);
namespace {

double number(const Json& args, const char* key) {
  auto it = args.find(key);
  if (it == args.end() || !it->is_number()) throw Error(std::string("The value of \"") + key + "\" must be a number.");
  return it->get<double>();
}

// {"refData"?} → the standard Part B monthly premium of that bundle.
Json standardPartBMonthlyExport(const Json& args) { return standardPartBMonthly(refDataFromArgs(args)->typed.irmaa); }

// {"table"? | "refData"?, "age", "currentYear", "sex"?, "ethnicity"?} → result or null.
Json lookupLifeExpectancyExport(const Json& args) {
  RefDataHandle data;
  LifeExpectancyTable given;
  const LifeExpectancyTable* table = nullptr;
  if (auto it = args.find("table"); it != args.end()) {
    schema::Context ctx;
    if (!parseLifeExpectancyTable(*it, given, ctx))
      throw Error("The life table cannot be read: " + describeIssues(ctx.issues));
    table = &given;
  } else {
    data = refDataFromArgs(args);
    table = &data->typed.lifeExpectancy;
  }
  std::optional<Sex> sex;
  if (auto s = optionalText(args, "sex")) {
    if (*s == "male") sex = Sex::male;
    else if (*s == "female") sex = Sex::female;
    else throw Error("The sex must be \"male\" or \"female\".");
  }
  std::optional<Ethnicity> ethnicity;
  if (auto e = optionalText(args, "ethnicity")) {
    if (*e == "white") ethnicity = Ethnicity::white;
    else if (*e == "black") ethnicity = Ethnicity::black;
    else if (*e == "hispanic") ethnicity = Ethnicity::hispanic;
    else if (*e == "other") ethnicity = Ethnicity::other;
    else throw Error("The ethnicity must be \"white\", \"black\", \"hispanic\" or \"other\".");
  }
  const auto result = lookupLifeExpectancy(*table, number(args, "age"), number(args, "currentYear"), sex, ethnicity);
  if (!result) return nullptr;
  Json out = Json::object();
  out["remainingYears"] = result->remainingYears;
  out["deathAge"] = result->deathAge;
  out["deathYear"] = result->deathYear;
  out["averagedSex"] = result->averagedSex;
  return out;
}

}  // namespace

VEL_EXPORT("standardPartBMonthly", standardPartBMonthlyExport);
VEL_EXPORT("lookupLifeExpectancy", lookupLifeExpectancyExport);
}  // namespace vel::refdata
