// The engine viewer's content: its number forms, the worked arithmetic of the trace
// records, and invariants of every step over every example plan's years.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "plan/examples.hpp"
#include "projection/compile.hpp"
#include "projection/simulate.hpp"
#include "reports/engine_steps.hpp"
#include "reports/trace_arithmetic.hpp"
#include "reports/trace_text.hpp"

namespace vel::reports {
namespace {

// Amounts round to whole dollars with halves going up, and a small negative such as -0.4 prints as
// $0, without a minus sign. Percents keep only the decimals they need. A filing status with no
// wording of its own comes back unchanged.
TEST(TraceText, DollarsAndPercents) {
  const struct {
    double amount;
    const char* text;
  } dollars[] = {{-0.4, "$0"}, {0.49, "$0"}, {0, "$0"}, {0.5, "$1"}, {1234.5, "$1,235"}, {22076.26, "$22,076"}};
  for (const auto& c : dollars) EXPECT_EQ(formatTraceDollars(c.amount), c.text) << c.amount;
  const struct {
    double fraction;
    const char* text;
  } percents[] = {{0.22, "22%"}, {0.0765, "7.65%"}, {0.038, "3.8%"}, {0.025, "2.5%"}, {0, "0%"}, {1, "100%"}};
  for (const auto& c : percents) EXPECT_EQ(formatTracePercent(c.fraction), c.text) << c.fraction;
  EXPECT_EQ(filingStatusWords("MarriedFilingJointly"), "married filing jointly");
  EXPECT_EQ(filingStatusWords("QualifyingSurvivingSpouse"), "QualifyingSurvivingSpouse");
}

// Nothing is calculated here: the caller must pass escalated with the part-year fraction already
// applied. The factor is always 1.1038, which is 1.025^4 rounded, so the other arguments should
// suit a 2.5% rate over four years. A missing rate stands for one that varies by year.
household::IncomeStreamRow stream(double today, std::optional<double> rate, int64_t years, double fraction,
                                  double escalated) {
  household::StreamDetail d;
  d.annualTodayDollars = today;
  d.escalationKind = engine::EscalationRule::Kind::fixed;
  d.ratePerYear = rate;
  d.yearsFromToday = years;
  d.factor = 1.1038;
  d.monthFraction = fraction;
  d.escalated = escalated;
  d.amount = escalated;
  household::IncomeStreamRow row;
  row.description = "Pension";
  row.detail = d;
  return row;
}

TEST(TraceArithmetic, RecurringIncomeStreams) {
  projection::YearTrace t;
  // $20,000 at a fixed 2.5% for four years: 20,000 × 1.025^4 = 22,076.26.
  t.incomeDetail.push_back(stream(20000, 0.025, 4, 1, 22076.2578125));
  // Half a year of the first stream: 22,076.2578125 × 0.5.
  t.incomeDetail.push_back(stream(20000, 0.025, 4, 0.5, 11038.12890625));
  // With no single rate to show, the line must use the factor: 10,000 × 1.1038 = 11,038.
  t.incomeDetail.push_back(stream(10000, std::nullopt, 4, 1, 11038));
  const auto sections = stepArithmetic(2, t);
  ASSERT_EQ(sections.size(), 1u);
  const auto& lines = sections[0].lines;
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].value, "$20,000 × (1 + 2.5%)^4 = $22,076");
  EXPECT_EQ(lines[0].hint, "fixed, 2.5%/yr for 4 yrs from today");
  EXPECT_EQ(lines[1].value, "$20,000 × (1 + 2.5%)^4 × 0.50 of the year = $11,038");
  EXPECT_EQ(lines[2].value, "$10,000 × 1.1038 = $11,038");
  EXPECT_EQ(lines[2].hint, "fixed: the rate varies by year, so the compounded factor is shown");
  // The total adds the unrounded amounts, 22,076.26 + 11,038.13 + 11,038 = 44,152.39, and has no
  // hint of its own to check.
  EXPECT_EQ(lines[3].value, "= $44,152");
  EXPECT_TRUE(lines[3].bold);
  // A year without streams gives no section at all, not a heading with a zero total.
  EXPECT_TRUE(stepArithmetic(2, projection::YearTrace{}).empty());
}

TEST(TraceArithmetic, WithdrawalSizingPasses) {
  projection::YearResult y;
  // A reference into y, so the later edits to w change what the next stepDetail call reads.
  projection::WithdrawalSizing& w = y.trace.withdrawalSizing;
  w.budget = 80000;
  w.grossNeed = 50000;
  w.finalNeed = 56000;
  w.target = 56000;
  // One pass: the gross need of 50,000 plus 6,000 makes the 56,000 withdrawal.
  w.iterations = {{1, 6000, 56000}};
  auto rows = stepDetail(10, y, {});
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[1].label, "Iterations (converged in 1 pass)");
  ASSERT_TRUE(rows[1].table.has_value());
  EXPECT_EQ(rows[1].table->rows[0], (std::vector<std::string>{"1", "$6,000", "$56,000"}));
  // The closing line follows one line per pass, so its index moves with their number: 2 after one
  // pass, 4 after three.
  EXPECT_EQ(stepArithmetic(10, y.trace)[0].lines[2].label, "Converged on");

  // The flag selects the wording, so it is cleared along with the new passes. The last two still
  // differ by 400 (57,500 to 57,900), far more than the $1 limit in the hint.
  w.converged = false;
  w.iterations = {{1, 6000, 56000}, {2, 7500, 57500}, {3, 7900, 57900}};
  rows = stepDetail(10, y, {});
  EXPECT_EQ(rows[1].label, "Iterations (did NOT converge — stopped after 3 passes)");
  const auto lines = stepArithmetic(10, y.trace)[0].lines;
  EXPECT_EQ(lines[4].label, "Stopped at");
  EXPECT_EQ(lines[4].hint, "passes did not settle within $1");
}

// The figures must agree with each other, since they are printed as sums: 100,000 - 32,200 =
// 67,800 taxable, of which 24,800 at 10% is 2,480 and the remaining 43,000 at 12% is 5,160,
// together 7,640. Initialization is by position, so a field added or moved in these structs shifts
// the values.
tax::TaxDetail taxDetail() {
  tax::TaxDetail d;
  d.filingStatus = tax::FilingStatus::MarriedFilingJointly;
  d.federal = {100000, 32200, "standard", 67800, {{0.10, 0, 24800, 24800, 2480}, {0.12, 24800, 100800, 43000, 5160}},
               7640,   0,     0,          0,     7640};
  d.state = {"TX", "Texas", false, 0, 0, 0, 0, {}, 0, 0, 0, 0, 0, 0};
  return d;
}

TEST(TraceArithmetic, TaxSections) {
  tax::TaxDetail d = taxDetail();
  auto sections = taxArithmetic(d);
  ASSERT_EQ(sections.size(), 2u);  // federal and the state; no gains, recapture, NIIT or local tax
  EXPECT_EQ(sections[0].lines[2].value, "$100,000 - $32,200 = $67,800");
  EXPECT_EQ(sections[0].lines[3].value, "$24,800 × 10% = $2,480");
  EXPECT_EQ(sections[0].lines[3].label, "10% on $0 – $24,800");
  EXPECT_EQ(sections[0].lines[5].hint, "2 brackets");
  // A state without income tax: one bold line worth nothing.
  EXPECT_EQ(sections[1].heading, "Texas income tax");
  ASSERT_EQ(sections[1].lines.size(), 1u);
  EXPECT_EQ(sections[1].lines[0].label, "No state income tax");
  EXPECT_EQ(sections[1].lines[0].value, "$0");

  // A state schedule $120 above the sum of its bracket lines.
  d.state = {"XX", "Examplestate", true, 90000, 10000, 0, 80000, {{0.05, 0, std::nullopt, 80000, 4000}}, 4120, 0,
             0,    4120,           0,    0};
  // Recomputed before the reference below is taken, as assigning to sections would leave an
  // earlier one dangling. The 120 is the schedule's 4,120 less 80,000 × 5% = 4,000.
  sections = taxArithmetic(d);
  const auto& state = sections.back().lines;
  // Looked up by label, so the check doesn't depend on how many lines come before it.
  const auto schedule =
      std::find_if(state.begin(), state.end(), [](const TraceLine& l) { return l.label == "Tax from the schedule"; });
  ASSERT_NE(schedule, state.end());
  EXPECT_EQ(schedule->hint, "includes $120 from the state's low-income schedule or threshold add-on");
  // A bracket without an upper bound prints "up" in its place.
  EXPECT_EQ(state[3].label, "5% on $0 – up");

  // Without the tax step's detail, step 13 has no arithmetic.
  EXPECT_TRUE(stepArithmetic(13, projection::YearTrace{}).empty());
}

TEST(EngineSteps, SixteenStepsAndTheYearWithoutASurvivorScenario) {
  ASSERT_EQ(engineSteps().size(), 16u);
  // Step n sits at index n - 1; the example-plan test below relies on this when it reads steps[2]
  // as step 3.
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(engineSteps()[i].num, static_cast<int64_t>(i + 1));
  EXPECT_NE(engineSteps()[3].detail.find("§121(b)(4)"), std::string::npos);
  // A default year has no scenario, rentals or trace detail, so each step must explain itself with
  // a placeholder row and not come back empty.
  const projection::YearResult y;
  EXPECT_EQ(stepSummary(1, y).value, "not modeled");
  const auto rows = stepDetail(1, y, {});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].label, "No survivor scenario configured.");
  EXPECT_EQ(stepDetail(3, y, {})[0].label, "No rental properties.");
}

// The sum of the figures the rows (or lines) carry.
template <class Row>
double sumOf(const std::vector<Row>& rows) {
  double s = 0;
  // Rows without an amount count as zero. A total row must therefore leave its amount unset, or it
  // would be added on top of the rows it sums.
  for (const Row& r : rows) s += r.amount.value_or(0);
  return s;
}

TEST(EngineSteps, EveryExamplePlanYearAddsUp) {
  constexpr int64_t kCurrentYear = 2026;
  for (const auto& meta : plan::examplePlanMetas()) {
    const std::string id = meta["id"];
    const engine::EnginePlan plan = engine::compilePlan(plan::buildExamplePlan(id, "2026-05-01T09:30:00.000Z"));
    engine::SimulateOptions options;
    options.currentYear = kCurrentYear;
    options.validateInput = false;
    // The checks below read y.trace, which this option asks the simulation to record.
    options.trace = true;
    const engine::SimulationResult result = engine::simulate(plan, options);
    for (const projection::YearResult& y : result.yearResults) {
      const std::string where = id + " " + std::to_string(y.year);
      // The view is given a pointer to the plan's property data, so plan has to stay alive while
      // the view is built.
      const EngineYearView view = engineYearView(y, {&plan.property, kCurrentYear});
      // Fatal, because the fixed indexes below reach up to 15.
      ASSERT_EQ(view.steps.size(), 16u);
      const auto& steps = view.steps;
      // 3: the rentals' contributions are the year's rental income.
      EXPECT_NEAR(sumOf(steps[2].rows), y.income.byCategory[static_cast<int>(engine::IncomeCategory::rental)], 1)
          << where;
      // 6: Part B and Part D surcharges make the year's surcharge.
      if (y.trace.irmaaDetail) {
        // Checked only in years that have surcharge detail; at(0) throws if the step then has no
        // section, where operator[] would be undefined behaviour.
        EXPECT_NEAR(sumOf(steps[5].sections.at(0).lines), y.trace.irmaaDetail->annualSurcharge, 1) << where;
      }
      // 9: each person's distribution makes the floor.
      if (!y.trace.rmdDetail.empty()) { EXPECT_NEAR(sumOf(steps[8].rows), y.rmdFloor, 1) << where; }
      // 10: the last pass is the need the sizing settled on: passes are kept in whole
      // dollars and settle within $1 of each other, so within $2.
      const auto& passes = y.trace.withdrawalSizing.iterations;
      if (!passes.empty()) { EXPECT_NEAR(passes.back().withdrawal, y.trace.withdrawalSizing.finalNeed, 2) << where; }
      // 13 and 16: the final tax rows and the net-worth rows add up to their totals.
      EXPECT_NEAR(sumOf(steps[12].rows), y.tax.total, 1) << where;
      EXPECT_NEAR(sumOf(steps[15].rows), y.endingNetWorth, 1) << where;
    }
  }
}

}  // namespace
}  // namespace vel::reports
