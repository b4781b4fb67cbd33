/*
 * Compares the risk reading behind the guardrails with one obtained by running the complete
 * projection. auditRiskRails picks baseline years that still hold money, reads the reference risk
 * for each, then projects a fixed-spending copy of the plan over many drawn paths that branch off
 * at that year. The share of failing runs is the engine's risk. Both readings are classified
 * against the same triggers, and samples where the outcomes differ are also listed as
 * disagreements.
 */
#include "risk/reliability.hpp"

#include <algorithm>
#include <cmath>

#include "lib/schedule.hpp"
#include "projection/compile.hpp"
#include "projection/compile_helpers.hpp"
#include "risk/draws.hpp"
#include "risk/surface.hpp"

namespace vel::risk {
namespace {

// Both triggers are inclusive and cut is tested first. With a cut trigger of 0.3 and a raise
// trigger of 0.1, a risk of 0.3 cuts, 0.1 raises and 0.2 does neither.
std::optional<std::string> classify(double risk, const RiskAuditOptions& o) {
  if (risk >= o.cutTriggerRisk) return "cut";
  if (risk <= o.raiseTriggerRisk) return "raise";
  return std::nullopt;
}

// The inner path re-rooted at the sampled year's offset s: the plan's own rates before
// it, the drawn path from it on.
ReturnPath rerooted(const ReturnPath& inner, const engine::RateTable& ownReturn, const engine::RateTable& ownInflation,
                    int64_t s, int64_t horizon, int64_t before) {
  // Past its end a drawn path repeats its last value; `missing` serves only for an empty path.
  auto drawn = [](const std::vector<double>& v, int64_t i, double missing) {
    if (v.empty()) return missing;
    return i < static_cast<int64_t>(v.size()) ? v[static_cast<size_t>(i)] : v.back();
  };
  // Offsets count from the plan's start, while the drawn path counts from s: with s = 10, offset
  // 12 reads the third drawn return.
  auto returnAt = [&](int64_t t) {
    return t < s ? engine::rateForYearOffset(ownReturn, t) : drawn(inner.returns, t - s, 0);
  };
  // Unlike returns, inflation falls back to the plan's own rate once the drawn values run out.
  // Call it only when inner.inflation is set, as the block below does.
  auto inflationAt = [&](int64_t t) {
    const double own = engine::rateForYearOffset(ownInflation, t);
    if (t < s) return own;
    const std::vector<double>& v = *inner.inflation;
    return t - s < static_cast<int64_t>(v.size()) ? v[static_cast<size_t>(t - s)] : own;
  };
  ReturnPath out;
  for (int64_t t = 0; t < horizon; ++t) out.returns.push_back(returnAt(t));
  // Years ahead of the plan's start have offsets -before to -1 and go into separate lists. If s is
  // negative, drawing begins among them: with s = -2 and before = 3, offset -3 keeps the plan's
  // rate and -2 takes the first drawn one.
  if (before > 0) {
    out.returnsBeforeStart.emplace();
    for (int64_t t = -before; t < 0; ++t) out.returnsBeforeStart->push_back(returnAt(t));
  }
  if (inner.inflation) {
    out.inflation.emplace();
    for (int64_t t = 0; t < horizon; ++t) out.inflation->push_back(inflationAt(t));
    if (before > 0) {
      out.inflationBeforeStart.emplace();
      for (int64_t t = -before; t < 0; ++t) out.inflationBeforeStart->push_back(inflationAt(t));
    }
  }
  return out;
}

}  // namespace

RiskAuditResult auditRiskRails(const plan::Plan& plan, const engine::SimulationResult& baseline,
                               const ProjectionInputs& projection, const RiskSurface& surface,
                               const HistoricalReturnSeries* series, const RiskAuditOptions& options,
                               const Progress& onProgress) {
  const double equity = options.allocation ? options.allocation->stocks : 0.6;
  const std::string& failureDefinition = surface.provenance.failureDefinition;
  const engine::EnginePlan compiled = engine::compilePlan(plan);

  std::vector<size_t> candidates;
  // A year qualifies when at least one account ends it above zero; years with nothing left are not
  // sampled.
  for (size_t i = 0; i < baseline.yearResults.size(); ++i) {
    const auto& balances = baseline.yearResults[i].endingBalances;
    if (std::any_of(balances.begin(), balances.end(), [](double b) { return b > 0; })) candidates.push_back(i);
  }
  std::vector<size_t> sampled;
  // Spreads the samples evenly with a whole-number step: 40 candidates for 12 samples give step 3
  // and positions 0, 3, up to 33, where the count limit ends the loop. With fewer candidates than
  // samples the step is 1 and all of them are taken.
  const size_t step = std::max<size_t>(1, candidates.size() / static_cast<size_t>(options.sampleStates));
  for (size_t i = 0; i < candidates.size() && static_cast<int64_t>(sampled.size()) < options.sampleStates; i += step)
    sampled.push_back(candidates[i]);

  // The rails are not applied inside the check.
  plan::Plan test = plan;
  plan::FixedSpending fixed;
  test.retirement.spendingPolicy = plan::SpendingPolicy{fixed};
  const int64_t start = plan.retirement.startYear, horizon = plan.retirement.horizonYears;
  const int64_t first = baseline.yearResults.empty() ? start : baseline.yearResults.front().year;
  // The number of baseline years before the plan's start; the drawn paths need rates for these
  // too.
  const int64_t before = std::max<int64_t>(0, start - first);
  const engine::RateTable ownReturn = engine::rateTableOf(plan.retirement.targetReturn);
  const engine::RateTable ownInflation = engine::rateTableOf(plan.retirement.inflation);

  RiskAuditResult out;
  for (size_t a = 0; a < sampled.size(); ++a) {
    const engine::YearResult& y = baseline.yearResults[sampled[a]];
    RiskAuditSample s{};
    s.year = y.year;
    s.portfolio = 0;
    for (double b : y.endingBalances) s.portfolio += b;
    using C = engine::IncomeCategory;
    s.guaranteedIncome =
        y.income.byCategory[static_cast<int>(C::socialSecurity)] + y.income.byCategory[static_cast<int>(C::pension)] +
        y.income.byCategory[static_cast<int>(C::annuity)] + y.income.byCategory[static_cast<int>(C::vaBenefit)];
    s.plannedSpend = y.budget;
    const double draw = std::max(0.0, y.actualWithdrawal);
    s.yearsRemaining = static_cast<double>(std::max<int64_t>(0, start + horizon - y.year));
    s.realDrawGrowth = engine::realDrawGrowthFromBaseline(compiled, baseline, y.year);
    // A draw of 40,000 from 1,000,000 gives 0.04; a total that is not above zero is treated as a
    // rate of 1.
    s.netWithdrawalRate = s.portfolio > 0 ? draw / s.portfolio : 1;
    s.surfaceRisk = lookupRisk(surface, RiskQuestion{.yearsRemaining = s.yearsRemaining,
                                                     .netWithdrawalRate = s.netWithdrawalRate,
                                                     .equity = equity,
                                                     .realDrawGrowth = s.realDrawGrowth});

    MonteCarloOptions inner;
    inner.nPaths = options.innerPaths;
    inner.stdDev = options.stdDev;
    // Each sample gets its own repeatable seed; the third uses the base seed plus 2 * 7919 =
    // 15838.
    inner.seed = options.seed + static_cast<double>(a) * kAuditSeedStep;
    if (series) {
      inner.model = "bootstrap";
      inner.series = *series;
    }
    inner.allocation = options.allocation;
    const std::vector<ReturnPath> paths = generateReturnPaths(plan, inner);
    double failed = 0;
    for (const ReturnPath& path : paths) {
      // Up to the sampled year the runs share the plan's own rates, so they part ways only from
      // that year on.
      const ReturnPath r = rerooted(path, ownReturn, ownInflation, y.yearIndex, horizon, before);
      const PlanRun run = projectPlanCopy(applyReturnPath(test, r), projection, first);
      bool fails;
      if (failureDefinition == "essentialsUnfunded") {
        // The projection takes the baseline's first year as the present, but the floor question is
        // asked from the sampled year; only this copy's current year is changed.
        PlanRun atYear = run;
        atYear.currentYear = y.year;
        fails = !floorCheck(atYear).floorHeldFullHorizon;
      } else {
        fails = !run.result.summary.moneyLastedFullHorizon;
      }
      failed += fails ? 1 : 0;
    }
    // 45 failing runs out of 300 give 0.15.
    s.engineRisk = paths.empty() ? 0 : failed / static_cast<double>(paths.size());
    if (y.spendingPolicy && y.spendingPolicy->guardrails && y.spendingPolicy->guardrails->risk)
      s.railRisk = y.spendingPolicy->guardrails->risk->current;
    // The risk recorded by the rails during the baseline takes precedence; the surface lookup
    // stands in when there is none. The gap and surfaceFires below both follow this reference.
    const double reference = s.railRisk.value_or(s.surfaceRisk);
    // Positive when the engine sees more risk than the reference: 0.22 against 0.15 gives 0.07.
    // worstGap keeps the size without the sign.
    s.gap = s.engineRisk - reference;
    s.surfaceFires = classify(reference, options);
    s.engineFires = classify(s.engineRisk, options);
    out.worstGap = std::max(out.worstGap, std::fabs(s.gap));
    // Compares outcomes, not figures, so a wide gap within the same band is no disagreement. The
    // copy has to be taken before the sample is moved into out.samples.
    if (s.surfaceFires != s.engineFires) out.disagreements.push_back(s);
    out.samples.push_back(std::move(s));
    if (onProgress) onProgress(static_cast<int64_t>(a + 1), static_cast<int64_t>(sampled.size()));
  }
  out.provenance = RiskAuditProvenance{.sampledStates = static_cast<int64_t>(out.samples.size()),
                                       .innerPaths = options.innerPaths,
                                       .seed = options.seed,
                                       .surfaceFingerprint = surface.fingerprint,
                                       .failureDefinition = failureDefinition};
  return out;
}

}  // namespace vel::risk
