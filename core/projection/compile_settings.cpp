// The plan's tax settings and retirement settings as the projection reads them.
#include <algorithm>
#include <variant>

#include "lib/calendar.hpp"
#include "projection/compile.hpp"

namespace vel::engine {

namespace {

std::optional<tax::LocalTax> localTax(const std::optional<plan::LocalTax>& l) {
  // An absent local tax stays nullopt, which keeps it distinct from a record with a zero rate and
  // no brackets.
  if (!l) return std::nullopt;
  tax::LocalTax out;
  out.name = l->name;
  out.flatRate = l->flatRate;
  for (const auto& b : l->brackets) out.brackets.push_back({b.min, b.rate});
  return out;
}

tax::TaxConfig taxConfig(const plan::TaxConfig& t) {
  tax::TaxConfig c;
  // Crosses from the plan's enum to the tax module's by way of the text id, so both sides must
  // agree on the spelling.
  c.filingStatus = tax::filingStatusFromText(plan::toString(t.filingStatus));
  c.state = t.state;
  c.mfsLivedApartAllYear = t.mfsLivedApartAllYear;
  const plan::ItemizedDeductions& i = t.itemizedDeductions;
  c.itemizedDeductions.enabled = i.enabled;
  c.itemizedDeductions.mortgageInterestPaid = i.mortgageInterestPaid;
  c.itemizedDeductions.mortgageAcquisitionDebt = i.mortgageAcquisitionDebt;
  c.itemizedDeductions.propertyTaxPaid = i.propertyTaxPaid;
  c.itemizedDeductions.charitableGiving = i.charitableGiving;
  c.itemizedDeductions.medicalExpenses = i.medicalExpenses;
  c.itemizedDeductions.localSalesTaxRate = i.localSalesTaxRate;
  c.county = localTax(t.county);
  c.city = localTax(t.city);
  return c;
}

std::vector<Bucket> bucketOrder(const std::vector<plan::Bucket>& order) {
  std::vector<Bucket> out;
  // Keeps the plan's order and any repeats, but leaves out a bucket whose id bucketFromId does not
  // know, so the result can be shorter than the input.
  for (plan::Bucket b : order)
    if (auto bucket = bucketFromId(std::string(plan::toString(b)))) out.push_back(*bucket);
  return out;
}

WithdrawalStrategy withdrawalStrategy(const plan::WithdrawalStrategy& w) {
  using Kind = WithdrawalStrategy::Kind;
  WithdrawalStrategy s;
  if (const auto* y = std::get_if<plan::YearlyOverrideWithdrawal>(&w.value)) {
    s.kind = Kind::yearlyOverride;
    s.order = bucketOrder(y->default_);
    for (const auto& o : y->overrides) s.overrides.push_back({o.year, bucketOrder(o.order)});
  } else if (const auto* b = std::get_if<plan::BracketTargetingWithdrawal>(&w.value)) {
    s.kind = Kind::bracketTargeting;
    s.fillThroughRate = b->fillThroughRate;
    // primarySource needs a value, so an unknown id becomes taxable here instead of being left out
    // as in bucketOrder.
    s.primarySource = bucketFromId(std::string(plan::toString(b->primarySource))).value_or(Bucket::taxable);
    s.thenOrder = bucketOrder(b->thenOrder);
  } else {
    s.order = bucketOrder(std::get<plan::FixedOrderWithdrawal>(w.value).order);
  }
  // Runs after the branches because it reads what they set. The primary source goes in ahead of
  // thenOrder, so two buckets in thenOrder add three entries in all; a bucket named in both places
  // appears twice.
  s.bracketOrder.push_back(s.primarySource);
  s.bracketOrder.insert(s.bracketOrder.end(), s.thenOrder.begin(), s.thenOrder.end());
  return s;
}

SpendingPolicySettings spendingPolicy(const plan::SpendingPolicy& policy) {
  using Kind = SpendingPolicySettings::Kind;
  SpendingPolicySettings s;
  // Each branch sets the kind and the fields its policy has, and the rest keep their defaults. The
  // chain has no final else, so a policy type without a branch would compile and keep the default
  // kind.
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, plan::FourPercentRuleSpending>) {
          s.kind = Kind::fourPercentRule;
          s.initialRate = v.initialRate;
        } else if constexpr (std::is_same_v<T, plan::VpwSpending>) {
          s.kind = Kind::vpw;
        } else if constexpr (std::is_same_v<T, plan::GuytonKlingerSpending>) {
          s.kind = Kind::guytonKlinger;
          s.prosperityThreshold = v.prosperityThreshold;
          s.capitalPreservationThreshold = v.capitalPreservationThreshold;
          s.adjustmentPct = v.adjustmentPct;
        } else if constexpr (std::is_same_v<T, plan::ConsumptionSmoothingSpending>) {
          s.kind = Kind::consumptionSmoothing;
          s.standardPerAdultYearToday = v.standardPerAdultYearToday;
          s.sharedLivingFactor = v.sharedLivingFactor;
        } else if constexpr (std::is_same_v<T, plan::AdaptiveStandardSpending>) {
          // Takes the living-standard fields that consumptionSmoothing reads and the threshold
          // fields that guytonKlinger reads, and adds maxCutPct. A change to how either group is
          // read may be needed here too.
          s.kind = Kind::adaptiveStandard;
          s.standardPerAdultYearToday = v.standardPerAdultYearToday;
          s.sharedLivingFactor = v.sharedLivingFactor;
          s.maxCutPct = v.maxCutPct;
          s.prosperityThreshold = v.prosperityThreshold;
          s.capitalPreservationThreshold = v.capitalPreservationThreshold;
          s.adjustmentPct = v.adjustmentPct;
        } else if constexpr (std::is_same_v<T, plan::RiskBasedSpending>) {
          s.kind = Kind::riskBased;
          s.cutTriggerRisk = v.cutTriggerRisk;
          s.raiseTriggerRisk = v.raiseTriggerRisk;
          s.postureRisk = v.postureRisk;
          s.gapClosePct = v.gapClosePct;
          s.minChangePct = v.minChangePct;
          // The scope is reduced to a yes or no: a cut scope other than wholeBudget gives false.
          s.wholeBudgetScope = v.cutScope == plan::RiskCutScope::wholeBudget;
        }
      },
      policy.value);
  return s;
}

}  // namespace

// p.persons has to be filled before this runs, since the survivor scenario looks up its person
// there. Lists such as marketShocks and children are appended to, not replaced, so a second call
// on the same p would repeat their entries.
void compileSettings(const plan::Plan& plan, EnginePlan& p) {
  p.filingStatus = std::string(plan::toString(plan.taxes.filingStatus));
  p.taxes = taxConfig(plan.taxes);
  // The state is held twice, here and in p.taxes.state, so code that changes one must change the
  // other.
  p.stateCode = plan.taxes.state;

  const plan::RetirementSettings& ret = plan.retirement;
  p.startYear = ret.startYear;
  p.horizonYears = ret.horizonYears;
  p.simulateFromCurrentYear = ret.simulateFromCurrentYear;
  p.targetReturn = rateTableOf(ret.targetReturn);
  p.inflation = rateTableOf(ret.inflation);
  p.socialSecurityCola = rateTableOf(ret.socialSecurityCola);
  p.healthInflationRate = ret.healthInflationRate;
  p.uniformInflation = ret.budgetInflationMode == plan::BudgetInflationMode::uniform;
  // The pointer is tested first, so enabled is read from a curve that exists. A disabled curve
  // adds no points, even when the plan lists some.
  if (const plan::SpendingPhaseCurve* curve = ret.spendingPhaseCurve.value(); curve && curve->enabled) {
    for (const plan::SpendingPhasePoint& point : curve->points)
      p.spendingPhaseCurve.emplace_back(point.yearsIntoRetirement, point.multiplier);
    // Orders the points by years into retirement, whatever their order in the plan. stable_sort
    // keeps points with the same year as listed: 10, 0, 10 becomes 0 and then the two 10s in their
    // first order.
    std::stable_sort(p.spendingPhaseCurve.begin(), p.spendingPhaseCurve.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  p.advisoryFeeRate = ret.advisoryFeeRate.value_or(0);
  // Without rates in the plan the values already in p stand, and likewise for the volatilities
  // below. The three go in by position: stocks, bonds, cash.
  if (ret.assetClassRates)
    p.assetClassRates = {ret.assetClassRates->stocks, ret.assetClassRates->bonds, ret.assetClassRates->cash};
  if (ret.assetClassVolatility)
    p.assetClassVolatility = {ret.assetClassVolatility->stocks, ret.assetClassVolatility->bonds,
                              ret.assetClassVolatility->cash};
  for (const auto& s : ret.marketShocks) p.marketShocks.push_back({s.year, s.dropPct});
  p.strategy = withdrawalStrategy(ret.withdrawalStrategy);
  p.policy = spendingPolicy(ret.spendingPolicy);
  p.protectEssentials = ret.protectEssentials.value_or(false);
  p.setAsideToday = ret.setAsideTodayDollars;
  if (ret.survivorScenario) {
    EnginePlan::SurvivorScenario sc;
    sc.deceasedId = std::string(plan::toString(ret.survivorScenario->deceasedId));
    sc.year = ret.survivorScenario->deceasedYear;
    sc.applySsaSurvivorBenefit = ret.survivorScenario->applySSASurvivorBenefit;
    // An index of 0 or more passes unchanged, and any negative result becomes -1. The lookup needs
    // deceasedId, so that is set first.
    sc.deceased = std::max(-1, ownerIndex(sc.deceasedId, p.persons));
    p.deceasedYear = sc.year;
    p.survivor = sc;
  }
  p.taxExemptInterestToday = ret.taxExemptInterestAnnualTodayDollars;
  p.ssReduction = {ret.ssReduction.enabled, ret.ssReduction.startYear, ret.ssReduction.percentReduction};
  p.earningsTestAnnualLimit = ret.ssaEarningsTestAnnualLimit;
  p.earningsTestFraYearLimit = ret.ssaEarningsTestFraYearLimit;
  for (const auto& m : ret.priorYearMagi) p.priorYearMagi.push_back({m.year, m.magi});
  p.surplusSavingsBucket = std::string(plan::toString(ret.surplusSavingsBucket));

  for (const auto& c : plan.children) {
    ssa::ChildInput child;
    child.id = c.id;
    child.name = c.name;
    child.dateOfBirth = c.dateOfBirth;
    // Stays unset when the plan names no record, rather than becoming empty text.
    if (c.benefitOnRecordOf) child.benefitOnRecordOf = std::string(plan::toString(*c.benefitOnRecordOf));
    child.disabilityBeganBeforeAdulthood = c.disabilityBeganBeforeAdulthood;
    child.inSecondarySchoolUntil = c.inSecondarySchoolUntil;
    p.children.push_back(std::move(child));
  }
}

}  // namespace vel::engine
