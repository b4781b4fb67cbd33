#pragma once
// A small couple for the what-if tests: Pat (born 1965, retiring 2030, with wages that
// end the year before) and Sam (born 1967), each with a Social Security stream (Pat's
// priced from a PIA, Sam's from an amount alone), a traditional IRA and a taxable
// account, a home and a rental, and a budget of one line.
#include "lib/json.hpp"
#include "plan/plan.gen.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::whatif::testing {

inline Json coupleDocument() {
  return parseJsonText(R"({
    "individuals": [
      {"id": "primary", "name": "Pat", "dateOfBirth": "1965-03-01", "retirementYear": 2030},
      {"id": "spouse", "name": "Sam", "dateOfBirth": "1967-07-01"}],
    "taxes": {"filingStatus": "MarriedFilingJointly", "state": "TX"},
    "investments": [
      {"id": "ira", "description": "Pat's IRA", "bucket": "traditional-ira", "balance": 600000, "ownedBy": "primary"},
      {"id": "brokerage", "description": "Brokerage", "bucket": "taxable", "balance": 200000, "costBasis": 150000,
       "ownedBy": "joint"}],
    "income": [
      {"kind": "recurring", "id": "wages", "description": "Salary", "attributedTo": "primary",
       "monthlyAmountTodayDollars": 8000, "startYear": 2026, "stopYear": 2029, "escalation": {"kind": "inflation"},
       "taxTreatment": "ordinary", "category": "employment"},
      {"kind": "recurring", "id": "ss-pat", "description": "Pat SS", "attributedTo": "primary",
       "monthlyAmountTodayDollars": 2000, "startYear": 2032, "escalation": {"kind": "ssa-cola"},
       "taxTreatment": "social-security", "ssaPia": 2000, "ssaClaimAge": 67, "ssaClaimAgeMonths": 804},
      {"kind": "recurring", "id": "ss-sam", "description": "Sam SS", "attributedTo": "spouse",
       "monthlyAmountTodayDollars": 1500, "startYear": 2034, "escalation": {"kind": "ssa-cola"},
       "taxTreatment": "social-security", "ssaClaimAge": 67, "ssaClaimAgeMonths": 804}],
    "homes": [{"id": "home", "description": "The house", "currentValue": 500000, "costBasis": 300000}],
    "rentals": [{"id": "flat", "description": "Duplex", "currentValue": 300000, "costBasis": 200000,
                 "monthlyRentalIncome": 2000}],
    "budget": [{"id": "living", "category": "Living", "description": "Living", "amount": 6000,
                "frequency": "monthly"}],
    "retirement": {"startYear": 2030, "horizonYears": 35}
  })");
}

inline plan::Plan couple(const Json& patch = Json::object()) {
  Json doc = coupleDocument();
  doc.merge_patch(patch);
  return support::planRecord(doc);
}

inline plan::WhatIfChange change(const char* json) {
  schema::Context ctx;
  plan::WhatIfChange c;
  if (!plan::parseWhatIfChange(parseJsonText(json), c, ctx)) throw Error("bad change in test: " + std::string(json));
  return c;
}

}  // namespace vel::whatif::testing
