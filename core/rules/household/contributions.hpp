#pragma once
// Pre-retirement saving: what each account receives in a working year (employee
// amount, employer match, overflow of an income-linked contribution into a second
// account), the federal limits and age catch-ups that cap it, when contributions
// stop, and the payroll and credit inputs the tax step reads.
//
// Everything here is plain arithmetic on values; the year loop gathers the values
// from the plan and the reference data.
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "household/contribution_results.gen.hpp"
#include "lib/json.hpp"
#include "lib/schedule.hpp"
#include "refdata/federal.gen.hpp"
#include "rules/household/costs.hpp"
#include "rules/tax/amt_credits.hpp"

namespace vel::engine {

using ::vel::household::ContributionRow;

inline constexpr double kUnlimited = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------
// Employer match

struct EmployerMatchTier {
  double matchPercent = 0;      // fraction of pay matched per fraction contributed
  double uptoPercentOfPay = 0;  // top of this tier, as a fraction of pay
};

// The match as a fraction of pay for an employee contributing `percentOfPay`:
// tiers stack, each matching the slice of pay between the previous tier's top and
// its own.
double employerMatchPercent(std::vector<EmployerMatchTier> tiers, double percentOfPay);

// ---------------------------------------------------------------------------
// Limits and catch-ups

// Federal tables as the reference data carries them for its tax year (dollars of
// that year, not projected).
struct ElectiveDeferralLimits {
  double base = 0;
  double catchUp50 = 0;
  double catchUp60to63 = 0;
  std::optional<double> annualAdditionsLimit;
};

struct HsaContributionLimits {
  double selfOnly = 0;
  double family = 0;
  double catchUp55 = 0;
};

// The catch-up amounts of the reference data's tax year, each absent when the
// tables lack it (the built-in amounts are used then).
struct CatchUpAmounts {
  std::optional<double> deferral50;      // 401(k), 403(b), 457(b), TSP and their Roth twins
  std::optional<double> deferral60to63;  // the same plans, ages 60 to 63
  std::optional<double> ira50;           // traditional and Roth IRAs
  std::optional<double> hsa55;
  std::optional<double> simple50;
  std::optional<double> simple60to63;
};

// The age catch-up a bucket allows: the amount (today's dollars) and the age it
// starts at; nullopt for buckets without one.
struct CatchUpRule {
  double amount = 0;
  int64_t fromAge = 0;
};
std::optional<CatchUpRule> catchUpRuleFor(std::string_view bucket, const CatchUpAmounts& amounts,
                                          std::optional<int64_t> ownerAge);

// The catch-up added to a fixed contribution: 0 unless the account applies it and
// the owner has reached the bucket's age.
double ageCatchUpAmountFor(std::string_view bucket, bool applyAgeBasedCatchUp, std::optional<int64_t> ownerAge,
                           const CatchUpAmounts& amounts);

// The annual employee limit of an account; kUnlimited when the needed table is
// absent. `ownerAge` counts only for an account that applies the age catch-up, so
// pass nullopt otherwise.
double contributionLimitForValues(std::string_view bucket, const std::optional<ElectiveDeferralLimits>& deferral,
                                  const std::optional<HsaContributionLimits>& hsa, int64_t peopleCount,
                                  std::optional<int64_t> ownerAge);

// Room left under the annual-additions limit after the employee amount and the
// match; kUnlimited when the limit is absent or 0.
double annualAdditionsRoom(const std::optional<ElectiveDeferralLimits>& deferral, double employeeAmount, double match);

// ---------------------------------------------------------------------------
// When contributions stop

enum class JointStopRule { Either, Both };

// First year without contributions. `ownerRetirementYear` is the owner's for a
// single-owner account; for a joint account pass every person's retirement year
// (none: `planStartYear`).
int64_t contributionStopYearFor(bool joint, std::optional<int64_t> ownerRetirementYear,
                                const std::vector<int64_t>& peopleRetirementYears, JointStopRule rule,
                                int64_t planStartYear);

// ---------------------------------------------------------------------------
// A year's contribution to one account

// An income-linked contribution (a percentage of one income stream's pay).
struct IncomeLinkedInput {
  double pay = 0;
  double percentOfPay = 0;
  double limit = kUnlimited;  // contributionLimitFor
  std::vector<EmployerMatchTier> matchTiers;
  double matchFixedNominal = 0;  // employerMatchTodayDollars carried to the year
  bool hasOverflowAccount = false;
  std::optional<double> annualAdditionsLimit;
};
struct IncomeLinkedAmounts {
  double employeeAmount = 0;
  double match = 0;
  double excess = 0;    // wanted beyond the limit
  double overflow = 0;  // the part of the excess that fits in the overflow account
};
IncomeLinkedAmounts incomeLinkedContribution(const IncomeLinkedInput& in);

Json contributionRowJson(const ContributionRow& row);

// ---------------------------------------------------------------------------
// Payroll inputs

// Scales collected per-person amounts so that they add up to `total`; when they
// add up to 0 the whole total goes to the first slot.
std::vector<double> scaleToTotal(const std::vector<double>& collected, double total);

// ---------------------------------------------------------------------------
// The plan's saving as the year loop reads it

struct ContributionSource {
  std::string incomeId;
  double percentOfPay = 0;
  std::optional<std::string> overflowAccountId;
};

struct ContributionAccount {
  std::string id;
  std::string bucket;
  std::string ownedBy = "primary";  // primary | spouse | joint
  double annualContribution = 0;
  double employerMatchTodayDollars = 0;
  std::vector<EmployerMatchTier> employerMatchTiers;
  std::optional<ContributionSource> contributionSource;
  bool applyAgeBasedCatchUp = false;
  JointStopRule jointContributionStopRule = JointStopRule::Either;
};

struct ContributionPerson {
  std::string id;
  int64_t birthYear = 0;
  std::optional<int64_t> retirementYear;
};

struct ContributionPlan {
  std::vector<ContributionPerson> persons;
  std::vector<ContributionAccount> accounts;  // every investment, plan order
  int64_t startYear = 0;
  RateTable inflation;
};

// The federal limits of the reference data, each absent when missing.
struct ContributionTables {
  std::optional<ElectiveDeferralLimits> electiveDeferral;
  std::optional<HsaContributionLimits> hsa;
  CatchUpAmounts catchUps;
};
// The federal limits of the reference data (`federal`), each absent when missing.
ContributionTables contributionTablesFrom(const refdata::FederalTaxData& federal);

int64_t retirementYearOf(const ContributionPlan& plan, std::string_view personId);
int64_t contributionStopYear(const ContributionPlan& plan, const ContributionAccount& account);
std::optional<int64_t> contributionOwnerAge(const ContributionAccount& account, const ContributionPlan& plan,
                                            int64_t year);
double ageCatchUpAmount(const ContributionAccount& account, const ContributionPlan& plan, int64_t year,
                        const ContributionTables& tables);
double contributionLimitFor(const ContributionAccount& account, const ContributionPlan& plan, int64_t year,
                            const ContributionTables& tables);

struct IncomeRowAmount {
  std::string streamId;
  double amount = 0;
};

// The contribution rows of a year, one per investment in plan order. Rows of an
// account past its stop year carry zeros. The loop books them in every year a
// row has money, also after the plan's start year while a spouse still works.
std::vector<ContributionRow> contributionsForYear(const ContributionPlan& plan, int64_t year, int64_t currentYear,
                                                  const ContributionTables& tables,
                                                  const std::vector<IncomeRowAmount>& incomeRows);
// The same into caller-owned rows, reused year after year by the projection.
void contributionsForYear(const ContributionPlan& plan, int64_t year, int64_t currentYear,
                          const ContributionTables& tables, std::span<const IncomeRowAmount> incomeRows,
                          std::vector<ContributionRow>& rows);

// Payroll inputs: wages and business income per person slot ("primary", then
// "spouse" when the plan has two people).
struct PayrollStream {
  std::string attributedTo;
  double amount = 0;
  bool isEmployment = false;
  bool isBusiness = false;
};
struct PayrollTranche {
  std::string attributedTo = "primary";
  double ordinaryIncome = 0;
};
struct PayrollInputs {
  double wages = 0;
  double business = 0;
};
std::vector<PayrollInputs> ficaWagesByPerson(int64_t personCount, const std::vector<PayrollStream>& streams,
                                             const std::vector<PayrollTranche>& vesting, double wageTotal,
                                             double selfEmploymentProfitTotal);
// The same into caller-owned storage, reused year after year by the projection.
void ficaWagesByPerson(int64_t personCount, const std::vector<PayrollStream>& streams,
                       const std::vector<PayrollTranche>& vesting, double wageTotal, double selfEmploymentProfitTotal,
                       std::vector<PayrollInputs>& out);

// ---------------------------------------------------------------------------
// Credit inputs: children under 17, other dependants and students of the year

struct CreditInputs {
  std::vector<double> childAges;
  double otherDependents = 0;
  std::vector<tax::Student> students;
};
// Qualified expenses are the year's college cost less what a 529 paid directly.
CreditInputs creditInputsForYear(const CostsPlan& plan, int64_t year, const EducationResult& education,
                                 const EducationFundingResult& funding);
// The same into `out` (cleared first), whose lists the projection keeps from year to year.
void creditInputsForYear(const CostsPlan& plan, int64_t year, const EducationResult& education,
                         const EducationFundingResult& funding, CreditInputs& out);

}  // namespace vel::engine
