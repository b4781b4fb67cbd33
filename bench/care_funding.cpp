// Care-funding comparison speed on the richest example plan (the comprehensive
// couple): one option compared with and without the severe care event (three
// living-standard solves and three projections for a couple), for paying from
// savings and for a traditional policy, and the cost-of-care answer (two solves).
#include <benchmark/benchmark.h>

#include "care/comparison.hpp"
#include "plan/examples.hpp"

namespace {

constexpr const char* kNow = "2026-05-01T09:30:00.000Z";

vel::care::FundingOption selfInsure() {
  vel::care::FundingOption o{};
  o.key = "selfInsure";
  o.label = "Pay from savings";
  o.valueIfNeverNeeded = "$0 \u2014 the premiums are gone";
  return o;
}

vel::care::FundingOption traditional() {
  vel::care::FundingOption o = selfInsure();
  o.key = "traditional";
  o.kind = vel::refdata::FundingOptionKind::traditional;
  o.label = "Traditional policy";
  o.annualPremium = 5050;
  o.monthlyBenefit = 4583;
  o.lifetimeMaxBenefit = 165000;
  o.benefitInflationRider = 0.03;
  o.eliminationPeriodDays = 90;
  return o;
}

// The severe event: eight years in a private nursing-home room at the national median.
vel::care::CareComparisonArgs severe() {
  vel::care::CareComparisonArgs a;
  a.currentYear = 2026;
  a.sharedLivingFactor = 1.6;
  a.scenario = {vel::refdata::CareScenarioKey::severe, "Severe", "8 years, nursing home (private)", "", 8, 129575, ""};
  return a;
}

void CompareCareFundingComprehensiveCouple(benchmark::State& state, vel::care::FundingOption option) {
  const auto plan = vel::plan::buildExamplePlan("comprehensive-couple", kNow);
  const auto refData = vel::refdata::bundledRefData();
  for (auto _ : state) benchmark::DoNotOptimize(vel::care::compareCareFunding(plan, refData, option, severe()));
}
BENCHMARK_CAPTURE(CompareCareFundingComprehensiveCouple, selfInsure, selfInsure())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CompareCareFundingComprehensiveCouple, traditional, traditional())->Unit(benchmark::kMillisecond);

void SolveCareAnswerComprehensiveCouple(benchmark::State& state) {
  const auto plan = vel::plan::buildExamplePlan("comprehensive-couple", kNow);
  const auto refData = vel::refdata::bundledRefData();
  for (auto _ : state) benchmark::DoNotOptimize(vel::care::solveCareAnswer(plan, refData, severe(), selfInsure()));
}
BENCHMARK(SolveCareAnswerComprehensiveCouple)->Unit(benchmark::kMillisecond);

}  // namespace
