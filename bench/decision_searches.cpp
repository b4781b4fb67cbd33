// Decision-search speed on the 40-year couple: the exhaustive monthly claim grid
// (97 × 97 full projections; one row is timed as well, for the cost of a cell), the
// claim ascent, the Roth conversion and withdrawal-order optimisers, the Roth
// workroom's analysis and its conversion and withdrawal grid, the
// retirement-timing scan, the survivor cover and tax searches, the annuity comparison,
// the joint claim and conversion search, the two-frame strategy search and the
// adaptive standard at 200 paths, and the claim workroom's household searches (the
// every-month pair, the full-plan ranking, the longevity check), each on one thread.
#include <benchmark/benchmark.h>

#include "bench_plans.hpp"

#include "decisions/adaptive_standard.hpp"
#include "decisions/annuity.hpp"
#include "decisions/asset_location.hpp"
#include "decisions/claim_ages.hpp"
#include "decisions/claim_check.hpp"
#include "decisions/claim_conversion.hpp"
#include "decisions/claim_room.hpp"
#include "decisions/comparison.hpp"
#include "decisions/confidence.hpp"
#include "decisions/contribution_ladder.hpp"
#include "decisions/joint_grid.hpp"
#include "decisions/on_track.hpp"
#include "decisions/retirement_timing.hpp"
#include "decisions/roth_conversions.hpp"
#include "decisions/roth_room.hpp"
#include "decisions/strategy_search.hpp"
#include "decisions/survivor_cover.hpp"
#include "decisions/survivor_tax.hpp"
#include "decisions/withdrawal_order.hpp"
#include "insurance/annuity_decision.hpp"
#include "insurance/contract.hpp"
#include "lib/error.hpp"
#include "plan/examples.hpp"
#include "plan/load.hpp"

namespace {

using namespace vel::decisions;

// Reads and parses the plan file again on each call, and throws if the file cannot be read or the
// plan has issues. The benchmarks call it before their timed loop, so neither cost enters a
// figure.
vel::plan::Plan couplePlan() { return vel::bench::couplePlanRecord(); }

// The year is fixed at 2026 rather than taken from the clock, so the searches cover the same years
// whenever they run. Benchmarks that call this inside their loop also time the building of the
// context.
SearchContext context() { return SearchContext{vel::refdata::bundledRefData(), 2026, nullptr}; }

// The couple's Social Security records (bench/plans/couple-40-years.json).
const ClaimMember kSam{"ss1", 2900, 67, 1962};
// The ids must match the income streams in the plan file: they are how a search finds whose claim
// to move, as where kSam.streamId is passed on its own below.
const ClaimMember kKim{"ss2", 1800, 67, 1964};

// The last two arguments are a half-open range of rows, so 48 and 49 give the single row 48, the
// middle one of rows 0 to 96.
void ClaimGridRowCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto ctx = context();
  for (auto _ : state) benchmark::DoNotOptimize(claimGridRows(plan, ctx, kSam, kKim, 48, 49));
  // The count is the cells projected over all iterations; kIsRate divides it by the measured time
  // and kInvert turns cells per second into seconds per cell. With 10 iterations in 9.7 seconds,
  // 970 cells make 100 a second, shown as 0.01 seconds each. It has to follow the loop, when the
  // iteration count is final.
  state.counters["perCell"] = benchmark::Counter(static_cast<double>(state.iterations()) * kClaimGridSize,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ClaimGridRowCouple40Years)->Unit(benchmark::kMillisecond);

void ClaimGridFullCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto ctx = context();
  // The range 0 to kClaimGridSize takes in each row, 97 × 97 = 9,409 cells, so this should cost
  // about 97 times the single row above.
  for (auto _ : state) benchmark::DoNotOptimize(claimGridRows(plan, ctx, kSam, kKim, 0, kClaimGridSize));
}
// One iteration is fixed here, which stops the library from choosing a count of its own. The
// figure is therefore a single sample and varies more between runs than the averaged ones.
BENCHMARK(ClaimGridFullCouple40Years)->Unit(benchmark::kMillisecond)->Iterations(1);

void ClaimAscentCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto ctx = context();
  // A coordinate ascent moves one spouse's age at a time from a starting pair, here 67 and 67. The
  // number of projections depends on that start, so another pair would give a figure that cannot
  // be set beside earlier ones.
  for (auto _ : state) benchmark::DoNotOptimize(claimCoordinateAscent(plan, ctx, kSam, kKim, 67, 67));
}
BENCHMARK(ClaimAscentCouple40Years)->Unit(benchmark::kMillisecond);

void RothOptimizerCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto ctx = context();
  for (auto _ : state) benchmark::DoNotOptimize(runRothOptimizer(plan, ctx));
}
BENCHMARK(RothOptimizerCouple40Years)->Unit(benchmark::kMillisecond);

// The Roth workroom's analysis: the standard strategies twice (the second time in the
// gap years) with survivor runs, and the explored setting against none.
void RothAnalysisCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto ctx = context();
  // This is a copy, so changing the strategy leaves the plan as loaded and the analysis still sees
  // the household's own setting beside the explored one. The other conversion settings stay as the
  // plan has them.
  auto explored = plan.retirement.rothConversion;
  explored.strategy = vel::plan::RothConversionStrategy::fillBracket;
  for (auto _ : state) benchmark::DoNotOptimize(analyzeRothConversion(plan, explored, ctx));
}
BENCHMARK(RothAnalysisCouple40Years)->Unit(benchmark::kMillisecond);

void JointConversionWithdrawalGridCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto ctx = context();
  for (auto _ : state) benchmark::DoNotOptimize(jointConversionWithdrawalGrid(plan, ctx));
}
BENCHMARK(JointConversionWithdrawalGridCouple40Years)->Unit(benchmark::kMillisecond);

// The five asset-location arrangements, each projected whole.
void AssetLocationCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto ctx = context();
  for (auto _ : state) benchmark::DoNotOptimize(compareAssetLocations(plan, ctx));
}
BENCHMARK(AssetLocationCouple40Years)->Unit(benchmark::kMillisecond);

// The Roth or pre-tax ladder: five splits of the HSA saver's 401(k) deferral.
void RothLadderHsaSaver(benchmark::State& state) {
  const auto plan = vel::plan::buildExamplePlan("hsa-hdhp-saver", "2026-01-01T00:00:00.000Z");
  const auto ctx = context();
  // "k1" has to be the id of the deferral in this example plan, which is a different household
  // from the couple used elsewhere here.
  for (auto _ : state) benchmark::DoNotOptimize(rothLadder(plan, "k1", ContributionFraming::equalAfterTaxCost, ctx));
}
BENCHMARK(RothLadderHsaSaver)->Unit(benchmark::kMillisecond);

void WithdrawalOrderCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto ctx = context();
  for (auto _ : state) benchmark::DoNotOptimize(runWithdrawalOrderOptimizer(plan, ctx));
}
BENCHMARK(WithdrawalOrderCouple40Years)->Unit(benchmark::kMillisecond);

void RetirementScanCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto ctx = context();
  // The range is worked out once, outside the loop, and from the same year as the context, so the
  // figure is the scan alone and both agree on where the projection starts.
  const YearRange range = retirementScanRange(plan, ctx.currentYear);
  for (auto _ : state) benchmark::DoNotOptimize(scanRetirementYears(plan, ctx, range.fromYear, range.toYear));
}
BENCHMARK(RetirementScanCouple40Years)->Unit(benchmark::kMillisecond);

void SurvivorCoverCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto ctx = context();
  for (auto _ : state) benchmark::DoNotOptimize(solveContingencyNeeds(plan, ctx));
}
BENCHMARK(SurvivorCoverCouple40Years)->Unit(benchmark::kMillisecond)->Iterations(1);

void SurvivorTaxCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto ctx = context();
  for (auto _ : state) benchmark::DoNotOptimize(survivorTaxDeltas(plan, ctx, vel::plan::IndividualId::primary));
}
BENCHMARK(SurvivorTaxCouple40Years)->Unit(benchmark::kMillisecond);

void AnnuityCompareCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto ctx = context();
  AnnuityPurchase purchase;
  purchase.premium = 150000;
  // The id must name an account in the plan file. The income of 900 a month is 10,800 a year, or
  // 7.2 % of the 150,000 premium.
  purchase.fundingAccountId = "brk";
  purchase.monthlyIncome = 900;
  purchase.startYear = 2027;
  purchase.taxQualification = AnnuityTaxQualification::nonqualified;
  for (auto _ : state) benchmark::DoNotOptimize(compareGuaranteedIncomePurchase(plan, purchase, ctx));
}
BENCHMARK(AnnuityCompareCouple40Years)->Unit(benchmark::kMillisecond);

// The contract panel's nonqualified purchase from the couple's brokerage account.
vel::insurance::GuaranteedIncomeContract benchContract() {
  vel::insurance::GuaranteedIncomeContract c;
  // Premium, account, income and start year repeat those of the purchase in
  // AnnuityCompareCouple40Years. Change them together, or the two comparisons stop describing the
  // same purchase.
  c.premium = 150000;
  c.fundingAccountId = "brk";
  c.monthlyIncome = 900;
  c.startYear = 2027;
  c.ownedBy = vel::insurance::ContractOwner::primary;
  c.taxQualification = vel::insurance::ContractTaxQualification::nonqualified;
  c.provenance.kind = vel::insurance::ContractSourceMode::quote;
  return c;
}

// One edit of a contract input: the comparison and the coverage before and after.
void AnnuityContractEditCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto ctx = context();
  const auto contract = benchContract();
  for (auto _ : state) {
    const auto cmp = vel::insurance::comparePurchase(plan, contract, ctx);
    // The comparison can come back empty, and its plans may be read only when it is not. An
    // iteration without a result skips the coverage step, so the figure covers both steps only
    // while the contract is accepted.
    if (cmp)
      benchmark::DoNotOptimize(
          vel::insurance::contractFloors(plan, cmp->plans.withAnnuity, ctx.refData, ctx.currentYear));
  }
}
BENCHMARK(AnnuityContractEditCouple40Years)->Unit(benchmark::kMillisecond);

void AnnuitySensitivityCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto ctx = context();
  const auto contract = benchContract();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        vel::insurance::annuitySensitivity(plan, contract, vel::health::ClientObjective::income_certainty, ctx));
}
BENCHMARK(AnnuitySensitivityCouple40Years)->Unit(benchmark::kMillisecond);

void AnnuitySweepCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto ctx = context();
  const auto contract = benchContract();
  // The third argument is the monthly income per dollar of premium, 0.006, by which other purchase
  // sizes can be priced: 50,000 would pay 300 a month. The .0 matters, since 900 / 150000 in
  // integers is 0.
  for (auto _ : state)
    benchmark::DoNotOptimize(vel::insurance::sweepPurchaseSizes(plan, contract, 900.0 / 150000, ctx));
}
BENCHMARK(AnnuitySweepCouple40Years)->Unit(benchmark::kMillisecond);

void ClaimAndConversionCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto ctx = context();
  for (auto _ : state) benchmark::DoNotOptimize(searchClaimAndConversion(plan, ctx));
}
BENCHMARK(ClaimAndConversionCouple40Years)->Unit(benchmark::kMillisecond)->Iterations(1);

// The two frames the workroom can pass: as planned, and retiring two years later.
void StrategySearchTwoFramesCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto ctx = context();
  // The second frame is set relative to the plan's own retirement year, so it follows the plan
  // file: a start in 2030 would be tried again as 2032.
  const StrategySearchOptions options{{asPlannedFrame(plan), retireInFrame(plan.retirement.startYear + 2)}};
  for (auto _ : state) benchmark::DoNotOptimize(searchStrategies(plan, ctx, options));
}
BENCHMARK(StrategySearchTwoFramesCouple40Years)->Unit(benchmark::kMillisecond)->Iterations(1);

void AdaptiveStandard200PathsCouple40Years(benchmark::State& state) {
  // The couple's essentials outlast their savings on too many paths as they stand, so
  // the search would stop at its first test: the balances are tripled.
  auto plan = couplePlan();
  for (auto& inv : plan.investments) {
    inv.balance *= 3;
    // The basis grows with the balance to keep the taxable share of the account. A balance of
    // 100,000 with a basis of 60,000 is 40 % gain, and so is 300,000 with 180,000; tripling the
    // balance alone would make it 80 %. Accounts without a recorded basis stay without one.
    if (inv.costBasis) *inv.costBasis *= 3;
  }
  const auto ctx = context();
  AdaptiveStandardOptions o;
  o.sharedLivingFactor = 1.6;
  o.leverMaxCutPct = 0.2;
  // The path count is part of the benchmark's name, so the two have to change together.
  o.nPaths = 200;
  o.stdDev = 0.12;
  for (auto _ : state) benchmark::DoNotOptimize(solveAdaptiveStandard(plan, ctx, o));
}
BENCHMARK(AdaptiveStandard200PathsCouple40Years)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

void StrategyConfidence200PathsCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  // The candidate is a separate plan in which Sam claims at 70 and Kim at 67; the loaded plan
  // stays as the baseline it is measured against.
  const auto candidate = withClaimAges(plan, kSam, 70, kKim, 67);
  vel::risk::MonteCarloOptions draw;
  draw.nPaths = 200;
  draw.stdDev = 0.12;
  // A fixed seed makes each iteration and each run draw the same paths, so a change in the figure
  // comes from the code and not from the draw.
  draw.seed = 20260810;
  for (auto _ : state)
    benchmark::DoNotOptimize(strategyConfidence(plan, candidate, context(), draw, ConfidenceMetric::terminalNetWorth));
}
BENCHMARK(StrategyConfidence200PathsCouple40Years)->Unit(benchmark::kMillisecond)->Iterations(1);

void OnTrackLeversCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  for (auto _ : state) benchmark::DoNotOptimize(solveOnTrack(plan, context(), OnTrackTarget::floorHolds));
}
BENCHMARK(OnTrackLeversCouple40Years)->Unit(benchmark::kMillisecond);

void ClaimBreakEvenCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  const auto ctx = context();
  // The sweep's specification is derived from the plan once, before timing; the loop then covers
  // the search and the comparisons it asks for.
  const BreakEvenSpec spec = lifeExpectancyBreakEvenSpec(plan);
  for (auto _ : state)
    benchmark::DoNotOptimize(findBreakEven(plan, spec, [&](const vel::plan::Plan& swept) {
      // The search calls this back with its altered plan. The comparison has to use that one and
      // not the outer plan, which would give the same answer at each point of the sweep and hide
      // any crossing between claiming at 62 and at 70.
      return claimAgeComparison(swept, ctx, kSam.streamId, {{"age-62", 62}, {"age-70", 70}});
    }));
}
BENCHMARK(ClaimBreakEvenCouple40Years)->Unit(benchmark::kMillisecond);

void QuickClaimSearchCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  for (auto _ : state) benchmark::DoNotOptimize(quickClaimSearch(plan, context(), kSam, kKim));
}
BENCHMARK(QuickClaimSearchCouple40Years)->Unit(benchmark::kMillisecond)->Iterations(1);

void ClaimBenchmarksCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  // The row is computed before the loop because only its first cell is needed, as the pair to be
  // set against the benchmarks. Inside the loop its 97 projections would be counted in the figure.
  const auto row = claimGridRows(plan, context(), kSam, kKim, 48, 49);
  for (auto _ : state) benchmark::DoNotOptimize(claimBenchmarks(plan, context(), kSam, kKim, row.cells[0], 67, 67));
}
BENCHMARK(ClaimBenchmarksCouple40Years)->Unit(benchmark::kMillisecond);

// The claim workroom's three background searches, as the page's worker runs them.
void HouseholdMonthlyPairCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  // Unlike the grid searches, this one gets no member records, so the claims it searches come from
  // the plan itself.
  for (auto _ : state) benchmark::DoNotOptimize(householdMonthlyPair(plan, context(), {}));
}
BENCHMARK(HouseholdMonthlyPairCouple40Years)->Unit(benchmark::kMillisecond);

void HouseholdRankingCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  for (auto _ : state) benchmark::DoNotOptimize(rankHouseholdClaimPairs(plan, context(), {}));
}
// Three fixed passes, reported as their average, bound the run time while smoothing the figure a
// little more than a single pass would.
BENCHMARK(HouseholdRankingCouple40Years)->Unit(benchmark::kMillisecond)->Iterations(3);

void LongevityConfidenceCouple40Years(benchmark::State& state) {
  const auto plan = couplePlan();
  // The same pair of claim ages as in StrategyConfidence200PathsCouple40Years, so both confidence
  // checks judge one candidate against one baseline.
  const auto candidate = withClaimAges(plan, kSam, 70, kKim, 67);
  for (auto _ : state) benchmark::DoNotOptimize(longevityConfidence(plan, candidate, context()));
}
BENCHMARK(LongevityConfidenceCouple40Years)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
