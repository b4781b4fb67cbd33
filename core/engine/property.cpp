#include "engine/property.hpp"

#include <algorithm>
#include <cmath>

#include "lib/dmath.hpp"

namespace vel::engine {

double basisAtSale(double costBasis, const std::vector<BasisAdjustment>& adjustments, int64_t saleYear) {
  double basis = costBasis;
  for (const auto& adj : adjustments)
    if (adj.year <= saleYear) basis += adj.amount;
  return basis;
}

int64_t mortgageMonthsInYear(std::optional<int64_t> payoffYear, std::optional<int64_t> payoffMonth, int64_t year) {
  if (!payoffYear || year < *payoffYear) return 12;
  if (year > *payoffYear) return 0;
  if (!payoffMonth) return 12;
  return std::clamp<int64_t>(*payoffMonth, 0, 12);
}

double section121Limit(std::string_view effectiveFilingStatus, bool survivingSpouseWithinTwoYears) {
  if (effectiveFilingStatus == "MarriedFilingJointly" || survivingSpouseWithinTwoYears) return kSection121JointLimit;
  return kSection121SingleLimit;
}

bool survivingSpouseSaleWindow(std::string_view planFilingStatus, std::optional<int64_t> deathYear, int64_t saleYear) {
  if (planFilingStatus != "MarriedFilingJointly" || !deathYear) return false;
  return saleYear >= *deathYear && saleYear - *deathYear <= 2;
}

std::optional<HomeSaleRecord> homeSaleForYear(const HomeSaleInput& in, int64_t year) {
  if (year != in.saleYear) return std::nullopt;
  HomeSaleRecord sale;
  sale.homeId = in.homeId;
  sale.description = in.description;
  sale.saleYear = in.saleYear;
  sale.grossProceeds = in.saleYearValue;
  sale.salesCommission = sale.grossProceeds * in.salesCommissionRate;
  const double amountRealized = sale.grossProceeds - sale.salesCommission;
  sale.costBasis = in.basisOverride ? *in.basisOverride : basisAtSale(in.costBasis, in.costBasisAdjustments, in.saleYear);
  sale.capitalGain = std::max(0.0, amountRealized - sale.costBasis);
  sale.excludedUnderSec121 = std::min(sale.capitalGain, in.exclusionLimit);
  sale.taxableGain = sale.capitalGain - sale.excludedUnderSec121;
  sale.mortgagePayoff = in.trackedDebt ? *in.trackedDebt : in.mortgagePayoffAtSale;
  sale.netProceeds = std::max(0.0, amountRealized - sale.mortgagePayoff);
  sale.unpaidDebt = std::max(0.0, sale.mortgagePayoff - amountRealized);
  return sale;
}

std::optional<RentalSaleRecord> rentalSaleForYear(const RentalSaleInput& in, int64_t year) {
  if (year != in.saleYear) return std::nullopt;
  RentalSaleRecord sale;
  sale.rentalId = in.rentalId;
  sale.description = in.description;
  sale.saleYear = in.saleYear;
  sale.grossProceeds = in.saleYearValue;
  sale.accumulatedDepreciation = in.saleYearAccumulatedDepreciation;
  sale.costBasis = in.basisOverride ? *in.basisOverride : basisAtSale(in.costBasis, in.costBasisAdjustments, in.saleYear);
  const double adjustedBasis = std::max(0.0, sale.costBasis - sale.accumulatedDepreciation);
  sale.salesCommission = sale.grossProceeds * in.salesCommissionRate;
  const double amountRealized = sale.grossProceeds - sale.salesCommission;
  const double gain = amountRealized - adjustedBasis;
  // Gain up to the depreciation taken is unrecaptured section 1250 gain (taxed at
  // up to 25 %); only the rest is ordinary long-term gain.
  sale.depreciationRecaptured = std::min(sale.accumulatedDepreciation, std::max(0.0, gain));
  sale.remainingLtcg = std::max(0.0, gain - sale.depreciationRecaptured);
  sale.capitalGain = std::max(0.0, gain);
  sale.mortgagePayoff = in.mortgagePayoff;
  sale.netProceeds = std::max(0.0, amountRealized - sale.mortgagePayoff);
  sale.unpaidDebt = std::max(0.0, sale.mortgagePayoff - amountRealized);
  return sale;
}

double SaleEvents::netProceeds() const {
  double total = 0;
  for (const auto& s : homeSales) total += s.netProceeds;
  for (const auto& s : rentalSales) total += s.netProceeds;
  return total;
}

double SaleEvents::unpaidDebt() const {
  double total = 0;
  for (const auto& s : homeSales) total += s.unpaidDebt;
  for (const auto& s : rentalSales) total += s.unpaidDebt;
  return total;
}

double SaleEvents::homeTaxableGain() const {
  double total = 0;
  for (const auto& s : homeSales) total += s.taxableGain;
  return total;
}

double SaleEvents::rentalRecapture() const {
  double total = 0;
  for (const auto& s : rentalSales) total += s.depreciationRecaptured;
  return total;
}

double SaleEvents::rentalRemainingLtcg() const {
  double total = 0;
  for (const auto& s : rentalSales) total += s.remainingLtcg;
  return total;
}

double saleYearPrice(double expectedSalePriceTodayDollars, double appreciationRatePerYear, int64_t yearsToSale) {
  return expectedSalePriceTodayDollars *
         dmath::pow(1 + appreciationRatePerYear, static_cast<double>(std::max<int64_t>(0, yearsToSale)));
}

bool majorItemReplacedIn(const MajorItem& item, int64_t year) {
  if (!item.includeInCashflow || !item.installYear || !(item.expectedLifeYears > 0)) return false;
  const double distance = static_cast<double>(year - *item.installYear);
  if (distance <= 0) return false;
  const double lives = distance / item.expectedLifeYears;
  return lives == std::floor(lives);
}

double scheduleENet(const RentalCashflow& cashflow, std::optional<double> interest) {
  if (!interest) return std::max(0.0, cashflow.netBeforePassthrough);
  return std::max(0.0, cashflow.netBeforePassthrough + cashflow.mortgagePaymentThisYear - *interest);
}

Json homeSaleJson(const HomeSaleRecord& s) {
  return Json{{"homeId", s.homeId},
              {"description", s.description},
              {"saleYear", s.saleYear},
              {"grossProceeds", s.grossProceeds},
              {"salesCommission", s.salesCommission},
              {"mortgagePayoff", s.mortgagePayoff},
              {"netProceeds", s.netProceeds},
              {"costBasis", s.costBasis},
              {"capitalGain", s.capitalGain},
              {"excludedUnderSec121", s.excludedUnderSec121},
              {"taxableGain", s.taxableGain},
              {"unpaidDebt", s.unpaidDebt}};
}

Json rentalSaleJson(const RentalSaleRecord& s) {
  return Json{{"rentalId", s.rentalId},
              {"description", s.description},
              {"saleYear", s.saleYear},
              {"grossProceeds", s.grossProceeds},
              {"salesCommission", s.salesCommission},
              {"mortgagePayoff", s.mortgagePayoff},
              {"netProceeds", s.netProceeds},
              {"costBasis", s.costBasis},
              {"accumulatedDepreciation", s.accumulatedDepreciation},
              {"capitalGain", s.capitalGain},
              {"depreciationRecaptured", s.depreciationRecaptured},
              {"remainingLtcg", s.remainingLtcg},
              {"unpaidDebt", s.unpaidDebt}};
}

Json rentalCashflowJson(const RentalCashflow& c) {
  return Json{{"rentalId", c.rentalId},
              {"description", c.description},
              {"grossIncomeAnnual", c.grossIncomeAnnual},
              {"ongoingExpensesAnnual", c.ongoingExpensesAnnual},
              {"plannedExpensesThisYear", c.plannedExpensesThisYear},
              {"netBeforePassthrough", c.netBeforePassthrough},
              {"contributedToPlan", c.contributedToPlan},
              {"annualDepreciationDeduction", c.annualDepreciationDeduction},
              {"mortgagePaymentThisYear", c.mortgagePaymentThisYear}};
}

}  // namespace vel::engine
