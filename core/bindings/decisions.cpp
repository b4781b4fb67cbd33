// The decision searches, callable by name across the JSON boundary. Each call reads
// the plan through the plan schema once and runs its projections on typed copies;
// `currentYear` is the plan context's year, the one the main projection runs with.
#include <cmath>

#include "bindings/args.hpp"
#include "bindings/decision_args.hpp"
#include "bindings/registry.hpp"
#include "decisions/adaptive_standard.hpp"
#include "decisions/annuity.hpp"
#include "decisions/claim_ages.hpp"
#include "decisions/claim_check.hpp"
#include "decisions/claim_conversion.hpp"
#include "decisions/estate.hpp"
#include "decisions/frame.hpp"
#include "decisions/living_standard.hpp"
#include "decisions/on_track.hpp"
#include "decisions/retirement_timing.hpp"
#include "decisions/roth_conversions.hpp"
#include "decisions/strategy_search.hpp"
#include "decisions/survivor_cover.hpp"
#include "decisions/survivor_tax.hpp"
#include "decisions/what_if_rows.hpp"
#include "health/interactions.hpp"
#include "lib/error.hpp"
#include "projection/result_checks.hpp"
#include "projection/simulate.hpp"
#include "rules/accounts/withdrawal.hpp"

namespace vel::decisions {
namespace {

using namespace vel::ssa::args;

// Writes an empty optional as null so that its key stays in the record: a binding year of 2041
// gives 2041, none gives null. The parentheses matter, because a braced Json{*v} can be taken as a
// list and wrap the value in an array.
template <class T>
Json optionalJson(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

// --- search frame -----------------------------------------------------------------

std::vector<ComparedOption> comparedOptions(const Json& args) {
  // The options keep the order of the caller's list and none is skipped; a bad one raises.
  // rankOutcomesJson depends on this, since it uses positions in this vector to index the raw
  // list.
  std::vector<ComparedOption> options;
  for (const Json& o : list(args, "options")) {
    ComparedOption c;
    c.summary = summaryOf(object(o, "summary"));
    // An option without a living standard is still compared; its standard stays empty.
    c.standard = standardOf(o);
    options.push_back(c);
  }
  return options;
}

// Ranks typed copies of the options but answers with the caller's own objects, so fields that the
// ranking never reads, such as a label or an id, come back untouched.
Json rankOutcomesJson(const Json& args) {
  const std::vector<ComparedOption> options = comparedOptions(args);
  const auto r = rankOutcomes(options);
  // No ranking gives a plain null and not a record with empty fields.
  if (!r) return nullptr;
  // The raw list has the same length and order as the typed options, so a winner at position 2 is
  // the third object the caller sent. Filtering in comparedOptions would break this match.
  const Json& given = list(args, "options");
  return Json{{"winner", given[r->winner]},
              {"runnerUp", given[r->runnerUp]},
              {"terminalDelta", r->terminalDelta},
              {"deltaFraction", optionalJson(r->deltaFraction)},
              {"materiality", std::string(materialityId(r->materiality))},
              {"materialityNote", std::string(materialityNote(r->materiality))},
              {"decidedBySurvival", r->decidedBySurvival},
              {"standardGapMonthly", optionalJson(standardGapMonthly(options, *r))}};
}

// Gives the same judgement as rankOutcomesJson for a caller that already holds the difference.
// deltaFraction may be absent, and decidedBySurvival counts as false unless given.
Json materialityOfJson(const Json& args) {
  const Materiality m = materialityOf(optNumber(args, "deltaFraction"), flag(args, "decidedBySurvival", false));
  return Json{{"materiality", std::string(materialityId(m))}, {"note", std::string(materialityNote(m))}};
}

// --- Roth conversions ---------------------------------------------------------------

RothCandidate rothCandidateOf(const Json& v) {
  // Reads one conversion candidate for the optimizer, the strategy call, the joint search and
  // planForCellJson. Only the kind must be a known word.
  RothCandidate c;
  const std::string kind = text(v, "kind");
  if (!plan::fromString(kind, c.kind)) throw Error("The conversion candidate's kind \"" + kind + "\" is not known.");
  // The two targets have fallbacks, 0 and tier 1, because a candidate carries just the target that
  // its kind uses. rothCandidateJson leaves the other one out, so reading its output back must
  // work without it.
  c.targetRate = numberOr(v, "targetRate", 0);
  c.targetIrmaaTier = optInteger(v, "targetIrmaaTier").value_or(1);
  return c;
}

// Writes a target only for the kind that uses it. A bracket fill at 0.22 goes out with targetRate
// 0.22 and no targetIrmaaTier; other kinds than the two tested here go out with the kind alone.
Json rothCandidateJson(const RothCandidate& c) {
  Json out{{"kind", std::string(plan::toString(c.kind))}};
  if (c.kind == plan::RothConversionStrategy::fillBracket) out["targetRate"] = c.targetRate;
  if (c.kind == plan::RothConversionStrategy::fillIrmaaThreshold) out["targetIrmaaTier"] = c.targetIrmaaTier;
  return out;
}

// No window is different from a window with zero years: the optional stays empty and the strategy
// code decides what that means. A window that is given needs both of its years.
std::optional<ConversionWindow> windowOf(const Json& args) {
  const Json* w = find(args, "window");
  if (!w) return std::nullopt;
  return ConversionWindow{integer(*w, "startYear"), integer(*w, "stopYear")};
}

Json windowJson(const ConversionWindow& w) { return Json{{"startYear", w.startYear}, {"stopYear", w.stopYear}}; }

// The arguments are ignored, since the standard candidates depend on no plan. They are the same
// list that runRothOptimizerJson uses when the caller sends none.
Json rothCandidatesJson(const Json&) {
  Json out = Json::array();
  for (const RothCandidate& c : rothCandidates())
    out.push_back(Json{{"candidate", rothCandidateJson(c)}, {"label", rothStrategyLabel(c)}});
  return out;
}

// Returns the changed plan itself and runs no search here, so it takes no reference data or year.
Json withRothStrategyJson(const Json& args) {
  return plan::toJson(withRothStrategy(planRecord(args), rothCandidateOf(object(args, "candidate")), windowOf(args)));
}

Json runRothOptimizerJson(const Json& args) {
  std::vector<RothCandidate> candidates = rothCandidates();
  if (const Json* given = find(args, "candidates")) {
    // A given list replaces the standard candidates and does not add to them. An empty list
    // therefore leaves no candidate of either source.
    candidates.clear();
    for (const Json& c : *given) candidates.push_back(rothCandidateOf(c));
  }
  const RothResult r = runRothOptimizer(planRecord(args), contextOf(args), candidates, windowOf(args));
  Json rows = Json::array();
  for (const RothRow& row : r.scenarios) {
    Json j{{"label", row.label},
           {"candidate", rothCandidateJson(row.candidate)},
           {"totalTax", row.totalTax},
           {"terminalBalance", row.terminalBalance},
           {"terminalRoth", row.terminalRoth},
           {"peakNetWorth", row.peakNetWorth},
           {"yearsLasted", row.yearsLasted},
           {"totalIrmaa", row.totalIrmaa},
           {"totalAcaSubsidy", row.totalAcaSubsidy},
           {"combinedCost", row.combinedCost},
           {"totalRothConverted", row.totalRothConverted}};
    // These two keys are left out when there is no value, while most other optional values in
    // these bindings are written as null. A reader has to test for the key here.
    if (row.survivorAdjustedTotalTax) j["survivorAdjustedTotalTax"] = *row.survivorAdjustedTotalTax;
    if (row.window) j["window"] = windowJson(*row.window);
    rows.push_back(std::move(j));
  }
  // The four indexes are positions in "scenarios", so the rows above must be written one for one
  // and in the order of r.scenarios. Sorting or dropping a row would make the indexes point at
  // other scenarios.
  return Json{{"scenarios", std::move(rows)},
              {"bestByTerminalIndex", r.bestByTerminalIndex},
              {"bestByTaxIndex", r.bestByTaxIndex},
              {"bestByCombinedCostIndex", r.bestByCombinedCostIndex},
              {"currentIndex", r.currentIndex}};
}

// --- claim ages ---------------------------------------------------------------------

Json withClaimAgesJson(const Json& args) {
  // The members give the stream ids and benefit figures that the change needs; the ages come
  // separately as ageA and ageB, so the same members can be tried at many ages.
  const ClaimMember a = memberOf(args, "a"), b = memberOf(args, "b");
  return plan::toJson(withClaimAges(planRecord(args), a, number(args, "ageA"), b, number(args, "ageB")));
}

// Starts the search from the pair under "from". The caps maxAgeA and maxAgeB are optional and
// independent, so one member can be limited while the other is not.
Json claimCoordinateAscentJson(const Json& args) {
  const ClaimMember a = memberOf(args, "a"), b = memberOf(args, "b");
  const Json& from = object(args, "from");
  // At most 4 passes are asked for unless the caller says otherwise. The reader gives a 64-bit
  // integer, hence the cast to int in the call below.
  const auto maxPasses = optInteger(args, "maxPasses").value_or(4);
  const AscentResult r =
      claimCoordinateAscent(planRecord(args), contextOf(args), a, b, number(from, "ageA"), number(from, "ageB"),
                            optNumber(args, "maxAgeA"), optNumber(args, "maxAgeB"), static_cast<int>(maxPasses));
  return Json{
      {"ageA", r.ageA}, {"ageB", r.ageB}, {"terminalBalance", r.terminalBalance}, {"simulations", r.simulations}};
}

// Runs the pairs the caller chose, each with its ages and an optional ssDollars figure that counts
// as 0 when absent and is written back with the pair.
Json evaluateClaimPairsJson(const Json& args) {
  const ClaimMember a = memberOf(args, "a"), b = memberOf(args, "b");
  std::vector<ClaimPair> pairs;
  for (const Json& p : list(args, "pairs"))
    pairs.push_back({number(p, "ageA"), number(p, "ageB"), numberOr(p, "ssDollars", 0)});
  // Each row carries its whole changed plan, so the answer grows with the number of pairs times
  // the size of the plan. The nested summary has the same seven keys as summaryJson; a field added
  // to one has to be added to the other to keep the shapes equal.
  Json out = Json::array();
  for (const EvaluatedPair& e : evaluateClaimPairs(planRecord(args), contextOf(args), a, b, pairs))
    out.push_back(Json{{"ageA", e.pair.ageA},
                       {"ageB", e.pair.ageB},
                       {"ssDollars", e.pair.ssDollars},
                       {"terminalBalance", e.terminalBalance},
                       {"totalTaxesPaid", e.totalTaxesPaid},
                       {"moneyLastedFullHorizon", e.moneyLastedFullHorizon},
                       {"summary",
                        {{"totalTax", e.summary.totalTax},
                         {"irmaaSurcharge", e.summary.irmaaSurcharge},
                         {"acaSubsidy", e.summary.acaSubsidy},
                         {"terminalBalance", e.summary.terminalBalance},
                         {"peakNetWorth", e.summary.peakNetWorth},
                         {"yearsLasted", e.summary.yearsLasted},
                         {"moneyLastedFullHorizon", e.summary.moneyLastedFullHorizon}}},
                       {"plan", plan::toJson(e.plan)}});
  return out;
}

// Computes one band of the claim grid. claimGridBlocksJson hands out bands with the same fromRow
// and toRow keys, so each block can be the input of one call here.
Json claimGridRowsJson(const Json& args) {
  const ClaimMember a = memberOf(args, "a"), b = memberOf(args, "b");
  const ClaimGridRows r =
      claimGridRows(planRecord(args), contextOf(args), a, b, static_cast<int>(integer(args, "fromRow")),
                    static_cast<int>(integer(args, "toRow")));
  Json cells = Json::array();
  // Rows and cells keep their order, and the answer repeats fromRow and toRow. That is what lets a
  // caller put several bands back together, since the cells are nested by position.
  for (const auto& row : r.cells) {
    Json jr = Json::array();
    for (const ClaimGridCell& c : row) jr.push_back(gridCellJson(c));
    cells.push_back(std::move(jr));
  }
  return Json{{"fromRow", r.fromRow}, {"toRow", r.toRow}, {"cells", std::move(cells)}};
}

// Plans the division of the grid without reading a plan or running a projection. The caller passes
// its core count because this code does not ask the machine for it.
Json claimGridBlocksJson(const Json& args) {
  const auto cores = optInteger(args, "hardwareConcurrency");
  // An absent core count is passed on as empty, leaving the choice to claimGridWorkerCount. The
  // explicit std::optional<int> gives both branches of the conditional a common type, and the cast
  // narrows the reader's 64-bit value.
  const int workers = claimGridWorkerCount(cores ? std::optional<int>(static_cast<int>(*cores)) : std::nullopt);
  Json blocks = Json::array();
  for (const auto& [from, to] : claimGridBlocks(workers)) blocks.push_back(Json{{"fromRow", from}, {"toRow", to}});
  return Json{{"workers", workers}, {"blocks", std::move(blocks)}};
}

// --- retirement timing --------------------------------------------------------------

Json rangeJson(const YearRange& r) { return Json{{"fromYear", r.fromYear}, {"toYear", r.toYear}}; }

// The key is a parameter because the grid scan reads two ranges, "primaryRange" and "spouseRange",
// from the same arguments.
YearRange rangeOf(const Json& args, const char* key) {
  const Json& r = object(args, key);
  return {integer(r, "fromYear"), integer(r, "toYear")};
}

// Shared by the single-year scan and the two-person grid, so a scenario has the same shape in both
// answers and one reader can handle either.
Json timingRowJson(const TimingRow& r) {
  return Json{{"retireYear", r.retireYear},
              {"primaryAgeAtRetirement", r.primaryAgeAtRetirement},
              {"workDrivenIrmaaYears", r.workDrivenIrmaaYears},
              {"workDrivenIrmaaCost", r.workDrivenIrmaaCost},
              {"totalIrmaaSurcharge", r.totalIrmaaSurcharge},
              {"totalTax", r.totalTax},
              {"totalAcaSubsidy", r.totalAcaSubsidy},
              {"combinedCost", r.combinedCost},
              {"terminalBalance", r.terminalBalance},
              {"yearsLasted", r.yearsLasted},
              {"moneyLastedFullHorizon", r.moneyLastedFullHorizon},
              {"planEndYear", r.planEndYear},
              {"horizonYears", r.horizonYears},
              {"movedIncomeStreams", r.movedIncomeStreams}};
}

Json positionJson(const GridPosition& p) { return Json::array({p[0], p[1]}); }

// Gives the range to scan from the plan and the year alone. The caller passes its years on to
// scanRetirementYearsJson as fromYear and toYear; that call does not work them out itself.
Json retirementScanRangeJson(const Json& args) {
  return rangeJson(retirementScanRange(planRecord(args), integer(args, "currentYear")));
}

Json personScanRangeJson(const Json& args) {
  const int64_t person = integer(args, "person");
  // The check comes before the cast to size_t. Without it a person of -1 would turn into a huge
  // index, and 2 would point past the two people a plan can hold here.
  if (person != 0 && person != 1) throw Error("The person must be 0 or 1.");
  return rangeJson(personScanRange(planRecord(args), static_cast<size_t>(person), integer(args, "currentYear")));
}

// Builds the plan for one pair of retirement years without projecting it. The extra fields tell
// the caller what moved along with the years: the number or list of income streams, the horizon
// and the plan's end year.
Json retirementYearVariantJson(const Json& args) {
  const PlanVariant v =
      retirementYearVariant(planRecord(args), integer(args, "primaryYear"), integer(args, "spouseYear"));
  return Json{{"plan", plan::toJson(v.plan)},
              {"movedIncomeStreams", v.movedIncomeStreams},
              {"horizonYears", v.horizonYears},
              {"planEndYear", v.planEndYear}};
}

Json usesSegmentedRatesJson(const Json& args) { return usesSegmentedRates(planRecord(args)); }

// Scans one range of years. As with the optimizer, the best and current indexes are positions in
// "scenarios", so the rows keep the order of the scan.
Json scanRetirementYearsJson(const Json& args) {
  const TimingScan s =
      scanRetirementYears(planRecord(args), contextOf(args), integer(args, "fromYear"), integer(args, "toYear"));
  Json rows = Json::array();
  for (const TimingRow& r : s.scenarios) rows.push_back(timingRowJson(r));
  return Json{{"scenarios", std::move(rows)},
              {"currentIndex", s.currentIndex},
              {"bestByTerminalIndex", s.bestByTerminalIndex},
              {"bestByTaxIndex", s.bestByTaxIndex},
              {"bestByIrmaaIndex", s.bestByIrmaaIndex},
              {"bestByCombinedCostIndex", s.bestByCombinedCostIndex}};
}

// Scans the two ranges against each other, so the work grows with their product: 6 years by 5
// years is 30 combinations, against 6 for a single scan of the first range.
Json scanRetirementGridJson(const Json& args) {
  const TimingGrid g = scanRetirementGrid(planRecord(args), contextOf(args), rangeOf(args, "primaryRange"),
                                          rangeOf(args, "spouseRange"));
  Json cells = Json::array();
  // The cells stay nested as the search returns them, because currentCell and the three best
  // positions are pairs of indexes into this nesting. Flattening the rows would leave those pairs
  // without meaning.
  for (const auto& row : g.cells) {
    Json jr = Json::array();
    for (const TimingCell& c : row)
      jr.push_back(
          Json{{"primaryYear", c.primaryYear}, {"spouseYear", c.spouseYear}, {"scenario", timingRowJson(c.scenario)}});
    cells.push_back(std::move(jr));
  }
  // The best cells are positions and not copies of the cell. There is no best by combined cost
  // here, though the single-year scan has one; each cell's scenario still carries its
  // combinedCost.
  return Json{{"primaryYears", g.primaryYears},
              {"spouseYears", g.spouseYears},
              {"cells", std::move(cells)},
              {"currentCell", positionJson(g.currentCell)},
              {"bestByTerminal", positionJson(g.bestByTerminal)},
              {"bestByTax", positionJson(g.bestByTax)},
              {"bestByIrmaa", positionJson(g.bestByIrmaa)}};
}

// --- living standard and headroom ----------------------------------------------------

Json livingStandardJson(const LivingStandardResult& r) {
  // floorInfeasible and atCeiling qualify the amounts beside them, so a reader should look at both
  // flags before showing the standard as a plain result.
  return Json{{"standardPerAdultYearToday", r.standardPerAdultYearToday},
              {"householdYear1Today", r.householdYear1Today},
              {"currentDiscretionaryToday", r.currentDiscretionaryToday},
              {"deltaMonthlyToday", r.deltaMonthlyToday},
              {"floorInfeasible", r.floorInfeasible},
              {"atCeiling", r.atCeiling},
              {"simCount", r.simCount}};
}

// Solves for one plan. The plan is kept in a local because it is used twice, first for its own
// defaults and then for the solve.
Json solveLivingStandardJson(const Json& args) {
  const plan::Plan plan = planRecord(args);
  // Only the shared-living factor falls back to the plan's own value. The terminal floor falls
  // back to 0 and not to in.terminalFloorTodayDollars, so a caller that wants the plan's floor
  // reads it from adaptiveSolveInputsJson and sends it.
  const SolveInputs in = adaptiveSolveInputs(plan);
  return livingStandardJson(solveLivingStandard(plan, contextOf(args),
                                                numberOr(args, "sharedLivingFactor", in.sharedLivingFactor),
                                                numberOr(args, "terminalFloorTodayDollars", 0)));
}

// {options: [{key, plan}], refData, currentYear, sharedLivingFactor?, terminalFloorTodayDollars?}:
// each key's {householdYear1Today, floorInfeasible}, or null when its plan cannot be
// read or solved.
Json livingStandardsForJson(const Json& args) {
  Json out = Json::object();
  std::vector<KeyedPlan> readable;
  // The key is read outside the try block, so an error there fails the whole call. Only a plan
  // that cannot be read is turned into a null for its option.
  for (const Json& o : list(args, "options")) {
    const std::string key = text(o, "key");
    // The null is written first so that the key is in the answer whatever happens next. A
    // successful solve overwrites it at the end.
    out[key] = nullptr;
    try {
      // With a readable plan under "x" followed by an unreadable one under "x", the first is added
      // here and then erased in the handler, so "x" is not solved and stays null.
      readable.push_back({key, planRecord(o)});
    } catch (const Error&) {
      // An option whose plan cannot be read has no standard, as one whose solve fails
      // (and a later option under the same key replaces an earlier one).
      std::erase_if(readable, [&](const KeyedPlan& k) { return k.key == key; });
    }
  }
  // The floor is passed on as an optional, unlike in solveLivingStandardJson, so an absent floor
  // and a floor of 0 remain two different requests.
  const std::optional<double> floor = find(args, "terminalFloorTodayDollars")
                                          ? std::optional<double>(number(args, "terminalFloorTodayDollars"))
                                          : std::nullopt;
  // The shared-living factor is one value for all the options, with a constant as its fallback, so
  // the standards are solved on the same footing and can be compared.
  for (const auto& [key, standard] :
       livingStandardsFor(readable, contextOf(args), numberOr(args, "sharedLivingFactor", kSharedLivingFactor), floor))
    out[key] = standard ? Json{{"householdYear1Today", standard->householdYear1Today},
                               {"floorInfeasible", standard->floorInfeasible}}
                        : Json(nullptr);
  return out;
}

// `target` "floorHolds" judges each scaled plan by its essentials floor; the money
// lasting the full horizon otherwise.
Json solveSpendingHeadroomJson(const Json& args) {
  // The context is kept in a local because its year is needed twice: by the search and by the test
  // that judges each scaled plan. Both have to use the same year.
  const SearchContext ctx = contextOf(args);
  OnTrackTarget target = OnTrackTarget::moneyLasts;
  // With no name the target stays at moneyLasts. With a name, fromString sets the target, and an
  // unknown one raises before any projection runs.
  if (const auto name = optText(args, "target"); name && !fromString(*name, target))
    throw Error("The headroom target \"" + *name + "\" is not known.");
  const HeadroomResult r = solveSpendingHeadroom(planRecord(args), ctx, onTrackTest(target, ctx.currentYear));
  // currentlySucceeds tells on which side the plan starts. atCeiling and belowFloor mark a search
  // that ended at a limit, and bindingYear is null when there is none to name.
  return Json{{"currentlySucceeds", r.currentlySucceeds},
              {"breakevenMultiplier", r.breakevenMultiplier},
              {"headroomMonthlyToday", r.headroomMonthlyToday},
              {"bindingYear", optionalJson(r.bindingYear)},
              {"atCeiling", r.atCeiling},
              {"belowFloor", r.belowFloor},
              {"simCount", r.simCount}};
}

// Gives the values a caller can send back to the solving calls, so a screen can show the defaults
// and let them be changed before the solve.
Json adaptiveSolveInputsJson(const Json& args) {
  const SolveInputs in = adaptiveSolveInputs(planRecord(args));
  return Json{{"sharedLivingFactor", in.sharedLivingFactor},
              {"terminalFloorTodayDollars", in.terminalFloorTodayDollars},
              {"hasBequestGoal", in.hasBequestGoal},
              {"isCouple", in.isCouple}};
}

// The key solved living standards are kept under: plans with the same key have the
// same standard.
Json livingStandardKeyJson(const Json& args) { return health::livingStandardKey(planRecord(args)); }

// Reads the plan once for the three totals, which keeps them consistent with each other and avoids
// parsing the plan three times.
Json spendingTotalsJson(const Json& args) {
  const plan::Plan plan = planRecord(args);
  return Json{{"optionalBudgetTotal", optionalBudgetTotal(plan)},
              {"requiredBudgetTotal", requiredBudgetTotal(plan)},
              {"annualSpendingToday", annualSpendingToday(plan)}};
}

// --- survivor cover ------------------------------------------------------------------

plan::IndividualId individualOf(const Json& v, const char* key) {
  // The key is a parameter because the callers name the person differently: "personId", "insured",
  // "individualId" and "deceasedId". The message quotes the text that was sent, not the key.
  plan::IndividualId id{};
  const std::string t = text(v, key);
  if (!plan::fromString(t, id)) throw Error("The person \"" + t + "\" is not \"primary\" or \"spouse\".");
  return id;
}

// A person's retirement year set on the people screen, their wages moved with it.
Json withRetirementYearJson(const Json& args) {
  return plan::toJson(withRetirementYear(planRecord(args), individualOf(args, "personId"), integer(args, "year")));
}

// Reads the options of both cover searches. Without "opts" the result is CoverOptions as the
// struct sets it up, and the fallbacks below are not used; they apply only to keys missing from an
// "opts" that is there.
CoverOptions coverOptionsOf(const Json& args) {
  CoverOptions o;
  const Json* opts = find(args, "opts");
  if (!opts) return o;
  const std::string basis = text(*opts, "targetBasis", "smoothedStandard");
  // The other accepted word changes nothing, so the struct's own start value stands for it. This
  // holds only as long as that start value is the smoothed standard; the same goes for the coarse
  // granularity below.
  if (basis == "currentBudget") o.targetBasis = CoverTargetBasis::currentBudget;
  else if (basis != "smoothedStandard") throw Error("The target basis \"" + basis + "\" is not known.");
  const std::string granularity = text(*opts, "granularity", "coarse");
  if (granularity == "fine") o.granularity = DeathYearGranularity::fine;
  else if (granularity != "coarse") throw Error("The granularity \"" + granularity + "\" is not known.");
  o.sharedLivingFactor = numberOr(*opts, "sharedLivingFactor", 1.6);
  // Written as a negated comparison so that NaN is refused too: NaN > 0 is false, whereas a test
  // for <= 0 would let it through. 1.6 passes; 0 and -1 raise.
  if (!(o.sharedLivingFactor > 0)) throw Error("The shared-living factor must be above 0.");
  return o;
}

// Differs from contextOf in where the year comes from: a currentYear inside "opts" wins over the
// one beside it.
SearchContext coverContextOf(const Json& args) {
  SearchContext ctx;
  ctx.refData = refdata::refDataFromArgs(args);
  const Json* opts = find(args, "opts");
  const auto year = opts ? optInteger(*opts, "currentYear") : std::nullopt;
  // With 2030 in "opts" and 2026 at the top level the search runs with 2030. The top-level year is
  // read only when "opts" has none, so a caller that sends it in "opts" may leave the other out.
  ctx.currentYear = year ? *year : integer(args, "currentYear");
  ctx.onProgress = bindings::progressReporter();
  return ctx;
}

// Writes the full curve. needCurveOf reads back only the insured, the peak and three fields of
// each point, so a curve sent in again loses its deathAge, inForceFaceToday, targetBasis and
// simCount. The calls that take a curve must manage without those.
Json needCurveJson(const CoverNeedCurve& c) {
  Json points = Json::array();
  for (const CoverNeedPoint& p : c.points)
    points.push_back(Json{{"deathYear", p.deathYear},
                          {"deathAge", p.deathAge},
                          {"recommendedFaceToday", p.recommendedFaceToday},
                          {"inForceFaceToday", p.inForceFaceToday},
                          {"shortfallInfeasible", p.shortfallInfeasible},
                          {"shortfallBeforeDeathYear", optionalJson(p.shortfallBeforeDeathYear)}});
  return Json{{"insured", std::string(plan::toString(c.insured))},
              {"points", std::move(points)},
              {"targetBasis", c.targetBasis == CoverTargetBasis::currentBudget ? "currentBudget" : "smoothedStandard"},
              {"peakFaceToday", c.peakFaceToday},
              {"simCount", c.simCount}};
}

// Solves for one person, named by "insured" inside "opts". This call needs "opts" for that reason,
// while the call for both people can do without it.
Json solveContingencyCurveJson(const Json& args) {
  const Json& opts = object(args, "opts");
  return needCurveJson(solveContingencyCurve(planRecord(args), coverContextOf(args), individualOf(opts, "insured"),
                                             coverOptionsOf(args)));
}

Json solveContingencyNeedsJson(const Json& args) {
  const auto pair = solveContingencyNeeds(planRecord(args), coverContextOf(args), coverOptionsOf(args));
  // When there is no pair of curves the answer is still an object, with null for each person, so a
  // reader can look up "primary" and "spouse" without first testing the answer itself.
  if (!pair) return Json{{"primary", nullptr}, {"spouse", nullptr}};
  return Json{{"primary", needCurveJson(pair->primary)}, {"spouse", needCurveJson(pair->spouse)}};
}

// Works on a curve that the caller already holds, so no plan is read and nothing is solved again.
// A null means that the curve gives no such year.
Json needThroughYearJson(const Json& args) { return optionalJson(needThroughYear(needCurveOf(object(args, "curve")))); }

Json suggestedTermYearsJson(const Json& args) {
  return suggestedTermYears(needCurveOf(object(args, "curve")), integer(args, "startYear"));
}

Json termEndYearJson(const Json& args) { return termEndYear(integer(args, "startYear"), integer(args, "termYears")); }

Json estimateTermLifePremiumJson(const Json& args) {
  // An absent sex is allowed and passed on as empty, but a word that cannot be read raises. It is
  // checked before the age, so a bad word raises even when the age would have led to a null.
  std::optional<plan::Sex> sex;
  if (const auto s = optText(args, "sex")) {
    plan::Sex parsed{};
    if (!plan::fromString(*s, parsed)) throw Error("The sex \"" + *s + "\" is not \"male\" or \"female\".");
    sex = parsed;
  }
  const double age = number(args, "age");
  // A fractional age gives no estimate and is not rounded: 40.5 answers null, while 40.0 goes on
  // as 40. Without this test the cast below would cut 40.5 down to 40 and price the wrong age
  // without notice.
  if (age != std::floor(age)) return nullptr;
  return optionalJson(
      estimateTermLifePremium(static_cast<int64_t>(age), sex, number(args, "faceAmount"), integer(args, "termYears")));
}

// --- survivor tax -------------------------------------------------------------------

Json taxByYearJson(const TaxByYear& m) {
  // JSON object keys are text, so the year 2035 becomes the key "2035". A reader has to turn it
  // back into a number before doing sums with it.
  Json out = Json::object();
  for (const auto& [year, v] : m) out[std::to_string(year)] = Json{{"tax", v.tax}, {"irmaa", v.irmaa}};
  return out;
}

// Compares the tax after a first death, with and without conversions, for the person under
// "individualId". The answer is null when survivorTaxDeltas has nothing to report for the plan.
Json survivorTaxDeltasJson(const Json& args) {
  const auto r = survivorTaxDeltas(planRecord(args), contextOf(args), individualOf(args, "individualId"));
  if (!r) return nullptr;
  Json scenarios = Json::array();
  for (const SurvivorDeathYear& s : r->scenarios)
    scenarios.push_back(Json{{"deceasedYear", s.deceasedYear},
                             {"deceasedAge", s.deceasedAge},
                             {"maxTier", s.maxTier},
                             {"totalIrmaaPostDeath", s.totalIrmaaPostDeath},
                             {"yearsAtSurcharge", s.yearsAtSurcharge},
                             {"extraTaxPostDeath", s.extraTaxPostDeath},
                             {"extraIrmaaPostDeath", s.extraIrmaaPostDeath},
                             {"withConvExtraTaxPostDeath", s.withConvExtraTaxPostDeath},
                             {"withConvExtraIrmaaPostDeath", s.withConvExtraIrmaaPostDeath},
                             {"totalTax", s.totalTax},
                             {"terminalBalance", s.terminalBalance}});
  Json timeline = Json::array();
  // The _conv and _noconv endings of the keys pair each figure with its counterpart from the other
  // run. They differ from the C++ field names, so the keys must be kept as they are when a field
  // is renamed.
  for (const SurvivorTimelineRow& t : r->worstTimeline)
    timeline.push_back(Json{{"year", t.year},
                            {"agePrimary", t.agePrimary},
                            {"ageSpouse", optionalJson(t.ageSpouse)},
                            {"income_noconv", t.incomeNoConv},
                            {"income_conv", t.incomeConv},
                            {"tax_noconv", t.taxNoConv},
                            {"tax_conv", t.taxConv},
                            {"irmaa_noconv", t.irmaaNoConv},
                            {"irmaa_conv", t.irmaaConv},
                            {"trad_noconv", t.tradNoConv},
                            {"trad_conv", t.tradConv},
                            {"rothConv_conv", t.rothConvConv}});
  // "worstTimeline" covers one death year only, the one in worstDeathYear, while "scenarios" has a
  // row for each death year that was returned.
  return Json{{"individualId", std::string(plan::toString(r->individualId))},
              {"individualName", r->individualName},
              {"ageNow", r->ageNow},
              {"birthYear", r->birthYear},
              {"scenarios", std::move(scenarios)},
              {"anyTierTwoPlus", r->anyTierTwoPlus},
              {"worstTimeline", std::move(timeline)},
              {"worstDeathYear", r->worstDeathYear},
              {"totalsNoConv", {{"tax", r->totalsNoConv.tax}, {"irmaa", r->totalsNoConv.irmaa}}},
              {"totalsConv", {{"tax", r->totalsConv.tax}, {"irmaa", r->totalsConv.irmaa}}},
              {"tradZeroYearConv", optionalJson(r->tradZeroYearConv)}};
}

// Projects one death in one year and returns the full projection with the tax of the years after
// it. The caller may try other conversion settings without first saving them in a plan.
Json survivorRunJson(const Json& args) {
  // Held as a changeable local because the conversion settings may be replaced below. The caller's
  // own record is not touched.
  plan::Plan plan = planRecord(args);
  if (const Json* setting = find(args, "conversion")) {
    schema::Context ctx;
    plan::RothConversionSettings rc;
    if (!plan::parseRothConversionSettings(*setting, rc, ctx))
      throw Error(recordIssuesReport("conversion", ctx.issues));
    // The given settings replace the plan's as a whole and are not merged with them. A field
    // missing from "conversion" gets what the parser gives it, not the value in the plan.
    plan.retirement.rothConversion = rc;
  }
  const auto run = survivorRun(plan, contextOf(args), individualOf(args, "deceasedId"), integer(args, "deathYear"));
  if (!run) return nullptr;
  return Json{{"result", projection::toJson(run->result)}, {"postDeath", taxByYearJson(run->postDeath)}};
}

// Shared by the two ratio calls. Only the search for the lowest ratio asks for "low"; the reading
// at a fixed year leaves the key out.
Json survivorReadingJson(const std::optional<SurvivorRatioReading>& r, bool withLow) {
  if (!r) return nullptr;
  Json out{{"year", r->year}, {"ifPrimaryDies", r->ifPrimaryDies}, {"ifSpouseDies", r->ifSpouseDies}};
  if (withLow) out["low"] = r->low;
  return out;
}

// The years of a projection result as far as the ratio reads need them.
engine::SimulationResult ratioRowsOf(const Json& args) {
  // The result is filled only in part: each row has its year and its survivor ratio, and the other
  // fields keep their starting values. Pass it to the ratio reads and to nothing that looks at
  // balances or taxes.
  engine::SimulationResult r;
  for (const Json& y : list(object(args, "result"), "yearResults")) {
    engine::YearResult row;
    row.year = integer(y, "year");
    // A missing, null or otherwise unusable ratio leaves the field empty, but the row is still
    // added, so the years stay complete. Within a ratio either side may be absent on its own.
    if (const Json* ratio = find(y, "survivorIncomeRatio"); ratio && ratio->is_object())
      row.survivorIncomeRatio =
          household::SurvivorIncomeRatio{optNumber(*ratio, "ifPrimaryDies"), optNumber(*ratio, "ifSpouseDies")};
    r.yearResults.push_back(std::move(row));
  }
  return r;
}

Json survivorRatioAtJson(const Json& args) {
  return survivorReadingJson(survivorRatioAt(ratioRowsOf(args), integer(args, "year")), false);
}

Json lowestSurvivorRatioJson(const Json& args) {
  return survivorReadingJson(lowestSurvivorRatio(ratioRowsOf(args)), true);
}

Json formatShortMoneyJson(const Json& args) { return formatShortMoney(number(args, "amount")); }

// --- guaranteed income purchase -------------------------------------------------------

std::optional<plan::Sex> sexOf(const Json& args) {
  // Missing and null both mean that no sex was given, which the estimates accept.
  const Json* v = find(args, "sex");
  if (!v || v->is_null()) return std::nullopt;
  plan::Sex sex{};
  // The type is tested before get<std::string>, which would throw the JSON library's own type
  // error on a number. This way a wrong type ends in the same message as an unknown word.
  const std::string t = v->is_string() ? v->get<std::string>() : "";
  if (!plan::fromString(t, sex)) throw Error("The sex \"" + t + "\" is not \"male\" or \"female\".");
  return sex;
}

// Falls back to the life-only form. The ids are those that annuityFormLabelsJson writes as keys,
// so a key from that answer can be sent straight back as "form".
AnnuityForm formOf(const Json& args) {
  const std::string id = text(args, "form", "life-only");
  const auto f = annuityFormFromId(id);
  if (!f) throw Error("The payout form \"" + id + "\" is not known.");
  return *f;
}

// Absent text counts as qualified. canFundPurchaseJson and purchaseOf both read the field through
// here, so the funding test and the purchase itself start from the same default.
AnnuityTaxQualification qualificationOf(const Json& v, const char* key) {
  const std::string q = text(v, key, "qualified");
  if (q == "qualified") return AnnuityTaxQualification::qualified;
  if (q == "qlac") return AnnuityTaxQualification::qlac;
  if (q == "nonqualified") return AnnuityTaxQualification::nonqualified;
  throw Error("The tax qualification \"" + q + "\" is not known.");
}

// "estimated" is a constant true, marking the figures as an estimate for whoever shows them.
// ageClamped is written either way, but colaNotPriced only when it is true, so its absence means
// false.
Json payoutJson(const PayoutEstimate& e) {
  Json out{{"monthlyPer100k", e.monthlyPer100k},
           {"monthlyIncome", e.monthlyIncome},
           {"estimated", true},
           {"caveats", e.caveats},
           {"ageClamped", e.ageClamped}};
  if (e.colaNotPriced) out["colaNotPriced"] = true;
  return out;
}

// The forms are listed by hand, so a new AnnuityForm has to be added here before a caller can
// offer it.
Json annuityFormLabelsJson(const Json&) {
  Json out = Json::object();
  for (AnnuityForm f :
       {AnnuityForm::lifeOnly, AnnuityForm::life10Certain, AnnuityForm::life20Certain, AnnuityForm::joint100})
    out[std::string(annuityFormId(f))] = std::string(annuityFormLabel(f));
  return out;
}

Json annuityRateSourceJson(const Json&) {
  const AnnuityRateSource& s = annuityRateSource();
  return Json{{"name", s.name}, {"url", s.url}, {"pricedMonth", s.pricedMonth}};
}

Json estimateAnnuityPayoutJson(const Json& args) {
  return payoutJson(estimateAnnuityPayout(number(args, "premium"), number(args, "age"), sexOf(args), formOf(args),
                                          optNumber(args, "colaRate")));
}

// Works the other way round from estimateAnnuityPayoutJson: the monthly income is given and the
// premium is the answer. The estimate that belongs to that premium is returned with it, so no
// second call is needed.
Json premiumForMonthlyIncomeJson(const Json& args) {
  const auto r = premiumForMonthlyIncome(number(args, "monthlyIncome"), number(args, "age"), sexOf(args), formOf(args),
                                         optNumber(args, "colaRate"));
  if (!r) return nullptr;
  return Json{{"premium", r->premium}, {"estimate", payoutJson(r->estimate)}};
}

Json annuityRatesStaleJson(const Json& args) { return annuityRatesStale(text(args, "date")); }

// The rows come from the caller and no plan is read. A row without gapAnnualNet counts as a gap of
// 0, but its year is needed.
Json largestIncomeGapJson(const Json& args) {
  std::vector<IncomeGapRow> rows;
  for (const Json& r : list(args, "rows")) rows.push_back({integer(r, "year"), numberOr(r, "gapAnnualNet", 0)});
  const auto gap = largestIncomeGap(rows, integer(args, "startYear"), optNumber(args, "colaRate"));
  if (!gap) return nullptr;
  return Json{{"monthly", gap->monthly}, {"bindingYear", gap->bindingYear}};
}

// Reads a single account through the plan's investment parser, so the test can be made for an
// account without sending a whole plan.
Json canFundPurchaseJson(const Json& args) {
  return canFundPurchase(record(args, "account", plan::parseInvestment), qualificationOf(args, "taxQualification"));
}

Json fundingCapitalGainJson(const Json& args) {
  return fundingCapitalGain(record(args, "account", plan::parseInvestment), number(args, "premium"));
}

// Reads the purchase for both the validation and the comparison, so the two judge the same thing.
// It checks only that the fields can be read; whether the purchase makes sense is left to
// validatePurchase.
AnnuityPurchase purchaseOf(const Json& args) {
  const Json& v = object(args, "purchase");
  AnnuityPurchase p;
  p.premium = number(v, "premium");
  p.fundingAccountId = text(v, "fundingAccountId");
  p.monthlyIncome = number(v, "monthlyIncome");
  p.startYear = integer(v, "startYear");
  const std::string owner = text(v, "ownedBy", "primary");
  if (!plan::fromString(owner, p.ownedBy)) throw Error("The owner \"" + owner + "\" is not known.");
  p.survivorPercent = numberOr(v, "survivorPercent", 0);
  // These two stay optional because "not part of the contract" is different from zero.
  // survivorPercent above is treated otherwise: absent means 0, nothing continued to a survivor.
  p.periodCertainYears = optInteger(v, "periodCertainYears");
  p.colaRate = optNumber(v, "colaRate");
  p.taxQualification = qualificationOf(v, "taxQualification");
  // The insurer is taken only from a purchase based on a quote. With another kind of provenance,
  // or none, the field stays as it was and an insurer in the record is ignored.
  if (const Json* prov = find(v, "provenance"); prov && text(*prov, "kind") == "quote")
    p.insurer = text(*prov, "insurer");
  return p;
}

// Problems with the purchase come back as a list of fields and messages, empty when there are
// none. An unreadable plan or purchase still raises. The premium limit falls back to 210000 when
// the caller sends none.
Json validatePurchaseJson(const Json& args) {
  Json out = Json::array();
  for (const PurchaseIssue& i : validatePurchase(planRecord(args), purchaseOf(args), integer(args, "currentYear"),
                                                 numberOr(args, "qlacPremiumLimit", 210000)))
    out.push_back(Json{{"field", i.field}, {"message", i.message}});
  return out;
}

Json estateRowJson(const EstateAtAge& e) {
  return Json{{"age", e.age},
              {"year", e.year},
              {"isFinalYear", e.isFinalYear},
              {"baselineAssets", e.baselineAssets},
              {"annuityAssets", e.annuityAssets},
              {"remainingCertainPayments", e.remainingCertainPayments},
              {"delta", e.delta}};
}

// Runs the plan with and without the purchase and writes both summaries and both plans, so the
// caller can adopt the second plan as it stands. It does not call validatePurchase here; a caller
// that wants the messages asks for them separately.
Json compareGuaranteedIncomePurchaseJson(const Json& args) {
  const auto r = compareGuaranteedIncomePurchase(planRecord(args), purchaseOf(args), contextOf(args));
  if (!r) return nullptr;
  Json streams = Json::array();
  // Each stream is wrapped in the general IncomeStream type so that it is written in the same form
  // as the streams inside a plan.
  for (const plan::RecurringIncome& s : r->streams) streams.push_back(plan::toJson(plan::IncomeStream{s}));
  // Starts as null and is filled only when there is an exclusion, so the key is in the answer
  // either way. The tradeoff below works in the same manner.
  Json exclusion = nullptr;
  if (r->exclusion)
    exclusion = Json{{"basis", r->exclusion->irsTable ? "irs-table" : "life-expectancy-fallback"},
                     {"expectedReturn", r->exclusion->expectedReturn},
                     {"taxableFraction", r->exclusion->taxableFraction},
                     {"boundaryYear", optionalJson(r->exclusion->boundaryYear)},
                     {"boundaryTaxableFraction", r->exclusion->boundaryTaxableFraction},
                     {"colaNotInExpectedReturn", r->exclusion->colaNotInExpectedReturn}};
  Json tradeoff = nullptr;
  if (const auto& t = r->tradeoff) {
    Json estate = Json::array();
    for (const EstateAtAge& e : t->estateAtAges) estate.push_back(estateRowJson(e));
    // breakEvenAge and deepestShortfall can each be null while the rest of the tradeoff is
    // present, so a reader has to test them one by one. neverBehind tells more about a missing
    // break-even age than the null does.
    tradeoff = Json{{"breakEvenAge", optionalJson(t->breakEvenAge)},
                    {"staysAheadAfterBreakEven", t->staysAheadAfterBreakEven},
                    {"neverBehind", t->neverBehind},
                    {"deepestShortfall", t->deepestShortfall ? Json{{"age", t->deepestShortfall->age},
                                                                    {"amount", t->deepestShortfall->amount}}
                                                             : Json(nullptr)},
                    {"estateAtAges", std::move(estate)},
                    {"payoutRate", t->payoutRate},
                    {"lastProjectedAge", t->lastProjectedAge}};
  }
  // "stream" repeats the first entry of "streams", or is null when the list is empty. The list is
  // used twice here and is therefore copied, while the exclusion and tradeoff are used once and
  // moved.
  return Json{{"baseline", summaryJson(r->baseline)},
              {"withAnnuity", summaryJson(r->withAnnuity)},
              {"plans", {{"baseline", plan::toJson(r->baselinePlan)}, {"withAnnuity", plan::toJson(r->annuityPlan)}}},
              {"liquidAfterPurchase", {{"baseline", r->liquidBaseline}, {"withAnnuity", r->liquidWithAnnuity}}},
              {"stream", streams.empty() ? Json(nullptr) : streams.front()},
              {"streams", streams},
              {"exclusion", std::move(exclusion)},
              {"premiumChargedYear", r->premiumChargedYear},
              {"tradeoff", std::move(tradeoff)}};
}

// --- estate ---------------------------------------------------------------------------

Json estateExemptionForJson(const Json& args) {
  // Needs the reference data but no year, so it reads the data directly and does not build a
  // search context, which would require currentYear.
  const EstateExemption e = estateExemptionFor(planRecord(args), refdata::refDataFromArgs(args));
  return Json{{"perIndividualExemption", e.perIndividualExemption}, {"exemption", e.exemption}, {"topRate", e.topRate}};
}

Json estateValueJson(const Json& args) {
  const Json& y = object(args, "year");
  // Rebuilds just the part of a projection year that this call sets before it asks estateValue.
  // The caller can thus value a year it already holds without running the projection again.
  engine::YearResult row;
  if (const Json* balances = find(y, "endingBalances"); balances && balances->is_object())
    for (const auto& [bucket, value] : balances->items())
      if (const auto b = engine::bucketFromId(bucket); b && value.is_number())
        row.endingBalances[static_cast<size_t>(engine::index(*b))] = value.get<double>();
  // A missing amount counts as 0, so an older or shorter record can still be valued. In the loop
  // above, an unknown bucket name or a value that is not a number is passed over and does not
  // raise.
  row.endingLockedInTrusts = numberOr(y, "endingLockedInTrusts", 0);
  row.endingHomeValues = numberOr(y, "endingHomeValues", 0);
  row.endingRentalValues = numberOr(y, "endingRentalValues", 0);
  row.endingMortgagePrincipal = numberOr(y, "endingMortgagePrincipal", 0);
  return engine::estateValue(row);
}

Json trustValueInYearJson(const Json& args) {
  std::vector<plan::LifetimeGift> gifts;
  // Gifts are optional, and without them the trust is valued with an empty list. Unlike the
  // balances in estateValueJson, a gift that cannot be read raises and is not skipped, since
  // leaving it out would change the value unseen.
  if (const Json* list = find(args, "gifts"))
    for (size_t i = 0; i < list->size(); ++i) {
      schema::Context ctx;
      plan::LifetimeGift g;
      if (!plan::parseLifetimeGift((*list)[i], g, ctx)) throw Error(recordIssuesReport("gifts", ctx.issues));
      gifts.push_back(std::move(g));
    }
  return trustValueInYear(record(args, "trust", plan::parseTrust), gifts, integer(args, "year"));
}

Json surrenderDestinationsJson(const Json& args) {
  // The plan must outlive the loop: the destinations point into its accounts.
  const plan::Plan plan = planRecord(args);
  Json out = Json::array();
  for (const plan::Investment* inv : surrenderDestinations(plan)) out.push_back(plan::toJson(*inv));
  return out;
}

Json defaultSurrenderDestinationJson(const Json& args) {
  // The plan is held in a local so that it is still alive when the account behind the pointer is
  // written below. Passing planRecord(args) straight into the call would let the plan end with
  // that statement.
  const plan::Plan plan = planRecord(args);
  const plan::Investment* inv = defaultSurrenderDestination(plan);
  // No suitable account gives null, not an error.
  return inv ? plan::toJson(*inv) : Json(nullptr);
}

// The status says which shape follows. Without a known basis there is no taxable gain to work out,
// so the gain, tax and net amounts are left out; writing them as 0 would look like a surrender
// free of tax.
Json proceedsJson(const SurrenderProceeds& p) {
  if (!p.basisKnown)
    return Json{
        {"status", "basis-unknown"}, {"grossCashValue", p.grossCashValue}, {"surrenderCharge", p.surrenderCharge}};
  return Json{{"status", "known"},
              {"grossCashValue", p.grossCashValue},
              {"surrenderCharge", p.surrenderCharge},
              {"basisApplied", p.basisApplied},
              {"taxableGain", p.taxableGain},
              {"surrenderTax", p.surrenderTax},
              {"netProceeds", p.netProceeds}};
}

// Needs only the policy, not the plan. The tax rate falls back to the same constant as in
// compareSurrenderJson, so the quick figure and the full comparison start from the same
// assumption.
Json surrenderProceedsJson(const Json& args) {
  return proceedsJson(surrenderProceeds(record(args, "policy", plan::parsePolicy),
                                        numberOr(args, "assumedOrdinaryTaxRate", kDefaultSurrenderTaxRate),
                                        numberOr(args, "assumedSurrenderChargePct", 0)));
}

Json compareSurrenderJson(const Json& args) {
  const Json& opts = object(args, "opts");
  // The values are matched to the fields of SurrenderRequest by position. The two ids are both
  // text and the two rates both numbers, so swapping a pair would still compile.
  const SurrenderRequest request{text(opts, "policyId"), text(opts, "destinationAccountId"),
                                 numberOr(opts, "assumedOrdinaryTaxRate", kDefaultSurrenderTaxRate),
                                 numberOr(opts, "assumedSurrenderChargePct", 0)};
  const auto r = compareSurrender(planRecord(args), contextOf(args), request);
  // There are three outcomes: null when there is no comparison, "basis-unknown" when the gain
  // cannot be worked out, and "compared" with the full figures.
  if (!r) return nullptr;
  // Shorter than the record proceedsJson writes under the same status: the surrender charge is not
  // included here.
  if (!r->proceeds.basisKnown) return Json{{"status", "basis-unknown"}, {"grossCashValue", r->proceeds.grossCashValue}};
  // Both plans are returned beside their summaries, so either side can be adopted without being
  // built again. referenceFederalMarginalRate is null when there is none and can be set against
  // the rate that was assumed.
  return Json{{"status", "compared"},
              {"keepPolicy", summaryJson(r->keepPolicy)},
              {"surrender", summaryJson(r->surrender)},
              {"keepPolicyTerminalPolicyValue", r->keepPolicyTerminalPolicyValue},
              {"surrenderCharge", r->proceeds.surrenderCharge},
              {"basisApplied", r->proceeds.basisApplied},
              {"taxableGain", r->proceeds.taxableGain},
              {"surrenderTax", r->proceeds.surrenderTax},
              {"netProceeds", r->proceeds.netProceeds},
              {"referenceFederalMarginalRate", optionalJson(r->referenceFederalMarginalRate)},
              {"plans", {{"keepPolicy", plan::toJson(r->keepPlan)}, {"surrender", plan::toJson(r->surrenderPlan)}}}};
}

// --- search rows as what-ifs ------------------------------------------------------------

RowDescription rowOf(const Json& args) {
  // Describes a search row by what it changes. The ages and the conversion are independent: a row
  // may have either, both or none, and a part that is missing or not an object is left empty.
  RowDescription row;
  if (const Json* ages = find(args, "ages"); ages && ages->is_object()) {
    row.primaryAge = optNumber(*ages, "primary");
    row.spouseAge = optNumber(*ages, "spouse");
  }
  // Once a conversion is given, its rate and both years are needed. An age, by contrast, can be
  // given for one person alone.
  if (const Json* c = find(args, "conversion"); c && c->is_object())
    row.conversion = RowConversion{number(*c, "targetRate"), integer(*c, "startYear"), integer(*c, "stopYear")};
  return row;
}

std::vector<plan::WhatIfChange> changesOf(const Json& args) {
  // The changes keep the order in which they were sent, and the first one that cannot be read
  // stops the call, so a plan is never built from part of the list.
  std::vector<plan::WhatIfChange> changes;
  for (const Json& c : list(args, "changes")) {
    schema::Context ctx;
    plan::WhatIfChange change;
    if (!plan::parseWhatIfChange(c, change, ctx)) throw Error(recordIssuesReport("changes", ctx.issues));
    changes.push_back(std::move(change));
  }
  return changes;
}

// Turns a search row into what-if changes. planWithRowChangesJson takes such a list under
// "changes", so a caller can show or store the changes first and apply them later.
Json strategyRowChangesJson(const Json& args) {
  Json out = Json::array();
  for (const plan::WhatIfChange& c : strategyRowChanges(planRecord(args), rowOf(args))) out.push_back(plan::toJson(c));
  return out;
}

Json planWithRowChangesJson(const Json& args) {
  return plan::toJson(planWithRowChanges(planRecord(args), changesOf(args)));
}

Json uniqueWhatIfNameJson(const Json& args) {
  return uniqueWhatIfName(planRecord(args), text(args, "name"), text(args, "id"));
}

// The time comes from the caller in milliseconds, so this call reads no clock of its own.
Json savedWhatIfIdJson(const Json& args) { return savedWhatIfId(integer(args, "nowMillis")); }

// --- claim ages with conversions --------------------------------------------------------

Json claimantJson(const Claimant& c) {
  return Json{{"streamId", c.streamId}, {"pia", c.pia}, {"fra", c.fra}, {"birthYear", c.birthYear}, {"name", c.name}};
}

// The claimants have the four fields that memberOf reads, plus a name, so each one can be sent
// back as a member to the claim-age calls.
Json claimantsOfJson(const Json& args) {
  Json out = Json::array();
  for (const Claimant& c : claimantsOf(planRecord(args))) out.push_back(claimantJson(c));
  return out;
}

Json searchClaimAndConversionJson(const Json& args) {
  ClaimConversionOptions options;
  if (const Json* given = find(args, "rothCandidates")) {
    // As in the optimizer, a given list replaces the default candidates and is not added to them.
    // Without one, the defaults of ClaimConversionOptions stand.
    options.rothCandidates.clear();
    for (const Json& c : *given) options.rothCandidates.push_back(rothCandidateOf(c));
  }
  // Negative counts are raised to 0 before the cast: -3 becomes 0, where a direct cast to size_t
  // would ask for an enormous number of finalists. Without the key the default stays.
  if (const auto finalists = optInteger(args, "withdrawalFinalists"))
    options.withdrawalFinalists = static_cast<size_t>(std::max<int64_t>(0, *finalists));
  const auto r = searchClaimAndConversion(planRecord(args), contextOf(args), options);
  return r ? toJson(jointTimingSearchOf(*r)) : Json(nullptr);
}

// Builds the plan behind one cell of an earlier search. The caller sends the candidates back, so
// nothing is searched again, and no reference data or year is needed.
Json planForCellJson(const Json& args) {
  const Json& result = object(args, "result");
  ClaimConversionResult r;
  for (const Json& c : list(result, "claimCandidates")) {
    // The candidate starts with no ages; the loop below adds one per stream. Only the candidates
    // are restored in r, and the search's figures are not read.
    ClaimCandidate cand{text(c, "key"), text(c, "label"), text(c, "origin"), {}};
    for (const Json& a : list(c, "ages")) cand.ages.push_back({text(a, "streamId"), number(a, "age")});
    r.claimCandidates.push_back(std::move(cand));
  }
  // A window policy other than "configured" is read as the gap policy and raises nothing, unlike
  // the unknown words for a kind or a target basis elsewhere.
  for (const Json& c : list(result, "conversionCandidates"))
    r.conversionCandidates.push_back(
        {text(c, "key"), text(c, "label"), rothCandidateOf(object(c, "roth")),
         text(c, "windowPolicy") == "configured" ? WindowPolicy::configured : WindowPolicy::gap});
  const Json& c = object(args, "cell");
  ClaimConversionCell cell;
  // The cell refers to its candidates by key and not by position. The keys must therefore be those
  // of the lists sent in the same call. withdrawalKey may be absent, for a cell without a
  // withdrawal choice.
  cell.claimKey = text(c, "claimKey");
  cell.conversionKey = text(c, "conversionKey");
  cell.withdrawalKey = optText(c, "withdrawalKey");
  const auto adopted = planForCell(planRecord(args), r, cell);
  return adopted ? plan::toJson(*adopted) : Json(nullptr);
}

// --- adaptive living standard ------------------------------------------------------------

Json tripleJson(const PercentileTriple& t) { return Json{{"p10", t.p10}, {"p50", t.p50}, {"p90", t.p90}}; }

// Solves for a spending standard over many simulated paths. The options sit under "opts", with the
// plan and the reference data beside it.
Json solveAdaptiveStandardJson(const Json& args) {
  const Json& opts = object(args, "opts");
  SearchContext ctx = contextOf(args);
  // A year in "opts" replaces the one from contextOf. That one has been read by then, so unlike in
  // coverContextOf the top-level year is needed even when "opts" has its own.
  if (const auto year = optInteger(opts, "currentYear")) ctx.currentYear = *year;
  AdaptiveStandardOptions o;
  // The factor, the largest cut, the number of paths and the deviation are read without a
  // fallback, because they define the question. The settings further down have defaults.
  o.sharedLivingFactor = number(opts, "sharedLivingFactor");
  o.leverMaxCutPct = number(opts, "leverMaxCutPct");
  o.nPaths = integer(opts, "nPaths");
  // Both ends are allowed: 0 and 100,000 pass, 100,001 raises. The limit is tested before the
  // solve because the work grows with the number of paths.
  if (o.nPaths < 0 || o.nPaths > 100000) throw Error("The number of paths must be from 0 to 100,000.");
  o.stdDev = number(opts, "stdDev");
  // The seed has a fixed default, so two calls that leave it out start from the same one and their
  // results can be compared.
  o.seed = numberOr(opts, "seed", 42);
  o.prosperityThreshold = numberOr(opts, "prosperityThreshold", 0.2);
  o.capitalPreservationThreshold = numberOr(opts, "capitalPreservationThreshold", 0.2);
  o.adjustmentPct = numberOr(opts, "adjustmentPct", 0.1);
  o.terminalFloorTodayDollars = numberOr(opts, "terminalFloorTodayDollars", 0);
  const AdaptiveStandardResult r = solveAdaptiveStandard(planRecord(args), ctx, o);
  // The answer repeats nPaths, seed and leverMaxCutPct as they were used, so a stored result shows
  // how it was made and can be run again. floorHoldRequirement is a constant of the solver, given
  // so that floorHeldPathShare can be read against it.
  return Json{{"standardPerAdultYearToday", r.standardPerAdultYearToday},
              {"householdYear1Today", r.householdYear1Today},
              {"baselinePerAdultYearToday", r.baselinePerAdultYearToday},
              {"baselineHouseholdYear1Today", r.baselineHouseholdYear1Today},
              {"certaintyPremiumHouseholdYear1Today", r.certaintyPremiumHouseholdYear1Today},
              {"cutProfile",
               {{"worstSingleYearCut", tripleJson(r.worstSingleYearCut)},
                {"deepestDrawdown", tripleJson(r.deepestDrawdown)},
                {"yearsBelowStart", tripleJson(r.yearsBelowStart)},
                {"lifetimeRealSpending", tripleJson(r.lifetimeRealSpending)}}},
              {"standardFall",
               {{"deepest", tripleJson(r.deepestStandardFall)}, {"worstYear", tripleJson(r.worstYearStandardFall)}}},
              {"baselineLifetimeRealSpending", tripleJson(r.baselineLifetimeRealSpending)},
              {"anyCutPathShare", r.anyCutPathShare},
              {"capReachedPathShare", r.capReachedPathShare},
              {"floorInfeasible", r.floorInfeasible},
              {"floorHeldPathShare", r.floorHeldPathShare},
              {"floorHoldRequirement", kFloorHoldRequirement},
              {"atCeiling", r.atCeiling},
              {"nPaths", o.nPaths},
              {"seed", o.seed},
              {"leverMaxCutPct", o.leverMaxCutPct},
              {"simCount", r.simCount}};
}

}  // namespace

// The quoted names are what callers use, so changing one breaks them, while the functions are
// private to this source file and can be renamed freely. A new call needs its own entry here to be
// reachable by name.
VEL_EXPORT("rankOutcomes", rankOutcomesJson);
VEL_EXPORT("materialityOf", materialityOfJson);
VEL_EXPORT("rothCandidates", rothCandidatesJson);
VEL_EXPORT("withRothStrategy", withRothStrategyJson);
VEL_EXPORT("runRothOptimizer", runRothOptimizerJson);
VEL_EXPORT("withClaimAges", withClaimAgesJson);
VEL_EXPORT("claimCoordinateAscent", claimCoordinateAscentJson);
VEL_EXPORT("evaluateClaimPairs", evaluateClaimPairsJson);
VEL_EXPORT("claimGridRows", claimGridRowsJson);
VEL_EXPORT("claimGridBlocks", claimGridBlocksJson);
VEL_EXPORT("retirementScanRange", retirementScanRangeJson);
VEL_EXPORT("personScanRange", personScanRangeJson);
VEL_EXPORT("retirementYearVariant", retirementYearVariantJson);
VEL_EXPORT("withRetirementYear", withRetirementYearJson);
VEL_EXPORT("usesSegmentedRates", usesSegmentedRatesJson);
VEL_EXPORT("scanRetirementYears", scanRetirementYearsJson);
VEL_EXPORT("scanRetirementGrid", scanRetirementGridJson);
VEL_EXPORT("solveLivingStandard", solveLivingStandardJson);
VEL_EXPORT("livingStandardsFor", livingStandardsForJson);
VEL_EXPORT("solveSpendingHeadroom", solveSpendingHeadroomJson);
VEL_EXPORT("adaptiveSolveInputs", adaptiveSolveInputsJson);
VEL_EXPORT("spendingTotals", spendingTotalsJson);
VEL_EXPORT("livingStandardKey", livingStandardKeyJson);
VEL_EXPORT("solveContingencyCurve", solveContingencyCurveJson);
VEL_EXPORT("solveContingencyNeeds", solveContingencyNeedsJson);
VEL_EXPORT("needThroughYear", needThroughYearJson);
VEL_EXPORT("suggestedTermYears", suggestedTermYearsJson);
VEL_EXPORT("termEndYear", termEndYearJson);
VEL_EXPORT("estimateTermLifePremium", estimateTermLifePremiumJson);
VEL_EXPORT("survivorTaxDeltas", survivorTaxDeltasJson);
VEL_EXPORT("survivorRun", survivorRunJson);
VEL_EXPORT("formatShortMoney", formatShortMoneyJson);
VEL_EXPORT("survivorRatioAt", survivorRatioAtJson);
VEL_EXPORT("lowestSurvivorRatio", lowestSurvivorRatioJson);
VEL_EXPORT("annuityFormLabels", annuityFormLabelsJson);
VEL_EXPORT("annuityRateSource", annuityRateSourceJson);
VEL_EXPORT("estimateAnnuityPayout", estimateAnnuityPayoutJson);
VEL_EXPORT("premiumForMonthlyIncome", premiumForMonthlyIncomeJson);
VEL_EXPORT("annuityRatesStale", annuityRatesStaleJson);
VEL_EXPORT("largestIncomeGap", largestIncomeGapJson);
VEL_EXPORT("canFundPurchase", canFundPurchaseJson);
VEL_EXPORT("fundingCapitalGain", fundingCapitalGainJson);
VEL_EXPORT("validatePurchase", validatePurchaseJson);
VEL_EXPORT("compareGuaranteedIncomePurchase", compareGuaranteedIncomePurchaseJson);
VEL_EXPORT("estateExemptionFor", estateExemptionForJson);
VEL_EXPORT("estateValue", estateValueJson);
VEL_EXPORT("trustValueInYear", trustValueInYearJson);
VEL_EXPORT("surrenderDestinations", surrenderDestinationsJson);
VEL_EXPORT("defaultSurrenderDestination", defaultSurrenderDestinationJson);
VEL_EXPORT("surrenderProceeds", surrenderProceedsJson);
VEL_EXPORT("compareSurrender", compareSurrenderJson);
VEL_EXPORT("strategyRowChanges", strategyRowChangesJson);
VEL_EXPORT("planWithRowChanges", planWithRowChangesJson);
VEL_EXPORT("uniqueWhatIfName", uniqueWhatIfNameJson);
VEL_EXPORT("savedWhatIfId", savedWhatIfIdJson);
VEL_EXPORT("claimantsOf", claimantsOfJson);
VEL_EXPORT("searchClaimAndConversion", searchClaimAndConversionJson);
VEL_EXPORT("planForCell", planForCellJson);
VEL_EXPORT("solveAdaptiveStandard", solveAdaptiveStandardJson);

}  // namespace vel::decisions
