/*
 * Runs single projections and reduces their results to figures that searches can compare. A
 * candidate plan is compiled and simulated with the context's year and reference data, and
 * summarize turns the result into a RunSummary. rankOutcomes orders a list of such summaries and
 * has materialityOf grade the lead, and standardGapMonthly then reads that ranking against the
 * same list. The overloads that take a SearchProgress share it across a whole search, which is how
 * a request to stop made after one projection takes effect before the next.
 */
#include "decisions/frame.hpp"

#include <algorithm>

#include "projection/compile.hpp"

namespace vel::decisions {

namespace {

// The one place where simulation options are set, so each of the public projection functions runs
// under the same year, reference data and validation setting and their results can be compared.
engine::SimulationResult project(const engine::EnginePlan& compiled, const SearchContext& ctx) {
  engine::SimulateOptions options;
  options.currentYear = ctx.currentYear;
  options.validateInput = false;
  options.refData = ctx.refData;
  return engine::simulate(compiled, options);
}

}  // namespace

engine::SimulationResult projectCandidate(const plan::Plan& candidate, const SearchContext& ctx) {
  return project(engine::compilePlan(candidate), ctx);
}

engine::SimulationResult projectCompiled(const engine::EnginePlan& compiled, const SearchContext& ctx,
                                         SearchProgress& progress) {
  // The check comes before the work and the count after it. A stop asked for on the last
  // projection therefore doesn't discard its result, because no further checkpoint follows, and a
  // projection that throws isn't counted.
  progress.checkpoint();
  engine::SimulationResult result = project(compiled, ctx);
  progress.step();
  return result;
}

engine::SimulationResult projectCandidate(const plan::Plan& candidate, const SearchContext& ctx,
                                          SearchProgress& progress) {
  progress.checkpoint();
  engine::SimulationResult result = projectCandidate(candidate, ctx);
  progress.step();
  return result;
}

RunSummary summarize(const engine::SimulationResult& result) {
  RunSummary s;
  s.totalTax = result.summary.totalTaxesPaid;
  // Surcharges and premium credits are summed here year by year, while the other figures are
  // copied from the engine's own summary. With no projected years both sums stay 0.
  for (const engine::YearResult& y : result.yearResults) {
    s.irmaaSurcharge += y.irmaa.surchargeAnnual;
    s.acaSubsidy += y.acaSubsidyAnnual;
  }
  s.terminalBalance = result.summary.terminalBalance;
  s.peakNetWorth = result.summary.peakNetWorth;
  s.yearsLasted = result.summary.yearsLasted;
  s.moneyLastedFullHorizon = result.summary.moneyLastedFullHorizon;
  return s;
}

// The credit is subtracted because it lowers what the household pays: 100,000 of tax, 5,000 of
// surcharges and 8,000 of credits give 97,000. The result can be negative when credits exceed the
// rest.
double netTaxCost(const RunSummary& s) { return s.totalTax + s.irmaaSurcharge - s.acaSubsidy; }

double terminalRothBalance(const engine::SimulationResult& result) {
  if (result.yearResults.empty()) return 0;
  const engine::BucketMap& balances = result.yearResults.back().endingBalances;
  double total = 0;
  // Which buckets count as Roth is left to taxClassOf, so this total follows the engine's
  // classification and needs no list of its own.
  for (engine::Bucket b : engine::kCanonicalBucketOrder)
    if (engine::taxClassOf(b) == engine::TaxClass::roth) total += balances[static_cast<size_t>(engine::index(b))];
  return total;
}

double lastYearInvestments(const engine::SimulationResult& result) {
  return result.yearResults.empty() ? 0 : result.yearResults.back().endingTotalInvestments;
}

std::string_view materialityId(Materiality m) {
  switch (m) {
    case Materiality::decisive: return "decisive";
    case Materiality::meaningful: return "meaningful";
    // Noise leaves the switch and shares the final return, so a value outside the enum also reads
    // as noise.
    case Materiality::noise: break;
  }
  return "noise";
}

std::string_view materialityNote(Materiality m) {
  switch (m) {
    case Materiality::decisive: return "";
    case Materiality::meaningful: return "A real but not dramatic difference.";
    case Materiality::noise: break;
  }
  return "This is inside the noise. A 30-year projection isn't precise to better than a few percent — treat these "
         "as a tie and decide on the non-financial factors below.";
}

// Survival is tested first because the balance fraction says little when one option runs out of
// money. Both thresholds are inclusive: 0.05 is decisive, 0.049 meaningful, 0.01 still meaningful
// and 0.009 noise. A missing fraction counts as noise.
Materiality materialityOf(std::optional<double> deltaFraction, bool decidedBySurvival) {
  if (decidedBySurvival) return Materiality::decisive;
  if (!deltaFraction) return Materiality::noise;
  if (*deltaFraction >= 0.05) return Materiality::decisive;
  if (*deltaFraction >= 0.01) return Materiality::meaningful;
  return Materiality::noise;
}

std::optional<RankedComparison> rankOutcomes(const std::vector<ComparedOption>& options) {
  if (options.size() < 2) return std::nullopt;
  // Positions are sorted instead of the options, so winner and runnerUp still index the caller's
  // list.
  std::vector<size_t> order(options.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // For balances of 900,000 that run out, 500,000 that last and 480,000 that last, the order is 1,
  // 2, 0. The lead is then 20,000 / 480,000, about 4.2 %, which is meaningful.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const RunSummary& x = options[a].summary;
    const RunSummary& y = options[b].summary;
    if (x.moneyLastedFullHorizon != y.moneyLastedFullHorizon) return x.moneyLastedFullHorizon;
    return x.terminalBalance > y.terminalBalance;
  });
  RankedComparison r;
  r.winner = order[0];
  r.runnerUp = order[1];
  const RunSummary& w = options[r.winner].summary;
  const RunSummary& u = options[r.runnerUp].summary;
  r.decidedBySurvival = w.moneyLastedFullHorizon != u.moneyLastedFullHorizon;
  // An option that wins on survival may end with the smaller balance, so the lead is held at 0
  // instead of going negative.
  r.terminalDelta = std::max(0.0, w.terminalBalance - u.terminalBalance);
  // A runner-up with nothing left gives no base to divide by, so the fraction stays empty.
  if (u.terminalBalance > 0) r.deltaFraction = r.terminalDelta / u.terminalBalance;
  r.materiality = materialityOf(r.deltaFraction, r.decidedBySurvival);
  return r;
}

std::optional<double> standardGapMonthly(const std::vector<ComparedOption>& options, const RankedComparison& ranked) {
  // The ranking must come from this same list; at() throws when a position lies outside it. The
  // gap may be negative, since the ranking doesn't look at living standards.
  const auto& w = options.at(ranked.winner).standard;
  const auto& u = options.at(ranked.runnerUp).standard;
  if (!w || !u || w->floorInfeasible || u->floorInfeasible) return std::nullopt;
  return (w->householdYear1Today - u->householdYear1Today) / 12;
}

double bequestGoalAmount(const plan::Plan& plan) {
  const plan::BequestGoal& goal = plan.retirement.bequestGoal;
  return goal.enabled && goal.amountTodayDollars > 0 ? goal.amountTodayDollars : 0;
}

size_t bestIndex(const std::vector<double>& values, Better better) {
  size_t best = 0;
  // The strict comparison keeps the earlier index on a tie: for 3, 7, 7 with larger the result is
  // 1.
  for (size_t i = 1; i < values.size(); ++i)
    if (better == Better::larger ? values[i] > values[best] : values[i] < values[best]) best = i;
  return best;
}

std::optional<refdata::Sex> lifeTableSex(const plan::Individual& p) {
  if (!p.sex) return std::nullopt;
  return *p.sex == plan::Sex::female ? refdata::Sex::female : refdata::Sex::male;
}

std::optional<refdata::Ethnicity> lifeTableEthnicity(const plan::Individual& p) {
  // An ethnicity that was not recorded stays empty and is kept apart from one recorded as other.
  if (!p.ethnicity) return std::nullopt;
  switch (*p.ethnicity) {
    case plan::Ethnicity::white: return refdata::Ethnicity::white;
    case plan::Ethnicity::black: return refdata::Ethnicity::black;
    case plan::Ethnicity::hispanic: return refdata::Ethnicity::hispanic;
    case plan::Ethnicity::other: break;
  }
  return refdata::Ethnicity::other;
}

}  // namespace vel::decisions
