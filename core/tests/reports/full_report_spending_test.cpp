// The full report's spending figures: lines annualised as often as they fall, the pie's
// wedges, the vehicles and budget tables against the projection, the medical chart's
// pre-Medicare costs ending with Medicare, and the Monte Carlo chart drawn from the
// seed and path count asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "bindings/registry.hpp"
#include "plan/examples.hpp"
#include "reports/full_report.hpp"
#include "reports/full_report_spending.hpp"

namespace vel::reports {
namespace {

constexpr const char* kSpendingNow = "2026-05-01T09:30:00.000Z";

TEST(FullReportSpending, LinesAnnualiseAsOftenAsTheyFall) {
  using plan::Frequency;
  const struct {
    Frequency frequency;
    std::optional<double> multiplier;
    std::optional<int64_t> weeks;
    double annual;
  } cases[] = {
      {Frequency::everyNWeeks, std::nullopt, 2, 2600},  // every 2 weeks: 26 times
      {Frequency::monthly, std::nullopt, std::nullopt, 1200},
      {Frequency::biWeekly, std::nullopt, std::nullopt, 2600},
      {Frequency::semiMonthly, std::nullopt, std::nullopt, 2400},
      {Frequency::semiAnnual, std::nullopt, std::nullopt, 200},
      {Frequency::quarterly, std::nullopt, std::nullopt, 400},
      {Frequency::annual, std::nullopt, std::nullopt, 100},
      {Frequency::monthly, 3.0, std::nullopt, 300},  // the line's own multiplier wins
  };
  for (const auto& c : cases) {
    const ReportExpenseLine l =
        reportExpenseLine("Line", 100, c.frequency, c.multiplier, c.weeks, plan::Priority::Optional, false);
    EXPECT_DOUBLE_EQ(l.annual, c.annual) << l.frequency;
    EXPECT_EQ(l.priority, "Optional");
  }
}

TEST(FullReportSpending, PieWedgesRunClockwiseFromTheTop) {
  const double top = -std::numbers::pi / 2;
  EXPECT_EQ(pieWedgePath(top, std::numbers::pi / 2), "M 80.00 80.00 L 80.00 4.00 A 76.00 76.00 0 0 1 156.00 80.00 Z");
  // More than half a turn takes the large arc.
  EXPECT_EQ(pieWedgePath(top, 1.5 * std::numbers::pi), "M 80.00 80.00 L 80.00 4.00 A 76.00 76.00 0 1 1 4.00 80.00 Z");
  // A single category is the whole circle, drawn as two halves.
  EXPECT_EQ(pieWedgePath(top, 2 * std::numbers::pi),
            "M 4.00 80.00 A 76.00 76.00 0 1 1 156.00 80.00 A 76.00 76.00 0 1 1 4.00 80.00 Z");
}

Json spendingFigures(const Json& planJson, const Json& sections, const Json& extra = Json::object()) {
  Json a = {{"plan", planJson}, {"options", {{"currentYear", 2026}, {"trace", false}}}, {"sections", sections}};
  for (const auto& [k, v] : extra.items()) a[k] = v;
  return bindings::callValue("fullReportFigures", a);
}

// A retiree with two budget categories, a leased and an owned car, no inflation.
plan::Plan spendingFixturePlan() {
  plan::Plan p = plan::buildExamplePlan("single-retiree", kSpendingNow);
  p.retirement.inflation = plan::RateSchedule{plan::ConstantRate{"constant", 0}};
  p.retirement.budgetInflationMode = plan::BudgetInflationMode::perLine;
  p.budget.clear();
  p.homes.clear();
  p.rentals.clear();
  plan::BudgetLineItem food;
  food.id = "bgt-food";
  food.category = "Food";
  food.description = "Groceries";
  food.amount = 100;
  food.frequency = plan::Frequency::everyNWeeks;
  food.weekInterval = 2;
  plan::BudgetLineItem travel = food;
  travel.id = "bgt-travel";
  travel.category = "Travel";
  travel.description = "Trips";
  travel.amount = 9000;
  travel.frequency = plan::Frequency::annual;
  travel.weekInterval = std::nullopt;
  travel.priority = plan::Priority::Optional;
  plan::BudgetLineItem dining = food;
  dining.id = "bgt-dining";
  dining.category = "dining";  // sorts between Food and Travel, whatever its case
  dining.description = "Restaurants";
  dining.frequency = plan::Frequency::monthly;
  dining.weekInterval = std::nullopt;
  p.budget = {travel, food, dining};
  p.vehicles.clear();
  plan::Vehicle lease;
  lease.id = "veh-lease";
  lease.make = "Volvo";
  lease.year = "2025";
  lease.description = "XC40";
  lease.isLease = true;
  lease.monthlyPayment = 400;
  lease.leaseStartYear = 2027;
  lease.loanPayoffYear = 2029;
  lease.cashUpFront = 2000;
  plan::Vehicle owned;
  owned.id = "veh-owned";
  owned.description = "Pickup";
  owned.currentValue = 30000;
  owned.annualDepreciationRate = 0.15;
  owned.loanPayoffYear = 2028;
  owned.monthlyPayment = 500;
  owned.disposeYear = 2028;
  plan::VehicleExpense fuel;
  fuel.description = "Fuel";
  fuel.amount = 150;
  fuel.frequency = plan::Frequency::monthly;
  owned.expenses = {fuel};
  p.vehicles = {lease, owned};
  return p;
}

TEST(FullReportSpending, BudgetVehiclesAndMixReadThePlanAndItsProjection) {
  const Json planJson = plan::toJson(spendingFixturePlan());
  const Json f = spendingFigures(
      planJson, {"vehicles", "budget", "chart-budget-mix", "chart-vehicles-value", "chart-homes-value"});
  // No home: its chart has nothing to show; the others are kept.
  EXPECT_EQ(f["sections"], Json({"chart-budget-mix", "chart-vehicles-value", "vehicles", "budget"}));
  EXPECT_EQ(f["emptySectionIds"], Json({"chart-homes-value"}));

  // Line groups alphabetically without regard to case; each line's yearly amount.
  const Json& groups = f["budget"]["groups"];
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0]["category"], "dining");
  EXPECT_EQ(groups[1]["category"], "Food");
  EXPECT_EQ(groups[1]["lines"][0]["annual"], 2600);
  EXPECT_EQ(groups[2]["category"], "Travel");
  EXPECT_EQ(groups[0]["lines"][0]["annual"], 1200);

  // Each projection year's budget by category is the projection's own budget.
  const Json sim = bindings::callValue("simulate", {{"plan", planJson}, {"options", {{"currentYear", 2026}}}});
  const Json& years = sim["yearResults"];
  const Json& rows = f["budget"]["years"];
  ASSERT_EQ(rows.size(), years.size());
  const Json& categories = f["budget"]["categories"];
  for (std::size_t c = 1; c < categories.size(); ++c)
    EXPECT_LT(categories[c - 1].get<std::string>(), categories[c].get<std::string>());  // character order
  const std::size_t food = std::find(categories.begin(), categories.end(), "Food") - categories.begin();
  ASSERT_LT(food, categories.size());
  EXPECT_DOUBLE_EQ(rows[0]["values"][food].get<double>(), 2600);
  for (const Json& r : rows) {
    double sum = 0;
    for (const Json& v : r["values"]) sum += v.get<double>();
    EXPECT_NEAR(sum, r["total"].get<double>(), 1e-6);
  }

  // The mix of the first retirement year, largest first, shares adding up to the whole.
  const Json& mix = f["budgetMix"];
  EXPECT_EQ(mix["year"], std::max<int64_t>(2026, planJson["retirement"]["startYear"].get<int64_t>()));
  ASSERT_EQ(mix["slices"].size(), 3u);
  EXPECT_EQ(mix["slices"][0]["category"], "Travel");
  EXPECT_EQ(mix["slices"][0]["amount"], 9000);
  double share = 0;
  for (const Json& s : mix["slices"]) share += s["share"].get<double>();
  EXPECT_NEAR(share, 1, 1e-12);
  EXPECT_DOUBLE_EQ(mix["total"].get<double>(), 9000 + 2600 + 1200);

  // A lease: its end from the payoff year; an owned car without a payoff month pays to December.
  const Json& vehicles = f["vehicles"]["vehicles"];
  EXPECT_EQ(vehicles[0]["title"], "Volvo 2025 — XC40");
  EXPECT_EQ(vehicles[0]["lease"], true);
  EXPECT_EQ(vehicles[0]["payoffYear"], 2029);
  EXPECT_EQ(vehicles[1]["title"], "Pickup");
  EXPECT_EQ(vehicles[1]["payoffMonth"], 12);
  EXPECT_EQ(vehicles[1]["expenses"][0]["annual"], 1800);
  // Year costs: the cash up front lands in the lease's first year; the pickup's fuel
  // stops after its disposal year.
  std::map<int64_t, Json> byYear;
  for (const Json& r : f["vehicles"]["years"]) byYear[r["year"]] = r;
  EXPECT_DOUBLE_EQ(byYear[2027]["payments"].get<double>(), 400 * 12 + 2000 + 500 * 12);
  EXPECT_DOUBLE_EQ(byYear[2028]["expenses"].get<double>(), 1800);
  EXPECT_DOUBLE_EQ(byYear[2029]["expenses"].get<double>(), 0);
  EXPECT_DOUBLE_EQ(byYear[2029]["payments"].get<double>(), 400 * 12);
  for (const auto& [_, r] : byYear)
    EXPECT_DOUBLE_EQ(r["total"].get<double>(), r["expenses"].get<double>() + r["payments"].get<double>());

  // The owned car's value falls 15% a year from today and is gone after 2028.
  const Json& chart = f["charts"][0];
  ASSERT_EQ(chart["id"], "chart-vehicles-value");
  EXPECT_EQ(chart["tableColumns"], Json({"Vehicle value", "Payments/yr", "Expenses/yr"}));
  const std::vector<double> expected = {30000, 25500, 21675, 0};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(chart["years"][i], 2026 + static_cast<int64_t>(i));
    EXPECT_NEAR(chart["tableValues"][0][i].get<double>(), expected[i], 1e-6);
  }
}

TEST(FullReportSpending, PreMedicareCostsAreEachYearsOwnAndEndWithMedicare) {
  const Json planJson = plan::toJson(plan::buildExamplePlan("fire-early-retiree", kSpendingNow));
  const Json f = spendingFigures(planJson, {"chart-medical-cost"});
  const Json sim = bindings::callValue("simulate", {{"plan", planJson}, {"options", {{"currentYear", 2026}}}});
  ASSERT_EQ(f["charts"].size(), 1u);
  const Json& c = f["charts"][0];
  ASSERT_EQ(c["tableColumns"][0], "Pre-Medicare");
  const Json& years = sim["yearResults"];
  bool sawCost = false, sawMedicareYear = false;
  for (std::size_t i = 0; i < years.size(); ++i) {
    const Json& y = years[i];
    const double pre = y["acaPremiumPaidAnnual"].get<double>() + y["cobraPremiumAnnual"].get<double>() +
                       y["preMedicareOopAnnual"].get<double>();
    EXPECT_DOUBLE_EQ(c["tableValues"][0][i].get<double>(), pre) << y["year"];
    sawCost = sawCost || pre > 0;
    // Once the household is 65, nothing is charged as pre-Medicare.
    if (y["ages"]["primary"].get<int64_t>() >= 66) {
      sawMedicareYear = true;
      EXPECT_EQ(c["tableValues"][0][i].get<double>(), 0) << y["year"];
    }
  }
  EXPECT_TRUE(sawCost);
  EXPECT_TRUE(sawMedicareYear);
  // The total column adds the kinds kept.
  const std::size_t kinds = c["tableColumns"].size() - 1;
  for (std::size_t i = 0; i < years.size(); ++i) {
    double sum = 0;
    for (std::size_t k = 0; k < kinds; ++k) sum += c["tableValues"][k][i].get<double>();
    EXPECT_NEAR(sum, c["tableValues"][kinds][i].get<double>(), 1e-6);
  }
}

TEST(FullReportSpending, MonteCarloRunsOnlyWhenChosenFromTheGivenSeed) {
  const Json planJson = plan::toJson(plan::buildExamplePlan("single-retiree", kSpendingNow));
  const Json opts = {{"nPaths", 40}, {"seed", 7}, {"stdDev", 0.12}, {"currentYear", 2026}};
  // Without a run the chart has nothing to show.
  EXPECT_EQ(spendingFigures(planJson, {"chart-mc"})["emptySectionIds"], Json({"chart-mc"}));
  const Json f = spendingFigures(planJson, {"chart-mc"}, {{"monteCarlo", opts}});
  EXPECT_EQ(f["sections"], Json({"chart-mc"}));
  ASSERT_EQ(f["charts"].size(), 1u);
  const Json& c = f["charts"][0];
  // The same run as the Monte Carlo screen's for those options.
  const Json mc = bindings::callValue("runMonteCarloPaths", {{"plan", planJson}, {"opts", opts}});
  ASSERT_EQ(c["years"].size(), mc["bands"].size());
  for (std::size_t i = 0; i < mc["bands"].size(); ++i) {
    EXPECT_EQ(c["tableValues"][1][i], mc["bands"][i]["p50"]);
    EXPECT_EQ(c["tableValues"][2][i], mc["bands"][i]["p90"]);
  }
  EXPECT_EQ(c["note"].get<std::string>().substr(0, 14), "Success rate: ");
  EXPECT_NE(c["note"].get<std::string>().find("% over 40 paths."), std::string::npos);
  // Chosen alone, other sections skip the run: no chart.
  EXPECT_TRUE(spendingFigures(planJson, {"headline"}, {{"monteCarlo", opts}})["charts"].empty());
}

TEST(FullReportSpending, MedicalChartIsEmptyOnlyWithNoMedicalCostsAtAll) {
  const engine::SimulationResult none;
  plan::Plan p = plan::buildExamplePlan("single-retiree", kSpendingNow);
  p.medical.combined.clear();
  p.medical.individual1.clear();
  p.medical.individual2.clear();
  p.settings.cobra.enabled = false;
  p.settings.acaSubsidy.enabled = false;
  p.settings.preMedicareOopAnnualTodayDollars = 0;
  for (plan::Individual& i : p.individuals) i.vaCoverage.enabled = false;
  EXPECT_EQ(emptyReportSectionIds({"chart-medical-cost"}, {p, none, false}),
            (std::vector<std::string>{"chart-medical-cost"}));
  p.settings.cobra.enabled = true;
  EXPECT_TRUE(emptyReportSectionIds({"chart-medical-cost"}, {p, none, false}).empty());
}

}  // namespace
}  // namespace vel::reports
