#include "rules/tax/social_security.hpp"

#include <algorithm>

#include "lib/error.hpp"

namespace vel::tax {

namespace {
// IRC §86: half of benefits up to the upper threshold, 85% beyond it.
constexpr double kFirstTierShare = 0.5;
constexpr double kSecondTierShare = 0.85;
}  // namespace

SsThresholds ssTaxabilityThresholds(FilingStatus status) {
  // Fixed in the statute since 1993 and never indexed.
  if (status == FilingStatus::MarriedFilingJointly) return {32000, 44000};
  return {25000, 34000};
}

double provisionalIncome(const TaxableSocialSecurityInput& in) {
  return in.agiExcludingSs + in.taxExemptInterest + kFirstTierShare * in.totalSsBenefits;
}

double computeTaxableSocialSecurity(const TaxableSocialSecurityInput& in) {
  if (in.totalSsBenefits < 0 || in.agiExcludingSs < 0 || in.taxExemptInterest < 0)
    throw Error("computeTaxableSocialSecurity: inputs must be non-negative");
  const double benefits = in.totalSsBenefits;
  if (benefits == 0) return 0;
  const double pi = provisionalIncome(in);
  // Separate filers who lived with their spouse have no thresholds (§86(c)(1)(C)).
  if (in.filingStatus == FilingStatus::MarriedFilingSeparately && in.livedWithSpouse)
    return std::min(kSecondTierShare * benefits, kSecondTierShare * pi);
  const SsThresholds t = ssTaxabilityThresholds(in.filingStatus);
  if (pi <= t.base) return 0;
  if (pi <= t.upper) return std::min(kFirstTierShare * benefits, kFirstTierShare * (pi - t.base));
  return std::min(
      kSecondTierShare * benefits,
      kSecondTierShare * (pi - t.upper) + std::min(kFirstTierShare * benefits, kFirstTierShare * (t.upper - t.base)));
}

}  // namespace vel::tax
