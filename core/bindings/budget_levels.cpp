// The budget's summary detail levels: the planning-total lines (one total, or the
// essentials and discretionary split), the debts the household owes, the rule that
// takes an itemized line out of a stated total, and the replacement of itemized lines
// by two totals with its undo. Each edit takes a plan and returns a new one.
#include <algorithm>
#include <cmath>
#include <string>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "plan/values.hpp"

namespace vel::engine {
namespace {

using namespace ssa::args;

constexpr const char* kTotalId = "budget1";
constexpr const char* kEssentialsId = "budget-essentials";
constexpr const char* kDiscretionaryId = "budget-discretionary";
constexpr const char* kOwedPrefix = "owed-debt-";

double cents(double v) { return std::round(v * 100) / 100; }

std::string idOf(const Json& line) {
  const auto it = line.find("id");
  return it != line.end() && it->is_string() ? it->get<std::string>() : std::string();
}
bool isTotalLine(const Json& line) {
  const std::string id = idOf(line);
  return id == kTotalId || id == kEssentialsId || id == kDiscretionaryId;
}
bool isOwedLine(const Json& line) { return idOf(line).rfind(kOwedPrefix, 0) == 0; }
bool isSystemManaged(const Json& line) {
  const auto it = line.find("systemManaged");
  return it != line.end() && !it->is_null();
}

double num(const Json& obj, const char* key, double fallback = 0) {
  const auto it = obj.find(key);
  return it != obj.end() && it->is_number() ? it->get<double>() : fallback;
}
std::optional<double> optNum(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  if (it == obj.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}
std::string str(const Json& obj, const char* key, const std::string& fallback = "") {
  const auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : fallback;
}

double occurrences(const Json& line) {
  return plan::timesPerYear(str(line, "frequency", "monthly"), optNum(line, "frequencyMultiplier"),
                            optNum(line, "weekInterval"));
}
double lineAnnual(const Json& line) { return num(line, "amount") * occurrences(line); }

// How many times a year a planning total of this frequency falls due.
double periodCount(const std::string& frequency) {
  if (frequency == "monthly") return 12;
  if (frequency == "quarterly") return 4;
  if (frequency == "semiAnnual") return 2;
  if (frequency == "biWeekly") return 26;
  if (frequency == "weekly") return 52;
  return 1;
}

const Json& budgetOf(const Json& plan) {
  static const Json kEmpty = Json::array();
  const auto it = plan.find("budget");
  return it != plan.end() && it->is_array() ? *it : kEmpty;
}

const Json* lineById(const Json& plan, const char* id) {
  for (const Json& l : budgetOf(plan))
    if (idOf(l) == id) return &l;
  return nullptr;
}

bool isItemized(const Json& plan) {
  for (const Json& l : budgetOf(plan))
    if (num(l, "amount") > 0 && !isTotalLine(l) && !isOwedLine(l) && !isSystemManaged(l)) return true;
  return false;
}

double totalLinesAnnual(const Json& plan) {
  double sum = 0;
  for (const Json& l : budgetOf(plan))
    if (isTotalLine(l)) sum += lineAnnual(l);
  return sum;
}

double allLinesAnnual(const Json& plan) {
  double sum = 0;
  for (const Json& l : budgetOf(plan)) sum += lineAnnual(l);
  return sum;
}

// The frequency the panel shows: annual when the essentials line (else the one
// total) is annual, else monthly.
std::string panelPeriod(const Json& plan) {
  const Json* basis = lineById(plan, kEssentialsId);
  if (!basis) basis = lineById(plan, kTotalId);
  return basis && str(*basis, "frequency") == "annual" ? "annual" : "monthly";
}

Json planningLine(const char* id, const char* description, const char* priority) {
  return Json{{"id", id},
              {"category", "Other"},
              {"description", description},
              {"amount", 0},
              {"frequency", "monthly"},
              {"frequencyMultiplier", nullptr},
              {"weekInterval", nullptr},
              {"inflationApplies", true},
              {"priority", priority},
              {"isDebtPayment", false},
              {"retirementAmount", nullptr},
              {"startYear", nullptr},
              {"stopYear", nullptr},
              {"timing", nullptr},
              {"schedule", nullptr},
              {"creditCardId", nullptr},
              {"paymentMethodId", nullptr}};
}

// The fields a rewritten total keeps from the line it replaces: inflation and the
// active years. The frequency is the panel's own, since the amount is divided by it.
void copyKeptFields(const Json& plan, Json& line) {
  const Json* from = lineById(plan, kEssentialsId);
  if (!from) from = lineById(plan, kTotalId);
  if (!from) return;
  for (const char* key : {"inflationApplies", "startYear", "stopYear", "startMonth", "stopMonth"})
    if (from->contains(key)) line[key] = (*from)[key];
}

// The sum over the total lines of (retirement amount, else amount) per year, when any
// of them carries a retirement amount.
std::optional<double> totalLinesRetirementAnnual(const Json& plan) {
  bool any = false;
  double sum = 0;
  for (const Json& l : budgetOf(plan)) {
    if (!isTotalLine(l)) continue;
    const auto r = optNum(l, "retirementAmount");
    any = any || r.has_value();
    sum += r.value_or(num(l, "amount")) * occurrences(l);
  }
  if (!any) return std::nullopt;
  return sum;
}

Json withoutTotalLines(const Json& plan) {
  Json kept = Json::array();
  for (const Json& l : budgetOf(plan))
    if (!isTotalLine(l)) kept.push_back(l);
  return kept;
}

std::string frequencyArg(const Json& a) {
  const std::string f = text(a, "frequency", "monthly");
  if (f != "monthly" && f != "annual") throw Error("A planning total is monthly or annual.");
  return f;
}

// {plan, annual, frequency} → plan with one "General living expenses" line.
Json writeTotal(const Json& a) {
  const Json& plan = a.at("plan");
  if (isItemized(plan)) throw Error("writeTotal: plan is itemized — show the read-only view, do not overwrite it");
  const double annual = std::max(0.0, number(a, "annual"));
  const std::string frequency = frequencyArg(a);
  const double count = periodCount(frequency);
  Json line = planningLine(kTotalId, "General living expenses", "Required");
  copyKeptFields(plan, line);
  line["frequency"] = frequency;
  line["amount"] = cents(annual / count);
  if (const auto r = totalLinesRetirementAnnual(plan)) line["retirementAmount"] = cents(*r / count);
  Json out = plan;
  out["budget"] = withoutTotalLines(plan);
  out["budget"].push_back(line);
  return out;
}

// {plan, share, frequency} → plan with the essentials and discretionary lines.
Json writeSplit(const Json& a) {
  const Json& plan = a.at("plan");
  if (isItemized(plan)) throw Error("writeSplit: plan is itemized — show the read-only view, do not overwrite it");
  const double share = number(a, "share");
  if (share < 0 || share > 0.7)
    throw Error("writeSplit: share " + std::to_string(share) + " outside the 0–0.7 range the editor offers");
  const std::string frequency = frequencyArg(a);
  const double count = periodCount(frequency);
  const double perPeriod = cents(totalLinesAnnual(plan) / count);
  const double discretionary = cents(perPeriod * share);
  Json ess = planningLine(kEssentialsId, "Essentials — everything not listed separately", "Required");
  Json disc = planningLine(kDiscretionaryId, "Discretionary — not yet itemized", "Optional");
  for (Json* l : {&ess, &disc}) {
    copyKeptFields(plan, *l);
    (*l)["frequency"] = frequency;
  }
  ess["amount"] = cents(perPeriod - discretionary);
  disc["amount"] = discretionary;
  if (const auto r = totalLinesRetirementAnnual(plan)) {
    const double rPer = cents(*r / count);
    const double rDisc = cents(rPer * share);
    ess["retirementAmount"] = cents(rPer - rDisc);
    disc["retirementAmount"] = rDisc;
  }
  Json out = plan;
  out["budget"] = withoutTotalLines(plan);
  out["budget"].push_back(ess);
  out["budget"].push_back(disc);
  return out;
}

// {plan, line, force?} → {plan} with the line stored and its added yearly amount taken
// out of the matching total line, or {overstated} when the line is more than the total
// holds and `force` is not set (forcing leaves the total at 0).
Json applyItemizedLine(const Json& a) {
  const Json& plan = a.at("plan");
  const Json& line = a.at("line");
  const bool force = flag(a, "force", false);
  const std::string id = idOf(line);
  const bool optional = str(line, "priority") == "Optional";
  const Json* total = nullptr;
  for (const char* candidate : {optional ? kDiscretionaryId : kEssentialsId, kEssentialsId, kTotalId})
    if (!total) total = lineById(plan, candidate);
  const Json* stored = nullptr;
  for (const Json& l : budgetOf(plan))
    if (idOf(l) == id) stored = &l;
  const double added = lineAnnual(line) - (stored ? lineAnnual(*stored) : 0);

  if (total && !force && added - lineAnnual(*total) > 0.005) {
    const double all = allLinesAnnual(plan);
    return Json{{"overstated",
                 Json{{"youSaidMonthly", all / 12}, {"listedMonthly", (all - totalLinesAnnual(plan) + added) / 12}}}};
  }
  Json out = plan;
  Json budget = Json::array();
  bool replaced = false;
  const std::string totalId = total ? idOf(*total) : std::string();
  for (const Json& l : budgetOf(plan)) {
    if (idOf(l) == id) {
      budget.push_back(line);
      replaced = true;
    } else if (total && added != 0 && idOf(l) == totalId) {
      Json t = l;
      const double n = occurrences(l);
      t["amount"] = n > 0 ? cents(std::max(0.0, lineAnnual(l) - added) / n) : 0.0;
      budget.push_back(t);
    } else {
      budget.push_back(l);
    }
  }
  if (!replaced) budget.push_back(line);
  out["budget"] = budget;
  return Json{{"plan", out}};
}

// {plan, frequency} → plan with one more owed-debt line.
Json addOwedDebt(const Json& a) {
  const Json& plan = a.at("plan");
  int count = 0;
  for (const Json& l : budgetOf(plan))
    if (isOwedLine(l)) ++count;
  int n = count + 1;
  while (lineById(plan, (kOwedPrefix + std::to_string(n)).c_str())) ++n;
  const std::string id = kOwedPrefix + std::to_string(n);
  Json line = planningLine(id.c_str(), "", "Required");
  line["isDebtPayment"] = true;
  line["frequency"] = frequencyArg(a);
  Json out = plan;
  out["budget"] = budgetOf(plan);
  out["budget"].push_back(line);
  return out;
}

bool collapsible(const Json& l) { return !isTotalLine(l) && !isOwedLine(l) && !isSystemManaged(l); }

// {plan} → what the summary panel shows: the period, the yearly total and share, what
// is owed and what is recorded elsewhere, and what replacing the lines would lose.
Json budgetEntryFigures(const Json& a) {
  const Json& plan = a.at("plan");
  const bool itemized = isItemized(plan);
  const std::string period = panelPeriod(plan);
  const double totals = totalLinesAnnual(plan);
  const double all = allLinesAnnual(plan);
  const Json* disc = lineById(plan, kDiscretionaryId);
  const double share = disc && totals > 0 ? lineAnnual(*disc) / totals : 0;

  double owedDebt = 0, elsewhere = 0, required = 0, optional = 0;
  for (const Json& l : budgetOf(plan)) {
    const double y = lineAnnual(l);
    if (isOwedLine(l)) owedDebt += y;
    else if (!isTotalLine(l)) elsewhere += y;
    (str(l, "priority") == "Optional" ? optional : required) += y;
  }
  double housing = 0;
  if (const auto homes = plan.find("homes"); homes != plan.end() && homes->is_array())
    for (const Json& h : *homes)
      if (const auto m = h.find("mortgage"); m != h.end() && m->is_object()) housing += num(*m, "monthlyPayment");
  if (const auto r = plan.find("rentedHome"); r != plan.end() && r->is_object()) housing += num(*r, "monthlyRent");
  double vehicle = 0;
  if (const auto v = plan.find("vehicles"); v != plan.end() && v->is_array() && !v->empty())
    vehicle = num((*v)[0], "monthlyPayment");

  Json datedNames = Json::array(), flatNames = Json::array(), retireNames = Json::array();
  bool paid = false, scheduled = false, debt = false, anyConcerned = false;
  double concernedAnnual = 0;
  for (const Json& l : budgetOf(plan)) {
    if (!collapsible(l)) continue;
    anyConcerned = true;
    concernedAnnual += lineAnnual(l);
    const std::string name = str(l, "description");
    if (optNum(l, "startYear") || optNum(l, "stopYear")) datedNames.push_back(name);
    if (l.contains("inflationApplies") && l["inflationApplies"] == false) flatNames.push_back(name);
    if (optNum(l, "retirementAmount")) retireNames.push_back(name);
    paid = paid || !str(l, "paymentMethodId").empty() || !str(l, "creditCardId").empty();
    scheduled = scheduled || (l.contains("schedule") && !l["schedule"].is_null());
    debt = debt || (l.contains("isDebtPayment") && l["isDebtPayment"] == true);
  }
  return Json{{"itemized", itemized},
              {"period", period},
              {"perYear", periodCount(period)},
              {"totalAnnual", itemized ? all : totals},
              {"totalLinesAnnual", totals},
              {"allLinesAnnual", all},
              {"share", share},
              {"owedDebtAnnual", owedDebt},
              {"housingMonthly", housing},
              {"vehicleMonthly", vehicle},
              {"owedMonthly", owedDebt / 12 + housing + vehicle},
              {"elsewhereMonthly", elsewhere / 12},
              {"requiredMonthly", required / 12},
              {"optionalMonthly", optional / 12},
              {"hasEssentials", lineById(plan, kEssentialsId) != nullptr},
              {"collapse", Json{{"any", anyConcerned},
                                {"replacedAnnual", concernedAnnual},
                                {"dated", datedNames},
                                {"flat", flatNames},
                                {"retirement", retireNames},
                                {"paymentMethods", paid},
                                {"schedules", scheduled},
                                {"debtFlags", debt}}}};
}

// {plan, now} → plan whose itemized lines are replaced by an essentials and a
// discretionary total of the same yearly sums, with the undo record.
Json collapseToTotals(const Json& a) {
  const Json& plan = a.at("plan");
  const std::string now = text(a, "now");
  double required = 0, optional = 0, replaced = 0;
  bool any = false;
  Json kept = Json::array();
  for (const Json& l : budgetOf(plan)) {
    if (collapsible(l)) {
      any = true;
      replaced += lineAnnual(l);
    }
    if (collapsible(l) || isTotalLine(l)) (str(l, "priority") == "Optional" ? optional : required) += lineAnnual(l);
    else kept.push_back(l);
  }
  if (!any) return plan;
  const Json* basis = lineById(plan, kEssentialsId);
  if (!basis) basis = lineById(plan, kTotalId);
  const std::string frequency = basis ? str(*basis, "frequency", "monthly") : "monthly";
  const double count = periodCount(frequency);
  Json ess = planningLine(kEssentialsId, "Essentials — everything not listed separately", "Required");
  Json disc = planningLine(kDiscretionaryId, "Discretionary — not yet itemized", "Optional");
  ess["frequency"] = frequency;
  disc["frequency"] = frequency;
  ess["amount"] = cents(required / count);
  disc["amount"] = cents(optional / count);
  kept.push_back(ess);
  kept.push_back(disc);
  Json out = plan;
  out["budget"] = kept;
  out["settings"]["budgetCollapseUndo"] =
      Json{{"appliedAt", now}, {"replacedAnnualToday", replaced}, {"lines", budgetOf(plan)}};
  return out;
}

}  // namespace

VEL_EXPORT("budgetEntryFigures", budgetEntryFigures);
VEL_EXPORT("budgetWriteTotal", writeTotal);
VEL_EXPORT("budgetWriteSplit", writeSplit);
VEL_EXPORT("budgetApplyItemizedLine", applyItemizedLine);
VEL_EXPORT("budgetAddOwedDebt", addOwedDebt);
VEL_EXPORT("budgetCollapseToTotals", collapseToTotals);

}  // namespace vel::engine
