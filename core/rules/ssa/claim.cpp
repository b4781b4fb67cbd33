/*
 * Turns a PIA and a claim age into benefit tables, break-even ages and running totals, and scores
 * pairs of claim ages for a couple. The single-worker functions build on monthlyBenefitAtAge and
 * count in ages. The couple functions count in calendar years, birth year plus age, so that two
 * people of different ages share one time line. Their public entry points build a Growth table of
 * COLA powers and hand it to bothAlive, survivorPath or cell, which combines those two according
 * to the objective. No state outlives a call.
 */
#include "rules/ssa/claim.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lib/dmath.hpp"
#include "lib/error.hpp"
#include "rules/ssa/formulas.hpp"

namespace vel::ssa {

// --- Claim ages -------------------------------------------------------------

YearsMonths splitAgeYearsMonths(double age) {
  // Rounding to whole months comes before the split, so a stored fraction just below a month does
  // not lose it: 66.8333 becomes 802 months, or 66 years and 10 months.
  const double months = roundHalfUp(age * 12);
  const double years = std::floor(months / 12);
  return {static_cast<int>(years), static_cast<int>(months - years * 12)};
}

// Since the test works on rounded months, 67.01 counts as whole.
bool isWholeYearAge(double age) { return splitAgeYearsMonths(age).months == 0; }

std::vector<double> claimAgesWithFra(double fra) {
  std::vector<double> ages(kClaimAges.begin(), kClaimAges.end());
  // upper_bound needs the list in ascending order and keeps it so. A whole FRA is not inserted,
  // which avoids a duplicate of an age already listed.
  if (!isWholeYearAge(fra)) ages.insert(std::upper_bound(ages.begin(), ages.end(), fra), fra);
  return ages;
}

std::string formatClaimAge(double age) {
  const auto [years, months] = splitAgeYearsMonths(age);
  if (months == 0) return std::to_string(years);
  return std::to_string(years) + " yrs " + std::to_string(months) + " mo";
}

ClaimAgeFields claimAgeFields(double age) {
  const double months = roundHalfUp(age * 12);
  // The second value is the age in total months, not the remainder: 66.5 gives 66 and 798.
  return {std::floor(months / 12), months};
}

std::optional<double> breakEvenAge(double pia, double earlierAge, double laterAge, double fra) {
  if (!(laterAge > earlierAge)) return std::nullopt;
  const double early = monthlyBenefitAtAge(pia, earlierAge, fra);
  // With 700 a month at 62 and 1000 at 67, the early claim is 42000 ahead at 67. The gain of 300 a
  // month makes that up in 140 months, so the break-even age is about 78.7.
  const double gain = monthlyBenefitAtAge(pia, laterAge, fra) - early;
  // If waiting pays no more, the later claim never catches up and there is no answer.
  if (!(gain > 0)) return std::nullopt;
  // The age at which the higher payment has made up what the earlier claim
  // collected before the later one began (no COLA, no interest).
  return laterAge + early * (laterAge - earlierAge) * 12 / gain / 12;
}

double retroactiveMonthsAvailable(double claimAge, double fra) {
  // Only months after FRA count, up to six: claiming three months after FRA gives 3, three years
  // after gives 6, and before FRA gives 0.
  return std::clamp(roundHalfUp((claimAge - fra) * 12), 0.0, 6.0);
}

// Electing months moves the claim back: 6 months at 68 gives the rate of age 67.5 for good, plus
// six payments at that lower rate. monthsElected is used as given, so the caller must keep it
// within retroactiveMonthsAvailable.
RetroactiveLumpSum retroactiveLumpSum(double pia, double claimAge, double fra, double monthsElected) {
  RetroactiveLumpSum out;
  out.effectiveAge = claimAge - monthsElected / 12;
  out.reducedMonthly = monthlyBenefitAtAge(pia, out.effectiveAge, fra);
  out.fullMonthly = monthlyBenefitAtAge(pia, claimAge, fra);
  out.lumpSum = out.reducedMonthly * monthsElected;
  return out;
}

std::vector<ClaimAgeRow> claimAgeTable(double pia, double fra) {
  std::vector<ClaimAgeRow> rows;
  const double fraMonths = roundHalfUp(fra * 12);
  for (double age : claimAgesWithFra(fra)) {
    ClaimAgeRow row;
    row.age = age;
    // Compared in rounded months because an FRA with months has no exact binary value.
    row.isFra = roundHalfUp(age * 12) == fraMonths;
    row.monthlyBenefit = monthlyBenefitAtAge(pia, age, fra);
    row.annualBenefit = 12 * row.monthlyBenefit;
    row.factor = ssaBenefitFactor(age, fra);
    // Filled only for ages before FRA, as breakEvenAge needs the second age to be later; for the
    // same reason the row for 62 has no break-even against 62.
    row.breakEvenVsFra = breakEvenAge(pia, age, fra, fra);
    row.breakEvenVs62 = breakEvenAge(pia, 62, age, fra);
    rows.push_back(row);
  }
  return rows;
}

std::vector<CumulativePoint> cumulativeBenefits(double pia, double claimAge, double fra, double cola, double endAge,
                                                double colaFromAge) {
  std::vector<CumulativePoint> out;
  const double monthly = monthlyBenefitAtAge(pia, claimAge, fra);
  double total = 0;
  // Points start at 62 whatever the claim age, with a total of 0 until payments begin, so series
  // for different claims line up. An endAge below 62 gives an empty series.
  for (double a = 62; a <= endAge; a += 1) {
    // A claim with months starts paying at the next whole age. The COLA counts from
    // the common age, not the claim: SSA applies COLAs from the year of eligibility
    // (age 62) whether or not the worker has claimed (POMS RS 00615.001).
    if (a >= claimAge) total += monthly * 12 * dmath::pow(1 + cola, a - colaFromAge);
    out.push_back({a, total});
  }
  return out;
}

BestClaimAge bestClaimAgeByCumulative(double pia, double fra, double cola, double endAge, double colaFromAge) {
  BestClaimAge out;
  out.recommendedAge = kClaimAges.front();
  double best = -std::numeric_limits<double>::infinity();
  for (double age : kClaimAges) {
    const auto series = cumulativeBenefits(pia, age, fra, cola, endAge, colaFromAge);
    const double atEnd = series.empty() ? 0 : series.back().cumulative;
    out.byAge.push_back({age, atEnd});
    // The strict comparison keeps the earliest listed age on a tie, including the case where all
    // totals are 0.
    if (atEnd > best) {
      best = atEnd;
      out.recommendedAge = age;
    }
  }
  return out;
}

std::vector<double> monthlyClaimAges() {
  std::vector<double> ages;
  ages.reserve(97);
  // Counts whole months from 62 × 12 to 70 × 12, both included, which makes 97 ages; dividing each
  // count avoids the drift of adding twelfths.
  for (int m = 744; m <= 840; ++m) ages.push_back(m / 12.0);
  return ages;
}

std::optional<double> streamClaimAge(std::optional<double> ssaClaimAge, std::optional<double> ssaClaimAgeMonths) {
  // The age in months wins when both are present: 750 gives 62.5.
  if (ssaClaimAgeMonths) return *ssaClaimAgeMonths / 12;
  return ssaClaimAge;
}

// --- Lifetime benefits ------------------------------------------------------

namespace {

// (1 + cola)^k for whole k, computed once per grid so that the yearly loops
// only multiply.
class Growth {
public:
  Growth(double cola, int years) : base_(1 + cola), powers_(static_cast<size_t>(std::max(years, 1))) {
    for (size_t k = 0; k < powers_.size(); ++k) powers_[k] = dmath::pow(base_, static_cast<double>(k));
  }
  double at(int k) const {
    // An exponent outside the table is computed directly, so the table size affects speed and not
    // the result.
    return k >= 0 && static_cast<size_t>(k) < powers_.size() ? powers_[static_cast<size_t>(k)]
                                                             : dmath::pow(base_, static_cast<double>(k));
  }
  // For exponents that may be fractional or negative, such as a claim at 66 and a half or one made
  // before the COLA base year.
  double to(double exponent) const { return dmath::pow(base_, exponent); }

private:
  double base_;
  std::vector<double> powers_;
};

// Enough whole years to cover every loop of a household's lifetimes.
int growthYears(const ClaimPerson& a, const ClaimPerson& b, double endAge) {
  // Covers the gap between birth years plus one lifetime: births in 1960 and 1965 with endAge 95
  // give 5 + 95 + 4 = 104 powers.
  const double span = static_cast<double>(std::max(a.birthYear, b.birthYear) - std::min(a.birthYear, b.birthYear)) +
                      std::max(0.0, endAge) + 4;
  return static_cast<int>(std::clamp(span, 1.0, 400.0));
}

// Sum of 12 × monthly × (1 + r)^k over the yearly points start, start+1, ... ≤ end.
double ownLifetime(double monthly, double start, double end, const Growth& g) {
  double total = 0;
  if (monthly == 0) return 0;
  // Both ends count, so 2027 to 2030 is four yearly points; a start after the end adds nothing.
  for (int k = 0; start + k <= end; ++k) total += 12 * monthly * g.at(k);
  return total;
}

// The year from which a member's benefits carry COLAs: the year they turn 62, or the
// current year when that is later (amounts are in today's dollars).
double colaBaseYear(const ClaimPerson& p, std::optional<int64_t> currentYear) {
  const auto at62 = static_cast<double>(p.birthYear + 62);
  // Someone born in 1960 turns 62 in 2022, so with a current year of 2025 growth counts from 2025;
  // someone born in 1970 still starts in 2032.
  return currentYear ? std::max(at62, static_cast<double>(*currentYear)) : at62;
}

double bothAlive(const ClaimPerson& a, double claimA, const ClaimPerson& b, double claimB, double endAge,
                 const Growth& g, std::optional<int64_t> currentYear) {
  const double byA = static_cast<double>(a.birthYear), byB = static_cast<double>(b.birthYear);
  const double baseA = colaBaseYear(a, currentYear), baseB = colaBaseYear(b, currentYear);
  const double startA = byA + claimA, startB = byB + claimB;
  const double endA = byA + endAge, endB = byB + endAge;
  // The first factor brings the benefit to its claim year and ownLifetime grows it from there. For
  // a claim in 2017 with base year 2025 the exponent is -8, so the stream reaches its unscaled
  // amount in 2025.
  double total = ownLifetime(monthlyBenefitAtAge(a.pia, claimA, a.fra) * g.to(startA - baseA), startA, endA, g) +
                 ownLifetime(monthlyBenefitAtAge(b.pia, claimB, b.fra) * g.to(startB - baseB), startB, endB, g);
  // Spousal excess is paid from the year both have claimed, each part grown from the
  // COLA year of the spouse it is paid to.
  const double later = std::max(startA, startB);
  // The age passed is the one this spouse has reached when the later claim starts, not the age of
  // their own claim.
  const double excessA = spousalExcessMonthly(a.pia, b.pia, later - byA, a.fra) * g.to(later - baseA);
  const double excessB = spousalExcessMonthly(b.pia, a.pia, later - byB, b.fra) * g.to(later - baseB);
  // Both parts are already grown to the same year, so they can be added and share one loop. They
  // stop at the earlier end because they need both spouses alive.
  total += ownLifetime(excessA + excessB, later, std::min(endA, endB), g);
  return total;
}

SurvivorPathTotals survivorPath(const ClaimPerson& a, double claimA, const ClaimPerson& b, double claimB, double endAge,
                                DiesFirst who, double deathAge, const Growth& g, std::optional<int64_t> currentYear) {
  // Renames the pair as the one who dies and the one who survives, so the rest of the function
  // serves both orders of death.
  const bool aDies = who == DiesFirst::a;
  const ClaimPerson& dead = aDies ? a : b;
  const ClaimPerson& surv = aDies ? b : a;
  const double d = aDies ? claimA : claimB;
  const double s = aDies ? claimB : claimA;
  const double byD = static_cast<double>(dead.birthYear), byS = static_cast<double>(surv.birthYear);

  const double claimD = byD + d, claimS = byS + s;
  const double death = byD + deathAge;
  const double survivorEnd = byS + endAge;
  const double monthlyD = monthlyBenefitAtAge(dead.pia, d, dead.fra);
  const double monthlyS = monthlyBenefitAtAge(surv.pia, s, surv.fra);

  const double baseD = colaBaseYear(dead, currentYear), baseS = colaBaseYear(surv, currentYear);

  SurvivorPathTotals out;
  // Own benefits while both live; each stream's COLA counts from its member's COLA year.
  const double first = std::min(claimD, claimS);
  // Both streams are scaled to the first claim year, even the one that starts later; at step j the
  // exponent is then the calendar year less that member's own base year.
  const double shiftD = g.to(first - baseD), shiftS = g.to(first - baseS);
  double both = 0;
  for (int j = 0; first + j <= death; ++j) {
    const double e = first + j;
    // The yearly points run from the first claim, so the other claim pays from the next point on
    // that line: with points from 2025, a claim at 2027.5 first pays in 2028.
    if (e >= claimD) both += 12 * monthlyD * shiftD * g.at(j);
    if (e >= claimS) both += 12 * monthlyS * shiftS * g.at(j);
  }
  const double later = std::max(claimD, claimS);
  const double excess = spousalExcessMonthly(dead.pia, surv.pia, later - byD, dead.fra) * g.to(later - baseD) +
                        spousalExcessMonthly(surv.pia, dead.pia, later - byS, surv.fra) * g.to(later - baseS);
  // When the later claim falls after the death, the loop is empty and no spousal excess is paid.
  both += ownLifetime(excess, later, death, g);
  out.bothAliveTotal = both;

  // Joint points run up to the death and the survivor's start one year later, so no year is paid
  // twice.
  const double y = death + 1;
  // If the survivor's horizon is over by then, the total is the joint part alone.
  if (y > survivorEnd) {
    out.total = both;
    return out;
  }
  SurvivorBenefitInput in;
  in.deceasedPia = dead.pia;
  in.deceasedClaimAge = d;
  in.deceasedFra = dead.fra;
  in.survivorEntitlementAge = std::max(60.0, y - byS);  // paid from y even before 60, reduced as at 60
  // The survivor benefit has its own full retirement age, so surv.fra, which governs the own
  // benefit, is not used here.
  in.survivorFra = survivorFraFromBirthYear(surv.birthYear);
  // The survivor benefit is the deceased's record, carrying the COLAs of that record.
  const double widow = survivorBenefitMonthly(in) * g.to(y - baseD);

  double plain = 0;
  const double shiftOwn = g.to(y - baseS);
  for (int j = 0; y + j <= survivorEnd; ++j) {
    // Before the survivor's claim the own benefit is 0 and the survivor benefit alone is paid;
    // afterwards the larger of the two counts, not both.
    const double own = (y + j >= claimS) ? monthlyS * shiftOwn * g.at(j) : 0;
    plain += 12 * std::max(own, widow * g.at(j));
  }
  double chosen = plain;
  // A survivor who has not yet claimed may take the survivor benefit first and
  // switch to the own benefit, grown to 70, when that pays more.
  if (y < claimS && y - byS < 70) {
    const double at70 = byS + 70;
    const double monthly70 = monthlyBenefitAtAge(surv.pia, 70, surv.fra);
    const double shift70 = g.to(y - baseS);
    double switching = 0;
    for (int j = 0; y + j <= survivorEnd; ++j) {
      const double w = widow * g.at(j);
      // For a survivor who is 66 at y, four points (66 to 69) pay the survivor benefit alone. From
      // 70 the larger amount is taken, so switching never lowers the payment.
      switching += 12 * (y + j < at70 ? w : std::max(monthly70 * shift70 * g.at(j), w));
    }
    // On a tie the plain path stays and the flag remains false.
    if (switching > plain) {
      chosen = switching;
      out.survivorUsedSwitching = true;
    }
  }
  out.survivorTotal = chosen;
  out.total = both + chosen;
  return out;
}

// bothAlive ignores an early death, survivorFloor takes the worse of the two orders of death, and
// survivorWeighted averages the three outcomes by probability.
enum class Objective { bothAlive, survivorFloor, survivorWeighted };

Objective objectiveOf(std::string_view name, const std::optional<SurvivorWeights>& weights) {
  if (name == "bothAlive") return Objective::bothAlive;
  // cell dereferences the weights without a check for the two survivor objectives, so this throw
  // is what guarantees they exist.
  if (!weights) throw Error("buildHouseholdClaimGrid requires survivorWeights for " + std::string(name));
  // Any other name is treated as survivorWeighted.
  return name == "survivorFloor" ? Objective::survivorFloor : Objective::survivorWeighted;
}

double cell(const ClaimPerson& a, double claimA, const ClaimPerson& b, double claimB, double endAge,
            Objective objective, const SurvivorWeights* w, const Growth& g, std::optional<int64_t> year) {
  if (objective == Objective::bothAlive) return bothAlive(a, claimA, b, claimB, endAge, g, year);
  const double ta = survivorPath(a, claimA, b, claimB, endAge, DiesFirst::a, w->conditionalDeathAgeA, g, year).total;
  const double tb = survivorPath(a, claimA, b, claimB, endAge, DiesFirst::b, w->conditionalDeathAgeB, g, year).total;
  if (objective == Objective::survivorFloor) return std::min(ta, tb);
  // The probabilities are used as given, not scaled to add up to 1. Weights 0.5, 0.3 and 0.2 on
  // totals of 900, 700 and 600 give 450 + 210 + 120 = 780.
  return w->pBothAlive * bothAlive(a, claimA, b, claimB, endAge, g, year) + w->pADiesFirst * ta + w->pBDiesFirst * tb;
}

}  // namespace

double bothAliveLifetimeBenefit(const ClaimPerson& a, double claimAgeA, const ClaimPerson& b, double claimAgeB,
                                double cola, double endAge, std::optional<int64_t> currentYear) {
  // A new power table is built for this one call; buildHouseholdClaimGrid shares one over all its
  // cells.
  return bothAlive(a, claimAgeA, b, claimAgeB, endAge, Growth(cola, growthYears(a, b, endAge)), currentYear);
}

SurvivorPathTotals survivorPathLifetimeBenefit(const ClaimPerson& a, double claimAgeA, const ClaimPerson& b,
                                               double claimAgeB, double cola, double endAge, DiesFirst who,
                                               double deathAge, std::optional<int64_t> currentYear) {
  return survivorPath(a, claimAgeA, b, claimAgeB, endAge, who, deathAge, Growth(cola, growthYears(a, b, endAge)),
                      currentYear);
}

double householdClaimCell(const ClaimPerson& a, double claimAgeA, const ClaimPerson& b, double claimAgeB, double cola,
                          double endAge, std::string_view objective, const std::optional<SurvivorWeights>& weights,
                          std::optional<int64_t> currentYear) {
  const Objective o = objectiveOf(objective, weights);
  // The pointer refers into the caller's optional and is used only during this call.
  return cell(a, claimAgeA, b, claimAgeB, endAge, o, weights ? &*weights : nullptr,
              Growth(cola, growthYears(a, b, endAge)), currentYear);
}

HouseholdClaimGrid buildHouseholdClaimGrid(const ClaimPerson& a, const ClaimPerson& b, double cola, double endAge,
                                           const ClaimGridOptions& options) {
  // An empty objective means bothAlive, which needs no weights.
  const std::string objectiveName = options.objective.empty() ? "bothAlive" : options.objective;
  const Objective objective = objectiveOf(objectiveName, options.survivorWeights);
  const SurvivorWeights* w = options.survivorWeights ? &*options.survivorWeights : nullptr;

  HouseholdClaimGrid out;
  // Any granularity other than "month" uses kClaimAges. Monthly ages make 97 × 97 = 9409 cells,
  // which is why the power table is built once before the loops.
  out.ages =
      options.granularity == "month" ? monthlyClaimAges() : std::vector<double>(kClaimAges.begin(), kClaimAges.end());
  const Growth g(cola, growthYears(a, b, endAge));
  // Starting from the infinities lets the first cell set both max and min.
  out.max = -std::numeric_limits<double>::infinity();
  out.min = std::numeric_limits<double>::infinity();
  out.bestA = out.ages.front();
  out.bestB = out.ages.front();
  out.grid.assign(out.ages.size(), std::vector<double>(out.ages.size()));
  for (size_t i = 0; i < out.ages.size(); ++i) {
    for (size_t j = 0; j < out.ages.size(); ++j) {
      const double v = cell(a, out.ages[i], b, out.ages[j], endAge, objective, w, g, options.currentYear);
      // Rows follow the claim age of a and columns that of b, both in the order of out.ages.
      out.grid[i][j] = v;
      // Only a strictly larger cell moves the best, so the lowest ages win ties.
      if (v > out.max) {
        out.max = v;
        out.bestA = out.ages[i];
        out.bestB = out.ages[j];
      }
      if (v < out.min) out.min = v;
    }
  }
  return out;
}

}  // namespace vel::ssa
