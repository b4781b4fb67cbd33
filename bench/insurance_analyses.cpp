// The lifetime income and survivor protection analyses on the richest example plan
// (the comprehensive couple): a contract edit (pricing and the objective reading with
// and without the contract, four projections), the sensitivity cases, the purchase
// sweep, the portfolio-risk reading (three historical backtests with a premium), the
// tax-wrapper comparison, both spouses' coarse survivor need curves, and the care
// comparison of every funding option the plan is offered with its four-market run.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "decisions/survivor_cover.hpp"
#include "insurance/annuity_decision.hpp"
#include "insurance/contract.hpp"
#include "insurance/ltc_options.hpp"
#include "insurance/risk_shift.hpp"
#include "insurance/tax_wrapper.hpp"
#include "plan/examples.hpp"
#include "refdata/store.hpp"

namespace {

constexpr const char* kInsuranceBenchNow = "2026-05-01T09:30:00.000Z";
constexpr int64_t kInsuranceBenchYear = 2026;

vel::plan::Plan insuranceBenchPlan() { return vel::plan::buildExamplePlan("comprehensive-couple", kInsuranceBenchNow); }

vel::decisions::SearchContext insuranceBenchContext() {
  return vel::decisions::SearchContext{vel::refdata::bundledRefData(), kInsuranceBenchYear, nullptr};
}

// The plan's largest pre-tax account pays a 150,000 immediate life-only contract.
vel::insurance::ContractInputs insuranceBenchInputs(const vel::plan::Plan& plan) {
  vel::insurance::ContractInputs in;
  in.startYear = kInsuranceBenchYear;
  in.premium = 150000;
  double largest = 0;
  for (const auto& inv : plan.investments)
    if (inv.bucket == vel::plan::Bucket::traditional_ira || inv.bucket == vel::plan::Bucket::_401k)
      if (inv.balance > largest) {
        largest = inv.balance;
        in.fundingAccountId = inv.id;
      }
  return in;
}

vel::insurance::ContractPricingArgs insuranceBenchPricing() {
  vel::insurance::ContractPricingArgs a;
  a.currentYear = kInsuranceBenchYear;
  a.qlacPremiumLimit = vel::insurance::qlacPremiumLimitOf(vel::refdata::bundledRefData());
  return a;
}

vel::insurance::GuaranteedIncomeContract insuranceBenchContract(const vel::plan::Plan& plan) {
  return vel::insurance::priceContract(plan, insuranceBenchInputs(plan), insuranceBenchPricing()).contract;
}

constexpr auto kBenchObjective = vel::health::ClientObjective::income_certainty;

void ContractEditComprehensiveCouple(benchmark::State& state) {
  const auto plan = insuranceBenchPlan();
  const auto ctx = insuranceBenchContext();
  const auto inputs = insuranceBenchInputs(plan);
  const auto pricing = insuranceBenchPricing();
  if (!vel::insurance::decisionCategoryFor(plan, insuranceBenchContract(plan), kBenchObjective, ctx))
    state.SkipWithError("the contract does not validate on the example plan");
  for (auto _ : state) {
    const auto priced = vel::insurance::priceContract(plan, inputs, pricing);
    benchmark::DoNotOptimize(vel::insurance::decisionCategoryFor(plan, priced.contract, kBenchObjective, ctx));
  }
}
BENCHMARK(ContractEditComprehensiveCouple)->Unit(benchmark::kMillisecond);

void AnnuitySensitivityComprehensiveCouple(benchmark::State& state) {
  const auto plan = insuranceBenchPlan();
  const auto ctx = insuranceBenchContext();
  const auto contract = insuranceBenchContract(plan);
  for (auto _ : state)
    benchmark::DoNotOptimize(vel::insurance::annuitySensitivity(plan, contract, kBenchObjective, ctx));
}
BENCHMARK(AnnuitySensitivityComprehensiveCouple)->Unit(benchmark::kMillisecond);

void PurchaseSweepComprehensiveCouple(benchmark::State& state) {
  const auto plan = insuranceBenchPlan();
  const auto ctx = insuranceBenchContext();
  const auto contract = insuranceBenchContract(plan);
  const double rate = contract.premium > 0 ? contract.monthlyIncome / contract.premium : 0;
  if (!vel::insurance::sweepPurchaseSizes(plan, contract, rate, ctx)) state.SkipWithError("nothing to sweep");
  for (auto _ : state) benchmark::DoNotOptimize(vel::insurance::sweepPurchaseSizes(plan, contract, rate, ctx));
}
BENCHMARK(PurchaseSweepComprehensiveCouple)->Unit(benchmark::kMillisecond);

// Risk 5, with and without a 100,000 premium: two or three backtests over the first
// built-in market series.
void RiskShiftComprehensiveCouple(benchmark::State& state) {
  const auto plan = insuranceBenchPlan();
  const auto refData = vel::refdata::bundledRefData();
  vel::insurance::RiskShiftArgs args;
  args.risk = 5;
  args.currentYear = kInsuranceBenchYear;
  args.annuityPremium = static_cast<double>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(vel::insurance::computeRiskShift(plan, refData, args));
}
BENCHMARK(RiskShiftComprehensiveCouple)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);

void TaxWrapperComprehensiveCouple(benchmark::State& state) {
  const auto plan = insuranceBenchPlan();
  const auto refData = vel::refdata::bundledRefData();
  const auto sources = vel::insurance::taxWrapperSources(plan);
  if (sources.empty()) {
    state.SkipWithError("the example plan holds no taxable account");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(
        vel::insurance::compareTaxWrapper(plan, refData, sources.front(), 50000, kInsuranceBenchYear));
}
BENCHMARK(TaxWrapperComprehensiveCouple)->Unit(benchmark::kMillisecond);

void CoarseNeedCurvesComprehensiveCouple(benchmark::State& state) {
  const auto plan = insuranceBenchPlan();
  const auto ctx = insuranceBenchContext();
  for (auto _ : state) benchmark::DoNotOptimize(vel::decisions::solveContingencyNeeds(plan, ctx));
}
BENCHMARK(CoarseNeedCurvesComprehensiveCouple)->Unit(benchmark::kMillisecond);

// The options the care comparison offers the plan (self-insure, traditional, hybrid,
// partial for the comprehensive couple), against eight years in a private room.
std::vector<vel::refdata::FundingOption> insuranceBenchCareOptions(const vel::plan::Plan& plan) {
  vel::insurance::LtcOptionInputs in;
  in.currentYear = kInsuranceBenchYear;
  std::vector<vel::refdata::FundingOption> out;
  for (const vel::Json& j : vel::insurance::ltcFundingOptions(plan, in).options) {
    vel::refdata::FundingOption o;
    vel::schema::Context ctx;
    if (vel::refdata::parseFundingOption(j, o, ctx)) out.push_back(std::move(o));
  }
  return out;
}

vel::care::CareComparisonArgs insuranceBenchCareArgs() {
  vel::care::CareComparisonArgs a;
  a.currentYear = kInsuranceBenchYear;
  a.sharedLivingFactor = 1.6;
  a.scenario = {vel::refdata::CareScenarioKey::severe, "Severe", "8 years, nursing home (private)", "", 8, 129575, ""};
  return a;
}

// state.range(0): 1 for the comparison alone, 4 for the market run (bad, as planned,
// good, a crash as care starts).
void CareOptionsComprehensiveCouple(benchmark::State& state) {
  const auto plan = insuranceBenchPlan();
  const auto refData = vel::refdata::bundledRefData();
  const auto options = insuranceBenchCareOptions(plan);
  state.counters["columns"] = static_cast<double>(options.size());
  std::vector<vel::care::CareComparisonArgs> bands(1, insuranceBenchCareArgs());
  if (state.range(0) == 4) {
    bands.assign(4, insuranceBenchCareArgs());
    bands[0].returnDeltaPct = -0.012;
    bands[2].returnDeltaPct = 0.012;
    bands[3].careYearCrashPct = 0.25;
  }
  for (auto _ : state)
    for (const auto& args : bands)
      benchmark::DoNotOptimize(vel::insurance::compareFundingOptions(plan, refData, options, args, std::nullopt, {}));
}
BENCHMARK(CareOptionsComprehensiveCouple)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
