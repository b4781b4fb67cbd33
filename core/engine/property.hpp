#pragma once
// Homes and rental properties: the rental cash each property passes to the plan and
// its Schedule E net, and the sale of a property in its planned year with
// commission, cost basis, the home-sale exclusion (IRC 121), depreciation recapture
// and the payoff of its debts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"

namespace vel::engine {

struct BasisAdjustment {
  int64_t year = 0;
  double amount = 0;
};

// Cost basis plus the adjustments made up to and including `saleYear`.
double basisAtSale(double costBasis, const std::vector<BasisAdjustment>& adjustments, int64_t saleYear);

// Months of mortgage payments in `year`: 12 before the payoff year (or without
// one), the payoff month (clamped to 0-12; 12 when none) in it, 0 after it.
int64_t mortgageMonthsInYear(std::optional<int64_t> payoffYear, std::optional<int64_t> payoffMonth, int64_t year);

// ---------------------------------------------------------------------------
// Home sales

inline constexpr double kSection121JointLimit = 500000;
inline constexpr double kSection121SingleLimit = 250000;

// The exclusion limit of a sale: the joint limit on a joint return, and for a
// surviving spouse who sells within two years of the death (IRC 121(b)(4)).
double section121Limit(std::string_view effectiveFilingStatus, bool survivingSpouseWithinTwoYears);

// Whether a sale in `saleYear` falls in the survivor's two-year window after a
// death in `deathYear` under a married plan. Years are whole, so a sale up to two
// calendar years after the death year counts.
bool survivingSpouseSaleWindow(std::string_view planFilingStatus, std::optional<int64_t> deathYear, int64_t saleYear);

struct HomeSaleInput {
  std::string homeId;
  std::string description;
  int64_t saleYear = 0;
  double saleYearValue = 0;
  double salesCommissionRate = 0.07;
  double costBasis = 0;
  std::vector<BasisAdjustment> costBasisAdjustments;
  std::optional<double> basisOverride;
  std::optional<double> trackedDebt;  // running mortgage + HELOC + reverse-mortgage balance
  double mortgagePayoffAtSale = 0;
  double exclusionLimit = kSection121SingleLimit;
};

struct HomeSaleRecord {
  std::string homeId;
  std::string description;
  int64_t saleYear = 0;
  double grossProceeds = 0;
  double salesCommission = 0;
  double mortgagePayoff = 0;
  double netProceeds = 0;
  double costBasis = 0;
  double capitalGain = 0;
  double excludedUnderSec121 = 0;
  double taxableGain = 0;
  // Debt the price did not cover. It does not vanish with the sale: the household
  // still owes it and pays it from its other money.
  double unpaidDebt = 0;
};
std::optional<HomeSaleRecord> homeSaleForYear(const HomeSaleInput& in, int64_t year);

// ---------------------------------------------------------------------------
// Rental sales

struct RentalSaleInput {
  std::string rentalId;
  std::string description;
  int64_t saleYear = 0;
  double saleYearValue = 0;
  double saleYearAccumulatedDepreciation = 0;
  double salesCommissionRate = 0.07;
  double costBasis = 0;
  std::vector<BasisAdjustment> costBasisAdjustments;
  std::optional<double> basisOverride;
  double mortgagePayoff = 0;
};

struct RentalSaleRecord {
  std::string rentalId;
  std::string description;
  int64_t saleYear = 0;
  double grossProceeds = 0;
  double salesCommission = 0;
  double mortgagePayoff = 0;
  double netProceeds = 0;
  double costBasis = 0;
  double accumulatedDepreciation = 0;
  double capitalGain = 0;
  double depreciationRecaptured = 0;
  double remainingLtcg = 0;
  double unpaidDebt = 0;  // as for homes
};
std::optional<RentalSaleRecord> rentalSaleForYear(const RentalSaleInput& in, int64_t year);

// The sales of one year. Every home whose sale year it is sells, each with its own
// proceeds, gain and exclusion; `homeSale` is the first of them for the result row.
struct SaleEvents {
  std::vector<HomeSaleRecord> homeSales;
  std::vector<RentalSaleRecord> rentalSales;

  const HomeSaleRecord* homeSale() const { return homeSales.empty() ? nullptr : &homeSales.front(); }
  double netProceeds() const;         // cash the sales bring in
  double unpaidDebt() const;          // debt left for the household to pay
  double homeTaxableGain() const;     // after the exclusions
  double rentalRecapture() const;     // unrecaptured section 1250 gain
  double rentalRemainingLtcg() const;
};

// ---------------------------------------------------------------------------
// Sale set-up

// A property's price in its sale year: today's expected price grown at the
// property's appreciation rate for the years to the sale.
double saleYearPrice(double expectedSalePriceTodayDollars, double appreciationRatePerYear, int64_t yearsToSale);

// ---------------------------------------------------------------------------
// Rental cash flow

struct RentalCashflow {
  std::string rentalId;
  std::string description;
  double grossIncomeAnnual = 0;
  double ongoingExpensesAnnual = 0;
  double plannedExpensesThisYear = 0;
  double netBeforePassthrough = 0;
  double contributedToPlan = 0;
  double annualDepreciationDeduction = 0;
  double mortgagePaymentThisYear = 0;
};

struct MajorItem {
  std::optional<int64_t> installYear;
  double expectedLifeYears = 0;
  double replacementCostTodayDollars = 0;
  bool includeInCashflow = false;
};

// Whether a major item is replaced in `year`: a positive whole number of its
// lives after installation.
bool majorItemReplacedIn(const MajorItem& item, int64_t year);

// Schedule E net of one rental: losses of one rental never offset another, and
// with the year's interest known, the mortgage payments are added back and only
// the interest deducted.
double scheduleENet(const RentalCashflow& cashflow, std::optional<double> interest);

Json homeSaleJson(const HomeSaleRecord& sale);
Json rentalSaleJson(const RentalSaleRecord& sale);
Json rentalCashflowJson(const RentalCashflow& cashflow);

}  // namespace vel::engine
