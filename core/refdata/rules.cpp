#include "refdata/rules.hpp"

#include <cmath>

namespace vel::refdata {
namespace {

double num(const Json& record, std::initializer_list<const char*> keys) {
  const Json* at = &record;
  for (const char* key : keys) at = &at->at(key);
  return at->get<double>();
}

// Amounts of the statute are in cents; 30% of an allowance is compared with the
// published figure rounded to the cent (x·30 is exact for figures in cents, so the
// rounding of a half cent is not at the mercy of 0.3's binary form).
double thirtyPercentToCent(double amount) { return std::round(amount * 30.0) / 100.0; }

void awiSeriesRules(const Json& r, std::vector<RuleIssue>& out) {
  const double earliest = num(r, {"earliestYear"}), latest = num(r, {"latestYear"});
  if (earliest > latest) {
    out.push_back({{"awiSeries", "earliestYear"}, "awiSeries.earliestYear must not be after latestYear"});
    return;
  }
  const Json& series = r.at("seriesByYear");
  for (double year = earliest; year <= latest; ++year) {
    if (!series.contains(std::to_string(static_cast<long long>(year)))) {
      out.push_back({{"awiSeries", "seriesByYear"},
                     "awiSeries.seriesByYear must contain every year from earliestYear to latestYear with no gaps"});
      return;
    }
  }
}

void parametersRules(const Json& r, std::vector<RuleIssue>& out) {
  if (num(r, {"payroll", "ficaWageBase"}) != num(r, {"socialSecurity", "wageBase"})) {
    out.push_back({{"parameters", "payroll", "ficaWageBase"},
                   "parameters.payroll.ficaWageBase must equal parameters.socialSecurity.wageBase — they are the same "
                   "Social Security taxable maximum (see D1, 2026-08-06). A bundle with two different values is "
                   "invalid, not merely inconsistent."});
  }
}

void medicaidRules(const Json& r, std::vector<RuleIssue>& out) {
  const auto at = [](const char* field) { return std::vector<std::string>{"medicaidStandards", field}; };
  if (!(std::fabs(num(r, {"incomeCap"}) - 3 * num(r, {"ssiFederalBenefitRate", "individual"})) < 0.005)) {
    out.push_back({at("incomeCap"),
                   "incomeCap must be exactly 300% of the individual SSI federal benefit rate — the bulletin defines it that way"});
  }
  for (const char* region : {"standard", "alaska", "hawaii"}) {
    const double expected = thirtyPercentToCent(num(r, {"mmmna", region}));
    if (!(std::fabs(num(r, {"housingAllowance", region}) - expected) < 0.005)) {
      out.push_back({at("housingAllowance"),
                     "housingAllowance must be 30% of the MMMNA in every region — the statute defines it as that share"});
      break;
    }
  }
  if (!(num(r, {"csra", "minimum"}) < num(r, {"csra", "maximum"})))
    out.push_back({at("csra"), "csra.minimum must be below csra.maximum"});
  if (!(num(r, {"homeEquity", "minimum"}) < num(r, {"homeEquity", "maximum"})))
    out.push_back({at("homeEquity"), "homeEquity.minimum must be below homeEquity.maximum"});
  if (!(num(r, {"mmmna", "standard"}) < num(r, {"mmmnaMaximum"})))
    out.push_back({at("mmmna"), "mmmna.standard must be below mmmnaMaximum"});
  if (!(num(r, {"partnershipInflation", "compoundRequiredBelowAge"}) <
        num(r, {"partnershipInflation", "someInflationRequiredBelowAge"})))
    out.push_back({at("partnershipInflation"),
                   "the compound-required age band must end before the some-inflation band does"});
}

void ltcByStateRules(const Json& r, std::vector<RuleIssue>& out) {
  for (const auto& [code, state] : r.at("states").items()) {
    auto medicaid = state.find("medicaid");
    if (medicaid == state.end()) continue;
    if (medicaid->at("csraMethod") == "flatStandard") {
      auto flat = medicaid->find("csraFlat");
      if (flat == medicaid->end() || flat->is_null()) {
        out.push_back({{"ltcByState", "states"},
                       "a state whose csraMethod is flatStandard must give the figure — the method alone cannot be applied"});
        return;
      }
    }
  }
}

void homeCareWageRules(const Json& r, std::vector<RuleIssue>& out) {
  if (!(num(r, {"nationalSurveyHourlyRate"}) > num(r, {"nationalMedianHourlyWage"}))) {
    out.push_back({{"homeCareWageByState", "nationalSurveyHourlyRate"},
                   "the survey's billing rate must exceed the wage it pays — a ratio at or below 1 would mean an agency "
                   "charging less than its own payroll, which is a misread column rather than a market"});
  }
}

// The engine skips the reductions for an unlimited tier, so a state combining them
// would silently get more relief than its statute allows.
void statesRules(const Json& r, std::vector<RuleIssue>& out) {
  for (const auto& [code, state] : r.at("states").items()) {
    auto exclusion = state.find("retirementExclusion");
    if (exclusion == state.end()) continue;
    bool unlimited = false;
    for (const auto& tier : exclusion->at("tiers")) unlimited = unlimited || tier.value("unlimited", false);
    if (!unlimited) continue;
    const bool phaseOut = exclusion->contains("phaseOut");
    const bool reduced = exclusion->value("reducedBySocialSecurity", std::string("none")) != "none";
    if (phaseOut || reduced) {
      out.push_back({{"states", "states", code, "retirementExclusion"},
                     "an unlimited tier cannot be combined with phaseOut or reducedBySocialSecurity — the engine skips "
                     "the reduction for unlimited tiers, so the state would silently get more relief than its statute allows"});
    }
  }
}

}  // namespace

std::vector<RuleIssue> domainRuleIssues(const std::string& domain, const Json& record) {
  std::vector<RuleIssue> out;
  if (domain == "states") statesRules(record, out);
  else if (domain == "parameters") parametersRules(record, out);
  else if (domain == "awiSeries") awiSeriesRules(record, out);
  else if (domain == "medicaidStandards") medicaidRules(record, out);
  else if (domain == "ltcByState") ltcByStateRules(record, out);
  else if (domain == "homeCareWageByState") homeCareWageRules(record, out);
  return out;
}

std::vector<RuleIssue> crossFieldIssues(const Json& bundle) {
  std::vector<RuleIssue> out;
  for (const char* domain : {"states", "parameters", "awiSeries", "medicaidStandards", "ltcByState", "homeCareWageByState"}) {
    auto it = bundle.find(domain);
    if (it == bundle.end()) continue;
    auto issues = domainRuleIssues(domain, *it);
    out.insert(out.end(), issues.begin(), issues.end());
  }
  auto parameters = bundle.find("parameters");
  auto awi = bundle.find("awiSeries");
  if (parameters != bundle.end() && awi != bundle.end() &&
      num(*parameters, {"socialSecurity", "awiLatestYear"}) != num(*awi, {"latestYear"})) {
    out.push_back({{"parameters", "socialSecurity", "awiLatestYear"},
                   "parameters.socialSecurity.awiLatestYear must equal awiSeries.latestYear when both are present — the "
                   "scalar is a cross-checked convenience copy of the series' own boundary, not an independent figure."});
  }
  return out;
}

std::string describeIssues(const std::vector<RuleIssue>& issues) {
  std::string out;
  for (size_t i = 0; i < issues.size() && i < 3; ++i) {
    std::string path;
    for (const auto& key : issues[i].path) path += (path.empty() ? "" : ".") + key;
    out += (i ? "; " : "") + (path.empty() ? std::string("(root)") : path) + ": " + issues[i].message;
  }
  return out;
}

}  // namespace vel::refdata
