#include "projection/home_value_chart.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "lib/dmath.hpp"
#include "lib/text.hpp"
#include "projection/simulate.hpp"

namespace vel::engine {
namespace {

// The year a home enters the chart: bought, else built, else this year.
int64_t homeChartStartYear(const plan::Home& h, int64_t currentYear) {
  if (h.purchaseYear) return *h.purchaseYear;
  if (h.yearBuilt) return *h.yearBuilt;
  return currentYear;
}

// The year's housing expenses: the annual amounts of the budget's Housing lines.
double housingExpensesForYear(const EnginePlan& compiled, int64_t year, int64_t currentYear) {
  double sum = 0;
  for (const BudgetLineAmount& l : budgetAmountsForYear(compiled, year, currentYear))
    if (l.category == "Housing") sum += l.annual;
  return sum;
}

}  // namespace

projection::HomeValueChart homeValueChartRows(const plan::Plan& plan, const EnginePlan& compiled, int64_t currentYear) {
  projection::HomeValueChart out;
  for (const plan::Home& h : plan.homes)
    if (h.costBasis > 0) out.basisSeries.push_back((h.description.empty() ? "Home" : h.description) + " Basis");
  int64_t first = currentYear;
  if (!plan.homes.empty()) {
    first = std::numeric_limits<int64_t>::max();
    for (const plan::Home& h : plan.homes) first = std::min(first, homeChartStartYear(h, currentYear));
  }
  const int64_t last = plan.retirement.startYear + plan.retirement.horizonYears;
  for (int64_t year = first; year <= last; ++year) {
    projection::HomeValueChartRow row;
    row.year = year;
    double value = 0;
    for (const plan::Home& h : plan.homes) {
      const int64_t start = homeChartStartYear(h, currentYear);
      const bool exists = year >= start && (!h.salePlan || year <= h.salePlan->saleYear);
      if (exists) {
        if (year <= currentYear)
          value += start < currentYear
                       ? h.costBasis + ((h.currentValue - h.costBasis) * static_cast<double>(year - start)) /
                                           static_cast<double>(currentYear - start)
                       : h.currentValue;
        else
          value += h.currentValue * dmath::pow(1 + h.appreciationRatePerYear, static_cast<double>(year - currentYear));
      }
      if (h.costBasis <= 0) continue;
      if (!exists) {
        row.bases.emplace_back(std::nullopt);
        continue;
      }
      double improvements = 0;
      for (const plan::CostBasisAdjustment& a : h.costBasisAdjustments)
        if (a.year <= year) improvements += a.amount;
      row.bases.emplace_back(roundHalfUp(h.costBasis + improvements));
    }
    const double whole = roundHalfUp(value);
    if (whole != 0) row.homeValue = whole;
    if (year >= currentYear) row.annualExpenses = roundHalfUp(housingExpensesForYear(compiled, year, currentYear));
    out.rows.push_back(std::move(row));
  }
  return out;
}

}  // namespace vel::engine
