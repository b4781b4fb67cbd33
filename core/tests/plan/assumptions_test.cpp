// The assumption catalogue: its order, its formats and a few value readings.
#include <gtest/gtest.h>

#include "plan/assumptions.hpp"
#include "plan/load.hpp"
#include "plan_test_util.hpp"

namespace vel::plan {
namespace {

TEST(AssumptionCatalog, FormatsAsTheScreensShowThem) {
  // Thousands round to whole numbers, so 1499 shows as $1k. Millions keep one decimal unless it is
  // zero: 1250000 becomes $1.3M but 1000000 is $1M. Negative amounts show as $0.
  const std::pair<double, const char*> money[] = {{999, "$999"},   {1000, "$1k"},    {1499, "$1k"},
                                                  {25400, "$25k"}, {1000000, "$1M"}, {1250000, "$1.3M"},
                                                  {0, "$0"},       {-5, "$0"},       {2500000, "$2.5M"}};
  for (const auto& [v, text] : money) EXPECT_EQ(assumptionMoney(v), text) << v;
  EXPECT_EQ(assumptionPercent(0.055), "5.5%");
  EXPECT_EQ(assumptionPercent(0.24), "24%");
  EXPECT_EQ(assumptionPercent(0.009), "0.9%");
  EXPECT_EQ(assumptionCount(0), "None");
  EXPECT_EQ(assumptionCount(1), "1 entry");
  EXPECT_EQ(assumptionCount(3), "3 entries");
}

TEST(AssumptionCatalog, OrderFlagsAndHiding) {
  const auto& c = assumptionCatalog();
  // An ASSERT, because front and back below are undefined on an empty list. Adding or removing an
  // entry means updating this count and any totals below that it touches.
  ASSERT_EQ(c.size(), 76u);
  EXPECT_EQ(c.front().id, "inflation");
  EXPECT_EQ(c.back().id, "data-payment");
  size_t levers = 0, advanced = 0, isNew = 0, global = 0;
  for (const auto& e : c) {
    // Each bool adds 0 or 1, so the sums count the entries with that flag set.
    levers += e.lever;
    advanced += e.advanced;
    isNew += e.isNew;
    global += e.scope == "global";
  }
  EXPECT_EQ(levers, 14u);
  EXPECT_EQ(advanced, 24u);
  EXPECT_EQ(isNew, 8u);
  EXPECT_EQ(global, 4u);
  // Passing true leaves out exactly one of the 76 entries, and false keeps them all.
  EXPECT_EQ(visibleAssumptions(true).size(), 75u);
  EXPECT_EQ(visibleAssumptions(false).size(), 76u);
}

// Looks an entry up by id and runs its value function on the plan with an empty JSON object as
// second argument. An unknown id gives a text that matches no expected value, so a renamed entry
// fails the comparison.
std::string valueOf(const Plan& plan, const char* id) {
  for (const auto& e : assumptionCatalog())
    if (e.id == id) return e.value(plan, Json::object());
  return "(missing)";
}

TEST(AssumptionCatalog, ValuesOfAPlan) {
  Json in = testing::minimalPlan();
  // Five accounts are given although the text expected below names only the first three, followed
  // by an ellipsis.
  in["retirement"]["withdrawalStrategy"]["order"] = {"taxable", "traditional-ira", "401k", "roth-ira", "hsa"};
  in["retirement"]["advisoryFeeRate"] = 0.005;
  in["investments"] = parseJsonText(R"([
    {"id":"a","description":"A","bucket":"taxable","balance":100000,"ownedBy":"joint","expenseRatio":0.01},
    {"id":"b","description":"B","bucket":"taxable","balance":300000,"ownedBy":"joint","expenseRatio":0.002}])");
  // t2 is marked as not in force, so neither the count nor the total may include it: the text
  // shows $500k, not $1.4M. t1 leaves the flag out and still counts.
  in["termLife"] = parseJsonText(R"([
    {"id":"t1","description":"T","insured":"primary","faceAmount":500000},
    {"id":"t2","description":"P","insured":"primary","faceAmount":900000,"inForce":false}])");
  schema::Context ctx;
  Plan plan;
  ASSERT_TRUE(parsePlan(in, plan, ctx)) << testing::issuesText(ctx.issues);
  EXPECT_EQ(valueOf(plan, "inflation"), "2.5%/yr");
  EXPECT_EQ(valueOf(plan, "withdrawal-order"), "Taxable→Trad IRA→401k…");
  // (100000 × 0.01 + 300000 × 0.002) / 400000 = 0.004, plus 0.005.
  EXPECT_EQ(valueOf(plan, "investment-fees"), "0.9%/yr");
  EXPECT_EQ(valueOf(plan, "asset-class-rates"), "7.5%/4%/2%");
  EXPECT_EQ(valueOf(plan, "data-term-life"), "1 entry · $500k");
  in["retirement"]["inflation"] = parseJsonText(R"({"kind":"perYear","ratesByYearOffset":[0.02,0.03]})");
  // Parses into the same plan again, so the next check also shows that the per-year table replaced
  // the single rate read before.
  ASSERT_TRUE(parsePlan(in, plan, ctx));
  EXPECT_EQ(valueOf(plan, "inflation"), "varies by year");
}

}  // namespace
}  // namespace vel::plan
