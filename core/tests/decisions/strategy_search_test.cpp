// The strategy search: retirement frames that keep the plan's last year, the five
// spending rules (the plan's own kept for its kind), the carried rows, the work limit,
// the progress report and a row's summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "decisions/strategy_search.hpp"
#include "plan/examples.hpp"
#include "tests/support/plan_record.hpp"
#include "tests/support/search_context.hpp"

namespace vel::decisions {
namespace {

// Builds small plans and runs them through the strategy search, checking how frames reshape a
// plan, which spending rules are tried and what the finished rows hold. A frame carries retirement
// years, planInFrame turns it into a plan, and searchStrategies works over such frames and returns
// rows that pair a projected cell with a spending rule. The checks lean on one invariant: moving
// the start must leave start plus horizon minus one unchanged, so 2030 with 30 years and 2032 with
// 28 both end in 2059. Search results are compared with fresh projections instead of stored
// figures.
int64_t lastYear(const plan::Plan& p) { return p.retirement.startYear + p.retirement.horizonYears - 1; }

// The key and the timestamp are both literals, so the plan asked for does not depend on the day
// the tests run.
plan::Plan example() { return plan::buildExamplePlan("claim-and-convert-couple", "2026-05-01T09:30:00.000Z"); }

TEST(StrategySearch, FramesKeepThePlansLastYear) {
  // A couple retiring 2030 and 2032 is searched "As planned" from 2032, still ending in 2059.
  const plan::Plan couple = support::planRecord(
      {{"individuals",
        {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1966-01-01"}, {"retirementYear", 2030}},
         {{"id", "spouse"}, {"name", "Sam"}, {"dateOfBirth", "1967-01-01"}, {"retirementYear", 2032}}}},
       {"taxes", {{"filingStatus", "MarriedFilingJointly"}}},
       {"retirement", {{"startYear", 2030}, {"horizonYears", 30}}}});
  const RetirementFrame planned = asPlannedFrame(couple);
  EXPECT_EQ(planned.key, "plan");
  EXPECT_EQ(planned.label, "As planned");
  EXPECT_EQ(planned.retireYears.primary, 2030);
  EXPECT_EQ(planned.retireYears.spouse, 2032);
  // The start moves from 2030 to the spouse's 2032, so the horizon has to shrink from 30 to 28
  // years: 2032 + 28 - 1 = 2059. Keeping 30 years would end the plan in 2061.
  const plan::Plan asPlanned = planInFrame(couple, planned);
  EXPECT_EQ(asPlanned.retirement.startYear, 2032);
  EXPECT_EQ(lastYear(asPlanned), 2059);

  // "Retire 2034" moves the first person; the start is the later of the two years.
  const RetirementFrame later = retireInFrame(2034);
  EXPECT_EQ(later.key, "retire-2034");
  EXPECT_EQ(later.label, "Retire 2034");
  const plan::Plan moved = planInFrame(couple, later);
  EXPECT_EQ(moved.retirement.startYear, 2034);
  EXPECT_EQ(lastYear(moved), 2059);
  const plan::Plan earlier = planInFrame(couple, retireInFrame(2028));
  EXPECT_EQ(earlier.retirement.startYear, 2032);  // the spouse still works to 2032
  // The first person's own year still becomes 2028 although the household start stays at 2032, so
  // the start alone does not show what the frame changed.
  EXPECT_EQ(*earlier.individuals[0].retirementYear.value(), 2028);

  // A second person without a year of their own follows the first person's.
  const plan::Plan unset = support::planRecord({{"individuals",
                                                 {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1966-01-01"}},
                                                  {{"id", "spouse"}, {"name", "Sam"}, {"dateOfBirth", "1967-01-01"}}}},
                                                {"taxes", {{"filingStatus", "MarriedFilingJointly"}}},
                                                {"retirement", {{"startYear", 2030}, {"horizonYears", 30}}}});
  // An earlier start lengthens the horizon: from 2028, ending in 2059 takes 32 years. The frame's
  // year is also written to the second person, which the check on individuals[1] reads back.
  const plan::Plan sooner = planInFrame(unset, retireInFrame(2028));
  EXPECT_EQ(sooner.retirement.startYear, 2028);
  EXPECT_EQ(*sooner.individuals[1].retirementYear.value(), 2028);
  EXPECT_EQ(lastYear(sooner), 2059);

  // One person alone: the frame's year is the start.
  const plan::Plan single = support::planRecord({{"retirement", {{"startYear", 2030}, {"horizonYears", 30}}}});
  // With nobody else in the plan the spouse's year stays empty, so no second year can hold the
  // start back when the frame moves it to 2027.
  EXPECT_FALSE(asPlannedFrame(single).retireYears.spouse);
  EXPECT_EQ(planInFrame(single, retireInFrame(2027)).retirement.startYear, 2027);
  EXPECT_EQ(lastYear(planInFrame(single, retireInFrame(2027))), 2059);
}

TEST(StrategySearch, SpendingRulesKeepThePlansOwn) {
  // The 5% rate differs from the 4% in the rule's label, so finding it again in the candidate
  // shows that the plan's own settings were carried over. The label goes by the kind of rule, not
  // by its rate.
  const plan::Plan fourPercent =
      support::planRecord({{"retirement", {{"spendingPolicy", {{"kind", "fourPercentRule"}, {"initialRate", 0.05}}}}}});
  const std::vector<SpendingRuleCandidate> rules = strategySearchPolicies(fourPercent);
  // This has to be an ASSERT: the loop below indexes the five labels by position, and a longer
  // list would read past the end of the array.
  ASSERT_EQ(rules.size(), 5u);
  const char* labels[] = {"fixed budget", "4% rule", "variable percentage withdrawal", "Guyton-Klinger guardrail",
                          "risk-based guardrail"};
  for (size_t i = 0; i < rules.size(); ++i) {
    EXPECT_EQ(rules[i].label, labels[i]);
    EXPECT_EQ(rules[i].isCurrent, i == 1);
  }
  EXPECT_EQ(std::get<plan::FourPercentRuleSpending>(rules[1].policy.value).initialRate, 0.05);
  // The plan holds no guardrail settings, so this 0.1 comes from the candidate the search builds
  // for itself.
  EXPECT_EQ(std::get<plan::GuytonKlingerSpending>(rules[3].policy.value).adjustmentPct, 0.1);

  // A rule outside the five is not tried, and none is the plan's.
  const plan::Plan smoothing = support::planRecord(
      {{"retirement", {{"spendingPolicy", {{"kind", "consumptionSmoothing"}, {"standardPerAdultYearToday", 40000}}}}}});
  for (const SpendingRuleCandidate& r : strategySearchPolicies(smoothing)) EXPECT_FALSE(r.isCurrent);
}

TEST(StrategySearch, EveryRowEndsInOneYear) {
  const plan::Plan p = example();
  int64_t lastDone = 0, lastTotal = 0;
  bool monotonic = true;
  SearchContext ctx = support::searchContext();
  // The callback captures the locals by reference, so they must outlive the search. Returning true
  // lets the work go on. Repeated counts are accepted, and the total may change between reports as
  // long as it never drops below the work done.
  ctx.onProgress = [&](int64_t done, int64_t total) {
    monotonic = monotonic && done >= lastDone && total >= done;
    lastDone = done;
    lastTotal = total;
    return true;
  };
  const StrategySearch s = searchStrategies(p, ctx, {{asPlannedFrame(p), retireInFrame(2030)}});
  ASSERT_EQ(s.perFrame.size(), 2u);
  EXPECT_FALSE(s.budgetReached);
  EXPECT_TRUE(monotonic);
  EXPECT_EQ(lastDone, s.simulationCount);
  EXPECT_EQ(lastTotal, s.simulationCount);

  // A row under the plan's own rule reuses the cell the joint search projected; only the
  // four other rules are projected again (checked against fresh projections below).
  int64_t joint = 0;
  for (const StrategyFrameSearch& f : s.perFrame) joint += f.joint.simulationCount;
  // count_if returns a signed count, which is why the row count is cast before the subtraction
  // below. Two frames of four pairs under five rules give 40 rows; 8 fall under the plan's own
  // rule, leaving 32 projections on top of the joint searches.
  const auto ownRule =
      std::count_if(s.rows.begin(), s.rows.end(), [](const StrategySearchRow& row) { return row.policy.isCurrent; });
  EXPECT_EQ(ownRule, 8);  // four pairs in each of two frames
  EXPECT_EQ(s.simulationCount, joint + static_cast<int64_t>(s.rows.size()) - ownRule);

  // Taken from the untouched plan, so each row is held to the original end and not to one its
  // frame worked out.
  const int64_t end = lastYear(p);
  std::set<std::string> frames;
  for (const StrategySearchRow& row : s.rows) {
    frames.insert(row.frameKey);
    EXPECT_EQ(lastYear(row.cell.plan), end) << row.frameLabel << " " << row.cell.claimLabel;
    // A row keeps its spending rule beside the cell's plan, so the rule must be set on a copy
    // before projecting. Without that step the figures would belong to whatever rule the cell's
    // plan carries.
    plan::Plan scored = row.cell.plan;
    scored.retirement.spendingPolicy = row.policy.policy;
    const engine::SimulationResult r = projectCandidate(scored, support::searchContext());
    // Stops here on an empty projection, since calling back() on an empty vector is undefined.
    ASSERT_FALSE(r.yearResults.empty());
    EXPECT_EQ(r.yearResults.back().year, end) << row.frameLabel;
    EXPECT_EQ(r.summary.terminalBalance, row.terminalBalance);
    EXPECT_EQ(netTaxCost(summarize(r)), row.combinedCost);
  }
  EXPECT_EQ(frames, (std::set<std::string>{"plan", "retire-2030"}));
  // Each frame carries four distinct claim and conversion pairs under five rules.
  for (const std::string& key : frames) {
    std::set<std::pair<std::string, std::string>> pairs;
    size_t rows = 0;
    for (const StrategySearchRow& row : s.rows)
      if (row.frameKey == key) {
        // The set folds the five rules of a pair into one entry, while the counter takes in every
        // row of the frame. Both are needed: 4 pairs and 20 rows.
        pairs.insert({row.cell.claimKey, row.cell.conversionKey});
        ++rows;
      }
    EXPECT_EQ(pairs.size(), 4u);
    EXPECT_EQ(rows, 20u);
  }
  // The rows come out in the order the frames were passed in.
  EXPECT_EQ(s.rows.front().frameLabel, "As planned");
  EXPECT_EQ(s.rows.back().frameLabel, "Retire 2030");
}

TEST(StrategySearch, StopsAtTheWorkLimitAndWithoutClaimants) {
  // Frames enough to pass 2,000 projections: the search stops and says so.
  const plan::Plan p = support::planRecord({{"income",
                                             {{{"kind", "recurring"},
                                               {"id", "ss1"},
                                               {"description", "Social Security"},
                                               {"attributedTo", "primary"},
                                               {"monthlyAmountTodayDollars", 2000},
                                               {"startYear", 2037},
                                               {"ssaClaimAge", 67},
                                               {"ssaPia", 2000},
                                               {"escalation", {{"kind", "ssa-cola"}}},
                                               {"taxTreatment", "social-security"}}}},
                                            {"investments",
                                             {{{"id", "ira"},
                                               {"description", "IRA"},
                                               {"bucket", "traditional-ira"},
                                               {"balance", 400000},
                                               {"ownedBy", "primary"}},
                                              {{"id", "brk"},
                                               {"description", "Brokerage"},
                                               {"bucket", "taxable"},
                                               {"balance", 100000},
                                               {"costBasis", 100000},
                                               {"ownedBy", "primary"}}}},
                                            {"retirement", {{"horizonYears", 30}}}});
  StrategySearchOptions many;
  // Thirty frames, 2026 to 2055, one for each year of the plan's 30-year horizon, so each frame is
  // valid and only the work limit can end the search early.
  for (int64_t y = 2026; y < 2056; ++y) many.frames.push_back(retireInFrame(y));
  const StrategySearch s = searchStrategies(p, support::searchContext(), many);
  EXPECT_TRUE(s.budgetReached);
  EXPECT_LT(s.perFrame.size(), many.frames.size());
  // At least, not exactly: the count may run past the limit before the search stops.
  EXPECT_GE(s.simulationCount, kStrategySearchBudget);

  // A year outside the plan's own is refused rather than moving its end.
  EXPECT_THROW(searchStrategies(p, support::searchContext(), {{asPlannedFrame(p), retireInFrame(2056)}}), Error);
  EXPECT_THROW(searchStrategies(p, support::searchContext(), {{asPlannedFrame(p), retireInFrame(2025)}}), Error);

  // An empty record has nobody to claim, so nothing is projected, yet the default frame is still
  // listed.
  const StrategySearch none = searchStrategies(support::planRecord(Json::object()), support::searchContext());
  EXPECT_TRUE(none.rows.empty());
  EXPECT_TRUE(none.perFrame.empty());
  EXPECT_EQ(none.simulationCount, 0);
  ASSERT_EQ(none.frames.size(), 1u);
  EXPECT_EQ(none.frames[0].label, "As planned");
}

TEST(StrategySearch, RowSummary) {
  // The withdrawal label is left unset at first, which gives the "drawing as the plan does today"
  // wording. Amounts are rounded to the nearest thousand: 1,234,400 reads $1,234,000 and 301,500
  // goes up to $302,000.
  StrategySearchRow row;
  row.cell.claimLabel = "Pat 70 · Sam 67";
  row.cell.conversionLabel = "Fill 22% bracket, in the gap years";
  row.policy.label = "4% rule";
  row.terminalBalance = 1234400;
  row.combinedCost = 301500;
  EXPECT_EQ(strategyRowSummary(row),
            "Pat 70 · Sam 67; Fill 22% bracket, in the gap years; drawing as the plan does today; spending by the "
            "4% rule rule. In this comparison it left $1,234,000 at the end, against $302,000 of lifetime tax and "
            "Medicare surcharges less credits. It is one row of a search over strategies worth naming, not a "
            "recommendation.");
  row.cell.withdrawalLabel = "Taxable → Deferred → Roth";
  // Searching with the semicolons on both sides shows that the label stands as a clause of its
  // own.
  EXPECT_NE(strategyRowSummary(row).find("; Taxable → Deferred → Roth; "), std::string::npos);
}

}  // namespace
}  // namespace vel::decisions
