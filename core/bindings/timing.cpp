// The timing workrooms' core at the boundary: claim-age writes to a plan, the ages and
// end age of the claim research tools. Records are written through their generated
// writers (core/decisions/schema/timing.yaml).
#include <cmath>

#include "bindings/args.hpp"
#include "bindings/decision_args.hpp"
#include "bindings/registry.hpp"
#include "decisions/claim_check.hpp"
#include "decisions/claim_edits.hpp"
#include "decisions/comparison.hpp"
#include "decisions/confidence.hpp"
#include "decisions/estate.hpp"
#include "decisions/on_track.hpp"
#include "lib/error.hpp"

namespace vel::decisions {
namespace {

using namespace vel::ssa::args;

// The page's clock in milliseconds (Date.now(), about 1.8e12), which names a new
// lump-sum entry; whole and within the range a double holds exactly.
int64_t nowMsOf(const Json& args) {
  const double ms = number(args, "nowMs");
  if (ms != std::floor(ms) || std::fabs(ms) > 9e15)
    throw Error("The value of nowMs must be a whole number of milliseconds.");
  return static_cast<int64_t>(ms);
}

Json applyClaimAgeJson(const Json& args) {
  return plan::toJson(applyClaimAge(planRecord(args), text(args, "streamId"), optNumber(args, "age"), nowMsOf(args)));
}

Json applyClaimPairJson(const Json& args) {
  return plan::toJson(applyClaimPair(planRecord(args), number(args, "ageA"), number(args, "ageB"), nowMsOf(args)));
}

Json applyRetroactiveLumpSumJson(const Json& args) {
  return plan::toJson(
      applyRetroactiveLumpSum(planRecord(args), text(args, "streamId"), number(args, "monthsElected"), nowMsOf(args)));
}

Json comparisonClaimAgesJson(const Json& args) {
  return Json(
      comparisonClaimAges(number(args, "fra"), optNumber(args, "currentAge"), optNumber(args, "householdGridAge")));
}

Json defaultProjectionEndAgeJson(const Json& args) {
  const plan::Plan p = planRecord(args);
  const plan::Individual* person = nullptr;
  if (const auto id = optText(args, "personId")) {
    for (const plan::Individual& i : p.individuals)
      if (plan::toString(i.id) == *id) person = &i;
    if (!person) throw Error("The plan has no person \"" + *id + "\".");
  }
  return toJson(defaultProjectionEndAge(p, person, refdata::refDataFromArgs(args), integer(args, "currentYear")));
}

// --- staged comparison ----------------------------------------------------------------

Json comparisonStampJson(const Json& args) {
  std::vector<KeyedOutcome> options;
  for (const Json& o : list(args, "options")) options.push_back({text(o, "key"), summaryOf(object(o, "summary"))});
  return Json(comparisonStamp(options));
}

BreakEvenSpec specOf(const Json& args, const plan::Plan& plan, const char* key) {
  const std::string kind = text(args, key);
  if (kind == "lifeExpectancy") return lifeExpectancyBreakEvenSpec(plan);
  if (kind == "return") return returnBreakEvenSpec();
  throw Error("The break-even assumption must be \"lifeExpectancy\" or \"return\".");
}

Json breakEvenSpecJson(const Json& args) {
  const BreakEvenSpec spec = specOf(args, planRecord(args), "kind");
  BreakEvenSpecInfo info;
  fromString(text(args, "kind"), info.kind);
  info.label = spec.label;
  fromString(spec.unit, info.unit);
  info.lo = spec.lo;
  info.hi = spec.hi;
  info.resolution = spec.resolution;
  return toJson(info);
}

Json constantTargetReturnJson(const Json& args) { return Json(constantTargetReturn(planRecord(args))); }

Json findBreakEvenJson(const Json& args) {
  const plan::Plan plan = planRecord(args);
  const BreakEvenSpec spec = specOf(args, plan, "spec");
  const Json& comparison = object(args, "comparison");
  const std::string kind = text(comparison, "kind");
  SearchContext ctx = contextOf(args);
  ctx.onProgress = nullptr;  // each ranking is a few projections; the sweep reports none
  if (kind == "surrender") {
    const Json& s = object(comparison, "surrender");
    const SurrenderRequest request{text(s, "policyId"), text(s, "destinationAccountId"),
                                   numberOr(s, "assumedOrdinaryTaxRate", kDefaultSurrenderTaxRate),
                                   numberOr(s, "assumedSurrenderChargePct", 0)};
    return toJson(
        findBreakEven(plan, spec, [&](const plan::Plan& swept) { return surrenderOutcomes(swept, ctx, request); }));
  }
  if (kind != "claimAges") throw Error("The comparison to sweep must be of kind \"claimAges\" or \"surrender\".");
  const std::string streamId = text(comparison, "streamId");
  std::vector<ClaimAgeChoice> choices;
  for (const Json& o : list(comparison, "options")) choices.push_back({text(o, "key"), number(o, "age")});
  return toJson(findBreakEven(
      plan, spec, [&](const plan::Plan& swept) { return claimAgeComparison(swept, ctx, streamId, choices); }));
}

// Rows {age, terminalBalance, peakNetWorth, totalTaxesPaid, moneyLastedFullHorizon,
// summary, plan}, one per age.
Json simulateClaimAgesJson(const Json& args) {
  std::vector<double> ages;
  for (const Json& a : list(args, "ages")) ages.push_back(toNumber(a, "ages"));
  Json out = Json::array();
  for (const ClaimAgeRun& r : simulateClaimAges(planRecord(args), contextOf(args), text(args, "streamId"), ages))
    out.push_back(Json{{"age", r.age},
                       {"terminalBalance", r.summary.terminalBalance},
                       {"peakNetWorth", r.summary.peakNetWorth},
                       {"totalTaxesPaid", r.summary.totalTax},
                       {"moneyLastedFullHorizon", r.summary.moneyLastedFullHorizon},
                       {"summary", summaryJson(r.summary)},
                       {"plan", plan::toJson(r.plan)}});
  return out;
}

Json solveOptionStandardsJson(const Json& args) {
  std::vector<plan::Plan> plans;
  for (const Json& p : list(args, "plans")) plans.push_back(planRecord(Json{{"plan", p}}));
  const auto standards = solveOptionStandards(plans, contextOf(args), numberOr(args, "terminalFloorTodayDollars", 0),
                                              numberOr(args, "sharedLivingFactor", 1.6));
  Json out = Json::array();
  for (const auto& s : standards)
    out.push_back(s ? toJson(OptionStandard{s->householdYear1Today, s->floorInfeasible}) : Json(nullptr));
  return out;
}

Json buildOptionRankingJson(const Json& args) {
  std::vector<RankingInput> options;
  for (const Json& o : list(args, "options")) {
    RankingInput in;
    in.key = text(o, "key");
    in.label = text(o, "label");
    in.summary = summaryOf(object(o, "summary"));
    in.standard = standardOf(o);
    in.fit = optText(o, "fit");
    const std::string effort = text(o, "effort", "one-time");
    if (!fromString(effort, in.effort)) throw Error("The option's effort \"" + effort + "\" is not known.");
    options.push_back(std::move(in));
  }
  const auto ranking = buildOptionRanking(options);
  return ranking ? toJson(*ranking) : Json(nullptr);
}

// --- paired market check ---------------------------------------------------------------

ConfidenceMetric metricOf(const Json& args) {
  const std::string name = text(args, "metric", "terminalNetWorth");
  ConfidenceMetric m{};
  if (!fromString(name, m)) throw Error("The confidence metric \"" + name + "\" is not known.");
  return m;
}

Json strategyConfidenceJson(const Json& args) {
  return toJson(strategyConfidence(planRecord(args, "current"), planRecord(args, "candidate"), contextOf(args),
                                   record(args, "draw", risk::parseMonteCarloOptions), metricOf(args)));
}

// --- on track ----------------------------------------------------------------------------

OnTrackTarget targetOf(const Json& args) {
  const std::string name = text(args, "target", "floorHolds");
  OnTrackTarget t{};
  if (!fromString(name, t)) throw Error("The on-track target \"" + name + "\" is not known.");
  return t;
}

Json solveOnTrackJson(const Json& args) {
  return toJson(solveOnTrack(planRecord(args), contextOf(args), targetOf(args)));
}

Json returnVerdictBandJson(const Json& args) {
  return toJson(returnVerdictBand(number(args, "required"), number(args, "assumed")));
}

Json applySpendingLeverJson(const Json& args) {
  return plan::toJson(applySpendingLever(planRecord(args), number(args, "monthlyChange")));
}

// --- claim-age check ----------------------------------------------------------------------

std::vector<ClaimGridCell> cellsOf(const Json& args) {
  std::vector<ClaimGridCell> cells;
  for (const Json& c : list(args, "cells"))
    cells.push_back({static_cast<int>(integer(c, "i")), static_cast<int>(integer(c, "j")), number(c, "ageA"),
                     number(c, "ageB"), number(c, "terminalBalance"), numberOr(c, "lifetimeRealSpending", 0),
                     optInteger(c, "yearsFullyFunded").value_or(0)});
  return cells;
}

// The caps of the plan's modeled death, when a plan and both members are given.
ClaimCaps capsOf(const Json& args) {
  if (!find(args, "plan")) return {};
  return claimCapsOf(
      survivorClaimModel(planRecord(args), memberOf(args, "a").birthYear, memberOf(args, "b").birthYear));
}

Json bestCellJson(const Json& args) {
  const auto best = bestCell(cellsOf(args), capsOf(args));
  return best ? gridCellJson(*best) : Json(nullptr);
}

Json topCellsJson(const Json& args) {
  Json out = Json::array();
  const auto count = static_cast<size_t>(optInteger(args, "count").value_or(kLeaderboardSize));
  for (const ClaimGridCell& c : topCells(cellsOf(args), count, capsOf(args))) out.push_back(gridCellJson(c));
  return out;
}

Json measureAgreementJson(const Json& args) { return toJson(measureAgreement(cellsOf(args), capsOf(args))); }

Json claimBenchmarksJson(const Json& args) {
  const plan::Plan plan = planRecord(args);
  const ClaimMember a = memberOf(args, "a"), b = memberOf(args, "b");
  const auto [currentA, currentB] = currentClaimPair(plan, a, b);
  return toJson(claimBenchmarks(plan, contextOf(args), a, b, cellsOf(args), currentA, currentB, capsOf(args)));
}

Json quickClaimSearchJson(const Json& args) {
  return toJson(quickClaimSearch(planRecord(args), contextOf(args), memberOf(args, "a"), memberOf(args, "b")));
}

Json survivorClaimModelJson(const Json& args) {
  const auto m = survivorClaimModel(planRecord(args), integer(args, "birthYearA"), integer(args, "birthYearB"));
  if (!m) return nullptr;
  return Json{{"deceased", m->deceased == ssa::DiesFirst::a ? "a" : "b"},
              {"deathAge", m->deathAge},
              {"weights",
               {{"pBothAlive", m->weights.pBothAlive},
                {"pADiesFirst", m->weights.pADiesFirst},
                {"pBDiesFirst", m->weights.pBDiesFirst},
                {"conditionalDeathAgeA", m->weights.conditionalDeathAgeA},
                {"conditionalDeathAgeB", m->weights.conditionalDeathAgeB}}}};
}

Json claimPairsJson(const Json& args) {
  const Json& g = object(args, "grid");
  ssa::HouseholdClaimGrid grid;
  for (const Json& row : list(g, "grid")) grid.grid.push_back(row.get<std::vector<double>>());
  grid.ages = list(g, "ages").get<std::vector<double>>();
  if (grid.grid.size() != grid.ages.size()) throw Error("The claim grid must have one row for each of its ages.");
  for (const auto& row : grid.grid)
    if (row.size() != grid.ages.size()) throw Error("The claim grid must have one column for each of its ages.");
  std::optional<size_t> count;
  if (const auto c = optInteger(args, "count")) count = static_cast<size_t>(std::max<int64_t>(0, *c));
  Json out = Json::array();
  for (const ClaimPair& p : claimPairs(grid, count, optNumber(args, "maxAgeA"), optNumber(args, "maxAgeB")))
    out.push_back(Json{{"ageA", p.ageA}, {"ageB", p.ageB}, {"ssDollars", p.ssDollars}});
  return out;
}

}  // namespace

VEL_EXPORT("bestCell", bestCellJson);
VEL_EXPORT("topCells", topCellsJson);
VEL_EXPORT("measureAgreement", measureAgreementJson);
VEL_EXPORT("claimBenchmarks", claimBenchmarksJson);
VEL_EXPORT("quickClaimSearch", quickClaimSearchJson);
VEL_EXPORT("survivorClaimModel", survivorClaimModelJson);
VEL_EXPORT("claimPairs", claimPairsJson);
VEL_EXPORT("solveOnTrack", solveOnTrackJson);
VEL_EXPORT("returnVerdictBand", returnVerdictBandJson);
VEL_EXPORT("applySpendingLever", applySpendingLeverJson);
VEL_EXPORT("strategyConfidence", strategyConfidenceJson);
VEL_EXPORT("comparisonStamp", comparisonStampJson);
VEL_EXPORT("breakEvenSpec", breakEvenSpecJson);
VEL_EXPORT("constantTargetReturn", constantTargetReturnJson);
VEL_EXPORT("findBreakEven", findBreakEvenJson);
VEL_EXPORT("simulateClaimAges", simulateClaimAgesJson);
VEL_EXPORT("solveOptionStandards", solveOptionStandardsJson);
VEL_EXPORT("buildOptionRanking", buildOptionRankingJson);
VEL_EXPORT("applyClaimAge", applyClaimAgeJson);
VEL_EXPORT("applyClaimPair", applyClaimPairJson);
VEL_EXPORT("applyRetroactiveLumpSum", applyRetroactiveLumpSumJson);
VEL_EXPORT("comparisonClaimAges", comparisonClaimAgesJson);
VEL_EXPORT("defaultProjectionEndAge", defaultProjectionEndAgeJson);

}  // namespace vel::decisions
