// Risk analysis at the boundary: seeded draws, Monte Carlo, the cohort backtest, the
// built-in market history, the risk surface and the plan's own risk, the guardrails
// reliability check and joint mortality. A plan argument is read through the plan schema once; every
// path and cohort then runs the typed projection.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "projection/compile.hpp"
#include "refdata/life_table.hpp"
#include "refdata/store.hpp"
#include "risk/backtest.hpp"
#include "risk/draws.hpp"
#include "risk/history.hpp"
#include "risk/monte_carlo.hpp"
#include "risk/monte_carlo_share.hpp"
#include "risk/mortality.hpp"
#include "risk/plan_risk.hpp"
#include "risk/providers.hpp"
#include "risk/reliability.hpp"
#include "risk/surface.hpp"

namespace vel::risk {
namespace {

using namespace ssa::args;

// The reference data and, unless `riskSurface` is given as null, the built-in risk
// surface and series, so risk-based plans run with their rails on every path.
ProjectionInputs projectionArgs(const Json& a) {
  ProjectionInputs in;
  in.refData = refdata::refDataFromArgs(a);
  const bool noSurface = a.is_object() && a.contains("riskSurface") && a.at("riskSurface").is_null();
  if (!noSurface) in.risk = builtInProjectionRisk();
  return in;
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
  return toJson(runMonteCarloPaths(planRecord(a), projectionArgs(a), monteCarloArg(a), bindings::progressReporter()));
}

// {plan, refData?, opts, from, to}: paths [from, to) of the run as a share, for a
// worker that projects its part of the paths.
Json exportRunMonteCarloShare(const Json& a) {
  return toJson(
      packMonteCarloShare(runMonteCarloPathRange(planRecord(a), projectionArgs(a), monteCarloArg(a), integer(a, "from"),
                                                 integer(a, "to"), bindings::progressReporter())));
}

// {shares, nPaths}: the result of the shares of every worker, in path order; equal to
// the result of one run over all the paths.
Json exportSummarizeMonteCarloShares(const Json& a) {
  std::vector<MonteCarloShare> shares;
  for (const Json& v : list(a, "shares")) {
    schema::Context ctx;
    MonteCarloShare s;
    if (!parseMonteCarloShare(v, s, ctx)) throw Error(recordIssuesReport("shares", ctx.issues));
    shares.push_back(std::move(s));
  }
  const int64_t nPaths = integer(a, "nPaths");
  return toJson(summarizeMonteCarlo(unpackMonteCarloShares(shares, nPaths), nPaths));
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

// ---------------------------------------------------------------------------
// The risk surface, the plan's own risk and the reliability check

RiskDrawState drawStateArg(const Json& a) { return record(a, "state", parseRiskDrawState); }

// {surface?}: the given surface, else the built-in one.
RiskSurface surfaceArg(const Json& a) {
  return find(a, "surface") ? record(a, "surface", parseRiskSurface) : builtInRiskSurface();
}

Json exportGetRiskSurface(const Json&) { return toJson(builtInRiskSurface()); }
Json exportRiskSeries(const Json&) {
  const RiskSeriesRef ref = builtInRiskSeries();
  return {{"series", toJson(*ref.series)}, {"seriesId", ref.seriesId}};
}

// {series? | seriesId?, nPaths?, seed?, blockYears?, failureDefinition?}
Json exportSolveRiskSurface(const Json& a) {
  const HistoricalReturnSeries series =
      find(a, "series") ? record(a, "series", parseHistoricalReturnSeries) : historicalSeriesById(text(a, "seriesId"));
  SurfaceSolveOptions o;
  o.seriesId = text(a, "seriesId", series.id);
  o.nPaths = optInteger(a, "nPaths").value_or(o.nPaths);
  o.seed = numberOr(a, "seed", o.seed);
  o.blockYears = optInteger(a, "blockYears").value_or(o.blockYears);
  o.failureDefinition = text(a, "failureDefinition", o.failureDefinition);
  return toJson(solveRiskSurface(series, o));
}

Json exportRiskSurfaceFingerprint(const Json& a) {
  return riskSurfaceFingerprint(record(a, "provenance", parseRiskSurfaceProvenance));
}
Json exportLookupRisk(const Json& a) { return lookupRisk(surfaceArg(a), record(a, "question", parseRiskQuestion)); }
Json exportRiskAtCapital(const Json& a) { return riskAtCapital(surfaceArg(a), drawStateArg(a), number(a, "capital")); }
Json exportCapitalForRisk(const Json& a) {
  return orNull(capitalForRisk(surfaceArg(a), drawStateArg(a), number(a, "risk")));
}
Json exportSpendForRisk(const Json& a) {
  return orNull(spendForRisk(surfaceArg(a), drawStateArg(a), number(a, "risk"), number(a, "capital")));
}

// {plan, refData?, currentYear?, seriesId?, equityShare?, nPaths?, seed?, blockYears?}:
// the plan's risk from its baseline (the plan projected without rails).
Json exportComputePlanRisk(const Json& a) {
  const engine::EnginePlan plan = engine::compilePlan(planRecord(a));
  engine::SimulateOptions o;
  o.refData = refdata::refDataFromArgs(a);
  o.currentYear = optInteger(a, "currentYear");
  o.validateInput = false;
  const engine::SimulationResult baseline = engine::simulate(plan, o);
  const HistoricalReturnSeries& series = historicalSeriesById(text(a, "seriesId"));
  PlanRiskOptions p;
  p.seriesId = series.id;
  p.equityShare = numberOr(a, "equityShare", engine::portfolioEquityShare(plan, plan.startYear));
  p.nPaths = optInteger(a, "nPaths").value_or(p.nPaths);
  p.seed = numberOr(a, "seed", p.seed);
  p.blockYears = optInteger(a, "blockYears").value_or(p.blockYears);
  return toJson(computePlanRisk(plan, baseline, series, p));
}

PlanRisk planRiskArg(const Json& a) { return record(a, "planRisk", parsePlanRisk); }
Json exportPlanRiskAtCapital(const Json& a) {
  return orNull(
      planRiskAtCapital(planRiskArg(a), integer(a, "year"), number(a, "capital"), numberOr(a, "spendMultiplier", 1)));
}
Json exportCapitalAtPlanRisk(const Json& a) {
  return orNull(
      capitalAtPlanRisk(planRiskArg(a), integer(a, "year"), number(a, "risk"), numberOr(a, "spendMultiplier", 1)));
}
Json exportSpendMultiplierAtPlanRisk(const Json& a) {
  return orNull(spendMultiplierAtPlanRisk(planRiskArg(a), integer(a, "year"), number(a, "capital"), number(a, "risk")));
}
Json exportSpendMultiplierVsBaseline(const Json& a) {
  return orNull(spendMultiplierVsBaseline(planRiskArg(a), integer(a, "year"), number(a, "spending")));
}
Json exportBaselineSpendForYear(const Json& a) {
  return orNull(baselineSpendForYear(planRiskArg(a), integer(a, "year")));
}
Json exportPlanRiskFingerprint(const Json& a) { return planRiskFingerprint(planRiskArg(a)); }

// {plan, refData?, surface?, seriesId? (bootstrap; none: the normal model), options}:
// the baseline is the plan projected with validation off and no current year.
Json exportAuditRiskRails(const Json& a) {
  const plan::Plan plan = planRecord(a);
  const ProjectionInputs inputs = projectionArgs(a);
  const PlanRun baseline = projectPlanCopy(plan, inputs, std::nullopt);
  const std::optional<std::string> seriesId = optText(a, "seriesId");
  const HistoricalReturnSeries* series = seriesId ? &historicalSeriesById(*seriesId) : nullptr;
  return toJson(auditRiskRails(plan, baseline.result, inputs, surfaceArg(a), series,
                               record(a, "options", parseRiskAuditOptions), bindings::progressReporter()));
}

// ---------------------------------------------------------------------------
// Mortality

const refdata::PeriodLifeTable& lifeTable() { return refdata::ssaPeriodLifeTable(); }

std::optional<Sex> sexArg(const Json& a) {
  const std::optional<std::string> s = optText(a, "sex");
  Sex sex;
  if (s && fromString(*s, sex)) return sex;
  return std::nullopt;
}

Json exportDeathProbability(const Json& a) { return deathProbability(lifeTable(), number(a, "age"), sexArg(a)); }
Json exportDeathAgeDistribution(const Json& a) {
  return toJson(deathAgeDistribution(lifeTable(), number(a, "currentAge"), sexArg(a)));
}
Json exportDeathAgeDistributionFor(const Json& a) {
  return toJson(deathAgeDistributionFor(lifeTable(), record(a, "person", parseMortalityPerson)));
}
Json exportNormalCdf(const Json& a) { return normalCdf(number(a, "x")); }
Json exportNormalCdfErfc(const Json& a) { return normalCdfErfc(number(a, "x")); }
Json exportInverseNormalCdf(const Json& a) {
  const double x = inverseNormalCdf(number(a, "p"));
  return std::isfinite(x) ? Json(x) : Json(nullptr);
}
Json exportCopulaJointDistribution(const Json& a) {
  Json out = Json::array();
  for (const auto& row :
       copulaJointDistribution(numberList(a, "marginalA"), numberList(a, "marginalB"), number(a, "rho")))
    out.push_back(numbers(row));
  return out;
}
Json exportHouseholdSurvivorWeights(const Json& a) {
  schema::Context ctx;
  SurvivorWeightsInput in;
  if (!parseSurvivorWeightsInput(a, in, ctx)) throw Error(recordIssuesReport("householdSurvivorWeights", ctx.issues));
  return toJson(householdSurvivorWeights(lifeTable(), in));
}
Json exportWithFirstDeathProbability(const Json& a) {
  return toJson(withFirstDeathProbability(record(a, "weights", parseSurvivorWeights), number(a, "p")));
}

Json drawsJson(const std::vector<std::vector<std::optional<int64_t>>>& draws) {
  Json out = Json::array();
  for (const auto& d : draws) {
    Json ages = Json::array();
    for (const auto& age : d) ages.push_back(orNull(age));
    out.push_back(std::move(ages));
  }
  return out;
}
std::vector<std::optional<int64_t>> agesOf(const Json& list, const char* key) {
  std::vector<std::optional<int64_t>> out;
  if (!list.is_array()) throw Error(std::string("The value of ") + key + " must be a list.");
  for (const Json& v : list) out.push_back(v.is_null() ? std::nullopt : std::optional<int64_t>(toInteger(v, key)));
  return out;
}

Json exportDrawDeathAges(const Json& a) {
  schema::Context ctx;
  DeathAgeDrawOptions o;
  if (!parseDeathAgeDrawOptions(a, o, ctx)) throw Error(recordIssuesReport("drawDeathAges", ctx.issues));
  return drawsJson(drawDeathAges(lifeTable(), o));
}
Json exportPlanWithDeathAges(const Json& a) {
  return plan::toJson(planWithDeathAges(planRecord(a), agesOf(list(a, "deathAges"), "deathAges")));
}
Json exportMaxHorizonForDraws(const Json& a) {
  std::vector<std::vector<std::optional<int64_t>>> draws;
  for (const Json& d : list(a, "draws")) draws.push_back(agesOf(d, "draws"));
  return maxHorizonForDraws(planRecord(a), draws);
}

}  // namespace

VEL_EXPORT("mulberry32", exportMulberry32);
VEL_EXPORT("gaussianDraws", exportGaussianDraws);
VEL_EXPORT("blockBootstrap", exportBlockBootstrap);
VEL_EXPORT("generateReturnPaths", exportGenerateReturnPaths);
VEL_EXPORT("applyReturnPath", exportApplyReturnPath);
VEL_EXPORT("runMonteCarloPaths", exportRunMonteCarloPaths);
VEL_EXPORT("runMonteCarloShare", exportRunMonteCarloShare);
VEL_EXPORT("summarizeMonteCarloShares", exportSummarizeMonteCarloShares);
VEL_EXPORT("percentile", exportPercentile);
VEL_EXPORT("spendingCutStats", exportSpendingCutStats);
VEL_EXPORT("historicalSeries", exportHistoricalSeries);
VEL_EXPORT("historicalSeriesById", exportHistoricalSeriesById);
VEL_EXPORT("defaultBacktestAllocation", exportDefaultBacktestAllocation);
VEL_EXPORT("runCohortBacktest", exportRunCohortBacktest);
VEL_EXPORT("quickBacktest", exportQuickBacktest);
VEL_EXPORT("unadjustedSpendPath", exportUnadjustedSpendPath);

VEL_EXPORT("getRiskSurface", exportGetRiskSurface);
VEL_EXPORT("riskSeries", exportRiskSeries);
VEL_EXPORT("solveRiskSurface", exportSolveRiskSurface);
VEL_EXPORT("riskSurfaceFingerprint", exportRiskSurfaceFingerprint);
VEL_EXPORT("lookupRisk", exportLookupRisk);
VEL_EXPORT("riskAtCapital", exportRiskAtCapital);
VEL_EXPORT("capitalForRisk", exportCapitalForRisk);
VEL_EXPORT("spendForRisk", exportSpendForRisk);
VEL_EXPORT("computePlanRisk", exportComputePlanRisk);
VEL_EXPORT("planRiskAtCapital", exportPlanRiskAtCapital);
VEL_EXPORT("capitalAtPlanRisk", exportCapitalAtPlanRisk);
VEL_EXPORT("spendMultiplierAtPlanRisk", exportSpendMultiplierAtPlanRisk);
VEL_EXPORT("spendMultiplierVsBaseline", exportSpendMultiplierVsBaseline);
VEL_EXPORT("baselineSpendForYear", exportBaselineSpendForYear);
VEL_EXPORT("planRiskFingerprint", exportPlanRiskFingerprint);
VEL_EXPORT("auditRiskRails", exportAuditRiskRails);
VEL_EXPORT("deathProbability", exportDeathProbability);
VEL_EXPORT("deathAgeDistribution", exportDeathAgeDistribution);
VEL_EXPORT("deathAgeDistributionFor", exportDeathAgeDistributionFor);
VEL_EXPORT("normalCdf", exportNormalCdf);
VEL_EXPORT("normalCdfErfc", exportNormalCdfErfc);
VEL_EXPORT("inverseNormalCdf", exportInverseNormalCdf);
VEL_EXPORT("copulaJointDistribution", exportCopulaJointDistribution);
VEL_EXPORT("householdSurvivorWeights", exportHouseholdSurvivorWeights);
VEL_EXPORT("withFirstDeathProbability", exportWithFirstDeathProbability);
VEL_EXPORT("drawDeathAges", exportDrawDeathAges);
VEL_EXPORT("planWithDeathAges", exportPlanWithDeathAges);
VEL_EXPORT("maxHorizonForDraws", exportMaxHorizonForDraws);

}  // namespace vel::risk
