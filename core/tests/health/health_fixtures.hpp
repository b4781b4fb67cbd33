#pragma once
// A small plan that no consistency rule fires on, and the ways the health tests edit
// and check it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "health/runner.hpp"
#include "lib/error.hpp"
#include "lib/json.hpp"
#include "plan/load.hpp"
#include "refdata/store.hpp"

namespace vel::health::testing {

// One person born 1990, renting, a 401(k) with contributions, a pension from the first
// year and Social Security from 2030, a grocery budget; inflation 3 %; the horizon ends
// before she turns 65. The date the tests take as today is 2026-03-01.
inline Json quietPlan() {
  return parseJsonText(R"json({
    "meta": {"planName": "Quiet", "createdAt": "2026-01-15T10:00:00Z", "updatedAt": "2026-01-15T10:00:00Z"},
    "settings": {"referenceDataUpdates": {"freshness": {"federal": {"lastReviewedAt": "2026-01-15T10:00:00Z"}}}},
    "individuals": [{"id": "primary", "name": "Ann", "dateOfBirth": "1990-03-01"}],
    "taxes": {"filingStatus": "Single", "state": "TX"},
    "investments": [{"id": "k", "description": "401(k)", "bucket": "401k", "balance": 200000,
                     "annualContribution": 10000, "ownedBy": "primary",
                     "balanceHistory": [{"date": "2026-01-15", "balance": 200000}]}],
    "income": [{"kind": "recurring", "id": "ss", "description": "Social Security", "attributedTo": "primary",
                "monthlyAmountTodayDollars": 800, "startYear": 2030, "escalation": {"kind": "ssa-cola"},
                "taxTreatment": "social-security"},
               {"kind": "recurring", "id": "pen", "description": "Pension", "attributedTo": "primary",
                "monthlyAmountTodayDollars": 1000, "startYear": 2026, "escalation": {"kind": "inflation"},
                "taxTreatment": "ordinary", "category": "pension"}],
    "rentedHome": {"id": "r", "description": "Apartment", "monthlyRent": 1500},
    "budget": [{"id": "b1", "category": "Food", "description": "Groceries", "amount": 600, "frequency": "monthly",
                "priority": "Required"}],
    "retirement": {"startYear": 2026, "horizonYears": 20,
                   "targetReturn": {"kind": "constant", "ratePerYear": 0.05},
                   "inflation": {"kind": "constant", "ratePerYear": 0.03},
                   "withdrawalStrategy": {"kind": "fixedOrder", "order": ["401k"]}}
  })json");
}

inline constexpr const char* kToday = "2026-03-01";

inline plan::Plan planRecord(const Json& document) {
  schema::Context ctx;
  plan::PlanParse parsed = plan::parsePlanDocument(document, ctx);
  if (!parsed.plan) throw Error(plan::planIssuesReport(parsed.issues));
  return std::move(*parsed.plan);
}

using PlanEdit = std::function<void(Json&)>;

inline plan::Plan editedPlan(const PlanEdit& edit) {
  Json doc = quietPlan();
  if (edit) edit(doc);
  return planRecord(doc);
}

inline const Finding* findCode(const std::vector<Finding>& findings, std::string_view code) {
  for (const Finding& f : findings)
    if (f.code == code) return &f;
  return nullptr;
}

inline std::vector<std::string> codes(const std::vector<Finding>& findings) {
  std::vector<std::string> out;
  for (const Finding& f : findings) out.push_back(f.code);
  return out;
}

}  // namespace vel::health::testing
