#include "projection/steps/tax_pass.hpp"

#include <algorithm>

#include "projection/steps/budget.hpp"

namespace vel::engine {

void taxesForPass(const EnginePlan& p, const tax::TaxConfig& taxes, const TaxPassInput& pass, tax::AnnualTaxInput& in,
                  Ledger& led, YearValues& magiByYear, std::vector<double>& change, tax::AnnualTaxResult& out) {
  const TaxYear& ty = pass.ty;
  const ProjectedIncome& f = *ty.flow;
  in.year = pass.year;
  in.planInflRate = pass.planInflRate;
  in.taken = pass.taken;
  in.taxableBalancePreDraw = ty.taxableBalance;
  in.taxableBasisPreDraw = ty.taxableBasis;
  in.annuityBalancePreDraw = ty.annuityBalance;
  in.annuityBasisPreDraw = ty.annuityBasis;
  in.iraBalancePreDraw = ty.iraBalance;
  in.income.totalOrdinaryTaxable = f.totalOrdinaryTaxable;
  in.income.totalLtcg = f.totalLtcg;
  in.income.totalQualifiedDividend = f.totalQualifiedDividend;
  in.income.totalSocialSecurityGross = f.totalSocialSecurityGross;
  in.income.totalSelfEmploymentProfit = f.totalSelfEmploymentProfit;
  in.income.pension = f.byCategory[static_cast<int>(IncomeCategory::pension)];
  in.income.employment = f.byCategory[static_cast<int>(IncomeCategory::employment)];
  in.livedWithSpouse = tax::livedWithSpouseFor(p.persons.size(), taxes.mfsLivedApartAllYear);
  // What each person's ordinary-withdrawal accounts gave up in this pass.
  deferredChangeByOwner(pass.balancesBeforePass, led.balances, p.book, isOrdinaryWithdrawalBucket, change);
  for (std::size_t k = 0; k < in.deferredDrawByOwner.size() && k < change.size(); ++k)
    in.deferredDrawByOwner[k].second = std::max(0.0, -change[k]);
  // And what each person's own IRAs gave up, the source a QCD may come from.
  deferredChangeByOwner(pass.balancesBeforePass, led.balances, p.book, isIraBucket, change);
  for (std::size_t k = 0; k < in.iraDrawByOwner.size() && k < change.size(); ++k)
    in.iraDrawByOwner[k].second = std::max(0.0, -change[k]);
  // After the year of death the late spouse's IRAs are the survivor's own (a spousal
  // rollover, as the RMD step treats them), so their draws are the survivor's.
  const int dead = p.survivor ? p.survivor->deceased : -1;
  if (dead >= 0 && pass.year > p.survivor->year && static_cast<std::size_t>(dead) < in.iraDrawByOwner.size())
    for (std::size_t k = 0; k < in.iraDrawByOwner.size(); ++k)
      if (static_cast<int>(k) != dead) {
        in.iraDrawByOwner[k].second += in.iraDrawByOwner[dead].second;
        in.iraDrawByOwner[dead].second = 0;
        break;
      }
  in.minimumTaxCreditCarryforward = pass.minimumTaxCredit;
  in.rothConversionAmount = pass.rothConversionAmount;
  in.approxMagiForBracket = pass.approxMagiForBracket;
  in.giftInflationFactor = inflatedFromToday(p, 1, false, pass.year, pass.currentYear);
  in.taxExemptInterestThisYear = ty.taxExemptInterest;
  in.accountBalances = &led.balances;
  in.taxableCostBasisByAccount = &led.taxableBasis;
  in.annuityBasisByAccount = &led.annuityBasis;
  in.taxableCostBasis = led.taxableBasisTotal;
  in.annuityBasis = led.annuityBasisTotal;
  in.iraBasis = led.iraBasis;
  in.magiByYear = &magiByYear;
  tax::computeTaxesForYear(in, out);
}

double earlyWithdrawalPenalty(const EnginePlan& p, int64_t year, double inflationFactor,
                              const tax::AnnualTaxResult& taxes, Ledger& led, EarlyPenaltyState& state,
                              std::vector<Diagnostic>& diagnostics) {
  tax::EarlyWithdrawalPenaltyInput& in = state.in;
  in.year = year;
  in.seppInflationFactor = inflationFactor;
  in.annuityOrdinaryByAccount = &taxes.annuityOrdinaryByAccount;
  in.rothBasisConsumed = &led.rothBasisConsumed;
  state.diagnostics.clear();
  bool anyoneYoung = false;  // nobody past 60 in the year can owe it
  for (const Person& person : p.persons)
    anyoneYoung = anyoneYoung || person.birthYear <= 0 || year - person.birthYear <= 60;
  const double penalty = anyoneYoung ? tax::computeEarlyWithdrawalPenalty(in).earlyWithdrawalPenalty : 0.0;
  for (tax::Diagnostic& d : state.diagnostics)
    diagnostics.push_back({d.year, d.severity == "warning" ? projection::Severity::warning : projection::Severity::info,
                           d.code.data(), std::move(d.message)});
  return penalty;
}

}  // namespace vel::engine
