#pragma once
// Federal ordinary income tax: deductions (standard, age-65, senior bonus,
// non-itemizer charitable, itemized with the SALT cap, sales-tax table, section 68),
// the yearly projection of the federal tables, and the small lookups others use.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/tax/brackets.hpp"
#include "rules/tax/state.hpp"
#include "rules/tax/tax_inputs.hpp"

namespace vel::tax {

const FilingStatusTaxRules& federalScheduleFor(const FederalTaxData& federal, FilingStatus status);

// Senior bonus per person before the MAGI phase-out (0 for separate filers).
double seniorBonusPerPerson(FilingStatus status, const FilingStatusTaxRules& schedule);
// The same after the MAGI phase-out (unchanged when no MAGI is given).
double phasedSeniorBonusPerPerson(FilingStatus status, const FederalTaxData& federal, std::optional<double> magi);
double standardDeductionFor(FilingStatus status, const FederalTaxData& federal, double count65 = 0,
                            std::optional<double> magi = std::nullopt);

BracketReading bracketAt(double taxableIncome, const FederalTaxData& federal, FilingStatus status);
double marginalRate(double taxableIncome, const FederalTaxData& federal, FilingStatus status);
double bracketTopForRate(double rate, FilingStatus status, const FederalTaxData& federal);

// ---- projection -----------------------------------------------------------

double indexedAmount(double amount, double factor, double multiple);
refdata::AlternativeMinimumTax projectAmtTable(const refdata::AlternativeMinimumTax& table, double factor);
FederalTaxData projectFederalTables(const FederalTaxData& federal, double targetYear, double rate = 0.03);
// The same into caller-owned tables, reusing their storage (the projection's yearly step).
void projectFederalTables(const FederalTaxData& federal, double targetYear, double rate, FederalTaxData& out);

// ---- itemized deductions ----------------------------------------------------

struct SaltCap {
  double cap = 0;
  std::optional<double> phaseoutThreshold;  // none from the floor year on
};
SaltCap saltCapForYear(const refdata::ItemizedDeductionLimits& rules, double taxYear, double baseYear);

struct ItemizedInput {
  FilingStatus filing = FilingStatus::Single;
  double taxYear = 0;
  double agi = 0;
  double stateLocalTaxPaid = 0;
  double mortgageInterestPaid = 0;
  std::optional<double> mortgageAcquisitionDebt;
  double charitableGiving = 0;
  double medicalExpenses = 0;
  double topBracketThreshold = kInfinity;
};
struct ItemizedResult {
  double total = 0;
  double saltDeduction = 0;
  double beforeSection68 = 0;
};
ItemizedResult computeItemizedDeductions(const ItemizedInput& in, const refdata::ItemizedDeductionLimits& rules,
                                         double baseYear);
double itemizedDeductionTotal(const ItemizedInput& in, const refdata::ItemizedDeductionLimits& rules, double baseYear);

// The best-case itemized total shown beside the entry fields, at today's figures: no AGI
// floor or ceiling and no top-earner reduction. `stateLocalTaxPaid` counts up to the
// year's cap (`saltCapForYear`, halved for a separate return) with no phase-down, and
// mortgage interest is pro-rated by the acquisition-debt cap over a larger debt (IRC
// 163(h)(3)(F)). The projection applies every limit with the year's AGI.
double itemizedPreviewTotal(const ItemizedInput& in, const refdata::ItemizedDeductionLimits& rules, double saltCap);

double salesTaxTableDeduction(const StateTaxData& states, const std::string& stateCode, double income,
                              double familySize, double localRatePercent = 0,
                              const std::optional<std::string>& cityName = std::nullopt);

// ---- the ordinary income tax --------------------------------------------------

struct ItemizingInputs {
  double fullAgi = 0;
  double taxYear = 0;
  std::optional<double> salesTaxIncome;
  std::optional<double> familySize;
};

struct OrdinaryIncomeTaxArgs {
  double grossIncome = 0;  // federal ordinary AGI
  const TaxConfig* settings = nullptr;
  const FederalTaxData* federal = nullptr;  // projected to the year
  const StateTaxData* states = nullptr;
  // The rules of the settings' state, when the caller has found them already.
  const StateTaxRules* state = nullptr;
  double count65 = 0;
  const StateIncomeBreakdown* breakdown = nullptr;
  std::optional<double> magi;  // the senior deduction's own measure (26 U.S.C. §151(d)(5)(C))
  std::optional<ItemizingInputs> itemizing;
  const std::vector<double>* taxpayerAges = nullptr;
  std::optional<double> stateAgiMeasure;
  double stateAgiQualifiedDividends = 0;  // the qualified dividends within the measure's gains
  // Year of the federal tables before projection (the SALT growth base);
  // the tables' own year when not given.
  std::optional<double> itemizedBaseYear;
};

struct OrdinaryIncomeTaxResult {
  double federalTaxableIncome = 0;
  double federalUnusedDeduction = 0;
  double federalDeductionUsed = 0;
  std::string_view federalDeductionKind = "standard";  // "standard" or "itemized"
  double federalAmtDeduction = 0;
  double federalTax = 0;
  double stateTaxableIncome = 0;
  double stateUnusedDeduction = 0;
  double stateAdjustedGross = 0;
  double stateDeductionTotal = 0;
  TaxpayerValues stateGainsExclusionRoom;
  TaxpayerValues stateExclusionByTaxpayer;
  double stateTax = 0;
  double countyTax = 0;
  double cityTax = 0;
  double total = 0;
  double effectiveSeniorBonusPerPerson = 0;
};

OrdinaryIncomeTaxResult computeOrdinaryIncomeTax(const OrdinaryIncomeTaxArgs& args);
Json toJson(const OrdinaryIncomeTaxResult& r);

// The state entry of the plan's state; raises the missing-state error.
const StateTaxRules& stateEntryFor(const StateTaxData& states, const std::string& code);

}  // namespace vel::tax
