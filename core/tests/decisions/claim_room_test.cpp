// The claim workroom's household readings: the grid's settings and lenses, the
// every-month search weighed on one grid, the full-plan ranking of the region winners,
// the year-by-year table against 70 and the longevity check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include "decisions/claim_edits.hpp"
#include "decisions/claim_room.hpp"
#include "rules/ssa/formulas.hpp"
#include "tests/support/plan_record.hpp"
#include "tests/support/search_context.hpp"

namespace vel::decisions {
namespace {

Json claimRoomSocialSecurity(const char* id, const char* who, double pia, int64_t months) {
  return {{"kind", "recurring"},
          {"id", id},
          {"description", id},
          {"attributedTo", who},
          {"monthlyAmountTodayDollars", pia},
          {"startYear", 2030},
          {"escalation", {{"kind", "ssa-cola"}}},
          {"taxTreatment", "social-security"},
          {"ssaPia", pia},
          {"ssaClaimAge", months / 12},
          {"ssaClaimAgeMonths", months}};
}

Json person(const char* id, const char* name, const char* born, const char* sex) {
  Json p{{"id", id}, {"name", name}, {"dateOfBirth", born}};
  if (sex) p["sex"] = sex;
  return p;
}

// Pat (born 1962) and Sam (born 1964), both claiming at 66 years 6 months.
Json coupleJson(const char* sexA = "male", const char* sexB = "female") {
  return {{"individuals", {person("primary", "Pat", "1962-06-01", sexA), person("spouse", "Sam", "1964-03-01", sexB)}},
          {"taxes", {{"filingStatus", "MarriedFilingJointly"}}},
          {"investments",
           {{{"id", "ira"},
             {"description", "IRA"},
             {"bucket", "traditional-ira"},
             {"balance", 600000},
             {"ownedBy", "primary"}},
            {{"id", "brk"},
             {"description", "Brokerage"},
             {"bucket", "taxable"},
             {"balance", 300000},
             {"costBasis", 300000},
             {"ownedBy", "joint"}}}},
          {"budget",
           {{{"id", "living"},
             {"description", "Living"},
             {"category", "Food"},
             {"amount", 60000},
             {"frequency", "annual"}}}},
          {"income",
           {claimRoomSocialSecurity("ssA", "primary", 3000, 798), claimRoomSocialSecurity("ssB", "spouse", 1100, 798)}},
          {"retirement", {{"startYear", 2026}, {"horizonYears", 30}}}};
}

plan::Plan claimRoomCouple(const char* sexA = "male", const char* sexB = "female") {
  return support::planRecord(coupleJson(sexA, sexB));
}

// The same couple with a modeled death: Pat dies in 2026 + (64 − 64) = the year Pat turns 64.
plan::Plan coupleWithDeathAt64() {
  Json j = coupleJson();
  j["retirement"]["survivorScenario"] = {{"deceasedId", "primary"}, {"deceasedYear", 1962 + 64}};
  return support::planRecord(j);
}

TEST(ClaimRoom, TheGridsSettingsAndLenses) {
  const auto v = householdClaimView(claimRoomCouple(), support::searchContext(), {});
  ASSERT_TRUE(v);
  EXPECT_EQ(v->a.name, "Pat");
  EXPECT_EQ(v->b.name, "Sam");
  // 66 years 6 months is kept exactly, and outlined on the grid as 67.
  EXPECT_DOUBLE_EQ(v->a.claimAge, 66.5);
  EXPECT_EQ(v->a.wholeClaimAge, 67);
  ASSERT_TRUE(v->a.lifeExpectancy && v->b.lifeExpectancy);
  EXPECT_TRUE(v->endAgeFromLifeExpectancy);
  EXPECT_EQ(v->defaultEndAge,
            std::clamp(std::floor(std::max(*v->a.lifeExpectancy, *v->b.lifeExpectancy) + 0.5), 70.0, 105.0));
  EXPECT_EQ(v->objective, ClaimObjective::survivorWeighted);
  ASSERT_TRUE(v->weights);
  EXPECT_EQ(v->weights->mortalitySource, risk::MortalitySource::ssa_period_life_table);
  EXPECT_FALSE(v->sexesAveraged);
  EXPECT_NEAR(v->weights->pADiesFirst + v->weights->pBDiesFirst, *v->modelFirstDeathProbability, 1e-12);
  EXPECT_EQ(v->grid.ages.size(), 9u);
  EXPECT_TRUE(v->currentValue);
  EXPECT_TRUE(v->survivorWeightedBest && v->survivorFloorBest);
  EXPECT_TRUE(v->aDiesFirst && v->bDiesFirst);
  EXPECT_FALSE(v->modeledDeath);

  // An end age of 120 is held at 105; a survivor-years weight rescales the weights and
  // moves the key, so stored answers for the old weight are stale.
  HouseholdClaimSettings s;
  s.endAge = 120;
  s.survivorWeight = 0.5;
  const auto held = householdClaimView(claimRoomCouple(), support::searchContext(), s);
  EXPECT_EQ(held->endAge, 105);
  EXPECT_NEAR(held->weights->pBothAlive, 0.5, 1e-12);
  EXPECT_NE(held->key, v->key);
  s.endAge.reset();
  EXPECT_EQ(householdClaimView(claimRoomCouple(), support::searchContext(), s)->endAge, v->defaultEndAge);

  // Both alive is always available and names its own best pair.
  s = {};
  s.objective = ClaimObjective::bothAlive;
  const auto both = householdClaimView(claimRoomCouple(), support::searchContext(), s);
  EXPECT_EQ(both->objective, ClaimObjective::bothAlive);
  EXPECT_EQ(both->grid.bestA, both->bothAliveBest.ageA);
  EXPECT_EQ(both->grid.bestB, both->bothAliveBest.ageB);
}

TEST(ClaimRoom, WithoutSexesTheWeightsComeFromTheAssumedSpread) {
  const auto v = householdClaimView(claimRoomCouple(nullptr, nullptr), support::searchContext(), {});
  ASSERT_TRUE(v && v->weights);
  EXPECT_EQ(v->weights->mortalitySource, risk::MortalitySource::assumed_spread);
  EXPECT_TRUE(v->sexesAveraged);
}

TEST(ClaimRoom, NoGridWithoutBothPias) {
  Json j = coupleJson();
  j["income"][1]["ssaPia"] = 0;
  EXPECT_FALSE(householdClaimView(support::planRecord(j), support::searchContext(), {}));
  EXPECT_THROW(householdMonthlyPair(support::planRecord(j), support::searchContext(), {}), Error);
}

TEST(ClaimRoom, TheMonthlyGainIsWeighedOnItsOwnGrid) {
  for (const plan::Plan& p : {claimRoomCouple(), coupleWithDeathAt64()}) {
    const auto view = householdClaimView(p, support::searchContext(), {});
    const HouseholdMonthlyPair m = householdMonthlyPair(p, support::searchContext(), {});
    EXPECT_EQ(m.key, view->key);
    EXPECT_TRUE(ssa::isWholeYearAge(m.wholeYearA) && ssa::isWholeYearAge(m.wholeYearB));
    EXPECT_GE(m.value, m.wholeYearValue);
    EXPECT_DOUBLE_EQ(m.gain, m.value - m.wholeYearValue);
    EXPECT_EQ(m.differs,
              claimMonths(m.ageA) != claimMonths(m.wholeYearA) || claimMonths(m.ageB) != claimMonths(m.wholeYearB));
  }
  // With a modeled death the month grid weighs that certain death, while the year
  // grid weighs the life table: their maxima are not comparable, the gain still is.
  const plan::Plan dying = coupleWithDeathAt64();
  const auto view = householdClaimView(dying, support::searchContext(), {});
  ASSERT_TRUE(view->modeledDeath);
  EXPECT_EQ(view->modeledDeath->deathAge, 64);
  const HouseholdMonthlyPair m = householdMonthlyPair(dying, support::searchContext(), {});
  EXPECT_NE(m.wholeYearValue, view->grid.max);
  EXPECT_LT(m.gain, std::abs(m.value - view->grid.max) + 1);
}

TEST(ClaimRoom, RankingRunsTheRegionWinnersAndTheCurrentPair) {
  const plan::Plan p = claimRoomCouple();
  const HouseholdRanking r = rankHouseholdClaimPairs(p, support::searchContext(), {});
  ASSERT_FALSE(r.rows.empty());
  // 81 whole-year regions plus the plan's own 66 y 6 m pair, plus at most the ascent's pair.
  EXPECT_GE(r.rows.size(), 82u);
  EXPECT_LE(r.rows.size(), 83u);
  for (size_t k = 1; k < r.rows.size(); ++k) EXPECT_GE(r.rows[k - 1].terminalBalance, r.rows[k].terminalBalance);
  int own = 0;
  for (const HouseholdRankRow& row : r.rows)
    if (claimMonths(row.ageA) == 798 && claimMonths(row.ageB) == 798) ++own;
  EXPECT_EQ(own, 1);
  EXPECT_GT(r.simulations, static_cast<int64_t>(r.rows.size()));

  // Each row is the whole plan run with both claims set, to the bit; the top row, the
  // ascent's pair when it found a better one, carries that projection's own figures.
  const HouseholdRankRow& top = r.rows.front();
  const auto a = claimMemberOf(p, "ssA"), b = claimMemberOf(p, "ssB");
  const engine::SimulationResult run =
      projectCandidate(withClaimAges(p, *a, top.ageA, *b, top.ageB), support::searchContext());
  EXPECT_EQ(run.summary.terminalBalance, top.terminalBalance);
  EXPECT_EQ(run.summary.totalTaxesPaid, top.totalTaxesPaid);
  EXPECT_EQ(summarize(run).irmaaSurcharge, top.irmaaSurcharge);
  EXPECT_EQ(run.summary.moneyLastedFullHorizon, top.moneyLastedFullHorizon);
}

TEST(ClaimRoom, AModeledDeathAt64CapsTheRankedPairs) {
  const HouseholdRanking r = rankHouseholdClaimPairs(coupleWithDeathAt64(), support::searchContext(), {});
  for (const HouseholdRankRow& row : r.rows) {
    const bool own = claimMonths(row.ageA) == 798 && claimMonths(row.ageB) == 798;
    if (!own) { EXPECT_LE(row.ageA, 64 + 1e-9); }
  }
  EXPECT_LE(r.monthly.ageA, 64 + 1e-9);
}

TEST(ClaimRoom, DetailTableAgainstSeventy) {
  const double pia = 2000;
  // With 2.5 % COLA someone under 62 (FRA 67) gets 1.24 × PIA × 12 × 1.025^13 at 75:
  // COLAs run from 62 whether or not the worker has claimed.
  const auto rows = claimAgeDetailRows(pia, 67, 0.025, 80, 62, 50);
  ASSERT_EQ(rows.front().age, 62);
  ASSERT_EQ(rows.back().age, 80);
  const ClaimDetailRow& at75 = rows[75 - 62];
  EXPECT_NEAR(at75.age70Annual, 2480 * 12 * std::pow(1.025, 13), 1e-6);
  EXPECT_EQ(at75.age70YearsActive, 6);
  EXPECT_NEAR(rows.front().selectedAnnual, ssa::monthlyBenefitAtAge(pia, 62, 67) * 12, 1e-9);
  EXPECT_EQ(rows[69 - 62].age70Annual, 0);
  // Someone 64 today counts COLAs from today.
  EXPECT_NEAR(claimAgeDetailRows(pia, 67, 0.025, 80, 62, 64)[75 - 62].age70Annual, 2480 * 12 * std::pow(1.025, 11),
              1e-6);

  // With no COLA the crossover is the first age at which (age − 69) × the age-70
  // annual reaches the selected total; worked by hand from the monthly benefits
  // 1,400 (62), 1,733 (65), 2,000 (67), 2,320 (69) and 2,480 (70).
  const struct {
    double selected;
    int crossover;
  } cases[] = {{62, 80}, {65, 81}, {67, 82}, {69, 84}};
  for (const auto& c : cases) {
    const auto table = claimAgeDetailRows(pia, 67, 0, 100, c.selected, 50);
    int found = 0;
    for (const ClaimDetailRow& r : table)
      if (r.isCrossover) found = static_cast<int>(r.age);
    EXPECT_EQ(found, c.crossover) << "claim at " << c.selected;
  }
  // The table's running totals are the cumulative chart's series beside it, to the bit;
  // a claim at 65 y 6 m is first paid for the year of age 66.
  const auto chart = ssa::cumulativeBenefits(pia, 65.5, 67, 0.025, 80, 64);
  const auto table = claimAgeDetailRows(pia, 67, 0.025, 80, 65.5, 64);
  ASSERT_EQ(table.front().age, 66);
  EXPECT_EQ(table.front().selectedCumulative, chart[66 - 62].cumulative);
  EXPECT_NEAR(table.front().selectedCumulative, table.front().selectedAnnual, 1e-6);
  for (const ClaimDetailRow& r : table) EXPECT_EQ(r.selectedCumulative, chart[r.age - 62].cumulative) << r.age;

  // An end age of 70 has one year of the age-70 claim.
  const auto short70 = claimAgeDetailRows(pia, 67, 0.025, 70, 67, 50);
  EXPECT_EQ(short70.back().age, 70);
  EXPECT_EQ(short70.back().age70YearsActive, 1);
}

TEST(ClaimRoom, LongevityOfTheSamePlanTwiceTiesEveryPath) {
  const plan::Plan p = claimRoomCouple("male", nullptr);
  const LongevityConfidence same = longevityConfidence(p, p, support::searchContext());
  EXPECT_EQ(same.nDraws, kLongevityPaths);
  EXPECT_EQ(same.confidence.nPaths, kLongevityPaths);
  EXPECT_EQ(same.confidence.tiedPaths, kLongevityPaths);
  EXPECT_EQ(same.confidence.winRate, 0);
  EXPECT_TRUE(same.sexMissing);
  ASSERT_EQ(same.medianDeathAges.size(), 2u);
  EXPECT_TRUE(same.medianDeathAges[0] && same.medianDeathAges[1]);
  ASSERT_TRUE(same.survivorPathShare);
  EXPECT_GT(*same.survivorPathShare, 0.5);  // the two rarely die in the same year
  EXPECT_DOUBLE_EQ(same.rho, 0.6);

  // A later claim for the higher earner is decided path by path; the draws are seeded,
  // so the answer repeats.
  const auto a = claimMemberOf(p, "ssA"), b = claimMemberOf(p, "ssB");
  const plan::Plan later = withClaimAges(p, *a, 70, *b, 66.5);
  const LongevityConfidence first = longevityConfidence(p, later, support::searchContext());
  EXPECT_LT(first.confidence.tiedPaths, kLongevityPaths);
  EXPECT_GE(first.confidence.winRate, 0);
  EXPECT_LE(first.confidence.winRate, 1);
  EXPECT_EQ(longevityConfidence(p, later, support::searchContext()), first);
}

TEST(ClaimRoom, LongevityOfOnePerson) {
  Json j = coupleJson();
  j["individuals"] = Json::array({person("primary", "Pat", "1962-06-01", "male")});
  j["income"] = Json::array({claimRoomSocialSecurity("ssA", "primary", 3000, 798)});
  j["taxes"]["filingStatus"] = "Single";
  const plan::Plan p = support::planRecord(j);
  const LongevityConfidence one = longevityConfidence(p, p, support::searchContext());
  EXPECT_EQ(one.medianDeathAges.size(), 1u);
  EXPECT_FALSE(one.survivorPathShare);
  EXPECT_FALSE(one.sexMissing);
}

// The benefit table's earnings-test line: one person with a PIA of $2,000 (62 pays
// $1,400 a month, 63 $1,500; full retirement age 67) and flat wages, read in the year
// each claim's payments begin, on that year's benefit alone. Someone born on 1 January
// attains each age in December of the year before the birthday, so a claim at 62 pays
// one month of 2026; born 15 November, two months.
plan::Plan earningsTestWorker(const char* born, double wages) {
  Json income = Json::array();
  income.push_back({{"kind", "recurring"},
                    {"id", "ss"},
                    {"description", "Social Security"},
                    {"attributedTo", "primary"},
                    {"monthlyAmountTodayDollars", 2000},
                    {"startYear", 2034},
                    {"escalation", {{"kind", "none"}}},
                    {"taxTreatment", "social-security"},
                    {"ssaPia", 2000},
                    {"ssaClaimAge", 69},
                    {"ssaClaimAgeMonths", 828}});
  if (wages > 0)
    income.push_back({{"kind", "recurring"},
                      {"id", "pay"},
                      {"description", "Pay"},
                      {"attributedTo", "primary"},
                      {"monthlyAmountTodayDollars", wages / 12},
                      {"startYear", 2026},
                      {"escalation", {{"kind", "none"}}},
                      {"taxTreatment", "ordinary"},
                      {"category", "employment"}});
  Json individuals = Json::array();
  individuals.push_back({{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", born}});
  return support::planRecord(
      {{"individuals", individuals}, {"income", income}, {"retirement", {{"ssaEarningsTestAnnualLimit", 23400}}}});
}

TEST(ClaimRoom, BenefitTableEarningsTestInTheYearTheClaimBegins) {
  struct Case {
    const char* born;
    double wages, age;
    int64_t year;
    double withheld;
  } cases[] = {
      {"1965-01-01", 40000, 62, 2026, 1400},  // one month paid: the whole of it withheld
      {"1964-11-15", 40000, 62, 2026, 2800},  // two months paid
      {"1964-11-15", 25000, 63, 2027, 800},   // (25,000 - 23,400) / 2, below the year's benefit
      {"1964-11-15", 0, 62, 2026, 0},         // no wages, nothing withheld
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.born) + " at " + std::to_string(c.age));
    const auto rows = claimTableEarningsTests(earningsTestWorker(c.born, c.wages), "ss", 2026);
    // Only the ages below full retirement age are read.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_DOUBLE_EQ(rows.front().age, 62);
    EXPECT_DOUBLE_EQ(rows.back().age, 66);
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.age == c.age; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->year, c.year);
    EXPECT_NEAR(row->withheld, c.withheld, 0.01);
  }
  EXPECT_TRUE(claimTableEarningsTests(earningsTestWorker("1964-11-15", 40000), "missing", 2026).empty());
}

}  // namespace
}  // namespace vel::decisions
