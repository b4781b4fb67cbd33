#include <gtest/gtest.h>

#include <cmath>

#include "health/summaries.hpp"
#include "health_fixtures.hpp"

namespace vel::health {
namespace {

using testing::editedPlan;

engine::YearResult needYear(int64_t year, double withdrawal, double shortfall, double reinvested) {
  engine::YearResult y;
  y.year = year;
  y.actualWithdrawal = withdrawal;
  y.withdrawalShortfall = shortfall;
  y.reinvestedSurplus = reinvested;
  return y;
}

// Without inflation the liabilities are the plain sum of each year's need: 40,000 +
// 15,000 short − 5,000 put back, then 50,000, then a year that puts back more than it
// takes (no need). 90,000 against 100,000 is exactly the medium band's floor.
TEST(PlanSummaries, FundedRatio) {
  const plan::Plan plan = editedPlan([](Json& p) { p["retirement"]["inflation"]["ratePerYear"] = 0; });
  engine::SimulationResult r;
  r.summary.startingTotalInvestments = 90000;
  r.yearResults = {needYear(2026, 40000, 15000, 5000), needYear(2027, 50000, 0, 0), needYear(2028, 1000, 0, 2000)};
  FundedRatio f = fundedRatio(plan, r);
  EXPECT_EQ(f.pvLiabilities, 100000);
  EXPECT_EQ(f.ratio, 0.9);
  EXPECT_EQ(f.band, FundedRatioBand::medium);
  // Inflation of 3% deflates the second year's need: 50,000 + 51,500 / 1.03.
  r.summary.startingTotalInvestments = 80000;
  f = fundedRatio(editedPlan(nullptr), {{needYear(2026, 50000, 0, 0), needYear(2027, 51500, 0, 0)}, r.summary, {}});
  EXPECT_NEAR(f.pvLiabilities, 100000, 1e-9);
  EXPECT_EQ(f.band, FundedRatioBand::low);
  // No withdrawals at all: an infinite ratio, written as null.
  r.yearResults = {needYear(2026, 0, 0, 0)};
  f = fundedRatio(plan, r);
  EXPECT_TRUE(std::isinf(f.ratio));
  EXPECT_EQ(f.band, FundedRatioBand::high);
  EXPECT_TRUE(toJson(f)["ratio"].is_null());
}

TEST(PlanSummaries, IntakeFactsAndCareBands) {
  const auto facts = unansweredIntakeFacts(
      parseJsonText(R"({"askedAt": "2026-01-01", "unanswered": ["housingMonthly", "monthlySocialSecurity"]})"));
  ASSERT_EQ(facts.size(), 2u);
  EXPECT_EQ(intakeGapSentence(facts), "Still to find out: monthly social security, monthly housing cost.");
  EXPECT_EQ(intakeGapSentence({}), "Nothing was left unanswered.");
  for (const char* other : {R"({"askedAt": "2026-01-01", "unanswered": ["monthlyPension", "petCount"]})",
                            R"({"unanswered": ["monthlyPension"]})", R"(["monthlyPension"])"})
    EXPECT_TRUE(unansweredIntakeFacts(parseJsonText(other)).empty()) << other;

  struct Case {
    double balance, monthlyPension;
    std::optional<std::string> investable, income;
  };
  // Income is the $800 of Social Security plus the pension, a month, × 12.
  const Case cases[] = {
      {500000, 7533.34, "$500k–$1M", "$100k–$175k"},
      {499999, 7533.33, std::nullopt, std::nullopt},
      {5000000, 0, "$5M+", std::nullopt},
      {2000000, 14200, "$2M–$5M", "$175k–$300k"},
  };
  for (const Case& c : cases) {
    const plan::Plan plan = editedPlan([&](Json& p) {
      p["investments"][0]["balance"] = c.balance;
      p["income"][1]["monthlyAmountTodayDollars"] = c.monthlyPension;
    });
    const LtcIntakeBands bands = ltcIntakeBands(plan);
    EXPECT_EQ(bands.investableBand, c.investable) << c.balance;
    EXPECT_EQ(bands.incomeBand, c.income) << c.monthlyPension;
    EXPECT_EQ(bands.planningScope, LtcPlanningScope::client_only);
  }
  EXPECT_EQ(ageOnDate("1960-03-15", "2026-03-14"), 65);
  EXPECT_EQ(ageOnDate("1960-03-15", "2026-03-15"), 66);
  EXPECT_EQ(ageOnDate("1899-03-15", "2026-03-15"), std::nullopt);
  EXPECT_EQ(ageOnDate("someday", "2026-03-15"), std::nullopt);
}

// A house split 60 / 39.5 between Kim and an heir the plan no longer has, the 401(k)
// held in an unnamed irrevocable trust for the second heir, and Lee with no share.
plan::Plan estatePlan() {
  return editedPlan([](Json& p) {
    p["heirs"] = {
        {{"id", "h1"}, {"name", "Kim"}, {"relationship", "daughter"}}, {{"id", "h2"}}, {{"id", "h3"}, {"name", "Lee"}}};
    p["trusts"] = {
        {{"id", "t1"}, {"type", "irrevocable"}, {"beneficiaryAllocations", {{{"heirId", "h2"}, {"percent", 1}}}}}};
    p["homes"] = {
        {{"id", "h"},
         {"description", "House"},
         {"currentValue", 400000},
         {"costBasis", 1},
         {"bequestAllocations", {{{"heirId", "h1"}, {"percent", 0.6}}, {{"heirId", "gone"}, {"percent", 0.395}}}}}};
    p["investments"][0]["trustId"] = "t1";
  });
}

TEST(PlanSummaries, EstateAsTheHeirsSeeIt) {
  const plan::Plan plan = estatePlan();
  const auto assets = estateAssets(plan);
  ASSERT_EQ(assets.size(), 2u);
  EXPECT_EQ(assets[0].label, "House");
  EXPECT_EQ(assets[1].trustId, "t1");
  EXPECT_EQ(trustTotals(plan).entries, (std::vector<std::pair<std::string, double>>{{"t1", 200000}}));
  EXPECT_EQ(heirTotals(plan).entries,
            (std::vector<std::pair<std::string, double>>{{"h1", 240000}, {"gone", 158000}, {"h2", 200000}}));
  const HeirDistribution d = heirDistribution(plan);
  ASSERT_EQ(d.sources.size(), 2u);
  EXPECT_EQ(d.sources[0].byHeir, (std::vector<HeirAmount>{{"h1", 240000}}));  // the missing heir is left out
  EXPECT_EQ(d.sources[0].total, 240000);  // what reaches the heirs, not the house's whole 400,000
  EXPECT_EQ(d.sources[1].label, "Irrevocable trust");
  EXPECT_EQ(d.heirs, (std::vector<HeirTotal>{{"h1", "Kim", 240000}, {"h2", "Unnamed heir", 200000}}));

  const Answer heirs = heirsAnswer(plan);
  EXPECT_EQ(heirs.headline, "3 of 3 heirs have an assigned share.");
  ASSERT_EQ(heirs.steps.size(), 3u);
  EXPECT_EQ(heirs.steps[0].label, "Kim (daughter): $240,000");
  EXPECT_EQ(heirs.steps[1].label, "Unnamed heir: $200,000");
  EXPECT_EQ(heirs.steps[2].label, "1 heir has no assigned share yet");
  EXPECT_EQ(heirs.steps[2].detail, "Lee");
  EXPECT_EQ(heirsAnswer(editedPlan(nullptr)).headline, "No heirs are set up in this plan yet.");
}

// Three working years before a 2030 retirement the projection does not simulate: each
// bucket compounds at its first account's own rate (7 % on the taxable pair, though the
// second has none of its own), the 401(k) at the plan's 5 % target return, the home at its
// 2 % appreciation. A projection that simulates from today leaves no year to grow here.
TEST(PlanSummaries, PreRetirementBalancesGrowUntilTheProjectionStarts) {
  plan::Plan plan = editedPlan([](Json& p) {
    p["retirement"]["startYear"] = 2030;
    p["retirement"]["simulateFromCurrentYear"] = false;
    p["investments"].push_back({{"id", "t1"},
                                {"description", "Brokerage"},
                                {"bucket", "taxable"},
                                {"balance", 100000},
                                {"ratePerYear", 0.07},
                                {"ownedBy", "primary"}});
    p["investments"].push_back(
        {{"id", "t2"}, {"description", "Joint"}, {"bucket", "taxable"}, {"balance", 50000}, {"ownedBy", "primary"}});
    p["homes"] = {{{"id", "h"},
                   {"description", "House"},
                   {"currentValue", 300000},
                   {"costBasis", 1},
                   {"appreciationRatePerYear", 0.02}}};
  });
  const std::vector<PreRetirementRow> rows = preRetirementBalances(plan, 2027);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].year, 2027);
  EXPECT_EQ(*rows[0].byBucket.find("taxable"), 150000);
  EXPECT_EQ(rows[2].year, 2029);
  EXPECT_EQ(*rows[2].byBucket.find("taxable"), std::round(150000 * 1.07 * 1.07));
  EXPECT_EQ(*rows[2].byBucket.find("401k"), std::round(200000 * 1.05 * 1.05));
  EXPECT_EQ(rows[2].realEstate, std::round(300000 * 1.02 * 1.02));
  EXPECT_TRUE(preRetirementBalances(plan, 2030).empty());  // retirement starts this year
  plan.retirement.simulateFromCurrentYear = true;
  EXPECT_TRUE(preRetirementBalances(plan, 2027).empty());
}

TEST(PlanSummaries, GivingAndBequestAnswers) {
  const plan::Plan plan = editedPlan([](Json& p) {
    p["lifetimeGifts"] = parseJsonText(R"([
      {"id": "g1", "description": "College fund", "recipientName": "Kim", "annualAmountTodayDollars": 18000,
       "startYear": 2026, "stopYear": 2030},
      {"id": "g2", "mode": "inKindAppreciatedStock", "annualAmountTodayDollars": 5000, "startYear": 2027},
      {"id": "g3", "enabled": false, "annualAmountTodayDollars": 9000, "startYear": 2027}
    ])");
    p["retirement"]["bequestGoal"] = {{"enabled", true}, {"amountTodayDollars", 500000}, {"kind", "charity"}};
  });
  const Answer giving = givingAnswer(plan, 450000.4);
  ASSERT_EQ(giving.steps.size(), 2u);
  EXPECT_EQ(giving.steps[0].label, "This plan has 2 active lifetime gifts totaling $23,000/yr (today's $)");
  EXPECT_EQ(giving.steps[0].detail,
            "College fund to Kim: $18,000/yr, sold from its source account, starting 2026 through 2030. Untitled "
            "gift: $5,000/yr, transferred in-kind from its source account, starting 2027 with no end date set.");
  EXPECT_EQ(giving.steps[1].label, "This plan also has a charitable bequest goal of $500,000 (today's $) at death");

  const Answer shortOf = bequestGoalAnswer(plan, 450000.4);
  EXPECT_EQ(shortOf.headline, "Here's what this plan's numbers show against its $500,000 bequest goal.");
  EXPECT_EQ(shortOf.steps[0].label,
            "This plan's projected terminal estate ($450,000, today's $) falls short of the $500,000 goal for charity "
            "by $50,000");
  EXPECT_EQ(bequestGoalAnswer(plan, 500000).steps[0].label,
            "This plan's projected terminal estate ($500,000, today's $) meets the $500,000 goal for charity");
  EXPECT_EQ(bequestGoalAnswer(editedPlan(nullptr), 1).headline, "No bequest goal is set in this plan.");
}

}  // namespace
}  // namespace vel::health
