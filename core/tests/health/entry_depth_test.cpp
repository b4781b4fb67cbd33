/*
 * Tests the budget edits that take a plan between one catch-all total, an essentials and
 * discretionary split, and itemized lines, together with debt lines and the figures drawn from
 * balance history. The edits return the changed plan, so the tests feed one result into the next
 * call and can start again from an earlier plan. Once a plan is itemized, writing a total or a
 * split throws. Collapsing is the route back to a split, and it keeps its undo record in the
 * plan's own settings.
 */
#include <gtest/gtest.h>

#include "health/balance_history.hpp"
#include "health/entry_depth.hpp"
#include "health_fixtures.hpp"
#include "lib/error.hpp"

namespace vel::health {
namespace {

using testing::editedPlan;

// Returns a reference into `p`, so the plan must outlive its use; a temporary plan is fine only
// within the same full expression, as in the chained checks below.
const plan::BudgetLineItem& line(const plan::Plan& p, std::string_view id) {
  for (const plan::BudgetLineItem& l : p.budget)
    if (l.id == id) return l;
  // Throwing ends the test with the missing id in the message, where returning a reference would
  // have nothing to refer to.
  throw Error("no line " + std::string(id));
}

// A plan whose budget is one catch-all of $1,000 a month.
plan::Plan oneTotal() {
  return editedPlan([](Json& p) {
    // The braces nest as array, object, then key and value. Assigning the array drops whatever
    // budget lines the fixture had, so the amounts below depend on this line alone.
    p["budget"] = {{{"id", "budget1"},
                    {"category", "Other"},
                    {"description", "General living expenses"},
                    {"amount", 1000},
                    {"frequency", "monthly"},
                    {"priority", "Required"}}};
  });
}

// The id is the same whatever the amount, so writing a second grocery line replaces the first
// instead of adding another. The priority stays at its default, and the tests expect such a line
// to come out of essentials.
plan::BudgetLineItem groceries(double monthly) {
  plan::BudgetLineItem l;
  l.id = "g";
  l.category = "Food";
  l.description = "Groceries";
  l.amount = monthly;
  l.frequency = plan::Frequency::monthly;
  return l;
}

TEST(BudgetDepth, SplitItemizeAndTotal) {
  // The share is the discretionary part: 0.3 × 1,000 = 300, which leaves 700 for essentials.
  const plan::Plan split = writeSplit(oneTotal(), 0.3);
  EXPECT_EQ(line(split, "budget-essentials").amount, 700);
  EXPECT_EQ(line(split, "budget-discretionary").amount, 300);
  EXPECT_EQ(line(split, "budget-discretionary").priority, plan::Priority::Optional);
  // Splitting moves no money: (700 + 300) × 12 is still 12,000 a year.
  EXPECT_EQ(catchAllAnnual(split), 12000);
  // The upper bound is inclusive, so exactly 0.7 must pass.
  EXPECT_NO_THROW(writeSplit(oneTotal(), 0.7));
  try {
    writeSplit(oneTotal(), 0.71);
    // Reached only if nothing was thrown. The try block is used because the message text is
    // checked as well as the exception type.
    ADD_FAILURE() << "a share of 0.71 was written";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "writeSplit: share 0.71 outside the 0–0.7 range the editor offers");
  }

  // A $200 grocery line comes out of essentials; raising it to $250 takes $50 more; a
  // line larger than the catch-all leaves it at 0.
  EXPECT_FALSE(exceedsCatchAll(split, groceries(200)));
  const plan::Plan itemized = writeLineAbsorbing(split, groceries(200));
  EXPECT_EQ(line(itemized, "budget-essentials").amount, 500);
  EXPECT_TRUE(isItemized(itemized));
  // The old amount goes back before the new one is taken: 500 + 200 − 250 = 450. Taking the full
  // 250 without returning the 200 would give 250.
  EXPECT_EQ(line(writeLineAbsorbing(itemized, groceries(250)), "budget-essentials").amount, 450);
  EXPECT_TRUE(exceedsCatchAll(itemized, groceries(900)));
  // Even with the old 200 returned there is only 700 to take 900 from, so the amount stops at 0
  // instead of going to −200.
  EXPECT_EQ(line(writeLineAbsorbing(itemized, groceries(900)), "budget-essentials").amount, 0);
  EXPECT_THROW(writeTotal(itemized, 20000), Error);
  EXPECT_THROW(writeSplit(itemized, 0.2), Error);

  // Back to one total, quarterly: $3,000 a quarter.
  const plan::Plan total = writeTotal(split, 12000, plan::Frequency::quarterly);
  ASSERT_EQ(total.budget.size(), 1u);
  EXPECT_EQ(line(total, "budget1").amount, 3000);
  EXPECT_EQ(line(total, "budget1").frequency, plan::Frequency::quarterly);
}

TEST(BudgetDepth, DebtLinesTakeTheNextFreeNumber) {
  // The spaces around the description must be trimmed, and the empty one on the next line gets a
  // default text.
  plan::Plan p = addDebtLine(oneTotal(), {"  Car loan ", 400, plan::Frequency::monthly, 2030});
  p = addDebtLine(p, {"", 100, plan::Frequency::monthly, std::nullopt});
  EXPECT_EQ(line(p, "owed-debt-1").description, "Car loan");
  EXPECT_EQ(line(p, "owed-debt-2").description, "Loan payment");
  EXPECT_TRUE(line(p, "owed-debt-1").isDebtPayment);
  EXPECT_EQ(line(p, "owed-debt-1").stopYear, 2030);
  p = addDebtLine(removeBudgetLine(p, "owed-debt-1"), {"Boat", 50, plan::Frequency::monthly, std::nullopt});
  EXPECT_EQ(p.budget.back().id, "owed-debt-3");
  // Only the debts count: (100 + 50) × 12 = 1,800. The 1,000 catch-all is left out.
  EXPECT_EQ(debtAnnual(p), 1800);
  DebtLinePatch patch;
  // An empty inner optional is a value in its own right: it means "clear the stop year" and turns
  // 2040 into none. A patch field that is never set, like the description here, leaves the line's
  // value alone.
  patch.stopYear = std::optional<int64_t>();
  patch.amount = 60;
  p = updateDebtLine(addDebtLine(p, {"x", 1, plan::Frequency::monthly, 2040}), "owed-debt-4", patch);
  EXPECT_EQ(line(p, "owed-debt-4").stopYear, std::nullopt);
  EXPECT_EQ(line(p, "owed-debt-4").amount, 60);
  EXPECT_EQ(line(p, "owed-debt-4").description, "x");
  EXPECT_FALSE(isItemized(p));  // debts are not itemized spending
}

// Collapsing folds the itemized lines (a weekly one counted 52 times) into a split and
// keeps the debt; undo gives back the same plan text.
TEST(BudgetDepth, CollapseThenUndoRoundTrips) {
  const plan::Plan before = editedPlan([](Json& p) {
    p["budget"] = parseJsonText(R"([
      {"id": "budget-essentials", "category": "Other", "description": "Essentials", "amount": 500, "frequency": "monthly"},
      {"id": "b1", "category": "Food", "description": "Groceries", "amount": 100, "frequency": "weekly"},
      {"id": "b2", "category": "Travel", "description": "Trips", "amount": 3000, "frequency": "annual", "priority": "Optional"},
      {"id": "owed-debt-1", "category": "Other", "description": "Car", "amount": 300, "frequency": "monthly", "isDebtPayment": true}
    ])");
  });
  const plan::Plan collapsed = collapseToSplit(before, "2026-03-01T10:00:00Z");
  // Four lines become three: the debt line, kept first, and the two halves of the split.
  ASSERT_EQ(collapsed.budget.size(), 3u);
  EXPECT_EQ(collapsed.budget[0].id, "owed-debt-1");
  EXPECT_EQ(line(collapsed, "budget-essentials").amount, 933.33);  // (6,000 + 52 × 100) / 12
  // The trips are marked Optional, so they go to discretionary: 3,000 / 12 = 250. The groceries
  // carry no priority and go to essentials.
  EXPECT_EQ(line(collapsed, "budget-discretionary").amount, 250);
  const auto info = collapseUndoInfo(collapsed);
  ASSERT_TRUE(info);
  // The two figures cover different lines. The count takes in all four lines of the old budget,
  // while the annual sum holds only the itemized ones: 52 × 100 + 3,000 = 8,200, without the
  // catch-all or the debt.
  EXPECT_EQ(info->count, 4);
  EXPECT_EQ(info->annual, 8200);
  EXPECT_FALSE(isItemized(collapsed));
  const plan::Plan undone = undoCollapse(collapsed);
  // Comparing the serialized text also catches a leftover undo record or a changed line order.
  EXPECT_EQ(plan::toJson(undone).dump(), plan::toJson(before).dump());
  EXPECT_EQ(collapseUndoInfo(undone), std::nullopt);
  // Nothing itemized: nothing to collapse and no undo stored.
  EXPECT_EQ(collapseToSplit(collapsed, "2026-04-01T00:00:00Z").settings.budgetCollapseUndo,
            collapsed.settings.budgetCollapseUndo);
  EXPECT_EQ(collapseToSplit(oneTotal(), "2026-04-01T00:00:00Z"), oneTotal());
}

TEST(BalanceHistory, SnapshotsReturnAndFees) {
  std::vector<plan::BalanceSnapshot> history;
  for (int day = 1; day <= 501; ++day) {
    plan::BalanceSnapshot s;
    // Adding 1,000 keeps every number at four digits, so text order equals day order. Without it
    // "snapshot-10" would sort before "snapshot-2".
    s.date = "snapshot-" + std::to_string(1000 + day);  // sorts like its day
    s.balance = day;
    history = recordBalanceSnapshot(std::move(history), s);
  }
  // The 501st snapshot pushes the list past its cap of 500.
  ASSERT_EQ(history.size(), 500u);
  EXPECT_EQ(history.front().balance, 2);  // the oldest went

  // $100,000 on 1 January 2025; $103,000 on 1 July after a $2,000 deposit; $106,000 on
  // 1 January 2026 after a $1,000 withdrawal: (101,000 / 100,000) × (107,000 / 103,000)
  // over 365 days of 365.25.
  const auto snapshot = [](const char* date, double balance, double in, double out) {
    plan::BalanceSnapshot s;
    s.date = date;
    s.balance = balance;
    s.contributionSincePrior = in;
    s.withdrawalSincePrior = out;
    return s;
  };
  const std::vector<plan::BalanceSnapshot> year = {snapshot("2025-01-01", 100000, 0, 0),
                                                   snapshot("2025-07-01", 103000, 2000, 0),
                                                   snapshot("2026-01-01", 106000, 0, 1000)};
  const auto realized = realizedAnnualReturn(year);
  ASSERT_TRUE(realized);
  // The periods grow by 1.01 and about 1.03883, together about 1.04922. Raising that to the power
  // 365.25 / 365 gives about 1.049258.
  EXPECT_NEAR(*realized, 0.049258, 1e-6);
  // The gaps to the assumed rates are about −0.0007, +0.0043, −0.0207 and −0.0407, one for each
  // outcome that has a realized return.
  EXPECT_EQ(compareWithAssumedReturn(realized, 0.05), ReturnComparison::near);
  EXPECT_EQ(compareWithAssumedReturn(realized, 0.045), ReturnComparison::above);
  EXPECT_EQ(compareWithAssumedReturn(realized, 0.07), ReturnComparison::below);
  EXPECT_EQ(compareWithAssumedReturn(realized, 0.09), ReturnComparison::wayBelow);
  EXPECT_EQ(compareWithAssumedReturn(std::nullopt, 0.05), ReturnComparison::unknown);
  EXPECT_EQ(realizedAnnualReturn({year[0], snapshot("2025-01-30", 101000, 0, 0)}), std::nullopt);  // 29 days
  // 2,000 went in and 1,000 came out, which leaves 1,000 net.
  EXPECT_EQ(balanceFlowTotals(year), (BalanceFlowTotals{2000, 1000, 1000}));

  // Fees: nothing without them; a 1% advisory fee costs the plan something.
  const auto refData = refdata::bundledRefData();
  EXPECT_EQ(feeDrag(editedPlan(nullptr), refData), 0);
  EXPECT_GT(feeDrag(editedPlan([](Json& p) { p["retirement"]["advisoryFeeRate"] = 0.01; }), refData), 0);
}

}  // namespace
}  // namespace vel::health
