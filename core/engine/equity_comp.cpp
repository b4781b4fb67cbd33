#include "engine/equity_comp.hpp"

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

bool isIsoQualifyingDisposition(int64_t grantYear, int64_t exerciseYear, int64_t saleYear) {
  return saleYear - grantYear >= 2 && saleYear - exerciseYear >= 1;
}

bool isEsppQualifyingDisposition(int64_t offeringStartYear, int64_t purchaseYear, int64_t saleYear) {
  return saleYear - offeringStartYear >= 2 && saleYear - purchaseYear >= 1;
}

ShareSale isoTrancheSale(double shares, double strikePrice, double exerciseValue, double saleValue, bool qualifying) {
  ShareSale sale;
  const double gainPerShare = saleValue - strikePrice;
  sale.netCash = shares * gainPerShare;
  sale.ordinaryIncome =
      qualifying ? 0.0 : shares * std::min(std::max(0.0, exerciseValue - strikePrice), std::max(0.0, gainPerShare));
  sale.capitalGain = sale.netCash - sale.ordinaryIncome;
  return sale;
}

ShareSale esppSale(double shares, double purchasePrice, double fmvAtOfferingStart, double fmvAtPurchase,
                   double saleValue, bool qualifying) {
  ShareSale sale;
  const double gainPerShare = saleValue - purchasePrice;
  sale.netCash = shares * gainPerShare;
  if (qualifying)
    sale.ordinaryIncome = shares * std::max(0.0, std::min(std::max(0.0, fmvAtOfferingStart - purchasePrice), gainPerShare));
  else
    sale.ordinaryIncome = shares * std::max(0.0, fmvAtPurchase - purchasePrice);
  sale.capitalGain = sale.netCash - sale.ordinaryIncome;
  return sale;
}

double isoBargainPerShare(double exerciseValue, double strikePrice) { return std::max(0.0, exerciseValue - strikePrice); }

double isoSaleReversal(double shares, double bargainPerShare, double saleValue, double strikePrice) {
  return shares * std::min(bargainPerShare, std::max(0.0, saleValue - strikePrice));
}

NuaSplit nuaSplit(double distributed, double costBasis) {
  NuaSplit split;
  split.ordinaryIncome = std::min(costBasis, distributed);
  split.nua = distributed - split.ordinaryIncome;
  return split;
}

}  // namespace vel::engine

#include "bindings/registry.hpp"
#include "engine/plan_fields.hpp"

namespace vel::engine {
namespace {

// {grant, saleYear}: the grant is an ESPP grant record of the plan.
Json exportIsEsppQualifyingDisposition(const Json& a) {
  const Json& grant = fields::at(a, "grant");
  return isEsppQualifyingDisposition(fields::intArg(grant, "offeringStartYear"), fields::intArg(grant, "purchaseYear"),
                                     fields::intArg(a, "saleYear"));
}

}  // namespace

VEL_EXPORT("isEsppQualifyingDisposition", exportIsEsppQualifyingDisposition);

}  // namespace vel::engine
