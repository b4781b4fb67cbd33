/*
 * Works out how much extra term life cover one partner needs so that the other's money lasts, for
 * a range of possible death years, and then what term and premium would fit. coverDeathYears picks
 * the years to test and coverTargetStandard fixes the living standard to protect. coverNeedPoint
 * then searches for the face amount in each year by repeated projection, and needCurve collects
 * the points in year order. needThroughYear and suggestedTermYears read a finished curve and
 * depend on that order. estimateTermLifePremium stands apart and prices a policy from a rate table
 * without projecting.
 */
#include "decisions/survivor_cover.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "decisions/living_standard.hpp"
#include "lib/calendar.hpp"
#include "projection/compile.hpp"
#include "rules/benefits/rmd.hpp"

namespace vel::decisions {

namespace {

// The pointer leads into `plan`, so it is good only while that plan lives unchanged; null means
// the plan has no such person.
const plan::Individual* coveredPersonOf(const plan::Plan& plan, plan::IndividualId id) {
  for (const plan::Individual& p : plan.individuals)
    if (p.id == id) return &p;
  return nullptr;
}

const plan::Individual* otherOf(const plan::Plan& plan, plan::IndividualId id) {
  for (const plan::Individual& p : plan.individuals)
    if (p.id != id) return &p;
  return nullptr;
}

// A birth date with no readable year gives 0, which puts the key years built from it far before
// any projected year, where coverDeathYears drops them.
int64_t birthYearOf(const plan::Individual& p) { return engine::yearOfDate(p.dateOfBirth).value_or(0); }

// Needs one person under each id; two entries with the same id would not pass.
bool isCouple(const plan::Plan& plan) {
  return coveredPersonOf(plan, plan::IndividualId::primary) && coveredPersonOf(plan, plan::IndividualId::spouse);
}

// The insured's cover in force, as the plan holds it.
std::vector<plan::TermLifeEntry> inForceCover(const plan::Plan& plan, plan::IndividualId insured) {
  std::vector<plan::TermLifeEntry> out;
  for (const plan::TermLifeEntry& t : plan.termLife)
    if (t.insured == insured && t.inForce) out.push_back(t);
  return out;
}

// The trial policy costs nothing and has no end year, so the search measures the need for cover
// alone, unaffected by a premium or by a term running out before the tested death year.
plan::TermLifeEntry candidatePolicy(plan::IndividualId insured, double face) {
  plan::TermLifeEntry t;
  t.id = "contingency-solver-candidate";
  t.description = "Contingency solver candidate";
  t.insured = insured;
  t.faceAmount = face;
  t.coverageEndYear = std::nullopt;
  t.annualPremium = 0;
  t.chargePremiumToBudget = false;
  t.owner = plan::TermLifeOwner::joint;
  t.inForce = true;
  return t;
}

// Monthly premiums for a 20-year level term policy at 250,000, 500,000 and 1,000,000
// of cover, by age band (20s to 60s), male then female: published consumer quotes for
// healthy non-smokers.
constexpr double kMaleRates[5][3] = {
    {24, 37.5, 66.5}, {25.5, 42.5, 76}, {39.5, 74.5, 139.5}, {77, 137, 262}, {215, 395, 771}};
constexpr double kFemaleRates[5][3] = {
    {20.5, 30, 52.5}, {22, 34, 61}, {31.5, 58, 108}, {59, 102, 194}, {157, 286, 545}};

// Factors scale the 20-year rate. The 15-year one is the geometric mean of the 10-year and 20-year
// factors, sqrt(0.71 * 1.0), or about 0.84. Other terms have no factor and so no price.
std::optional<double> termFactor(int64_t termYears) {
  switch (termYears) {
    case 10: return 0.71;
    case 15: return std::sqrt(0.71);
    case 20: return 1.0;
    case 30: return 1.49;
    default: break;
  }
  return std::nullopt;
}

}  // namespace

// Gathers the years in a set, which removes overlaps between the key years and the grid and
// returns them in ascending order, as needThroughYear requires.
std::vector<int64_t> coverDeathYears(const plan::Plan& plan, plan::IndividualId insured, int64_t currentYear,
                                     DeathYearGranularity granularity) {
  const int64_t first = engine::firstSimulatedYear(engine::compilePlan(plan), currentYear);
  // The maximum keeps the range from being empty when the plan's last year is already behind the
  // first simulated one.
  const int64_t last = std::max(first, plan.retirement.startYear + plan.retirement.horizonYears - 1);
  std::set<int64_t> years;
  if (granularity == DeathYearGranularity::fine) {
    for (int64_t y = first; y <= last; ++y) years.insert(y);
    return {years.begin(), years.end()};
  }
  years.insert(first);
  years.insert(last);
  // The coarse choice adds years around ages at which the household's finances may shift, so that
  // a jump in the need is not lost between grid points.
  std::vector<int64_t> keys;
  if (const plan::Individual* p = coveredPersonOf(plan, insured))
    keys.push_back(birthYearOf(*p) + benefits::rmdStartAgeForBirthDate(p->dateOfBirth));
  if (const plan::Individual* o = otherOf(plan, insured)) {
    keys.push_back(birthYearOf(*o) + 65);
    keys.push_back(birthYearOf(*o) + benefits::rmdStartAgeForBirthDate(o->dateOfBirth));
  }
  // Each key year is tested with the year before and after it; those outside the projected range
  // are dropped.
  for (int64_t k : keys)
    for (int64_t y = k - 1; y <= k + 1; ++y)
      if (y >= first && y <= last) years.insert(y);
  // A four-year grid bounds the gaps: for 2030 to 2041 it adds 2030, 2034 and 2038, and 2041 is
  // already in as the last year.
  for (int64_t y = first; y <= last; y += 4) years.insert(y);
  return {years.begin(), years.end()};
}

// Returns a yearly amount per adult in today's dollars. Solving for it is the costly route, so it
// is the last one tried.
double coverTargetStandard(const plan::Plan& plan, const SearchContext& ctx, const CoverOptions& options) {
  // Dividing by the sharing factor turns the household budget into a per-adult standard: 80,000
  // with a factor of 1.6 gives 50,000. The factor must not be zero.
  if (options.targetBasis == CoverTargetBasis::currentBudget)
    return optionalBudgetTotal(plan) / options.sharedLivingFactor;
  // A consumption-smoothing plan already holds its standard, so it is used as it is and nothing is
  // solved.
  if (const auto* smoothing = std::get_if<plan::ConsumptionSmoothingSpending>(&plan.retirement.spendingPolicy.value))
    return smoothing->standardPerAdultYearToday;
  // The standard is solved without reporting: the need curve reports its own points.
  const SearchContext quiet{ctx.refData, ctx.currentYear, nullptr};
  return solveLivingStandard(plan, quiet, options.sharedLivingFactor).standardPerAdultYearToday;
}

// Finds the smallest face, to within about 1,000, that carries the plan to its full horizon after
// a death in deathYear. The face comes on top of cover already in force, because those policies
// stay in the projected plan. `simCount` is raised by one for each projection run here.
CoverNeedPoint coverNeedPoint(const plan::Plan& plan, const SearchContext& ctx, plan::IndividualId insured,
                              int64_t deathYear, double standard, double sharedLivingFactor, int64_t& simCount) {
  CoverNeedPoint point;
  point.deathYear = deathYear;
  if (const plan::Individual* p = coveredPersonOf(plan, insured)) point.deathAge = deathYear - birthYearOf(*p);
  // All in-force policies go into the projection, but inForceFaceToday adds up only those that
  // reach the death year; a policy ending in that same year still counts.
  const std::vector<plan::TermLifeEntry> held = inForceCover(plan, insured);
  for (const plan::TermLifeEntry& t : held)
    if (!t.coverageEndYear || *t.coverageEndYear >= deathYear) point.inForceFaceToday += t.faceAmount;

  plan::Plan survivor = plan;
  survivor.retirement.survivorScenario = plan::SurvivorScenario{insured, deathYear, true};
  plan::Plan work = planWithLivingStandard(survivor, standard, sharedLivingFactor);
  // Replaces the whole list, so cover on the other person and policies not in force play no part
  // in the search.
  work.termLife = held;
  // The trial policy must stay last, because project() sets its face through back().
  work.termLife.push_back(candidatePolicy(insured, 0));
  auto project = [&](double face) {
    work.termLife.back().faceAmount = face;
    ++simCount;
    return projectCandidate(work, ctx).summary;
  };
  const engine::SimulationSummary none = project(0);
  // The cover already held is enough, so the point returns without a recommended face.
  if (none.moneyLastedFullHorizon) return point;
  // The money runs out before the death, when no payout has arrived yet, so a larger face could
  // not help. The year it ran out is reported in place of an amount.
  if (none.terminalYear < deathYear) {
    point.shortfallBeforeDeathYear = none.terminalYear;
    return point;
  }
  // Face 0 has just failed, so it is a valid lower end. The first try is 15 years of household
  // spending but at least 250,000: 50,000 per adult with a factor of 1.6 gives 1,200,000.
  double lo = 0, hi = std::max(standard * sharedLivingFactor * 15, 250000.0);
  // Eight doublings (256 times the first try) without success: the search gives up and
  // reports its last failing face as a lower bound.
  for (int doublings = 0; !project(hi).moneyLastedFullHorizon; ++doublings) {
    if (doublings == 8) {
      point.recommendedFaceToday = hi;
      point.shortfallInfeasible = true;
      return point;
    }
    // The failed face becomes the lower end, so `lo` is always an amount that fell short and the
    // bisection starts from a bracket around the answer.
    lo = hi;
    hi *= 2;
  }
  // Halves the bracket until it is 1,000 wide or less. From 0 to 1,200,000 that takes 11 halvings,
  // down to about 586; the limit of 24 bounds the work for very large faces.
  for (int i = 0; i < 24 && hi - lo > 1000; ++i) {
    const double mid = (lo + hi) / 2;
    (project(mid).moneyLastedFullHorizon ? hi : lo) = mid;
  }
  // Returns the upper end, which has been projected and lasted, and not the midpoint, which has
  // not been tried.
  point.recommendedFaceToday = hi;
  return point;
}

namespace {

// Expects ascending years and a standard solved beforehand, so that all points of the curve aim at
// the same target. The caller owns `progress`, which lets two curves share one total.
CoverNeedCurve needCurve(const plan::Plan& plan, const SearchContext& ctx, plan::IndividualId insured,
                         const CoverOptions& options, const std::vector<int64_t>& years, double standard,
                         SearchProgress& progress) {
  CoverNeedCurve curve;
  curve.insured = insured;
  curve.targetBasis = options.targetBasis;
  for (int64_t y : years) {
    progress.checkpoint();
    curve.points.push_back(coverNeedPoint(plan, ctx, insured, y, standard, options.sharedLivingFactor, curve.simCount));
    // The peak includes points marked infeasible, whose face is only a lower bound, so it can
    // understate the need when the curve has such a point.
    curve.peakFaceToday = std::max(curve.peakFaceToday, curve.points.back().recommendedFaceToday);
    progress.step();
  }
  return curve;
}

}  // namespace

CoverNeedCurve solveContingencyCurve(const plan::Plan& plan, const SearchContext& ctx, plan::IndividualId insured,
                                     const CoverOptions& options) {
  // Without a couple there is no survivor to protect, so the curve has no points but still names
  // the insured and the basis asked for.
  if (!isCouple(plan)) {
    CoverNeedCurve empty;
    empty.insured = insured;
    empty.targetBasis = options.targetBasis;
    return empty;
  }
  const std::vector<int64_t> years = coverDeathYears(plan, insured, ctx.currentYear, options.granularity);
  SearchProgress progress(ctx, static_cast<int64_t>(years.size()));
  return needCurve(plan, ctx, insured, options, years, coverTargetStandard(plan, ctx, options), progress);
}

std::optional<CoverNeedPair> solveContingencyNeeds(const plan::Plan& plan, const SearchContext& ctx,
                                                   const CoverOptions& options) {
  if (!isCouple(plan)) return std::nullopt;
  const auto primaryYears = coverDeathYears(plan, plan::IndividualId::primary, ctx.currentYear, options.granularity);
  const auto spouseYears = coverDeathYears(plan, plan::IndividualId::spouse, ctx.currentYear, options.granularity);
  // One counter covers both curves, so progress runs through once and does not restart for the
  // spouse.
  SearchProgress progress(ctx, static_cast<int64_t>(primaryYears.size() + spouseYears.size()));
  // Solved once and used for both people, which keeps the two curves comparable and avoids a
  // second solve.
  const double standard = coverTargetStandard(plan, ctx, options);
  CoverNeedPair out;
  out.primary = needCurve(plan, ctx, plan::IndividualId::primary, options, primaryYears, standard, progress);
  out.spouse = needCurve(plan, ctx, plan::IndividualId::spouse, options, spouseYears, standard, progress);
  return out;
}

// Walks back from the end to the last point that still shows a need. Earlier points without a need
// do not matter, as cover has to reach the last one.
std::optional<int64_t> needThroughYear(const CoverNeedCurve& curve) {
  for (size_t i = curve.points.size(); i-- > 0;) {
    const CoverNeedPoint& p = curve.points[i];
    if (!(p.recommendedFaceToday > 0) && !p.shortfallInfeasible) continue;
    // Years between tested points are unknown, so the need is taken to last until just before the
    // next point: a need in 2034 and none in 2038 gives 2037. At the final point there is no later
    // one, so its own year is used.
    return i + 1 < curve.points.size() ? curve.points[i + 1].deathYear - 1 : p.deathYear;
  }
  return std::nullopt;
}

// Picks the shortest offered term that spans the need, counting both end years: from 2030 through
// 2047 is 18 years, so 20. No need gives 10, and a need beyond 30 years still gives 30.
int64_t suggestedTermYears(const CoverNeedCurve& curve, int64_t startYear) {
  const std::optional<int64_t> last = needThroughYear(curve);
  const int64_t needed = last ? *last - startYear + 1 : 0;
  for (int64_t term : {10, 15, 20, 30})
    if (term >= needed) return term;
  return 30;
}

std::optional<double> estimateTermLifePremium(int64_t age, std::optional<plan::Sex> sex, double faceAmount,
                                              int64_t termYears) {
  // The limits keep the band index within the five table rows: 20 gives row 0 and 69 gives row 4.
  if (age < 20 || age >= 70) return std::nullopt;
  const std::optional<double> factor = termFactor(termYears);
  if (!factor) return std::nullopt;
  const auto band = static_cast<size_t>((age - 20) / 10);
  double rate[3];
  for (size_t k = 0; k < 3; ++k) {
    const double m = kMaleRates[band][k], f = kFemaleRates[band][k];
    // With no sex recorded, the rate is the plain average of the two tables.
    rate[k] = !sex ? (m + f) / 2 : *sex == plan::Sex::male ? m : f;
  }
  double monthly = 0;
  // Interpolates in a straight line between the quoted amounts and extends the end slopes beyond
  // them. A man in his 40s at 750,000 pays 74.5 + 65 * 0.5 = 107 a month for 20 years; at
  // 2,000,000 the upper slope simply continues.
  if (faceAmount <= 500000) monthly = std::max(0.0, rate[0] + (rate[1] - rate[0]) * (faceAmount - 250000) / 250000);
  else monthly = rate[1] + (rate[2] - rate[1]) * (faceAmount - 500000) / 500000;
  // The result is per month, while a plan's policies carry annualPremium, so a caller moving it
  // there has to convert.
  return monthly * *factor;
}

}  // namespace vel::decisions
