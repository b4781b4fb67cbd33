// The plan's hand-written parse steps: the pre-validation steps that run on raw
// input, the cross-field rules, and the conversions that run after validation.
// The schema files in core/plan/schema name them; the generated parsers call them.
#include <cmath>

#include "lib/error.hpp"
#include "plan/identity.hpp"
#include "plan/plan.gen.hpp"
#include "refdata/store.hpp"

namespace vel::plan {

using schema::Context;

namespace {

bool isNonEmptyText(const Json& v) { return v.is_string() && !v.get_ref<const std::string&>().empty(); }

// Lines that still carry the legacy card id get the payment-method form of it.
void convertLegacyCard(const std::optional<std::string>& creditCardId, std::optional<std::string>& paymentMethodId) {
  if (!paymentMethodId && creditCardId) paymentMethodId = "card:" + *creditCardId;
}

}  // namespace

// --- common --------------------------------------------------------------------

void refineNthWeekdayTiming(const NthWeekdayTiming& value, Context& ctx) {
  const Json& w = value.week;
  if (w.is_string() && w.get_ref<const std::string&>() == "last") return;
  if (w.is_number() && schema::isSafeInteger(w.get<double>()) && w.get<double>() >= 1 && w.get<double>() <= 5) return;
  ctx.issueAt({"week"}, "Week must be 1 to 5 or \"last\"");
}

void refineForeignCurrency(const ForeignCurrency& value, Context& ctx) {
  // Empty is allowed: the box is ticked before a currency is chosen.
  const size_t length = utf16Units(value.currencyCode).size();
  if (length != 0 && length != 3) ctx.issueAt({"currencyCode"}, "String must contain exactly 3 character(s)");
}

// --- people --------------------------------------------------------------------

bool prepareIndividual(const Json& in, Json& out, Context&) {
  if (!in.is_object()) return false;
  auto it = in.find("personId");
  if (it != in.end() && isNonEmptyText(*it)) return false;
  // Absent keys join as "undefined", as they do in the page.
  auto text = [&](const char* key) { return in.contains(key) ? jsText(in[key]) : std::string("undefined"); };
  out = in;
  out["personId"] = derivePersonId(text("id"), text("name"), text("dateOfBirth"));
  return true;
}

// --- assets --------------------------------------------------------------------

bool prepareInvestment(const Json& in, Json& out, Context& ctx) {
  if (!in.is_object()) return false;
  auto history = in.find("balanceHistory");
  const bool missing = history == in.end() || history->is_null() || (history->is_array() && history->empty());
  auto balance = in.find("balance");
  if (!missing || balance == in.end() || !balance->is_number()) return false;
  out = in;
  Json snapshot = Json::object();
  snapshot["date"] = ctx.today();
  snapshot["balance"] = *balance;
  out["balanceHistory"] = Json::array({snapshot});
  return true;
}

void refineAssetAllocation(const AssetAllocation& value, Context& ctx) {
  if (std::fabs(value.stocks + value.bonds + value.cash - 1) > 0.001)
    ctx.issue("allocation stocks + bonds + cash must sum to 1.0");
}

void refineGlidepath(const Glidepath& value, Context& ctx) {
  if (value.endAge < value.startAge) ctx.issue("glidepath endAge must be ≥ startAge");
}

bool prepareCreditCard(const Json& in, Json& out, Context&) {
  if (!in.is_object()) return false;
  auto shown = in.find("displayLast4");
  if (shown != in.end() && isNonEmptyText(*shown)) return false;
  auto last = in.find("lastFour");
  if (last == in.end() || !last->is_string()) return false;
  const std::string& digits = last->get_ref<const std::string&>();
  if (digits.empty() || digits.size() > 25) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;  // an enciphered value is left alone
  out = in;
  out["displayLast4"] = digits.size() > 4 ? digits.substr(digits.size() - 4) : digits;
  return true;
}

// --- property ------------------------------------------------------------------

void finishVehicleExpenseCategory(VehicleExpenseCategory& value, Context&) {
  convertLegacyCard(value.creditCardId, value.paymentMethodId);
}

void finishHousingCost(HousingCost& value, Context&) { convertLegacyCard(value.creditCardId, value.paymentMethodId); }

// --- spending ------------------------------------------------------------------

bool prepareBudgetLineItem(const Json& in, Json& out, Context&) {
  if (!in.is_object()) return false;
  auto category = in.find("category");
  if (category == in.end() || !category->is_string()) return false;
  const std::string& name = category->get_ref<const std::string&>();
  const char* renamed = name == "Deductions" ? "Insurance & Professional"
                        : name == "Beauty"   ? "Personal Care"
                                             : nullptr;
  if (!renamed) return false;
  out = in;
  out["category"] = renamed;
  return true;
}

void finishBudgetLineItem(BudgetLineItem& value, Context&) {
  convertLegacyCard(value.creditCardId, value.paymentMethodId);
}

void finishMedicalItem(MedicalItem& value, Context&) { convertLegacyCard(value.creditCardId, value.paymentMethodId); }

// --- retirement ----------------------------------------------------------------

void refineRiskBasedSpending(const RiskBasedSpending& value, Context& ctx) {
  if (!(value.raiseTriggerRisk < value.cutTriggerRisk))
    ctx.issueAt({"raiseTriggerRisk"},
                "The raise trigger must be BELOW the cut trigger — otherwise a single risk level fires both rails.");
  if (!(value.raiseTriggerRisk <= value.postureRisk && value.postureRisk <= value.cutTriggerRisk))
    ctx.issueAt({"postureRisk"},
                "Your target risk has to sit between the two triggers — it is where the rails return you to, and "
                "both rails have to point at it.");
}

const EarningsTestDefaults& earningsTestDefaults() {
  static const EarningsTestDefaults defaults = [] {
    // SSA publishes the exempt amounts each year with the PIA bend points: they come
    // from the built-in reference data, never from a default kept here.
    const auto& parameters = refdata::bundledRefData()->typed.parameters;
    if (!parameters)
      throw Error(
          "The built-in reference data has no Social Security parameters, so the earnings-test limits "
          "are unknown.");
    const refdata::EarningsTestExempt& exempt = parameters->socialSecurity.earningsTestExempt;
    return EarningsTestDefaults{exempt.underFra, exempt.fraYear};
  }();
  return defaults;
}

bool prepareRetirementSettings(const Json& in, Json& out, Context&) {
  if (!in.is_object()) return false;
  const bool annual = in.contains("ssaEarningsTestAnnualLimit");
  const bool fraYear = in.contains("ssaEarningsTestFraYearLimit");
  if (annual && fraYear) return false;
  const auto& limits = earningsTestDefaults();
  out = in;
  if (!annual) out["ssaEarningsTestAnnualLimit"] = limits.underFra;
  if (!fraYear) out["ssaEarningsTestFraYearLimit"] = limits.fraYear;
  return true;
}

// --- records -------------------------------------------------------------------

bool preparePlanNote(const Json& in, Json& out, Context& ctx) {
  if (!in.is_object()) return false;
  auto created = in.find("createdAt");
  if (created != in.end() && created->is_string()) return false;
  out = in;
  out["createdAt"] = ctx.now;
  return true;
}

// --- document ------------------------------------------------------------------

bool preparePlanMeta(const Json& in, Json& out, Context&) {
  if (!in.is_object()) return false;
  auto links = in.find("flowThru");
  if (links != in.end() && !links->is_null() && !links->is_object()) return false;
  out = in;
  if (links == in.end() || links->is_null()) out["flowThru"] = Json::array();
  else out["flowThru"] = Json::array({*links});
  return true;
}

Json legacyNotesToList(const std::string& text, Context& ctx) {
  const auto first = text.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string::npos) return Json::array();
  Json note = Json::object();
  note["id"] = "note-legacy-" + ctx.randomBase36(6);
  note["title"] = "Imported plan note";
  note["body"] = text;
  note["status"] = "Resolved";
  note["alertAtStartup"] = false;
  note["alertStart"] = nullptr;
  note["alertStop"] = nullptr;
  note["createdAt"] = ctx.now;
  return Json::array({note});
}

bool preparePlan(const Json& in, Json& out, Context& ctx) {
  if (!in.is_object()) return false;
  auto notes = in.find("notes");
  if (notes == in.end() || !notes->is_string()) return false;
  out = in;
  out["notes"] = legacyNotesToList(notes->get<std::string>(), ctx);
  return true;
}

void refinePlan(const Plan& value, Context& ctx) {
  if (value.individuals.size() == 2 && value.individuals[0].id == value.individuals[1].id)
    ctx.issueAt({"individuals"}, "Two individuals must have distinct ids");
}

}  // namespace vel::plan
