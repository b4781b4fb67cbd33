// The full report's spending sections. Lines are listed as entered with their yearly
// amount in today's dollars; the year tables are the projection's own amounts, in each
// year's dollars.
#include "reports/full_report_spending.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <numbers>

#include "lib/text.hpp"
#include "plan/values.hpp"
#include "rules/household/costs.hpp"

namespace vel::reports {

// The yearly amount is in the dollars the line was entered in; inflationApplies is passed along
// for display and does not change it. For example, 100 every 2 weeks falls 52 / 2 = 26 times,
// giving 2,600.
ReportExpenseLine reportExpenseLine(std::string description, double amount, plan::Frequency frequency,
                                    std::optional<double> multiplier, std::optional<int64_t> weekInterval,
                                    plan::Priority priority, bool inflationApplies) {
  const std::string freq(plan::toString(frequency));
  const std::optional<double> weeks =
      weekInterval ? std::optional<double>(static_cast<double>(*weekInterval)) : std::nullopt;
  return {std::move(description),
          amount,
          freq,
          std::string(plan::toString(priority)),
          inflationApplies,
          amount * plan::timesPerYear(freq, multiplier, weeks)};
}

namespace {

// Joins whatever is present: make and year, then a dash and the description. A missing part takes
// its separator with it, so a vehicle with only a year and a description still reads properly.
std::string spendingVehicleTitle(const plan::Vehicle& v) {
  std::string head = v.make;
  if (v.year && !v.year->empty()) head += (head.empty() ? "" : " ") + *v.year;
  if (head.empty()) return v.description;
  return v.description.empty() ? head : head + " — " + v.description;
}

// Alphabetical as a reader sorts a list: letters compared without case, ties by the
// text itself.
bool spendingCategoryBefore(const std::string& a, const std::string& b) {
  // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
  // bytes, hence the unsigned char parameter and the casts at the calls.
  const auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
    return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y));
  });
  const bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [&](char x, char y) {
    return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y));
  });
  // The two flags differ only when the texts differ beyond case. "auto" and "Auto" leave both
  // false, so the plain comparison decides and puts "Auto" first. This keeps the ordering strict,
  // as std::stable_sort requires.
  if (less != greater) return less;
  return a < b;
}

// Two decimals are ample for a 160-point drawing and keep the path text short.
std::string spendingPieCoord(double v) { return toFixed(v, 2); }

}  // namespace

// The vehicle list is taken from the plan as entered, while the yearly costs are worked out again
// from the compiled costs for each year in `years`.
ReportVehiclesSection vehiclesSection(const plan::Plan& plan, const engine::EnginePlan& compiled,
                                      const std::vector<engine::YearResult>& years, int64_t currentYear) {
  ReportVehiclesSection s;
  for (const plan::Vehicle& v : plan.vehicles) {
    ReportVehicle r;
    r.title = spendingVehicleTitle(v);
    r.lease = v.isLease;
    r.currentValue = v.currentValue;
    r.depreciationRate = v.annualDepreciationRate;
    r.monthlyPayment = v.monthlyPayment;
    r.leaseStartYear = v.leaseStartYear;
    r.cashUpFront = v.cashUpFront;
    r.payoffYear = v.loanPayoffYear;
    // A loan with a payoff year but no month is shown as ending in December.
    r.payoffMonth = v.loanPayoffMonth.value_or(12);
    r.disposeYear = v.disposeYear;
    // Vehicle expenses have no multiplier of their own, so the frequency or the week interval
    // alone sets the yearly count.
    for (const plan::VehicleExpense& e : v.expenses)
      r.expenses.push_back(reportExpenseLine(e.description, e.amount, e.frequency, std::nullopt, e.weekInterval,
                                             e.priority, e.inflationApplies));
    s.vehicles.push_back(std::move(r));
  }
  for (const engine::YearResult& y : years) {
    const engine::VehicleCostsResult c = engine::vehicleCostsForYear(compiled.costs, y.year, currentYear);
    s.years.push_back({y.year, c.expensesAnnual, c.carPaymentsAnnual, c.totalAnnual});
  }
  return s;
}

// Builds two independent parts: the plan's own lines grouped by category, and a table of the
// projection's amounts with one row per year and one column per category.
ReportBudgetSection budgetSection(const plan::Plan& plan, const engine::EnginePlan& compiled,
                                  const std::vector<engine::YearResult>& years, int64_t currentYear) {
  ReportBudgetSection s;
  for (const plan::BudgetLineItem& l : plan.budget) {
    auto group = std::find_if(s.groups.begin(), s.groups.end(),
                              [&](const ReportBudgetGroup& g) { return g.category == l.category; });
    if (group == s.groups.end()) {
      s.groups.push_back({l.category, {}});
      // push_back may reallocate the vector and invalidate `group`, so it is taken again from the
      // end.
      group = s.groups.end() - 1;
    }
    group->lines.push_back(reportExpenseLine(l.description, l.amount, l.frequency, l.frequencyMultiplier,
                                             l.weekInterval, l.priority, l.inflationApplies));
  }
  // Sorted only after grouping is complete. Lines inside a group keep the order they have in the
  // plan.
  std::stable_sort(s.groups.begin(), s.groups.end(), [](const ReportBudgetGroup& a, const ReportBudgetGroup& b) {
    return spendingCategoryBefore(a.category, b.category);
  });
  // The engine's lines hold housing costs and rent too, so the year table can name
  // categories the plan's own lines do not.
  std::vector<std::map<std::string, double>> byYear;
  // byYear and totals run parallel to `years`; the second loop relies on the shared index.
  std::vector<double> totals;
  // Used as a sorted set: only the keys matter, and they become the table's columns. They must be
  // gathered from every year before any row is built, since a category may first appear late.
  std::map<std::string, bool> seen;
  for (const engine::YearResult& y : years) {
    std::map<std::string, double> sums;
    double total = 0;
    for (const engine::BudgetLineAmount& a : engine::budgetAmountsForYear(compiled, y.year, currentYear)) {
      sums[a.category] += a.annual;
      total += a.annual;
      seen[a.category] = true;
    }
    byYear.push_back(std::move(sums));
    totals.push_back(total);
  }
  for (const auto& [category, _] : seen) s.categories.push_back(category);
  for (std::size_t i = 0; i < years.size(); ++i) {
    ReportBudgetYear row{years[i].year, {}, totals[i]};
    for (const std::string& c : s.categories) {
      const auto at = byYear[i].find(c);
      // A category with no lines in a year gets 0, so that each row has one value per column, in
      // the order of s.categories.
      row.values.push_back(at == byYear[i].end() ? 0.0 : at->second);
    }
    s.years.push_back(std::move(row));
  }
  return s;
}

// SVG's y axis points down, which is why growing angles turn clockwise. A quarter wedge starting
// at -π/2 runs from the centre to (80, 4), along the arc to (156, 80) and back. The small
// tolerance in the whole-turn test absorbs rounding in the sweep; in that case the start angle
// plays no part.
std::string pieWedgePath(double startAngle, double sweep) {
  constexpr double kCx = 80, kCy = 80, kR = 76;
  const std::string radius = spendingPieCoord(kR) + " " + spendingPieCoord(kR);
  // An arc from a point back to itself draws nothing: a whole turn is two halves.
  if (sweep >= 2 * std::numbers::pi - 1e-9)
    return "M " + spendingPieCoord(kCx - kR) + " " + spendingPieCoord(kCy) + " A " + radius + " 0 1 1 " +
           spendingPieCoord(kCx + kR) + " " + spendingPieCoord(kCy) + " A " + radius + " 0 1 1 " +
           spendingPieCoord(kCx - kR) + " " + spendingPieCoord(kCy) + " Z";
  const double end = startAngle + sweep;
  // Two points and a radius fit more than one arc. The first flag picks the longer one once the
  // sweep passes half a turn, and the second, fixed at 1, draws it clockwise.
  return "M " + spendingPieCoord(kCx) + " " + spendingPieCoord(kCy) + " L " +
         spendingPieCoord(kCx + kR * std::cos(startAngle)) + " " + spendingPieCoord(kCy + kR * std::sin(startAngle)) +
         " A " + radius + " 0 " + (sweep > std::numbers::pi ? "1" : "0") + " 1 " +
         spendingPieCoord(kCx + kR * std::cos(end)) + " " + spendingPieCoord(kCy + kR * std::sin(end)) + " Z";
}

ReportBudgetMix budgetMixSection(const plan::Plan& plan, const engine::EnginePlan& compiled,
                                 const std::vector<engine::YearResult>& years, int64_t currentYear) {
  ReportBudgetMix mix;
  // For someone already retired the start year may lie before the projection, so the later of the
  // two is used: a start in 2020 with results from 2025 gives 2025. Without results the current
  // year stands in.
  mix.year = years.empty() ? currentYear : std::max(plan.retirement.startYear, years.front().year);
  std::vector<std::pair<std::string, double>> sums;
  for (const engine::BudgetLineAmount& a : engine::budgetAmountsForYear(compiled, mix.year, currentYear)) {
    // A vector rather than a map keeps categories in order of first appearance, which the stable
    // sort below then preserves for equal amounts.
    auto at = std::find_if(sums.begin(), sums.end(), [&](const auto& s) { return s.first == a.category; });
    if (at == sums.end()) sums.emplace_back(a.category, a.annual);
    else at->second += a.annual;
  }
  // Must come before the total is summed: a wedge cannot have a zero or negative size, and the
  // shares have to add up to 1 over the slices that remain.
  std::erase_if(sums, [](const auto& s) { return !(s.second > 0); });
  std::stable_sort(sums.begin(), sums.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& s : sums) mix.total += s.second;
  // Starts at twelve o'clock; each wedge begins where the previous one ended.
  double angle = -std::numbers::pi / 2;
  for (const auto& [category, amount] : sums) {
    // The total is above 0 whenever this loop runs, because each remaining sum is; with no
    // categories left there is no division. Amounts of 3,000 and 1,000 give shares of 0.75 and
    // 0.25, so the first wedge sweeps from -π/2 to π and the second closes the circle.
    const double share = amount / mix.total;
    const double sweep = share * 2 * std::numbers::pi;
    // Only the printed amount is rounded; share and wedge use the exact one.
    mix.slices.push_back({category, roundHalfUp(amount), share, pieWedgePath(angle, sweep)});
    angle += sweep;
  }
  return mix;
}

}  // namespace vel::reports
