#include "projection/steps/withdrawals.hpp"

#include <algorithm>
#include <string>

#include "lib/text.hpp"
#include "projection/steps/budget.hpp"

namespace vel::engine {

namespace {

std::string joinBuckets(const std::vector<Bucket>& list) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + std::string(bucketId(list[i]));
  return out;
}

}  // namespace

Pass withdrawalPass(const EnginePlan& p, const YearTaxRules& rules, const PassInput& in, tax::AnnualTaxInput& taxIn,
                    YearValues& magiByYear, Ledger& led, WithdrawalScratch& scratch,
                    std::vector<Diagnostic>& diagnostics) {
  using Sev = projection::Severity;
  const int64_t year = in.year;
  const TaxYear& ty = in.ty;
  Pass pass;
  scratch.snapshot = led.balances;
  distributeWithdrawal(in.rmdTotal, in.withdrawable, rmdPassStrategy(), year, nullptr, scratch.rmdDist);
  led.buckets = scratch.rmdDist.remaining;
  scratch.rmdByPerson = in.rmdOfPerson;
  for (Bucket b : kRmdPassOrder)
    takeRmdByOwner(led.balances, p.book, b, scratch.rmdDist.taken[index(b)], scratch.rmdByPerson);

  // 12 Roth conversion; its tax is estimated at the target rate and drawn with the
  // spending.
  double rmdOrdinary = 0;
  for (int bkt = 0; bkt < kBucketCount; ++bkt)
    if (isRmdBucket(static_cast<Bucket>(bkt))) rmdOrdinary += scratch.rmdDist.taken[bkt];
  const ProjectedIncome& f = *ty.flow;
  double saleGains = taxIn.homeSaleTaxableGain.value_or(0) + taxIn.isoLtcgThisYear;
  for (const tax::RentalSaleForTax& sale : taxIn.rentalSales)
    saleGains += sale.remainingLtcg + sale.depreciationRecaptured;
  const double approxMagi = f.totalOrdinaryTaxable + taxIn.taxableRentalIncome + saleGains + f.totalLtcg +
                            f.totalQualifiedDividend + ty.taxExemptInterest;
  pass.approxMagiForBracket = approxMagi;
  pass.rothConversionAmount =
      rothConversion(p, rules, {year, in.currentYear, in.target, in.rmdTotal, rmdOrdinary, approxMagi, ty, in.irmaa},
                     led, scratch.roth, pass.rothDetail);
  const double need = std::max(0.0, in.target - in.rmdTotal + pass.rothConversionAmount * p.loopTax.roth.targetRate);
  const bool bracket = p.strategy.kind == WithdrawalStrategy::Kind::bracketTargeting;
  BracketContext ctx;
  if (bracket) ctx = bracketContext(p, rules, f, rmdOrdinary, approxMagi);
  WithdrawalDistribution& dist = scratch.dist;
  distributeWithdrawal(need, led.buckets, p.strategy, year, bracket ? &ctx : nullptr, dist);
  led.buckets = dist.remaining;
  BucketMap discretionary = dist.taken;
  double shortfall = dist.shortfall;
  if (shortfall > 1) {
    std::vector<Bucket> drawn;
    for (Bucket b : kFallbackBucketOrder) {
      if (!(shortfall > 0)) break;
      if (std::find(dist.orderUsed->begin(), dist.orderUsed->end(), b) != dist.orderUsed->end()) continue;
      double& bal = led.buckets[index(b)];
      if (bal <= 0) continue;
      const double take = std::min(bal, shortfall);
      bal -= take;
      discretionary[index(b)] += take;
      shortfall -= take;
      if (std::find(led.fallbackReported.begin(), led.fallbackReported.end(), b) == led.fallbackReported.end()) {
        led.fallbackReported.push_back(b);
        drawn.push_back(b);
      }
    }
    if (!drawn.empty()) {
      const bool one = drawn.size() == 1;
      diagnostics.push_back({year, Sev::info, "WITHDRAWAL_FALLBACK",
                             "Starting " + std::to_string(year) + ", the engine drew from " + joinBuckets(drawn) +
                                 " to cover the year's need because the configured withdrawal strategy doesn't list " +
                                 (one ? "this bucket" : "these buckets") + ". Consider adding " +
                                 (one ? "it" : "them") + " to your strategy order on the Withdrawal Strategy screen."});
    }
  }
  if (shortfall > 1) {
    double drained = 0;
    for (Bucket b : kFallbackBucketOrder) {
      if (!(shortfall > 0)) break;
      double& bal = led.buckets[index(b)];
      if (bal <= 0) continue;
      const double take = std::min(bal, shortfall);
      bal -= take;
      discretionary[index(b)] += take;
      shortfall -= take;
      drained += take;
    }
    if (drained > 0 && bracket && !led.bracketExceededReported) {
      led.bracketExceededReported = true;
      diagnostics.push_back(
          {year, Sev::info, "BRACKET_TARGET_EXCEEDED",
           "Starting " + std::to_string(year) +
               ", the engine drew tax-deferred funds beyond your target bracket to cover required spending — staying "
               "within the bracket would have left the budget underfunded. Expect higher marginal tax in these "
               "years."});
    }
  }
  for (int i = 0; i < kBucketCount; ++i) {
    const Bucket b = static_cast<Bucket>(i);
    if (discretionary[i] > 0 && b != Bucket::taxable && b != Bucket::annuityCashValue)
      takeFromBucketInOrder(led.balances, p.book, b, discretionary[i]);
  }
  for (Bucket b : kCanonicalBucketOrder)
    pass.taken[index(b)] = scratch.rmdDist.taken[index(b)] + discretionary[index(b)];
  for (double v : pass.taken) pass.actualWithdrawal += v;
  pass.shortfall = std::max(0.0, in.target - pass.actualWithdrawal);
  if (shortOfFunds(pass.shortfall))
    diagnostics.push_back(
        {year, Sev::warning, "WITHDRAWAL_SHORTFALL",
         "Year " + std::to_string(year) + ": tried to withdraw " + dollars(in.target) + " but buckets only supplied " +
             dollars(pass.actualWithdrawal) + " (shortfall " + dollars(pass.shortfall) +
             "). Either the strategy order excludes a bucket that holds cash, or the plan is depleting."});

  // The year's taxes; they also book the taxable and annuity draws on their accounts.
  taxesForPass(p, rules.taxes,
               {year, in.currentYear, in.planInflRate, in.minimumTaxCredit, pass.taken, pass.rothConversionAmount,
                pass.approxMagiForBracket, ty, scratch.snapshot},
               taxIn, led, magiByYear, scratch.change, scratch.taxResult);
  const tax::AnnualTaxResult& taxes = scratch.taxResult;
  led.taxableBasisTotal = taxes.taxableCostBasis;
  led.annuityBasisTotal = taxes.annuityBasis;
  led.iraBasis = taxes.iraBasis;
  pass.tax = taxes.tax;
  pass.magi = taxes.magi;
  pass.taxableIncome = taxes.taxableIncome;
  pass.minimumTaxCredit = taxes.minimumTaxCreditCarryforward;
  if (in.trace) pass.taxTrace = taxes.trace;

  // The 10 % additional tax on early distributions, with the exceptions the plan
  // records.
  const double penalty = earlyWithdrawalPenalty(p, year, inflatedFromToday(p, 1, false, year, in.currentYear), taxes,
                                                led, scratch.penalty, diagnostics);
  pass.tax.earlyWithdrawalPenalty = penalty;
  pass.tax.total += penalty;

  // 14 Book the year's saving and reinvest what the year's cash leaves over.
  ReinvestInput re;
  re.isPreRetirement = year < p.startYear;
  re.payrollTax = in.payrollTax;
  re.contributions = &in.contributions;
  re.totalBudgetWithMedicare = in.budget;
  re.preMedicareOopAnnual = in.healthcare;
  re.netCashIncome = in.netCashIncome;
  re.actualWithdrawal = pass.actualWithdrawal;
  re.preTaxIncome = in.preTaxIncome;
  re.taxTotal = pass.tax.total;
  re.taxWithheldThisYear = in.withheld;
  re.surplusSavingsBucket = p.surplusSavingsBucket;
  re.tdBalancesYearStart = &scratch.snapshot;
  reinvestSurplusForYear(re,
                         {&p.book, &led.buckets, &led.balances, &led.taxableBasis, &led.taxableBasisTotal,
                          &led.taxDeferredByPerson, &scratch.ownerChange},
                         scratch.reinvest);
  pass.reinvest = scratch.reinvest.detail;
  pass.reinvestedSurplus = scratch.reinvest.reinvestedSurplus;
  pass.cashInflow = scratch.reinvest.detail.cashInflow;
  pass.cashOutflow = scratch.reinvest.detail.cashOutflow;
  return pass;
}

}  // namespace vel::engine
