// The full report's figures. Amounts are the projection's nominal dollars; drawn values
// are rounded to whole dollars the way the page's Math.round would.
#include "reports/full_report.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "lib/calendar.hpp"
#include "lib/dmath.hpp"
#include "lib/text.hpp"
#include "plan/values.hpp"
#include "reports/full_report_legacy.hpp"
#include "reports/full_report_spending.hpp"
#include "reports/full_report_strategy.hpp"
#include "rules/accounts/accounts.hpp"
#include "rules/benefits/rmd.hpp"
#include "rules/household/costs.hpp"
#include "rules/household/income_plan.hpp"
#include "rules/ssa/claim.hpp"

namespace vel::reports {

// Turns a finished projection and the plan behind it into the figures the full report prints.
// Control starts at fullReportFigures, which drops the requested sections that have nothing to
// show, puts the rest in report order and then runs the builders for those that have one. Chart
// builders pull one value per projection year with perYear and hand the lists to makeChart, which
// works out the scale, ticks, points and table rows. Money is rounded for drawing, while the value
// tables keep the exact amounts. The chosen ids must be settled before a builder runs, because the
// builders are gated on them.
double niceCeiling(double x) {
  // Zero, negative and NaN input all fail this test and give 1, so a chart with nothing to plot
  // still has a scale that can be divided by. Without it the second loop would keep shrinking p
  // for such input.
  if (!(x > 0)) return 1;
  // The power of ten at or below x, found by steps so that native and wasm agree.
  double p = 1;
  while (p * 10 <= x) p *= 10;
  while (p > x) p /= 10;
  // After the two loops p <= x < 10p, so m lies between 1 and 10 and the four steps below cover
  // it.
  const double m = x / p;
  // Rounds up to 1, 2, 5 or 10 times the power of ten. For x = 340,000, p is 100,000 and m is 3.4,
  // so the step is 5 and the result 500,000. An exact power such as 1,000 stays as it is, because
  // m is then 1.
  const double step = m <= 1 ? 1 : m <= 2 ? 2 : m <= 5 ? 5 : 10;
  return p * step;
}

// The unit is picked from the size without its sign, so a loss is shortened like a gain of the
// same size. 1,500,000 gives $1.5M, 125,000 gives $125K and 0 gives $0. A minus sign stays with
// the number, after the dollar sign.
std::string axisMoneyLabel(double v) {
  const double a = std::fabs(v);
  if (a >= 1'000'000) return "$" + toFixed(v / 1'000'000, 1) + "M";
  if (a >= 1'000) return "$" + toFixed(roundHalfUp(v / 1'000), 0) + "K";
  return "$" + toFixed(roundHalfUp(v), 0);
}

// Spreads n points evenly from the left edge to the right edge, so the first and last sit on the
// edges. With five points, index 1 lands a quarter of the way across. A lone point is centred,
// which also keeps n - 1 from being a zero divisor.
double chartPointX(std::size_t i, std::size_t n) {
  if (n <= 1) return kChartLeft + kChartWidth / 2;
  return kChartLeft + static_cast<double>(i) / static_cast<double>(n - 1) * kChartWidth;
}

// This is n / 8 rounded up, and at least 1 so that it can be used as a modulus. For 30 years it is
// 37 / 8 = 4, which puts a label on indexes 0, 4, 8 and so on up to 28.
std::size_t chartLabelStep(std::size_t n) { return std::max<std::size_t>(1, (n + 7) / 8); }

// Picks indexes 0, 3, 6 and so on, and adds the last one when the stride misses it, so that a
// table ends on the final year. For n = 8 the result is 0, 3, 6, 7; for n = 7 it is 0, 3, 6 with
// no repeat. An n of zero gives an empty list.
std::vector<int64_t> everyThirdRows(std::size_t n) {
  std::vector<int64_t> rows;
  for (std::size_t i = 0; i < n; i += 3) rows.push_back(static_cast<int64_t>(i));
  if (n > 0 && (n - 1) % 3 != 0) rows.push_back(static_cast<int64_t>(n - 1));
  return rows;
}

// This list decides both the order of the sections and which ids can be chosen at all:
// fullReportFigures walks it, so a requested id that is absent here is left out. The ids are
// matched as plain text in sectionIsEmpty and in the tests that run the builders, so a renamed id
// has to change in all of those places.
const std::vector<std::string>& fullReportSectionOrder() {
  static const std::vector<std::string> order = {"cover",
                                                 "headline",
                                                 "assumptions",
                                                 "chart-networth",
                                                 "chart-investments",
                                                 "chart-income",
                                                 "chart-budget-vs-income",
                                                 "chart-budget-mix",
                                                 "chart-taxes",
                                                 "chart-mc",
                                                 "chart-homes-value",
                                                 "chart-rentals-value",
                                                 "chart-vehicles-value",
                                                 "chart-medical-cost",
                                                 "chart-individuals-ages",
                                                 "accumulation",
                                                 "roth-conversion",
                                                 "withdrawal-strategy",
                                                 "spending-guardrails",
                                                 "ss-optimizer",
                                                 "retirement-timing",
                                                 "bequest",
                                                 "individuals",
                                                 "family-commitments",
                                                 "cash",
                                                 "investments",
                                                 "policies",
                                                 "homes",
                                                 "rentals",
                                                 "vehicles",
                                                 "medical",
                                                 "ltc",
                                                 "income",
                                                 "budget",
                                                 "credit-cards",
                                                 "payment-methods",
                                                 "taxes",
                                                 "notes",
                                                 "settings",
                                                 "estate",
                                                 "at-death",
                                                 "qt-income-expense",
                                                 "qt-card-spend",
                                                 "qt-monthly-cash-flow",
                                                 "qt-chart-income-expense",
                                                 "qt-chart-card-spend",
                                                 "qt-chart-weekly-balances",
                                                 "survivor-stress",
                                                 "historical-backtest",
                                                 "projection",
                                                 "checklist",
                                                 "checklist-reference",
                                                 "help-guide"};
  return order;
}

namespace {

// Lump sums are passed over because get_if returns null for them; a recurring stream counts when
// its tax treatment is social_security, whatever its kind or description says.
bool hasSocialSecurityStream(const plan::Plan& plan) {
  return std::any_of(plan.income.begin(), plan.income.end(), [](const plan::IncomeStream& s) {
    const auto* r = std::get_if<plan::RecurringIncome>(&s.value);
    return r && r->taxTreatment == plan::TaxTreatment::social_security;
  });
}

// Tells whether a requested section would have nothing to show for this plan and run. An id with
// no test here falls through to false and is kept, so a new section that can be empty needs its
// own line.
bool sectionIsEmpty(std::string_view id, const ReportInputs& in) {
  const plan::Plan& p = in.plan;
  if (id == "cash") return p.cashAccounts.empty();
  if (id == "investments") return p.investments.empty();
  if (id == "policies") return p.policies.empty();
  if (id == "income") return p.income.empty();
  if (id == "budget") return p.budget.empty();
  if (id == "homes" || id == "chart-homes-value") return p.homes.empty();
  if (id == "rentals" || id == "chart-rentals-value") return p.rentals.empty();
  if (id == "vehicles") return p.vehicles.empty();
  // all_of is true for an empty list, so this covers both a plan with no vehicles and one where
  // each vehicle is leased. The plain vehicles section differs: a lease is enough to keep it.
  if (id == "chart-vehicles-value")
    return std::all_of(p.vehicles.begin(), p.vehicles.end(), [](const plan::Vehicle& v) { return v.isLease; });
  if (id == "ltc") return p.ltcScenarios.empty();
  if (id == "notes") return p.notes.empty();
  if (id == "bequest") return !p.retirement.bequestGoal.enabled;
  if (id == "ss-optimizer") return !hasSocialSecurityStream(p);
  // Either sign of a Monte Carlo run keeps the section. The flag alone is enough here, although
  // fullReportFigures adds the chart itself only when the bands are present and have years.
  if (id == "chart-mc") return !in.hasMonteCarloBands && !(in.monteCarlo && !in.monteCarlo->years.empty());
  // Empty only if none of the possible sources of medical cost is present: the three premium
  // lists, COBRA, the ACA subsidy, pre-Medicare out-of-pocket costs and VA coverage. A new source
  // of cost in the chart would have to be added to this test as well, or its chart could be
  // dropped as empty.
  if (id == "chart-medical-cost") {
    const plan::PlanSettings& s = p.settings;
    return p.medical.combined.empty() && p.medical.individual1.empty() && p.medical.individual2.empty() &&
           !s.cobra.enabled && !s.acaSubsidy.enabled && !(s.preMedicareOopAnnualTodayDollars > 0) &&
           std::none_of(p.individuals.begin(), p.individuals.end(),
                        [](const plan::Individual& i) { return i.vaCoverage.enabled; });
  }
  if (id == "chart-individuals-ages" || id == "survivor-stress") return p.individuals.empty();
  // The rows are built here just to see whether there are any; fullReportFigures builds them again
  // when the section is chosen.
  if (id == "family-commitments") return familyCommitmentRows(p).empty();
  if (id == "estate") return in.result.yearResults.empty();
  // Accumulation means projected years before the retirement start year. A run that begins in or
  // after that year has none, so the section is dropped.
  if (id == "accumulation")
    return std::none_of(in.result.yearResults.begin(), in.result.yearResults.end(),
                        [&](const engine::YearResult& y) { return y.year < p.retirement.startYear; });
  // The card is for the Guyton-Klinger policy alone: another policy's rails would be
  // read against rules the card does not describe.
  if (id == "spending-guardrails")
    return !std::holds_alternative<plan::GuytonKlingerSpending>(p.retirement.spendingPolicy.value) ||
           !guardrailCard(in.result, in.currentYear);
  return false;
}

// Whole dollars, as drawn.
double drawn(double v) { return roundHalfUp(v); }

// One line or bar set before it is moved into the chart. The values are those drawn, one per year
// in the order of the years; the value table is passed to makeChart separately so that it can hold
// different columns and unrounded amounts.
struct SeriesSpec {
  std::string label;
  std::string color;
  ReportSeriesStyle style;
  std::vector<double> values;
};

// The chart of `series` over the projection's years; `scaleBasis` are the values whose
// largest sets the axis maximum. Value-table columns follow `columns`.
ReportChart makeChart(std::string id, std::string note, const std::vector<int64_t>& years,
                      std::vector<SeriesSpec> series, bool stacked, const std::vector<double>& scaleBasis,
                      std::vector<std::string> columns, std::vector<std::vector<double>> tableValues) {
  ReportChart c;
  c.id = std::move(id);
  c.note = std::move(note);
  c.stacked = stacked;
  // Starting from zero means that negative values don't affect the scale, and that an empty basis
  // or one with nothing above zero ends up with a scale of 1.
  double largest = 0;
  for (double v : scaleBasis) largest = std::max(largest, v);
  // The second term holds the maximum at 1 or more. A largest value of 0.3 would otherwise give a
  // scale of 0.5.
  c.scaleMax = std::max(niceCeiling(largest), niceCeiling(1));
  // Five ticks at quarters of the scale. A maximum of 500,000 gives $0, $125K, $250K, $375K and
  // $500K.
  for (int q = 0; q <= 4; ++q) {
    const double v = c.scaleMax * q / 4;
    c.ticks.push_back({v, axisMoneyLabel(v)});
  }
  const std::size_t n = years.size();
  const std::size_t step = chartLabelStep(n);
  for (std::size_t i = 0; i < n; ++i) {
    c.years.push_back(years[i]);
    ReportChartPoint point;
    point.x = chartPointX(i, n);
    // The last year is labelled even when the step misses it, so the end of the horizon can be
    // read off the axis. Other points keep an empty label but still get their place.
    if (i % step == 0 || i + 1 == n) point.label = std::to_string(years[i]);
    c.points.push_back(std::move(point));
  }
  for (SeriesSpec& s : series)
    c.series.push_back({std::move(s.label), std::move(s.color), s.style, std::move(s.values)});
  c.tableColumns = std::move(columns);
  // These are row indexes, not years. They point into the lists in tableValues, which hold one
  // full-length list per column in the order of the column headings, so the lists must not be
  // thinned out beforehand.
  c.tableRows = everyThirdRows(n);
  c.tableValues = std::move(tableValues);
  return c;
}

// Takes the calendar years from the projection's results and passes on to the overload above.
// Charts whose years come from elsewhere, such as the Monte Carlo bands, call that one directly.
ReportChart makeChart(std::string id, std::string note, const std::vector<engine::YearResult>& years,
                      std::vector<SeriesSpec> series, bool stacked, const std::vector<double>& scaleBasis,
                      std::vector<std::string> columns, std::vector<std::vector<double>> tableValues) {
  std::vector<int64_t> calendar;
  calendar.reserve(years.size());
  for (const engine::YearResult& y : years) calendar.push_back(y.year);
  return makeChart(std::move(id), std::move(note), calendar, std::move(series), stacked, scaleBasis, std::move(columns),
                   std::move(tableValues));
}

// Calls f once per result and keeps the order, so index i in each list built this way means the
// same year as index i in ys. The charts rely on that to line up series, points and table columns.
template <class F>
std::vector<double> perYear(const std::vector<engine::YearResult>& years, F f) {
  std::vector<double> out;
  out.reserve(years.size());
  for (const engine::YearResult& y : years) out.push_back(f(y));
  return out;
}

ReportChart netWorthChart(const std::vector<engine::YearResult>& ys) {
  std::vector<double> nw = perYear(ys, [](const auto& y) { return drawn(y.endingNetWorth); });
  std::vector<double> inv = perYear(ys, [](const auto& y) { return drawn(y.endingTotalInvestments); });
  // Both lines go into the basis, because either can be the higher one: debts or negative items
  // can hold net worth below investments, and property can lift it above. The plotted lists are
  // rounded, and the table lists at the end are read again without rounding.
  std::vector<double> basis = nw;
  basis.insert(basis.end(), inv.begin(), inv.end());
  return makeChart("chart-networth",
                   "Total net worth (investments + home + rentals) vs. invested assets only. Nominal dollars.", ys,
                   {{"Net Worth", "teal700", ReportSeriesStyle::line, nw},
                    {"Investments", "blue800", ReportSeriesStyle::dashed, inv}},
                   false, basis, {"Net worth", "Investments"},
                   {perYear(ys, [](const auto& y) { return y.endingNetWorth; }),
                    perYear(ys, [](const auto& y) { return y.endingTotalInvestments; })});
}

// Colours are handed out by the number of series already added, so a skipped bucket doesn't use
// one up. An eighth series starts again at teal700.
const std::vector<std::string> kCycle = {"teal700",   "blue800",  "emerald600", "amber400",
                                         "purple500", "slate500", "red600"};

ReportChart investmentsChart(const std::vector<engine::YearResult>& ys) {
  std::vector<SeriesSpec> series;
  std::vector<std::string> columns;
  std::vector<std::vector<double>> table;
  for (int b = 0; b < engine::kBucketCount; ++b) {
    // A bucket that is zero in each year gets no bar, no column and no colour. The test is for a
    // value other than zero, so a bucket that has nothing but negative balances is kept.
    if (std::none_of(ys.begin(), ys.end(), [&](const auto& y) { return y.endingBalances[b] != 0; })) continue;
    const std::string id(engine::bucketId(static_cast<engine::Bucket>(b)));
    // Bars stop at zero because a stacked bar can't have negative height. The table column below
    // keeps the signed balance.
    series.push_back({id, kCycle[series.size() % kCycle.size()], ReportSeriesStyle::bar,
                      perYear(ys, [&](const auto& y) { return std::max(0.0, drawn(y.endingBalances[b])); })});
    columns.push_back(id);
    table.push_back(perYear(ys, [&](const auto& y) { return y.endingBalances[b]; }));
  }
  columns.push_back("Total");
  // The scale is taken from the totals before the table is handed over.
  const std::vector<double> totals = perYear(ys, [](const auto& y) { return y.endingTotalInvestments; });
  table.push_back(totals);
  return makeChart("chart-investments", "Ending balance per investment bucket, stacked. Nominal dollars.", ys,
                   std::move(series), true, totals, std::move(columns), std::move(table));
}

ReportChart incomeChart(const std::vector<engine::YearResult>& ys) {
  using engine::IncomeCategory;
  struct Source {
    IncomeCategory category;
    const char* label;
    const char* color;
  };
  // This order is the stacking order and the column order. Unlike investment buckets, a source
  // with no income is still listed, so the legend and the columns are the same for each plan.
  static const Source sources[] = {
      {IncomeCategory::socialSecurity, "SS", "blue800"},  {IncomeCategory::pension, "Pension", "teal700"},
      {IncomeCategory::annuity, "Annuity", "emerald600"}, {IncomeCategory::employment, "Employment", "amber400"},
      {IncomeCategory::rental, "Rental", "purple500"},    {IncomeCategory::other, "Other", "slate500"}};
  std::vector<SeriesSpec> series;
  std::vector<std::string> columns;
  std::vector<std::vector<double>> table;
  for (const Source& s : sources) {
    // The enum value doubles as the index into byCategory, so the engine's category order and that
    // array have to stay in step.
    const auto at = static_cast<std::size_t>(s.category);
    // Here the table values are held at zero as well, so the table and the bars differ by rounding
    // alone.
    std::vector<double> values = perYear(ys, [&](const auto& y) { return std::max(0.0, y.income.byCategory[at]); });
    series.push_back({s.label, s.color, ReportSeriesStyle::bar,
                      perYear(ys, [&](const auto& y) { return drawn(std::max(0.0, y.income.byCategory[at])); })});
    columns.emplace_back(s.label);
    table.push_back(std::move(values));
  }
  columns.emplace_back("Total");
  const std::vector<double> totals = perYear(ys, [](const auto& y) { return y.income.total; });
  table.push_back(totals);
  return makeChart("chart-income", "Income by source, stacked. Nominal dollars.", ys, std::move(series), true, totals,
                   std::move(columns), std::move(table));
}

ReportChart budgetVsIncomeChart(const std::vector<engine::YearResult>& ys) {
  std::vector<double> budget = perYear(ys, [](const auto& y) { return drawn(y.budget); });
  std::vector<double> income = perYear(ys, [](const auto& y) { return drawn(y.income.total); });
  // The scale has to fit both lines, since spending is higher in some years and income in others.
  // The gap is left out of the basis because it appears in the table and is not drawn.
  std::vector<double> basis = budget;
  basis.insert(basis.end(), income.begin(), income.end());
  return makeChart(
      "chart-budget-vs-income",
      "Annual spending need vs. total income. Gap is covered by portfolio withdrawals. Nominal dollars.", ys,
      {{"Budget (spending)", "red600", ReportSeriesStyle::line, budget},
       {"Income", "emerald600", ReportSeriesStyle::line, income}},
      false, basis, {"Budget", "Income", "Gap (withdrawal)"},
      {perYear(ys, [](const auto& y) { return y.budget; }), perYear(ys, [](const auto& y) { return y.income.total; }),
       perYear(ys, [](const auto& y) { return y.budget - y.income.total; })});
}

ReportChart taxesChart(const std::vector<engine::YearResult>& ys) {
  // The scale comes from the tax alone. Taxable income appears just in the table, and adding it to
  // the basis would flatten the bars.
  std::vector<double> tax = perYear(ys, [](const auto& y) { return drawn(y.tax.total); });
  return makeChart("chart-taxes",
                   "Total tax (federal + state + local + LTCG + NIIT + recapture + any early-withdrawal penalty) per "
                   "year. Nominal dollars.",
                   ys, {{"Total tax per year", "amber700", ReportSeriesStyle::bar, tax}}, false, tax,
                   {"Taxable income", "Total tax"},
                   {perYear(ys, [](const auto& y) { return y.taxableIncome; }),
                    perYear(ys, [](const auto& y) { return y.tax.total; })});
}

// Combined rental values, with each unsold rental's repairs grown from this year at its
// expense increase.
ReportChart rentalValuesChart(const plan::Plan& p, const std::vector<engine::YearResult>& ys, int64_t currentYear) {
  std::vector<double> value = perYear(ys, [](const auto& y) { return drawn(y.endingRentalValues); });
  // Repairs still count in the sale year itself and stop the year after. The rate is used as a
  // fraction: repairs of 2,000 growing at 0.03 come to 2,000 × 1.0609 = 2,121.80 two years after
  // the current year.
  std::vector<double> repairs = perYear(ys, [&](const auto& y) {
    double sum = 0;
    for (const plan::RentalProperty& r : p.rentals)
      if (!r.salePlan || y.year <= r.salePlan->saleYear)
        sum += r.annualRepairs * dmath::pow(1 + r.expensesIncreasePercent, static_cast<double>(y.year - currentYear));
    return sum;
  });
  return makeChart("chart-rentals-value",
                   "Combined market value of all rental properties, appreciated each year (nominal $). Stops at each "
                   "property's sale year.",
                   ys, {{"Rental value", "purple500", ReportSeriesStyle::line, value}}, false, value,
                   {"Rental value", "Repairs/yr"},
                   {perYear(ys, [](const auto& y) { return y.endingRentalValues; }), std::move(repairs)});
}

// Combined home values, with the year's housing costs from the projection's budget.
ReportChart homeValuesChart(const engine::EnginePlan& compiled, const std::vector<engine::YearResult>& ys,
                            int64_t currentYear) {
  std::vector<double> value = perYear(ys, [](const auto& y) { return drawn(y.endingHomeValues); });
  std::vector<double> housing = perYear(ys, [&](const auto& y) {
    double sum = 0;
    // The lines come from the compiled plan through the engine's budget function, so the table
    // shows the projection's amounts and not a second calculation. The category is compared
    // exactly, case included; a line filed under other text is left out of the sum.
    for (const engine::BudgetLineAmount& l : engine::budgetAmountsForYear(compiled, y.year, currentYear))
      if (l.category == "Housing") sum += l.annual;
    return sum;
  });
  return makeChart("chart-homes-value",
                   "Combined market value of all homes, appreciated each year (nominal $). Falls when a home is sold.",
                   ys, {{"Home value", "blue800", ReportSeriesStyle::line, value}}, false, value,
                   {"Home value", "Housing expenses/yr"},
                   {perYear(ys, [](const auto& y) { return y.endingHomeValues; }), std::move(housing)});
}

// The owned vehicles' value depreciated from today until each one's dispose year, and
// every vehicle's payments and running costs as the projection charges them.
ReportChart vehicleValuesChart(const plan::Plan& p, const engine::EnginePlan& compiled,
                               const std::vector<engine::YearResult>& ys, int64_t currentYear) {
  // A vehicle still counts in its dispose year and is gone from the next one. One worth 30,000
  // that loses 0.15 a year stands at 30,000 × 0.7225 = 21,675 after two years. Leases are skipped
  // because they are not owned.
  const std::vector<double> value = perYear(ys, [&](const auto& y) {
    double sum = 0;
    for (const plan::Vehicle& v : p.vehicles)
      if (!v.isLease && (!v.disposeYear || *v.disposeYear >= y.year))
        sum += v.currentValue * dmath::pow(1 - v.annualDepreciationRate, static_cast<double>(y.year - currentYear));
    return sum;
  });
  // Plan vehicles and compiled vehicles are paired by index, so the two lists must be in the same
  // order; the loop stops at the shorter one. Leases are included here, since they have payments
  // even though they carry no value.
  std::vector<double> payments = perYear(ys, [&](const auto& y) {
    double sum = 0;
    for (std::size_t i = 0; i < p.vehicles.size() && i < compiled.costs.vehicles.size(); ++i)
      sum += p.vehicles[i].monthlyPayment *
             static_cast<double>(engine::carPaymentMonthsInYear(compiled.costs.vehicles[i].timing, y.year));
    return sum;
  });
  std::vector<double> expenses = perYear(ys, [&](const auto& y) {
    return engine::vehicleCostsForYear(compiled.costs, y.year, currentYear).expensesAnnual;
  });
  // The drawn line is a rounded copy. The unrounded list is kept for the table, so the rounding
  // must not be done in place.
  std::vector<double> shown = perYear(ys, [&](const auto&) { return 0.0; });
  for (std::size_t i = 0; i < value.size(); ++i) shown[i] = drawn(value[i]);
  return makeChart("chart-vehicles-value",
                   "Combined depreciated value of owned vehicles (leases carry no asset value). Drops to zero at each "
                   "vehicle's dispose year.",
                   ys, {{"Vehicle value", "teal700", ReportSeriesStyle::line, shown}}, false, shown,
                   {"Vehicle value", "Payments/yr", "Expenses/yr"}, {value, std::move(payments), std::move(expenses)});
}

// The year's medical costs by kind. Pre-Medicare premiums and out-of-pocket costs are
// the projection's own for that year (so they stop at Medicare and carry its
// inflation); Medicare and supplemental lines come from the plan's medical lists.
ReportChart medicalCostChart(const engine::EnginePlan& compiled, const std::vector<engine::YearResult>& ys,
                             int64_t currentYear) {
  struct Kind {
    const char* label;
    const char* color;
    std::vector<double> values;
  };
  // The order is fixed by the loop below, which fills the kinds by index from 0 to 4. A kind
  // inserted in the middle would shift the amounts under the wrong labels unless those indexes
  // change too.
  std::vector<Kind> kinds = {{"Pre-Medicare", "amber400", {}},
                             {"Medicare", "blue800", {}},
                             {"Supplemental", "teal700", {}},
                             {"IRMAA", "purple500", {}},
                             {"VA copays", "red600", {}}};
  for (const engine::YearResult& y : ys) {
    double medicare = 0, supplemental = 0;
    for (const engine::MedicalRow& m : engine::medicalCostsForYear(compiled.costs, y.year, currentYear).byLine) {
      // The description is lowercased and trimmed before it is compared, so " Supplemental/Gap "
      // still matches. A line with any other text counts as Medicare, and a blank description
      // becomes an empty string and does so too.
      std::string d = asciiLower(m.description);
      const auto first = d.find_first_not_of(" \t\n\r");
      d = first == std::string::npos ? std::string() : d.substr(first, d.find_last_not_of(" \t\n\r") - first + 1);
      (d == "supplemental/gap" ? supplemental : medicare) += m.annual;
    }
    // The three costs that can arise before Medicare are added into one bar; medicalSection lists
    // them separately.
    kinds[0].values.push_back(y.acaPremiumPaidAnnual + y.cobraPremiumAnnual + y.preMedicareOopAnnual);
    kinds[1].values.push_back(medicare);
    kinds[2].values.push_back(supplemental);
    kinds[3].values.push_back(y.irmaa.surchargeAnnual);
    kinds[4].values.push_back(y.vaCopayAnnual);
  }
  // Kinds that cost nothing in any year are dropped. This has to wait until the year loop is done,
  // because removing one earlier would shift the indexes that loop uses.
  std::erase_if(kinds, [](const Kind& k) {
    return std::all_of(k.values.begin(), k.values.end(), [](double v) { return v == 0; });
  });
  std::vector<SeriesSpec> series;
  std::vector<std::string> columns;
  std::vector<std::vector<double>> table;
  // Two totals are kept. The table shows the exact one, while the scale uses the sum of the
  // rounded bars so that the stack fits: three costs of 100.50 are drawn as 101 each and reach
  // 303, above the exact 301.50.
  std::vector<double> totals(ys.size(), 0.0), drawnTotals(ys.size(), 0.0);
  for (Kind& k : kinds) {
    std::vector<double> bars;
    for (std::size_t i = 0; i < k.values.size(); ++i) {
      bars.push_back(std::max(0.0, drawn(k.values[i])));
      drawnTotals[i] += bars.back();
      totals[i] += k.values[i];
    }
    series.push_back({k.label, k.color, ReportSeriesStyle::bar, std::move(bars)});
    columns.emplace_back(k.label);
    // The move must come after the loop above has read the values into the bars and totals.
    table.push_back(std::move(k.values));
  }
  columns.emplace_back("Total");
  table.push_back(std::move(totals));
  return makeChart("chart-medical-cost",
                   "Annual medical cost by category, stacked. Nominal dollars: each year's premiums, out-of-pocket "
                   "costs and IRMAA surcharges as the projection charges them.",
                   ys, std::move(series), true, drawnTotals, std::move(columns), std::move(table));
}

// The Monte Carlo run's 10th, 50th and 90th percentiles of wealth by band year; the
// two dashed lines share one legend entry (the 10th's label is empty).
ReportChart monteCarloChart(const ReportMonteCarloBands& mc) {
  const auto shown = [](const std::vector<double>& v) {
    std::vector<double> out;
    for (double x : v) out.push_back(drawn(x));
    return out;
  };
  // The success rate is held as a fraction, so 0.873 is written as 87.3%.
  std::string note = "Success rate: " + toFixed(mc.successRate * 100, 1) + "% over " +
                     groupedFixed(static_cast<double>(mc.nPaths), 0) +
                     " paths. Dashed = 10th/90th percentile, solid = median.";
  // The scale is taken from the 90th percentile alone, since the other two can't lie above it. The
  // series run from the highest line to the lowest, while the table columns run from the 10th to
  // the 90th, so the two orders must not be mixed up.
  return makeChart("chart-mc", std::move(note), mc.years,
                   {{"10th–90th pct", "slate400", ReportSeriesStyle::dashed, shown(mc.p90)},
                    {"Median (50th)", "teal700", ReportSeriesStyle::line, shown(mc.p50)},
                    {"", "slate400", ReportSeriesStyle::dashed, shown(mc.p10)}},
                   false, shown(mc.p90), {"10th pct", "Median", "90th pct"}, {mc.p10, mc.p50, mc.p90});
}

// Each person's age in every projection year; the person who dies in the survivor
// scenario is 0 after the death year. The scale runs to the next multiple of 20 above
// the oldest age.
ReportChart individualAgesChart(const plan::Plan& p, const std::vector<engine::YearResult>& ys) {
  static const char* const colors[] = {"blue800", "amber400", "teal700"};
  const auto& survivor = p.retirement.survivorScenario;
  std::vector<SeriesSpec> series;
  std::vector<std::string> columns;
  std::vector<std::vector<double>> table;
  double oldest = 0;
  for (std::size_t i = 0; i < p.individuals.size(); ++i) {
    const plan::Individual& ind = p.individuals[i];
    // At most one scenario exists for the plan, and a person is affected only if its id matches
    // theirs. Without a scenario the ages simply run on to the last year.
    const bool dies = survivor && survivor->deceasedId == ind.id;
    std::vector<double> ages = perYear(ys, [&](const auto& y) {
      // The death year itself still shows the age reached in it; zero starts the year after.
      if (dies && y.year > survivor->deceasedYear) return 0.0;
      return static_cast<double>(engine::ageInYear(ind.dateOfBirth, static_cast<int>(y.year)));
    });
    for (double a : ages) oldest = std::max(oldest, a);
    // An unnamed person is called by position, counting from 1, so the first is "Person 1".
    std::string label = ind.name.empty() ? "Person " + std::to_string(i + 1) : ind.name;
    series.push_back({label, colors[i % 3], i == 0 ? ReportSeriesStyle::line : ReportSeriesStyle::dashed, ages});
    columns.push_back(std::move(label));
    table.push_back(std::move(ages));
  }
  std::string note = "Each person's age across the plan horizon";
  if (survivor) note += " — a line drops to zero after the survivor-scenario death year";
  // The scale basis is empty on purpose: makeChart then sets a scale of 1 with dollar ticks, and
  // both are replaced below.
  ReportChart c = makeChart("chart-individuals-ages", note + ".", ys, std::move(series), false, {}, std::move(columns),
                            std::move(table));
  c.plainValues = true;
  // Adding 1 before rounding up leaves room above the highest age. An oldest age of 93 gives 100,
  // and exactly 100 gives 120. The minimum of 20 keeps the axis usable when there are no ages.
  c.scaleMax = std::max(20.0, std::ceil((oldest + 1) / 20) * 20);
  // The ticks from makeChart are dollar labels at quarters of the old scale, so they have to be
  // cleared or the axis would carry ten ticks of two kinds. For a scale of 100 the new ones read
  // 0, 25, 50, 75 and 100.
  c.ticks.clear();
  for (int q = 0; q <= 4; ++q) {
    const double v = c.scaleMax * q / 4;
    c.ticks.push_back({v, toFixed(v, 0)});
  }
  return c;
}

// ---- Plan-detail sections: what the plan holds, with the engine's year totals. ----

ReportCashSection cashSection(const plan::Plan& p) {
  ReportCashSection c;
  for (const plan::CashAccount& a : p.cashAccounts) {
    c.rows.push_back({a.description, a.balance});
    c.total += a.balance;
  }
  return c;
}

ReportInvestmentsSection investmentsSection(const plan::Plan& p, const std::vector<engine::YearResult>& ys) {
  ReportInvestmentsSection s;
  std::vector<engine::Bucket> held;
  for (const plan::Investment& inv : p.investments) {
    const std::string bucket(plan::toString(inv.bucket));
    s.accounts.push_back({inv.description, bucket, std::string(plan::toString(inv.ownedBy)), inv.balance});
    s.total += inv.balance;
    const std::optional<engine::Bucket> b = engine::bucketFromId(bucket);
    // held and the bucket headings grow together, in the order in which accounts first name each
    // bucket, so the yearly values below line up with the headings. An account whose bucket the
    // engine doesn't recognise is still listed and counted in the total but adds no column.
    if (b && std::find(held.begin(), held.end(), *b) == held.end()) {
      held.push_back(*b);
      s.buckets.push_back(bucket);
    }
  }
  for (const engine::YearResult& y : ys) {
    // The row's total is the engine's total for the year. It isn't limited to the buckets shown,
    // which are just those that the plan's accounts name.
    ReportYearValues row{y.year, {}, y.endingTotalInvestments};
    for (engine::Bucket b : held) row.values.push_back(y.endingBalances[static_cast<int>(b)]);
    s.years.push_back(std::move(row));
  }
  return s;
}

// An owner as a person reads it: the individual's name, else Primary or Spouse; Joint.
std::string ownerName(const plan::Plan& p, plan::OwnerId owner) {
  if (owner == plan::OwnerId::joint) return "Joint";
  // The list position stands for the role: the first individual is primary and the second the
  // spouse. If that place is missing or has no name, the role's own word is used.
  const std::size_t at = owner == plan::OwnerId::primary ? 0 : 1;
  if (at < p.individuals.size() && !p.individuals[at].name.empty()) return p.individuals[at].name;
  return owner == plan::OwnerId::primary ? "Primary" : "Spouse";
}

std::string premiumFrequencyLabel(plan::PremiumFrequency f) {
  switch (f) {
    case plan::PremiumFrequency::annual: return "Annual";
    case plan::PremiumFrequency::semiAnnual: return "Semi-annual";
    case plan::PremiumFrequency::quarterly: return "Quarterly";
    case plan::PremiumFrequency::monthly: return "Monthly";
  }
  // Reached just for a value with no case above, which then shows the plan's own text for it.
  return std::string(plan::toString(f));
}

ReportPoliciesSection policiesSection(const plan::Plan& p) {
  ReportPoliciesSection s;
  for (const plan::Policy& pol : p.policies) {
    s.rows.push_back({pol.description.empty() ? "Policy" : pol.description, ownerName(p, pol.ownedBy),
                      pol.moneyType == plan::PolicyMoneyType::pre_tax, pol.cashValue, pol.growthRatePerYear,
                      pol.premiumAmount, premiumFrequencyLabel(pol.premiumFrequency), pol.chargePremiumToBudget});
    s.totalCashValue += pol.cashValue;
  }
  return s;
}

ReportTaxesSection taxesSection(const plan::Plan& p, const std::vector<engine::YearResult>& ys) {
  ReportTaxesSection s;
  s.filingStatus = std::string(plan::toString(p.taxes.filingStatus));
  s.state = p.taxes.state;
  // County and city are optional in the plan and stay unset when it has none, which keeps "no
  // local tax" apart from a rate of zero.
  if (p.taxes.county) s.county = ReportLocalTax{p.taxes.county->name, p.taxes.county->flatRate};
  if (p.taxes.city) s.city = ReportLocalTax{p.taxes.city->name, p.taxes.city->flatRate};
  for (const engine::YearResult& y : ys) {
    const engine::YearTax& t = y.tax;
    s.rows.push_back({y.year, t.ordinaryIncomeTaxFederal, t.ordinaryIncomeTaxState, t.countyTax, t.cityTax,
                      t.longTermCapitalGainsTax, t.depreciationRecaptureTax, t.netInvestmentIncomeTax,
                      y.irmaa.surchargeAnnual, t.total});
    // The row has no field for the early-withdrawal penalty, so the years that had one are
    // collected on the side.
    if (t.earlyWithdrawalPenalty > 0) s.penaltyYears.push_back(y.year);
  }
  return s;
}

ReportIncomeSection incomeSection(const plan::Plan& p, const std::vector<engine::YearResult>& ys) {
  using engine::IncomeCategory;
  ReportIncomeSection s;
  for (const plan::IncomeStream& stream : p.income) {
    if (const auto* r = std::get_if<plan::RecurringIncome>(&stream.value)) {
      s.streams.push_back({r->description, std::string(plan::toString(r->attributedTo)), r->kind,
                           std::string(plan::toString(r->taxTreatment)), true, r->monthlyAmountTodayDollars,
                           r->startYear, r->stopYear});
    } else {
      // A stream is either recurring or a lump sum, so std::get can't fail once the test above
      // has. The lump sum's single year goes in the place of the start year, with no stop year,
      // and the false marks it as not recurring.
      const auto& l = std::get<plan::LumpSumIncome>(stream.value);
      s.streams.push_back({l.description, std::string(plan::toString(l.attributedTo)), l.kind,
                           std::string(plan::toString(l.taxTreatment)), false, l.amountTodayDollars, l.year,
                           std::nullopt});
    }
  }
  // Headings and yearly values are both made from this one list, so adding or moving an entry
  // keeps them in step.
  static const std::pair<IncomeCategory, const char*> columns[] = {
      {IncomeCategory::socialSecurity, "SS"}, {IncomeCategory::pension, "Pension"},
      {IncomeCategory::annuity, "Annuity"},   {IncomeCategory::employment, "Employ"},
      {IncomeCategory::rental, "Rental"},     {IncomeCategory::vaBenefit, "VA"},
      {IncomeCategory::other, "Other"},       {IncomeCategory::lumpSum, "Lump"}};
  for (const auto& c : columns) s.categories.emplace_back(c.second);
  for (const engine::YearResult& y : ys) {
    ReportYearValues row{y.year, {}, y.income.total};
    for (const auto& c : columns) row.values.push_back(y.income.byCategory[static_cast<std::size_t>(c.first)]);
    s.years.push_back(std::move(row));
    s.withdrawals.push_back({y.year, y.rmdFloor, y.actualWithdrawal, y.rothConversionAmount});
  }
  return s;
}

// Scenarios that are switched off are listed too, with their enabled flag, so the rows alone don't
// show what the projection used.
std::vector<ReportLtcRow> ltcRows(const plan::Plan& p) {
  std::vector<ReportLtcRow> rows;
  for (const plan::LtcScenario& l : p.ltcScenarios)
    rows.push_back({std::string(plan::toString(l.forIndividual)), l.startAge, l.durationYears, l.enabled,
                    l.annualCostTodayDollars, l.costInflationRate, l.monthlyInsuranceBenefit,
                    l.insuranceLifetimeMaxBenefit});
  return rows;
}

std::string individualLabel(const plan::Plan& p, std::size_t at, const char* fallback) {
  return at < p.individuals.size() && !p.individuals[at].name.empty() ? p.individuals[at].name : fallback;
}

ReportPremiumGroup premiumGroup(std::string label, const std::vector<plan::MedicalItem>& items) {
  ReportPremiumGroup g{std::move(label), {}};
  for (const plan::MedicalItem& m : items) {
    const std::string frequency(plan::toString(m.frequency));
    // Every frequency counts as often as the projection charges it (a line every two
    // weeks is 26 payments a year).
    const std::optional<double> weeks =
        m.weekInterval ? std::optional<double>(static_cast<double>(*m.weekInterval)) : std::nullopt;
    // The last field is the cost per year. A line of 150 every two weeks gives 150 × 26 = 3,900.
    g.lines.push_back(
        {m.description, m.amount, frequency, m.amount * plan::timesPerYear(frequency, std::nullopt, weeks)});
  }
  return g;
}

std::string vaDeferral(const plan::VaCoverage& va) {
  // The case of both parts is tested first, because either single test would also be true for it
  // and would name just one of the two.
  if (va.defersMedicarePartB && va.defersMedicarePartD) return "defers Part B + Part D";
  if (va.defersMedicarePartB) return "defers Part B";
  if (va.defersMedicarePartD) return "defers Part D";
  return "none";
}

ReportMedicalSection medicalSection(const plan::Plan& p, const std::vector<engine::YearResult>& ys) {
  ReportMedicalSection s;
  for (const engine::YearResult& y : ys) {
    // The total adds what the household pays. The ACA subsidy is shown in the row but isn't part
    // of the sum, and a year with no such cost gets no row.
    const double total = y.acaPremiumPaidAnnual + y.cobraPremiumAnnual + y.preMedicareOopAnnual + y.vaCopayAnnual;
    if (total > 0)
      s.preMedicare.push_back({y.year, y.acaPremiumPaidAnnual, y.cobraPremiumAnnual, y.preMedicareOopAnnual,
                               y.vaCopayAnnual, total, y.acaSubsidyAnnual});
    if (y.irmaa.surchargeAnnual > 0)
      s.irmaa.push_back({y.year, y.irmaa.tier, y.irmaa.partBPremiumMonthly, y.irmaa.partDSurchargeMonthly,
                         y.irmaa.surchargeAnnual, y.irmaa.triggeredByMagiYear});
  }
  // The three groups are added in this order even when a list is empty, so a reader can count on
  // their positions.
  s.premiumGroups.push_back(premiumGroup("Combined", p.medical.combined));
  s.premiumGroups.push_back(premiumGroup(individualLabel(p, 0, "Individual 1") + " only", p.medical.individual1));
  s.premiumGroups.push_back(premiumGroup(individualLabel(p, 1, "Individual 2") + " only", p.medical.individual2));
  for (const plan::Individual& ind : p.individuals)
    if (ind.vaCoverage.enabled)
      s.va.push_back({ind.name.empty() ? std::string(plan::toString(ind.id)) : ind.name,
                      std::string(plan::toString(ind.vaCoverage.priorityGroup)), ind.vaCoverage.annualCopayTodayDollars,
                      vaDeferral(ind.vaCoverage)});
  return s;
}

std::vector<ReportHome> homeRows(const plan::Plan& p, int64_t currentYear, int64_t startYear, int64_t endYear) {
  std::vector<ReportHome> homes;
  for (const plan::Home& h : p.homes) {
    ReportHome r;
    r.description = h.description;
    // The city is added to a street line and never stands alone: with no street line the address
    // stays unset, even if a city is given.
    if (!h.addressLine.empty()) r.address = h.addressLine + (h.cityState.empty() ? "" : ", " + h.cityState);
    r.currentValue = h.currentValue;
    r.costBasis = h.costBasis;
    r.appreciation = h.appreciationRatePerYear;
    if (h.mortgage) {
      r.mortgageMonthly = h.mortgage->monthlyPayment;
      r.mortgagePayoffYear = h.mortgage->payoffYear;
      r.mortgagePayoffMonth = h.mortgage->payoffMonth;
    }
    // Values run through the sale year and no further, and never past the horizon. A home sold
    // before the start year gets no values, because the loop below then has nothing to cover.
    int64_t last = endYear;
    if (h.salePlan) {
      r.saleYear = h.salePlan->saleYear;
      r.salePrice = h.salePlan->expectedSalePriceTodayDollars;
      r.replacement = std::visit([](const auto& k) { return k.kind; }, h.salePlan->replacement.value);
      last = std::min(last, h.salePlan->saleYear);
    }
    // Growth counts from the current year and is held at zero years before it, so an earlier start
    // shows today's value and not a smaller one. A home worth 400,000 growing at 0.03 comes to
    // 400,000 × 1.0609 = 424,360 after two years. The flag marks the sale year and is false
    // throughout for a home with no sale plan.
    for (int64_t year = startYear; year <= last; ++year)
      r.values.push_back({year,
                          h.currentValue * dmath::pow(1 + h.appreciationRatePerYear,
                                                      static_cast<double>(std::max<int64_t>(0, year - currentYear))),
                          r.saleYear == year});
    homes.push_back(std::move(r));
  }
  return homes;
}

ReportRentalsSection rentalsSection(const plan::Plan& p, const std::vector<engine::YearResult>& ys, int64_t startYear,
                                    int64_t endYear) {
  ReportRentalsSection s;
  // Starts as false for a plan with no rentals, so that such a plan keeps the full horizon and
  // isn't treated as having sold everything.
  bool everySold = !p.rentals.empty();
  int64_t lastSale = startYear;
  for (const plan::RentalProperty& r : p.rentals) {
    // The fields are filled by position, so their order must match ReportRental. The two empty
    // ones at the end are the sale year and price, set below when there is a sale plan.
    ReportRental row{r.description,
                     r.currentValue,
                     r.costBasis,
                     r.monthlyRentalIncome,
                     r.incomePassThroughPercent,
                     r.annualTaxes,
                     r.annualInsurance,
                     r.annualRepairs,
                     r.annualHoaFees,
                     r.annualMgmtFees,
                     r.mgmtFeePercent,
                     r.annualDepreciationDeduction,
                     r.accumulatedDepreciation,
                     std::nullopt,
                     std::nullopt};
    if (r.salePlan) {
      row.saleYear = r.salePlan->saleYear;
      row.salePrice = r.salePlan->expectedSalePriceTodayDollars;
      lastSale = std::max(lastSale, r.salePlan->saleYear);
    } else {
      everySold = false;
    }
    s.rentals.push_back(std::move(row));
  }
  // The income rows stop after the last sale only if each rental has one. Sales in 2031 and 2036
  // give rows through 2036, but a single rental without a sale plan brings the rows back to the
  // end of the horizon.
  const int64_t last = everySold ? lastSale : endYear;
  for (const engine::YearResult& y : ys)
    if (y.year <= last)
      s.incomeYears.push_back({y.year, y.income.byCategory[static_cast<std::size_t>(engine::IncomeCategory::rental)]});
  return s;
}

std::vector<ReportNote> noteRows(const plan::Plan& p) {
  std::vector<ReportNote> notes;
  for (const plan::PlanNote& n : p.notes) {
    ReportNote r{n.title,    std::string(plan::toString(n.status)), n.createdAt, std::nullopt, n.body, n.alertStart,
                 n.alertStop};
    // Joint is tested before the named owners because its wording differs. A note not tied to a
    // death passes neither test and has no such line.
    if (n.atDeathOf == plan::OwnerId::joint) r.deathLine = "Action at either household member's passing";
    else if (n.atDeathOf) r.deathLine = "Action at death of " + ownerName(p, *n.atDeathOf);
    notes.push_back(std::move(r));
  }
  return notes;
}

std::vector<ReportIndividualRow> individualRows(const plan::Plan& p, int64_t currentYear, int64_t startYear,
                                                int64_t endYear) {
  std::vector<ReportIndividualRow> rows;
  for (const plan::Individual& ind : p.individuals) {
    ReportIndividualRow r;
    r.name = ind.name;
    r.dateOfBirth = ind.dateOfBirth;
    r.ageNow = engine::ageInYear(ind.dateOfBirth, static_cast<int>(currentYear));
    r.ageAtRetirement = engine::ageInYear(ind.dateOfBirth, static_cast<int>(startYear));
    r.rmdStartAge = benefits::rmdStartAgeOf({std::string(plan::toString(ind.id)), ind.dateOfBirth, std::nullopt});
    // People and income streams use different id types, so the person's id is turned into an owner
    // before streams are matched. A stream attributed to joint matches neither person.
    const plan::OwnerId owner = ind.id == plan::IndividualId::primary ? plan::OwnerId::primary : plan::OwnerId::spouse;
    for (const plan::IncomeStream& stream : p.income) {
      const auto* s = std::get_if<plan::RecurringIncome>(&stream.value);
      if (!s || s->taxTreatment != plan::TaxTreatment::social_security || s->attributedTo != owner) continue;
      r.ssPia = s->ssaPia;
      const auto whole = [](std::optional<int64_t> v) {
        return v ? std::optional<double>(static_cast<double>(*v)) : std::nullopt;
      };
      // The plan keeps the claim age and its months as optional whole numbers, and they are turned
      // into optional doubles for streamClaimAge. If it returns nothing, the claim age stays unset
      // while the benefit amount set above is kept.
      if (const std::optional<double> age = ssa::streamClaimAge(whole(s->ssaClaimAge), whole(s->ssaClaimAgeMonths)))
        r.ssClaimAge = ssa::formatClaimAge(*age);
      // The first matching stream decides; a second Social Security stream for the same person
      // isn't looked at.
      break;
    }
    const auto& survivor = p.retirement.survivorScenario;
    r.survivorScenario = survivor && survivor->deceasedId == ind.id;
    // The person who dies in the survivor scenario is modelled up to the death year, and anyone
    // else to the end of the horizon.
    r.modeledThroughYear = r.survivorScenario ? survivor->deceasedYear : endYear;
    rows.push_back(std::move(r));
  }
  return rows;
}

}  // namespace

// The result keeps the order in which the ids were asked for, and a repeated id is repeated here.
std::vector<std::string> emptyReportSectionIds(const std::vector<std::string>& ids, const ReportInputs& in) {
  std::vector<std::string> out;
  for (const std::string& id : ids)
    if (sectionIsEmpty(id, in)) out.push_back(id);
  return out;
}

FullReportFigures fullReportFigures(const std::vector<std::string>& sections, const ReportInputs& in) {
  FullReportFigures f;
  f.emptySectionIds = emptyReportSectionIds(sections, in);
  // Walking the fixed order rather than the request puts the sections in report order whatever
  // order they were asked for in, and lists a repeated request once.
  for (const std::string& id : fullReportSectionOrder())
    if (std::find(sections.begin(), sections.end(), id) != sections.end() &&
        std::find(f.emptySectionIds.begin(), f.emptySectionIds.end(), id) == f.emptySectionIds.end())
      f.sections.push_back(id);

  const plan::Plan& p = in.plan;
  const engine::SimulationResult& r = in.result;
  f.startYear = p.retirement.startYear;
  f.horizonYears = p.retirement.horizonYears;
  // The end year is the last one included, hence the minus 1: a start in 2030 with 30 years ends
  // in 2059.
  f.horizonEndYear = f.startYear + f.horizonYears - 1;

  ReportHeadline& h = f.headline;
  for (const plan::Investment& inv : p.investments) h.startingInvestments += inv.balance;
  h.investmentAccountCount = static_cast<int64_t>(p.investments.size());
  h.peakNetWorth = r.summary.peakNetWorth;
  h.peakNetWorthYear = r.summary.peakNetWorthYear;
  h.terminalBalance = r.summary.terminalBalance;
  h.terminalYear = r.summary.terminalYear;
  h.totalTaxesPaid = r.summary.totalTaxesPaid;
  h.yearsLasted = r.summary.yearsLasted;
  h.moneyLastedFullHorizon = r.summary.moneyLastedFullHorizon;

  const std::vector<engine::YearResult>& ys = r.yearResults;
  // The projection rows are filled on each call, whether or not the projection section was chosen.
  for (const engine::YearResult& y : ys) {
    ReportProjectionRow row;
    row.year = y.year;
    row.primaryAge = y.ages.primary;
    row.spouseAge = y.ages.spouse;
    row.budget = y.budget;
    row.income = y.income.total;
    row.withdrawal = y.actualWithdrawal;
    row.rmd = y.rmdFloor;
    row.tax = y.tax.total;
    // The tier is set just for years in which the surcharge applies, so an unset tier means none.
    if (y.irmaa.applies) row.irmaaTier = y.irmaa.tier;
    row.investments = y.endingTotalInvestments;
    row.netWorth = y.endingNetWorth;
    f.projection.push_back(row);
  }

  // Looks in the final list and not in the request, so a section that was asked for but found
  // empty isn't built. The builders below can count on what sectionIsEmpty checked, such as at
  // least one result year for the estate section.
  auto chosen = [&](std::string_view id) {
    return std::find(f.sections.begin(), f.sections.end(), id) != f.sections.end();
  };
  // Charts are added in the order of these tests, which isn't the section order: ages come before
  // the Monte Carlo chart here and after it in the report. A chart has to be found by its id, not
  // by its position.
  if (chosen("chart-networth")) f.charts.push_back(netWorthChart(ys));
  if (chosen("chart-investments")) f.charts.push_back(investmentsChart(ys));
  if (chosen("chart-income")) f.charts.push_back(incomeChart(ys));
  if (chosen("chart-budget-vs-income")) f.charts.push_back(budgetVsIncomeChart(ys));
  if (chosen("chart-taxes")) f.charts.push_back(taxesChart(ys));
  if (chosen("chart-individuals-ages")) f.charts.push_back(individualAgesChart(p, ys));
  if (chosen("chart-rentals-value")) f.charts.push_back(rentalValuesChart(p, ys, in.currentYear));
  if (chosen("chart-mc") && in.monteCarlo && !in.monteCarlo->years.empty())
    f.charts.push_back(monteCarloChart(*in.monteCarlo));
  // These builders read the engine's compiled plan. Without one their figures stay unset, though
  // their ids remain in the section list, so a chosen section doesn't prove that its figures are
  // there.
  if (in.compiled) {
    const engine::EnginePlan& compiled = *in.compiled;
    if (chosen("chart-homes-value")) f.charts.push_back(homeValuesChart(compiled, ys, in.currentYear));
    if (chosen("chart-vehicles-value")) f.charts.push_back(vehicleValuesChart(p, compiled, ys, in.currentYear));
    if (chosen("chart-medical-cost")) f.charts.push_back(medicalCostChart(compiled, ys, in.currentYear));
    if (chosen("chart-budget-mix")) f.budgetMix = budgetMixSection(p, compiled, ys, in.currentYear);
    if (chosen("vehicles")) f.vehicles = vehiclesSection(p, compiled, ys, in.currentYear);
    if (chosen("budget")) f.budget = budgetSection(p, compiled, ys, in.currentYear);
  }
  if (chosen("individuals")) f.individuals = individualRows(p, in.currentYear, f.startYear, f.horizonEndYear);
  if (chosen("cash")) f.cash = cashSection(p);
  if (chosen("investments")) f.investments = investmentsSection(p, ys);
  if (chosen("policies")) f.policies = policiesSection(p);
  if (chosen("medical")) f.medical = medicalSection(p, ys);
  if (chosen("ltc")) f.ltc = ltcRows(p);
  if (chosen("income")) f.income = incomeSection(p, ys);
  if (chosen("taxes")) f.taxes = taxesSection(p, ys);
  if (chosen("homes")) f.homes = homeRows(p, in.currentYear, f.startYear, f.horizonEndYear);
  if (chosen("rentals")) f.rentals = rentalsSection(p, ys, f.startYear, f.horizonEndYear);
  if (chosen("notes")) f.notes = noteRows(p);
  if (chosen("accumulation")) f.accumulation = accumulationSection(p, r, in.currentYear);
  // The comparison needs a second run without conversions as well as the IRMAA data; if either is
  // absent, the section stays listed with no figures.
  if (chosen("roth-conversion") && in.noConversionResult && in.irmaa)
    f.rothConversion = rothConversionSection(p, r, *in.noConversionResult, *in.irmaa, in.currentYear);
  if (chosen("spending-guardrails")) f.guardrails = guardrailCard(r, in.currentYear);
  if (chosen("family-commitments")) f.familyCommitments = familyCommitmentRows(p);
  if (chosen("at-death")) f.atDeath = atDeathSection(p);
  if (chosen("ss-optimizer")) f.ssOptimizer = ssOptimizerSection(p);
  if (chosen("bequest")) f.bequest = bequestSection(p, r, in.currentYear);
  if (chosen("estate")) f.estate = estateSection(p, r, in.refData, in.currentYear);
  return f;
}

}  // namespace vel::reports
