#include "projection/loop_tax.hpp"

#include <algorithm>

#include "projection/plan_fields.hpp"
#include "refdata/overrides.hpp"

namespace vel::engine {

namespace {

using fields::flag;
using fields::list;
using fields::num;
using fields::optInt;
using fields::optNum;
using fields::str;
inline const Json& field(const Json& j, const char* key) { return fields::at(j, key); }

}  // namespace

std::string_view rothStrategyId(RothConversionSettings::Strategy s) {
  switch (s) {
    case RothConversionSettings::Strategy::fillBracket: return "fillBracket";
    case RothConversionSettings::Strategy::fillIrmaaThreshold: return "fillIrmaaThreshold";
    default: return "none";
  }
}

LoopTaxPlan compileLoopTaxPlan(const Json& j, const std::vector<std::string>& accountIds) {
  LoopTaxPlan p;
  const Json& overrides = planRefDataOverrides(j);
  if (hasRefDataOverrides(overrides)) p.refDataOverrides = overrides;
  const Json& taxes = field(j, "taxes");
  p.state = str(taxes, "state");
  const Json& ret = field(j, "retirement");
  const Json& settings = field(j, "settings");

  for (const Json& ind : list(j, "individuals")) {
    const Json& va = field(ind, "vaCoverage");
    p.medicare.individuals.push_back({str(ind, "id"), str(ind, "dateOfBirth"), flag(va, "enabled", false),
                                      flag(va, "defersMedicarePartB", false), flag(va, "defersMedicarePartD", false)});
    PreMedicarePerson pm;
    pm.oopAnnualToday = optNum(ind, "preMedicareOopAnnualTodayDollars");
    pm.employerPremiumMonthly = optNum(ind, "preMedicareEmployerPremiumMonthly");
    pm.vaEnabled = flag(va, "enabled", false);
    pm.vaCopayAnnualToday = num(va, "annualCopayTodayDollars");
    p.preMedicare.push_back(pm);
  }
  const Json& survivor = field(ret, "survivorScenario");
  if (survivor.is_object()) {
    if (field(survivor, "deceasedId").is_string()) p.deceasedId = str(survivor, "deceasedId");
    p.medicare.survivorDeceasedId = p.deceasedId;
    p.medicare.survivorDeceasedYear = optInt(survivor, "deceasedYear");
  }
  p.medicare.employerHealthCoverage = flag(ret, "employerHealthCoverage", false);
  p.medicare.mfsLivedApartAllYear = flag(taxes, "mfsLivedApartAllYear", false);

  const Json& cobra = field(settings, "cobra");
  p.cobra.enabled = flag(cobra, "enabled", false);
  p.cobra.startYear = optInt(cobra, "startYear").value_or(2026);
  p.cobra.months = optInt(cobra, "months").value_or(18);
  p.cobra.monthlyPremiumToday = num(cobra, "monthlyPremiumTodayDollars", 2000);
  const Json& aca = field(settings, "acaSubsidy");
  p.aca.enabled = flag(aca, "enabled", false);
  p.aca.householdSize = num(aca, "householdSize", 2);
  p.aca.benchmarkPremiumMonthly = num(aca, "benchmarkPremiumMonthly", 1200);
  p.aca.enhancedSubsidies = flag(aca, "enhancedSubsidies", false);
  p.preMedicareOopAnnualToday = num(settings, "preMedicareOopAnnualTodayDollars", 0);
  for (const Json& line : list(field(j, "medical"), "combined"))
    if (str(line, "id") == "med-pre-medicare-premium") {
      const std::string freq = str(line, "frequency", "monthly");
      p.defaultEmployerPremiumMonthly = freq == "annual" ? num(line, "amount") / 12 : num(line, "amount");
      break;
    }

  const Json& roth = field(ret, "rothConversion");
  const std::string strategy = str(roth, "strategy", "none");
  using S = RothConversionSettings::Strategy;
  p.roth.strategy = strategy == "fillBracket"          ? S::fillBracket
                    : strategy == "fillIrmaaThreshold" ? S::fillIrmaaThreshold
                                                       : S::none;
  p.roth.targetRate = num(roth, "targetRate", 0.22);
  p.roth.targetIrmaaTier = optInt(roth, "targetIrmaaTier").value_or(1);
  p.roth.irmaaSafetyBuffer = num(roth, "irmaaSafetyBuffer", 1000);
  p.roth.startYear = optInt(roth, "startYear");
  p.roth.stopYear = optInt(roth, "stopYear");
  p.roth.annualCapToday = optNum(roth, "annualCapTodayDollars");

  tax::AnnualTaxSettings& ts = p.taxSettings;
  const Json& qcd = field(ret, "qcd");
  ts.qcdEnabled = flag(qcd, "enabled", false);
  ts.qcdAnnualAmount = num(qcd, "annualAmount");
  const Json& tlh = field(ret, "taxLossHarvesting");
  ts.taxLossHarvestingEnabled = flag(tlh, "enabled", false);
  ts.includeOrdinaryIncomeOffset = flag(tlh, "includeOrdinaryIncomeOffset", true);
  ts.assumedOffsetRate = num(tlh, "assumedOffsetRate", 0.1);
  ts.gainsHarvestingEnabled = flag(field(ret, "gainsHarvesting"), "enabled", false);
  for (const Json& g : list(j, "lifetimeGifts")) {
    tax::LifetimeGiftForTax gift;
    gift.enabled = flag(g, "enabled", true);
    gift.startYear = static_cast<double>(optInt(g, "startYear").value_or(0));
    if (auto stop = optInt(g, "stopYear")) gift.stopYear = static_cast<double>(*stop);
    const std::string source = str(g, "sourceAccountId");
    const auto at = std::find(accountIds.begin(), accountIds.end(), source);
    gift.sourceAccount = source.empty() || at == accountIds.end() ? -1 : static_cast<int>(at - accountIds.begin());
    gift.annualAmountTodayDollars = num(g, "annualAmountTodayDollars");
    gift.inKindAppreciatedStock = str(g, "mode", "cash") == "inKindAppreciatedStock";
    ts.lifetimeGifts.push_back(gift);
  }

  for (const Json& inv : list(j, "investments")) {
    tax::PenaltyAccountInput a;
    a.rothContributionBasis = optNum(inv, "rothContributionBasis");
    const Json& r55 = field(inv, "ruleOf55");
    if (r55.is_object())
      a.ruleOf55 = tax::RuleOf55Input{static_cast<double>(optInt(r55, "separationYear").value_or(0)),
                                      flag(r55, "publicSafety", false), optNum(r55, "yearsOfServiceAtSeparation")};
    const Json& sepp = field(inv, "seppSchedule");
    if (sepp.is_object())
      a.seppSchedule = tax::SeppScheduleInput{static_cast<double>(optInt(sepp, "startYear").value_or(0)),
                                              num(sepp, "annualAmountToday")};
    p.penaltyAccounts.push_back(a);
  }
  return p;
}

}  // namespace vel::engine
