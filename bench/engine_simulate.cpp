// Projection speed: a 40-year couple plan, compiled once and projected repeatedly as
// the searches and simulations do.
#include <benchmark/benchmark.h>

#include "engine/model.hpp"
#include "engine/simulate.hpp"

namespace {

vel::Json couplePlan() {
  return vel::Json::parse(R"({
    "meta": {"updatedAt": "2026-03-01T09:00:00Z"},
    "individuals": [{"id": "p1", "name": "Sam", "dateOfBirth": "1962-04-02"},
                    {"id": "p2", "name": "Kim", "dateOfBirth": "1964-09-20"}],
    "taxes": {"filingStatus": "MarriedFilingJointly", "state": "VA"},
    "investments": [
      {"id": "brk", "description": "Joint brokerage", "bucket": "taxable", "balance": 400000, "ownedBy": "joint",
       "costBasis": 250000, "allocation": {"stocks": 0.6, "bonds": 0.35, "cash": 0.05}, "inheritedInfo": null},
      {"id": "ira1", "description": "Sam IRA", "bucket": "traditional-ira", "balance": 650000, "ownedBy": "p1",
       "glidepath": {"startAge": 60, "endAge": 80, "startEquityPct": 0.7, "endEquityPct": 0.4}, "inheritedInfo": null},
      {"id": "k2", "description": "Kim 401k", "bucket": "401k", "balance": 300000, "ownedBy": "p2", "expenseRatio": 0.004, "inheritedInfo": null},
      {"id": "roth1", "description": "Sam Roth", "bucket": "roth-ira", "balance": 120000, "ownedBy": "p1", "inheritedInfo": null}],
    "cashAccounts": [{"id": "c1", "balance": 30000}],
    "income": [
      {"kind": "recurring", "id": "ss1", "description": "Sam SS", "attributedTo": "primary", "monthlyAmountTodayDollars": 2900,
       "startYear": 2029, "stopYear": null, "escalation": {"kind": "ssa-cola"}, "taxTreatment": "social-security", "ssaPia": 2900},
      {"kind": "recurring", "id": "ss2", "description": "Kim SS", "attributedTo": "spouse", "monthlyAmountTodayDollars": 1800,
       "startYear": 2031, "stopYear": null, "escalation": {"kind": "ssa-cola"}, "taxTreatment": "social-security", "ssaPia": 1800},
      {"kind": "recurring", "id": "pen", "description": "Pension", "attributedTo": "primary", "monthlyAmountTodayDollars": 1200,
       "startYear": 2027, "stopYear": null, "escalation": {"kind": "fixed", "ratePerYear": 0.01}, "taxTreatment": "ordinary"}],
    "budget": [
      {"id": "b1", "category": "Living", "description": "Living", "amount": 6500, "frequency": "monthly", "priority": "Required"},
      {"id": "b2", "category": "Travel", "description": "Travel", "amount": 12000, "frequency": "annual", "priority": "Optional"},
      {"id": "b3", "category": "Health", "description": "Premiums", "amount": 900, "frequency": "monthly", "priority": "Required"}],
    "homes": [{"id": "h1", "description": "Home", "currentValue": 650000, "appreciationRatePerYear": 0.03,
               "mortgage": {"monthlyPayment": 2100, "payoffYear": 2036, "currentBalance": 180000, "interestRate": 0.04},
               "ongoingCosts": [{"description": "Property tax", "amount": 7000, "frequency": "annual"}]}],
    "retirement": {"startYear": 2027, "horizonYears": 40, "simulateFromCurrentYear": true,
                   "targetReturn": {"kind": "perYear", "ratesByYearOffset": [0.06, 0.055, 0.05], "extrapolation": "holdLast"},
                   "inflation": {"kind": "constant", "ratePerYear": 0.025},
                   "withdrawalStrategy": {"kind": "fixedOrder", "order": ["taxable", "traditional-ira", "401k", "roth-ira"]},
                   "spendingPolicy": {"kind": "guytonKlinger"}}
  })");
}

void ProjectCouple40Years(benchmark::State& state) {
  const vel::engine::EnginePlan plan = vel::engine::compilePlan(couplePlan());
  vel::engine::SimulateOptions options;
  options.currentYear = 2026;
  options.validateInput = false;
  for (auto _ : state) benchmark::DoNotOptimize(vel::engine::simulate(plan, options));
}
BENCHMARK(ProjectCouple40Years);

void CompileAndProjectCouple40Years(benchmark::State& state) {
  const vel::Json json = couplePlan();
  vel::engine::SimulateOptions options;
  options.currentYear = 2026;
  options.validateInput = false;
  for (auto _ : state) benchmark::DoNotOptimize(vel::engine::simulate(vel::engine::compilePlan(json), options));
}
BENCHMARK(CompileAndProjectCouple40Years);

}  // namespace
