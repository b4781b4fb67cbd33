#include "projection/steps/healthcare.hpp"

#include <algorithm>

#include "lib/schedule.hpp"
#include "projection/steps/budget.hpp"
#include "rules/tax/annual.hpp"

namespace vel::engine {

namespace {

benefits::FilingStatus medicareFilingStatus(tax::FilingStatus s) {
  switch (s) {
    case tax::FilingStatus::MarriedFilingJointly: return benefits::FilingStatus::MarriedFilingJointly;
    case tax::FilingStatus::HeadOfHousehold: return benefits::FilingStatus::HeadOfHousehold;
    case tax::FilingStatus::MarriedFilingSeparately: return benefits::FilingStatus::MarriedFilingSeparately;
    default: return benefits::FilingStatus::Single;
  }
}

bool deceasedIn(const EnginePlan& p, std::size_t person, int64_t year) {
  const LoopTaxPlan& lt = p.loopTax;
  return lt.deceasedId && lt.medicare.survivorDeceasedYear && year >= *lt.medicare.survivorDeceasedYear &&
         p.persons[person].id == *lt.deceasedId;
}

bool under65(const EnginePlan& p, std::size_t person, int64_t year) {
  return p.persons[person].birthYear > 0 && year - p.persons[person].birthYear < 65;
}

}  // namespace

double medicareSurcharge(const EnginePlan& p, int64_t year, const MedicareSurchargeInput& in,
                         MedicareSurchargeState& state, std::vector<Diagnostic>& diagnostics, YearResult& row) {
  benefits::IrmaaForYearInput irmaa;
  irmaa.plan = &p.loopTax.medicare;
  irmaa.table = &in.table;
  irmaa.year = year;
  irmaa.isPreRetirement = year < p.startYear;
  irmaa.filingStatus = medicareFilingStatus(in.filingStatus);
  // The lookback year's return: joint up to the death year, Single after it.
  const int64_t lookback = year - in.table.magiLookbackYears;
  irmaa.lookbackFilingStatus =
      medicareFilingStatus(tax::effectiveTaxesForYear(p.taxes, p.deceasedYear, lookback).filingStatus);
  irmaa.magiByYear = &in.magiByYear;
  irmaa.prevIrmaaTier = state.prevTier;
  irmaa.prevIrmaaApplies = state.prevApplies;
  irmaa.tierCache = &in.tiers;
  benefits::IrmaaForYearResult r = benefits::irmaaForYear(irmaa);
  state.prevTier = r.prevIrmaaTier;
  state.prevApplies = r.prevIrmaaApplies;
  if (r.diagnostic)
    diagnostics.push_back(
        {r.diagnostic->year,
         r.diagnostic->severity == "warning" ? projection::Severity::warning : projection::Severity::info,
         r.diagnostic->code.c_str(), std::move(r.diagnostic->message)});
  row.irmaa = r.irmaaInfo;
  row.trace.irmaaDetail = r.irmaaDetail;
  return r.irmaaCostThisYear;
}

double preMedicareHealthcare(const EnginePlan& p, int64_t year, int64_t currentYear, const PreMedicareInput& in,
                             YearResult& row) {
  const LoopTaxPlan& lt = p.loopTax;
  const ProjectedIncome& f = in.flow;
  const double health = compound(1, p.healthInflationRate, std::max<int64_t>(0, year - currentYear));

  double cobraMonths = 0;
  if (lt.cobra.enabled && lt.cobra.months > 0 && year >= lt.cobra.startYear)
    cobraMonths = static_cast<double>(
        std::max<int64_t>(0, std::min<int64_t>(12, lt.cobra.months - 12 * (year - lt.cobra.startYear))));
  if (cobraMonths > 0) {
    const double monthly = lt.cobra.monthlyPremiumToday * health;
    row.cobraPremiumAnnual = monthly * cobraMonths;
    row.trace.cobraDetail = CobraDetail{cobraMonths, monthly, row.cobraPremiumAnnual};
  }

  bool anyUnder65 = false;
  for (std::size_t k = 0; k < p.persons.size(); ++k) anyUnder65 = anyUnder65 || under65(p, k, year);
  if (lt.aca.enabled && cobraMonths == 0 && anyUnder65) {
    const double estimatedWithdrawal = std::max(0.0, in.budget - in.netCashIncome);
    const double magi = std::max(0.0, f.totalOrdinaryTaxable + f.totalSocialSecurityGross + f.totalLtcg +
                                          f.totalQualifiedDividend + in.taxableRentalIncome + estimatedWithdrawal +
                                          inflatedFromToday(p, p.taxExemptInterestToday, false, year, currentYear));
    int members = 0;
    for (std::size_t k = 0; k < p.persons.size(); ++k)
      if (under65(p, k, year) && !deceasedIn(p, k, year) && !lt.preMedicare[k].vaEnabled) ++members;
    double benchmark = lt.aca.benchmarkPremiumMonthly * 12 * health;
    if (lt.aca.householdSize > 0) benchmark *= members / lt.aca.householdSize;
    const benefits::AcaSubsidyResult aca =
        benefits::computeAcaSubsidy(magi, lt.aca.householdSize, benchmark, lt.aca.enhancedSubsidies, in.premiumCredit);
    row.acaSubsidyAnnual = aca.subsidyAnnual;
    row.acaPremiumPaidAnnual = aca.maxContributionAnnual;
    row.trace.acaDetail = AcaDetail{
        magi, lt.aca.householdSize, benchmark, aca.subsidyAnnual, aca.maxContributionAnnual, members, aca.fplPct};
  }

  double oop = 0;
  bool householdAllowance = false;
  for (std::size_t k = 0; k < p.persons.size(); ++k) {
    if (deceasedIn(p, k, year)) continue;
    const PreMedicarePerson& pm = lt.preMedicare[k];
    if (pm.vaEnabled && pm.vaCopayAnnualToday > 0) row.vaCopayAnnual += pm.vaCopayAnnualToday * health;
    if (!under65(p, k, year)) continue;
    if (!pm.oopAnnualToday) householdAllowance = true;
    else if (*pm.oopAnnualToday > 0) oop += *pm.oopAnnualToday * health;
  }
  // The plan-wide allowance covers everyone without an own figure, once.
  if (householdAllowance && lt.preMedicareOopAnnualToday > 0) oop += lt.preMedicareOopAnnualToday * health;
  for (std::size_t k = 0; k < p.persons.size(); ++k) {
    if (deceasedIn(p, k, year) || !under65(p, k, year)) continue;
    const double monthly = lt.preMedicare[k].employerPremiumMonthly.value_or(lt.defaultEmployerPremiumMonthly);
    if (monthly > 0) oop += 12 * monthly * health;
  }
  row.preMedicareOopAnnual = oop;
  // The marketplace premium paid is the household's contribution, already net of
  // the credit; taking the credit off again would count it twice.
  return row.acaPremiumPaidAnnual + row.cobraPremiumAnnual + row.preMedicareOopAnnual + row.vaCopayAnnual;
}

}  // namespace vel::engine
