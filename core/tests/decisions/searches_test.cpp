// The Roth conversion, withdrawal order and retirement-timing searches on small plans
// whose best answers follow by hand, and the progress report that stops a search.
#include <gtest/gtest.h>

#include "decisions/retirement_timing.hpp"
#include "decisions/roth_conversions.hpp"
#include "decisions/withdrawal_order.hpp"
#include "tests/support/plan_record.hpp"
#include "tests/support/search_context.hpp"

namespace vel::decisions {
namespace {

Json investment(const char* id, const char* bucket, double balance, std::optional<double> basis = std::nullopt) {
  Json inv = {{"id", id}, {"description", id}, {"bucket", bucket}, {"balance", balance}, {"ownedBy", "primary"}};
  if (basis) inv["costBasis"] = *basis;
  return inv;
}

Json monthlySpending(double amount) {
  return Json::array({{{"id", "food"},
                       {"category", "Food"},
                       {"description", "Living costs"},
                       {"amount", amount},
                       {"frequency", "monthly"}}});
}

// A retired 66-year-old in Texas with no income, no growth and no inflation, drawing
// $3,000 a month for five years from a brokerage account held at cost and an IRA.
// Drawing the brokerage account first costs no tax at all (its sales realise no gain),
// so every order that starts with it beats every order that starts with the IRA.
plan::Plan brokerageAndIra() {
  return support::planRecord(
      {{"individuals", {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1960-01-01"}}}},
       {"investments", {investment("brk", "taxable", 200000, 200000), investment("ira", "traditional-ira", 200000)}},
       {"budget", monthlySpending(3000)},
       {"retirement",
        {{"horizonYears", 5},
         {"withdrawalStrategy", {{"kind", "fixedOrder"}, {"order", {"traditional-ira", "taxable"}}}}}}});
}

TEST(WithdrawalOrder, TaxableFirstIsBestWhenItsSalesRealiseNoGain) {
  const WithdrawalOrderResult r = runWithdrawalOrderOptimizer(brokerageAndIra(), support::searchContext());
  ASSERT_EQ(r.scenarios.size(), 11u);  // current, six presets, four bracket targets
  EXPECT_EQ(r.scenarios[1].candidate.key, "fixed:taxable>ordinary-deferred>roth");
  EXPECT_EQ(r.bestByTaxIndex, 1u);
  EXPECT_EQ(r.bestByCombinedCostIndex, 1u);
  EXPECT_EQ(r.bestByTerminalIndex, 1u);
  EXPECT_EQ(r.scenarios[1].totalTax, 0);
  EXPECT_GT(r.scenarios[0].totalTax, 0);  // the plan's own deferred-first order pays tax
  // Taxable → Roth → Deferred also starts with the brokerage account: an equal row
  // that comes later and so is not the best.
  EXPECT_EQ(r.scenarios[3].totalTax, 0);
  EXPECT_EQ(r.currentIndex, 0u);
  EXPECT_EQ(r.heldFixedNote, "no Roth conversions");
  // With nothing growing, what is left is what was there less spending and tax.
  EXPECT_NEAR(r.scenarios[1].terminalBalance, 400000 - 5 * 36000, 1e-6);
}

TEST(WithdrawalOrder, CandidateListFollowsTheAccountsHeld) {
  struct Case {
    std::vector<Json> investments;
    size_t count;
    std::vector<plan::Bucket> thenOrder;  // of the bracket-targeting candidates
  } cases[] = {
      {{investment("brk", "taxable", 1), investment("ira", "traditional-ira", 1)}, 11, {plan::Bucket::taxable}},
      {{investment("brk", "taxable", 1)}, 1, {}},
      {{investment("brk", "taxable", 1), investment("b", "403b", 1)}, 7, {}},  // no IRA or 401(k)
      {{investment("ira", "traditional-ira", 1)},
       5,
       {plan::Bucket::roth_ira, plan::Bucket::roth_401k, plan::Bucket::taxable, plan::Bucket::_401k,
        plan::Bucket::annuity_cash_value}},
  };
  for (const Case& c : cases) {
    const auto list = withdrawalOrderCandidates(support::planRecord({{"investments", c.investments}}));
    EXPECT_EQ(list.size(), c.count) << c.investments.size() << " accounts";
    if (list.size() > 1 && !c.thenOrder.empty()) {
      const auto& bt = std::get<plan::BracketTargetingWithdrawal>(list.back().strategy.value);
      EXPECT_EQ(list.back().key, "bracket:0.24");
      EXPECT_EQ(bt.primarySource, plan::Bucket::traditional_ira);
      EXPECT_EQ(bt.thenOrder, c.thenOrder);
    }
  }
}

TEST(WithdrawalOrder, AdoptingKeepsOrWarnsAboutYearlyOverrides) {
  const plan::Plan plan =
      support::planRecord({{"retirement",
                            {{"withdrawalStrategy",
                              {{"kind", "yearlyOverride"},
                               {"default", {"taxable"}},
                               {"overrides", {{{"year", 2030}, {"order", {"traditional-ira"}}}}}}}}}});
  const plan::WithdrawalStrategy fixed{plan::FixedOrderWithdrawal{"fixedOrder", {plan::Bucket::roth_ira}}};
  const plan::WithdrawalStrategy bracket{plan::BracketTargetingWithdrawal{
      "bracketTargeting", 0.12, plan::Bucket::traditional_ira, {plan::Bucket::taxable}}};
  const plan::Plan adopted = withOrder(plan, fixed);
  const auto& kept = std::get<plan::YearlyOverrideWithdrawal>(adopted.retirement.withdrawalStrategy.value);
  EXPECT_EQ(kept.default_, std::vector<plan::Bucket>{plan::Bucket::roth_ira});
  EXPECT_EQ(kept.overrides.size(), 1u);
  EXPECT_FALSE(overrideWouldBeLost(plan, fixed));
  EXPECT_TRUE(overrideWouldBeLost(plan, bracket));
  EXPECT_EQ(withOrder(plan, bracket).retirement.withdrawalStrategy, bracket);
}

// A 65-year-old with a large IRA, spending paid from cash held at cost, over one year:
// every conversion only adds taxable income, so not converting pays the least tax and,
// with nothing growing, leaves the most; each higher bracket converts more.
plan::Plan iraOneYear(const Json& conversion = Json::object()) {
  return support::planRecord({{"individuals", {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1961-01-01"}}}},
                              {"investments",
                               {investment("brk", "taxable", 100000, 100000),
                                investment("ira", "traditional-ira", 1000000), investment("roth", "roth-ira", 0)}},
                              {"budget", monthlySpending(1000)},
                              {"retirement",
                               {{"horizonYears", 1},
                                {"rothConversion", conversion},
                                {"withdrawalStrategy", {{"kind", "fixedOrder"}, {"order", {"taxable"}}}}}}});
}

TEST(RothConversions, ConvertingNothingIsCheapestOverOneYear) {
  const RothResult r = runRothOptimizer(iraOneYear(), support::searchContext());
  ASSERT_EQ(r.scenarios.size(), 8u);
  EXPECT_EQ(r.bestByTaxIndex, 0u);
  EXPECT_EQ(r.bestByCombinedCostIndex, 0u);
  EXPECT_EQ(r.bestByTerminalIndex, 0u);
  EXPECT_EQ(r.scenarios[0].totalRothConverted, 0);
  for (size_t i = 2; i <= 5; ++i) {
    EXPECT_GT(r.scenarios[i].totalRothConverted, r.scenarios[i - 1].totalRothConverted) << r.scenarios[i].label;
    EXPECT_GT(r.scenarios[i].totalTax, r.scenarios[i - 1].totalTax) << r.scenarios[i].label;
  }
  // What was converted sits in the Roth account at the end.
  EXPECT_NEAR(r.scenarios[3].terminalRoth, r.scenarios[3].totalRothConverted, 1e-6);
  EXPECT_FALSE(r.scenarios[0].survivorAdjustedTotalTax);  // one person: no survivor run
}

TEST(RothConversions, CurrentRowAndWindowLabels) {
  EXPECT_EQ(runRothOptimizer(iraOneYear({{"strategy", "fillBracket"}, {"targetRate", 0.22}}), support::searchContext())
                .currentIndex,
            3u);
  const RothResult r = runRothOptimizer(iraOneYear({{"strategy", "fillBracket"}, {"targetRate", 0.15}}),
                                        support::searchContext(), rothCandidates(), ConversionWindow{2027, 2034});
  EXPECT_EQ(r.currentIndex, 0u);
  ASSERT_EQ(r.scenarios.size(), 16u);
  EXPECT_EQ(r.scenarios[7].label, "Fill below IRMAA tier 3");
  EXPECT_EQ(r.scenarios[8].label, "No conversions");
  EXPECT_EQ(r.scenarios[9].label, "Fill 10% bracket (2027\u20132034)");
  EXPECT_TRUE(r.scenarios[8].window);
  EXPECT_FALSE(r.scenarios[7].window);
}

TEST(RothConversions, StrategyCopyKeepsTheOtherFields) {
  const plan::Plan plan = iraOneYear({{"strategy", "fillIrmaaThreshold"},
                                      {"targetRate", 0.12},
                                      {"targetIrmaaTier", 3},
                                      {"startYear", 2028},
                                      {"annualCapTodayDollars", 40000}});
  const auto& rc =
      withRothStrategy(plan, {plan::RothConversionStrategy::fillBracket, 0.24, 1}).retirement.rothConversion;
  EXPECT_EQ(rc.strategy, plan::RothConversionStrategy::fillBracket);
  EXPECT_EQ(rc.targetRate, 0.24);
  EXPECT_EQ(rc.targetIrmaaTier, 3);
  EXPECT_EQ(rc.startYear, 2028);
  EXPECT_EQ(rc.annualCapTodayDollars, 40000);
  EXPECT_EQ(rc.irmaaSafetyBuffer, 1000);
  const auto& windowed =
      withRothStrategy(plan, rothCandidates()[0], ConversionWindow{2030, 2032}).retirement.rothConversion;
  EXPECT_EQ(windowed.startYear, 2030);
  EXPECT_EQ(windowed.stopYear, 2032);
}

TEST(SearchProgressReport, ReachesItsTotalAndStopsWithinOneStep) {
  std::vector<std::pair<int64_t, int64_t>> seen;
  runWithdrawalOrderOptimizer(brokerageAndIra(), support::searchContext([&](int64_t done, int64_t total) {
                                seen.emplace_back(done, total);
                                return true;
                              }));
  ASSERT_EQ(seen.size(), 11u);
  EXPECT_EQ(seen.back(), std::make_pair(int64_t{11}, int64_t{11}));

  // Asked to stop after the third projection, the search projects nothing more.
  int calls = 0;
  EXPECT_THROW(runRothOptimizer(iraOneYear(), support::searchContext([&](int64_t done, int64_t) {
                                  ++calls;
                                  return done < 3;
                                })),
               SearchStopped);
  EXPECT_EQ(calls, 3);
}

// A couple planning to retire in 2030 with forty years in view, scanned in 2026.
plan::Plan workingCouple() {
  return support::planRecord({{"individuals",
                               {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1966-01-01"}},
                                {{"id", "spouse"}, {"name", "Sam"}, {"dateOfBirth", "1968-01-01"}}}},
                              {"taxes", {{"filingStatus", "MarriedFilingJointly"}}},
                              {"investments", {investment("brk", "taxable", 2000000, 2000000)}},
                              {"income",
                               {{{"kind", "recurring"},
                                 {"id", "w1"},
                                 {"description", "Pat salary"},
                                 {"attributedTo", "primary"},
                                 {"monthlyAmountTodayDollars", 6000},
                                 {"startYear", 2020},
                                 {"stopYear", 2029},
                                 {"escalation", {{"kind", "none"}}},
                                 {"taxTreatment", "ordinary"},
                                 {"category", "employment"}},
                                {{"kind", "recurring"},
                                 {"id", "w2"},
                                 {"description", "Sam consulting"},
                                 {"attributedTo", "spouse"},
                                 {"monthlyAmountTodayDollars", 2000},
                                 {"startYear", 2020},
                                 {"stopYear", 2026},
                                 {"escalation", {{"kind", "none"}}},
                                 {"taxTreatment", "ordinary"},
                                 {"category", "employment"}}}},
                              {"budget", monthlySpending(4000)},
                              {"retirement", {{"startYear", 2030}, {"horizonYears", 40}}}});
}

TEST(RetirementTiming, RangesAndVariant) {
  const plan::Plan plan = workingCouple();
  const YearRange range = retirementScanRange(plan, 2026);
  EXPECT_EQ(range.fromYear, 2027);
  EXPECT_EQ(range.toYear, 2040);

  plan::Plan shortPlan = plan;
  shortPlan.retirement.horizonYears = 2;  // E = 2032
  EXPECT_EQ(retirementScanRange(shortPlan, 2026).toYear, 2031);
  EXPECT_EQ(retirementYearVariant(shortPlan, 2031, 2031).horizonYears, 1);

  const PlanVariant v = retirementYearVariant(plan, 2033, 2033);
  EXPECT_EQ(v.plan.retirement.startYear, 2033);
  EXPECT_EQ(v.horizonYears, 37);
  EXPECT_EQ(v.planEndYear, 2069);
  // Pat's wages end the year before retirement and move with it; Sam's end in 2026 and stay.
  EXPECT_EQ(v.movedIncomeStreams, std::vector<std::string>{"Pat salary"});
  EXPECT_EQ(std::get<plan::RecurringIncome>(v.plan.income[0].value).stopYear, 2032);
  EXPECT_EQ(std::get<plan::RecurringIncome>(v.plan.income[1].value).stopYear, 2026);
  EXPECT_EQ(*v.plan.individuals[1].retirementYear.value(), 2033);
}

// The people screen's edit: one person's year moves their own wages and no one else's.
TEST(RetirementTiming, OnePersonsYearMovesTheirWages) {
  const plan::Plan plan = workingCouple();  // both retire at the start, 2030; neither has an own year
  auto stop = [](const plan::Plan& p, size_t i) { return std::get<plan::RecurringIncome>(p.income[i].value).stopYear; };

  const plan::Plan later = withRetirementYear(plan, plan::IndividualId::primary, 2033);
  EXPECT_EQ(*later.individuals[0].retirementYear.value(), 2033);
  EXPECT_EQ(stop(later, 0), 2032);  // Pat's salary now runs to the year before 2033
  // Sam had no year of their own: they keep 2030 rather than follow a start that moves.
  EXPECT_EQ(*later.individuals[1].retirementYear.value(), 2030);
  EXPECT_EQ(stop(later, 1), 2026);  // ends before Sam retires, set by hand: left alone
  EXPECT_EQ(later.retirement.startYear, 2030);
  EXPECT_EQ(stop(plan, 0), 2029);  // the plan given is not changed

  // From an own year the wages follow that year, not the start.
  const plan::Plan earlier = withRetirementYear(later, plan::IndividualId::primary, 2031);
  EXPECT_EQ(stop(earlier, 0), 2030);
  EXPECT_EQ(*earlier.individuals[1].retirementYear.value(), 2030);

  // Sam's year moves nothing of Pat's.
  const plan::Plan sam = withRetirementYear(earlier, plan::IndividualId::spouse, 2027);
  EXPECT_EQ(stop(sam, 0), 2030);
  EXPECT_EQ(stop(sam, 1), 2026);
  EXPECT_EQ(*sam.individuals[0].retirementYear.value(), 2031);
}

TEST(RetirementTiming, ScanRowsFollowTheYears) {
  const plan::Plan plan = workingCouple();
  const TimingScan scan = scanRetirementYears(plan, support::searchContext(), 2028, 2032);
  ASSERT_EQ(scan.scenarios.size(), 5u);
  EXPECT_EQ(scan.currentIndex, 2u);  // 2030, the plan's own start
  for (size_t i = 0; i < scan.scenarios.size(); ++i) {
    EXPECT_EQ(scan.scenarios[i].retireYear, 2028 + static_cast<int64_t>(i));
    EXPECT_EQ(scan.scenarios[i].planEndYear, 2069);
    EXPECT_EQ(scan.scenarios[i].primaryAgeAtRetirement, 2028 + static_cast<int64_t>(i) - 1966);
  }
  // Each extra year of wages (more than is spent, nothing growing) leaves more at the end.
  EXPECT_EQ(scan.bestByTerminalIndex, 4u);
  for (size_t i = 1; i < scan.scenarios.size(); ++i)
    EXPECT_GT(scan.scenarios[i].terminalBalance, scan.scenarios[i - 1].terminalBalance);
  EXPECT_EQ(scan.bestByTaxIndex, 0u);  // and the fewest taxed wages pay the least tax

  const TimingGrid grid = scanRetirementGrid(plan, support::searchContext(), {2029, 2030}, {2029, 2031});
  ASSERT_EQ(grid.cells.size(), 2u);
  ASSERT_EQ(grid.cells[0].size(), 3u);
  EXPECT_EQ(grid.currentCell, (GridPosition{1, 1}));
  EXPECT_EQ(grid.cells[1][2].scenario.retireYear, 2031);
  const TimingGrid elsewhere = scanRetirementGrid(plan, support::searchContext(), {2035, 2035}, {2035, 2035});
  EXPECT_EQ(elsewhere.currentCell, (GridPosition{0, 0}));
}

}  // namespace
}  // namespace vel::decisions
