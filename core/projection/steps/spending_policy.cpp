#include "projection/steps/spending_policy.hpp"

#include <algorithm>

#include "lib/schedule.hpp"
#include "projection/steps/growth.hpp"

namespace vel::engine {

double spendingBudget(const EnginePlan& p, const SimulateOptions& opt, int64_t year, int64_t currentYear,
                      const SpendingInput& input, SpendingPolicyState& state, YearResult& row) {
  const Budget& b = input.lines;
  const OtherCosts& other = input.other;
  const double lineItem = b.total + input.irmaaCost + other.total;
  SpendingPolicyInputs in;
  in.year = year;
  in.currentYear = currentYear;
  in.lineItemBudget = lineItem;
  using K = SpendingPolicySettings::Kind;
  const K kind = p.policy.kind;
  if (kind == K::consumptionSmoothing || kind == K::adaptiveStandard || kind == K::riskBased)
    in.optionalLifestyleBudget = b.optionalPlanLines + other.optionalLifestyle;
  in.startingPortfolio = input.startingPortfolio;
  in.currentPortfolio = input.portfolio;
  in.priorYearBudget = state.priorYearBudget;
  in.priorLineItemBudget = state.priorLineItem;
  in.priorScheduledLayer = state.priorLayer;
  in.pinnedInitialRate = state.pinnedRate;
  in.priorYearReturn = state.priorReturn;
  in.inflationRate = rateForYearOffset(p.inflation, year - p.startYear);
  in.primaryAge = p.persons.empty() ? 65 : static_cast<double>(row.ages.primary);
  in.priorStandardMultiplier = state.priorMultiplier;
  in.riskSurface = opt.riskSurface;
  in.planRisk = opt.planRisk;
  in.equityShare = planEquityShare(p, year);
  in.noteFigures = opt.policyNoteFigures;
  const double growth = opt.riskGrowthBaseline ? realDrawGrowthFromBaseline(p, *opt.riskGrowthBaseline, year) : 0;
  if (opt.riskGrowthBaseline) in.realDrawGrowth = growth;
  if (state.trailingCount == 3)
    in.trailingPortfolioDraw = projectTrailingDraw(
        (state.trailing[0] + state.trailing[1] + state.trailing[2]) / 3 * state.priceIndex, growth, 3);
  PolicyPlanFacts facts{p.startYear, p.horizonYears, static_cast<int>(p.persons.size()), p.deceasedYear, p.inflation};
  SpendingPolicyOutcome outcome = applySpendingPolicy(p.policy, facts, in);
  state.priorYearBudget = outcome.effectiveBudget;
  state.priorLineItem = lineItem;
  state.priorLayer = outcome.scheduledLayer;
  if (outcome.standardMultiplier) state.priorMultiplier = outcome.standardMultiplier;
  if (!state.pinnedRate && year >= p.startYear && outcome.guardrails)
    state.pinnedRate = outcome.guardrails->initialRate;
  double budget = outcome.effectiveBudget;
  if (p.protectEssentials) {
    const double optionalDollars = b.optional + other.optional;
    const double essentialShare = lineItem == 0 ? 1 : std::max(0.0, (lineItem - optionalDollars) / lineItem);
    if (input.grossIncome + input.portfolio < budget) budget *= essentialShare;
  }
  const double scale = lineItem == 0 ? 1 : budget / lineItem;
  BudgetDetail& detail = row.trace.budgetDetail;
  detail.base = b.base * scale;
  detail.irmaa = input.irmaaCost * scale;
  detail.medical = other.medical * scale;
  detail.ltc = other.ltc * scale;
  detail.oneTime = other.oneTime * scale;
  detail.education = other.education.totalAnnual * scale;
  detail.dependentSupport = other.dependentSupport * scale;
  detail.vehicle = other.vehicle * scale;
  detail.policyPremiums = other.policyPremiums * scale;
  detail.vehiclePayments = other.vehiclePayments * scale;
  detail.vehicleOperating = other.vehicleOperating * scale;
  detail.mortgage = b.mortgage * scale;
  detail.debt = b.debt * scale;
  detail.total = budget;
  detail.lineItemTotal = lineItem;
  detail.byCategory.entries.clear();
  for (const BudgetLineAmount& e : input.entries) {
    if (e.isDebtPayment || e.id.ends_with("::mortgage")) continue;
    if (double* sum = detail.byCategory.find(e.category)) *sum += e.annual;
    else detail.byCategory.set(e.category, e.annual);
  }
  for (auto& [category, sum] : detail.byCategory) sum *= scale;
  row.trace.withdrawalSizing.budget = budget;
  row.budget = budget;
  if (outcome.note || outcome.guardrails) row.spendingPolicy = std::move(outcome);
  return budget;
}

void recordYearDraw(const EnginePlan& p, int64_t year, double actualWithdrawal, SpendingPolicyState& state) {
  state.trailing[0] = state.trailing[1];
  state.trailing[1] = state.trailing[2];
  state.trailing[2] = actualWithdrawal / state.priceIndex;
  state.trailingCount = std::min(3, state.trailingCount + 1);
  state.priceIndex = carryForward(state.priceIndex, p.inflation, p.startYear, year, year + 1);
}

}  // namespace vel::engine
