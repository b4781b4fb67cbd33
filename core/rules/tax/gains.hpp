#pragma once
// Federal taxes on investment income beside the ordinary brackets: long-term gains
// stacked on ordinary taxable income, depreciation recapture, and the 3.8% NIIT.
#include "rules/tax/tax_inputs.hpp"

namespace vel::tax {

const Brackets& ltcgBracketsFor(const FederalTaxData& federal, FilingStatus status);

struct LtcgTaxInput {
  double ordinaryTaxableIncome = 0;
  double ltcgAmount = 0;
  FilingStatus filing = FilingStatus::Single;
  const FederalTaxData* federal = nullptr;
};
double computeFederalLtcgTax(const LtcgTaxInput& in);

double zeroRateLtcgTop(FilingStatus status, const FederalTaxData& federal);

struct RecaptureInput {
  double accumulatedDepreciation = 0;
  double ordinaryTaxableIncome = 0;
  FilingStatus filing = FilingStatus::Single;
  const FederalTaxData* federal = nullptr;
};
struct RecaptureRate {
  double marginalOrdinaryRate = 0;
  double rate = 0;
};
RecaptureRate recaptureRate(const RecaptureInput& in);
double recaptureTax(const RecaptureInput& in);

// Fixed by statute (IRC §1411), never indexed.
inline constexpr double kNiitRate = 0.038;
double niitThreshold(FilingStatus status);

struct NiitInput {
  double magi = 0;
  double netInvestmentIncome = 0;
  FilingStatus filingStatus = FilingStatus::Single;
};
struct NiitResult {
  double threshold = 0;
  double excessMagi = 0;
  double taxableBase = 0;
  double tax = 0;
  bool applies = false;
};
NiitResult computeNiit(const NiitInput& in);

}  // namespace vel::tax
