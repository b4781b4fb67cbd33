#pragma once
// The alternative minimum tax with incentive-stock-option adjustments and the
// minimum-tax credit, and the federal credits the plan models (child and other
// dependents, the two education credits).
#include <vector>

#include "rules/tax/tax_inputs.hpp"

namespace vel::tax {

struct AmtInput {
  FilingStatus filing = FilingStatus::Single;
  double agi = 0;
  double amtDeduction = 0;
  double isoExerciseSpread = 0;
  double isoSaleOrdinaryAdjustment = 0;
  double isoSaleGainAdjustment = 0;
  double preferentialGains = 0;
  double unrecaptured1250 = 0;
  double regularOrdinaryTaxable = 0;
  double regularTax = 0;
};

struct AmtResult {
  double amti = 0;
  double exemption = 0;
  double tentativeMinimumTax = 0;
  double amt = 0;
  double creditGenerated = 0;
};

struct TentativeMinimumTax {
  double amti = 0;
  double exemption = 0;
  double tmt = 0;
};

TentativeMinimumTax amtTentativeMinimumTax(const refdata::AlternativeMinimumTax& table, const FederalTaxData& federal,
                                           const AmtInput& in, double amtiBeforeAddBack, double preferentialGains);
AmtResult computeAmt(const FederalTaxData& federal, const AmtInput& in);
double minimumTaxCreditAllowed(double carryIn, double regularTaxLessCredits, double tentativeMinimumTax);

struct Student {
  double qualifiedExpenses = 0;
  double yearInCollege = 1;
};

struct CreditInput {
  FilingStatus filing = FilingStatus::Single;
  double magi = 0;
  double earnedIncome = 0;
  double incomeTaxLiability = 0;
  std::vector<double> childAges;
  double otherDependents = 0;
  std::vector<Student> students;
};

struct CreditResult {
  double educationNonrefundable = 0;
  double childNonrefundable = 0;
  double childRefundable = 0;
  double educationRefundable = 0;
  double total = 0;
};

CreditResult computeFederalCredits(const FederalTaxData& federal, const CreditInput& in);

}  // namespace vel::tax
