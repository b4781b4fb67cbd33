// The Housing screen's value chart: the homes' value back-filled from the basis and
// grown after today, each home's basis stepping with its improvements, and the budget's
// housing expenses from today on. The expected rows are the ones the page drew when it
// worked the chart out itself.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "bindings/registry.hpp"
#include "engine_fixtures.hpp"

namespace vel {
namespace {

// Two homes and a four-year horizon from 2030: one bought in 2016 with two dated
// improvements, a mortgage payment and a quarterly cost; one built in 2021 without a
// description, sold in 2029.
Json chartPlan() {
  Json plan = fixturePlan("two_homes");
  plan["retirement"]["horizonYears"] = 4;
  plan["homes"] = Json::array();
  plan["homes"].push_back(
      {{"id", "h1"},
       {"description", "Primary Residence"},
       {"currentValue", 500000},
       {"appreciationRatePerYear", 0.03},
       {"yearBuilt", 1990},
       {"purchaseYear", 2016},
       {"costBasis", 300000},
       {"costBasisAdjustments",
        {{{"id", "a1"}, {"description", "Roof"}, {"year", 2020}, {"amount", 20000}},
         {{"id", "a2"}, {"description", "Deck"}, {"year", 2027}, {"amount", 15000.4}}}},
       {"mortgage", {{"monthlyPayment", 1500}, {"payoffYear", 2032}}},
       {"ongoingCosts", {{{"id", "c1"}, {"description", "Insurance"}, {"amount", 600}, {"frequency", "quarterly"}}}}});
  plan["homes"].push_back(
      {{"id", "h2"},
       {"description", ""},
       {"currentValue", 250000},
       {"appreciationRatePerYear", 0.045},
       {"yearBuilt", 2021},
       {"costBasis", 180000.5},
       {"salePlan",
        {{"saleYear", 2029}, {"expectedSalePriceTodayDollars", 260000}, {"replacement", {{"kind", "none"}}}}}});
  return plan;
}

Json chartFor(const Json& plan, int currentYear) {
  return bindings::callValue("homeValueChartRows", {{"plan", plan}, {"currentYear", currentYear}});
}

double housingLinesFor(const Json& plan, int year, int currentYear) {
  const Json budget =
      bindings::callValue("budgetForYear", {{"plan", plan}, {"year", year}, {"currentYear", currentYear}});
  double sum = 0;
  for (const Json& line : budget["byLine"])
    if (line["category"] == "Housing") sum += line["annual"].get<double>();
  return sum;
}

TEST(HomeValueChart, ValueAndBasisRowsYearByYear) {
  const Json plan = chartPlan();
  const Json chart = chartFor(plan, 2026);
  EXPECT_EQ(chart["basisSeries"], Json({"Primary Residence Basis", "Home Basis"}));
  struct Row {
    int year;
    std::optional<double> value, primaryBasis, homeBasis;
  };
  const std::optional<double> none;
  // year, value, "Primary Residence Basis", "Home Basis"
  const std::vector<Row> expected = {
      {2016, 300000, 300000, none},   {2017, 320000, 300000, none},   {2018, 340000, 300000, none},
      {2019, 360000, 300000, none},   {2020, 380000, 320000, none},   {2021, 580001, 320000, 180001},
      {2022, 614000, 320000, 180001}, {2023, 648000, 320000, 180001}, {2024, 682000, 320000, 180001},
      {2025, 716000, 320000, 180001}, {2026, 750000, 320000, 180001}, {2027, 776250, 335000, 180001},
      {2028, 803456, 335000, 180001}, {2029, 831655, 335000, 180001}, {2030, 562754, 335000, none},
      {2031, 579637, 335000, none},   {2032, 597026, 335000, none},   {2033, 614937, 335000, none},
      {2034, 633385, 335000, none},
  };
  const Json& rows = chart["rows"];
  ASSERT_EQ(rows.size(), expected.size());
  const auto text = [](const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Row& e = expected[i];
    SCOPED_TRACE(e.year);
    EXPECT_EQ(rows[i]["year"], e.year);
    EXPECT_EQ(rows[i]["homeValue"], text(e.value));
    EXPECT_EQ(rows[i]["bases"], Json({text(e.primaryBasis), text(e.homeBasis)}));
  }
}

TEST(HomeValueChart, ExpensesAreTheBudgetsHousingLinesFromToday) {
  const Json plan = chartPlan();
  const Json chart = chartFor(plan, 2026);
  int fromToday = 0;
  for (const Json& row : chart["rows"]) {
    const int year = row["year"].get<int>();
    SCOPED_TRACE(year);
    if (year < 2026) {
      EXPECT_TRUE(row["annualExpenses"].is_null());
      continue;
    }
    EXPECT_EQ(row["annualExpenses"], std::round(housingLinesFor(plan, year, 2026)));
    ++fromToday;
  }
  EXPECT_EQ(fromToday, 9);
  // The mortgage and the insurance are the budget's housing lines: never an empty year.
  EXPECT_GT(chart["rows"][10]["annualExpenses"].get<double>(), 0);
}

TEST(HomeValueChart, NoHomesDrawsTheExpensesAloneFromToday) {
  Json plan = fixturePlan("two_homes");
  plan["homes"] = Json::array();
  plan["retirement"]["startYear"] = 2028;
  plan["retirement"]["horizonYears"] = 2;
  const Json chart = chartFor(plan, 2026);
  EXPECT_EQ(chart["basisSeries"], Json::array());
  ASSERT_EQ(chart["rows"].size(), 5u);
  for (const Json& row : chart["rows"]) {
    EXPECT_TRUE(row["homeValue"].is_null());
    EXPECT_EQ(row["annualExpenses"], 0);
    EXPECT_EQ(row["bases"], Json::array());
  }
  EXPECT_EQ(chart["rows"][0]["year"], 2026);
  EXPECT_EQ(chart["rows"][4]["year"], 2030);
}

}  // namespace
}  // namespace vel
