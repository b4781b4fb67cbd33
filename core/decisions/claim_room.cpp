/*
 * Weighs claim ages for a couple and tests how a choice holds up. setUp gathers the couple, the
 * end age, the objective and the survivor weights into a Household, and the grid functions score
 * claim pairs from it without simulating. The view reads whole-year cells, the monthly search
 * scans each month, and the ranking goes further and simulates full plans. Views and monthly
 * results carry the same key, so a caller can tell whether they belong to the same settings. The
 * detail rows, the longevity test and the earnings test stand apart and work from their own
 * arguments.
 */
#include "decisions/claim_room.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <variant>

#include "decisions/claim_check.hpp"
#include "decisions/claim_edits.hpp"
#include "decisions/confidence.hpp"
#include "lib/calendar.hpp"
#include "lib/dmath.hpp"
#include "projection/compile.hpp"
#include "projection/compile_helpers.hpp"
#include "refdata/life_table.hpp"
#include "risk/mortality.hpp"
#include "rules/ssa/claim.hpp"
#include "rules/ssa/formulas.hpp"
#include "rules/ssa/year_rules.hpp"

namespace vel::decisions {

namespace {

// The grid's end age and the claim ages it spans.
constexpr double kMinEndAge = 70, kMaxEndAge = 105;
constexpr double kOldestClaim = 70;

// Halves go up, so 66.5 becomes 67.
double whole(double x) { return std::floor(x + 0.5); }

// Everything one set of settings fixes: the couple, their life expectancies, the
// COLA, the end age, the objective in force, the rescaled weights and the modeled death.
struct Household {
  ClaimMember a, b;
  // Both pointers lead into the plan given to setUp, so a Household must not outlive that plan.
  const plan::Individual* personA = nullptr;
  const plan::Individual* personB = nullptr;
  HouseholdClaimMember viewA, viewB;
  double cola = 0;
  // `defaultEndAge` is what would apply without a setting; `endAge` is the one in force.
  double defaultEndAge = 0, endAge = 0;
  bool endAgeFromLifeExpectancy = false;
  ClaimObjective defaultObjective = ClaimObjective::bothAlive, objective = ClaimObjective::bothAlive;
  std::optional<risk::SurvivorWeights> weights;  // rescaled
  // The first is the model's own chance that one spouse dies before the end age, the second the
  // chance in force after the user's setting. Like the weights, they are set only when both life
  // expectancies are known.
  std::optional<double> modelFirstDeath, survivorWeight;
  // A death the plan itself models. It is separate from the weights above and takes their place in
  // the month grid.
  std::optional<SurvivorClaimModel> death;
  int64_t currentYear = 0;
  std::string key;
};

std::string objectiveName(ClaimObjective o) { return std::string(toString(o)); }

// The grid's type takes the birth year first, unlike ClaimMember, which has it last.
ssa::ClaimPerson personOf(const ClaimMember& m) { return {m.birthYear, m.pia, m.fra}; }

ssa::SurvivorWeights gridWeights(const risk::SurvivorWeights& w) {
  return {w.pBothAlive, w.pADiesFirst, w.pBDiesFirst, w.conditionalDeathAgeA, w.conditionalDeathAgeB};
}

std::optional<risk::Sex> mortalitySex(const plan::Individual& p) {
  const auto sex = lifeTableSex(p);
  if (!sex) return std::nullopt;
  return *sex == refdata::Sex::female ? risk::Sex::female : risk::Sex::male;
}

// A set number of decimals keeps keys steady: 2500 and 2500.001 both give "2500.00" at two
// decimals.
std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Keeps the exact claim age beside the rounded one: the benefit paths use the exact age, while the
// whole-year grid can only be looked up with the rounded one. Life expectancy stays empty when
// none can be projected.
HouseholdClaimMember memberView(const ClaimMember& m, const plan::Individual& person, const char* unnamed,
                                double claimAge, const SearchContext& ctx) {
  HouseholdClaimMember v;
  v.streamId = m.streamId;
  v.name = person.name.empty() ? unnamed : person.name;
  v.pia = m.pia;
  v.fra = m.fra;
  v.birthYear = m.birthYear;
  v.claimAge = claimAge;
  v.wholeClaimAge = whole(claimAge);
  v.ageToday = engine::ageInYear(person.dateOfBirth, static_cast<int>(ctx.currentYear));
  if (const auto le = projectedLifeExpectancy(person, ctx.refData, ctx.currentYear)) {
    v.lifeExpectancy = le->deathAge;
    v.averagedSex = le->averagedSex;
  }
  return v;
}

// Collects everything the views share, in order of dependence: life expectancies set the end age,
// the end age enters the survivor weights, and the weights decide which objectives are possible.
// Returns nullopt without two people who each have a stream, a birth year and a PIA above 0.
std::optional<Household> setUp(const plan::Plan& plan, const SearchContext& ctx, const HouseholdClaimSettings& s) {
  if (plan.individuals.size() < 2) return std::nullopt;
  const plan::RecurringIncome* streamA = socialSecurityStreamOf(plan, plan.individuals[0].id);
  const plan::RecurringIncome* streamB = socialSecurityStreamOf(plan, plan.individuals[1].id);
  if (!streamA || !streamB) return std::nullopt;
  const auto a = claimMemberOf(plan, streamA->id), b = claimMemberOf(plan, streamB->id);
  // Written as a negated test so that a PIA that is not a number is rejected as well.
  if (!a || !b || !(a->pia > 0) || !(b->pia > 0)) return std::nullopt;

  Household h;
  h.currentYear = ctx.currentYear;
  h.a = *a;
  h.b = *b;
  h.personA = &plan.individuals[0];
  h.personB = &plan.individuals[1];
  const auto [currentA, currentB] = currentClaimPair(plan, h.a, h.b);
  h.viewA = memberView(h.a, *h.personA, "Primary", currentA, ctx);
  h.viewB = memberView(h.b, *h.personB, "Spouse", currentB, ctx);
  h.cola = engine::rateForYearOffset(engine::rateTableOf(plan.retirement.socialSecurityCola), 0);

  const std::optional<double> leA = h.viewA.lifeExpectancy, leB = h.viewB.lifeExpectancy;
  const bool bothKnown = leA && leB;
  h.endAgeFromLifeExpectancy = bothKnown;
  // Used when either life expectancy is unknown, and counted on the first person's age.
  const double planEnd = static_cast<double>(plan.retirement.startYear + plan.retirement.horizonYears - h.a.birthYear);
  // The longer life sets the end: 84.3 and 89.6 give 90, within the limits of 70 and 105.
  h.defaultEndAge = std::clamp(whole(bothKnown ? std::max(*leA, *leB) : planEnd), kMinEndAge, kMaxEndAge);
  // A setting that is not a finite number is ignored, and one out of range is moved to the nearest
  // limit.
  h.endAge =
      s.endAge && std::isfinite(*s.endAge) ? std::clamp(whole(*s.endAge), kMinEndAge, kMaxEndAge) : h.defaultEndAge;
  h.defaultObjective = bothKnown ? ClaimObjective::survivorWeighted : ClaimObjective::bothAlive;

  if (bothKnown) {
    risk::SurvivorWeightsInput in;
    in.deathAgeA = *leA;
    in.deathAgeB = *leB;
    in.endAge = h.endAge;
    const auto sexA = mortalitySex(*h.personA), sexB = mortalitySex(*h.personB);
    // The life table only with both sexes on file; otherwise a spread around the
    // projected ages.
    if (sexA && sexB)
      in.mortality = risk::CoupleMortality{{static_cast<double>(h.viewA.ageToday), sexA},
                                           {static_cast<double>(h.viewB.ageToday), sexB}};
    const risk::SurvivorWeights model = risk::householdSurvivorWeights(refdata::ssaPeriodLifeTable(), in);
    // Chances of 0.45 that the first person dies first and 0.35 that the second does make 0.80.
    h.modelFirstDeath = model.pADiesFirst + model.pBDiesFirst;
    // Without a usable setting the model's own chance is kept; a given one is held between 0 and
    // 1.
    h.survivorWeight = s.survivorWeight && std::isfinite(*s.survivorWeight) ? std::clamp(*s.survivorWeight, 0.0, 1.0)
                                                                            : *h.modelFirstDeath;
    // Changes how likely a first death is overall, starting from the model's weights; everything
    // after this uses the rescaled ones.
    h.weights = risk::withFirstDeathProbability(model, *h.survivorWeight);
  }
  // The survivor objectives can't be scored without weights, so a request for one falls back to
  // bothAlive when a life expectancy is unknown.
  h.objective = h.weights ? s.objective.value_or(h.defaultObjective) : ClaimObjective::bothAlive;
  h.death = survivorClaimModel(plan, h.a.birthYear, h.b.birthYear);

  // The key covers the inputs that shape the month grid: PIAs, birth years, COLA, end age,
  // objective, modeled death and weights. The plan's present claim ages are left out because the
  // best monthly pair doesn't depend on them. An input added to the grid belongs here too, or old
  // results would pass for current ones.
  std::string key = fixed(h.a.pia, 2) + "|" + fixed(h.b.pia, 2) + "|" + std::to_string(h.a.birthYear) + "|" +
                    std::to_string(h.b.birthYear) + "|" + fixed(h.cola, 6) + "|" + fixed(h.endAge, 0) + "|" +
                    objectiveName(h.objective) + "|";
  key += h.death ? std::string(h.death->deceased == ssa::DiesFirst::a ? "a" : "b") + fixed(h.death->deathAge, 3)
                 : "no-death";
  key += "|";
  key += h.weights ? fixed(h.weights->pBothAlive, 6) + "," + fixed(h.weights->pADiesFirst, 6) + "," +
                         fixed(h.weights->conditionalDeathAgeA, 3) + "," + fixed(h.weights->conditionalDeathAgeB, 3)
                   : "no-weights";
  h.key = std::move(key);
  return h;
}

// Builds the grid for whichever objective is asked for, not necessarily the one in force, so the
// view can compare several under the same weights.
ssa::HouseholdClaimGrid gridOf(const Household& h, ClaimObjective objective, const std::string& granularity) {
  ssa::ClaimGridOptions options;
  options.objective = objectiveName(objective);
  options.granularity = granularity;
  if (h.weights) options.survivorWeights = gridWeights(*h.weights);
  // A member already past 62 has their COLAs counted from today.
  options.currentYear = h.currentYear;
  return ssa::buildHouseholdClaimGrid(personOf(h.a), personOf(h.b), h.cola, h.endAge, options);
}

}  // namespace

namespace {

ClaimAgePair bestOf(const ssa::HouseholdClaimGrid& g) { return {g.bestA, g.bestB}; }

// Scores the couple at the claim ages now in the plan when `who` dies first at `deathAge`: the
// total for the household and the part the survivor receives.
SurvivorPathView survivorView(const Household& h, ssa::DiesFirst who, double deathAge) {
  const ssa::SurvivorPathTotals t = ssa::survivorPathLifetimeBenefit(
      personOf(h.a), h.viewA.claimAge, personOf(h.b), h.viewB.claimAge, h.cola, h.endAge, who, deathAge, h.currentYear);
  return {deathAge, t.total, t.survivorTotal};
}

// For callers that can't go on without a household; the view returns nullopt in the same case.
Household requireHousehold(const plan::Plan& plan, const SearchContext& ctx, const HouseholdClaimSettings& s) {
  auto h = setUp(plan, ctx, s);
  if (!h)
    throw Error(
        "The household grid needs two people, each with a Social Security record that has a PIA above 0 and a birth "
        "date.");
  return std::move(*h);
}

// The grid the every-month search scores: a modeled death's certain weights when the
// plan models one, else the view's own objective and weights.
ssa::HouseholdClaimGrid monthGridOf(const Household& h) {
  if (!h.death) return gridOf(h, h.objective, "month");
  ssa::ClaimGridOptions options;
  options.objective = "survivorWeighted";
  options.granularity = "month";
  options.survivorWeights = h.death->weights;
  options.currentYear = h.currentYear;
  return ssa::buildHouseholdClaimGrid(personOf(h.a), personOf(h.b), h.cola, h.endAge, options);
}

// The best pair of the month grid and that same grid's best whole-year pair (each the
// first strictly largest, as the grid's own best), so the gain compares cells weighed
// alike. A modeled death's member is held to the death age: a claim that person never
// lives to make is no suggestion.
HouseholdMonthlyPair monthlyPairOf(const Household& h, const ssa::HouseholdClaimGrid& g) {
  const ClaimCaps caps = claimCapsOf(h.death);
  // A cap that is not set limits nothing. With a cap of 66.5 on the first person, a claim at 67 is
  // out whatever the other person does.
  auto within = [&](double ageA, double ageB) {
    return !(caps.maxAgeA && ageA > *caps.maxAgeA) && !(caps.maxAgeB && ageB > *caps.maxAgeB);
  };
  HouseholdMonthlyPair out;
  out.key = h.key;
  // Flags mark whether a cell has been taken yet, so the first eligible one counts whatever its
  // value, even 0.
  bool any = false, anyWhole = false;
  for (size_t i = 0; i < g.ages.size(); ++i) {
    for (size_t j = 0; j < g.ages.size(); ++j) {
      const double ageA = g.ages[i], ageB = g.ages[j], v = g.grid[i][j];
      if (!within(ageA, ageB)) continue;
      // Only a strictly larger value replaces the best, so ties stay with the earliest cell in
      // grid order.
      if (!any || v > out.value) {
        any = true;
        out.ageA = ageA;
        out.ageB = ageB;
        out.value = v;
      }
      // Whole-year pairs are tracked in the same pass and under the same caps, which makes them a
      // subset of the cells above.
      if (ssa::isWholeYearAge(ageA) && ssa::isWholeYearAge(ageB) && (!anyWhole || v > out.wholeYearValue)) {
        anyWhole = true;
        out.wholeYearA = ageA;
        out.wholeYearB = ageB;
        out.wholeYearValue = v;
      }
    }
  }
  // If 67 years 4 months and 70 is worth 1,012,000 and the best whole-year pair 1,010,000, the
  // gain is 2,000.
  out.gain = out.value - out.wholeYearValue;
  // Compared in months, because an age such as 67 years 4 months has no exact value as a double.
  out.differs =
      claimMonths(out.ageA) != claimMonths(out.wholeYearA) || claimMonths(out.ageB) != claimMonths(out.wholeYearB);
  return out;
}

}  // namespace

// Returns the grid for the objective in force along with the best pairs under the other
// objectives, so a reader can see how far the choice of objective moves the answer.
std::optional<HouseholdClaimView> householdClaimView(const plan::Plan& plan, const SearchContext& ctx,
                                                     const HouseholdClaimSettings& settings) {
  const auto h = setUp(plan, ctx, settings);
  if (!h) return std::nullopt;
  HouseholdClaimView v;
  v.a = h->viewA;
  v.b = h->viewB;
  v.cola = h->cola;
  v.defaultEndAge = h->defaultEndAge;
  v.endAge = h->endAge;
  v.endAgeFromLifeExpectancy = h->endAgeFromLifeExpectancy;
  v.defaultObjective = h->defaultObjective;
  v.objective = h->objective;
  v.weights = h->weights;
  v.modelFirstDeathProbability = h->modelFirstDeath;
  v.survivorWeight = h->survivorWeight;
  // True only when both people's life expectancies rest on averaged sexes; one alone doesn't set
  // it.
  v.sexesAveraged = h->viewA.averagedSex && h->viewB.averagedSex;

  const ssa::HouseholdClaimGrid grid = gridOf(*h, h->objective, "");
  v.grid = {grid.grid, grid.ages, grid.bestA, grid.bestB, grid.max, grid.min};
  // The ages are rounded first because a claim at 66 years 6 months has no cell of its own among
  // the whole years.
  v.currentValue = claimGridValue(grid, h->viewA.wholeClaimAge, h->viewB.wholeClaimAge);
  // When this objective is already in force, its grid is reused instead of being built again.
  const ssa::HouseholdClaimGrid bothAlive =
      h->objective == ClaimObjective::bothAlive ? grid : gridOf(*h, ClaimObjective::bothAlive, "");
  v.bothAliveBest = bestOf(bothAlive);
  v.bothAliveCurrent = claimGridValue(bothAlive, h->viewA.wholeClaimAge, h->viewB.wholeClaimAge);
  // Without weights neither survivor objective can be scored, and both best pairs stay empty.
  if (h->weights) {
    v.survivorWeightedBest = bestOf(gridOf(*h, ClaimObjective::survivorWeighted, ""));
    v.survivorFloorBest = bestOf(gridOf(*h, ClaimObjective::survivorFloor, ""));
  }
  // Each first death at the rescaled weights' conditional age, else the projected age.
  if (h->viewA.lifeExpectancy)
    v.aDiesFirst =
        survivorView(*h, ssa::DiesFirst::a, h->weights ? h->weights->conditionalDeathAgeA : *h->viewA.lifeExpectancy);
  if (h->viewB.lifeExpectancy)
    v.bDiesFirst =
        survivorView(*h, ssa::DiesFirst::b, h->weights ? h->weights->conditionalDeathAgeB : *h->viewB.lifeExpectancy);
  if (h->death)
    v.modeledDeath = ModeledDeath{h->death->deceased == ssa::DiesFirst::a ? ClaimMemberSide::a : ClaimMemberSide::b,
                                  h->death->deathAge};
  v.key = h->key;
  return v;
}

HouseholdMonthlyPair householdMonthlyPair(const plan::Plan& plan, const SearchContext& ctx,
                                          const HouseholdClaimSettings& settings) {
  const Household h = requireHousehold(plan, ctx, settings);
  // Scans grid values only, with no plan simulated, which makes it far cheaper than the ranking
  // below.
  return monthlyPairOf(h, monthGridOf(h));
}

// Takes the grid's pairs within the caps and simulates the full plan for a selection of them,
// since lifetime benefits alone ignore taxes and the rest of the plan. The monthly pair is read
// from the same grid, so the two can't disagree about its values.
HouseholdRanking rankHouseholdClaimPairs(const plan::Plan& plan, const SearchContext& ctx,
                                         const HouseholdClaimSettings& settings) {
  const Household h = requireHousehold(plan, ctx, settings);
  const ssa::HouseholdClaimGrid grid = monthGridOf(h);
  HouseholdRanking out;
  out.monthly = monthlyPairOf(h, grid);
  out.key = h.key;

  const ClaimCaps caps = claimCapsOf(h.death);
  const double currentA = h.viewA.claimAge, currentB = h.viewB.claimAge;
  // The plan's own pair is merged in so that the ranking can set the suggestions against it; its
  // benefit value is 0 when the grid has no such cell.
  const std::vector<ClaimPair> pairs =
      mergeClaimPairs(claimPairs(grid, std::nullopt, caps.maxAgeA, caps.maxAgeB),
                      {{currentA, currentB, claimGridValue(grid, currentA, currentB).value_or(0)}});
  const RankedClaimPairs ranked =
      rankClaimPairsWithAscent(plan, ctx, h.a, h.b, pairs, grid, caps.maxAgeA, caps.maxAgeB);
  out.simulations = ranked.simulations;
  for (const EvaluatedPair& r : ranked.runs)
    out.rows.push_back({r.pair.ageA, r.pair.ageB, r.pair.ssDollars, r.terminalBalance, r.totalTaxesPaid,
                        r.summary.irmaaSurcharge, r.moneyLastedFullHorizon});
  return out;
}

// Sets the selected claim age beside a claim at 70, one row per age in the series from the
// selected age on. Both series share the end age and the COLA start, so position k is the same age
// in each.
std::vector<ClaimDetailRow> claimAgeDetailRows(double pia, double fra, double cola, double endAge, double selectedAge,
                                               double ageToday) {
  // SSA adds COLAs from the year a worker turns 62, claimed or not (POMS RS 00615.001);
  // the PIA is in today's dollars, so a worker past 62 counts them from today. The
  // running totals are the cumulative-benefit chart's own series.
  const double colaFrom = std::max(62.0, ageToday);
  const std::vector<ssa::CumulativePoint> selected =
      ssa::cumulativeBenefits(pia, selectedAge, fra, cola, endAge, colaFrom);
  const std::vector<ssa::CumulativePoint> at70 =
      ssa::cumulativeBenefits(pia, kOldestClaim, fra, cola, endAge, colaFrom);
  const double monthlySelected = ssa::monthlyBenefitAtAge(pia, selectedAge, fra);
  const double monthly70 = ssa::monthlyBenefitAtAge(pia, kOldestClaim, fra);
  std::vector<ClaimDetailRow> rows;
  bool crossed = false;
  for (size_t k = 0; k < selected.size(); ++k) {
    const double age = selected[k].age;
    if (age < selectedAge) continue;
    // With a 2% COLA counted from 62, the factor at 70 is 1.02 to the 8th power, about 1.172,
    // which turns 2,000 a month into about 2,343.
    const double growth = dmath::pow(1 + cola, age - colaFrom);
    ClaimDetailRow r;
    r.age = static_cast<int64_t>(age);
    r.selectedMonthly = monthlySelected * growth;
    r.selectedAnnual = r.selectedMonthly * 12;
    r.selectedCumulative = selected[k].cumulative;
    // Before 70 the later claim has paid nothing, so its monthly and annual figures keep their
    // defaults.
    if (age >= kOldestClaim) {
      r.age70Monthly = monthly70 * growth;
      r.age70Annual = r.age70Monthly * 12;
      // The row's own year is counted: 1 at age 70, 6 at age 75.
      r.age70YearsActive = static_cast<int64_t>(age - kOldestClaim) + 1;
    }
    r.age70Cumulative = at70[k].cumulative;
    // Marks only the first row where waiting until 70 has caught up. When the selected age is
    // itself 70, the totals are equal and the first row is marked.
    if (!crossed && age >= kOldestClaim && r.age70Cumulative >= r.selectedCumulative) {
      r.isCrossover = true;
      crossed = true;
    }
    rows.push_back(r);
  }
  return rows;
}

namespace {

// Takes a copy because it sorts, and needs at least one value; the caller checks for that. For 80,
// 84, 90 and 92 the result is 87.
double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

// Compares two plans over many paths that vary both markets and lifespans. People and ages are
// taken from `current`, so both plans must describe the same people in the same order.
LongevityConfidence longevityConfidence(const plan::Plan& current, const plan::Plan& candidate,
                                        const SearchContext& ctx) {
  LongevityConfidence out;
  out.rho = risk::kDeathAgeCorrelation;
  out.fromLifeTable = true;
  risk::DeathAgeDrawOptions draw;
  draw.nDraws = kLongevityPaths;
  draw.seed = static_cast<double>(kLongevitySeed);
  draw.rho = risk::kDeathAgeCorrelation;
  for (const plan::Individual& p : current.individuals) {
    const auto sex = mortalitySex(p);
    if (!sex) out.sexMissing = true;
    draw.people.push_back(
        {static_cast<double>(engine::ageInYear(p.dateOfBirth, static_cast<int>(ctx.currentYear))), sex});
  }
  const std::vector<std::vector<std::optional<int64_t>>> draws =
      risk::drawDeathAges(refdata::ssaPeriodLifeTable(), draw);
  out.nDraws = static_cast<int64_t>(draws.size());

  // Both plans run to the longest horizon any draw needs, so no drawn life is cut off.
  const int64_t horizon = risk::maxHorizonForDraws(current, draws);
  plan::Plan cur = current, cand = candidate;
  // The horizon is only ever lengthened; a plan that already runs longer keeps its own.
  cur.retirement.horizonYears = std::max(cur.retirement.horizonYears, horizon);
  cand.retirement.horizonYears = std::max(cand.retirement.horizonYears, horizon);

  risk::MonteCarloOptions markets;
  markets.nPaths = kLongevityPaths;
  markets.stdDev = 0.12;
  markets.seed = static_cast<double>(kLongevitySeed);
  markets.model = "normal";
  // Path t uses draw t for whichever plan is passed in, so both face the same lifespans and the
  // difference comes from the plans, not from luck. A path beyond the draws runs the plan
  // unchanged.
  const PerPathFn perPath = [&](const plan::Plan& p, int64_t t) {
    return t < static_cast<int64_t>(draws.size()) ? risk::planWithDeathAges(p, draws[static_cast<size_t>(t)]) : p;
  };
  out.confidence = strategyConfidence(cur, cand, ctx, markets, ConfidenceMetric::terminalNetWorth, perPath);

  for (size_t k = 0; k < draw.people.size(); ++k) {
    std::vector<double> ages;
    // Draws without a death age for this person are skipped; if none has one, the median is left
    // empty.
    for (const auto& d : draws)
      if (k < d.size() && d[k]) ages.push_back(static_cast<double>(*d[k]));
    out.medianDeathAges.push_back(ages.empty() ? std::nullopt : std::optional<double>(medianOf(std::move(ages))));
  }
  if (draw.people.size() >= 2) {
    int64_t pairs = 0, apart = 0;
    for (const auto& d : draws) {
      // Only draws in which both people have a death age count toward the share.
      if (d.size() < 2 || !d[0] || !d[1]) continue;
      ++pairs;
      // Asks the plan-editing step itself whether the draw leads to a survivor phase, so the share
      // matches what the paths simulate: 850 of 1,000 such draws give 0.85.
      if (risk::planWithDeathAges(cur, d).retirement.survivorScenario) ++apart;
    }
    if (pairs > 0) out.survivorPathShare = static_cast<double>(apart) / static_cast<double>(pairs);
  }
  return out;
}

// Works out, for each claim age in the table, how much the earnings test would withhold in the
// year payments begin. Each age gets its own compiled plan, because claiming changes the start
// year and the benefit.
std::vector<ClaimTableEarningsTest> claimTableEarningsTests(const plan::Plan& plan, const std::string& streamId,
                                                            int64_t currentYear) {
  std::vector<ClaimTableEarningsTest> out;
  const std::optional<ClaimMember> member = claimMemberOf(plan, streamId);
  if (!member || !(member->pia > 0)) return out;
  for (const ssa::ClaimAgeRow& row : ssa::claimAgeTable(member->pia, member->fra)) {
    // The earnings test ends at full retirement age, so claims from then on get no row.
    if (row.age >= member->fra) continue;
    // The 0 could only name a lump-sum entry, and this plan is discarded after the calculation.
    const engine::EnginePlan claimed = engine::compilePlan(applyClaimAge(plan, streamId, row.age, 0));
    const auto stream = std::find_if(claimed.income.begin(), claimed.income.end(),
                                     [&](const engine::IncomeItem& s) { return s.id == streamId; });
    if (stream == claimed.income.end()) continue;
    const engine::IncomeProjector income(claimed);
    // The year the claim's payments begin, which applyClaimAge wrote as the start year
    // (a November birthday claiming at 62 y 6 m begins in May of the next year).
    const int64_t year = stream->startYear;
    // The stream's amount for that year is scaled by the plan's Social Security reduction factor
    // first, so the test works on the benefit the plan would really pay.
    const double benefit =
        income.recurringStreamAmount(*stream, year, currentYear) * ssa::ssReductionFactor(claimed, year);
    ClaimTableEarningsTest& t = out.emplace_back();
    t.age = row.age;
    t.year = year;
    t.withheld = ssa::earningsTestForYear(income, *stream, year, currentYear, benefit).withheldThisYear;
  }
  return out;
}

}  // namespace vel::decisions
