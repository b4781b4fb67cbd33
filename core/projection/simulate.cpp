#include "projection/simulate.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "lib/dmath.hpp"
#include "lib/error.hpp"
#include "lib/reused_list.hpp"
#include "lib/text.hpp"
#include "projection/run.hpp"
#include "projection/run_tables.hpp"
#include "projection/steps/budget.hpp"
#include "projection/steps/growth.hpp"
#include "refdata/overrides.hpp"
#include "rules/benefits/aca.hpp"
#include "rules/benefits/irmaa.hpp"
#include "rules/benefits/medicaid.hpp"
#include "rules/benefits/rmd.hpp"
#include "rules/household/income.hpp"
#include "rules/household/income_riders.hpp"
#include "rules/ssa/formulas.hpp"
#include "rules/tax/annual.hpp"
#include "rules/tax/federal.hpp"
#include "rules/tax/gains.hpp"
#include "rules/tax/payroll.hpp"
#include "rules/tax/social_security.hpp"
#include "rules/tax/state.hpp"
#include "rules/tax/state_finish.hpp"

namespace vel::engine {

std::optional<double> allocationEquityShare(const EnginePlan& plan, int64_t year) {
  return planEquityShare(plan, year);
}

double portfolioEquityShare(const EnginePlan& plan, int64_t year) {
  // A portfolio of unknown mix is read as 60/40.
  return allocationEquityShare(plan, year).value_or(0.6);
}

std::vector<BudgetLineAmount> budgetAmountsForYear(const EnginePlan& plan, int64_t year, int64_t currentYear) {
  std::vector<BudgetLineAmount> lines;
  budgetForYear(plan, year, currentYear, &lines);
  return lines;
}

BudgetLinesSplit budgetLinesForYear(const EnginePlan& plan, int64_t year, int64_t currentYear) {
  const Budget b = budgetForYear(plan, year, currentYear);
  return {b.total, b.required, b.optional};
}

int64_t firstSimulatedYear(const EnginePlan& plan, int64_t currentYear) {
  return plan.startYear < currentYear || plan.simulateFromCurrentYear ? currentYear : plan.startYear;
}

double projectTrailingDraw(double amount, double growth, int window) {
  // The growth axis of the risk surface runs from −6 % to +5 %.
  const double g = std::clamp(growth, -0.06, 0.05);
  return amount * dmath::pow(1 + g, static_cast<double>(window + 1) / 2);
}

double realDrawGrowthFromBaseline(const EnginePlan& plan, const SimulationResult& baseline, int64_t fromYear) {
  const YearResult* first = nullptr;
  const YearResult* last = nullptr;
  int count = 0;
  for (const YearResult& r : baseline.yearResults) {
    if (r.year < fromYear || r.withdrawalShortfall > 0.5 || !(r.actualWithdrawal > 0.5)) continue;
    if (!first) first = &r;
    last = &r;
    ++count;
  }
  if (count < 2) return 0;
  const double span = static_cast<double>(last->year - first->year);
  const double firstDraw = std::max(0.0, first->actualWithdrawal);
  if (!(span > 0) || !(firstDraw > 0)) return 0;
  const double r = rateForYearOffset(plan.inflation, 0);
  const double deflated = last->actualWithdrawal / dmath::pow(1 + r, span);
  if (!(deflated > 0)) return -1;
  return dmath::pow(deflated / firstDraw, 1 / span) - 1;
}

void checkSaleYears(const EnginePlan& plan) {
  const int64_t lastYear = plan.startYear + plan.horizonYears - 1;
  std::string problems;
  for (const auto& s : plan.saleYears)
    if (s.saleYear > lastYear)
      problems += std::string("\n  - ") + (s.rental ? "Rental '" : "Home '") + s.description + "' sale year " +
                  std::to_string(s.saleYear) + " is past the planning horizon (" + std::to_string(lastYear) + ").";
  if (!problems.empty()) throw Error("simulate: plan validation failed:" + problems);
}

EnginePlan movedToCurrentYear(const EnginePlan& plan, int64_t currentYear) {
  EnginePlan moved = plan;
  if (plan.startYear < currentYear) {
    moved.horizonYears = std::max<int64_t>(1, plan.horizonYears - (currentYear - plan.startYear));
    moved.startYear = currentYear;
  }
  return moved;
}

SimulationResult simulate(const EnginePlan& original, const SimulateOptions& options) {
  const int64_t currentYear =
      options.currentYear    ? *options.currentYear
      : original.updatedYear ? *original.updatedYear
                             : throw Error("simulate: the plan has no meta.updatedAt and no currentYear was given.");

  // Risk-based rails: a baseline run without rails first, then the real run.
  if (original.policy.kind == SpendingPolicySettings::Kind::riskBased && options.riskSurface &&
      !options.riskGrowthBaseline) {
    SimulateOptions base = options;
    base.riskSurface = nullptr;
    base.validateInput = false;
    base.planRisk = nullptr;
    const SimulationResult baseline = simulate(original, base);
    std::shared_ptr<const PlanRiskView> risk;
    if (options.computePlanRisk) {
      try {
        risk = options.computePlanRisk(baseline);
      } catch (...) {
        risk.reset();  // the rails then fall back to the surface alone
      }
    }
    SimulateOptions real = options;
    real.riskGrowthBaseline = &baseline;
    real.planRisk = risk.get();
    return simulate(original, real);
  }

  const int64_t first = firstSimulatedYear(original, currentYear);
  const EnginePlan* plan = &original;
  EnginePlan moved;
  if (original.startYear < currentYear) {
    moved = original;
    moved.horizonYears = std::max<int64_t>(1, original.horizonYears - (currentYear - original.startYear));
    moved.startYear = currentYear;
    plan = &moved;
  }
  if (options.validateInput) checkSaleYears(*plan);
  // The plan's own corrections to the reference data act on the whole run.
  const refdata::RefDataHandle base = options.refData ? options.refData : refdata::bundledRefData();
  const refdata::RefDataHandle ref = applyPlanRefDataOverrides(base, plan->loopTax.refDataOverrides);
  if (ref == base) return Run(*plan, options, currentYear, first).run();
  SimulateOptions corrected = options;
  corrected.refData = ref;
  return Run(*plan, corrected, currentYear, first).run();
}

std::string simulationResultText(const SimulationResult& r) {
  std::string out;
  appendSimulationResultText(out, r);
  return out;
}

void appendSimulationResultText(std::string& out, const SimulationResult& r) {
  // Some 3 KB a year without the trace, 10 to 15 KB with it. Room for the most is
  // taken at once: growing the text as it is written would copy it each time, and
  // room never written costs no memory.
  out.reserve(out.size() + 1024 + r.yearResults.size() * 16384);
  projection::writeJson(out, r);
}

}  // namespace vel::engine
