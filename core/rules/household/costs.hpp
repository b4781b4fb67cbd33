#pragma once
// The household's other costs of a year, in that year's dollars: insurance and
// term-life premiums charged to the budget, medical lines, long-term care net of
// insurance, one-time events, vehicles, college and dependants. The plan's records
// are compiled once into CostsPlan; each year function then works on it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "household/costs_results.gen.hpp"
#include "lib/json.hpp"
#include "lib/reused_list.hpp"
#include "lib/schedule.hpp"
#include "rules/accounts/accounts.hpp"
#include "rules/household/costs_care.hpp"
#include "rules/household/costs_household.hpp"

namespace vel::engine {

using ::vel::household::EducationFundingResult;
using ::vel::household::EducationFundingRow;
using ::vel::household::EducationFundingSkip;
using ::vel::household::Rollover529Blocked;
using ::vel::household::Rollover529Result;
using ::vel::household::Rollover529Row;

struct CostsPerson {
  std::string id;
  int64_t birthYear = 0;
  bool vaEnabled = false;
  bool vaDefersPartB = false;
  bool vaDefersPartD = false;
};

struct PremiumPolicy {
  std::string id, description;
  double premiumAmount = 0;
  std::string premiumFrequency = "annual";
  bool chargePremiumToBudget = false;
  std::optional<int64_t> premiumStartYear, premiumEndYear;
  bool waivePremiumWhileOnClaim = false;
  std::vector<std::string> ltcBenefitScenarioIds;
};

struct TermLifePolicy {
  std::string id, description;
  std::string insured = "primary";
  double faceAmount = 0;
  bool inForce = true;
  bool chargePremiumToBudget = false;
  std::optional<int64_t> coverageEndYear;
  double annualPremium = 0;
};

struct MedicalLine {
  std::string description;
  double amount = 0;
  double timesPerYear = 12;                        // from the frequency; a custom schedule replaces it year by year
  std::shared_ptr<const ScheduledTimes> schedule;  // null without a custom schedule
  std::string priority = "Required";
  std::optional<int64_t> startYear, endYear;
};

// How many times a medical line is paid in a calendar year: its schedule's dates in
// the year when it has one, else its times a year.
inline double timesInYear(const MedicalLine& line, int64_t year) {
  return line.schedule ? line.schedule->inYear(year) : line.timesPerYear;
}

struct LtcScenarioPlan {
  std::string id;
  bool enabled = true;
  std::string forIndividual = "primary";
  int64_t startAge = 82;
  int64_t durationYears = 3;
  LtcTerms terms;
};

struct OneTimeEventPlan {
  std::string id, description, category;
  int64_t year = 0;
  double amountTodayDollars = 0;
  bool inflationApplies = true;
  std::string priority = "Required";
};

struct VehicleExpense {
  std::string description;
  double amount = 0;
  double timesPerYear = 12;
  bool inflationApplies = true;
  std::string priority = "Required";
};

struct VehiclePlan {
  std::string id, name, description;
  VehicleTiming timing;
  double monthlyPayment = 0;
  double cashUpFront = 0;
  std::vector<VehicleExpense> expenses;
};

struct ChildPlan {
  std::string id, name;
  int64_t birthYear = 0;
  bool born = true;  // a readable date of birth
  int64_t collegeStartAge = 18;
  int64_t collegeYears = 4;
  double annualCostTodayDollars = 30000;
  double educationInflationRate = 0.05;
  std::optional<std::string> fundingAccountId;
};

struct DependentPlan {
  std::string id, name;
  int64_t startYear = 0;
  int64_t years = 5;
  double annualCostTodayDollars = 20000;
  double costInflationRate = 0.05;
};

struct SurvivorFacts {
  std::string deceasedId;
  int64_t deceasedYear = 0;
};

struct CostsPlan {
  std::vector<CostsPerson> persons;
  std::optional<SurvivorFacts> survivor;
  int64_t startYear = 0;
  RateTable inflation;
  double healthInflationRate = 0.055;
  bool uniformBudgetInflation = false;
  std::vector<PremiumPolicy> policies;
  std::vector<TermLifePolicy> termLife;
  std::vector<MedicalLine> combined, individual1, individual2;
  std::vector<LtcScenarioPlan> ltcScenarios;
  std::vector<OneTimeEventPlan> oneTimeEvents;
  std::vector<VehiclePlan> vehicles;
  std::vector<ChildPlan> children;
  std::vector<DependentPlan> dependents;
};

// Today's dollars of `currentYear` carried to `year` by the plan's inflation.
double inflateWithPlan(const CostsPlan& plan, double amount, int64_t currentYear, int64_t year);

// --- Premiums

struct PremiumRow {
  std::string id, description;
  double annual = 0;
};
struct PremiumsResult {
  double totalAnnual = 0;
  std::vector<PremiumRow> byPolicy;
};
bool isOnLtcClaim(const CostsPlan& plan, const PremiumPolicy& policy, int64_t year);
PremiumsResult policyPremiumsForYear(const CostsPlan& plan, int64_t year);

// --- Medical

struct CoverageState {
  bool alive = false;
  bool onMedicare = false;
};
enum class MedicalList { combined, individual1, individual2 };
CoverageState medicalCoverageState(MedicalList which, const CostsPlan& plan, int64_t year);
bool hasIndividualMedical(const CostsPlan& plan);

struct MedicalRow {
  std::string bucket, description, priority;
  double annual = 0;
};
struct MedicalResult {
  double totalAnnual = 0;
  std::vector<MedicalRow> byLine;
};
MedicalResult medicalCostsForYear(const CostsPlan& plan, int64_t year, int64_t currentYear);

// --- Long-term care

struct LtcRow {
  std::string id, forIndividual;
  int64_t startYear = 0;
  double grossAnnual = 0, insuranceBenefitAnnual = 0, netAnnual = 0;
};
struct LtcResult {
  double totalNetAnnual = 0;
  std::vector<LtcRow> byScenario;
};
// `benefitsPaidSoFar` (scenario id → dollars) lives for the whole projection and
// grows here by each scenario's benefit.
LtcResult ltcCostsForYear(const CostsPlan& plan, int64_t year, int64_t currentYear,
                          std::map<std::string, double>& benefitsPaidSoFar);

// --- One-time events

struct OneTimeRow {
  std::string id, description, category, priority;
  double amountThisYear = 0;
};
struct OneTimeResult {
  double totalAnnual = 0, requiredAnnual = 0, optionalAnnual = 0;
  std::vector<OneTimeRow> byEvent;
};
OneTimeResult oneTimeEventsForYear(const CostsPlan& plan, int64_t year, int64_t currentYear);

// --- Vehicles

struct VehicleCostRow {
  std::string description;
  double annual = 0;
  std::string priority;
  std::string source;  // "expense" | "payment"
};
struct VehicleCostsResult {
  double totalAnnual = 0, expensesAnnual = 0, carPaymentsAnnual = 0;
  ReusedList<VehicleCostRow> byLine;
};
VehicleCostsResult vehicleCostsForYear(const CostsPlan& plan, int64_t year, int64_t currentYear);
// The same into `out` (cleared first), which the projection keeps from year to year.
void vehicleCostsForYear(const CostsPlan& plan, int64_t year, int64_t currentYear, VehicleCostsResult& out);
std::optional<VehicleSale> vehicleSaleForYear(const VehiclePlan& vehicle, int64_t year, double trackedValue,
                                              double trackedLoanPrincipal);

// --- College and dependants

struct EducationRow {
  std::string childId, name;
  double annual = 0;
  int64_t yearInCollege = 0;
};
struct EducationResult {
  double totalAnnual = 0;
  ReusedList<EducationRow> byChild;
};
EducationResult educationCostsForYear(const CostsPlan& plan, int64_t year, int64_t currentYear);
// The same into `out` (cleared first), which the projection keeps from year to year.
void educationCostsForYear(const CostsPlan& plan, int64_t year, int64_t currentYear, EducationResult& out);

struct DependentRow {
  std::string dependentId, name;
  double annual = 0;
  int64_t yearInWindow = 0;
};
struct DependentResult {
  double totalAnnual = 0;
  std::vector<DependentRow> byDependent;
};
DependentResult dependentSupportForYear(const CostsPlan& plan, int64_t year, int64_t currentYear);

// --- Funding college from a linked account, and 529 roll-overs (over the ledger)

// Takes each linked child's cost from its account where the account's tax can be
// settled now (not taxable or annuity accounts, whose tax runs later in the year).
// The cost stays in the budget; what is funded here is cash of the year.
EducationFundingResult fundEducationFromAccounts(const CostsPlan& plan, const EducationResult& education,
                                                 const AccountBook& book, AccountVector& balances, BucketMap& buckets);

struct Rollover529Account {
  int account = -1;
  std::string id, description, ownedBy;
  bool rolloverToRothEnabled = false;
  std::optional<int64_t> openedYear;
  std::optional<std::string> educationBeneficiary;
};
struct Rollover529Plan {
  std::vector<Rollover529Account> accounts;           // the 529 accounts, plan order
  std::map<std::string, double> ownIraContributions;  // ownedBy → traditional + Roth IRA annualContribution
};

// SECURE 2.0 section 126: leftover 529 money to a Roth IRA, at most the year's IRA
// limit (`iraLimit`, absent when the reference data lacks it) and 35,000 a lifetime.
Rollover529Result rollover529ToRoth(const Rollover529Plan& rollover, const CostsPlan& plan,
                                    std::optional<double> iraLimit, int64_t year, const AccountBook& book,
                                    AccountVector& balances, BucketMap& buckets,
                                    std::map<std::string, double>& lifetimeByAccount);

// Diagnostic sentences of the two funding problems.
std::string educationFundingNotDirectMessage(const EducationFundingSkip& skip);
std::string rollover529BlockedMessage(const Rollover529Blocked& blocked);

Json toJson(const PremiumsResult& r);
Json toJson(const MedicalResult& r);
Json toJson(const LtcResult& r);
Json toJson(const OneTimeResult& r);
Json toJson(const VehicleCostsResult& r);
Json toJson(const EducationResult& r);
Json toJson(const DependentResult& r);

}  // namespace vel::engine
