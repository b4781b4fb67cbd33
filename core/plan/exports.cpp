// The plan model at the JSON boundary. Arguments carry the clock and the random
// source explicitly: `now` (ISO timestamp) and `seed` (a whole number) where ids or
// stamps may be generated.
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "plan/blank.hpp"
#include "plan/load.hpp"

namespace vel::plan {
namespace {

const Json& arg(const Json& args, const char* key) {
  static const Json kNull;
  auto it = args.find(key);
  return it == args.end() ? kNull : *it;
}

std::string textArg(const Json& args, const char* key, const char* fallback = nullptr) {
  const Json& v = arg(args, key);
  if (v.is_string()) return v.get<std::string>();
  if (fallback && v.is_null()) return fallback;
  throw Error(std::string("The argument ") + key + " must be text.");
}

uint64_t seedArg(const Json& args) {
  const Json& v = arg(args, "seed");
  if (v.is_number_unsigned()) return v.get<uint64_t>();
  if (v.is_number_integer()) return static_cast<uint64_t>(v.get<int64_t>());
  return 0x5eed;
}

Plan planArg(const Json& args) {
  schema::Context ctx;
  PlanParse parsed = parsePlanDocument(arg(args, "plan"), ctx);
  if (!parsed.plan) throw Error(planIssuesReport(parsed.issues));
  return std::move(*parsed.plan);
}

// {"value", "now"?, "seed"?} → {"ok": true, "value"} | {"ok": false, "issues"}
Json planSchemaExport(const Json& args) {
  schema::Context ctx;
  ctx.seed = seedArg(args);
  ctx.now = textArg(args, "now", "1970-01-01T00:00:00.000Z");
  PlanParse parsed = parsePlanDocument(arg(args, "value"), ctx);
  Json out = Json::object();
  out["ok"] = parsed.plan.has_value();
  if (parsed.plan) out["value"] = toJson(*parsed.plan);
  else out["issues"] = schema::issuesJson(parsed.issues);
  return out;
}

// {"plan"} → {"plan"}: migrated JSON, not yet validated.
Json migratePlanExport(const Json& args) {
  Json out = Json::object();
  out["plan"] = migratePlan(arg(args, "plan"));
  return out;
}

// {"plan", "now", "seed"?, "reportGeneratedIds"?, "normalize"?, "migrate"?} → {"plan", "warnings"}
Json loadPlanExport(const Json& args) {
  LoadOptions options;
  options.now = textArg(args, "now", "1970-01-01T00:00:00.000Z");
  options.seed = seedArg(args);
  auto flag = [&](const char* key, bool fallback) {
    const Json& v = arg(args, key);
    return v.is_boolean() ? v.get<bool>() : fallback;
  };
  options.reportGeneratedIds = flag("reportGeneratedIds", true);
  options.normalize = flag("normalize", true);
  options.migrate = flag("migrate", true);
  LoadedPlan loaded = loadPlan(arg(args, "plan"), options);
  Json out = Json::object();
  out["plan"] = toJson(loaded.plan);
  out["warnings"] = loaded.warnings;
  return out;
}

template <Plan (*Normalizer)(Plan)>
Json normalizerExport(const Json& args) {
  Json out = Json::object();
  out["plan"] = toJson(Normalizer(planArg(args)));
  return out;
}

// {"name", "timestamp", "localYear"?} → {"plan"}
Json createBlankPlanExport(const Json& args) {
  const std::string timestamp = textArg(args, "timestamp");
  if (!schema::isIsoTimestamp(timestamp)) throw Error("The timestamp of a new plan must be an ISO timestamp in UTC.");
  int64_t year = std::stoll(timestamp.substr(0, 4));
  const Json& local = arg(args, "localYear");
  if (local.is_number() && schema::isSafeInteger(local.get<double>())) year = local.get<int64_t>();
  Json out = Json::object();
  out["plan"] = toJson(createBlankPlan(textArg(args, "name"), timestamp, year));
  return out;
}

// {"plan"} → {"problems": [sentences]}
Json planValidationProblemsExport(const Json& args) {
  Json out = Json::object();
  out["problems"] = planValidationProblems(planArg(args));
  return out;
}

Json defaultSpendingPolicyExport(const Json&) {
  Json out = Json::object();
  out["policy"] = toJson(defaultSpendingPolicy());
  return out;
}

Json spendingPolicyLabelExport(const Json& args) {
  Json out = Json::object();
  out["label"] = spendingPolicyLabel(textArg(args, "kind"));
  return out;
}

// {"issues": [{"path", "message"}]} → {"text"}: the reader's report of a failed parse.
Json planIssuesReportExport(const Json& args) {
  schema::Issues issues;
  for (const auto& i : arg(args, "issues")) {
    schema::Issue issue;
    if (i.contains("path"))
      for (const auto& p : i["path"]) {
        if (p.is_string()) issue.path.emplace_back(p.get<std::string>());
        else if (p.is_number_integer()) issue.path.emplace_back(p.get<int64_t>());
      }
    if (i.contains("message") && i["message"].is_string()) issue.message = i["message"].get<std::string>();
    issues.push_back(std::move(issue));
  }
  Json out = Json::object();
  out["text"] = planIssuesReport(issues);
  return out;
}

}  // namespace

VEL_EXPORT("planSchema", planSchemaExport);
VEL_EXPORT("migratePlan", migratePlanExport);
VEL_EXPORT("loadPlan", loadPlanExport);
VEL_EXPORT("foldLegacyVehicleExpenses", normalizerExport<foldLegacyVehicleExpenses>);
VEL_EXPORT("normalizeVehicleExpenseCategories", normalizerExport<normalizeVehicleExpenseCategories>);
VEL_EXPORT("dedupeLedgerEntryIds", normalizerExport<dedupeLedgerEntryIds>);
VEL_EXPORT("syncClaimAgeMonths", normalizerExport<syncClaimAgeMonths>);
VEL_EXPORT("createBlankPlan", createBlankPlanExport);
VEL_EXPORT("planValidationProblems", planValidationProblemsExport);
VEL_EXPORT("defaultSpendingPolicy", defaultSpendingPolicyExport);
VEL_EXPORT("spendingPolicyLabel", spendingPolicyLabelExport);
VEL_EXPORT("planIssuesReport", planIssuesReportExport);

}  // namespace vel::plan
