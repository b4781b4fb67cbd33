#include "projection/loop_tax.hpp"

#include <algorithm>

#include "plan/plan.gen.hpp"
#include "projection/compile.hpp"
#include "refdata/overrides.hpp"

namespace vel::engine {

std::string_view rothStrategyId(RothConversionSettings::Strategy s) {
  switch (s) {
    case RothConversionSettings::Strategy::fillBracket: return "fillBracket";
    case RothConversionSettings::Strategy::fillIrmaaThreshold: return "fillIrmaaThreshold";
    default: return "none";
  }
}

LoopTaxPlan compileLoopTaxPlan(const plan::Plan& plan, const std::vector<std::string>& accountIds) {
  LoopTaxPlan p;
  Json overrides = plan::toJson(plan.settings.referenceDataUpdates.overrides);
  if (hasRefDataOverrides(overrides)) p.refDataOverrides = std::move(overrides);
  p.state = plan.taxes.state;
  const plan::RetirementSettings& ret = plan.retirement;
  const plan::PlanSettings& settings = plan.settings;

  for (const auto& ind : plan.individuals) {
    const plan::VaCoverage& va = ind.vaCoverage;
    p.medicare.individuals.push_back({std::string(plan::toString(ind.id)), ind.dateOfBirth, va.enabled,
                                      va.defersMedicarePartB, va.defersMedicarePartD});
    PreMedicarePerson pm;
    pm.oopAnnualToday = optionalOf(ind.preMedicareOopAnnualTodayDollars);
    pm.employerPremiumMonthly = optionalOf(ind.preMedicareEmployerPremiumMonthly);
    pm.vaEnabled = va.enabled;
    pm.vaCopayAnnualToday = va.annualCopayTodayDollars;
    p.preMedicare.push_back(pm);
  }
  if (const auto& survivor = ret.survivorScenario) {
    p.deceasedId = std::string(plan::toString(survivor->deceasedId));
    p.medicare.survivorDeceasedId = p.deceasedId;
    p.medicare.survivorDeceasedYear = survivor->deceasedYear;
  }
  p.medicare.employerHealthCoverage = ret.employerHealthCoverage;
  p.medicare.mfsLivedApartAllYear = plan.taxes.mfsLivedApartAllYear;

  p.cobra.enabled = settings.cobra.enabled;
  p.cobra.startYear = settings.cobra.startYear;
  p.cobra.months = settings.cobra.months;
  p.cobra.monthlyPremiumToday = settings.cobra.monthlyPremiumTodayDollars;
  p.aca.enabled = settings.acaSubsidy.enabled;
  p.aca.householdSize = static_cast<double>(settings.acaSubsidy.householdSize);
  p.aca.benchmarkPremiumMonthly = settings.acaSubsidy.benchmarkPremiumMonthly;
  p.aca.enhancedSubsidies = settings.acaSubsidy.enhancedSubsidies;
  p.preMedicareOopAnnualToday = settings.preMedicareOopAnnualTodayDollars;
  for (const auto& line : plan.medical.combined)
    if (line.id == "med-pre-medicare-premium") {
      p.defaultEmployerPremiumMonthly = line.frequency == plan::Frequency::annual ? line.amount / 12 : line.amount;
      break;
    }

  const plan::RothConversionSettings& roth = ret.rothConversion;
  using S = RothConversionSettings::Strategy;
  p.roth.strategy = roth.strategy == plan::RothConversionStrategy::fillBracket          ? S::fillBracket
                    : roth.strategy == plan::RothConversionStrategy::fillIrmaaThreshold ? S::fillIrmaaThreshold
                                                                                        : S::none;
  p.roth.targetRate = roth.targetRate;
  p.roth.targetIrmaaTier = roth.targetIrmaaTier;
  p.roth.irmaaSafetyBuffer = static_cast<double>(roth.irmaaSafetyBuffer);
  p.roth.startYear = roth.startYear;
  p.roth.stopYear = roth.stopYear;
  p.roth.annualCapToday = roth.annualCapTodayDollars;

  tax::AnnualTaxSettings& ts = p.taxSettings;
  ts.qcdEnabled = ret.qcd.enabled;
  ts.qcdAnnualAmount = ret.qcd.annualAmount;
  ts.taxLossHarvestingEnabled = ret.taxLossHarvesting.enabled;
  ts.includeOrdinaryIncomeOffset = ret.taxLossHarvesting.includeOrdinaryIncomeOffset;
  ts.assumedOffsetRate = ret.taxLossHarvesting.assumedOffsetRate;
  ts.gainsHarvestingEnabled = ret.gainsHarvesting.enabled;
  for (const auto& g : plan.lifetimeGifts) {
    tax::LifetimeGiftForTax gift;
    gift.enabled = g.enabled;
    gift.startYear = static_cast<double>(g.startYear);
    gift.stopYear = optionalNumber(g.stopYear);
    const std::string source = g.sourceAccountId.value_or("");
    const auto at = std::find(accountIds.begin(), accountIds.end(), source);
    gift.sourceAccount = source.empty() || at == accountIds.end() ? -1 : static_cast<int>(at - accountIds.begin());
    gift.annualAmountTodayDollars = g.annualAmountTodayDollars;
    gift.inKindAppreciatedStock = g.mode == plan::GiftMode::inKindAppreciatedStock;
    ts.lifetimeGifts.push_back(gift);
  }

  for (const auto& inv : plan.investments) {
    tax::PenaltyAccountInput a;
    a.rothContributionBasis = optionalOf(inv.rothContributionBasis);
    if (const plan::RuleOf55* r55 = inv.ruleOf55.value())
      a.ruleOf55 = tax::RuleOf55Input{static_cast<double>(r55->separationYear), r55->publicSafety.value_or(false),
                                      optionalOf(r55->yearsOfServiceAtSeparation)};
    if (const plan::SeppSchedule* sepp = inv.seppSchedule.value())
      a.seppSchedule = tax::SeppScheduleInput{static_cast<double>(sepp->startYear), sepp->annualAmountToday};
    p.penaltyAccounts.push_back(a);
  }
  return p;
}

}  // namespace vel::engine
