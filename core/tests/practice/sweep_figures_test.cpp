// The headline figures of a projection.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/plan_record.hpp"
#include "practice/sweep.hpp"
#include "projection/compile.hpp"
#include "projection/simulate.hpp"

namespace vel::practice {
namespace {

// The bequest goal is in today's dollars, so the terminal balance is deflated before
// the two are compared: with 3 % inflation the share met is the nominal share over
// 1.03 to the power of the years from today to the terminal year.
TEST(SweepFigures, BequestShareComparesTodaysDollarsWithTodaysDollars) {
  const auto share = [](double inflation) {
    Json part = parseJsonText(R"({
      "investments": [{"id": "brk", "description": "Brokerage", "bucket": "taxable", "ownedBy": "primary", "balance": 1000000}],
      "retirement": {"horizonYears": 10, "bequestGoal": {"enabled": true, "amountTodayDollars": 500000}}
    })");
    part["retirement"]["inflation"] = {{"kind", "constant"}, {"ratePerYear", inflation}};
    const plan::Plan plan = support::planRecord(part);
    engine::SimulateOptions options;
    options.currentYear = 2026;
    const engine::SimulationResult result = engine::simulate(engine::compilePlan(plan), options);
    const SweepHeadlines h = sweepFigures(plan, result, 80, 2026);
    EXPECT_EQ(h.readinessTotal, 80);
    EXPECT_EQ(h.terminalYear, result.summary.terminalYear);
    return std::pair{*h.bequestMetPct, 100 * result.summary.terminalBalance / 500000};
  };
  const auto [flat, flatNominal] = share(0);
  EXPECT_DOUBLE_EQ(flat, flatNominal);
  const auto [inflated, nominal] = share(0.03);
  EXPECT_LT(inflated, nominal);
  EXPECT_NEAR(inflated * std::pow(1.03, 9), nominal, 1e-6 * nominal);
}

}  // namespace
}  // namespace vel::practice
