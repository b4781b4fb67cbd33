#pragma once
// Guaranteed-withdrawal income riders on annuity and traditional-IRA accounts: the
// benefit base rolls up and steps up, the rider fee is charged, the rider switches
// on at its activation age and then pays a fixed yearly income, from the account
// while it lasts and from the insurer after.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "household/rider_results.gen.hpp"
#include "lib/json.hpp"
#include "rules/accounts/accounts.hpp"
#include "rules/household/contributions.hpp"

namespace vel::engine {

using ::vel::household::IncomeRiderRow;
using ::vel::household::ReinvestDetail;

// Riders are honoured only on these buckets.
bool supportsIncomeRider(std::string_view bucket);

struct IncomeRiderTerms {
  std::optional<double> benefitBaseTodayDollars;  // taken as nominal dollars
  std::optional<int64_t> issueYear;
  double rollUpRate = 0;
  bool simpleRollUp = false;  // rollUpKind "simple"; "compound" otherwise
  int64_t rollUpYears = 10;
  bool stepUp = true;
  double riderFeeRate = 0;
  double activationAge = 70;
  double payoutFactor = 0.05;
  bool jointLife = false;
};

// Memory of one rider for the whole projection; once activated, base and payment
// never change.
struct IncomeRiderState {
  double base = 0;
  double openingBase = 0;
  bool activated = false;
  double payment = 0;
};

struct IncomeRiderAccount {
  std::string accountId;
  std::string bucket;
  double ownerAge = 0;
  bool ownerAgeKnown = false;
  bool ownerDeceased = false;
};

// One rider's year. `state` is empty on first sight and is created here (except
// for a dead owner without joint life). `balance` is the account's balance and
// falls by the fee and the account's share of the payment; the caller lowers the
// bucket by the same (`fee + fromAccount`). `annuityBasis` (annuity accounts, may
// be null) falls by the basis the payment returns.
IncomeRiderRow incomeRiderYear(const IncomeRiderAccount& account, const IncomeRiderTerms& terms,
                               std::optional<IncomeRiderState>& state, double& balance, double* annuityBasis,
                               int64_t year, int64_t planStartYear);

struct IncomeRidersTotals {
  double totalPayment = 0;
  double totalFromAccount = 0;
  double totalFromInsurer = 0;
  double totalFee = 0;
  double totalTaxable = 0;
  void add(const IncomeRiderRow& row);
};

// ---------------------------------------------------------------------------
// Over the year loop's ledger (accounts in plan order)

struct RiderAccountPlan {
  int account = 0;  // index in the plan's investments
  std::string accountId, bucket, ownedBy;
  IncomeRiderTerms terms;
};

struct IncomeRidersResult {
  std::vector<IncomeRiderRow> rows;
  IncomeRidersTotals totals;
};

// Runs every rider for the year. `state` has a slot per investment; `birthYears`
// are the plan's people in order (a spouse-owned rider reads the second, else the
// first); `deceasedId` is set from the death year on. The fee and the account's
// share of each payment leave the account and its bucket; an annuity's basis
// (`annuityBasis`, may be null) falls by the basis the payment returns.
IncomeRidersResult applyIncomeRiders(const std::vector<RiderAccountPlan>& riders, int64_t year, int64_t planStartYear,
                                     AccountVector& balances, BucketMap& buckets,
                                     std::vector<std::optional<IncomeRiderState>>& state,
                                     const std::vector<int64_t>& birthYears,
                                     const std::optional<std::string>& deceasedId, AccountVector* annuityBasis);

// ---------------------------------------------------------------------------
// Booking the year's saving and reinvesting what is left

struct ReinvestInput {
  bool isPreRetirement = false;
  // Payroll tax withheld on the year's wages (`ficaForYear`); the loop computes it
  // whenever someone has wages, also after the plan's start year.
  double payrollTax = 0;
  const std::vector<ContributionRow>* contributions = nullptr;
  double totalBudgetWithMedicare = 0;
  double acaPremiumPaidAnnual = 0, cobraPremiumAnnual = 0, preMedicareOopAnnual = 0, vaCopayAnnual = 0,
         acaSubsidyAnnual = 0;
  double netCashIncome = 0;
  double actualWithdrawal = 0;
  double preTaxIncome = 0;
  double taxTotal = 0;
  double taxWithheldThisYear = 0;
  std::string surplusSavingsBucket = "taxable";
  const AccountVector* tdBalancesYearStart = nullptr;
};

struct ReinvestResult {
  double reinvestedSurplus = 0;
  AccountVector tdBalancesPreContrib;
  ReinvestDetail detail;
};

// The ledger the step changes.
struct ReinvestLedger {
  const AccountBook* book = nullptr;
  BucketMap* buckets = nullptr;
  AccountVector* balances = nullptr;
  AccountVector* taxableBasis = nullptr;  // per account; only taxable slots used
  double* taxableBasisTotal = nullptr;
  std::vector<double>* taxDeferredByPerson = nullptr;
  // Working storage for the change in tax-deferred money per owner; a caller that
  // books year after year keeps one so the step allocates nothing.
  std::vector<double>* ownerChangeScratch = nullptr;
};

// Contributions are booked whenever a row carries money (the rows are zero past
// each account's stop year), so a spouse still working after the plan's start
// keeps saving; the surplus goes to `surplusSavingsBucket` before retirement and to
// taxable after.
ReinvestResult reinvestSurplusForYear(const ReinvestInput& in, ReinvestLedger ledger);
// The same, written into `out` (every field set; its list's storage reused).
void reinvestSurplusForYear(const ReinvestInput& in, ReinvestLedger ledger, ReinvestResult& out);

}  // namespace vel::engine
