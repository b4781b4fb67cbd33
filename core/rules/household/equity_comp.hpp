#pragma once
// Equity compensation: restricted stock units, non-qualified and incentive stock
// options, employee stock purchase plan shares, and net-unrealized-appreciation
// distributions of employer stock. Per-share and per-tranche arithmetic.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <map>

#include "household/equity_results.gen.hpp"
#include "lib/json.hpp"
#include "lib/schedule.hpp"
#include "rules/accounts/accounts.hpp"

namespace vel::engine {

using ::vel::household::EsppSaleDetail;
using ::vel::household::EsppSalesResult;
using ::vel::household::IsoSaleDetail;
using ::vel::household::IsoSalesResult;
using ::vel::household::NuaDetail;
using ::vel::household::VestingDetail;
using ::vel::household::VestingResult;

// Projected value per share: the value at `fromYear` grown at `rate` for the whole
// years since (none before it).
double projectedShareValue(double valueAtFromYear, double rate, int64_t fromYear, int64_t year);

// Ordinary income of a vesting tranche: an RSU's value, an NSO's spread over the
// strike (exercised at vesting, never below 0).
double rsuVestIncome(double sharesVesting, double valuePerShare);
double nsoExerciseIncome(double sharesVesting, double valuePerShare, double strikePrice);

// IRC 422(a)(1): two years from grant and one from exercise.
bool isIsoQualifyingDisposition(int64_t grantYear, int64_t exerciseYear, int64_t saleYear);
// IRC 423(a)(1): two years from the offering start and one from purchase.
bool isEsppQualifyingDisposition(int64_t offeringStartYear, int64_t purchaseYear, int64_t saleYear);

struct EquityShareSale {
  double ordinaryIncome = 0;
  double capitalGain = 0;  // may be negative (a loss)
  double netCash = 0;      // shares × (sale value − price paid)
};

// An ISO tranche exercised at `exerciseValue` and sold at `saleValue`. A
// disqualifying sale makes the bargain element ordinary income, but never more
// than the gain actually realised (IRC 422(c)(2)).
EquityShareSale isoTrancheSale(double shares, double strikePrice, double exerciseValue, double saleValue,
                               bool qualifying);

// ESPP shares bought at `purchasePrice`. A qualifying sale makes ordinary the
// smaller of the offering-date discount and the gain (IRC 423(c)); a disqualifying
// one the whole purchase-date discount.
EquityShareSale esppSale(double shares, double purchasePrice, double fmvAtOfferingStart, double fmvAtPurchase,
                         double saleValue, bool qualifying);

// The minimum-tax figures of one ISO tranche: the bargain element at exercise, and
// at the sale the part of it that reverses.
double isoBargainPerShare(double exerciseValue, double strikePrice);
double isoSaleReversal(double shares, double bargainPerShare, double saleValue, double strikePrice);

// Employer stock distributed in kind: the plan's cost basis is ordinary income now,
// the rest is net unrealized appreciation taxed as long-term gain when sold.
struct NuaSplit {
  double ordinaryIncome = 0;
  double nua = 0;
};
NuaSplit nuaSplit(double distributed, double costBasis);

// ---------------------------------------------------------------------------
// The plan's grants, year by year

struct VestingTrancheTerms {
  int64_t vestYear = 0;
  double sharesVesting = 0;
};

struct EquityGrantPlan {
  std::string id, description;
  std::string kind;  // rsu | nso | iso | espp
  std::string attributedTo = "primary";
  std::optional<double> projectedFmvGrowthRate;
  int64_t grantYear = 0;
  double fmvPerShareAtGrant = 0;
  std::vector<VestingTrancheTerms> vestingSchedule;
  bool sellAtVest = false;
  std::optional<std::string> holdingAccountId;
  double strikePrice = 0;
  bool sellAtExercise = false;
  std::optional<int64_t> plannedSaleYear;
  int64_t offeringStartYear = 0;
  double fmvPerShareAtOfferingStart = 0;
  int64_t purchaseYear = 0;
  double purchasePricePerShare = 0;
  double fmvPerShareAtPurchase = 0;
  double shares = 0;
};

struct EquityPlan {
  std::vector<EquityGrantPlan> grants;
  int64_t startYear = 0;
  RateTable targetReturn;
};

double grantFmvPerShare(const EquityGrantPlan& grant, int64_t year, const EquityPlan& plan);
double esppFmvPerShare(const EquityGrantPlan& grant, int64_t year, const EquityPlan& plan);

struct DeceasedFacts {
  std::string deceasedId;
  int64_t deceasedYear = 0;
};
VestingResult equityVestingForYear(const EquityPlan& plan, int64_t year, const std::optional<DeceasedFacts>& deceased);

IsoSalesResult isoSalesForYear(const EquityPlan& plan, int64_t year);
EsppSalesResult esppSalesForYear(const EquityPlan& plan, int64_t year);

struct IsoAmtFigures {
  double exerciseSpread = 0, saleOrdinary = 0, saleGain = 0;
};
IsoAmtFigures isoAmtAdjustmentForYear(const EquityPlan& plan, int64_t year);

// Employer stock moved out of a retirement account under an NUA election.
struct NuaElectionPlan {
  int account = -1;  // index in the plan's investments
  std::string accountId, ownedBy;
  int64_t distributionYear = 0;
  double costBasis = 0;
  std::string destinationAccountId;
};

struct NuaResult {
  double ordinaryIncome = 0;
  std::map<std::string, double> ordinaryIncomeByAccount;
  std::map<std::string, double> balanceDecreaseByOwner;
  double taxableCostBasisIncrease = 0;
  std::vector<NuaDetail> detail;
};
// Moves each electing account's whole balance to its destination, which counts as
// taxable holdings whatever its bucket; only the cost basis becomes taxable basis,
// so the appreciation keeps its long-term character until sold.
NuaResult nuaDistributionsForYear(const std::vector<NuaElectionPlan>& elections, int64_t year, const AccountBook& book,
                                  BucketMap& buckets, AccountVector& balances, AccountVector& taxableBasis);

}  // namespace vel::engine
