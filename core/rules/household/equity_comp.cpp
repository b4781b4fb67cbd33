/*
 * Turns equity grants and employer-stock elections into a year's ordinary income, capital gain,
 * cash and minimum-tax figures. Share values are projected first, the per-tranche functions split
 * them into kinds of income, and the year functions pick the grants that act in the year and add
 * up the results. The vesting, sale and minimum-tax functions only read the plan, so they can be
 * called for years in any order. The employer-stock distribution instead changes the caller's
 * balances, buckets and taxable basis, so it must run once a year on the current balances.
 */
#include "rules/household/equity_comp.hpp"

#include <algorithm>

#include "lib/dmath.hpp"

namespace vel::engine {

double projectedShareValue(double valueAtFromYear, double rate, int64_t fromYear, int64_t year) {
  return valueAtFromYear * dmath::pow(1 + rate, static_cast<double>(std::max<int64_t>(0, year - fromYear)));
}

double rsuVestIncome(double sharesVesting, double valuePerShare) { return sharesVesting * valuePerShare; }

double nsoExerciseIncome(double sharesVesting, double valuePerShare, double strikePrice) {
  return sharesVesting * std::max(0.0, valuePerShare - strikePrice);
}

// Whole calendar years stand in for exact dates: a grant in 2020 exercised in 2021 qualifies when
// sold in 2022, whatever the months.
bool isIsoQualifyingDisposition(int64_t grantYear, int64_t exerciseYear, int64_t saleYear) {
  return saleYear - grantYear >= 2 && saleYear - exerciseYear >= 1;
}

bool isEsppQualifyingDisposition(int64_t offeringStartYear, int64_t purchaseYear, int64_t saleYear) {
  return saleYear - offeringStartYear >= 2 && saleYear - purchaseYear >= 1;
}

EquityShareSale isoTrancheSale(double shares, double strikePrice, double exerciseValue, double saleValue,
                               bool qualifying) {
  EquityShareSale sale;
  const double gainPerShare = saleValue - strikePrice;
  sale.netCash = shares * gainPerShare;
  // With a strike of 10, an exercise value of 30 and a sale at 25, the bargain of 20 is cut to the
  // gain of 15, leaving no capital gain. A sale at 8 has no ordinary income and a capital loss of
  // 2 a share.
  sale.ordinaryIncome =
      qualifying ? 0.0 : shares * std::min(std::max(0.0, exerciseValue - strikePrice), std::max(0.0, gainPerShare));
  sale.capitalGain = sale.netCash - sale.ordinaryIncome;
  return sale;
}

EquityShareSale esppSale(double shares, double purchasePrice, double fmvAtOfferingStart, double fmvAtPurchase,
                         double saleValue, bool qualifying) {
  EquityShareSale sale;
  const double gainPerShare = saleValue - purchasePrice;
  sale.netCash = shares * gainPerShare;
  // Bought at 85 with an offering value of 95 and sold at 120, a qualifying share has 10 of
  // ordinary income and 25 of gain. A disqualifying one worth 100 at purchase and sold at 90 still
  // has 15 of ordinary income, so the capital part is a loss of 10.
  if (qualifying)
    sale.ordinaryIncome =
        shares * std::max(0.0, std::min(std::max(0.0, fmvAtOfferingStart - purchasePrice), gainPerShare));
  else sale.ordinaryIncome = shares * std::max(0.0, fmvAtPurchase - purchasePrice);
  sale.capitalGain = sale.netCash - sale.ordinaryIncome;
  return sale;
}

double isoBargainPerShare(double exerciseValue, double strikePrice) {
  return std::max(0.0, exerciseValue - strikePrice);
}

// Only the bargain that the sale price still supports reverses: a bargain of 20 on a share sold 15
// above its strike reverses 15, and one sold below the strike reverses nothing.
double isoSaleReversal(double shares, double bargainPerShare, double saleValue, double strikePrice) {
  return shares * std::min(bargainPerShare, std::max(0.0, saleValue - strikePrice));
}

NuaSplit nuaSplit(double distributed, double costBasis) {
  NuaSplit split;
  // The cap matters when the stock has fallen below its cost basis: all of the distribution is
  // then ordinary income and the appreciation is 0, not negative.
  split.ordinaryIncome = std::min(costBasis, distributed);
  split.nua = distributed - split.ordinaryIncome;
  return split;
}

namespace {

// A grant's own growth rate wins over the plan's target return. Because one rate covers the span,
// a table with 5% for the first year and 7% for the second takes 100 to 105 and then to 114.49,
// not 112.35.
double growthRateOf(const EquityGrantPlan& grant, int64_t year, const EquityPlan& plan) {
  // The target year's rate stands for the whole span.
  return grant.projectedFmvGrowthRate ? *grant.projectedFmvGrowthRate
                                      : rateForYearOffset(plan.targetReturn, year - plan.startYear);
}

}  // namespace

double grantFmvPerShare(const EquityGrantPlan& grant, int64_t year, const EquityPlan& plan) {
  return projectedShareValue(grant.fmvPerShareAtGrant, growthRateOf(grant, year, plan), grant.grantYear, year);
}

double esppFmvPerShare(const EquityGrantPlan& grant, int64_t year, const EquityPlan& plan) {
  return projectedShareValue(grant.fmvPerShareAtPurchase, growthRateOf(grant, year, plan), grant.purchaseYear, year);
}

VestingResult equityVestingForYear(const EquityPlan& plan, int64_t year, const std::optional<DeceasedFacts>& deceased) {
  VestingResult out;
  for (const auto& g : plan.grants) {
    if (g.kind != "rsu" && g.kind != "nso") continue;
    // Vesting stops in the year of death itself, not the year after.
    if (deceased && g.attributedTo == deceased->deceasedId && year >= deceased->deceasedYear) continue;
    for (const auto& t : g.vestingSchedule) {
      if (t.vestYear != year) continue;
      const double value = grantFmvPerShare(g, year, plan);
      const bool nso = g.kind == "nso";
      const double income =
          nso ? nsoExerciseIncome(t.sharesVesting, value, g.strikePrice) : rsuVestIncome(t.sharesVesting, value);
      // An option at or below its strike adds neither income nor a detail row.
      if (!(income > 0)) continue;
      const bool sold = nso ? g.sellAtExercise : g.sellAtVest;
      (sold ? out.cashProceeds : out.heldAssetIncrease) += income;
      // Income counts as ordinary whether the shares are sold or held; the sale flag only decides
      // between cash and held assets.
      out.ordinaryIncome += income;
      out.detail.push_back(
          {g.id, g.description, g.kind, t.sharesVesting, value, income, sold, g.holdingAccountId, g.attributedTo});
    }
  }
  return out;
}

IsoSalesResult isoSalesForYear(const EquityPlan& plan, int64_t year) {
  IsoSalesResult out;
  for (const auto& g : plan.grants) {
    // A grant without a planned sale year differs from every year here, so it is never sold.
    if (g.kind != "iso" || g.plannedSaleYear != year) continue;
    const double saleValue = grantFmvPerShare(g, year, plan);
    for (const auto& t : g.vestingSchedule) {
      // The exercise is taken to happen in the tranche's vest year, so tranches of one grant can
      // differ in exercise value and in whether their sale qualifies.
      const double exerciseValue = grantFmvPerShare(g, t.vestYear, plan);
      const bool qualifying = isIsoQualifyingDisposition(g.grantYear, t.vestYear, year);
      const EquityShareSale s = isoTrancheSale(t.sharesVesting, g.strikePrice, exerciseValue, saleValue, qualifying);
      out.ordinaryIncome += s.ordinaryIncome;
      out.capitalGain += s.capitalGain;
      out.netCashProceeds += s.netCash;
      out.detail.push_back({g.id, g.description, t.vestYear, t.sharesVesting, exerciseValue, saleValue, qualifying,
                            s.ordinaryIncome, s.capitalGain});
    }
  }
  return out;
}

EsppSalesResult esppSalesForYear(const EquityPlan& plan, int64_t year) {
  EsppSalesResult out;
  for (const auto& g : plan.grants) {
    if (g.kind != "espp" || g.plannedSaleYear != year) continue;
    const double saleValue = esppFmvPerShare(g, year, plan);
    const bool qualifying = isEsppQualifyingDisposition(g.offeringStartYear, g.purchaseYear, year);
    const EquityShareSale s = esppSale(g.shares, g.purchasePricePerShare, g.fmvPerShareAtOfferingStart,
                                       g.fmvPerShareAtPurchase, saleValue, qualifying);
    out.ordinaryIncome += s.ordinaryIncome;
    // May be negative, so one grant's loss offsets another's gain in the year's total.
    out.capitalGain += s.capitalGain;
    out.netCashProceeds += s.netCash;
    out.detail.push_back({g.id, g.description, g.purchaseYear, g.shares, g.purchasePricePerShare,
                          g.fmvPerShareAtPurchase, saleValue, qualifying, s.ordinaryIncome, s.capitalGain});
  }
  return out;
}

IsoAmtFigures isoAmtAdjustmentForYear(const EquityPlan& plan, int64_t year) {
  IsoAmtFigures out;
  for (const auto& g : plan.grants) {
    if (g.kind != "iso" || !g.plannedSaleYear) continue;
    for (const auto& t : g.vestingSchedule) {
      // Shares exercised and sold in the same year need no minimum-tax adjustment, so they are
      // left out of the exercise and the reversal alike.
      if (t.vestYear >= *g.plannedSaleYear) continue;
      // Always valued at the vest year, so the sale year recomputes the same bargain that was
      // reported at exercise and no record has to be carried between years.
      const double bargain = isoBargainPerShare(grantFmvPerShare(g, t.vestYear, plan), g.strikePrice);
      if (t.vestYear == year) out.exerciseSpread += t.sharesVesting * bargain;
      if (*g.plannedSaleYear == year) {
        const double amount = isoSaleReversal(t.sharesVesting, bargain, grantFmvPerShare(g, year, plan), g.strikePrice);
        (isIsoQualifyingDisposition(g.grantYear, t.vestYear, year) ? out.saleGain : out.saleOrdinary) += amount;
      }
    }
  }
  return out;
}

NuaResult nuaDistributionsForYear(const std::vector<NuaElectionPlan>& elections, int64_t year, const AccountBook& book,
                                  BucketMap& buckets, AccountVector& balances, AccountVector& taxableBasis) {
  NuaResult out;
  // The basis list runs parallel to the balances; growing it here keeps the write at the
  // destination index within bounds.
  if (taxableBasis.size() < balances.size()) taxableBasis.resize(balances.size(), 0.0);
  for (const auto& e : elections) {
    if (e.distributionYear != year || e.account < 0 || static_cast<size_t>(e.account) >= balances.size()) continue;
    const size_t src = static_cast<size_t>(e.account);
    int dest = -1;
    for (size_t i = 0; i < book.accounts.size(); ++i)
      if (book.accounts[i].id == e.destinationAccountId && !book.accounts[i].inherited) dest = static_cast<int>(i);
    // An election without a usable destination is skipped before anything changes. An emptied
    // source is skipped too, so a second election on the same account in the same year moves
    // nothing unless money has come in since.
    if (!(balances[src] > 0) || dest < 0 || static_cast<size_t>(dest) == src) continue;
    const double distributed = balances[src];
    const NuaSplit split = nuaSplit(distributed, e.costBasis);
    balances[src] = 0;
    double& srcBucket = buckets[index(book.accounts[src].bucket)];
    srcBucket = std::max(0.0, srcBucket - distributed);
    balances[static_cast<size_t>(dest)] += distributed;
    buckets[index(Bucket::taxable)] += distributed;
    // From 100,000 distributed with a cost basis of 30,000, the destination gains 100,000 of
    // balance but 30,000 of basis, leaving 70,000 to be taxed on sale.
    taxableBasis[static_cast<size_t>(dest)] += split.ordinaryIncome;
    out.ordinaryIncome += split.ordinaryIncome;
    out.ordinaryIncomeByAccount[e.accountId] += split.ordinaryIncome;
    // Carries the full amount that left the account, not just its taxable part.
    out.balanceDecreaseByOwner[e.ownedBy] += distributed;
    out.taxableCostBasisIncrease += split.ordinaryIncome;
    out.detail.push_back({e.accountId, e.destinationAccountId, distributed, split.ordinaryIncome, split.nua});
  }
  return out;
}

}  // namespace vel::engine
