#pragma once
// Medicaid long-term-care rules: the spousal-impoverishment arithmetic of
// Social Security Act §1924 (42 U.S.C. §1396r-5): community spouse resource
// allowance, protected resources and spend-down, the minimum monthly
// maintenance needs allowance with excess shelter, the community spouse income
// allowance and the applicant's contribution; the Long-Term Care Partnership
// disregard; state rules with their defaults; and the yearly backstop.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"
#include "refdata/benefits.gen.hpp"

namespace vel::benefits {

enum class CsraMethod { halfWithFloorAndCeiling, federalMaximum, flatStandard };
enum class MedicaidRegion { standard, alaska, hawaii };
std::string_view toString(CsraMethod method);
std::string_view toString(MedicaidRegion region);
std::optional<CsraMethod> csraMethodFromText(std::string_view text);
std::optional<MedicaidRegion> medicaidRegionFromText(std::string_view text);

// CMS's SSI and spousal-impoverishment standards of the year (reference-data domain
// `medicaidStandards`).
using MedicaidStandards = refdata::MedicaidStandards;
// The allowance of `region` (the 48 states and DC, Alaska or Hawaii).
double regionalAllowance(const refdata::RegionalAllowance& allowance, MedicaidRegion region);

struct MedicaidRules {
  bool curated = false;
  double applicantResourceLimit = 2000;
  CsraMethod csraMethod = CsraMethod::halfWithFloorAndCeiling;
  std::optional<double> csraFlat;
  double personalNeedsAllowanceMonthly = 30;
  MedicaidRegion region = MedicaidRegion::standard;
};

double roundCents(double x);

// Throws vel::Error for a flat method without an amount or outside the federal range.
double communitySpouseResourceAllowance(double countableResources, CsraMethod method,
                                        const MedicaidStandards& standards, std::optional<double> flatAmount);

struct SpendDownInput {
  bool married = false;
  double countableResources = 0;
  std::optional<double> csraFixed;
  double applicantResourceLimit = 2000;
  CsraMethod csraMethod = CsraMethod::halfWithFloorAndCeiling;
  std::optional<double> csraFlat;
  double applicantMonthlyIncome = 0;
  std::optional<double> spouseMonthlyIncome;
  std::optional<double> spouseShelterCostsMonthly;
  double personalNeedsAllowanceMonthly = 30;
  MedicaidRegion region = MedicaidRegion::standard;
};

struct SpendDownResult {
  double csra = 0;
  double protectedResources = 0;
  double spendDownRequired = 0;
  double excessShelterAllowance = 0;
  double mmmna = 0;
  double communitySpouseIncomeAllowance = 0;
  double applicantMonthlyContribution = 0;
};

SpendDownResult medicaidSpendDown(const SpendDownInput& in, const MedicaidStandards& standards);

struct CountableResourcesInput {
  std::vector<std::pair<std::string, double>> investmentsByBucket;
  double cash = 0;
  double policyCashValue = 0;
  std::optional<double> exemptRetirementBalance;
};
double countableResources(const CountableResourcesInput& in);

// A state's Medicaid long-term-care rules from the bundle's per-state records
// (`ltcByState`), else the federal defaults with `standards`' resource limit.
MedicaidRules medicaidRulesForState(const std::optional<refdata::LtcStateRules>& ltcByState,
                                    const MedicaidStandards& standards, std::string_view state);
std::optional<bool> ltcPartnershipActive(const std::optional<refdata::LtcStateRules>& ltcByState,
                                         std::string_view state);
// The state's long-term-care inflation-protection offer as the bundle's JSON holds it.
std::optional<Json> ltcInflationOffer(const Json& refData, std::string_view state);

// Replace with the generated type (plan `LtcScenario`): the fields read here.
struct LtcScenarioInput {
  std::string id;
  bool enabled = true;
  std::string forIndividual;  // "primary" or "spouse"
  bool medicaidBackstop = false;
  bool partnershipQualified = false;
};

struct LtcYearCost {
  std::string id;
  std::string forIndividual;
  double netAnnual = 0;
};

struct BackstopInput {
  int individualCount = 1;
  const std::vector<LtcScenarioInput>* scenarios = nullptr;
  const std::vector<LtcYearCost>* yearCosts = nullptr;
  double yearTotalNetAnnual = 0;
  const MedicaidStandards* standards = nullptr;
  const MedicaidRules* rules = nullptr;
  double countableAtYearStart = 0;
  std::map<std::string, double> countableAtAssessment;
  std::map<std::string, double> benefitsPaidToDate;
  std::optional<bool> partnershipStateConfirmed;
  std::map<std::string, double> incomeByIndividual;  // "primary" / "spouse" → annual
};

struct BackstopScenario {
  std::string scenarioId;
  std::string forIndividual;
  double privatePayAnnual = 0;
  double chargedAnnual = 0;
  double medicaidPaidAnnual = 0;
  double protectedResources = 0;
  double partnershipDisregard = 0;
  std::optional<std::string> partnershipWithheldBecause;
};

struct BackstopResult {
  bool active = false;
  double totalNetAnnual = 0;
  double medicaidPaidAnnual = 0;
  std::vector<BackstopScenario> byScenario;
};

BackstopResult medicaidSpendDownBackstop(const BackstopInput& in);

}  // namespace vel::benefits
