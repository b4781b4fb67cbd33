#include <gtest/gtest.h>

#include "rules/accounts/spending_policy.hpp"

namespace vel::engine {
namespace {

using Kind = SpendingPolicySettings::Kind;
using Fired = GuardrailFired;

PolicyPlanFacts facts(int64_t start = 2030, int64_t horizon = 30, int persons = 1, double inflation = 0.0) {
  PolicyPlanFacts f;
  f.startYear = start;
  f.horizonYears = horizon;
  f.personCount = persons;
  f.inflation = RateTable::flat(inflation);
  return f;
}

SpendingPolicySettings policy(Kind kind) {
  SpendingPolicySettings p;
  p.kind = kind;
  return p;
}

TEST(SpendingPolicy, FixedFourPercentAndVpw) {
  SpendingPolicyInputs in;
  in.year = 2030;
  in.currentYear = 2030;
  in.lineItemBudget = 55000;
  in.startingPortfolio = 1000000;
  EXPECT_EQ(applySpendingPolicy(policy(Kind::fixed), facts(), in).effectiveBudget, 55000);
  EXPECT_FALSE(applySpendingPolicy(policy(Kind::fixed), facts(), in).note);

  auto anchor = applySpendingPolicy(policy(Kind::fourPercentRule), facts(), in);
  EXPECT_DOUBLE_EQ(anchor.effectiveBudget, 40000);
  EXPECT_EQ(*anchor.note, "4% rule: 4.0% × 1,000,000 starting portfolio");
  in.year = 2031;
  in.priorYearBudget = 40000;
  in.inflationRate = 0.03;
  auto later = applySpendingPolicy(policy(Kind::fourPercentRule), facts(), in);
  EXPECT_DOUBLE_EQ(later.effectiveBudget, 41200);
  EXPECT_EQ(*later.note, "4% rule: prior year × (1 + 3.00% inflation)");

  // VPW at 57 sits two fifths of the way from the 55 row (4.1 %) to the 60 row (4.4 %).
  struct Case {
    double age, rate;
  };
  const Case rates[] = {{50, 0.041}, {55, 0.041}, {57, 0.0422}, {72.5, 0.0585}, {100, 0.278}, {104, 0.278}};
  for (const auto& c : rates) EXPECT_NEAR(vpwRateForAge(c.age), c.rate, 1e-12) << c.age;
  in.primaryAge = 57;
  in.currentPortfolio = 500000;
  auto vpw = applySpendingPolicy(policy(Kind::vpw), facts(), in);
  EXPECT_NEAR(vpw.effectiveBudget, 21100, 1e-6);
  EXPECT_EQ(*vpw.note, "VPW: 4.22% × 500,000 portfolio at age 57");
}

TEST(SpendingPolicy, GuytonKlingerRules) {
  const SpendingPolicySettings gk = policy(Kind::guytonKlinger);
  // Anchor year: the line-item budget, rails at ±20 % of the 4 % initial rate.
  SpendingPolicyInputs in;
  in.year = 2030;
  in.currentYear = 2030;
  in.lineItemBudget = 60000;
  in.currentPortfolio = 1500000;
  auto a = applySpendingPolicy(gk, facts(), in);
  EXPECT_EQ(a.effectiveBudget, 60000);
  EXPECT_EQ(*a.note, "Guyton-Klinger: anchor year (line-item budget)");
  ASSERT_TRUE(a.guardrails);
  EXPECT_DOUBLE_EQ(a.guardrails->initialRate, 0.04);
  EXPECT_DOUBLE_EQ(a.guardrails->upperRailPortfolio, 60000 / 0.032);
  EXPECT_DOUBLE_EQ(a.guardrails->lowerRailPortfolio, 60000 / 0.048);

  // A loss year with a rising rate freezes the inflation raise; the frozen 6 % rate is
  // still above the 4.8 % preservation rail, so spending is also cut by 10 %.
  in = {};
  in.year = 2031;
  in.currentYear = 2030;
  in.lineItemBudget = 61800;
  in.priorYearBudget = 60000;
  in.priorLineItemBudget = 60000;
  in.priorScheduledLayer = 0.0;
  in.pinnedInitialRate = 0.04;
  in.priorYearReturn = -0.05;
  in.inflationRate = 0.03;
  in.currentPortfolio = 1000000;
  auto b = applySpendingPolicy(gk, facts(), in);
  EXPECT_DOUBLE_EQ(b.effectiveBudget, 54000);
  EXPECT_EQ(*b.note,
            "Guyton-Klinger Withdrawal Rule fired: prior-year return -5.00% < 0 and rate would rise to 6.18% > 4.00% "
            "initial → inflation increase skipped (not made up later). Guyton-Klinger Capital Preservation Rule "
            "fired: current rate 6.00% > 4.80% → −10% spending");
  EXPECT_EQ(b.guardrails->fired, Fired::preservation);
  EXPECT_TRUE(b.guardrails->inflationFrozen);

  // Within 15 years of the final year (2059) the cut is suspended.
  in.year = 2050;
  in.lineItemBudget = 60000;
  in.inflationRate = 0;
  in.priorYearReturn = 0.05;
  auto c = applySpendingPolicy(gk, facts(), in);
  EXPECT_EQ(c.effectiveBudget, 60000);
  EXPECT_EQ(*c.note,
            "Guyton-Klinger Capital Preservation Rule suspended: current rate 6.00% > 4.80% would have cut "
            "spending, but the plan's final year (2059) is within 15 years");

  // A new 10,000 line mid-retirement enters the scheduled layer, paid on top.
  in.year = 2035;
  in.lineItemBudget = 70000;
  in.currentPortfolio = 1500000;
  auto d = applySpendingPolicy(gk, facts(), in);
  EXPECT_DOUBLE_EQ(*d.scheduledLayer, 10000);
  EXPECT_DOUBLE_EQ(d.effectiveBudget, 70000);
  EXPECT_EQ(*d.note, "Guyton-Klinger: within guardrails, prior × (1 + inflation)");
  EXPECT_DOUBLE_EQ(*d.guardrails->scheduledSpend, 10000);
  EXPECT_DOUBLE_EQ(totalPlannedSpend(*d.guardrails), 70000);

  // Prosperity: a 3 % rate under the 3.2 % rail raises spending by 10 %.
  in.lineItemBudget = 60000;
  in.currentPortfolio = 2000000;
  auto e = applySpendingPolicy(gk, facts(), in);
  EXPECT_DOUBLE_EQ(e.effectiveBudget, 66000);
  EXPECT_EQ(e.guardrails->fired, Fired::prosperity);
}

TEST(SpendingPolicy, ConsumptionSmoothingAndAdaptiveStandard) {
  SpendingPolicySettings cs = policy(Kind::consumptionSmoothing);
  cs.standardPerAdultYearToday = 25000;
  PolicyPlanFacts couple = facts(2030, 30, 2, 0.02);
  SpendingPolicyInputs in;
  in.year = 2032;
  in.currentYear = 2030;
  in.lineItemBudget = 80000;
  in.optionalLifestyleBudget = 30000;
  auto s = applySpendingPolicy(cs, couple, in);
  // 25,000 × 1.6 = 40,000 today, × 1.02² = 41,616 in 2032.
  EXPECT_NEAR(s.effectiveBudget, 50000 + 41616, 1e-6);
  EXPECT_EQ(*s.note, "Consumption smoothing: floor 50,000 + standard 41,616 (40,000 today's $ × 1.60 equivalence)");
  couple.deceasedYear = 2031;  // a survivor from the year after the death
  EXPECT_NEAR(applySpendingPolicy(cs, couple, in).effectiveBudget, 50000 + 26010, 1e-6);

  // Adaptive standard: a further 10 % cut from 0.85 would reach 0.765, below the
  // 1 − 20 % limit, so the multiplier is held at 0.8.
  SpendingPolicySettings ad = policy(Kind::adaptiveStandard);
  ad.standardPerAdultYearToday = 20000;
  SpendingPolicyInputs a;
  a.year = 2035;
  a.currentYear = 2035;
  a.lineItemBudget = 50000;
  a.optionalLifestyleBudget = 20000;
  a.priorYearBudget = 47000;
  a.priorStandardMultiplier = 0.85;
  a.pinnedInitialRate = 0.03;
  a.priorYearReturn = 0.01;
  a.currentPortfolio = 1000000;
  auto r = applySpendingPolicy(ad, facts(2030, 40), a);
  EXPECT_DOUBLE_EQ(*r.standardMultiplier, 0.8);
  EXPECT_DOUBLE_EQ(r.effectiveBudget, 30000 + 16000);
  EXPECT_EQ(
      *r.note,
      "Capital Preservation Rule fired: rate 4.70% > 3.60% → discretionary standard −10%, held at the 20% cut limit");
  EXPECT_EQ(r.guardrails->fired, Fired::preservation);
  EXPECT_DOUBLE_EQ(r.guardrails->plannedSpend, 47000);
}

// A plan risk whose answers are set by the test: required capital falls linearly
// with the risk level, and the capital supports a fixed spend multiplier.
class FixedPlanRisk : public PlanRiskView {
public:
  double risk = 0.25;
  double multiplierAtCapital = 0.5;
  std::optional<double> riskAtCapital(int64_t, double, double) const override { return risk; }
  std::optional<double> capitalForRisk(int64_t, double level, double) const override { return 1e6 * (1 - level); }
  std::optional<double> baselineSpend(int64_t) const override { return 100000.0; }
  std::optional<double> spendMultiplier(int64_t, double planned) const override { return planned / 100000; }
  std::optional<double> spendMultiplierAtCapital(int64_t, double, double) const override { return multiplierAtCapital; }
  std::string fingerprint() const override { return "0badf00d"; }
};

class NoSurface : public RiskSurfaceView {
public:
  double riskForDraw(const RiskLookup&, double) const override { return 0.1; }
  std::optional<double> capitalForRisk(const RiskLookup&, double) const override { return std::nullopt; }
  std::optional<double> spendForRisk(const RiskLookup&, double, double) const override { return std::nullopt; }
  std::string fingerprint() const override { return "surface"; }
};

TEST(SpendingPolicy, RiskBasedRails) {
  SpendingPolicySettings rb = policy(Kind::riskBased);
  SpendingPolicyInputs in;
  in.year = 2032;
  in.currentYear = 2030;
  in.lineItemBudget = 100000;
  in.optionalLifestyleBudget = 2000;
  in.priorYearBudget = 100000;
  in.priorLineItemBudget = 100000;
  in.currentPortfolio = 900000;

  auto dormant = applySpendingPolicy(rb, facts(), in);
  EXPECT_EQ(dormant.effectiveBudget, 100000);
  EXPECT_EQ(*dormant.note, "Risk-based rails: dormant — no risk surface has been solved for this plan yet.");

  NoSurface surface;
  in.riskSurface = &surface;
  EXPECT_EQ(applySpendingPolicy(rb, facts(), in).note->rfind("Risk-based rails: not established yet", 0), 0u);

  // Cut with a plan risk of 25 %: the gap step (100,000 → 95,000) stops at the
  // 98,000 essentials under the discretionary scope.
  FixedPlanRisk risk;
  in.planRisk = &risk;
  auto cut = applySpendingPolicy(rb, facts(), in);
  EXPECT_DOUBLE_EQ(cut.effectiveBudget, 98000);
  EXPECT_EQ(*cut.note,
            "Risk-based rail fired: plan risk 25.0% ≥ 18.0% → discretionary spending cut to 98,000, closing 10.0% of "
            "the gap to the trigger");
  ASSERT_TRUE(cut.guardrails);
  EXPECT_EQ(cut.guardrails->fired, Fired::preservation);
  EXPECT_DOUBLE_EQ(cut.guardrails->lowerRailPortfolio, 820000);
  EXPECT_DOUBLE_EQ(cut.guardrails->risk->essentialsShortfallAtCut, 98000 - 50000);

  // Whole-budget scope with a 50 % gap step is still held to −10 % in one year.
  rb.wholeBudgetScope = true;
  rb.gapClosePct = 0.5;
  EXPECT_DOUBLE_EQ(applySpendingPolicy(rb, facts(), in).effectiveBudget, 90000);

  // A raise smaller than the 5 % minimum change is not made.
  rb = policy(Kind::riskBased);
  risk.risk = 0.005;
  risk.multiplierAtCapital = 1.03;
  auto raise = applySpendingPolicy(rb, facts(), in);
  EXPECT_EQ(raise.effectiveBudget, 100000);
  EXPECT_EQ(*raise.note,
            "Risk-based rails: plan risk 0.5% ≤ 1.0%, but the indicated raise is under the 5.0% minimum change — no "
            "adjustment");
  // The anchor year never signals.
  in.year = 2030;
  EXPECT_EQ(*applySpendingPolicy(rb, facts(), in).note,
            "Risk-based rails: plan risk 0.5%, between 1.0% and 18.0% — no adjustment");
}

}  // namespace
}  // namespace vel::engine
