#include "plan/blank.hpp"

#include "lib/error.hpp"
#include "lib/json.hpp"
#include "plan/load.hpp"

namespace vel::plan {

int64_t statutoryRmdStartAge(const std::string& dateOfBirth) {
  int year = 0, month = 1;
  size_t i = 0;
  while (i < dateOfBirth.size() && i < 4 && dateOfBirth[i] >= '0' && dateOfBirth[i] <= '9')
    year = year * 10 + (dateOfBirth[i++] - '0');
  if (dateOfBirth.size() >= 7 && dateOfBirth[4] == '-' && dateOfBirth[5] >= '0' && dateOfBirth[5] <= '9' &&
      dateOfBirth[6] >= '0' && dateOfBirth[6] <= '9')
    month = (dateOfBirth[5] - '0') * 10 + (dateOfBirth[6] - '0');
  // SECURE Act 2019 and SECURE 2.0 Act 2022, section 107.
  if (year < 1949 || (year == 1949 && month < 7)) return month <= 6 ? 70 : 71;  // the 70½ rule
  if (year <= 1950) return 72;
  if (year <= 1959) return 73;
  return 75;
}

SpendingPolicy defaultSpendingPolicy() { return SpendingPolicy{RiskBasedSpending{}}; }

std::string spendingPolicyLabel(std::string_view kind) {
  if (kind == "fixed") return "fixed budget";
  if (kind == "fourPercentRule") return "4% rule";
  if (kind == "vpw") return "variable percentage withdrawal";
  if (kind == "guytonKlinger") return "Guyton-Klinger guardrail";
  if (kind == "consumptionSmoothing") return "living standard";
  if (kind == "riskBased") return "risk-based guardrail";
  if (kind == "adaptiveStandard") return "adaptive standard";
  return std::string(kind);
}

Plan createBlankPlan(const std::string& name, const std::string& timestamp, int64_t localYear) {
  const std::string dateOfBirth = std::to_string(localYear - 50) + "-01-01";
  Json in = Json::object();
  in["meta"] = {{"planName", name}, {"createdAt", timestamp}, {"updatedAt", timestamp}};
  in["settings"] = parseJsonText(R"({"detailLevel":"simple","expenseEntry":{"depth":"total"},
    "incomeEntry":{"depth":"sources"},"assetEntry":{"depth":"pots"},"medicalEntry":{"depth":"simple"},
    "housingEntry":{"depth":"simple"}})");
  in["individuals"] = Json::array({{{"id", "primary"},
                                    {"name", "Primary"},
                                    {"dateOfBirth", dateOfBirth},
                                    {"rmdStartAge", statutoryRmdStartAge(dateOfBirth)}}});
  // One person files as single: a joint status for a household of one would
  // compute the wrong brackets and deduction from the first projection on.
  in["taxes"] = {{"filingStatus", "Single"}, {"state", "TX"}};
  in["retirement"] = {
      {"startYear", localYear + 5},
      {"targetReturn", {{"kind", "constant"}, {"ratePerYear", 0.05}}},
      {"inflation", {{"kind", "constant"}, {"ratePerYear", 0.025}}},
      {"withdrawalStrategy", {{"kind", "fixedOrder"}, {"order", {"taxable", "traditional-ira", "401k", "roth-ira"}}}},
      {"spendingPolicy", toJson(defaultSpendingPolicy())}};
  schema::Context ctx;
  ctx.now = timestamp;
  PlanParse parsed = parsePlanDocument(in, ctx);
  if (!parsed.plan)
    throw Error("A new plan could not be made from \"" + name + "\": " + planIssuesReport(parsed.issues));
  return std::move(*parsed.plan);
}

std::vector<std::string> planValidationProblems(const Plan& plan) {
  std::vector<std::string> problems;
  const int64_t lastYear = plan.retirement.startYear + plan.retirement.horizonYears - 1;
  for (const auto& home : plan.homes)
    if (home.salePlan && home.salePlan->saleYear > lastYear)
      problems.push_back("Home '" + home.description + "' sale year " + std::to_string(home.salePlan->saleYear) +
                         " is past the planning horizon (" + std::to_string(lastYear) + ").");
  for (const auto& rental : plan.rentals)
    if (rental.salePlan && rental.salePlan->saleYear > lastYear)
      problems.push_back("Rental '" + rental.description + "' sale year " + std::to_string(rental.salePlan->saleYear) +
                         " is past the planning horizon (" + std::to_string(lastYear) + ").");
  return problems;
}

}  // namespace vel::plan
