#pragma once
// Equity compensation: restricted stock units, non-qualified and incentive stock
// options, employee stock purchase plan shares, and net-unrealized-appreciation
// distributions of employer stock. Per-share and per-tranche arithmetic.
#include <cstdint>

namespace vel::engine {

// Projected value per share: the value at `fromYear` grown at `rate` for the whole
// years since (none before it).
double projectedShareValue(double valueAtFromYear, double rate, int64_t fromYear, int64_t year);

// Ordinary income of a vesting tranche: an RSU's value, an NSO's spread over the
// strike (exercised at vesting, never below 0).
double rsuVestIncome(double sharesVesting, double valuePerShare);
double nsoExerciseIncome(double sharesVesting, double valuePerShare, double strikePrice);

// IRC 422(a)(1): two years from grant and one from exercise.
bool isIsoQualifyingDisposition(int64_t grantYear, int64_t exerciseYear, int64_t saleYear);
// IRC 423(a)(1): two years from the offering start and one from purchase.
bool isEsppQualifyingDisposition(int64_t offeringStartYear, int64_t purchaseYear, int64_t saleYear);

struct ShareSale {
  double ordinaryIncome = 0;
  double capitalGain = 0;  // may be negative (a loss)
  double netCash = 0;      // shares × (sale value − price paid)
};

// An ISO tranche exercised at `exerciseValue` and sold at `saleValue`. A
// disqualifying sale makes the bargain element ordinary income, but never more
// than the gain actually realised (IRC 422(c)(2)).
ShareSale isoTrancheSale(double shares, double strikePrice, double exerciseValue, double saleValue, bool qualifying);

// ESPP shares bought at `purchasePrice`. A qualifying sale makes ordinary the
// smaller of the offering-date discount and the gain (IRC 423(c)); a disqualifying
// one the whole purchase-date discount.
ShareSale esppSale(double shares, double purchasePrice, double fmvAtOfferingStart, double fmvAtPurchase,
                   double saleValue, bool qualifying);

// The minimum-tax figures of one ISO tranche: the bargain element at exercise, and
// at the sale the part of it that reverses.
double isoBargainPerShare(double exerciseValue, double strikePrice);
double isoSaleReversal(double shares, double bargainPerShare, double saleValue, double strikePrice);

// Employer stock distributed in kind: the plan's cost basis is ordinary income now,
// the rest is net unrealized appreciation taxed as long-term gain when sold.
struct NuaSplit {
  double ordinaryIncome = 0;
  double nua = 0;
};
NuaSplit nuaSplit(double distributed, double costBasis);

}  // namespace vel::engine
