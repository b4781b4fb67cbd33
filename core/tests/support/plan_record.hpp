#pragma once
// Plans for tests that describe only the part they exercise: the part is laid over a
// small complete plan (one person in Texas, rates of 0) as a JSON merge patch, so a
// key given as null falls back to the schema's default.
#include <utility>

#include "lib/error.hpp"
#include "lib/json.hpp"
#include "plan/load.hpp"

namespace vel::support {

inline Json planDocument(const Json& part) {
  Json doc = parseJsonText(R"({
    "meta": {"planName": "Test", "createdAt": "2026-01-01T00:00:00.000Z", "updatedAt": "2026-01-01T00:00:00.000Z"},
    "individuals": [{"id": "primary", "name": "Pat", "dateOfBirth": "1970-01-01"}],
    "taxes": {"filingStatus": "Single", "state": "TX"},
    "retirement": {"startYear": 2026, "targetReturn": {"kind": "constant", "ratePerYear": 0},
                   "inflation": {"kind": "constant", "ratePerYear": 0},
                   "withdrawalStrategy": {"kind": "fixedOrder", "order": ["taxable"]}}
  })");
  doc.merge_patch(part);
  return doc;
}

// The same parsed through the plan schema; a part the schema rejects raises the issue report.
inline plan::Plan planRecord(const Json& part) {
  schema::Context ctx;
  plan::PlanParse parsed = plan::parsePlanDocument(planDocument(part), ctx);
  if (!parsed.plan) throw Error(plan::planIssuesReport(parsed.issues));
  return std::move(*parsed.plan);
}

}  // namespace vel::support
