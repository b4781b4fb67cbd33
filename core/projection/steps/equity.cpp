#include "projection/steps/equity.hpp"

#include <optional>

namespace vel::engine {

EquityYear equityForYear(const EnginePlan& p, int64_t year, Ledger& led, std::vector<PayrollTranche>& tranches,
                         ProjectedIncome& f, YearTrace& trace) {
  EquityYear out;
  tranches.clear();
  if (p.equity.grants.empty() && p.nuaElections.empty()) return out;
  auto ordinary = [&](double amount) {
    f.totalOrdinary += amount;
    f.totalOrdinaryTaxable += amount;
  };
  auto cash = [&](double amount) {
    f.totalGross += amount;
    f.category(IncomeCategory::lumpSum) += amount;
  };
  std::optional<DeceasedFacts> deceased;
  if (p.survivor) deceased = DeceasedFacts{p.survivor->deceasedId, p.survivor->year};
  VestingResult vesting = equityVestingForYear(p.equity, year, deceased);
  ordinary(vesting.ordinaryIncome);
  cash(vesting.cashProceeds);
  led.buckets[index(Bucket::taxable)] += vesting.heldAssetIncrease;
  led.taxableBasisTotal += vesting.heldAssetIncrease;
  const auto& taxable = p.book.byBucket[index(Bucket::taxable)];
  for (const VestingDetail& d : vesting.detail) {
    tranches.push_back({d.attributedTo, d.ordinaryIncome});
    if (d.soldImmediately) continue;
    int account = -1;
    if (d.holdingAccountId)
      for (std::size_t i = 0; i < p.book.accounts.size(); ++i)
        if (!p.book.accounts[i].inherited && p.book.accounts[i].id == *d.holdingAccountId)
          account = static_cast<int>(i);
    if (account >= 0) {
      led.balances[account] += d.ordinaryIncome;
      led.taxableBasis[account] += d.ordinaryIncome;
      continue;
    }
    // Shares kept without a named account join the taxable accounts pro rata,
    // each at the value taxed as income (its basis).
    double total = 0;
    for (int i : taxable) total += led.balances[i];
    for (int i : taxable) {
      const double share = total > 0 ? led.balances[i] / total : 1.0 / static_cast<double>(taxable.size());
      led.balances[i] += d.ordinaryIncome * share;
      led.taxableBasis[i] += d.ordinaryIncome * share;
    }
  }
  if (!vesting.detail.empty()) trace.equityVesting = std::move(vesting);

  IsoSalesResult iso = isoSalesForYear(p.equity, year);
  EsppSalesResult espp = esppSalesForYear(p.equity, year);
  auto bookSales = [&](const auto& sales) {
    ordinary(sales.ordinaryIncome);
    if (sales.netCashProceeds != 0) cash(sales.netCashProceeds);
    out.isoLtcg += sales.capitalGain;
  };
  bookSales(iso);
  bookSales(espp);
  if (!iso.detail.empty()) trace.isoSales = std::move(iso);
  if (!espp.detail.empty()) trace.esppSales = std::move(espp);
  const IsoAmtFigures amt = isoAmtAdjustmentForYear(p.equity, year);
  out.isoAmt = {amt.exerciseSpread, amt.saleOrdinary, amt.saleGain};

  if (p.nuaElections.empty()) return out;
  NuaResult nua = nuaDistributionsForYear(p.nuaElections, year, p.book, led.buckets, led.balances, led.taxableBasis);
  ordinary(nua.ordinaryIncome);
  led.taxableBasisTotal += nua.taxableCostBasisIncrease;
  // The stock left the deferred accounts: their owners' deferred balances fall.
  auto& deferred = led.taxDeferredByPerson;
  for (const auto& [owner, amount] : nua.balanceDecreaseByOwner) {
    if (owner == "joint") {
      for (double& v : deferred) v -= amount / static_cast<double>(deferred.size());
      continue;
    }
    for (std::size_t k = 0; k < p.persons.size() && k < deferred.size(); ++k)
      if (p.persons[k].id == owner) deferred[k] -= amount;
  }
  trace.nuaDetail = std::move(nua.detail);
  return out;
}

}  // namespace vel::engine
