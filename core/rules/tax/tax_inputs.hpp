#pragma once
// The reference-data and plan records the tax rules read.
//
// Stand-ins: replace with the generated types (refdata/*.gen.hpp, plan/*.gen.hpp)
// once they exist. Members are named exactly as the JSON keys so that the fold is a
// change of the aliases at the bottom of this file. Only the fields the tax rules
// read are kept; everything else of the documents is ignored here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/json.hpp"

namespace vel::tax {

enum class FilingStatus { Single, MarriedFilingJointly, HeadOfHousehold, MarriedFilingSeparately };

std::string_view toString(FilingStatus status);
// Any text other than the four statuses is treated as "Single".
FilingStatus filingStatusFromText(std::string_view text);

// ---- reference data -------------------------------------------------------

struct TaxBracketInput {
  double rate = 0;
  double min = 0;
  std::optional<double> max;  // exclusive; absent = no upper end
};

// An amount (or record) per filing status, keyed single / marriedFilingJointly /
// headOfHousehold / marriedFilingSeparately.
template <class T>
struct PerStatusInput {
  T single{};
  T marriedFilingJointly{};
  T headOfHousehold{};
  T marriedFilingSeparately{};
  const T& of(FilingStatus s) const {
    switch (s) {
      case FilingStatus::MarriedFilingJointly: return marriedFilingJointly;
      case FilingStatus::HeadOfHousehold: return headOfHousehold;
      case FilingStatus::MarriedFilingSeparately: return marriedFilingSeparately;
      default: return single;
    }
  }
  T& of(FilingStatus s) { return const_cast<T&>(std::as_const(*this).of(s)); }
};

struct StartRateInput {
  double start = 0;
  double rate = 0;
};
struct OrAtLeastInput {
  double amount = 0;
  double start = 0;
  double rate = 0;
};
struct StandardDeductionPhaseOutInput {
  double start = 0;
  double rate = 0;
  std::string measure = "federalAgi";  // "federalAgi" | "stateIncome"
  std::optional<OrAtLeastInput> orAtLeast;
};
struct DeductionStepPhaseOutInput {
  double start = 0;
  double increment = 0;
  double stepFraction = 0;
};
struct StandardDeductionStepDownInput {
  double start = 0;
  double step = 0;
  double amountPerStep = 0;
  double floor = 0;
};
struct LowIncomeScheduleInput {
  double upTo = 0;
  std::vector<TaxBracketInput> brackets;
  double firstReduction = 0;
  double decrement = 0;
  double step = 0;
};
struct AddedAboveThresholdInput {
  double threshold = 0;
  double amount = 0;
};
struct AgiBandInput {
  double upToAgi = 0;
  double perPerson = 0;
};
struct ExemptionByAgiInput {
  std::vector<AgiBandInput> bands;
  std::optional<double> zeroAtOrAbove;
};
struct ExemptionStepPhaseOutInput {
  double start = 0;
  double step = 0;
  double amountPerStep = 0;
};
struct ExemptionSlidingInput {
  double perPerson = 0;
  double start = 0;
  double rate = 0;
};
struct TaxAddOnInput {
  double over = 0;
  double step = 0;
  double perStep = 0;
  double cap = 0;
};
struct UpToFractionInput {
  double upTo = 0;
  double fraction = 0;
};

struct FilingStatusTaxRulesInput {
  double standardDeduction = 0;
  std::optional<double> additionalStandardDeductionAge65;
  std::optional<double> seniorBonusDeductionAge65;
  std::vector<TaxBracketInput> brackets;
  // State mechanisms (absent in the federal schedules).
  std::optional<double> personalExemption;
  std::optional<double> personalExemptionAgiLimit;
  std::optional<StartRateInput> personalExemptionPhaseOut;
  std::optional<StandardDeductionPhaseOutInput> standardDeductionPhaseOut;
  std::optional<DeductionStepPhaseOutInput> deductionStepPhaseOut;
  std::optional<StandardDeductionStepDownInput> standardDeductionStepDown;
  std::optional<LowIncomeScheduleInput> lowIncomeSchedule;
  std::optional<AddedAboveThresholdInput> addedAboveThreshold;
  std::optional<ExemptionByAgiInput> personalExemptionByAgi;
  std::optional<ExemptionStepPhaseOutInput> personalExemptionStepPhaseOut;
  std::optional<ExemptionSlidingInput> personalExemptionSliding;
  std::optional<ExemptionByAgiInput> age65ExemptionByAgi;
  std::optional<std::vector<TaxAddOnInput>> taxAddOnByAgi;
  std::optional<std::vector<UpToFractionInput>> taxCreditFractionByAgi;
};

struct ObbbaInput {
  std::optional<double> phaseOutStartSingle;
  std::optional<double> phaseOutStartMFJ;
  std::optional<double> phaseOutRate;
  std::optional<double> expiryYear;
};

struct ItemizedDeductionRulesInput {
  double saltCapBase = 0;
  double saltPhaseoutThresholdBase = 0;
  double saltPhaseoutRate = 0;
  double saltFloor = 0;
  double saltGrowthRatePerYear = 0;
  double saltFloorStartYear = 0;
  double charitableFloorRate = 0;
  double charitableCashCeilingRate = 0;
  double medicalFloorRate = 0;
  double mortgageInterestDebtCap = 0;
  double mortgageInterestDebtCapMfs = 0;
  double pease68ReductionNumerator = 0;
  double pease68ReductionDenominator = 1;
};

struct ChildTaxCreditInput {
  double perChild = 0;
  double refundableMaxPerChild = 0;
  double qualifyingAgeUnder = 17;
  double otherDependent = 0;
  double phaseOutJoint = 0;
  double phaseOutOther = 0;
  double phaseOutPer1000 = 0;
  double earnedIncomeThreshold = 0;
  double earnedIncomeRate = 0;
};

struct AlternativeMinimumTaxInput {
  PerStatusInput<double> exemption;
  PerStatusInput<double> phaseOutStart;
  PerStatusInput<double> rateBreakpoint;
  double phaseOutRate = 0;
  double lowRate = 0;
  double highRate = 0;
};

struct EducationCreditsInput {
  double aotcFirstTier = 0;
  double aotcSecondTier = 0;
  double aotcSecondRate = 0;
  double aotcRefundableShare = 0;
  double aotcYears = 0;
  double llcRate = 0;
  double llcMaxExpenses = 0;
  std::vector<double> phaseOutJoint;  // [start, end]
  std::vector<double> phaseOutOther;
};

struct FederalTaxDataInput {
  int64_t year = 0;
  FilingStatusTaxRulesInput single;
  FilingStatusTaxRulesInput marriedFilingJointly;
  FilingStatusTaxRulesInput headOfHousehold;
  FilingStatusTaxRulesInput marriedFilingSeparately;
  PerStatusInput<std::vector<TaxBracketInput>> longTermCapitalGains;
  std::optional<ObbbaInput> obbba;
  std::optional<ItemizedDeductionRulesInput> itemizedDeductions;
  std::optional<ChildTaxCreditInput> childTaxCredit;
  std::optional<AlternativeMinimumTaxInput> alternativeMinimumTax;
  std::optional<EducationCreditsInput> educationCredits;
};

// -- state vocabulary --

struct SocialSecurityIncomeCeilingInput {
  double single = 0;
  double married = 0;
  std::optional<double> marriedFilingSeparately;
  std::optional<double> headOfHousehold;
  std::optional<double> phaseOutEndSingle;
  std::optional<double> phaseOutEndMarried;
  std::optional<double> aboveCeilingReductionRate;  // aboveCeilingReduction.rate
};
struct SsSubtractionSimplifiedInput {
  PerStatusInput<double> threshold;
  PerStatusInput<double> step;
  double stepFraction = 0;
};
struct SsSubtractionAlternateInput {
  PerStatusInput<double> max;
  PerStatusInput<double> threshold;
  double rate = 0;
};
struct SocialSecuritySubtractionInput {
  SsSubtractionSimplifiedInput simplified;
  SsSubtractionAlternateInput alternate;
};

struct RetirementExemptionsInput {
  bool socialSecurity = false;
  bool taxDeferredQualified = false;
  bool pension = false;
  std::optional<double> iraMinAge;
  std::optional<SocialSecuritySubtractionInput> socialSecuritySubtraction;
  std::optional<SocialSecurityIncomeCeilingInput> socialSecurityIncomeCeiling;
};

struct ExclusionTierInput {
  double minAge = 0;
  double perPersonCap = 0;
  bool unlimited = false;
  std::optional<std::string> appliesTo;
};
struct ExclusionPhaseOutInput {
  double startSingle = 0;
  double startMarried = 0;
  double ratePerDollar = 0;
  bool excludesSocialSecurity = false;
  bool reducesCombined = false;
};
struct SingleMarriedInput {
  std::optional<double> single;
  std::optional<double> married;
};
struct BelowFractionInput {
  double below = 0;
  double fraction = 0;
};
struct SingleMarriedFractionsInput {
  std::vector<BelowFractionInput> single;
  std::vector<BelowFractionInput> married;
};
struct BandAmountsInput {
  double single = 0;
  double married = 0;
  double marriedFilingSeparately = 0;
};
struct IncomeBandInput {
  double upTo = 0;
  std::optional<BandAmountsInput> cap;
  std::optional<BandAmountsInput> fraction;
};
struct FractionPhaseOutInput {
  PerStatusInput<double> start;
  PerStatusInput<double> width;
};

struct RetirementExclusionInput {
  std::vector<ExclusionTierInput> tiers;
  std::string appliesTo = "retirement";  // "retirement" | "pensionAndAnnuity" | "anyIncome"
  std::optional<ExclusionPhaseOutInput> phaseOut;
  bool perHousehold = false;
  std::optional<SingleMarriedInput> incomeCeiling;
  std::string reducedBySocialSecurity = "none";  // "none" | "taxable" | "gross"
  std::optional<SingleMarriedFractionsInput> fractionByAgi;
  std::optional<std::vector<IncomeBandInput>> incomeBands;
  std::optional<FractionPhaseOutInput> fractionPhaseOut;
  bool perPersonOwnIncome = false;
  std::optional<double> unusedCapMaxEarnedIncome;  // unusedCapOffsetsOtherIncome.maxEarnedIncome
  bool coversCapitalGains = false;
  bool poolWhenAllQualify = false;
};

struct StandardCapAboveAgiInput {
  double agi = 0;
  double single = 0;
  double married = 0;
};
struct FederalDeductionConformityInput {
  bool standard = false;
  bool age65 = false;
  bool seniorDeduction = false;
  std::optional<StandardCapAboveAgiInput> standardCapAboveAgi;
};

struct BelowPerPersonInput {
  double below = 0;
  double perPerson = 0;
};
struct RefundableCreditsInput {
  double perPerson = 0;
  bool hasByAgi = false;
  std::vector<BelowPerPersonInput> byAgiSingle;
  std::vector<BelowPerPersonInput> byAgiOther;
  std::optional<double> lastYear;
};

struct CapitalGainsExclusionInput {
  std::optional<double> fraction;
  std::optional<double> flatMax;
  bool includesQualifiedDividends = false;
};

struct BelowMaxInput {
  double below = 0;
  double max = 0;
};
struct FederalTaxDeductionInput {
  std::optional<std::vector<UpToFractionInput>> fractionByStateAgi;
  std::optional<PerStatusInput<double>> cap;
  bool hasMaxByAgi = false;
  std::vector<BelowMaxInput> maxByAgiSingle;
  std::vector<BelowMaxInput> maxByAgiMarried;
  std::vector<BelowMaxInput> maxByAgiMarriedFilingSeparately;
  bool includesNiit = false;
};

struct LocalTableForCityInput {
  std::string namePattern;
  std::string table;
};
struct OptionalSalesTaxInput {
  double stateRate = 0;
  std::optional<std::vector<std::vector<double>>> amounts;
  std::string localMethod = "ratio";  // "none" | "ratio" | "table"
  std::optional<std::string> localTable;
  std::optional<LocalTableForCityInput> localTableForCity;
  std::optional<double> localRateInTable;
};

struct CapitalGainsSurtaxInput {
  double rate = 0;
  double agiAbove = 0;
};
struct PreferentialLtcgInput {
  double lowRate = 0;
  double highRate = 0;
  PerStatusInput<double> threshold;
};

struct RecaptureStepInput {
  double over = 0;
  double base = 0;
  double increment = 0;
};
struct RecaptureSetInput {
  double firstBreak = 0;
  double flatRate = 0;
  std::vector<RecaptureStepInput> steps;
};
struct TaxBenefitRecaptureInput {
  double startAgi = 0;
  double phaseWidth = 0;
  double flatAbove = 0;
  double topRate = 0;
  PerStatusInput<RecaptureSetInput> bySet;
};

struct MinAgeAmountInput {
  double minAge = 0;
  double amount = 0;
};
struct PersonalCreditPhaseOutInput {
  PerStatusInput<double> start;
  PerStatusInput<double> step;
  double reductionPerStep = 0;
};
struct AgeCreditByCountInput {
  double minAge = 0;
  PerStatusInput<double> one;
  PerStatusInput<double> two;
  PerStatusInput<double> lostAboveAgi;
};
struct PerReturnAtAgeInput {
  double minAge = 0;
  double amount = 0;
  double incomeBelow = 0;
};
struct OverCreditInput {
  double over = 0;
  double credit = 0;
};
struct RetirementIncomeCreditInput {
  std::vector<OverCreditInput> bands;
  double incomeBelow = 0;
};
struct MarriedOtherInput {
  double married = 0;
  double other = 0;
};
struct RetirementIncomeRateCreditInput {
  double rate = 0;
  double minAge = 0;
  MarriedOtherInput base;
  MarriedOtherInput threshold;
};
struct StandardDeductionCreditInput {
  double rate = 0;
  double phaseRate = 0;
  PerStatusInput<double> base;
};
struct SocialSecurityCreditInput {
  double phaseRate = 0;
  PerStatusInput<double> threshold;
};
struct JointFilingCreditInput {
  double minEachIncome = 0;
  double max = 0;
  double magiBelow = 0;
  std::vector<UpToFractionInput> bands;
};

struct PersonalCreditsInput {
  double perExemption = 0;
  PerStatusInput<double> exemptions;
  std::vector<MinAgeAmountInput> perPersonAtAge;
  std::optional<PerStatusInput<double>> lostAboveAgi;
  std::optional<PersonalCreditPhaseOutInput> phaseOut;
  std::optional<AgeCreditByCountInput> ageCreditByCount;
  std::optional<PerReturnAtAgeInput> perReturnAtAge;
  std::optional<RetirementIncomeCreditInput> retirementIncomeCredit;
  std::optional<RetirementIncomeRateCreditInput> retirementIncomeRateCredit;
  std::optional<StandardDeductionCreditInput> standardDeductionCredit;
  std::optional<SocialSecurityCreditInput> socialSecurityCredit;
  std::optional<JointFilingCreditInput> jointFilingCredit;
};

struct StateTaxRulesInput {
  std::string name;
  bool hasIncomeTax = false;
  FilingStatusTaxRulesInput single;
  FilingStatusTaxRulesInput marriedFilingJointly;
  FilingStatusTaxRulesInput headOfHousehold;
  FilingStatusTaxRulesInput marriedFilingSeparately;
  std::optional<RetirementExemptionsInput> retirementExemptions;
  std::optional<RetirementExclusionInput> retirementExclusion;
  std::optional<FederalDeductionConformityInput> federalDeductionConformity;
  std::optional<RefundableCreditsInput> refundableCredits;
  std::optional<CapitalGainsExclusionInput> capitalGainsExclusion;
  std::optional<FederalTaxDeductionInput> federalTaxDeduction;
  std::optional<OptionalSalesTaxInput> optionalSalesTax;
  std::optional<CapitalGainsSurtaxInput> capitalGainsSurtax;
  std::optional<PreferentialLtcgInput> preferentialLtcg;
  std::optional<TaxBenefitRecaptureInput> taxBenefitRecapture;
  std::optional<PersonalCreditsInput> personalCredits;
  bool federalTaxCap = false;  // only the block's presence is read
};

struct IncomeBandRangeInput {
  double min = 0;
  std::optional<double> max;
};
struct OptionalSalesTaxTableInput {
  std::vector<IncomeBandRangeInput> incomeBands;
  double familySizeColumns = 1;
  std::vector<std::pair<std::string, std::vector<std::vector<double>>>> localTables;
};

struct StateTaxDataInput {
  int64_t year = 0;
  std::vector<std::pair<std::string, StateTaxRulesInput>> states;  // keeps JSON order
  std::optional<OptionalSalesTaxTableInput> optionalSalesTaxTable;
  const StateTaxRulesInput* find(std::string_view code) const {
    for (const auto& [k, v] : states)
      if (k == code) return &v;
    return nullptr;
  }
};

// ---- plan -----------------------------------------------------------------

struct LocalTaxBracketInput {
  double min = 0;
  double rate = 0;
};
struct LocalTaxInput {
  std::string name;
  double flatRate = 0;
  std::vector<LocalTaxBracketInput> brackets;
};

struct ItemizedDeductionsConfigInput {
  bool enabled = false;
  double mortgageInterestPaid = 0;
  std::optional<double> mortgageAcquisitionDebt;
  double propertyTaxPaid = 0;
  double charitableGiving = 0;
  double medicalExpenses = 0;
  std::optional<double> localSalesTaxRate;
};

struct TaxConfigInput {
  FilingStatus filingStatus = FilingStatus::Single;
  std::string state;
  bool mfsLivedApartAllYear = false;
  ItemizedDeductionsConfigInput itemizedDeductions;
  std::optional<LocalTaxInput> county;
  std::optional<LocalTaxInput> city;
};

// The names the rules use; fold by pointing these at the generated records.
using TaxBracket = TaxBracketInput;
using FilingStatusTaxRules = FilingStatusTaxRulesInput;
using FederalTaxData = FederalTaxDataInput;
using StateTaxRules = StateTaxRulesInput;
using StateTaxData = StateTaxDataInput;
using TaxConfig = TaxConfigInput;
using LocalTax = LocalTaxInput;
using Brackets = std::vector<TaxBracket>;

// JSON readers for the boundary and the tests. Absent optional fields stay absent;
// a wrong type raises vel::Error naming the field.
FederalTaxData readFederalTaxData(const Json& j);
StateTaxRules readStateTaxRules(const Json& j);
StateTaxData readStateTaxData(const Json& j);
// The same with only the named state's rules read (a projection consults no other).
StateTaxData readStateTaxData(const Json& j, std::string_view onlyState);
TaxConfig readTaxConfig(const Json& j);
std::optional<LocalTax> readLocalTax(const Json& j);
Brackets readBrackets(const Json& j);
FilingStatusTaxRules readFilingStatusTaxRules(const Json& j);

Json bracketsToJson(const Brackets& brackets);

}  // namespace vel::tax
