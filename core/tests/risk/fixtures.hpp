#pragma once
// Plans the Monte Carlo tests share.
#include "../support/plan_record.hpp"
#include "lib/json.hpp"

namespace vel::risk::fixtures {

// A small plan that runs out of money on bad paths: one saver drawing 60,000 a year
// from 900,000 for 25 years.
inline plan::Plan drawdownPlan() {
  return support::planRecord(Json::parse(R"({
    "investments": [{"id": "inv1", "description": "Brokerage", "bucket": "taxable", "balance": 900000,
                     "ownedBy": "primary"}],
    "budget": [{"id": "b1", "category": "Living", "description": "Living", "amount": 5000, "frequency": "monthly"}],
    "retirement": {"horizonYears": 25, "targetReturn": {"kind": "constant", "ratePerYear": 0.05},
                   "inflation": {"kind": "constant", "ratePerYear": 0.025}}})"));
}

}  // namespace vel::risk::fixtures
