#pragma once
// A small plan that no consistency rule fires on, and the ways the health tests edit
// and check it.
#include <gtest/gtest.h>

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

// A message ending in "…" is checked up to that mark; any other exactly.
inline void expectText(const std::string& actual, const std::string& expected) {
  static const std::string kMore = "…";
  if (expected.size() >= kMore.size() && expected.compare(expected.size() - kMore.size(), kMore.size(), kMore) == 0)
    EXPECT_EQ(actual.substr(0, expected.size() - kMore.size()), expected.substr(0, expected.size() - kMore.size()));
  else EXPECT_EQ(actual, expected);
}

// A rule on a plan that fires it, with its exact title and message, and on a near miss
// that does not.
struct RuleCase {
  const char* label;
  PlanEdit fires;
  PlanEdit nearMiss;
  const char* code;
  std::string title;
  std::string message;  // checked up to a closing "…"
};

using FindingsOfEdit = std::function<std::vector<Finding>(const PlanEdit&)>;

// Each case through `findingsOf`: the rule fires with its text, and stays silent on the
// near miss.
inline void checkRuleCases(const std::vector<RuleCase>& cases, const FindingsOfEdit& findingsOf) {
  for (const RuleCase& k : cases) {
    SCOPED_TRACE(k.label);
    const auto found = findingsOf(k.fires);
    const Finding* f = findCode(found, k.code);
    if (!f) {
      ADD_FAILURE() << k.code << " did not fire";
      continue;
    }
    EXPECT_EQ(f->title, k.title);
    expectText(f->message, k.message);
    EXPECT_EQ(findCode(findingsOf(k.nearMiss), k.code), nullptr) << "the near miss fired " << k.code;
  }
}

}  // namespace vel::health::testing
