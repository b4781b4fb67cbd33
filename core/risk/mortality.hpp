#pragma once
// Joint mortality of a couple: each person's death-age distribution from the SSA
// period life table, correlated death-age draws joined by a Gaussian copula, and the
// exact joint probabilities that both are alive at an end age or that one dies first.
#include <cstdint>
#include <optional>
#include <vector>

#include "plan/plan.gen.hpp"
#include "refdata/refdata.gen.hpp"
#include "risk/mortality.gen.hpp"

namespace vel::risk {

// Default correlation of the two latent lifetimes.
inline constexpr double kDeathAgeCorrelation = 0.6;

// One-year death probability: 1 from the table's last age (119); the female column
// for "female", the male column otherwise.
double deathProbability(const refdata::PeriodLifeTable& table, double age, std::optional<Sex> sex);
DeathAgeDistribution deathAgeDistribution(const refdata::PeriodLifeTable& table, double currentAge,
                                          std::optional<Sex> sex);
// Without a sex: the equal-weight mixture of the male and female distributions.
DeathAgeDistribution deathAgeDistributionFor(const refdata::PeriodLifeTable& table, const MortalityPerson& person);

// Abramowitz and Stegun 7.1.26.
double normalCdf(double x);
// The normal CDF through Numerical Recipes' Chebyshev-fitted erfc (error below 1.2e-7).
double normalCdfErfc(double x);
// Acklam's rational approximation with one Halley step; -inf at 0, +inf at 1.
double inverseNormalCdf(double p);
// Cell (k, j): the probability that A's latent value falls in A's bin k and B's in B's
// bin j, the two joined by a Gaussian copula with correlation rho.
std::vector<std::vector<double>> copulaJointDistribution(const std::vector<double>& marginalA,
                                                         const std::vector<double>& marginalB, double rho);

SurvivorWeights householdSurvivorWeights(const refdata::PeriodLifeTable& table, const SurvivorWeightsInput& in);
SurvivorWeights withFirstDeathProbability(const SurvivorWeights& weights, double p);

// nDraws lists of death ages, one per person in order (none for a person whose
// distribution is empty).
std::vector<std::vector<std::optional<int64_t>>> drawDeathAges(const refdata::PeriodLifeTable& table,
                                                               const DeathAgeDrawOptions& options);
// The plan ending at the drawn deaths: horizon to the last death, the survivor
// scenario at the first of two different death years.
plan::Plan planWithDeathAges(const plan::Plan& plan, const std::vector<std::optional<int64_t>>& ages);
int64_t maxHorizonForDraws(const plan::Plan& plan, const std::vector<std::vector<std::optional<int64_t>>>& draws);

}  // namespace vel::risk
