// The household claim-age search: the exhaustive monthly grid against coordinate
// ascent, the pair lists of the benefit grid and the workers' blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "decisions/claim_ages.hpp"
#include "plan/examples.hpp"
#include "projection/compile.hpp"
#include "projection/result_checks.hpp"
#include "tests/support/plan_record.hpp"
#include "tests/support/search_context.hpp"

namespace vel::decisions {
namespace {

Json socialSecurity(const char* id, const char* who, double pia) {
  return {{"kind", "recurring"},
          {"id", id},
          {"description", id},
          {"attributedTo", who},
          {"monthlyAmountTodayDollars", pia},
          {"startYear", 2031},
          {"escalation", {{"kind", "ssa-cola"}}},
          {"taxTreatment", "social-security"},
          {"ssaPia", pia}};
}

// Two 62-year-olds with equal records, nothing to spend, no growth, no inflation and
// no COLA, whose plan ends the year they turn 80. Their benefits are below the taxable
// threshold of a joint return, so the balance at the end is the benefits received:
// each member's part depends on their own age alone, and the best age of each is where
// a later, larger cheque stops paying for the months given up (about 67¾ here; the
// delayed credits of 2/3 % a month beat the months lost until then).
plan::Plan equalRecordsCouple() {
  return support::planRecord(
      {{"individuals",
        {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1964-01-15"}},
         {{"id", "spouse"}, {"name", "Sam"}, {"dateOfBirth", "1964-01-15"}}}},
       {"taxes", {{"filingStatus", "MarriedFilingJointly"}}},
       {"investments",
        {{{"id", "brk"},
          {"description", "Brokerage"},
          {"bucket", "taxable"},
          {"balance", 1000},
          {"costBasis", 1000},
          {"ownedBy", "joint"}}}},
       {"income", {socialSecurity("ssA", "primary", 1500), socialSecurity("ssB", "spouse", 1500)}},
       {"retirement",
        {{"startYear", 2026},
         {"horizonYears", 19},
         {"socialSecurityCola", {{"kind", "constant"}, {"ratePerYear", 0}}}}}});
}

const ClaimMember kA{"ssA", 1500, 67, 1964};
const ClaimMember kB{"ssB", 1500, 67, 1964};

TEST(ClaimAges, CopyCarriesTheClaimOfTheAge) {
  const plan::Plan p = withClaimAges(equalRecordsCouple(), kA, 62.25, kB, 70);
  const auto& a = std::get<plan::RecurringIncome>(p.income[0].value);
  const auto& b = std::get<plan::RecurringIncome>(p.income[1].value);
  EXPECT_EQ(a.ssaClaimAge, 62);
  EXPECT_EQ(a.ssaClaimAgeMonths, 747);
  EXPECT_EQ(a.startYear, 2026);
  // SSA: 57 months early at FRA 67 is 36 × 5/9 % + 21 × 5/12 % = 28.75 % less, and a
  // benefit is paid in whole dollars, rounded down: 1,068.75 → 1,068.
  EXPECT_EQ(a.monthlyAmountTodayDollars, 1068);
  EXPECT_EQ(b.ssaClaimAgeMonths, 840);
  EXPECT_EQ(b.startYear, 2034);
  EXPECT_EQ(b.monthlyAmountTodayDollars, 1860);  // 36 months of 2/3 % delayed credits
}

// The grid visits every pair, so its best cell bounds what the ascent can reach; on a
// surface that is the sum of one part per member, one pass of the ascent's line
// searches already finds that cell.
TEST(ClaimAges, GridBestEqualsCoordinateAscentOnASeparableSurface) {
  const plan::Plan plan = equalRecordsCouple();
  int rowsSeen = 0;
  const ClaimGridRows grid = claimGridRows(plan, support::searchContext(), kA, kB, 0, 200,
                                           [&](const std::vector<ClaimGridCell>& row, int index) {
                                             EXPECT_EQ(index, rowsSeen++);
                                             EXPECT_EQ(row.size(), 97u);
                                           });
  ASSERT_EQ(grid.toRow, 97);
  ASSERT_EQ(rowsSeen, 97);
  const ClaimGridCell* best = &grid.cells[0][0];
  for (const auto& row : grid.cells)
    for (const ClaimGridCell& c : row)
      if (c.terminalBalance > best->terminalBalance) best = &c;

  const AscentResult ascent = claimCoordinateAscent(plan, support::searchContext(), kA, kB, 62, 62);
  EXPECT_EQ(ascent.terminalBalance, best->terminalBalance);
  EXPECT_EQ(claimMonths(ascent.ageA), claimMonths(best->ageA));
  EXPECT_EQ(claimMonths(ascent.ageB), claimMonths(best->ageB));
  EXPECT_GT(best->ageA, 67);  // interior: neither the earliest nor the latest claim
  EXPECT_LT(best->ageA, 70);
  EXPECT_EQ(best->ageA, best->ageB);  // equal records, equal answers

  // Started at the best pair, the ascent gains nothing in its first pass and stops:
  // the start and two line searches of 97 ages.
  const AscentResult again = claimCoordinateAscent(plan, support::searchContext(), kA, kB, best->ageA, best->ageB);
  EXPECT_EQ(again.simulations, 195);
  EXPECT_EQ(again.terminalBalance, best->terminalBalance);
}

// A couple who draw on deferred and taxable accounts under spending guardrails, with
// inflation: each claim pair moves their taxes, their draws and the policy's rails.
plan::Plan drawingCouple() {
  Json plan = {{"individuals",
                {{{"id", "primary"}, {"name", "Sam"}, {"dateOfBirth", "1962-04-02"}},
                 {{"id", "spouse"}, {"name", "Kim"}, {"dateOfBirth", "1964-09-20"}}}},
               {"taxes", {{"filingStatus", "MarriedFilingJointly"}}},
               {"investments",
                {{{"id", "brk"},
                  {"description", "Brokerage"},
                  {"bucket", "taxable"},
                  {"balance", 300000},
                  {"costBasis", 200000},
                  {"ownedBy", "joint"}},
                 {{"id", "ira"},
                  {"description", "IRA"},
                  {"bucket", "traditional-ira"},
                  {"balance", 500000},
                  {"ownedBy", "primary"}}}},
               {"income", {socialSecurity("ssA", "primary", 2900), socialSecurity("ssB", "spouse", 1800)}},
               {"budget",
                {{{"id", "living"},
                  {"category", "Living"},
                  {"description", "Living"},
                  {"amount", 6000},
                  {"frequency", "monthly"},
                  {"priority", "Required"}},
                 {{"id", "travel"},
                  {"category", "Travel"},
                  {"description", "Travel"},
                  {"amount", 10000},
                  {"frequency", "annual"},
                  {"priority", "Optional"}}}},
               {"retirement",
                {{"startYear", 2027},
                 {"horizonYears", 30},
                 {"targetReturn", {{"kind", "constant"}, {"ratePerYear", 0.05}}},
                 {"inflation", {{"kind", "constant"}, {"ratePerYear", 0.025}}},
                 {"spendingPolicy", {{"kind", "guytonKlinger"}}}}}};
  return support::planRecord(plan);
}

// The grid compiles the plan once and keeps the federal tables between its runs; each
// cell must still be the plan with that pair, projected on its own.
TEST(ClaimAges, GridCellsAreThePairsProjectedAlone) {
  const plan::Plan plan = drawingCouple();
  const ClaimMember a{"ssA", 2900, 67, 1962}, b{"ssB", 1800, 67, 1964};
  const ClaimGridRows grid = claimGridRows(plan, support::searchContext(), a, b, 95, 97);
  ASSERT_EQ(grid.cells.size(), 2u);
  std::set<double> balances;
  for (const auto& row : grid.cells)
    for (const ClaimGridCell& cell : row) {
      const plan::Plan copy = withClaimAges(plan, a, cell.ageA, b, cell.ageB);
      const engine::SimulationResult alone = projectCandidate(copy, support::searchContext());
      double spending = 0;
      for (double v : engine::realSpendingSeries(engine::compilePlan(copy), engine::resultRowFacts(alone)))
        spending += v;
      int64_t funded = 0;
      for (const engine::YearResult& y : alone.yearResults)
        if (y.withdrawalShortfall < 0.01) ++funded;
      EXPECT_EQ(cell.terminalBalance, alone.summary.terminalBalance) << cell.i << ", " << cell.j;
      EXPECT_EQ(cell.lifetimeRealSpending, spending) << cell.i << ", " << cell.j;
      EXPECT_EQ(cell.yearsFullyFunded, funded) << cell.i << ", " << cell.j;
      balances.insert(cell.terminalBalance);
    }
  EXPECT_GT(balances.size(), 100u);  // the pairs do differ
}

TEST(ClaimAges, GridStopsWithinOneCellWhenAsked) {
  int calls = 0;
  std::vector<int> rows;
  EXPECT_THROW(claimGridRows(equalRecordsCouple(), support::searchContext([&](int64_t done, int64_t total) {
                               ++calls;
                               EXPECT_EQ(total, 2 * 97);
                               return done < 100;
                             }),
                             kA, kB, 10, 12, [&](const std::vector<ClaimGridCell>&, int r) { rows.push_back(r); }),
               SearchStopped);
  EXPECT_EQ(calls, 100);
  EXPECT_EQ(rows, std::vector<int>{10});  // the finished row was delivered
}

ssa::HouseholdClaimGrid smallGrid() {
  ssa::HouseholdClaimGrid g;
  g.ages = {62, 62.5, 63, 63.5};
  g.grid = {{1, 2, 3, 9}, {4, 5, 6, 1}, {7, 8, 8, 2}, {3, 3, 3, 3}};
  return g;
}

TEST(ClaimAges, PairsKeepTheBestMonthOfEachWholeYearCell) {
  const auto pairs = claimPairs(smallGrid());
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[0].ssDollars, 9);  // (62, 63.5)
  EXPECT_EQ(pairs[0].ageB, 63.5);
  EXPECT_EQ(pairs[1].ssDollars, 8);  // (63, 62.5) and (63, 63) tie: visiting order
  EXPECT_EQ(pairs[1].ageB, 62.5);
  EXPECT_EQ(pairs[2].ageB, 63);
  EXPECT_EQ(pairs[3].ssDollars, 5);  // (62.5, 62.5), the best month of the (62, 62) cell
  EXPECT_EQ(pairs[3].ageA, 62.5);
  const auto capped = claimPairs(smallGrid(), 2, 62.5);
  ASSERT_EQ(capped.size(), 2u);
  for (const ClaimPair& p : capped) EXPECT_LE(p.ageA, 62.5);
  EXPECT_EQ(claimGridValue(smallGrid(), 63, 745 / 12.0 + 5 / 12.0), 8);
  EXPECT_FALSE(claimGridValue(smallGrid(), 64, 62));
  const auto merged = mergeClaimPairs(pairs, {{62, 63.5, 0}, {70, 70, 0}});
  EXPECT_EQ(merged.size(), 5u);
}

TEST(ClaimAges, WorkerBlocksAndSurvivorModel) {
  EXPECT_EQ(claimGridWorkerCount(10), 8);
  EXPECT_EQ(claimGridWorkerCount(2), 1);
  EXPECT_EQ(claimGridWorkerCount(std::nullopt), 2);
  const auto eight = claimGridBlocks(8);
  EXPECT_EQ(eight.front(), std::make_pair(0, 13));
  EXPECT_EQ(eight.back(), std::make_pair(91, 97));
  EXPECT_EQ(claimGridBlocks(1), (std::vector<std::pair<int, int>>{{0, 97}}));

  plan::Plan plan = equalRecordsCouple();
  EXPECT_FALSE(survivorClaimModel(plan, 1964, 1964));
  plan.retirement.survivorScenario = plan::SurvivorScenario{plan::IndividualId::spouse, 2025, true};
  EXPECT_FALSE(survivorClaimModel(plan, 1964, 1964));  // dies at 61, before any claim
  plan.retirement.survivorScenario = plan::SurvivorScenario{plan::IndividualId::spouse, 2040, true};
  const auto model = survivorClaimModel(plan, 1964, 1964);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->deceased, ssa::DiesFirst::b);
  EXPECT_EQ(model->deathAge, 76);
  EXPECT_EQ(model->weights.pBDiesFirst, 1);
  EXPECT_EQ(model->weights.conditionalDeathAgeA, 95);
}

// A claim is paid from the month it begins: one month more of waiting is one month's
// benefit less, not a year's. (Paid from January of the claim year, 69y11m would bring
// in nearly a whole extra year over 70 on this plan.)
TEST(ClaimAges, OneMonthLaterLosesOneMonthOfBenefit) {
  const plan::Plan plan = plan::buildExamplePlan("claim-and-convert-couple", "2026-05-01T09:30:00.000Z");
  const ClaimMember lucan{"ss1", 3000, 67, 1962}, maren{"ss2", 2600, 67, 1963};
  const auto lifetime = [&](double age, int64_t year, double* inYear) {
    const engine::SimulationResult r =
        projectCandidate(withClaimAges(plan, lucan, age, maren, 67), support::searchContext());
    double total = 0;
    for (const engine::YearResult& y : r.yearResults)
      for (const auto& row : y.incomeByStream) {
        if (row.streamId != "ss1") continue;
        total += row.amount;
        if (y.year == year) *inYear = row.amount;
      }
    return total;
  };
  // Born 10 March 1962: 69y11m is February 2032, 70 is March 2032.
  double monthsOf2032At70 = 0, yearOf2033At70 = 0, ignored = 0;
  const double at70 = lifetime(70, 2032, &monthsOf2032At70);
  lifetime(70, 2033, &yearOf2033At70);
  const double earlier = lifetime(69 + 11 / 12.0, 2032, &ignored);
  const double monthAt70 = yearOf2033At70 / 12;
  // March to December: ten months (at 2032's level, one 2.5 % COLA below 2033's).
  EXPECT_NEAR(monthsOf2032At70 / 10, monthAt70 / 1.025, 0.01 * monthAt70);
  EXPECT_LT(std::abs(earlier - at70), 1.5 * monthAt70) << earlier << " vs " << at70;

  const auto start = [&](double age) {
    const plan::Plan p = withClaimAges(plan, lucan, age, maren, 67);
    for (const plan::IncomeStream& s : p.income)
      if (const auto* r = std::get_if<plan::RecurringIncome>(&s.value); r && r->id == "ss1")
        return std::pair<int64_t, int64_t>(r->startYear, *r->startMonth.value());
    return std::pair<int64_t, int64_t>(0, 0);
  };
  EXPECT_EQ(start(69 + 11 / 12.0), std::make_pair(int64_t{2032}, int64_t{2}));
  EXPECT_EQ(start(70), std::make_pair(int64_t{2032}, int64_t{3}));
}

}  // namespace
}  // namespace vel::decisions
