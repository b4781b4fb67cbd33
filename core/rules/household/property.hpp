#pragma once
// Homes and rental properties: the rental cash each property passes to the plan and
// its Schedule E net, and the sale of a property in its planned year with
// commission, cost basis, the home-sale exclusion (IRC 121), depreciation recapture
// and the payoff of its debts.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "household/property_results.gen.hpp"
#include "lib/json.hpp"
#include "lib/reused_list.hpp"
#include "lib/schedule.hpp"

namespace vel::engine {

using ::vel::household::HomeSaleRecord;
using ::vel::household::RentalSaleRecord;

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

std::optional<RentalSaleRecord> rentalSaleForYear(const RentalSaleInput& in, int64_t year);

// The sales of one year. Every home whose sale year it is sells, each with its own
// proceeds, gain and exclusion; `homeSale` is the first of them for the result row.
struct SaleEvents {
  std::vector<HomeSaleRecord> homeSales;
  std::vector<RentalSaleRecord> rentalSales;

  const HomeSaleRecord* homeSale() const { return homeSales.empty() ? nullptr : &homeSales.front(); }
  double netProceeds() const;      // cash the sales bring in
  double unpaidDebt() const;       // debt left for the household to pay
  double homeTaxableGain() const;  // after the exclusions
  double rentalRecapture() const;  // unrecaptured section 1250 gain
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

// The first replacement year not before `year`: installation plus a whole number (at
// least one) of lives. None without an install year or a positive life.
std::optional<int64_t> nextReplacementYear(const MajorItem& item, int64_t year);

// A major item with the name the schedule shows.
struct NamedMajorItem {
  std::string name;
  MajorItem item;
};

using ::vel::household::MaintenanceRow;

// Every replacement from `year` to 30 years on, in year order and then by name (case
// set aside first, so "roof" and "Roof" sit together).
std::vector<MaintenanceRow> maintenanceSchedule(const std::vector<NamedMajorItem>& items, int64_t year);

// Schedule E net of one rental: losses of one rental never offset another, and
// with the year's interest known, the mortgage payments are added back and only
// the interest deducted.
double scheduleENet(const RentalCashflow& cashflow, std::optional<double> interest);

// ---------------------------------------------------------------------------
// The plan's properties as the year loop reads them

struct EscalationTerms {
  std::string kind = "none";  // none | fixed | inflation | ssa-cola | fers-cola | rrb-tier2-cola | career-stage
  double ratePerYear = 0;
  double earlyRate = 0;
};

struct SalePlanTerms {
  int64_t saleYear = 0;
  double expectedSalePriceTodayDollars = 0;
  double salesCommissionRate = 0.07;
};

struct RentalMortgage {
  double monthlyPayment = 0;
  std::optional<int64_t> payoffYear, payoffMonth;
  double interestRate = 0;
  std::optional<double> currentBalance;
};

struct RentalPlan {
  std::string id, description, ownedBy = "joint";
  double currentValue = 0, appreciationRatePerYear = 0, costBasis = 0;
  std::vector<BasisAdjustment> costBasisAdjustments;
  double accumulatedDepreciation = 0, annualDepreciationDeduction = 0;
  double monthlyRentalIncome = 0;
  EscalationTerms rentEscalationRule;
  double expensesIncreasePercent = 0, mgmtFeePercent = 0, annualMgmtFees = 0;
  double annualTaxes = 0, annualInsurance = 0, annualRepairs = 0, annualHoaFees = 0, monthlyRentalExpenses = 0;
  std::optional<RentalMortgage> mortgage;
  std::vector<BasisAdjustment> plannedExpenses;  // {year, amountTodayDollars}
  std::vector<MajorItem> majorItems;
  double incomePassThroughPercent = 1;
  std::optional<SalePlanTerms> salePlan;
};

struct HomePlan {
  std::string id, description, ownedBy = "joint";
  double currentValue = 0, appreciationRatePerYear = 0.03, costBasis = 0;
  std::vector<BasisAdjustment> costBasisAdjustments;
  double mortgagePayoffAtSale = 0;
  std::optional<SalePlanTerms> salePlan;
};

struct PropertyPlan {
  std::vector<HomePlan> homes;
  std::vector<RentalPlan> rentals;
  int64_t startYear = 0;
  RateTable inflation, socialSecurityCola;
  std::string filingStatus = "Single";
  std::string state;
  std::optional<std::string> deceasedId;
  std::optional<int64_t> deceasedYear;
};

double rentEscalationRate(const EscalationTerms& rule, const PropertyPlan& plan, int64_t year);

RentalCashflow rentalCashflowForYear(const RentalPlan& rental, const PropertyPlan& plan, int64_t year,
                                     int64_t currentYear);
// The same into `out`, whose texts keep their storage.
void rentalCashflowForYear(const RentalPlan& rental, const PropertyPlan& plan, int64_t year, int64_t currentYear,
                           RentalCashflow& out);

struct RentalTotals {
  double rentalIncomeForPlan = 0;
  double taxableScheduleENet = 0;
  double totalDepreciation = 0;
  ReusedList<RentalCashflow> perRental;
};
// `interestByRental` holds the year's interest of the rentals whose mortgage the
// loop tracks (running principal × rate).
RentalTotals rentalCashflowTotals(const PropertyPlan& plan, int64_t year, int64_t currentYear,
                                  const std::map<std::string, double>& interestByRental);
// The same into `out` (cleared first), which the projection keeps from year to year.
void rentalCashflowTotals(const PropertyPlan& plan, int64_t year, int64_t currentYear,
                          const std::map<std::string, double>& interestByRental, RentalTotals& out);

// Set once per run: each sale's price in its year and any basis stepped up at a
// death before the sale.
struct RentalSaleYearValue {
  double value = 0;
  double accumDepr = 0;
};
struct PropertySaleSetup {
  std::map<std::string, double> homeSaleYearValuesById;
  std::map<std::string, RentalSaleYearValue> rentalSaleYearValuesById;
  std::map<std::string, double> propertyBasisOverrideById;
};
PropertySaleSetup setUpPropertySales(const PropertyPlan& plan, int64_t currentYear);

// The sales of a year. `homeDebtById` holds the running mortgage + HELOC +
// reverse-mortgage balance of the homes that have any; `rentalMortgageById` the
// running rental mortgage principals.
SaleEvents propertySalesForYear(const PropertyPlan& plan, int64_t year, const PropertySaleSetup& setup,
                                std::string_view effectiveFilingStatus,
                                const std::map<std::string, double>& homeDebtById,
                                const std::map<std::string, double>& rentalMortgageById);

Json rentalCashflowJson(const RentalCashflow& cashflow);

}  // namespace vel::engine
