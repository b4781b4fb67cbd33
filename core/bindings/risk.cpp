// Risk analysis at the boundary: seeded draws, Monte Carlo, the cohort backtest and the
// built-in market history. A plan argument is read through the plan schema once; every
// path and cohort then runs the typed projection.
#include <string>
#include <vector>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "refdata/store.hpp"
#include "risk/backtest.hpp"
#include "risk/draws.hpp"
#include "risk/history.hpp"
#include "risk/monte_carlo.hpp"

namespace vel::risk {
namespace {

using namespace ssa::args;

engine::SimulateOptions projectionArgs(const Json& a) {
  engine::SimulateOptions o;
  o.refData = refdata::refDataFromArgs(a);
  return o;
}

MonteCarloOptions monteCarloArg(const Json& a) { return record(a, "opts", parseMonteCarloOptions); }

Json numbers(const std::vector<double>& v) {
  Json out = Json::array();
  for (double x : v) out.push_back(x);
  return out;
}

std::vector<double> numberList(const Json& a, const char* key) {
  std::vector<double> out;
  for (const Json& v : list(a, key)) out.push_back(toNumber(v, key));
  return out;
}

// {seed, count}: the first `count` uniforms of the generator.
Json exportMulberry32(const Json& a) {
  Mulberry32 g(number(a, "seed"));
  std::vector<double> out;
  for (int64_t i = 0, n = integer(a, "count"); i < n; ++i) out.push_back(g());
  return numbers(out);
}

// {seed, count, mean?, sd?}: `count` successive gaussianDraw calls on one generator.
Json exportGaussianDraws(const Json& a) {
  Mulberry32 g(number(a, "seed"));
  const double mean = numberOr(a, "mean", 0), sd = numberOr(a, "sd", 1);
  std::vector<double> out;
  for (int64_t i = 0, n = integer(a, "count"); i < n; ++i) out.push_back(g.gaussian(mean, sd));
  return numbers(out);
}

// {returns, inflation, n, blockYears, seed}
Json exportBlockBootstrap(const Json& a) {
  Mulberry32 g(number(a, "seed"));
  const BootstrapDraw d = blockBootstrap(numberList(a, "returns"), numberList(a, "inflation"), integer(a, "n"),
                                         integer(a, "blockYears"), g);
  return {{"returns", numbers(d.returns)}, {"inflation", numbers(d.inflation)}};
}

Json exportGenerateReturnPaths(const Json& a) {
  Json out = Json::array();
  for (const ReturnPath& p : generateReturnPaths(planRecord(a), monteCarloArg(a))) out.push_back(toJson(p));
  return out;
}

Json exportApplyReturnPath(const Json& a) {
  return plan::toJson(applyReturnPath(planRecord(a), record(a, "path", parseReturnPath)));
}

// {plan, refData?, opts}
Json exportRunMonteCarloPaths(const Json& a) {
  return toJson(runMonteCarloPaths(planRecord(a), projectionArgs(a), monteCarloArg(a)));
}

// {plan, refData?, opts, from, to}: the outcomes of paths [from, to) of the run, for
// a worker that projects its share of the paths.
Json exportRunMonteCarloPathRange(const Json& a) {
  Json out = Json::array();
  for (const MonteCarloPathOutcome& o :
       runMonteCarloPathRange(planRecord(a), projectionArgs(a), monteCarloArg(a), integer(a, "from"), integer(a, "to")))
    out.push_back(toJson(o));
  return out;
}

// {outcomes, nPaths}: the result of outcomes gathered from every share, in path order.
Json exportSummarizeMonteCarlo(const Json& a) {
  std::vector<MonteCarloPathOutcome> outcomes;
  for (const Json& v : list(a, "outcomes")) {
    schema::Context ctx;
    MonteCarloPathOutcome o;
    if (!parseMonteCarloPathOutcome(v, o, ctx)) throw Error(recordIssuesReport("outcomes", ctx.issues));
    outcomes.push_back(std::move(o));
  }
  return toJson(summarizeMonteCarlo(outcomes, integer(a, "nPaths")));
}

Json exportPercentile(const Json& a) { return percentile(numberList(a, "sorted"), number(a, "p")); }
Json exportSpendingCutStats(const Json& a) { return toJson(spendingCutStats(numberList(a, "series"))); }

Json exportHistoricalSeries(const Json&) {
  Json out = Json::array();
  for (const HistoricalReturnSeries& s : historicalSeries()) out.push_back(toJson(s));
  return out;
}
Json exportHistoricalSeriesById(const Json& a) { return toJson(historicalSeriesById(text(a, "id"))); }
Json exportDefaultBacktestAllocation(const Json&) { return toJson(defaultBacktestAllocation()); }

// {plan, refData?, series? (a series record, else seriesId, else the first), options}
Json exportRunCohortBacktest(const Json& a) {
  const HistoricalReturnSeries series =
      find(a, "series") ? record(a, "series", parseHistoricalReturnSeries) : historicalSeriesById(text(a, "seriesId"));
  return toJson(
      runCohortBacktest(planRecord(a), projectionArgs(a), series, record(a, "options", parseBacktestOptions)));
}

// {plan, refData?, currentYear}: null when no cohort fits or the backtest fails.
Json exportQuickBacktest(const Json& a) {
  const auto r = quickBacktest(planRecord(a), projectionArgs(a), integer(a, "currentYear"));
  return r ? toJson(*r) : Json(nullptr);
}

Json exportUnadjustedSpendPath(const Json& a) {
  std::vector<CohortPolicyYear> records;
  for (const Json& v : list(a, "records")) {
    schema::Context ctx;
    CohortPolicyYear y;
    if (!parseCohortPolicyYear(v, y, ctx)) throw Error(recordIssuesReport("records", ctx.issues));
    records.push_back(std::move(y));
  }
  Json out = Json::array();
  for (const auto& v : unadjustedSpendPath(records)) out.push_back(orNull(v));
  return out;
}

}  // namespace

VEL_EXPORT("mulberry32", exportMulberry32);
VEL_EXPORT("gaussianDraws", exportGaussianDraws);
VEL_EXPORT("blockBootstrap", exportBlockBootstrap);
VEL_EXPORT("generateReturnPaths", exportGenerateReturnPaths);
VEL_EXPORT("applyReturnPath", exportApplyReturnPath);
VEL_EXPORT("runMonteCarloPaths", exportRunMonteCarloPaths);
VEL_EXPORT("runMonteCarloPathRange", exportRunMonteCarloPathRange);
VEL_EXPORT("summarizeMonteCarlo", exportSummarizeMonteCarlo);
VEL_EXPORT("percentile", exportPercentile);
VEL_EXPORT("spendingCutStats", exportSpendingCutStats);
VEL_EXPORT("historicalSeries", exportHistoricalSeries);
VEL_EXPORT("historicalSeriesById", exportHistoricalSeriesById);
VEL_EXPORT("defaultBacktestAllocation", exportDefaultBacktestAllocation);
VEL_EXPORT("runCohortBacktest", exportRunCohortBacktest);
VEL_EXPORT("quickBacktest", exportQuickBacktest);
VEL_EXPORT("unadjustedSpendPath", exportUnadjustedSpendPath);

}  // namespace vel::risk
