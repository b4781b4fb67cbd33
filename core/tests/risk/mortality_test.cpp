/*
 * Checks mortality calculations from yearly death rates up to plans that end at drawn deaths. One
 * life table is shared read-only by the tests, which keep no other common state and can run in any
 * order. Figures read from the table are compared exactly, so a new table changes them, while sums
 * and integrals get a tolerance. The draw test rebuilds its expected ages from the death-age
 * distribution, the normal CDF and a generator with the same seed, so a change to any of these
 * shows up there too.
 */
#include "risk/mortality.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../support/plan_record.hpp"
#include "refdata/life_table.hpp"
#include "risk/draws.hpp"

namespace vel::risk {
namespace {

const refdata::PeriodLifeTable& table() { return refdata::ssaPeriodLifeTable(); }

TEST(Mortality, DeathProbabilitiesAndDistributions) {
  EXPECT_EQ(deathProbability(table(), 119.5, Sex::female), 1);
  EXPECT_EQ(deathProbability(table(), 130, std::nullopt), 1);
  EXPECT_EQ(deathProbability(table(), -3, Sex::male), 0.006015);  // the age-0 row
  EXPECT_EQ(deathProbability(table(), 65.9, Sex::female), 0.010188);
  EXPECT_EQ(deathProbability(table(), 65, std::nullopt), 0.016455);  // no sex: the male column

  // The last age in a distribution is 119, so a start at 120 leaves no ages at all. Callers must
  // handle empty lists.
  EXPECT_TRUE(deathAgeDistribution(table(), 120, Sex::male).ages.empty());
  const DeathAgeDistribution d = deathAgeDistribution(table(), 62.7, Sex::female);
  EXPECT_EQ(d.ages.front(), 62);
  EXPECT_EQ(d.ages.back(), 119);
  double sum = 0;
  for (double p : d.probability) sum += p;
  EXPECT_NEAR(sum, 1, 1e-12);
  // The person is alive at the start, so the first entry is the plain death rate for the completed
  // age, 62 for 62.7.
  EXPECT_EQ(d.probability.front(), 0.00822);

  // Without a sex, the equal mixture of both tables.
  const DeathAgeDistribution mixed = deathAgeDistributionFor(table(), MortalityPerson{.currentAge = 70});
  const DeathAgeDistribution male = deathAgeDistribution(table(), 70, Sex::male);
  const DeathAgeDistribution female = deathAgeDistribution(table(), 70, Sex::female);
  EXPECT_EQ(mixed.probability[0], 0.5 * male.probability[0] + 0.5 * female.probability[0]);
}

TEST(Mortality, NormalApproximations) {
  // Each approximation's own error at 0, and Abramowitz-Stegun at 1.96.
  EXPECT_EQ(normalCdf(0), 0.5000000005);
  EXPECT_EQ(normalCdfErfc(0), 0.49999998499999976);
  EXPECT_EQ(normalCdf(1.96), 0.9750021738917761);
  EXPECT_NEAR(inverseNormalCdf(0.975), 1.959963984540054, 1e-7);
  EXPECT_NEAR(inverseNormalCdf(0.001), -3.090232306167813, 1e-6);
  EXPECT_NEAR(inverseNormalCdf(0.999), 3.090232306167813, 1e-6);
  EXPECT_EQ(inverseNormalCdf(0), -INFINITY);
  EXPECT_EQ(inverseNormalCdf(1), INFINITY);
}

// Ten equal bins on each side: the 24-point Gauss-Legendre rule must carry the whole
// probability (a mistyped digit in one weight loses mass in every survivor weight).
TEST(Mortality, GaussLegendreRuleIntegratesTheNormalDensity) {
  // Each side sums to 1, so the joint table must too, whatever the correlation.
  const std::vector<double> uniform(10, 0.1);
  double total = 0;
  for (const auto& row : copulaJointDistribution(uniform, uniform, 0.3))
    for (double w : row) total += w;
  EXPECT_NEAR(total, 1, 1e-9);
}

TEST(Mortality, SurvivorWeightsOfAnAssumedSpread) {
  // Death ages 85 and 88, end age 95, sigma 9, rho 0.6.
  SurvivorWeightsInput in{.deathAgeA = 85, .deathAgeB = 88, .endAge = 95};
  // The input sets neither sigma nor rho, so these figures rest on the defaults and move if a
  // default changes.
  const SurvivorWeights w = householdSurvivorWeights(table(), in);
  EXPECT_NEAR(w.pBothAlive, 0.0695, 5e-5);
  EXPECT_NEAR(w.pADiesFirst, 0.6032, 5e-5);
  EXPECT_NEAR(w.pBDiesFirst, 0.3273, 5e-5);
  EXPECT_NEAR(w.pTie, 0.0402, 5e-5);
  EXPECT_NEAR(w.conditionalDeathAgeA, 81.43, 5e-3);
  // These three outcomes alone make up the whole: 0.0695 + 0.6032 + 0.3273 = 1. pTie is not a
  // fourth share to add.
  EXPECT_NEAR(w.pBothAlive + w.pADiesFirst + w.pBDiesFirst, 1, 1e-9);
  EXPECT_EQ(w.mortalitySource, MortalitySource::assumed_spread);

  in.deathAgeB = 85;
  const SurvivorWeights same = householdSurvivorWeights(table(), in);
  EXPECT_NEAR(same.pADiesFirst, same.pBDiesFirst, 1e-7);

  // Both assumed death ages are still 85, which gave equal shares above, so the imbalance checked
  // below comes from the life table.
  in.mortality =
      CoupleMortality{.a = {.currentAge = 65, .sex = Sex::male}, .b = {.currentAge = 62, .sex = Sex::female}};
  const SurvivorWeights life = householdSurvivorWeights(table(), in);
  EXPECT_EQ(life.mortalitySource, MortalitySource::ssa_period_life_table);
  EXPECT_GT(life.pADiesFirst, life.pBDiesFirst);  // an older man before a younger woman

  // A probability above 1 is held at 1. The two first-death shares, 0.6032 and 0.3273, grow in
  // proportion to about 0.648 and 0.352.
  const SurvivorWeights capped = withFirstDeathProbability(w, 1.5);
  EXPECT_EQ(capped.pBothAlive, 0);
  EXPECT_NEAR(capped.pADiesFirst / capped.pBDiesFirst, w.pADiesFirst / w.pBDiesFirst, 1e-12);
  SurvivorWeights none = w;
  // With both shares zero there is no ratio to keep, so the requested 0.4 is split evenly; the
  // conditional ages carry over unchanged.
  none.pADiesFirst = none.pBDiesFirst = 0;
  const SurvivorWeights even = withFirstDeathProbability(none, 0.4);
  EXPECT_EQ(even.pADiesFirst, 0.2);
  EXPECT_EQ(even.pBDiesFirst, 0.2);
  EXPECT_EQ(even.conditionalDeathAgeA, w.conditionalDeathAgeA);
}

TEST(Mortality, DrawsAndPlansEndingAtTheDeaths) {
  const std::vector<MortalityPerson> couple = {{.currentAge = 66, .sex = Sex::male},
                                               {.currentAge = 64, .sex = Sex::female}};
  const auto draws = drawDeathAges(table(), DeathAgeDrawOptions{.people = couple, .nDraws = 3, .seed = 7, .rho = 0});
  ASSERT_EQ(draws.size(), 3u);
  // With rho 0 each person's latent value is its own standard normal, two uniforms each.
  Mulberry32 g(7);
  const DeathAgeDistribution a = deathAgeDistributionFor(table(), couple[0]);
  for (const auto& d : draws) {
    const double u = normalCdf(g.standardNormal());
    // Uses up the second person's normal. Without this call the next draw would read the wrong
    // part of the stream.
    g.standardNormal();
    double sum = 0;
    // Falls back to the last age in case rounding leaves the summed probabilities just below u.
    // Otherwise the first age whose running sum reaches u is taken.
    int64_t age = a.ages.back();
    for (size_t i = 0; i < a.ages.size(); ++i)
      if (u <= (sum += a.probability[i])) {
        age = a.ages[i];
        break;
      }
    EXPECT_EQ(d[0], age);
    ASSERT_TRUE(d[1]);
  }
  // At 121 there is no age left to draw, so the entry is empty instead of holding a made-up age.
  const auto old = drawDeathAges(table(), DeathAgeDrawOptions{.people = {{.currentAge = 121}}, .nDraws = 1, .seed = 1});
  EXPECT_FALSE(old[0][0]);

  const plan::Plan p = support::planRecord(Json::parse(R"({
    "individuals": [{"id": "primary", "name": "Pat", "dateOfBirth": "1960-01-01"},
                    {"id": "spouse", "name": "Sam", "dateOfBirth": "1962-06-01"}],
    "taxes": {"filingStatus": "MarriedFilingJointly", "state": "TX"},
    "retirement": {"startYear": 2026, "horizonYears": 30}})"));
  // Ages follow the order of the plan's individuals. An empty deceased means no survivor scenario
  // is expected, and deceasedYear is then not compared.
  struct Case {
    const char* what;
    std::vector<std::optional<int64_t>> ages;
    int64_t horizon;
    std::optional<plan::IndividualId> deceased;
    int64_t deceasedYear;
  };
  // The horizon counts both the start year and the year of the last death. In the first case the
  // deaths fall in 1960 + 90 = 2050 and 1962 + 80 = 2042, giving 2050 − 2026 + 1 = 25 years with
  // the spouse gone from 2042.
  const Case cases[] = {
      {"spouse first", {90, 80}, 25, plan::IndividualId::spouse, 2042},
      {"same year", {82, 80}, 17, std::nullopt, 0},
      {"a death before the start moves to it", {60, 85}, 22, plan::IndividualId::primary, 2026},
      {"one drawn death keeps the plan's scenario", {80, std::nullopt}, 15, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const plan::Plan q = planWithDeathAges(p, c.ages);
    EXPECT_EQ(q.retirement.horizonYears, c.horizon) << c.what;
    EXPECT_EQ(q.retirement.survivorScenario.has_value(), c.deceased.has_value()) << c.what;
    // The check above does not stop the test on failure, so this guard avoids reading a scenario
    // that is absent.
    if (c.deceased && q.retirement.survivorScenario) {
      EXPECT_EQ(q.retirement.survivorScenario->deceasedId, *c.deceased) << c.what;
      EXPECT_EQ(q.retirement.survivorScenario->deceasedYear, c.deceasedYear) << c.what;
      EXPECT_TRUE(q.retirement.survivorScenario->applySSASurvivorBenefit) << c.what;
    }
  }
  EXPECT_EQ(planWithDeathAges(p, {}), p);
  EXPECT_EQ(maxHorizonForDraws(p, {{80, 70}, {82, 70}}), 30);  // never below the plan's own
  EXPECT_EQ(maxHorizonForDraws(p, {{90, 80}, {100, 70}}), 35);
  // The longest-lived person over all draws decides, here the spouse: 1962 + 105 = 2067, and 2067
  // − 2026 + 1 = 42.
  EXPECT_EQ(maxHorizonForDraws(p, {{90, 80}, {100, 105}}), 42);
}

}  // namespace
}  // namespace vel::risk
