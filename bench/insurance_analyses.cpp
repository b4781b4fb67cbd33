// The lifetime income, survivor protection and care analyses on the 40-year couple
// (bench/plans/couple-40-years.json, plan:0) and the richest example plan (the
// comprehensive couple, plan:1): a contract edit (pricing and the objective reading with
// and without the contract, four projections), the sensitivity cases, the purchase
// sweep, the portfolio-risk reading (three historical backtests with a premium), the
// tax-wrapper comparison, both spouses' coarse survivor need curves, and the care
// comparison: one option, every option the plan is offered (with the practice's two
// starter rate cards, six columns for the comprehensive couple) with its four-market
// run, and the "what would it take" answer.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_plans.hpp"
#include "care/comparison.hpp"
#include "refdata/care.hpp"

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

// state.range(0): 0 for the 40-year couple, 1 for the comprehensive couple.
vel::plan::Plan insuranceBenchPlan(const benchmark::State& state) {
  if (state.range(0) == 0) return vel::bench::couplePlanRecord();
  return vel::plan::buildExamplePlan("comprehensive-couple", kInsuranceBenchNow);
}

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

void ContractEdit(benchmark::State& state) {
  const auto plan = insuranceBenchPlan(state);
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
BENCHMARK(ContractEdit)->ArgName("plan")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void AnnuitySensitivity(benchmark::State& state) {
  const auto plan = insuranceBenchPlan(state);
  const auto ctx = insuranceBenchContext();
  const auto contract = insuranceBenchContract(plan);
  for (auto _ : state)
    benchmark::DoNotOptimize(vel::insurance::annuitySensitivity(plan, contract, kBenchObjective, ctx));
}
BENCHMARK(AnnuitySensitivity)->ArgName("plan")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void PurchaseSweep(benchmark::State& state) {
  const auto plan = insuranceBenchPlan(state);
  const auto ctx = insuranceBenchContext();
  const auto contract = insuranceBenchContract(plan);
  const double rate = contract.premium > 0 ? contract.monthlyIncome / contract.premium : 0;
  if (!vel::insurance::sweepPurchaseSizes(plan, contract, rate, ctx)) state.SkipWithError("nothing to sweep");
  for (auto _ : state) benchmark::DoNotOptimize(vel::insurance::sweepPurchaseSizes(plan, contract, rate, ctx));
}
BENCHMARK(PurchaseSweep)->ArgName("plan")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Risk 5, with and without a 100,000 premium: two or three backtests over the first
// built-in market series.
void RiskShift(benchmark::State& state) {
  const auto plan = insuranceBenchPlan(state);
  const auto refData = vel::refdata::bundledRefData();
  vel::insurance::RiskShiftArgs args;
  args.risk = 5;
  args.currentYear = kInsuranceBenchYear;
  args.annuityPremium = static_cast<double>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(vel::insurance::computeRiskShift(plan, refData, args));
}
BENCHMARK(RiskShift)->ArgNames({"plan", "premium"})->ArgsProduct({{0, 1}, {0, 100000}})->Unit(benchmark::kMillisecond);

void TaxWrapper(benchmark::State& state) {
  const auto plan = insuranceBenchPlan(state);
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
BENCHMARK(TaxWrapper)->ArgName("plan")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void CoarseNeedCurves(benchmark::State& state) {
  const auto plan = insuranceBenchPlan(state);
  const auto ctx = insuranceBenchContext();
  for (auto _ : state) benchmark::DoNotOptimize(vel::decisions::solveContingencyNeeds(plan, ctx));
}
BENCHMARK(CoarseNeedCurves)->ArgName("plan")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The care room's plan: the household's own quote on file (a hybrid policy), so its
// column is offered beside the illustrative ones.
vel::plan::Plan insuranceBenchCarePlan(const benchmark::State& state) {
  auto plan = insuranceBenchPlan(state);
  vel::plan::LtcQuote quote;
  quote.carrier = "Household quote carrier";
  quote.product = "Linked care";
  quote.kind = vel::plan::LtcQuoteKind::hybrid;
  quote.monthlyBenefit = 6000;
  quote.benefitPool = 216000;
  quote.premiumAmount = 4800;
  quote.premiumYears = 10;
  quote.deathBenefit = 100000;
  quote.quotedOn = "2026-04-15";
  plan.ltcQuote = quote;
  return plan;
}

// The options the care comparison offers the plan: self-insure, the illustrative
// policies the household's ages allow, a column for each practice rate card that quotes
// the household (the two starter cards and a second traditional carrier 10 % dearer, all
// approved in the household's state) and the household's own quote. Six columns for the
// comprehensive couple.
std::vector<vel::refdata::FundingOption> insuranceBenchCareOptions(const vel::plan::Plan& plan) {
  vel::insurance::LtcOptionInputs in;
  in.currentYear = kInsuranceBenchYear;
  in.rateCards = vel::refdata::starterRateCards();
  for (const auto& card : vel::refdata::starterRateCards())
    if (card.kind == vel::refdata::LtcRateCardKind::traditional) {
      auto dearer = card;
      dearer.id = "bench-second-carrier";
      dearer.carrier = "Second carrier";
      for (auto& row : dearer.grid) row.annualPremium *= 1.1;
      in.rateCards.push_back(std::move(dearer));
    }
  for (auto& card : in.rateCards) card.approvedStates = {plan.taxes.state};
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

// state.range(1): 1 for the comparison alone, 4 for the market run (bad, as planned,
// good, a crash as care starts).
void CareOptions(benchmark::State& state) {
  const auto plan = insuranceBenchCarePlan(state);
  const auto refData = vel::refdata::bundledRefData();
  const auto options = insuranceBenchCareOptions(plan);
  state.counters["columns"] = static_cast<double>(options.size());
  std::vector<vel::care::CareComparisonArgs> bands(1, insuranceBenchCareArgs());
  if (state.range(1) == 4) {
    bands.assign(4, insuranceBenchCareArgs());
    bands[0].returnDeltaPct = -0.012;
    bands[2].returnDeltaPct = 0.012;
    bands[3].careYearCrashPct = 0.25;
  }
  for (auto _ : state)
    for (const auto& args : bands)
      benchmark::DoNotOptimize(vel::insurance::compareFundingOptions(plan, refData, options, args, std::nullopt, {}));
}
BENCHMARK(CareOptions)->ArgNames({"plan", "bands"})->ArgsProduct({{0, 1}, {1, 4}})->Unit(benchmark::kMillisecond);

// One column: paying from savings, as the room refreshes a single option.
void CareOneOption(benchmark::State& state) {
  const auto plan = insuranceBenchCarePlan(state);
  const auto refData = vel::refdata::bundledRefData();
  const auto options = insuranceBenchCareOptions(plan);
  if (options.empty()) {
    state.SkipWithError("the plan is offered no care option");
    return;
  }
  const auto args = insuranceBenchCareArgs();
  for (auto _ : state)
    benchmark::DoNotOptimize(vel::insurance::compareFundingOption(plan, refData, options.front(), args));
}
BENCHMARK(CareOneOption)->ArgName("plan")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// What the severe event would take, paid from savings.
void CareAnswer(benchmark::State& state) {
  const auto plan = insuranceBenchCarePlan(state);
  const auto refData = vel::refdata::bundledRefData();
  const auto options = insuranceBenchCareOptions(plan);
  if (options.empty()) {
    state.SkipWithError("the plan is offered no care option");
    return;
  }
  const auto args = insuranceBenchCareArgs();
  for (auto _ : state) benchmark::DoNotOptimize(vel::care::solveCareAnswer(plan, refData, args, options.front()));
}
BENCHMARK(CareAnswer)->ArgName("plan")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
