#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "health/affordability.hpp"
#include "health/relocation.hpp"
#include "health_fixtures.hpp"
#include "projection/compile.hpp"

namespace vel::health {
namespace {

using testing::planRecord;

// One person of 36 in Texas living on a flat $60,000 pension (no cost-of-living rise),
// $2,000 a month of spending and a small brokerage account; no inflation, so the first
// year's figures are the entered ones.
Json pensionerPlan() {
  return parseJsonText(R"json({
    "meta": {"planName": "Pensioner", "createdAt": "2026-01-15T10:00:00Z", "updatedAt": "2026-01-15T10:00:00Z"},
    "individuals": [{"id": "primary", "name": "Ann", "dateOfBirth": "1990-03-01"}],
    "taxes": {"filingStatus": "Single", "state": "TX"},
    "investments": [{"id": "t", "description": "Brokerage", "bucket": "taxable", "balance": 50000,
                     "costBasis": 50000, "ownedBy": "primary"}],
    "income": [{"kind": "recurring", "id": "pen", "description": "Pension", "attributedTo": "primary",
                "monthlyAmountTodayDollars": 5000, "startYear": 2026, "escalation": {"kind": "none"},
                "taxTreatment": "ordinary", "category": "pension"}],
    "budget": [{"id": "b1", "category": "Food", "description": "Living", "amount": 2000, "frequency": "monthly",
                "priority": "Required"}],
    "retirement": {"startYear": 2026, "horizonYears": 5,
                   "targetReturn": {"kind": "constant", "ratePerYear": 0.04},
                   "inflation": {"kind": "constant", "ratePerYear": 0},
                   "withdrawalStrategy": {"kind": "fixedOrder", "order": ["taxable"]}}
  })json");
}

engine::SimulationResult project(const plan::Plan& p, const refdata::RefDataHandle& refData) {
  engine::SimulateOptions options;
  options.currentYear = 2026;
  options.validateInput = false;
  options.refData = refData;
  return engine::simulate(engine::compilePlan(p), options);
}

// BEA's 2024 state price parities (SARPP, all items): Texas 97.057 and California
// 110.720, carried to one decimal.
TEST(Relocation, CostOfLivingScalesTheFirstYearBudgetByPriceParity) {
  const auto refData = refdata::bundledRefData();
  EXPECT_EQ(rppFor("TX", refData->typed), 97.1);
  EXPECT_EQ(rppFor("CA", refData->typed), 110.7);
  EXPECT_EQ(rppFor("ZZ", refData->typed), std::nullopt);

  const plan::Plan plan = planRecord(pensionerPlan());
  const engine::SimulationResult result = project(plan, refData);
  const double budget = result.yearResults.front().budget;
  EXPECT_EQ(budget, 24000);
  const auto toCa = costOfLivingComparison(plan, refData->typed, &result, "CA");
  ASSERT_TRUE(toCa);
  EXPECT_EQ(toCa->currentState, "TX");
  EXPECT_DOUBLE_EQ(toCa->pctDelta, 110.7 / 97.1 - 1);
  EXPECT_NEAR(toCa->estimatedTargetAnnualBudget, 27361.48, 0.005);  // 24,000 × 110.7 ÷ 97.1
  EXPECT_NEAR(toCa->dollarDelta, 3361.48, 0.005);

  // A place outside the data: no parity of its own, but one given by the caller serves;
  // its tax cannot be projected.
  EXPECT_FALSE(costOfLivingComparison(plan, refData->typed, &result, "ZZ"));
  const auto overridden = costOfLivingComparison(plan, refData->typed, &result, "ZZ", 97.1 * 1.5);
  ASSERT_TRUE(overridden);
  EXPECT_NEAR(overridden->estimatedTargetAnnualBudget, 36000, 1e-6);
  EXPECT_FALSE(stateTaxRows(plan, refData, 2026, "ZZ"));
  const RelocationComparison both = relocationComparison(plan, refData, &result, 2026, "ZZ");
  EXPECT_FALSE(both.costOfLiving);
  EXPECT_FALSE(both.tax);
  // Without a projection there is no budget to scale.
  EXPECT_FALSE(costOfLivingComparison(plan, refData->typed, nullptr, "CA"));

  const auto series = relocationBudgetSeries(&result, 100, 120);
  ASSERT_EQ(series.size(), result.yearResults.size());
  EXPECT_EQ(series[0].year, 2026);
  EXPECT_NEAR(series[0].targetBudget, 28800, 1e-9);
  EXPECT_TRUE(relocationBudgetSeries(nullptr, 100, 120).empty());
}

// The tax a move changes, checked by hand for the first year:
// - Colorado taxes federal taxable income at a flat 4.4% (DR 0104; the 2026 federal
//   standard deduction for a single filer is $16,100): (60,000 − 16,100) × 4.4% = $1,931.60.
//   At 36 she is too young for the pension subtraction.
// - Illinois exempts pension income (35 ILCS 5/203(a)(2)(F)): no state tax.
// - Florida has no income tax, as Texas.
TEST(Relocation, StateTaxRowsProjectThePlanInTheTargetState) {
  const auto refData = refdata::bundledRefData();
  const plan::Plan plan = planRecord(pensionerPlan());
  const auto co = stateTaxRows(plan, refData, 2026, "CO");
  ASSERT_TRUE(co);
  EXPECT_EQ(co->currentState, "TX");
  EXPECT_EQ(co->targetState, "CO");
  ASSERT_EQ(co->rows.size(), 5u);
  EXPECT_EQ(co->rows[0].year, 2026);
  EXPECT_NEAR(co->rows[0].targetTax - co->rows[0].currentTax, 1931.60, 0.005);
  EXPECT_FALSE(co->targetOmitsAlternativeLocalTax);
  const auto il = stateTaxRows(plan, refData, 2026, "IL");
  ASSERT_TRUE(il);
  EXPECT_NEAR(il->rows[0].targetTax, il->rows[0].currentTax, 1e-9);

  // Each target figure is the tax module's own for the plan set in that state.
  for (const char* state : {"CO", "IL", "CA"}) {
    SCOPED_TRACE(state);
    plan::Plan moved = plan;
    moved.taxes.state = state;
    const engine::SimulationResult there = project(moved, refData);
    const engine::SimulationResult here = project(plan, refData);
    const auto rows = stateTaxRows(plan, refData, 2026, state);
    ASSERT_TRUE(rows);
    for (std::size_t i = 0; i < rows->rows.size(); ++i) {
      EXPECT_EQ(rows->rows[i].targetTax, there.yearResults[i].tax.total);
      EXPECT_EQ(rows->rows[i].currentTax, here.yearResults[i].tax.total);
    }
  }

  const auto comparison = stateTaxComparison(plan, refData, 2026, "CO");
  ASSERT_TRUE(comparison);
  EXPECT_EQ(comparison->currentTaxTotal, co->rows[0].currentTax);
  EXPECT_NEAR(comparison->dollarDelta, 1931.60, 0.005);
  EXPECT_DOUBLE_EQ(comparison->pctDelta, comparison->dollarDelta / comparison->currentTaxTotal);
}

TEST(Relocation, NoIncomeTaxStatesAndTheAlternativeLocalTaxLine) {
  const auto refData = refdata::bundledRefData();
  Json doc = pensionerPlan();
  doc["taxes"]["alternativeLocalTax"] = {
      {"enabled", true}, {"type", "other"}, {"customLabel", "  Head tax "}, {"amount", 1200}, {"frequency", "annual"}};
  const plan::Plan texan = planRecord(doc);
  EXPECT_TRUE(stateHasNoIncomeTax(texan, refData->typed));

  // Wanted and absent: appended with the trimmed custom label; syncing again changes nothing.
  const plan::Plan synced = syncAlternativeLocalTaxLine(texan, refData->typed);
  ASSERT_EQ(synced.budget.size(), 2u);
  const plan::BudgetLineItem& line = synced.budget.back();
  EXPECT_EQ(line.id, "sys-alternative-local-tax");
  EXPECT_EQ(line.category, "Taxes");
  EXPECT_EQ(line.description, "Head tax");
  EXPECT_EQ(line.amount, 1200);
  EXPECT_EQ(line.frequency, plan::Frequency::annual);
  EXPECT_TRUE(line.inflationApplies);
  EXPECT_TRUE(line.systemManaged.hasValue());
  EXPECT_EQ(syncAlternativeLocalTaxLine(synced, refData->typed), synced);

  // A changed setting brings the line into step; a state with an income tax removes it.
  plan::Plan changed = synced;
  changed.taxes.alternativeLocalTax.type = plan::AlternativeLocalTaxType::sales;
  changed.taxes.alternativeLocalTax.amount = 300;
  changed.taxes.alternativeLocalTax.frequency = plan::Frequency::quarterly;
  const plan::Plan resynced = syncAlternativeLocalTaxLine(changed, refData->typed);
  ASSERT_EQ(resynced.budget.size(), 2u);
  EXPECT_EQ(resynced.budget.back().description, "Sales tax");
  EXPECT_EQ(resynced.budget.back().amount, 300);
  EXPECT_EQ(resynced.budget.back().frequency, plan::Frequency::quarterly);
  plan::Plan inColorado = synced;
  inColorado.taxes.state = "CO";
  EXPECT_FALSE(stateHasNoIncomeTax(inColorado, refData->typed));
  EXPECT_EQ(syncAlternativeLocalTaxLine(inColorado, refData->typed).budget.size(), 1u);

  // The line is part of the plan's spending there: Florida with the tax on costs 1,200
  // more a year than Texas without it would.
  const auto toFlorida = stateTaxRows(texan, refData, 2026, "FL");
  ASSERT_TRUE(toFlorida);
  EXPECT_FALSE(toFlorida->targetOmitsAlternativeLocalTax);
  // Off, the move to Florida leaves no local tax line: the comparison says so.
  plan::Plan off = texan;
  off.taxes.alternativeLocalTax.enabled = false;
  const auto omitted = stateTaxRows(off, refData, 2026, "FL");
  ASSERT_TRUE(omitted);
  EXPECT_TRUE(omitted->targetOmitsAlternativeLocalTax);
  EXPECT_FALSE(stateTaxRows(off, refData, 2026, "CO")->targetOmitsAlternativeLocalTax);
}

// Every state of the data, ranked. The pension covers the spending, so the money lasts
// everywhere and the state's tax on the pension decides the terminal balance: states
// that take nothing (those without an income tax, and those exempting pensions) tie at
// the top, and ties keep the data's order.
TEST(Relocation, StateRankingOrdersByHowThePlanFares) {
  const auto refData = refdata::bundledRefData();
  const plan::Plan plan = planRecord(pensionerPlan());
  const StateRanking ranked = stateComparison(plan, refData, 2026);
  EXPECT_TRUE(ranked.leftOut.empty());
  ASSERT_EQ(ranked.ranking.size(), refData->typed.states.states.size());
  std::map<std::string, std::size_t> dataOrder;
  for (const auto& [state, rules] : refData->typed.states.states) dataOrder.emplace(state, dataOrder.size());
  for (std::size_t i = 1; i < ranked.ranking.size(); ++i) {
    const StateRankingEntry &a = ranked.ranking[i - 1], &b = ranked.ranking[i];
    EXPECT_TRUE(b.moneyLastedFullHorizon);
    EXPECT_GE(a.terminalBalance, b.terminalBalance);
    if (a.terminalBalance == b.terminalBalance) { EXPECT_LT(dataOrder[a.state], dataOrder[b.state]) << b.state; }
  }
  for (const auto& [code, rules] : refData->typed.states.states)
    if (!rules.hasIncomeTax) {
      const std::string& state = code;  // clang before 16 cannot capture a structured binding
      const auto e = std::find_if(ranked.ranking.begin(), ranked.ranking.end(),
                                  [&](const StateRankingEntry& x) { return x.state == state; });
      EXPECT_EQ(e->terminalBalance, ranked.ranking.front().terminalBalance) << state;
    }
  // Colorado's entry is the plan projected there; Illinois (pension exempt) ties with Texas.
  const auto entry = [&](std::string_view state) {
    return *std::find_if(ranked.ranking.begin(), ranked.ranking.end(),
                         [&](const StateRankingEntry& e) { return e.state == state; });
  };
  plan::Plan inColorado = plan;
  inColorado.taxes.state = "CO";
  EXPECT_EQ(entry("CO").terminalBalance, project(inColorado, refData).summary.terminalBalance);
  EXPECT_EQ(entry("CO").rpp, rppFor("CO", refData->typed));
  EXPECT_EQ(entry("IL").terminalBalance, entry("TX").terminalBalance);

  // Money that runs out ranks by the years it lasted, behind every state where it lasts.
  Json poorer = pensionerPlan();
  poorer["budget"][0]["amount"] = 5000;
  poorer["retirement"]["horizonYears"] = 10;
  const StateRanking tight = stateComparison(planRecord(poorer), refData, 2026);
  bool seenShort = false;
  for (std::size_t i = 0; i < tight.ranking.size(); ++i) {
    const StateRankingEntry& e = tight.ranking[i];
    if (!e.moneyLastedFullHorizon) {
      if (seenShort) { EXPECT_GE(tight.ranking[i - 1].yearsLasted, e.yearsLasted); }
      seenShort = true;
    } else {
      EXPECT_FALSE(seenShort) << e.state << " lasted but ranks after a state that did not";
    }
  }
  EXPECT_TRUE(seenShort);
  EXPECT_TRUE(tight.ranking.front().moneyLastedFullHorizon);
  EXPECT_LT(tight.ranking.back().yearsLasted, 9);  // it runs out after 6 to 9 years, by state
}

}  // namespace
}  // namespace vel::health
