#pragma once
// How much of the year's Social Security benefits is taxable income (IRC §86).
#include "rules/tax/tax_inputs.hpp"

namespace vel::tax {

struct TaxableSocialSecurityInput {
  double totalSsBenefits = 0;
  double agiExcludingSs = 0;
  FilingStatus filingStatus = FilingStatus::Single;
  double taxExemptInterest = 0;
  bool livedWithSpouse = true;
};

struct SsThresholds {
  double base = 0;
  double upper = 0;
};
SsThresholds ssTaxabilityThresholds(FilingStatus status);

double computeTaxableSocialSecurity(const TaxableSocialSecurityInput& in);

// Provisional income = AGI without benefits + tax-exempt interest + half the benefits.
double provisionalIncome(const TaxableSocialSecurityInput& in);

}  // namespace vel::tax
