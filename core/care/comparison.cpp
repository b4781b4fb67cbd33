#include "care/comparison.hpp"

#include <algorithm>
#include <map>
#include <string>

#include "decisions/estate.hpp"
#include "decisions/frame.hpp"
#include "decisions/living_standard.hpp"
#include "lib/error.hpp"
#include "plan/load.hpp"
#include "projection/compile.hpp"
#include "projection/result_checks.hpp"
#include "rules/household/costs.hpp"

namespace vel::care {
namespace {

// A variant plan document read back through the plan schema; the variants are built
// from a plan that passed it, so an issue here is the variant's own fault.
plan::Plan typedPlan(const Json& document) {
  schema::Context ctx;
  plan::PlanParse parsed = plan::parsePlanDocument(document, ctx);
  if (!parsed.plan) throw Error(plan::planIssuesReport(parsed.issues));
  return std::move(*parsed.plan);
}

// One variant of the comparison, compiled and projected once.
struct Projected {
  plan::Plan plan;
  engine::EnginePlan compiled;
  engine::SimulationResult result;
};

Projected project(const Json& document, const decisions::SearchContext& ctx) {
  Projected p{typedPlan(document), {}, {}};
  p.compiled = engine::compilePlan(p.plan);
  decisions::SearchProgress progress(ctx, 1);
  p.result = decisions::projectCompiled(p.compiled, ctx, progress);
  return p;
}

double deflated(const engine::EnginePlan& plan, double amount, int64_t year, int64_t currentYear) {
  return amount / engine::inflationFactorToYear(plan.inflation, plan.startYear, year, currentYear);
}

// The standard per adult the plan sustains (0 when even essentials run out), with the
// bequest floor when one is given.
decisions::LivingStandardResult solve(const plan::Plan& plan, const decisions::SearchContext& ctx,
                                      const CareComparisonArgs& args, double floorTodayDollars = 0) {
  return decisions::solveLivingStandard(plan, ctx, args.sharedLivingFactor, floorTodayDollars);
}
double standardOf(const decisions::LivingStandardResult& r) {
  return r.floorInfeasible ? 0 : r.standardPerAdultYearToday;
}

// What the household leaves in the projection's last year: the estate plus the death
// benefit the option still pays, less federal estate tax, in today's dollars.
LegacyOutcome legacyAtPlanEnd(const Projected& p, const refdata::RefDataHandle& refData, int64_t currentYear,
                              double deathBenefit) {
  LegacyOutcome out;
  if (p.result.yearResults.empty()) {
    out.year = p.plan.retirement.startYear;
    return out;
  }
  const engine::YearResult& last = p.result.yearResults.back();
  const double extra = std::max(0.0, deathBenefit);
  const double gross = std::max(0.0, engine::estateValue(last)) + extra;
  const decisions::EstateExemption exemption = decisions::estateExemptionFor(p.plan, refData);
  const double tax = std::max(0.0, gross - exemption.exemption) * exemption.topRate;
  out.year = last.year;
  out.grossTodayDollars = deflated(p.compiled, gross, last.year, currentYear);
  out.estateTaxTodayDollars = deflated(p.compiled, tax, last.year, currentYear);
  out.netTodayDollars = deflated(p.compiled, gross - tax, last.year, currentYear);
  out.deathBenefitTodayDollars = deflated(p.compiled, extra, last.year, currentYear);
  return out;
}

// Lifetime income tax and Medicare surcharges, each year in today's dollars.
double taxAndIrmaaToday(const Projected& p, int64_t currentYear) {
  double total = 0;
  for (const engine::YearResult& y : p.result.yearResults)
    total += deflated(p.compiled, y.tax.total + y.irmaa.surchargeAnnual, y.year, currentYear);
  return total;
}

bool isCouple(const plan::Plan& plan) { return plan.individuals.size() >= 2; }

decisions::SearchContext contextFor(const refdata::RefDataHandle& refData, const CareComparisonArgs& args) {
  decisions::SearchContext ctx;
  ctx.refData = refData;
  ctx.currentYear = args.currentYear;
  return ctx;
}

// The survivor variant: the person cared for dies as care ends and the option's death
// benefit left after care goes to the survivor.
Json survivorVariant(const Json& document, const FundingOption& option, const CareComparisonArgs& args,
                     double insurancePaid) {
  return careVariantPlan(document, option, args, {true, deathBenefitAfterCare(option, insurancePaid)});
}

}  // namespace

double insuranceBenefitsPaid(const Json& planDocument, const FundingOption& option, const CareComparisonArgs& args) {
  // Only the option's own benefit reduces its death benefit, so the household's other
  // cover is left out here.
  Json alone = planDocument;
  alone["ltcScenarios"] = Json::array();
  const engine::EnginePlan compiled = engine::compilePlan(careVariantPlan(alone, option, args, {true, std::nullopt}));
  const CareTiming timing = careTiming(compiled, args.currentYear, args.forIndividual, args.scenario.durationYears);
  const std::string id = "ltc-compare-" + option.key;
  std::map<std::string, double> paidSoFar;
  double paid = 0;
  for (int64_t year = timing.startYear; year < timing.endYearExclusive; ++year)
    for (const engine::LtcRow& row :
         engine::ltcCostsForYear(compiled.costs, year, args.currentYear, paidSoFar).byScenario)
      if (row.id == id) paid += row.insuranceBenefitAnnual;
  return paid;
}

CareFundingOutcome compareCareFunding(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                      const FundingOption& option, const CareComparisonArgs& args) {
  const decisions::SearchContext ctx = contextFor(refData, args);
  const Json document = plan::toJson(plan);
  const Projected without = project(careVariantPlan(document, option, args, {false, std::nullopt}), ctx);
  const Projected with = project(careVariantPlan(document, option, args, {true, std::nullopt}), ctx);

  CareFundingOutcome out;
  out.standardNoCareEvent = standardOf(solve(without.plan, ctx, args));
  const decisions::LivingStandardResult withCare = solve(with.plan, ctx, args);
  out.standardWithCare = standardOf(withCare);
  out.infeasible = withCare.floorInfeasible;

  const engine::EssentialsFloorCheck floor =
      engine::checkEssentialsFloor(with.compiled, with.compiled.costs, engine::resultRowFacts(with.result),
                                   with.result.summary.moneyLastedFullHorizon, args.currentYear);
  out.essentialsCoveredWithCare = floor.floorHeldFullHorizon;
  out.firstEssentialsBreachYear = floor.firstFloorBreachYear;

  const double paid = insuranceBenefitsPaid(document, option, args);
  out.legacyNoCareEvent = legacyAtPlanEnd(without, refData, args.currentYear, deathBenefitAfterCare(option, 0));
  out.legacyAfterCare = legacyAtPlanEnd(with, refData, args.currentYear, deathBenefitAfterCare(option, paid));

  if (isCouple(plan)) {
    const Projected survivor = project(survivorVariant(document, option, args, paid), ctx);
    out.survivorStandard = standardOf(solve(survivor.plan, ctx, args));
    // The death benefit is already in the survivor's accounts.
    out.legacyAfterCareWithSurvivor = legacyAtPlanEnd(survivor, refData, args.currentYear, 0);
  }
  if (const double goal = decisions::bequestGoalAmount(plan); goal > 0)
    out.standardPreservingLegacy = standardOf(solve(with.plan, ctx, args, goal));
  out.taxAndIrmaaToFundCare =
      std::max(0.0, taxAndIrmaaToday(with, args.currentYear) - taxAndIrmaaToday(without, args.currentYear));
  if (option.lumpSumFromPortfolio && option.kind != refdata::FundingOptionKind::traditional)
    out.lumpSumShortfall = std::max(0.0, *option.lumpSumFromPortfolio - 0.99 * afterTaxFunds(document));
  return out;
}

CareCostAnswer solveCareAnswer(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                               const CareComparisonArgs& args, const FundingOption& option) {
  const engine::EnginePlan compiled = engine::compilePlan(plan);
  const CareCostToday cost =
      careCostTodayDollars(compiled, args.currentYear, args.forIndividual, args.scenario, args.careInflationPct);
  CareCostAnswer out;
  out.amountTodayDollars = cost.amountTodayDollars;
  out.shareOfPortfolio = cost.shareOfPortfolio;
  out.careStartAge = cost.timing.startAge;
  out.careStartYear = cost.timing.startYear;
  out.yearsModeled = cost.timing.yearsModeled;
  if (isCouple(plan)) {
    // Of the whole comparison only the survivor's standard is read here, so only it is solved.
    const decisions::SearchContext ctx = contextFor(refData, args);
    const Json document = plan::toJson(plan);
    out.survivorStandardAfter = standardOf(solve(
        typedPlan(survivorVariant(document, option, args, insuranceBenefitsPaid(document, option, args))), ctx, args));
    out.survivorStandardBefore =
        standardOf(solve(typedPlan(careVariantPlan(document, option, args, {false, 0.0})), ctx, args));
  }
  return out;
}

}  // namespace vel::care
