#include <gtest/gtest.h>

#include <cmath>

#include "../projection/engine_fixtures.hpp"
#include "bindings/registry.hpp"

namespace vel {
namespace {

Json budgetLine(const char* id, const char* category, double amount, const char* frequency, bool inflates,
                const char* priority) {
  return Json{{"id", id},
              {"category", category},
              {"description", id},
              {"amount", amount},
              {"frequency", frequency},
              {"inflationApplies", inflates},
              {"priority", priority}};
}

// One person in 2030, retiring in 2032, at a constant 3 % inflation (5.5 % for health
// lines), with no homes: four budget lines and one event in 2035.
Json linesPlan() {
  Json plan = fixturePlan("two_homes");
  plan["homes"] = Json::array();
  plan["retirement"]["startYear"] = 2032;
  plan["retirement"]["horizonYears"] = 10;
  plan["retirement"]["inflation"]["ratePerYear"] = 0.03;
  Json weeks = budgetLine("Ferry", "Travel", 30, "everyNWeeks", false, "Optional");
  weeks["weekInterval"] = 3;
  Json ended = budgetLine("Old gym", "Health", 50, "monthly", true, "Required");
  ended["stopYear"] = 2029;
  plan["budget"] = Json::array({budgetLine("Groceries", "Food", 500, "monthly", true, "Required"),
                                budgetLine("Trips", "Travel", 6000, "annual", false, "Optional"),
                                budgetLine("Dental", "Health", 100, "monthly", true, "Required"), weeks, ended});
  plan["oneTimeEvents"] = Json::array({Json{{"id", "roof"},
                                            {"year", 2035},
                                            {"description", "Roof"},
                                            {"amountTodayDollars", 20000},
                                            {"inflationApplies", true},
                                            {"priority", "Required"}}});
  return plan;
}

// The same person owning a house with a 1,500 monthly payment and 4,800 a year of
// property tax, and a rented flat's 1,000 monthly rent; one Optional line.
Json housingPlan() {
  Json plan = fixturePlan("two_homes");
  plan["homes"] = Json::array({plan["homes"][0]});
  plan["homes"][0].erase("salePlan");
  plan["homes"][0]["mortgage"] = Json{{"currentBalance", 200000}, {"interestRate", 0}, {"monthlyPayment", 1500}};
  plan["homes"][0]["ongoingCosts"] = Json::array({Json{{"id", "tax"},
                                                       {"description", "Property tax"},
                                                       {"amount", 4800},
                                                       {"frequency", "annual"},
                                                       {"inflationApplies", false}}});
  plan["budget"] = Json::array({budgetLine("Hobby", "Merchandise", 200, "monthly", false, "Optional")});
  return plan;
}

Json totals(const Json& plan, int year, const Json& yearFigures = nullptr) {
  return bindings::callValue("budgetYearTotals",
                             {{"plan", plan}, {"year", year}, {"currentYear", 2030}, {"yearFigures", yearFigures}});
}

TEST(BudgetYearTotals, CountsLinesEventsAndCareCostsByPriority) {
  struct Case {
    const char* what;
    Json plan;
    int year;
    Json figures;
    double required, optional;
  };
  const double g5 = std::pow(1.03, 5), h5 = std::pow(1.055, 5);
  const Case cases[] = {
      // Groceries and Dental inflated from 2030, the ended gym line left out; Trips flat;
      // the ferry 52 / 3 times at 30.
      {"this year", linesPlan(), 2030, nullptr, 6000 + 1200, 6000 + 520},
      // 2035: five years of inflation, health lines at 5.5 %, and the roof at
      // 20,000 × 1.03^5 = 23,185.48.
      {"event year", linesPlan(), 2035, nullptr, 6000 * g5 + 1200 * h5 + 20000 * g5, 6520},
      {"IRMAA and care costs of the projected year", linesPlan(), 2030,
       Json{{"irmaaSurchargeAnnual", 1200}, {"acaPremiumPaidAnnual", 300}}, 7200 + 1500, 6520},
      // Mortgage 18,000, property tax 4,800, both Required; the hobby Optional.
      {"housing", housingPlan(), 2030, nullptr, 18000 + 4800, 2400},
  };
  for (const Case& c : cases) {
    const Json r = totals(c.plan, c.year, c.figures);
    EXPECT_NEAR(r["requiredAnnual"].get<double>(), c.required, 1e-6) << c.what;
    EXPECT_NEAR(r["optionalAnnual"].get<double>(), c.optional, 1e-6) << c.what;
  }
  EXPECT_NEAR(totals(linesPlan(), 2035)["parts"]["oneTimeRequired"].get<double>(), 23185.48, 0.005);
}

TEST(BudgetOverview, LineFiguresCategoryTotalsAndRetirementAmounts) {
  const Json r = bindings::callValue("budgetOverview", {{"plan", linesPlan()}, {"currentYear", 2030}});
  const Json& lines = r["lines"];
  EXPECT_NEAR(lines["Ferry"]["annual"].get<double>(), 520, 1e-9);
  EXPECT_FALSE(lines["Old gym"]["countsThisYear"].get<bool>());
  // The ended line is listed in its category but not in this year's total.
  EXPECT_NEAR(r["categories"]["Health"]["annualThisYear"].get<double>(), 1200, 1e-9);
  EXPECT_NEAR(r["categories"]["Health"]["annualAll"].get<double>(), 1800, 1e-9);
  // Two years to retirement: 500 × 1.03² = 530.45, Dental at the health rate, Trips flat.
  EXPECT_TRUE(r["retirementAhead"].get<bool>());
  EXPECT_NEAR(lines["Groceries"]["retirementAmount"].get<double>(), 530.45, 1e-9);
  EXPECT_NEAR(lines["Dental"]["retirementAmount"].get<double>(), 100 * 1.055 * 1.055, 1e-9);
  EXPECT_NEAR(lines["Trips"]["retirementAmount"].get<double>(), 6000, 1e-9);
  // Optional lines, largest first.
  ASSERT_EQ(r["optionalRanked"].size(), 2u);
  EXPECT_EQ(r["optionalRanked"][0]["id"], "Trips");

  Json uniform = linesPlan();
  uniform["retirement"]["budgetInflationMode"] = "uniform";
  const Json u = bindings::callValue("budgetOverview", {{"plan", uniform}, {"currentYear", 2030}});
  EXPECT_NEAR(u["lines"]["Trips"]["retirementAmount"].get<double>(), 6000 * 1.0609, 1e-6);

  // Retirement already begun: no retirement amounts.
  Json retired = linesPlan();
  retired["individuals"][0]["retiredAsOf"] = "2029-06-30";
  const Json done = bindings::callValue("budgetOverview", {{"plan", retired}, {"currentYear", 2030}});
  EXPECT_TRUE(done["lines"]["Groceries"]["retirementAmount"].is_null());

  const Json h = bindings::callValue("budgetOverview", {{"plan", housingPlan()}, {"currentYear", 2030}});
  EXPECT_NEAR(h["housing"]["mortgageAnnual"].get<double>(), 18000, 1e-9);
  EXPECT_NEAR(h["housing"]["expensesAnnual"].get<double>(), 4800, 1e-9);
}

// Sold this year at 600,000 on a basis of 300,000, filing single: a 300,000 gain, the
// 250,000 exclusion, 50,000 taxable and 7,500 at 15 %; the commission lowers the
// proceeds, not the gain. An improvement dated after the sale is not in the basis.
TEST(HomeSalePreview, ProceedsGainAndExclusion) {
  Json home{
      {"currentValue", 600000},
      {"appreciationRatePerYear", 0.03},
      {"costBasis", 300000},
      {"mortgagePayoffAtSale", 100000},
      {"costBasisAdjustments", Json::array({Json{{"year", 2035}, {"amount", 40000}}})},
      {"salePlan", Json{{"saleYear", 2030}, {"expectedSalePriceTodayDollars", 600000}, {"salesCommissionRate", 0.05}}}};
  const Json r =
      bindings::callValue("homeSalePreview", {{"home", home}, {"currentYear", 2030}, {"filingStatus", "Single"}});
  EXPECT_NEAR(r["price"].get<double>(), 600000, 1e-9);
  EXPECT_NEAR(r["netProceeds"].get<double>(), 600000 - 30000 - 100000, 1e-9);
  EXPECT_NEAR(r["gain"].get<double>(), 300000, 1e-9);
  EXPECT_NEAR(r["taxableGain"].get<double>(), 50000, 1e-9);
  EXPECT_NEAR(r["estimatedTax"].get<double>(), 7500, 1e-9);
  const Json joint = bindings::callValue(
      "homeSalePreview", {{"home", home}, {"currentYear", 2030}, {"filingStatus", "MarriedFilingJointly"}});
  EXPECT_NEAR(joint["taxableGain"].get<double>(), 0, 1e-9);
  // Two years on at 3 %, and a payoff larger than the price leaves nothing, not less.
  home["salePlan"]["saleYear"] = 2032;
  home["mortgagePayoffAtSale"] = 2000000;
  const Json later =
      bindings::callValue("homeSalePreview", {{"home", home}, {"currentYear", 2030}, {"filingStatus", "Single"}});
  EXPECT_NEAR(later["price"].get<double>(), 600000 * 1.0609, 1e-6);
  EXPECT_EQ(later["netProceeds"], 0);
}

}  // namespace
}  // namespace vel
