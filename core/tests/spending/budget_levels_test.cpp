#include <gtest/gtest.h>

#include <string>

#include "../projection/engine_fixtures.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"

namespace vel {
namespace {

Json call(const char* name, Json args) { return bindings::callValue(name, args); }

Json planWithBudget(Json budget) {
  Json plan = fixturePlan("two_homes");
  plan["homes"] = Json::array();
  plan["budget"] = std::move(budget);
  return plan;
}

const Json* line(const Json& plan, const std::string& id) {
  for (const Json& l : plan["budget"])
    if (l["id"] == id) return &l;
  return nullptr;
}

Json itemLine(const char* id, double amount, const char* priority = "Required") {
  return Json{{"id", id},         {"category", "Food"},     {"description", id},
              {"amount", amount}, {"frequency", "monthly"}, {"priority", priority}};
}

// A yearly total written at a monthly period keeps its yearly amount: the line is
// written at the panel's period, not at the frequency of the line it replaces.
TEST(BudgetLevels, TotalIsWrittenAtThePanelsPeriod) {
  Json plan = planWithBudget(Json::array());
  plan = call("budgetWriteTotal", {{"plan", plan}, {"annual", 48000}, {"frequency", "monthly"}});
  EXPECT_EQ((*line(plan, "budget1"))["amount"], 4000);
  EXPECT_EQ((*line(plan, "budget1"))["frequency"], "monthly");
  plan = call("budgetWriteTotal", {{"plan", plan}, {"annual", 48000}, {"frequency", "annual"}});
  EXPECT_EQ((*line(plan, "budget1"))["amount"], 48000);
  EXPECT_EQ((*line(plan, "budget1"))["frequency"], "annual");
  plan = call("budgetWriteTotal", {{"plan", plan}, {"annual", 48000}, {"frequency", "monthly"}});
  EXPECT_EQ((*line(plan, "budget1"))["amount"], 4000);
  EXPECT_EQ((*line(plan, "budget1"))["frequency"], "monthly");
  ASSERT_EQ(plan["budget"].size(), 1u);
  // The projection reads 48,000 a year either way.
  const Json figures = call("budgetEntryFigures", {{"plan", plan}});
  EXPECT_EQ(figures["totalAnnual"], 48000);
}

TEST(BudgetLevels, SplitAndItsRefusals) {
  Json plan =
      call("budgetWriteTotal", {{"plan", planWithBudget(Json::array())}, {"annual", 48000}, {"frequency", "monthly"}});
  plan = call("budgetWriteSplit", {{"plan", plan}, {"share", 0.25}, {"frequency", "monthly"}});
  EXPECT_EQ((*line(plan, "budget-essentials"))["amount"], 3000);
  EXPECT_EQ((*line(plan, "budget-discretionary"))["amount"], 1000);
  EXPECT_EQ(line(plan, "budget1"), nullptr);
  EXPECT_NEAR(call("budgetEntryFigures", {{"plan", plan}})["share"].get<double>(), 0.25, 1e-12);

  EXPECT_THROW(call("budgetWriteSplit", {{"plan", plan}, {"share", 0.9}, {"frequency", "monthly"}}), Error);
  const Json itemized = planWithBudget(Json::array({itemLine("Groceries", 600)}));
  EXPECT_THROW(call("budgetWriteTotal", {{"plan", itemized}, {"annual", 1000}, {"frequency", "monthly"}}), Error);
  EXPECT_THROW(call("budgetWriteSplit", {{"plan", itemized}, {"share", 0.1}, {"frequency", "monthly"}}), Error);
}

// With essentials of 3,000 a month, a 500 essential line lowers them to 2,500; a 3,500
// line is more than they hold and is refused unless forced, which leaves them at 0.
TEST(BudgetLevels, ItemizedLinesComeOutOfTheStatedTotal) {
  Json plan =
      call("budgetWriteTotal", {{"plan", planWithBudget(Json::array())}, {"annual", 36000}, {"frequency", "monthly"}});
  plan = call("budgetWriteSplit", {{"plan", plan}, {"share", 0}, {"frequency", "monthly"}});
  const Json fits = call("budgetApplyItemizedLine", {{"plan", plan}, {"line", itemLine("Rent", 500)}});
  EXPECT_EQ((*line(fits["plan"], "budget-essentials"))["amount"], 2500);

  const Json big = call("budgetApplyItemizedLine", {{"plan", plan}, {"line", itemLine("Rent", 3500)}});
  ASSERT_TRUE(big.contains("overstated"));
  EXPECT_NEAR(big["overstated"]["youSaidMonthly"].get<double>(), 3000, 1e-9);
  EXPECT_NEAR(big["overstated"]["listedMonthly"].get<double>(), 3500, 1e-9);
  const Json forced =
      call("budgetApplyItemizedLine", {{"plan", plan}, {"line", itemLine("Rent", 3500)}, {"force", true}});
  EXPECT_EQ((*line(forced["plan"], "budget-essentials"))["amount"], 0);

  // Lowering a stored line gives its yearly amount back to the total.
  const Json lowered = call("budgetApplyItemizedLine", {{"plan", fits["plan"]}, {"line", itemLine("Rent", 200)}});
  EXPECT_EQ((*line(lowered["plan"], "budget-essentials"))["amount"], 2800);
}

TEST(BudgetLevels, OwedDebtIdsSkipTakenNumbers) {
  Json plan = planWithBudget(Json::array({itemLine("owed-debt-1", 100), itemLine("owed-debt-3", 100)}));
  plan = call("budgetAddOwedDebt", {{"plan", plan}, {"frequency", "monthly"}});
  EXPECT_NE(line(plan, "owed-debt-4"), nullptr);
  EXPECT_EQ((*line(plan, "owed-debt-4"))["isDebtPayment"], true);
}

TEST(BudgetLevels, ReplacingLinesByTotalsKeepsTheSumAndTheUndo) {
  Json budget = Json::array();
  for (int i = 0; i < 12; ++i)
    budget.push_back(itemLine(("line" + std::to_string(i)).c_str(), 100, i < 4 ? "Optional" : "Required"));
  budget.push_back(itemLine("owed-debt-1", 250));
  const Json plan = planWithBudget(budget);
  const Json out = call("budgetCollapseToTotals", {{"plan", plan}, {"now", "2030-02-01T00:00:00Z"}});
  ASSERT_EQ(out["budget"].size(), 3u);
  EXPECT_NE(line(out, "owed-debt-1"), nullptr);
  EXPECT_EQ((*line(out, "budget-essentials"))["amount"], 800);
  EXPECT_EQ((*line(out, "budget-discretionary"))["amount"], 400);
  const Json& undo = out["settings"]["budgetCollapseUndo"];
  EXPECT_EQ(undo["replacedAnnualToday"], 14400);
  EXPECT_EQ(undo["lines"], plan["budget"]);
}

}  // namespace
}  // namespace vel
