#include "projection/result_checks.hpp"

#include <algorithm>

#include "lib/schedule.hpp"

namespace vel::engine {

double estateValue(const YearResult& year) {
  double total = 0;
  for (double b : year.endingBalances) total += std::max(0.0, b);
  return total - std::max(0.0, year.endingLockedInTrusts) + year.endingHomeValues + year.endingRentalValues -
         year.endingMortgagePrincipal;
}

double optionalDollarsForYear(const EnginePlan& plan, const CostsPlan& costs, int64_t year, int64_t currentYear) {
  double optional = budgetLinesForYear(plan, year, currentYear).optional;
  optional += oneTimeEventsForYear(costs, year, currentYear).optionalAnnual;
  for (const MedicalRow& m : medicalCostsForYear(costs, year, currentYear).byLine)
    if (m.priority != "Required") optional += m.annual;
  for (const VehicleCostRow& v : vehicleCostsForYear(costs, year, currentYear).byLine)
    if (v.priority != "Required") optional += v.annual;
  return optional;
}

std::vector<ResultRowFacts> resultRowFacts(const SimulationResult& result) {
  std::vector<ResultRowFacts> rows;
  rows.reserve(result.yearResults.size());
  for (const YearResult& y : result.yearResults)
    rows.push_back({y.year, y.budget, y.trace.budgetDetail.lineItemTotal, y.withdrawalShortfall,
                    y.spendingPolicy ? y.spendingPolicy->scheduledLayer : std::nullopt});
  return rows;
}

EssentialsFloorCheck checkEssentialsFloor(const EnginePlan& plan, const CostsPlan& costs,
                                          const std::vector<ResultRowFacts>& rows, bool moneyLastedFullHorizon,
                                          int64_t currentYear) {
  EssentialsFloorCheck out;
  out.totalFundedFullHorizon = moneyLastedFullHorizon;
  for (const ResultRowFacts& r : rows) {
    EssentialsFloorYear y;
    y.year = r.year;
    y.budget = r.budget;
    y.optionalDollars = optionalDollarsForYear(plan, costs, r.year, currentYear);
    const double lineItem = r.lineItemTotal.value_or(r.budget);
    y.requiredDollars = std::max(0.0, std::min(r.budget, lineItem) - y.optionalDollars);
    y.shortfall = r.withdrawalShortfall;
    // What went unfunded may come out of the optional dollars (or whatever the
    // policy already cut) without touching the essentials; a dollar of slack for
    // rounding.
    y.floorHeld = y.shortfall <= std::max(y.optionalDollars, y.budget - y.requiredDollars) + 1;
    if (!y.floorHeld && !out.firstFloorBreachYear) out.firstFloorBreachYear = y.year;
    if (shortOfFunds(y.shortfall) && !out.firstShortfallYear) out.firstShortfallYear = y.year;
    out.years.push_back(y);
  }
  out.floorHeldFullHorizon = !out.firstFloorBreachYear;
  return out;
}

std::vector<double> realSpendingSeries(const EnginePlan& plan, const std::vector<ResultRowFacts>& rows) {
  std::vector<double> out;
  out.reserve(rows.size());
  double deflator = 1;
  std::optional<int64_t> previousOffset;
  for (const ResultRowFacts& r : rows) {
    const int64_t offset = r.year - plan.startYear;
    if (previousOffset)
      for (int64_t k = *previousOffset; k < offset; ++k) deflator *= 1 + rateForYearOffset(plan.inflation, k);
    previousOffset = offset;
    const double spending = r.budget - r.scheduledLayer.value_or(0);
    out.push_back(deflator > 0 ? spending / deflator : 0);
  }
  return out;
}

}  // namespace vel::engine
