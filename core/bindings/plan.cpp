// The plan model's functions callable by name across the JSON boundary: loading,
// migration, blank plans, example plans, schedules, person ids and the assumption
// catalogue and its layout.
#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <string>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "lib/schedule.hpp"
#include "lib/text.hpp"
#include "plan/assumptions.hpp"
#include "plan/blank.hpp"
#include "plan/examples.hpp"
#include "plan/examples_data.hpp"
#include "plan/identity.hpp"
#include "plan/load.hpp"
#include "plan/values.hpp"
#include "refdata/store.hpp"

// The plan model at the JSON boundary. Arguments carry the clock and the random
// source explicitly: `now` (ISO timestamp) and `seed` (a whole number) where ids or
// stamps may be generated.
namespace vel::plan {
namespace {

using ssa::args::flag;
using ssa::args::planRecord;
using ssa::args::raw;
using ssa::args::text;

constexpr const char* kEpoch = "1970-01-01T00:00:00.000Z";

// A seed is any whole number of 64 bits; anything else takes the fixed default, so a
// missing seed still gives the same ids every time.
uint64_t seedArg(const Json& args) {
  const Json& v = raw(args, "seed");
  if (v.is_number_unsigned()) return v.get<uint64_t>();
  if (v.is_number_integer()) return static_cast<uint64_t>(v.get<int64_t>());
  return 0x5eed;
}

// {"value", "now"?, "seed"?} → {"ok": true, "value"} | {"ok": false, "issues"}
Json planSchemaExport(const Json& args) {
  schema::Context ctx;
  ctx.seed = seedArg(args);
  ctx.now = text(args, "now", kEpoch);
  PlanParse parsed = parsePlanDocument(raw(args, "value"), ctx);
  Json out = Json::object();
  out["ok"] = parsed.plan.has_value();
  if (parsed.plan) out["value"] = toJson(*parsed.plan);
  else out["issues"] = schema::issuesJson(parsed.issues);
  return out;
}

// {"plan"} → {"plan"}: migrated JSON, not yet validated.
Json migratePlanExport(const Json& args) {
  Json out = Json::object();
  out["plan"] = migratePlan(raw(args, "plan"));
  return out;
}

// {"plan", "now", "seed"?, "reportGeneratedIds"?, "normalize"?, "migrate"?} → {"plan", "warnings"}
Json loadPlanExport(const Json& args) {
  LoadOptions options;
  options.now = text(args, "now", kEpoch);
  options.seed = seedArg(args);
  options.reportGeneratedIds = flag(args, "reportGeneratedIds", true);
  options.normalize = flag(args, "normalize", true);
  options.migrate = flag(args, "migrate", true);
  LoadedPlan loaded = loadPlan(raw(args, "plan"), options);
  Json out = Json::object();
  out["plan"] = toJson(loaded.plan);
  out["warnings"] = loaded.warnings;
  return out;
}

template <Plan (*Normalizer)(Plan)>
Json normalizerExport(const Json& args) {
  Json out = Json::object();
  out["plan"] = toJson(Normalizer(planRecord(args)));
  return out;
}

// {"name", "timestamp", "localYear"?} → {"plan"}
Json createBlankPlanExport(const Json& args) {
  const std::string timestamp = text(args, "timestamp");
  if (!schema::isIsoTimestamp(timestamp)) throw Error("The timestamp of a new plan must be an ISO timestamp in UTC.");
  int64_t year = std::stoll(timestamp.substr(0, 4));
  const Json& local = raw(args, "localYear");
  if (local.is_number() && schema::isSafeInteger(local.get<double>())) year = local.get<int64_t>();
  Json out = Json::object();
  out["plan"] = toJson(createBlankPlan(text(args, "name"), timestamp, year));
  return out;
}

// {"plan"} → {"problems": [sentences]}
Json planValidationProblemsExport(const Json& args) {
  Json out = Json::object();
  out["problems"] = planValidationProblems(planRecord(args));
  return out;
}

Json defaultSpendingPolicyExport(const Json&) {
  Json out = Json::object();
  out["policy"] = toJson(defaultSpendingPolicy());
  return out;
}

Json spendingPolicyLabelExport(const Json& args) {
  Json out = Json::object();
  out["label"] = spendingPolicyLabel(text(args, "kind"));
  return out;
}

// {"issues": [{"path", "message"}]} → {"text"}: the reader's report of a failed parse.
Json planIssuesReportExport(const Json& args) {
  schema::Issues issues;
  for (const auto& i : raw(args, "issues")) {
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

namespace {

// {"id", "name", "dateOfBirth"} → {"personId"}. Each value joins the id as the page's
// String() would write it, an absent one as "undefined", so ids match the page's own.
Json derivePersonIdExport(const Json& args) {
  auto text = [&](const char* key) { return args.contains(key) ? jsText(args[key]) : std::string("undefined"); };
  Json out = Json::object();
  out["personId"] = derivePersonId(text("id"), text("name"), text("dateOfBirth"));
  return out;
}

}  // namespace

VEL_EXPORT("derivePersonId", derivePersonIdExport);
namespace {

Json metasExport(const Json&) {
  Json out = Json::object();
  out["metas"] = examplePlanMetas();
  return out;
}

// {"id", "now"} → {"plan"}
Json buildExport(const Json& args) {
  Json out = Json::object();
  out["plan"] = toJson(buildExamplePlan(text(args, "id"), text(args, "now")));
  return out;
}

Json demonstratingExport(const Json& args) {
  Json out = Json::object();
  out["examples"] = examplePlansDemonstrating(text(args, "featureId"));
  return out;
}

Json flowThruPathExport(const Json& args) {
  Json out = Json::object();
  out["isExample"] = isExampleFlowThruPath(text(args, "path"));
  return out;
}

}  // namespace

VEL_EXPORT("examplePlanMetas", metasExport);
VEL_EXPORT("buildExamplePlan", buildExport);
VEL_EXPORT("examplePlansDemonstrating", demonstratingExport);
VEL_EXPORT("isExampleFlowThruPath", flowThruPathExport);
namespace {

using ssa::args::optNumber;

// {"frequency", "multiplier"?, "weekInterval"?} → {"timesPerYear"}
Json timesPerYearExport(const Json& args) {
  const std::string frequency = text(args, "frequency");
  Json out = Json::object();
  out["timesPerYear"] = timesPerYear(frequency, optNumber(args, "multiplier"), optNumber(args, "weekInterval"));
  return out;
}

Schedule scheduleArg(const Json& args) {
  schema::Context ctx;
  Schedule s;
  if (!parseSchedule(raw(args, "schedule"), s, ctx))
    throw Error("The schedule is not valid: " + schema::pathText(ctx.issues[0].path) + " — " + ctx.issues[0].message);
  return s;
}

// {"schedule", "year"} → {"count"}
Json scheduleOccurrencesInYearExport(const Json& args) {
  const int64_t year = ssa::args::integer(args, "year");
  Json out = Json::object();
  out["count"] = scheduleOccurrencesInYear(scheduleArg(args), year);
  return out;
}

// {"schedule", "from", "to"} → {"count"}
Json scheduleOccurrencesBetweenExport(const Json& args) {
  const auto date = [&](const char* key) {
    auto value = ssa::args::optText(args, key);
    if (!value) throw Error(std::string("The value of ") + key + " is missing.");
    return *value;
  };
  Json out = Json::object();
  out["count"] = scheduleOccurrencesBetween(scheduleArg(args), date("from"), date("to"));
  return out;
}

}  // namespace

VEL_EXPORT("timesPerYear", timesPerYearExport);
VEL_EXPORT("scheduleOccurrencesInYear", scheduleOccurrencesInYearExport);
VEL_EXPORT("scheduleOccurrencesBetween", scheduleOccurrencesBetweenExport);
namespace {

// {"plan", "refData"?: fingerprint, "hideUnavailable"?} → {"entries": [...with "value"]}
Json assumptionCatalogExport(const Json& args) {
  schema::Context ctx;
  Plan plan;
  if (!parsePlan(raw(args, "plan"), plan, ctx))
    throw Error("The plan is not valid: " + schema::pathText(ctx.issues[0].path) + " — " + ctx.issues[0].message);
  const Json& ref = refdata::refDataFromArgs(args)->value();
  const bool hide = flag(args, "hideUnavailable", false);
  Json entries = Json::array();
  for (const auto* e : visibleAssumptions(hide)) {
    Json j = {{"id", e->id}, {"name", e->name}, {"phase", e->phase}};
    if (!e->wideGroup.empty()) j["wideGroup"] = e->wideGroup;
    j["screen"] = e->screen;
    j["to"] = e->to;
    j["scope"] = e->scope;
    if (e->lever) j["lever"] = true;
    if (e->advanced) j["advanced"] = true;
    if (e->isNew) j["isNew"] = true;
    j["why"] = e->why;
    j["value"] = e->value(plan, ref);
    entries.push_back(std::move(j));
  }
  return Json{{"entries", entries}};
}

}  // namespace

VEL_EXPORT("assumptionCatalog", assumptionCatalogExport);
}  // namespace vel::plan

// How the assumption catalogue is laid out on its screen: the life phases its
// entries belong to, the plan-wide groups, and the screens they are edited on.
namespace vel::plan {
namespace {

struct Phase {
  const char *key, *label, *ageSpan, *emoji, *colour;
};

// ASSUMPTION_PHASES, in order.
constexpr Phase kPhases[] = {
    {"accum", "Still working / accumulating", "now → retire", "💼", "emerald"},
    {"pre65", "Pre-Medicare gap", "retire → 65", "🩺", "amber"},
    {"med", "Medicare", "65+", "🪪", "blue"},
    {"rmd", "RMD era", "73+", "📅", "violet"},
    {"surv", "Survivor", "any year", "👥", "rose"},
    {"est", "Estate & legacy", "end of plan", "🏛️", "teal"},
};

struct Group {
  const char *key, *label;
};

// ASSUMPTION_WIDE_GROUPS, then ASSUMPTION_DATA_GROUP.
constexpr Group kWideGroups[] = {
    {"foundation", "Plan basics — who you are, where, and the time window"},
    {"core", "Core levers — shape the whole projection"},
    {"analysis", "Analysis & display — change the view, not the plan"},
    {"refdata", "Reference data — the tables every plan starts from"},
};
constexpr Group kDataGroup = {"data", "Your plan's data — itemized entries, edited on their own screens"};

struct Screen {
  const char *name, *icon;
};

// ASSUMPTION_SCREENS with ASSUMPTION_SCREEN_ICONS, in order.
constexpr Screen kScreens[] = {
    {"Dashboard", "🏠"},
    {"Projection", "📈"},
    {"Plan model", "⚙️"},
    {"Assets", "🏦"},
    {"Individuals", "👤"},
    {"Income", "💵"},
    {"Budget", "📋"},
    {"Housing", "🏠"},
    {"Vehicle", "🚗"},
    {"Rental Property", "🏘️"},
    {"Payment Types", "💳"},
    {"Taxes", "🧾"},
    {"Medical", "🏥"},
    {"Long-Term Care", "🧑⚕️"},
    {"Spending & withdrawal", "💸"},
    {"Roth conversion", "🔄"},
    {"What If Explorer", "🎚️"},
    {"Retirement Timing", "📅"},
    {"Estate", "🏛️"},
    {"Reference Data", "📚"},
};

Json group(const Group& g) { return Json{{"key", g.key}, {"label", g.label}}; }

// {} → {"phases", "wideGroups", "dataGroup", "screens", "screenIcons"}
Json assumptionLayout(const Json&) {
  Json phases = Json::array();
  for (const auto& p : kPhases)
    phases.push_back(
        {{"key", p.key}, {"label", p.label}, {"ageSpan", p.ageSpan}, {"emoji", p.emoji}, {"colour", p.colour}});
  Json wide = Json::array();
  for (const auto& g : kWideGroups) wide.push_back(group(g));
  Json screens = Json::array();
  Json icons = Json::object();
  for (const auto& s : kScreens) {
    screens.push_back(s.name);
    icons[s.name] = s.icon;
  }
  return Json{{"phases", phases},
              {"wideGroups", wide},
              {"dataGroup", group(kDataGroup)},
              {"screens", screens},
              {"screenIcons", icons}};
}

}  // namespace

VEL_EXPORT("assumptionLayout", assumptionLayout);

}  // namespace vel::plan
