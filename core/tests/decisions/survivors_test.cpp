// The survivor searches on small couples whose answers follow by hand: nothing grows or
// inflates, the brokerage account is held at cost (sold without tax) and life proceeds
// arrive tax-free in it. The projection counts the money as lasting while what is left
// after each year still covers that year's draw once more.
#include <gtest/gtest.h>

#include "decisions/living_standard.hpp"
#include "decisions/survivor_cover.hpp"
#include "decisions/survivor_tax.hpp"
#include "tests/support/plan_record.hpp"
#include "tests/support/search_context.hpp"

namespace vel::decisions {
namespace {

Json people(const char* primaryBorn = "1960-01-01", const char* spouseBorn = "1962-01-01") {
  return {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", primaryBorn}},
          {{"id", "spouse"}, {"name", "Sam"}, {"dateOfBirth", spouseBorn}}};
}

// Pat's pension of $2,000 a month, tax-free and ending with Pat, pays the couple's
// $2,000 a month of optional spending; $1 sits in a brokerage account. Once Pat dies
// the survivor draws $24,000 a year from the cover alone.
plan::Plan pensionCouple(int horizon, double pension = 2000) {
  return support::planRecord({{"individuals", people()},
                              {"taxes", {{"filingStatus", "MarriedFilingJointly"}}},
                              {"investments",
                               {{{"id", "brk"},
                                 {"description", "Brokerage"},
                                 {"bucket", "taxable"},
                                 {"balance", 1},
                                 {"costBasis", 1},
                                 {"ownedBy", "joint"}}}},
                              {"income",
                               {{{"kind", "recurring"},
                                 {"id", "pension"},
                                 {"description", "Pat pension"},
                                 {"attributedTo", "primary"},
                                 {"monthlyAmountTodayDollars", pension},
                                 {"startYear", 2020},
                                 {"escalation", {{"kind", "none"}}},
                                 {"taxTreatment", "tax-free"},
                                 {"category", "pension"}}}},
                              {"budget",
                               {{{"id", "living"},
                                 {"category", "Living"},
                                 {"description", "Living"},
                                 {"amount", 2000},
                                 {"frequency", "monthly"},
                                 {"priority", "Optional"}}}},
                              {"retirement", {{"horizonYears", horizon}}}});
}

CoverOptions budgetBasis(DeathYearGranularity g = DeathYearGranularity::fine) {
  return CoverOptions{CoverTargetBasis::currentBudget, g, 1};
}

// Pat dying in year Y stops the pension that year, so the survivor draws $24,000 in
// each of the years Y to 2030, each year's draw funded to the last dollar:
// 24,000 × (2030 − Y + 1), found to within the bisection's $1,000.
TEST(SurvivorCover, NeedFundsTheSurvivorsYearsAfterTheDeath) {
  const CoverNeedCurve curve =
      solveContingencyCurve(pensionCouple(5), support::searchContext(), plan::IndividualId::primary, budgetBasis());
  ASSERT_EQ(curve.points.size(), 5u);
  for (const CoverNeedPoint& p : curve.points) {
    const double need = 24000.0 * static_cast<double>(2030 - p.deathYear + 1);
    EXPECT_GE(p.recommendedFaceToday, need) << p.deathYear;
    EXPECT_LE(p.recommendedFaceToday, need + 1000) << p.deathYear;
    EXPECT_EQ(p.deathAge, p.deathYear - 1960);
    EXPECT_FALSE(p.shortfallInfeasible);
  }
  EXPECT_EQ(curve.peakFaceToday, curve.points.front().recommendedFaceToday);
  EXPECT_EQ(needThroughYear(curve), 2030);
  EXPECT_EQ(suggestedTermYears(curve, 2026), 10);

  // Sam's death costs the household nothing: the pension and the spending go on.
  const CoverNeedCurve sam =
      solveContingencyCurve(pensionCouple(5), support::searchContext(), plan::IndividualId::spouse, budgetBasis());
  for (const CoverNeedPoint& p : sam.points) EXPECT_EQ(p.recommendedFaceToday, 0) << p.deathYear;
  EXPECT_EQ(sam.simCount, 5);
  EXPECT_FALSE(needThroughYear(sam));
  EXPECT_EQ(suggestedTermYears(sam, 2026), 10);
}

// The face found is the least that works to within the bisection's $1,000: the plan the
// solver tests, projected at the recommended face, lasts; $1,000 less does not.
TEST(SurvivorCover, RecommendedFaceIsTheLeastThatLasts) {
  const plan::Plan couple = pensionCouple(5);
  const CoverNeedCurve curve =
      solveContingencyCurve(couple, support::searchContext(), plan::IndividualId::primary, budgetBasis());
  for (const CoverNeedPoint& p : curve.points) {
    plan::Plan test = couple;
    test.retirement.survivorScenario = plan::SurvivorScenario{plan::IndividualId::primary, p.deathYear, true};
    test = planWithLivingStandard(test, 24000, 1);
    plan::TermLifeEntry candidate{"candidate", "Candidate", plan::IndividualId::primary, p.recommendedFaceToday};
    test.termLife = {candidate};
    EXPECT_TRUE(projectCandidate(test, support::searchContext()).summary.moneyLastedFullHorizon) << p.deathYear;
    test.termLife[0].faceAmount = p.recommendedFaceToday - 1000;
    EXPECT_FALSE(projectCandidate(test, support::searchContext()).summary.moneyLastedFullHorizon) << p.deathYear;
  }
}

// A survivor need no face up to 256 times the first try can fund: the search stops
// after eight doublings and reports the last face tried as a lower bound.
TEST(SurvivorCover, SearchGivesUpAfterEightDoublings) {
  plan::Plan rich = pensionCouple(10, 5000000);  // the pension pays for everything while Pat lives
  plan::BudgetLineItem care = rich.budget[0];
  care.id = "care";
  care.amount = 1000000;
  care.priority = plan::Priority::Required;
  rich.budget.push_back(care);
  const CoverNeedCurve curve =
      solveContingencyCurve(rich, support::searchContext(), plan::IndividualId::primary, budgetBasis());
  const CoverNeedPoint& first = curve.points.front();
  EXPECT_TRUE(first.shortfallInfeasible);
  // The first try is 15 years of the $24,000 standard: 360,000; 2^8 times that.
  EXPECT_EQ(first.recommendedFaceToday, 360000.0 * 256);
  EXPECT_EQ(curve.peakFaceToday, 360000.0 * 256);
}

TEST(SurvivorCover, CoverAlreadyHeldCountsAndRunningOutEarlyCannotBeInsured) {
  plan::Plan covered = pensionCouple(5);
  covered.termLife.push_back(plan::TermLifeEntry{"t1", "Held", plan::IndividualId::primary, 200000, 2027});
  const CoverNeedCurve curve =
      solveContingencyCurve(covered, support::searchContext(), plan::IndividualId::primary, budgetBasis());
  EXPECT_EQ(curve.points[0].recommendedFaceToday, 0);  // 200,000 covers 120,000
  EXPECT_EQ(curve.points[1].inForceFaceToday, 200000);
  EXPECT_EQ(curve.points[2].inForceFaceToday, 0);  // the term ended in 2027
  EXPECT_GE(curve.points[2].recommendedFaceToday, 72000);

  // Spending twice the pension runs the money out in 2026, before any later death.
  plan::Plan broke = pensionCouple(5);
  broke.budget[0].amount = 4000;
  const CoverNeedCurve none =
      solveContingencyCurve(broke, support::searchContext(), plan::IndividualId::primary, budgetBasis());
  EXPECT_EQ(none.points[1].shortfallBeforeDeathYear, 2026);
  EXPECT_EQ(none.points[1].recommendedFaceToday, 0);
}

TEST(SurvivorCover, DeathYearsAndOnePersonPlans) {
  // 2026 to 2065; Pat (1960) starts RMDs at 75 in 2035, Sam (1962) turns 65 in 2027
  // and starts RMDs in 2037.
  const plan::Plan plan = pensionCouple(40);
  const std::vector<int64_t> years =
      coverDeathYears(plan, plan::IndividualId::primary, 2026, DeathYearGranularity::coarse);
  const std::vector<int64_t> expected = {2026, 2027, 2028, 2030, 2034, 2035, 2036, 2037,
                                         2038, 2042, 2046, 2050, 2054, 2058, 2062, 2065};
  EXPECT_EQ(years, expected);
  EXPECT_EQ(coverDeathYears(plan, plan::IndividualId::primary, 2026, DeathYearGranularity::fine).size(), 40u);

  const plan::Plan single = support::planRecord({{"retirement", {{"horizonYears", 5}}}});
  const CoverNeedCurve curve = solveContingencyCurve(single, support::searchContext(), plan::IndividualId::primary);
  EXPECT_TRUE(curve.points.empty());
  EXPECT_EQ(curve.simCount, 0);
  EXPECT_FALSE(solveContingencyNeeds(single, support::searchContext()));
}

TEST(SurvivorCover, BothSpousesReportOneProgressAndStop) {
  std::vector<std::pair<int64_t, int64_t>> seen;
  const auto both = solveContingencyNeeds(pensionCouple(3), support::searchContext([&](int64_t done, int64_t total) {
                                            seen.emplace_back(done, total);
                                            return true;
                                          }),
                                          budgetBasis());
  ASSERT_TRUE(both);
  EXPECT_EQ(both->primary.points.size(), 3u);
  EXPECT_EQ(both->spouse.points.size(), 3u);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen.back(), std::make_pair(int64_t{6}, int64_t{6}));
  int calls = 0;
  EXPECT_THROW(solveContingencyNeeds(pensionCouple(3), support::searchContext([&](int64_t done, int64_t) {
                                       ++calls;
                                       return done < 2;
                                     }),
                                     budgetBasis()),
               SearchStopped);
  EXPECT_EQ(calls, 2);
}

TEST(SurvivorCover, TermLengths) {
  struct Case {
    std::vector<std::pair<int64_t, double>> points;  // death year, need
    std::optional<int64_t> lastYear;
    int64_t term;
  } cases[] = {
      {{{2026, 0}, {2030, 0}}, std::nullopt, 10},
      {{{2026, 1}, {2030, 5}}, 2030, 10},             // the last point needs cover
      {{{2026, 1}, {2037, 1}, {2038, 0}}, 2037, 15},  // 12 years from 2026
      {{{2026, 1}, {2056, 1}, {2060, 0}}, 2059, 30},  // 34 years: the longest term
      {{{2026, 1}, {2044, 0}}, 2043, 20},
  };
  for (const Case& c : cases) {
    CoverNeedCurve curve;
    for (auto [year, need] : c.points) {
      CoverNeedPoint p;
      p.deathYear = year;
      p.recommendedFaceToday = need;
      curve.points.push_back(p);
    }
    EXPECT_EQ(needThroughYear(curve), c.lastYear) << c.term;
    EXPECT_EQ(suggestedTermYears(curve, 2026), c.term);
  }
  EXPECT_EQ(termEndYear(2026, 20), 2045);
}

TEST(SurvivorCover, TermPremiumFromThePublishedRates) {
  EXPECT_DOUBLE_EQ(*estimateTermLifePremium(45, plan::Sex::female, 500000, 20), 58);
  EXPECT_NEAR(*estimateTermLifePremium(45, plan::Sex::female, 500000, 10), 41.18, 1e-9);
  EXPECT_DOUBLE_EQ(*estimateTermLifePremium(45, plan::Sex::female, 750000, 20), 83);
  EXPECT_DOUBLE_EQ(*estimateTermLifePremium(45, plan::Sex::female, 2000000, 20), 208);  // the line goes on
  EXPECT_DOUBLE_EQ(*estimateTermLifePremium(45, plan::Sex::female, 0, 20), 5);          // the line below 250,000
  EXPECT_DOUBLE_EQ(*estimateTermLifePremium(55, std::nullopt, 250000, 20), 68);         // (77 + 59) / 2
  EXPECT_NEAR(*estimateTermLifePremium(30, plan::Sex::male, 500000, 15), 42.5 * std::sqrt(0.71), 1e-12);
  EXPECT_DOUBLE_EQ(*estimateTermLifePremium(69, plan::Sex::male, 1000000, 30), 771 * 1.49);
  EXPECT_FALSE(estimateTermLifePremium(70, plan::Sex::male, 500000, 20));
  EXPECT_FALSE(estimateTermLifePremium(19, plan::Sex::male, 500000, 20));
}

// A couple with $60,000 a year of IRA income each way: taxed jointly while both live,
// single after. The survivor pays more tax on the same draw.
plan::Plan iraCouple(int horizon) {
  return support::planRecord({{"individuals", people("1958-01-01", "1958-01-01")},
                              {"taxes", {{"filingStatus", "MarriedFilingJointly"}}},
                              {"investments",
                               {{{"id", "ira"},
                                 {"description", "IRA"},
                                 {"bucket", "traditional-ira"},
                                 {"balance", 3000000},
                                 {"ownedBy", "primary"}}}},
                              {"budget",
                               {{{"id", "living"},
                                 {"category", "Living"},
                                 {"description", "Living"},
                                 {"amount", 5000},
                                 {"frequency", "monthly"}}}},
                              {"retirement",
                               {{"horizonYears", horizon},
                                {"withdrawalStrategy", {{"kind", "fixedOrder"}, {"order", {"traditional-ira"}}}}}}});
}

TEST(SurvivorTax, DeathYearsCompareWithTheCoupleYearByYear) {
  const auto r = survivorTaxDeltas(iraCouple(4), support::searchContext(), plan::IndividualId::primary);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->ageNow, 68);
  EXPECT_EQ(r->individualName, "Pat");
  ASSERT_EQ(r->scenarios.size(), 4u);  // 2026 to 2029
  // Each later death leaves one survivor year fewer to pay the single rates.
  for (size_t i = 1; i < r->scenarios.size(); ++i)
    EXPECT_LT(r->scenarios[i].extraTaxPostDeath, r->scenarios[i - 1].extraTaxPostDeath);
  EXPECT_GT(r->scenarios[0].extraTaxPostDeath, 0);
  // Filling to the single surcharge threshold converts less than the couple did, so the
  // survivor's tax is lower in those years and no increase is counted.
  EXPECT_EQ(r->scenarios[0].withConvExtraTaxPostDeath, 0);
  EXPECT_GT(r->totalsConv.tax, 0);
  // Dying in the last year leaves no later year to compare.
  const SurvivorDeathYear& last = r->scenarios.back();
  EXPECT_EQ(last.maxTier, 1);
  EXPECT_EQ(last.extraTaxPostDeath, 0);
  EXPECT_EQ(last.totalIrmaaPostDeath, 0);
  EXPECT_EQ(r->worstDeathYear, 2026);
  EXPECT_EQ(r->worstTimeline.size(), 4u);
  EXPECT_FALSE(
      survivorTaxDeltas(support::planRecord(Json::object()), support::searchContext(), plan::IndividualId::spouse));
}

TEST(SurvivorTax, ShortMoney) {
  EXPECT_EQ(formatShortMoney(1234567), "$1.23M");
  EXPECT_EQ(formatShortMoney(12345), "$12K");
  EXPECT_EQ(formatShortMoney(950), "$950");
  EXPECT_EQ(formatShortMoney(-2500000), "$-2.50M");
}

TEST(SurvivorTax, RatioReads) {
  engine::SimulationResult r;
  auto year = [&](int64_t y, std::optional<double> p, std::optional<double> s) {
    engine::YearResult row;
    row.year = y;
    row.survivorIncomeRatio = household::SurvivorIncomeRatio{p, s};
    r.yearResults.push_back(row);
  };
  year(2026, 0.8, 0.7);
  year(2027, 0.6, std::nullopt);
  year(2028, 0.65, 0.9);
  year(2029, 0.65, 0.7);
  EXPECT_EQ(survivorRatioAt(r, 2026)->low, 0.7);
  EXPECT_FALSE(survivorRatioAt(r, 2027));           // incomplete reading
  EXPECT_EQ(survivorRatioAt(r, 2040)->year, 2026);  // after the last year: the first
  EXPECT_EQ(survivorRatioAt(r, 2000)->year, 2026);  // before the first: the first later
  EXPECT_EQ(lowestSurvivorRatio(r)->year, 2028);    // 0.65, the earliest of the tie
  EXPECT_FALSE(lowestSurvivorRatio(engine::SimulationResult{}));
}

}  // namespace
}  // namespace vel::decisions
