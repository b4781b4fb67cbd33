#pragma once
// Small helpers shared by the plan tests.
#include <string>

#include "lib/json.hpp"
#include "plan/plan.gen.hpp"
#include "schema/runtime.hpp"

namespace vel::plan::testing {

// The smallest valid plan: only the required fields.
inline Json minimalPlan() {
  return parseJsonText(R"({
    "meta": {"planName": "Test", "createdAt": "2026-03-01T10:00:00Z", "updatedAt": "2026-03-01T10:00:00.5Z"},
    "individuals": [{"id": "primary", "name": "Ann", "dateOfBirth": "1960-01-01"}],
    "taxes": {"filingStatus": "Single", "state": "TX"},
    "retirement": {
      "startYear": 2030,
      "targetReturn": {"kind": "constant", "ratePerYear": 0.05},
      "inflation": {"kind": "constant", "ratePerYear": 0.025},
      "withdrawalStrategy": {"kind": "fixedOrder", "order": ["taxable", "traditional-ira"]}
    }
  })");
}

inline std::string issuesText(const schema::Issues& issues) {
  std::string out;
  for (const auto& i : issues) out += schema::pathText(i.path) + ": " + i.message + "\n";
  return out;
}

struct PlanParsed {
  Plan plan;
  schema::Issues issues;
  std::vector<std::string> idLog;
};

inline PlanParsed parseWithFixedSources(const Json& in) {
  schema::Context ctx([] { return 0.25; });  // every id character is '9'
  ctx.now = "2026-06-15T12:00:00.000Z";
  PlanParsed p;
  parsePlan(in, p.plan, ctx);
  p.issues = ctx.issues;
  p.idLog = ctx.generatedIdLog;
  return p;
}

}  // namespace vel::plan::testing
