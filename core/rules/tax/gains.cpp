#include "rules/tax/gains.hpp"

#include <algorithm>

#include "lib/error.hpp"
#include "rules/tax/brackets.hpp"
#include "rules/tax/federal.hpp"

namespace vel::tax {

namespace {
// Unrecaptured section 1250 gain is taxed at most at 25% (IRC §1(h)(1)(E)).
constexpr double kRecaptureRateCap = 0.25;
}  // namespace

const Brackets& ltcgBracketsFor(const FederalTaxData& federal, FilingStatus status) {
  return ofStatus(federal.longTermCapitalGains, status);
}

double computeFederalLtcgTax(const LtcgTaxInput& in) {
  if (in.ordinaryTaxableIncome < 0) throw Error("computeFederalLtcgTax: ordinaryTaxableIncome must be >= 0");
  if (in.ltcgAmount < 0) throw Error("computeFederalLtcgTax: ltcgAmount must be >= 0 (losses computed elsewhere)");
  if (in.ltcgAmount == 0) return 0;
  const Brackets& b = ltcgBracketsFor(*in.federal, in.filing);
  // Ordinary income fills the gains brackets first; the gains sit on top of it.
  return taxFromBrackets(in.ordinaryTaxableIncome + in.ltcgAmount, b) - taxFromBrackets(in.ordinaryTaxableIncome, b);
}

double zeroRateLtcgTop(FilingStatus status, const FederalTaxData& federal) {
  for (const auto& b : ltcgBracketsFor(federal, status))
    if (b.rate == 0) return b.max.value_or(0);
  return 0;
}

RecaptureRate recaptureRate(const RecaptureInput& in) {
  const double level = in.ordinaryTaxableIncome + std::max(0.0, in.accumulatedDepreciation);
  const double marginal = bracketAtIn(level, federalScheduleFor(*in.federal, in.filing).brackets).rate;
  return {marginal, std::min(kRecaptureRateCap, marginal)};
}

double recaptureTax(const RecaptureInput& in) {
  if (!(in.accumulatedDepreciation > 0)) return 0;
  return in.accumulatedDepreciation * recaptureRate(in).rate;
}

double niitThreshold(FilingStatus status) {
  switch (status) {
    case FilingStatus::MarriedFilingJointly: return 250000;
    case FilingStatus::MarriedFilingSeparately: return 125000;
    default: return 200000;
  }
}

NiitResult computeNiit(const NiitInput& in) {
  NiitResult r;
  r.threshold = niitThreshold(in.filingStatus);
  r.excessMagi = std::max(0.0, in.magi - r.threshold);
  r.taxableBase = std::min(std::max(0.0, in.netInvestmentIncome), r.excessMagi);
  r.tax = r.taxableBase * kNiitRate;
  r.applies = r.tax > 0;
  return r;
}

}  // namespace vel::tax
