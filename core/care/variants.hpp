#pragma once
// The plans a care-funding comparison projects: the household's plan with one care
// event for one person (or none), paid for by one option, under the stresses asked.
#include <cstdint>
#include <optional>

#include "care/funding.hpp"
#include "lib/json.hpp"

namespace vel::care {

struct CareComparisonArgs {
  int64_t currentYear = 0;
  double sharedLivingFactor = 1;
  refdata::CareScenario scenario;
  CarePerson forIndividual = CarePerson::primary;
  double careInflationPct = 0.05;
  std::optional<double> premiumStressPct, returnDeltaPct, careYearCrashPct;
};

struct VariantShape {
  bool withCare = false;
  // Set for the survivor variant of a couple: the person dies when care ends and
  // this much death benefit (after care) goes to the survivor.
  std::optional<double> survivorDeathBenefit;
};

// The option's death benefit left when care ends: none without one, the whole of it
// when care does not reduce it, else what the care benefits paid did not use up.
double deathBenefitAfterCare(const FundingOption& option, double insuranceBenefitsPaid);

// What a contract bought with after-tax money can be paid from: the balances of the
// taxable investments and cash accounts of a plan document.
double afterTaxFunds(const Json& plan);

// The plan document to project for one option and one shape of the comparison.
Json careVariantPlan(const Json& plan, const FundingOption& option, const CareComparisonArgs& args,
                     const VariantShape& shape);

}  // namespace vel::care
