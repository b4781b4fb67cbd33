// The readings the household and tax entry screens ask the core for on each change, on
// the richest example plan, through the boundary as the page makes them: the assets
// screen's totals, the income screen's recurring totals, a rental's maintenance
// schedule and next replacements, the itemized-deduction preview, the ISO/ESPP
// qualifying test, the Calculators window's three figures, the Housing value chart, the
// sources registry the reference-data screen lists, and Quick Start's gaps and the plan
// it builds.
// bench/wasm/screen_readings.mjs times the same calls in wasm.
#include <benchmark/benchmark.h>

#include <string>

#include "bindings/registry.hpp"
#include "lib/json.hpp"
#include "plan/examples.hpp"

namespace {

constexpr const char* kReadingsNow = "2026-05-01T09:30:00.000Z";

const vel::Json& readingsPlan() {
  static const vel::Json plan = vel::plan::toJson(vel::plan::buildExamplePlan("comprehensive-couple", kReadingsNow));
  return plan;
}

void timeReading(benchmark::State& state, const char* name, const vel::Json& args) {
  const std::string text = vel::toJsonText(args, 0);
  for (auto _ : state) benchmark::DoNotOptimize(vel::bindings::call(name, text));
}

// Twelve major items: the standard list a rental is seeded with.
vel::Json readingsMajorItems() {
  vel::Json items = vel::Json::array();
  const char* names[] = {"Roof",       "AC/Heat", "Water Heater", "Paint Int", "Paint Ext", "Carpet",
                         "Appliances", "Windows", "Flooring",     "Plumbing",  "Driveway",  "Fence"};
  int64_t i = 0;
  for (const char* name : names) {
    items.push_back({{"id", "m" + std::to_string(i)},
                     {"name", name},
                     {"installYear", 2005 + i},
                     {"expectedLifeYears", 7 + i % 5 * 4},
                     {"replacementCostTodayDollars", 1000 + 500 * i},
                     {"includeInCashflow", i % 2 == 0}});
    ++i;
  }
  return items;
}

void BM_AssetTotals(benchmark::State& state) { timeReading(state, "assetTotals", {{"plan", readingsPlan()}}); }

void BM_RecurringIncomeTotals(benchmark::State& state) {
  timeReading(state, "recurringIncomeTotals", {{"plan", readingsPlan()}});
}

void BM_MaintenanceSchedule(benchmark::State& state) {
  timeReading(state, "maintenanceSchedule", {{"items", readingsMajorItems()}, {"year", 2026}});
}

void BM_NextReplacementYear(benchmark::State& state) {
  timeReading(state, "nextReplacementYear", {{"item", readingsMajorItems()[0]}, {"year", 2026}});
}

void BM_ItemizedPreview(benchmark::State& state) {
  const vel::Json federal = vel::parseJsonText(vel::bindings::call("getRefData", "{}"))["value"]["federal"];
  vel::Json deductions = readingsPlan()["taxes"]["itemizedDeductions"];
  deductions["enabled"] = true;
  deductions["mortgageInterestPaid"] = 18000;
  deductions["propertyTaxPaid"] = 9000;
  timeReading(state, "itemizedPreview",
              {{"deductions", deductions}, {"filingStatus", "MarriedFilingJointly"}, {"federal", federal}});
}

void BM_IsoQualifyingDisposition(benchmark::State& state) {
  timeReading(state, "isIsoQualifyingDisposition",
              {{"grant", {{"grantYear", 2024}}}, {"tranche", {{"vestYear", 2025}}}, {"saleYear", 2027}});
}

// The Calculators window's three figures, as it asks for them on each keystroke.
void BM_CalculatorFigures(benchmark::State& state) {
  const std::string fv = vel::toJsonText({{"pv", 3000},
                                          {"pmt", 500},
                                          {"annualRate", 0.075},
                                          {"spanYears", 20},
                                          {"compoundsPerYear", 12},
                                          {"paymentTiming", "end"}},
                                         0);
  const std::string pv =
      vel::toJsonText({{"fv", 12000}, {"annualRate", 0.05}, {"spanYears", 5}, {"compoundsPerYear", 12}}, 0);
  const std::string mortgage = vel::toJsonText({{"principal", 320000}, {"annualRate", 0.065}, {"termYears", 30}}, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(vel::bindings::call("futureValue", fv));
    benchmark::DoNotOptimize(vel::bindings::call("presentValue", pv));
    benchmark::DoNotOptimize(vel::bindings::call("mortgagePayment", mortgage));
  }
}

// The Housing chart: the homes' value and basis and the budget's housing lines, each
// year from the purchase to the end of the horizon.
void BM_HomeValueChart(benchmark::State& state) {
  timeReading(state, "homeValueChartRows", {{"plan", readingsPlan()}, {"currentYear", 2026}});
}

// The sources registry as the page reads it once the core is ready, and the check of
// every record on its own (the registry's records handed back to be checked).
void BM_SourceRegistry(benchmark::State& state) { timeReading(state, "sourceRegistry", vel::Json::object()); }

void BM_SourceRegistryProblems(benchmark::State& state) {
  const vel::Json records = vel::bindings::callValue("sourceRegistry", vel::Json::object())["records"];
  timeReading(state, "sourceRegistryProblems", {{"records", records}});
}

// Quick Start's answers for a couple with every kind of income and savings: the gaps
// are asked for on each keystroke, the plan once when it is built.
vel::Json quickPlanAnswers() {
  return vel::parseJsonText(R"({"primaryName": "Alex", "primaryDob": "1963-04-15", "married": true,
    "spouseName": "Bailey", "spouseDob": "1965-09-30", "state": "TX", "retirementYear": 2030,
    "incomes": [{"id": "a", "kind": "wages", "monthly": 9000, "owner": "primary"},
                {"id": "b", "kind": "social-security", "monthly": 2500, "owner": "primary"},
                {"id": "c", "kind": "social-security", "monthly": 2200, "owner": "spouse"},
                {"id": "d", "kind": "pension", "monthly": 1200, "owner": "spouse"},
                {"id": "e", "kind": "annuity", "monthly": 400, "owner": "primary"}],
    "savings": [{"id": "s", "kind": "combined", "balance": 1500000, "owner": "joint"},
                {"id": "t", "kind": "tax-deferred", "balance": 600000, "owner": "primary"},
                {"id": "r", "kind": "roth", "balance": 90000, "owner": "spouse"}],
    "monthlySpending": 11000, "housing": "own", "housingMonthly": 2500, "totalIncludesHousing": true,
    "preMedicareCoverage": "aca", "preMedicareOop": 3000})");
}

void BM_QuickPlanGaps(benchmark::State& state) {
  timeReading(state, "rapidReadyGaps", {{"answers", quickPlanAnswers()}});
}

void BM_QuickPlanBuild(benchmark::State& state) {
  timeReading(state, "buildRapidReadyPlan",
              {{"answers", quickPlanAnswers()},
               {"detailLevel", "standard"},
               {"now", kReadingsNow},
               {"currentYear", 2026},
               {"seed", 7}});
}

}  // namespace

BENCHMARK(BM_AssetTotals)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecurringIncomeTotals)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaintenanceSchedule)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextReplacementYear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ItemizedPreview)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IsoQualifyingDisposition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalculatorFigures)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HomeValueChart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SourceRegistry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SourceRegistryProblems)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuickPlanGaps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuickPlanBuild)->Unit(benchmark::kMicrosecond);
