/*
 * Turns one-year death rates into death-age distributions and joins two people's lifetimes through
 * correlated normal variables. The results are used in two ways: by numerical integration over a
 * grid of ages, giving the odds of who dies first, and by seeded random draws, giving death ages
 * that can be written into a plan copy. Both routes map a normal value to an age through
 * cumulative probabilities, so distributions must list their ages in ascending order. The normal
 * CDF has two approximations, and the inverse is refined against the one that the integration
 * uses.
 */
#include "risk/mortality.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "lib/dmath.hpp"
#include "lib/error.hpp"
#include "risk/draws.hpp"

namespace vel::risk {
namespace {

// From this age death is certain, so the table is read only at rows 0 to 118.
constexpr int kLastAge = 119;
// The grid has 66 ages, both ends included. Index i stands for age 50 + i in the marginals and in
// both directions of the joint matrix.
constexpr int kGridFirst = 50, kGridLast = 115;
// Replaces the infinite thresholds at cumulative probability 0 and 1, since the quadrature needs
// finite intervals. The normal mass beyond 8 on both sides is only about 1e-15.
constexpr double kLatentBound = 8;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kSqrt2Pi = 2.5066282746310002;

// The 24-point Gauss-Legendre rule on [-1, 1]: the 12 positive nodes, ascending, and
// their weights (Abramowitz and Stegun, table 25.4).
constexpr double kNodes[12] = {0.0640568928626056260850, 0.1911188674736163091586, 0.3150426796961633743868,
                               0.4337935076260451384871, 0.5454214713888395356584, 0.6480936519369755692525,
                               0.7401241915785543642438, 0.8200019859739029219539, 0.8864155270044010342132,
                               0.9382745520027327585236, 0.9747285559713094981984, 0.9951872199970213601800};
constexpr double kWeights[12] = {0.1279381953467521569741, 0.1258374563468282961214, 0.1216704729278033912045,
                                 0.1155056680537256013533, 0.1074442701159656347826, 0.0976186521041138882699,
                                 0.0861901615319532759172, 0.0733464814110803057340, 0.0592985849154367807464,
                                 0.0442774388174198061686, 0.0285313886289336631813, 0.0123412297999871995468};

// Returns the first age whose running sum reaches u: with 0.2, 0.3 and 0.5 at ages 70, 71 and 72,
// u = 0.4 gives 71. The last age catches a u that rounding leaves above the full sum. The
// distribution must not be empty.
double sample(const DeathAgeDistribution& d, double u) {
  double sum = 0;
  for (size_t i = 0; i < d.ages.size(); ++i) {
    sum += d.probability[i];
    if (u <= sum) return static_cast<double>(d.ages[i]);
  }
  return static_cast<double>(d.ages.back());
}

}  // namespace

double deathProbability(const refdata::PeriodLifeTable& table, double age, std::optional<Sex> sex) {
  if (age >= kLastAge) return 1;
  // A fractional age uses the row of the completed year, so 67.9 reads row 67; a negative age
  // reads row 0.
  const auto at = static_cast<size_t>(std::clamp(std::floor(age), 0.0, static_cast<double>(kLastAge)));
  const auto& row = table.rows.at(at);
  return sex == Sex::female ? row.femaleDeathProbability : row.maleDeathProbability;
}

// Chains the yearly rates: rates of 0.1 and 0.2 give probabilities 0.1 and 0.9 × 0.2 = 0.18,
// leaving 0.72 alive. The rate of 1 at age 119 takes whatever is left, so the probabilities sum to
// 1 up to rounding. A current age of 120 or more gives empty lists.
DeathAgeDistribution deathAgeDistribution(const refdata::PeriodLifeTable& table, double currentAge,
                                          std::optional<Sex> sex) {
  DeathAgeDistribution d;
  double survival = 1;
  for (int64_t age = static_cast<int64_t>(std::max(0.0, std::floor(currentAge))); age <= kLastAge; ++age) {
    const double p = survival * deathProbability(table, static_cast<double>(age), sex);
    d.ages.push_back(age);
    d.probability.push_back(p);
    survival -= p;
    if (survival <= 0) break;
  }
  if (!d.probability.empty() && survival > 0) d.probability.back() += survival;
  return d;
}

DeathAgeDistribution deathAgeDistributionFor(const refdata::PeriodLifeTable& table, const MortalityPerson& person) {
  if (person.sex) return deathAgeDistribution(table, person.currentAge, *person.sex);
  // Merging by age allows for the two lists ending at different ages, and the map hands the ages
  // back in the ascending order that sampling needs. Rates of 0.02 and 0.01 in the first year mix
  // to 0.015.
  std::map<int64_t, double> merged;
  for (Sex sex : {Sex::male, Sex::female}) {
    const DeathAgeDistribution d = deathAgeDistribution(table, person.currentAge, sex);
    for (size_t i = 0; i < d.ages.size(); ++i) merged[d.ages[i]] += 0.5 * d.probability[i];
  }
  DeathAgeDistribution out;
  for (const auto& [age, p] : merged) {
    out.ages.push_back(age);
    out.probability.push_back(p);
  }
  return out;
}

// Approximates erf of |x| / √2 and restores the sign through s, which keeps the function symmetric
// around 0.5. At x = 0 the coefficients add up to 0.999999999, so the result is 0.5 to about nine
// digits.
double normalCdf(double x) {
  const double s = x < 0 ? -1 : 1;
  const double y = std::fabs(x) / kSqrt2;
  const double r = 1 / (1 + 0.3275911 * y);
  const double q = ((1.061405429 * r - 1.453152027) * r + 1.421413741) * r - 0.284496736;
  const double e = dmath::exp(-y * y);
  return 0.5 * (1 + s * (1 - q * r * r * e - 0.254829592 * r * e));
}

double normalCdfErfc(double x) {
  const double t = std::fabs(x) / kSqrt2;
  const double n = 1 / (1 + 0.5 * t);
  const double r =
      n * dmath::exp(
              -t * t - 1.26551223 +
              n * (1.00002368 +
                   n * (0.37409196 +
                        n * (0.09678418 +
                             n * (-0.18628806 +
                                  n * (0.27886807 +
                                       n * (-1.13520398 + n * (1.48851587 + n * (-0.82215223 + n * 0.17087277)))))))));
  // Half of r is the tail beyond |x|. For negative x it is returned directly, which keeps the
  // relative precision of tiny probabilities that subtracting from 1 would lose.
  return x >= 0 ? 1 - 0.5 * r : 0.5 * r;
}

double inverseNormalCdf(double p) {
  // The ends are answered here because the tail formulas would take the logarithm of zero.
  if (p <= 0) return -INFINITY;
  if (p >= 1) return INFINITY;
  // Peter Acklam's coefficients.
  constexpr double kA[6] = {-3.969683028665376e+01, 2.209460984245205e+02,  -2.759285104469687e+02,
                            1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  constexpr double kB[5] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                            6.680131188771972e+01, -1.328068155288572e+01};
  constexpr double kC[6] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                            -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  constexpr double kD[4] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00, 3.754408661907416e+00};
  constexpr double kLow = 0.02425, kHigh = 1 - kLow;
  double x;
  // The tails work on the square root of -2 log p, the middle on the distance from 0.5. The upper
  // tail mirrors the lower one with 1 - p and the opposite sign; p = 0.5 gives q = 0 and so x = 0.
  if (p < kLow) {
    const double q = std::sqrt(-2 * dmath::log(p));
    x = (((((kC[0] * q + kC[1]) * q + kC[2]) * q + kC[3]) * q + kC[4]) * q + kC[5]) /
        ((((kD[0] * q + kD[1]) * q + kD[2]) * q + kD[3]) * q + 1);
  } else if (p <= kHigh) {
    const double q = p - 0.5;
    const double r = q * q;
    x = (((((kA[0] * r + kA[1]) * r + kA[2]) * r + kA[3]) * r + kA[4]) * r + kA[5]) * q /
        (((((kB[0] * r + kB[1]) * r + kB[2]) * r + kB[3]) * r + kB[4]) * r + 1);
  } else {
    const double q = std::sqrt(-2 * dmath::log(1 - p));
    x = -(((((kC[0] * q + kC[1]) * q + kC[2]) * q + kC[3]) * q + kC[4]) * q + kC[5]) /
        ((((kD[0] * q + kD[1]) * q + kD[2]) * q + kD[3]) * q + 1);
  }
  // One Halley step.
  const double e = (normalCdfErfc(x) - p) * kSqrt2Pi * dmath::exp(x * x / 2);
  // Here e is the CDF error divided by the density, which alone would be a Newton step; the
  // denominator adds the curvature term. The error is measured with normalCdfErfc, so thresholds
  // agree with the function that later integrates between them.
  return x - e / (1 + x * e / 2);
}

std::vector<std::vector<double>> copulaJointDistribution(const std::vector<double>& marginalA,
                                                         const std::vector<double>& marginalB, double rho) {
  auto thresholds = [](const std::vector<double>& marginal) {
    std::vector<double> out;
    double sum = 0;
    for (double p : marginal) {
      sum += p;
      // The running sum can round to just above 1, hence the min. Marginals of 0.25, 0.5 and 0.25
      // give thresholds near -0.674, 0.674 and 8.
      out.push_back(std::clamp(inverseNormalCdf(std::min(1.0, sum)), -kLatentBound, kLatentBound));
    }
    return out;
  };
  const std::vector<double> ta = thresholds(marginalA), tb = thresholds(marginalB);
  // Standard deviation of B's latent value once A's is known. It is a divisor below, so rho must
  // lie strictly between -1 and 1.
  const double spread = std::sqrt(1 - rho * rho);
  std::vector<std::vector<double>> m(marginalA.size(), std::vector<double>(marginalB.size(), 0));
  for (size_t k = 0; k < ta.size(); ++k) {
    const double lower = k == 0 ? -kLatentBound : ta[k - 1], upper = ta[k];
    // An age with zero probability has equal thresholds, and its row stays zero.
    if (upper <= lower) continue;
    const double mid = (lower + upper) / 2, half = (upper - lower) / 2;
    for (size_t i = 0; i < 12; ++i) {
      // The rule is symmetric, so each stored node serves both sides of the midpoint: 24 points a
      // bin from 12 nodes.
      for (const double x : {mid - half * kNodes[i], mid + half * kNodes[i]}) {
        // The share of A's probability at this point: quadrature weight, scaled from [-1, 1] to
        // the bin by half, times the normal density.
        const double weight = kWeights[i] * half * dmath::exp(-x * x / 2) / kSqrt2Pi;
        if (weight == 0) continue;
        double previous = 0;
        for (size_t j = 0; j < tb.size(); ++j) {
          // Given A's value x, B's is normal with mean rho × x. Differences of successive CDF
          // values give B's bins, and the forced 1 in the last bin makes them add up to the whole
          // weight.
          const double f = j + 1 == tb.size() ? 1 : normalCdfErfc((tb[j] - rho * x) / spread);
          m[k][j] += weight * (f - previous);
          previous = f;
        }
      }
    }
  }
  return m;
}

SurvivorWeights householdSurvivorWeights(const refdata::PeriodLifeTable& table, const SurvivorWeightsInput& in) {
  // Builds one person's probabilities on the age grid, from the life table when a person is given
  // and otherwise from a bell curve around the assumed death age. Ages off the grid are dropped
  // and the rest rescaled to sum to 1, as the copula thresholds require.
  auto marginal = [&](double deathAge, const MortalityPerson* person) {
    std::vector<double> out(kGridLast - kGridFirst + 1, 0);
    if (person) {
      const DeathAgeDistribution d = deathAgeDistributionFor(table, *person);
      for (size_t i = 0; i < d.ages.size(); ++i)
        if (d.ages[i] >= kGridFirst && d.ages[i] <= kGridLast)
          out[static_cast<size_t>(d.ages[i] - kGridFirst)] = d.probability[i];
    } else {
      for (int age = kGridFirst; age <= kGridLast; ++age) {
        const double z = (age - deathAge) / in.sigma;
        out[static_cast<size_t>(age - kGridFirst)] = dmath::exp(-0.5 * z * z) / (in.sigma * kSqrt2Pi);
      }
    }
    double sum = 0;
    for (double p : out) sum += p;
    // Written as a negated comparison so that a NaN sum is refused as well as zero.
    if (!(sum > 0)) throw Error("householdSurvivorWeights: a death-age distribution has no mass at ages 50 to 115.");
    for (double& p : out) p /= sum;
    return out;
  };
  const std::vector<double> ma = marginal(in.deathAgeA, in.mortality ? &in.mortality->a : nullptr);
  const std::vector<double> mb = marginal(in.deathAgeB, in.mortality ? &in.mortality->b : nullptr);
  const auto joint = copulaJointDistribution(ma, mb, in.rho);
  double both = 0, tie = 0, aFirst = 0, bFirst = 0, aSum = 0, bSum = 0;
  for (size_t i = 0; i < joint.size(); ++i) {
    for (size_t j = 0; j < joint[i].size(); ++j) {
      const double w = joint[i][j];
      if (w == 0) continue;
      const double a = kGridFirst + static_cast<double>(i), b = kGridFirst + static_cast<double>(j);
      // The cases cover the whole matrix. With an end age of 95, deaths at 97 and 99 count as both
      // alive, 90 and 97 as A first, 97 and 90 as B first, and 90 and 90 as a tie.
      if (a > in.endAge && b > in.endAge) both += w;
      else if (a == b) {
        if (a <= in.endAge) tie += w;
      } else if (a < b && a <= in.endAge) {
        aFirst += w;
        aSum += a * w;
      } else if (b < a && b <= in.endAge) {
        bFirst += w;
        bSum += b * w;
      }
    }
  }
  SurvivorWeights out;
  out.pBothAlive = both;
  // Splitting ties evenly makes the two first-death figures and pBothAlive sum to 1: 0.3, 0.25 and
  // a tie of 0.05 become 0.325 and 0.275 beside 0.4. Adding pTie on top would count ties twice.
  out.pADiesFirst = aFirst + tie / 2;
  out.pBDiesFirst = bFirst + tie / 2;
  out.pTie = tie;
  // Mean age at A's death over the cells where A dies first by the end age, ties left out. With no
  // such cell the assumed age stands in, which avoids dividing by zero.
  out.conditionalDeathAgeA = aFirst > 0 ? aSum / aFirst : in.deathAgeA;
  out.conditionalDeathAgeB = bFirst > 0 ? bSum / bFirst : in.deathAgeB;
  out.muA = in.deathAgeA;
  out.muB = in.deathAgeB;
  out.sigma = in.sigma;
  out.rho = in.rho;
  out.mortalitySource = in.mortality ? MortalitySource::ssa_period_life_table : MortalitySource::assumed_spread;
  return out;
}

// Sets the chance of a first death to p while keeping the ratio between the two people: 0.3 and
// 0.1 with p = 0.6 become 0.45 and 0.15. If neither had any chance, p is split evenly.
SurvivorWeights withFirstDeathProbability(const SurvivorWeights& weights, double p) {
  p = std::clamp(p, 0.0, 1.0);
  const double total = weights.pADiesFirst + weights.pBDiesFirst;
  const double shareA = total > 0 ? weights.pADiesFirst / total : 0.5;
  SurvivorWeights out = weights;
  out.pBothAlive = 1 - p;
  out.pADiesFirst = p * shareA;
  out.pBDiesFirst = p * (1 - shareA);
  return out;
}

std::vector<std::vector<std::optional<int64_t>>> drawDeathAges(const refdata::PeriodLifeTable& table,
                                                               const DeathAgeDrawOptions& options) {
  std::vector<std::vector<std::optional<int64_t>>> draws;
  if (options.people.empty() || options.nDraws <= 0) return draws;
  std::vector<DeathAgeDistribution> dists;
  for (const MortalityPerson& p : options.people) dists.push_back(deathAgeDistributionFor(table, p));
  // One generator serves the whole run, so the results depend on the seed and on the order of
  // calls; reordering people or draws changes them.
  Mulberry32 g(options.seed);
  const double spread = std::sqrt(1 - options.rho * options.rho);
  for (int64_t k = 0; k < options.nDraws; ++k) {
    const double z = g.standardNormal();
    std::vector<std::optional<int64_t>> ages;
    for (size_t i = 0; i < dists.size(); ++i) {
      // The squares of rho and spread sum to 1, so the mix stays standard normal and has
      // correlation rho with the first person. With rho = 0.6, z = 1 and a fresh 0.5 it is 0.6 +
      // 0.8 × 0.5 = 1.
      const double latent = i == 0 ? z : z * options.rho + spread * g.standardNormal();
      const double u = normalCdf(latent);
      // Tested after the normal was drawn, so a person with an empty distribution does not shift
      // the random sequence of the others.
      if (dists[i].ages.empty()) ages.emplace_back(std::nullopt);
      else ages.emplace_back(static_cast<int64_t>(sample(dists[i], u)));
    }
    draws.push_back(std::move(ages));
  }
  return draws;
}

plan::Plan planWithDeathAges(const plan::Plan& plan, const std::vector<std::optional<int64_t>>& ages) {
  const int64_t start = plan.retirement.startYear;
  std::vector<std::optional<int64_t>> deathYears;
  for (size_t i = 0; i < plan.individuals.size(); ++i) {
    if (i >= ages.size() || !ages[i]) {
      deathYears.emplace_back(std::nullopt);
      continue;
    }
    // The date must begin with a four-digit year; std::stoll throws when no digits are found.
    const int64_t birthYear = std::stoll(plan.individuals[i].dateOfBirth.substr(0, 4));
    // A death before the plan begins is moved to its first year: born 1950 and dying at 72 means
    // 2022, which becomes 2026 in a plan starting then.
    deathYears.emplace_back(std::max(start, birthYear + *ages[i]));
  }
  std::optional<int64_t> latest;
  for (const auto& y : deathYears)
    if (y && (!latest || *y > *latest)) latest = y;
  if (!latest) return plan;
  plan::Plan copy = plan;
  // Counts both the start year and the year of the last death: 2026 to 2050 makes 25 years.
  copy.retirement.horizonYears = std::max<int64_t>(1, *latest - start + 1);
  if (deathYears.size() >= 2 && deathYears[0] && deathYears[1]) {
    if (*deathYears[0] == *deathYears[1]) {
      // With both deaths in one year there is no survivor period, so a scenario copied from the
      // plan must go.
      copy.retirement.survivorScenario.reset();
    } else {
      plan::SurvivorScenario s;
      // Relies on the plan listing the primary person first and the spouse second.
      const bool firstEarlier = *deathYears[0] < *deathYears[1];
      s.deceasedId = firstEarlier ? plan::IndividualId::primary : plan::IndividualId::spouse;
      s.deceasedYear = std::min(*deathYears[0], *deathYears[1]);
      s.applySSASurvivorBenefit =
          plan.retirement.survivorScenario ? plan.retirement.survivorScenario->applySSASurvivorBenefit : true;
      copy.retirement.survivorScenario = s;
    }
  }
  return copy;
}

// Starts from the plan's own horizon, so the result is never shorter: 30 years with draws of 25
// and 38 gives 38. Going through planWithDeathAges keeps the two horizon rules the same, at the
// cost of a plan copy for each draw.
int64_t maxHorizonForDraws(const plan::Plan& plan, const std::vector<std::vector<std::optional<int64_t>>>& draws) {
  int64_t horizon = plan.retirement.horizonYears;
  for (const auto& ages : draws) horizon = std::max(horizon, planWithDeathAges(plan, ages).retirement.horizonYears);
  return horizon;
}

}  // namespace vel::risk
