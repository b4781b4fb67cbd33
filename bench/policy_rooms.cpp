// The spending-policy and one-off decision rooms on the 40-year couple (plan:0) and the
// richest example plan, the comprehensive couple (plan:1): every spending policy
// compared against the plan's own projection, the living-standard solve, the guardrail
// walk over the historical record, a loan paid down faster against investing and a
// pension against its lump sum rolled over. Set beside bench/wasm/policy.mjs for the
// wasm/native ratio.
#include <benchmark/benchmark.h>

#include "bench_plans.hpp"
#include "decisions/debt_vs_invest.hpp"
#include "decisions/guided.hpp"
#include "decisions/living_standard.hpp"
#include "decisions/pension_lump_sum.hpp"
#include "decisions/policy_outcomes.hpp"
#include "plan/examples.hpp"
#include "practice/guardrails.hpp"
#include "refdata/store.hpp"
#include "risk/plan_runs.hpp"

namespace {

constexpr int64_t kPolicyRoomsYear = 2026;

vel::plan::Plan policyRoomsPlan(const benchmark::State& state) {
  if (state.range(0) == 0) return vel::bench::couplePlanRecord();
  return vel::plan::buildExamplePlan("comprehensive-couple", "2026-05-01T09:30:00.000Z");
}

vel::decisions::SearchContext policyRoomsContext() {
  return vel::decisions::SearchContext{vel::refdata::bundledRefData(), kPolicyRoomsYear, nullptr};
}

vel::risk::ProjectionInputs policyRoomsInputs() {
  vel::risk::ProjectionInputs inputs;
  inputs.refData = vel::refdata::bundledRefData();
  inputs.risk = vel::risk::builtInProjectionRisk();
  return inputs;
}

// As the page asks: the plan's own projection first, then the seven policies.
void PolicyOutcomes(benchmark::State& state) {
  using vel::decisions::PolicyKind;
  const auto plan = policyRoomsPlan(state);
  const auto ctx = policyRoomsContext();
  const std::vector<PolicyKind> kinds = {PolicyKind::fixed,
                                         PolicyKind::fourPercentRule,
                                         PolicyKind::vpw,
                                         PolicyKind::riskBased,
                                         PolicyKind::guytonKlinger,
                                         PolicyKind::adaptiveStandard,
                                         PolicyKind::consumptionSmoothing};
  for (auto _ : state) {
    const auto own = vel::risk::projectPlanCopy(plan, policyRoomsInputs(), kPolicyRoomsYear);
    benchmark::DoNotOptimize(vel::decisions::policyOutcomes(plan, ctx, kinds, &own.result));
  }
}
BENCHMARK(PolicyOutcomes)->ArgName("plan")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void LivingStandardSolve(benchmark::State& state) {
  const auto plan = policyRoomsPlan(state);
  const auto ctx = policyRoomsContext();
  for (auto _ : state) benchmark::DoNotOptimize(vel::decisions::solveLivingStandard(plan, ctx, 1.6, 0));
}
BENCHMARK(LivingStandardSolve)->ArgName("plan")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void GuardrailWalk(benchmark::State& state) {
  const auto plan = policyRoomsPlan(state);
  const auto inputs = policyRoomsInputs();
  for (auto _ : state) benchmark::DoNotOptimize(vel::practice::guardrailWalk(plan, inputs, kPolicyRoomsYear));
}
BENCHMARK(GuardrailWalk)->ArgName("plan")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The guided plan's five steps as the page reads them: the plan projected, then every
// figure over that projection and a living-standard solve made once beforehand (the solve
// is timed on its own above).
void GuidedFigures(benchmark::State& state) {
  const auto plan = policyRoomsPlan(state);
  const auto solved = vel::decisions::solveLivingStandard(plan, policyRoomsContext(), 1.6, 0);
  const std::optional<vel::decisions::GuidedSolve> solve =
      vel::decisions::GuidedSolve{solved.deltaMonthlyToday, solved.floorInfeasible};
  for (auto _ : state) {
    const auto run = vel::risk::projectPlanCopy(plan, policyRoomsInputs(), kPolicyRoomsYear);
    benchmark::DoNotOptimize(vel::decisions::guidedPlanFigures(plan, &run.result, solve, kPolicyRoomsYear));
  }
}
BENCHMARK(GuidedFigures)->ArgName("plan")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The plan's first loan paid $500 a month faster, against investing it in its first
// account that takes a yearly amount.
void DebtVsInvest(benchmark::State& state) {
  const auto plan = policyRoomsPlan(state);
  const auto ctx = policyRoomsContext();
  const auto loans = vel::decisions::debtLoans(plan);
  const auto destinations = vel::decisions::investDestinationIds(plan);
  if (loans.empty() || destinations.empty()) {
    state.SkipWithError("the plan has no loan to pay down or no account to invest in");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(
        vel::decisions::compareDebtToInvesting(plan, ctx, loans.front().key, 500, destinations.front()));
}
BENCHMARK(DebtVsInvest)->ArgName("plan")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The plan's first pension against a $300,000 lump sum rolled into its first pre-tax account.
void LumpSumVsPension(benchmark::State& state) {
  const auto plan = policyRoomsPlan(state);
  const auto ctx = policyRoomsContext();
  const auto streams = vel::decisions::pensionStreamIds(plan);
  const auto destinations = vel::decisions::rolloverDestinationIds(plan);
  if (streams.empty() || destinations.empty()) {
    state.SkipWithError("the plan has no pension or no pre-tax account");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(
        vel::decisions::compareLumpSumToPension(plan, ctx, streams.front(), 300000, destinations.front()));
}
BENCHMARK(LumpSumVsPension)->ArgName("plan")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
