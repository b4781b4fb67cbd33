#include "plan/load.hpp"

#include <cmath>
#include <set>

#include "lib/error.hpp"
#include "lib/json.hpp"
#include "lib/text.hpp"
#include "plan/at_death_labels.hpp"

namespace vel::plan {

namespace {

// 1 → 2: "biMonthly" meant twice a month in version 1; only keys named exactly
// `frequency` carried it.
Json renameBiMonthly(const Json& value) {
  if (value.is_array()) {
    Json out = Json::array();
    for (const auto& e : value) out.push_back(renameBiMonthly(e));
    return out;
  }
  if (!value.is_object()) return value;
  Json out = Json::object();
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (it.key() == "frequency" && it->is_string() && it->get_ref<const std::string&>() == "biMonthly")
      out[it.key()] = "semiMonthly";
    else out[it.key()] = renameBiMonthly(*it);
  }
  return out;
}

Json jsonNumber(double v) {
  if (std::floor(v) == v && std::fabs(v) <= 9007199254740991.0) return Json(static_cast<int64_t>(v));
  return Json(v);
}

// 2 → 3: claim ages gain their month form.
Json addClaimAgeMonths(const Json& value) {
  if (value.is_array()) {
    Json out = Json::array();
    for (const auto& e : value) out.push_back(addClaimAgeMonths(e));
    return out;
  }
  if (!value.is_object()) return value;
  Json out = Json::object();
  for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = addClaimAgeMonths(*it);
  auto age = value.find("ssaClaimAge");
  auto months = value.find("ssaClaimAgeMonths");
  if (age != value.end() && age->is_number() && (months == value.end() || months->is_null()))
    out["ssaClaimAgeMonths"] = jsonNumber(roundHalfUp(age->get<double>() * 12));
  return out;
}

struct Step {
  double from;
  double to;
  Json (*apply)(const Json&);
};
constexpr Step kSteps[] = {{1, 2, renameBiMonthly}, {2, 3, addClaimAgeMonths}};

}  // namespace

namespace {

// The stored schema version; a plan without one is from version 1.
double storedSchemaVersion(const Json& plan) {
  if (auto meta = plan.find("meta"); meta != plan.end() && meta->is_object())
    if (auto sv = meta->find("schemaVersion"); sv != meta->end() && sv->is_number()) return sv->get<double>();
  return 1;
}

}  // namespace

bool needsMigration(const Json& input) { return !input.is_object() || storedSchemaVersion(input) != kSchemaVersion; }

Json migratePlan(const Json& input) {
  if (!input.is_object()) throw Error("migratePlan: input is not a plan object");
  Json plan = input;
  double v = storedSchemaVersion(plan);
  if (v == kSchemaVersion) return plan;
  if (v > kSchemaVersion)
    throw Error("migratePlan: saved schema version " + jsNumberText(v) +
                " is newer than the app's current version 3. Update the app before opening this plan.");
  while (v < kSchemaVersion) {
    const Step* step = nullptr;
    for (const auto& s : kSteps)
      if (s.from == v) step = &s;
    if (!step)
      throw Error("migratePlan: no migration registered for v" + jsNumberText(v) + " → v" + jsNumberText(v + 1) +
                  ". Plan cannot be loaded.");
    plan = step->apply(plan);
    if (!plan["meta"].is_object()) plan["meta"] = Json::object();
    plan["meta"]["schemaVersion"] = jsonNumber(step->to);
    v = step->to;
  }
  return plan;
}

PlanParse parsePlanDocument(const Json& input, schema::Context& ctx) {
  PlanParse result;
  Plan plan;
  const size_t start = ctx.mark();
  parsePlan(input, plan, ctx);
  result.issues.assign(ctx.issues.begin() + static_cast<std::ptrdiff_t>(start), ctx.issues.end());
  if (result.issues.empty()) result.plan = std::move(plan);
  return result;
}

std::string planIssuesReport(const schema::Issues& issues) {
  std::string out = "Plan failed schema validation:";
  const size_t shown = std::min<size_t>(issues.size(), 5);
  for (size_t i = 0; i < shown; ++i) out += "\n  • " + schema::pathText(issues[i].path) + " — " + issues[i].message;
  if (issues.size() > shown) out += "\n  …and " + std::to_string(issues.size() - shown) + " more";
  return out;
}

// ---------------------------------------------------------------------------

Plan foldLegacyVehicleExpenses(Plan plan) {
  if (plan.vehicleExpenses.empty()) return plan;
  bool anyHasExpenses = false;
  for (const auto& v : plan.vehicles) anyHasExpenses = anyHasExpenses || !v.expenses.empty();
  if (!anyHasExpenses && !plan.vehicles.empty()) {
    auto& first = plan.vehicles.front().expenses;
    first.insert(first.end(), plan.vehicleExpenses.begin(), plan.vehicleExpenses.end());
  }
  plan.vehicleExpenses.clear();
  return plan;
}

Plan normalizeVehicleExpenseCategories(Plan plan) {
  Plan out = plan;
  for (auto& v : out.vehicles)
    for (auto& e : v.expenses) e.description = jsTrim(e.description);
  if (!out.vehicleExpenseCategories.empty()) {
    std::vector<VehicleExpenseCategory> kept;
    std::set<std::string> seen;
    for (auto c : out.vehicleExpenseCategories) {
      c.description = jsTrim(c.description);
      if (!seen.insert(c.description).second) continue;
      kept.push_back(std::move(c));
    }
    out.vehicleExpenseCategories = std::move(kept);
  } else {
    std::set<std::string> seen;
    int n = 0;
    for (const auto& v : out.vehicles)
      for (const auto& e : v.expenses) {
        if (e.description.empty() || !seen.insert(e.description).second) continue;
        VehicleExpenseCategory c;
        c.id = "cat-migrated-" + std::to_string(n++);
        c.description = e.description;
        c.frequency = e.frequency;
        c.inflationApplies = e.inflationApplies;
        c.priority = e.priority;
        c.weekInterval.reset();
        c.timing.reset();
        c.creditCardId.reset();
        c.paymentMethodId.reset();
        out.vehicleExpenseCategories.push_back(std::move(c));
      }
  }
  return out == plan ? plan : out;
}

Plan dedupeLedgerEntryIds(Plan plan) {
  std::set<std::string> seen;
  int64_t n = 0;
  for (auto& entry : plan.quickTrack.ledgerEntries) {
    if (seen.insert(entry.id).second) continue;
    std::string candidate;
    do candidate = entry.id + "-d" + std::to_string(++n);
    while (seen.count(candidate));
    entry.id = candidate;
    seen.insert(candidate);
  }
  return plan;
}

Plan syncClaimAgeMonths(Plan plan) {
  for (auto& stream : plan.income) {
    auto* r = std::get_if<RecurringIncome>(&stream.value);
    if (!r || (!r->ssaClaimAge && !r->ssaClaimAgeMonths)) continue;
    if (r->ssaClaimAgeMonths) {
      // Whole years, fraction dropped; months are whole and at least 744 here.
      const int64_t years = *r->ssaClaimAgeMonths / 12;
      if (r->ssaClaimAge != years) r->ssaClaimAge = years;
    } else {
      r->ssaClaimAgeMonths = *r->ssaClaimAge * 12;
    }
  }
  return plan;
}

void resetGeneratedIdLog(schema::Context& ctx) { ctx.generatedIdLog.clear(); }

std::vector<std::string> takeGeneratedIdLog(schema::Context& ctx) {
  std::vector<std::string> labels;
  for (const auto& label : ctx.generatedIdLog)
    if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
  ctx.generatedIdLog.clear();
  return labels;
}

std::string generatedIdWarning(const std::vector<std::string>& labels) {
  if (labels.empty()) return "";
  std::string joined;
  for (const auto& l : labels) joined += (joined.empty() ? "" : ", ") + l;
  return "Auto-generated missing IDs in: " + joined +
         ". Please review these sections — defaults were used where fields were missing. Save the plan to make the "
         "new IDs permanent.";
}

namespace {

// Migration (when the plan needs it) and the schema parse: everything in loading a
// plan that can refuse it. A plan already at the current version is read in place.
Plan migratedAndParsedPlan(const Json& raw, const LoadOptions& options, schema::Context& ctx) {
  Json migrated;
  const Json* source = &raw;
  if (options.migrate && needsMigration(raw)) {
    migrated = migratePlan(raw);
    source = &migrated;
  }
  ctx.seed = options.seed;
  ctx.now = options.now;
  resetGeneratedIdLog(ctx);
  PlanParse parsed = parsePlanDocument(*source, ctx);
  if (!parsed.plan) throw Error(planIssuesReport(parsed.issues));
  return std::move(*parsed.plan);
}

}  // namespace

Plan checkedPlan(const Json& raw, const LoadOptions& options) {
  schema::Context ctx(options.random);
  return migratedAndParsedPlan(raw, options, ctx);
}

LoadedPlan loadPlan(const Json& raw, const LoadOptions& options) {
  schema::Context ctx(options.random);
  Plan plan = migratedAndParsedPlan(raw, options, ctx);
  if (options.normalize) {
    plan = foldLegacyVehicleExpenses(std::move(plan));
    plan = normalizeVehicleExpenseCategories(std::move(plan));
    plan = dedupeLedgerEntryIds(std::move(plan));
  }
  plan = syncClaimAgeMonths(std::move(plan));
  // Notes tracked under the at-death checklist's earlier action names follow the
  // actions to their current names, whichever store the plan comes from.
  plan = carryOverAtDeathNotes(std::move(plan));
  LoadedPlan out{std::move(plan), {}};
  const auto labels = takeGeneratedIdLog(ctx);
  if (options.reportGeneratedIds && !labels.empty()) out.warnings.push_back(generatedIdWarning(labels));
  return out;
}

}  // namespace vel::plan
