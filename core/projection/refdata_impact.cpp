#include "projection/refdata_impact.hpp"

#include <cmath>

#include "lib/text.hpp"
#include "refdata/overrides.hpp"
#include "rules/accounts/accounts.hpp"

namespace vel::engine {

const RefDataMaterialityFloor& refDataMaterialityFloor() {
  static const RefDataMaterialityFloor floor{
      100, 0.001,
      "A difference smaller than $100 and 0.1% of the figure is treated as no measurable effect. Over a projection "
      "spanning decades, a movement that small is arithmetic noise rather than a change to your plan."};
  return floor;
}

bool movedMaterially(double before, double after) {
  const auto& floor = refDataMaterialityFloor();
  const double d = std::fabs(after - before);
  return d >= floor.dollars && d / std::fmax(std::fabs(before), 1.0) >= floor.percent;
}

namespace {

std::optional<int64_t> birthYear(const std::string& date) {
  if (date.size() < 4) return std::nullopt;
  int64_t year = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (date[i] < '0' || date[i] > '9') return std::nullopt;
    year = year * 10 + (date[i] - '0');
  }
  return year;
}

bool paysSocialSecurity(const plan::RecurringIncome& r) {
  if ((r.ssaPia && *r.ssaPia > 0) || r.ssaClaimAge) return true;
  // A benefit entered as a monthly amount carries neither a PIA nor a claim age.
  return r.taxTreatment == plan::TaxTreatment::social_security &&
         (r.monthlyAmountTodayDollars > 0 || (r.ssGrossMonthly && *r.ssGrossMonthly > 0));
}

}  // namespace

PlanRelevanceProfile planRelevanceProfile(const plan::Plan& plan) {
  PlanRelevanceProfile p;
  if (!plan.taxes.state.empty()) p.states.insert(plan.taxes.state);
  for (const auto& inv : plan.investments)
    if (auto bucket = bucketFromId(plan::toString(inv.bucket)); bucket && isRmdBucket(*bucket)) p.hasTaxDeferred = true;
  for (const auto& stream : plan.income) {
    const auto* r = std::get_if<plan::RecurringIncome>(&stream.value);
    if (!r) continue;
    if (r->category && *r->category == plan::IncomeCategory::employment) p.hasEarnedIncome = true;
    if (paysSocialSecurity(*r)) p.claimsSocialSecurity = true;
  }
  // The projection's last year is startYear + horizonYears - 1.
  const int64_t lastYear = plan.retirement.startYear + plan.retirement.horizonYears - 1;
  for (const auto& person : plan.individuals)
    if (auto year = birthYear(person.dateOfBirth); year && *year + 65 <= lastYear) p.reachesMedicareAge = true;
  return p;
}

bool refDataPathRelevant(const std::string& path, const PlanRelevanceProfile& profile) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t dot = path.find('.', start);
    parts.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  const std::string& domain = parts[0];
  if (domain == "manifest") return false;
  if (domain == "states" || domain == "costOfLiving" || domain == "modestBudget")
    return parts.size() < 3 || profile.states.count(parts[2]) > 0;
  if (domain == "irmaa") return profile.reachesMedicareAge;
  if (domain == "rmd") return profile.hasTaxDeferred;
  if (domain == "parameters")
    return parts.size() > 1 && parts[1].rfind("payroll", 0) == 0
               ? profile.hasEarnedIncome
               : profile.claimsSocialSecurity || profile.hasEarnedIncome;
  if (domain == "awiSeries") return profile.claimsSocialSecurity || profile.hasEarnedIncome;
  return true;
}

namespace {

void walk(const Json* x, const Json* y, std::string& path, const std::string& domain, std::vector<RefDataChange>& out) {
  const bool bothObjects = x && y && ((x->is_object() && y->is_object()) || (x->is_array() && y->is_array()));
  if (!bothObjects) {
    const std::string a = x ? toJsonText(*x) : "", b = y ? toJsonText(*y) : "";
    if (static_cast<bool>(x) == static_cast<bool>(y) && a == b) return;
    RefDataChange c;
    c.path = path;
    c.domain = domain;
    if (x) c.before = *x;
    if (y) c.after = *y;
    out.push_back(std::move(c));
    return;
  }
  const size_t mark = path.size();
  auto step = [&](const std::string& key, const Json* a, const Json* b) {
    if (!path.empty()) path += '.';
    path += key;
    walk(a, b, path, domain.empty() ? key : domain, out);
    path.resize(mark);
  };
  if (x->is_array()) {
    const size_t n = std::max(x->size(), y->size());
    for (size_t i = 0; i < n; ++i)
      step(std::to_string(i), i < x->size() ? &(*x)[i] : nullptr, i < y->size() ? &(*y)[i] : nullptr);
    return;
  }
  for (auto it = x->begin(); it != x->end(); ++it) {
    auto other = y->find(it.key());
    step(it.key(), &it.value(), other == y->end() ? nullptr : &*other);
  }
  for (auto it = y->begin(); it != y->end(); ++it)
    if (!x->contains(it.key())) step(it.key(), nullptr, &it.value());
}

std::string sideText(const std::optional<Json>& v) {
  if (!v) return "not set";
  if (v->is_number()) {
    const double d = v->get<double>();
    if (d != 0 && std::fabs(d) < 1) return toFixed(d * 100, 2) + "%";
    return formatNumber(d, 0, 2);
  }
  if (v->is_string()) return v->get<std::string>();
  return toJsonText(*v);
}

RefDataOutcomeSummary outcomeOf(const EnginePlan& compiled, SimulateOptions& options,
                                const refdata::RefDataHandle& bundle) {
  options.refData = bundle;
  const SimulationSummary s = simulate(compiled, options).summary;
  return {s.moneyLastedFullHorizon, s.yearsLasted, s.terminalYear, s.terminalBalance, s.totalTaxesPaid, s.peakNetWorth};
}

}  // namespace

std::vector<RefDataChange> diffRefData(const Json& before, const Json& after) {
  std::vector<RefDataChange> out;
  std::string path;
  walk(&before, &after, path, "", out);
  return out;
}

std::string refDataChangeComment(const RefDataChange& change) {
  return change.path + ": " + sideText(change.before) + " \u2192 " + sideText(change.after);
}

RefDataImpact analyzeRefDataImpact(const plan::Plan& plan, const EnginePlan& compiled, SimulateOptions options,
                                   const refdata::RefDataHandle& active, const refdata::RefDataHandle& staged) {
  RefDataImpact impact;
  impact.floor = refDataMaterialityFloor();
  const PlanRelevanceProfile profile = planRelevanceProfile(plan);

  std::set<std::string> masked;
  if (hasRefDataOverrides(compiled.loopTax.refDataOverrides))
    for (const auto& c :
         diffRefData(active->value(), applyPlanRefDataOverrides(active->value(), compiled.loopTax.refDataOverrides)))
      masked.insert(c.path);

  options.validateInput = false;
  options.trace = false;
  options.traceYear.reset();
  impact.before = outcomeOf(compiled, options, active);
  impact.after = outcomeOf(compiled, options, staged);
  const auto& b = impact.before;
  const auto& a = impact.after;
  if (b.moneyLastedFullHorizon != a.moneyLastedFullHorizon)
    impact.movedOutcomes.emplace_back("Whether the money lasts the full horizon");
  if (b.yearsLasted != a.yearsLasted) impact.movedOutcomes.emplace_back("How many years the money lasts");
  if (movedMaterially(b.terminalBalance, a.terminalBalance)) impact.movedOutcomes.emplace_back("Ending balance");
  if (movedMaterially(b.totalTaxesPaid, a.totalTaxesPaid)) impact.movedOutcomes.emplace_back("Lifetime taxes");
  if (movedMaterially(b.peakNetWorth, a.peakNetWorth)) impact.movedOutcomes.emplace_back("Peak net worth");

  impact.changes = diffRefData(active->value(), staged->value());
  for (auto& c : impact.changes) {
    if (!refDataPathRelevant(c.path, profile)) c.impactClass = RefDataImpactClass::not_applicable;
    else if (masked.count(c.path)) c.impactClass = RefDataImpactClass::masked_by_override;
    else
      c.impactClass =
          impact.movedOutcomes.empty() ? RefDataImpactClass::no_measurable_effect : RefDataImpactClass::affects_outcome;
    c.comment = refDataChangeComment(c);
  }
  return impact;
}

}  // namespace vel::engine
