// The household paycheck against the plan's spending guardrails.
#include <gtest/gtest.h>

#include <cmath>

#include "practice/paycheck.hpp"

namespace vel::practice {
namespace {

// Builds small projections by hand and checks what the adviser reads from them about spending
// rails. One helper makes a guardrail state planning $60,000 with a 10% adjustment, another puts
// it into a two-year projection, and the tests pass the rows to paycheckStatus for a single
// reading or to packetRailPlan for bands of years. guardrailSpendLevels is checked on a bare
// state, and the bands' amounts repeat its arithmetic. Wording is compared exactly, so a change of
// text in the code under test has to be made here too.
accounts::GuardrailState rails(double lower, double upper, double portfolio) {
  accounts::GuardrailState s;
  s.plannedSpend = 60000;
  s.adjustmentPct = 0.1;
  s.lowerRailPortfolio = lower;
  s.upperRailPortfolio = upper;
  s.portfolio = portfolio;
  s.initialRatePinned = true;
  return s;
}

// Only 2031 gets a policy outcome; 2030 stays without one, so a reading has to pass over the first
// row to find its state. With nullopt the outcome is still there but its guardrails are empty,
// which is a different case from having no outcome.
std::vector<projection::YearResult> years(std::optional<accounts::GuardrailState> state) {
  std::vector<projection::YearResult> out(2);
  out[0].year = 2030;
  out[1].year = 2031;
  accounts::SpendingPolicyOutcome outcome;
  outcome.guardrails = state;
  out[1].spendingPolicy = outcome;
  return out;
}

// The reading names the plan's policy as the spending-policy trade-off table does, the
// guardrail kinds too (the workspace's posture shows it), and an unknown kind as itself.
TEST(PaycheckStatus, PolicyNameIsTheTradeoffTablesName) {
  // The portfolio of 1.5 million lies between the rails, and the same rows serve every kind, so a
  // differing status comes from the kind string alone.
  const auto rows = years(rails(1e6, 2e6, 1.5e6));
  const struct {
    const char* kind;
    const char* name;
    PaycheckKind status;
  } cases[] = {
      {"fixed", "Fixed", PaycheckKind::otherPolicy},
      {"fourPercentRule", "4% rule", PaycheckKind::otherPolicy},
      {"vpw", "VPW (variable percentage withdrawal)", PaycheckKind::otherPolicy},
      {"consumptionSmoothing", "Consumption smoothing (Living Standard)", PaycheckKind::otherPolicy},
      {"adaptiveStandard", "Adaptive standard (Living Standard)", PaycheckKind::otherPolicy},
      {"guytonKlinger", "Guyton-Klinger guardrails", PaycheckKind::guardrails},
      {"riskBased", "Risk-based guardrails", PaycheckKind::guardrails},
      {"someFuturePolicy", "someFuturePolicy", PaycheckKind::otherPolicy},
  };
  for (const auto& c : cases) {
    const PaycheckStatus status = paycheckStatus(c.kind, &rows);
    EXPECT_EQ(status.kind, c.status) << c.kind;
    // ASSERT, because the next check dereferences the optional.
    ASSERT_TRUE(status.policyName.has_value()) << c.kind;
    EXPECT_EQ(*status.policyName, c.name) << c.kind;
  }
  // Without a projection the guardrail kinds are unavailable and still named.
  EXPECT_EQ(paycheckStatus("riskBased", nullptr).policyName, std::optional<std::string>("Risk-based guardrails"));
}

TEST(GuardrailSpendLevels, ScheduledSpendingAndExplicitLevels) {
  auto s = rails(1, 2, 1.5);
  // The levels are planned, raised and cut spending: 60,000, then 60,000 × 1.1 = 66,000 and 60,000
  // × 0.9 = 54,000.
  EXPECT_EQ(guardrailSpendLevels(s), (GuardrailSpendLevels{60000, 66000, 54000}));
  s.scheduledSpend = 5000;
  s.raiseTo = 70000;
  // Scheduled spending sits on top and is not itself cut: 60,000 + 5,000 = 65,000 planned and
  // 54,000 + 5,000 = 59,000 after a cut. The explicit raiseTo replaces the computed raise and is
  // taken as a total, so it stays 70,000 and does not become 75,000.
  EXPECT_EQ(guardrailSpendLevels(s), (GuardrailSpendLevels{65000, 70000, 59000}));
}

TEST(PaycheckStatus, PolicyProjectionAndRails) {
  // A policy without guardrails reads as otherPolicy even when there is no projection, so the kind
  // is judged before the rows are needed.
  EXPECT_EQ(paycheckStatus("fixed", nullptr).kind, PaycheckKind::otherPolicy);
  EXPECT_EQ(paycheckStatus("guytonKlinger", nullptr).reason, "This plan has not been projected yet.");

  const auto none = years(std::nullopt);
  EXPECT_EQ(paycheckStatus("riskBased", &none).reason,
            "This plan uses risk-based rails, but none have been solved for it yet, so the rails are dormant and "
            "spending follows its default trajectory.");
  // A lower rail of 0 stands for a rail that was not placed, although the upper rail and the
  // portfolio hold usable figures.
  const auto zeroRail = years(rails(0, 2e6, 1e6));
  EXPECT_EQ(paycheckStatus("riskBased", &zeroRail).reason,
            "This plan uses risk-based rails, but the risk surface does not reach this year, so the rails are "
            "dormant and spending follows its default trajectory.");
  // The same rows as above: the reason depends on the policy kind as well as on the state.
  EXPECT_EQ(paycheckStatus("guytonKlinger", &zeroRail).reason,
            "This plan uses guardrails, but its rails could not be placed — spending is following its default "
            "trajectory.");

  struct Case {
    double portfolio;
    RailPosition position;
  };
  // A portfolio exactly on a rail still counts as between; one dollar beyond 2,000,000 is above
  // and one dollar short of 1,000,000 is below.
  for (const Case c : {Case{2e6, RailPosition::between}, Case{2e6 + 1, RailPosition::above},
                       Case{1e6, RailPosition::between}, Case{1e6 - 1, RailPosition::below}}) {
    const auto rows = years(rails(1e6, 2e6, c.portfolio));
    const PaycheckStatus status = paycheckStatus("guytonKlinger", &rows);
    EXPECT_EQ(status.kind, PaycheckKind::guardrails);
    EXPECT_EQ(status.position, c.position) << c.portfolio;
    EXPECT_EQ(status.year, 2031);
    EXPECT_EQ(status.trigger, RailTrigger::rate);
    // The helper pins the initial rate, so the reading is final; the risk-based case further down
    // unpins it and expects provisional.
    EXPECT_EQ(status.provisional, false);
    // There is no risk detail in this state, so the target is null and not zero.
    EXPECT_TRUE(status.targetAnnual.isNull());
  }
  auto risky = rails(1e6, 2e6, 1.5e6);
  risky.initialRatePinned = false;
  // The risk detail must exist before its target is written on the next line; the helper leaves it
  // empty.
  risky.risk = accounts::RiskRailDetail{};
  risky.risk->targetSpend = 58000;
  const auto rows = years(risky);
  const PaycheckStatus status = paycheckStatus("riskBased", &rows);
  EXPECT_EQ(status.trigger, RailTrigger::risk);
  EXPECT_EQ(status.provisional, true);
  ASSERT_TRUE(status.targetAnnual.value());
  EXPECT_EQ(*status.targetAnnual.value(), 58000);
}

TEST(PacketRailPlan, YearsThatReadAlikeShareABand) {
  // 2030: no rails yet; 2031-2032 the same rails in today's dollars (inflation 2% a year
  // taken out); 2033 a cut moved the planned spending; 2034 rails not placed.
  auto state = [](double planned, double lower, bool pinned) {
    // The upper rail is 1.5 times the lower and the portfolio sits on the lower one, so a single
    // number sets all three.
    accounts::GuardrailState s = rails(lower, lower * 1.5, lower);
    s.plannedSpend = planned;
    s.initialRatePinned = pinned;
    return s;
  };
  std::vector<projection::YearResult> ys(5);
  const std::vector<std::optional<accounts::GuardrailState>> states = {
      std::nullopt, state(60000, 800000, false), state(61200, 816000, true), state(58000, 790000, true),
      state(58000, 0, true)};
  // States and years pair up by index, so the two lists must keep the same length and order: index
  // 0 is 2030 and index 4 is 2034.
  for (size_t i = 0; i < ys.size(); ++i) {
    ys[i].year = 2030 + static_cast<int64_t>(i);
    accounts::SpendingPolicyOutcome outcome;
    outcome.guardrails = states[i];
    ys[i].spendingPolicy = outcome;
  }
  // The deflator is 1 in 2031. For 2032 it gives 61,200 / 1.02 = 60,000 and 816,000 / 1.02 =
  // 800,000, the amounts of 2031, which is what lets the two years share a band.
  const auto today = [](double amount, int64_t year) { return amount / std::pow(1.02, year - 2031); };
  const PacketRailPlan plan = packetRailPlan(ys, today);
  EXPECT_EQ(plan.kind, RailPlanKind::bands);
  // 2031 is not pinned and 2032 is, yet they share a band below: the flag marks the whole plan and
  // does not split years.
  EXPECT_TRUE(plan.anyProvisional);
  // ASSERT, since the checks below index both bands. 2030 and 2034 have no placed rails and fall
  // into neither.
  ASSERT_EQ(plan.bands.size(), 2u);
  EXPECT_EQ(plan.bands[0].firstYear, 2031);
  EXPECT_EQ(plan.bands[0].lastYear, 2032);
  // Lower rail with its cut, then upper rail with its raise: 800,000 goes with 60,000 × 0.9 =
  // 54,000, and 1,200,000 with 60,000 × 1.1 = 66,000.
  EXPECT_EQ(plan.bands[0].stated, (RailAmounts{800000, 54000, 1200000, 66000}));
  EXPECT_EQ(plan.bands[1].firstYear, 2033);
  EXPECT_EQ(plan.bands[1].lastYear, 2033);
  EXPECT_FALSE(plan.bands[1].cumulativeCutShare.has_value());

  // Default rows carry no policy outcome at all, so there is nothing to band.
  EXPECT_EQ(packetRailPlan(std::vector<projection::YearResult>(2), today).kind, RailPlanKind::none);

  // With the Monte Carlo run's guardrail record: each band's share is the cumulative
  // share at its last year (2032 here, not its first), the plan's the share of histories
  // that ever stepped down. A band past the run's last year gets no share.
  risk::GuardrailFirings firings;
  // The labels and the cumulative shares are parallel lists: 0.19 belongs to 2032.
  firings.yearLabels = {2030, 2031, 2032};
  firings.cumulativeCutShareByYear = {0.0, 0.08, 0.19};
  firings.anyCutPathShare = 0.41;
  const PacketRailPlan simulated = packetRailPlan(ys, today, &firings);
  ASSERT_EQ(simulated.bands.size(), 2u);
  // The simulation record adds shares and leaves the stated amounts as they were.
  EXPECT_EQ(simulated.bands[0].stated, plan.bands[0].stated);
  EXPECT_EQ(simulated.bands[0].cumulativeCutShare, std::optional<double>(0.19));
  // This band ends in 2033 and the run stops at 2032; the last known share is not carried forward.
  EXPECT_FALSE(simulated.bands[1].cumulativeCutShare.has_value());
  EXPECT_EQ(simulated.anyCutPathShare, std::optional<double>(0.41));
  EXPECT_FALSE(plan.anyCutPathShare.has_value());
  // A policy without rails prints no shares, whatever the run says.
  EXPECT_FALSE(packetRailPlan(std::vector<projection::YearResult>(2), today, &firings).anyCutPathShare.has_value());
}

}  // namespace
}  // namespace vel::practice
