/*
 * Turns a plan, an optional projection and an optional living-standard solve into the figures of
 * the guided plan. guidedPlanFigures gathers them: the monthly numbers and the resources come
 * first and need no projection, then the spending series, the first year's details and the
 * lifetime totals are added when there is one. guidedYearOne chooses the year that both the
 * monthly numbers and the first-year details describe, so the two agree. Projected amounts pass
 * through todayDollars before they become monthly figures, while the first-year details and totals
 * keep the projection's own dollars.
 */
#include "decisions/guided.hpp"

#include <array>
#include <cmath>
#include <string_view>
#include <variant>

#include "lib/schedule.hpp"
#include "lib/text.hpp"
#include "projection/compile_helpers.hpp"

namespace vel::decisions {
namespace {

// An amount of `year` in `currentYear`'s dollars, at the plan's inflation.
double todayDollars(const plan::Plan& plan, double amount, int64_t year, int64_t currentYear) {
  // The factor is the growth in prices from currentYear to year, so dividing takes it out: 6,600
  // in a year whose factor is 1.1 is 6,000 today.
  return amount / engine::inflationFactorToYear(engine::rateTableOf(plan.retirement.inflation),
                                                plan.retirement.startYear, year, currentYear);
}

enum class Family { taxable, taxDeferred, taxFree };

// Roth, HSA and 529 money comes out tax-free for its purpose; an annuity's cash value
// is taxed on withdrawal like the deferred accounts.
Family familyOf(plan::Bucket bucket) {
  switch (bucket) {
    case plan::Bucket::taxable: return Family::taxable;
    case plan::Bucket::roth_ira:
    case plan::Bucket::roth_401k:
    case plan::Bucket::roth_tsp:
    case plan::Bucket::roth_403b:
    case plan::Bucket::roth_457b:
    case plan::Bucket::hsa:
    case plan::Bucket::_529: return Family::taxFree;
    // Buckets not named above count as tax-deferred, so a new bucket that is taxable or tax-free
    // needs its own case here.
    default: return Family::taxDeferred;
  }
}

// Each share is rounded by itself, so the three need not add up to 100: equal thirds give 33, 33
// and 33. An empty portfolio gives 0 and avoids dividing by zero.
int64_t sharePercent(double part, double total) {
  return total > 0 ? static_cast<int64_t>(roundHalfUp(part / total * 100)) : 0;
}

const char* ownerLabel(plan::OwnerId owner) {
  switch (owner) {
    case plan::OwnerId::spouse: return "Spouse";
    case plan::OwnerId::joint: return "Both";
    default: return "Primary";
  }
}

}  // namespace

// The pointer refers into `result`, which must outlive its use. When each projected year lies
// before the start year, the first one stands in, so null means there are no years at all.
const engine::YearResult* guidedYearOne(const plan::Plan& plan, const engine::SimulationResult& result) {
  if (result.yearResults.empty()) return nullptr;
  for (const engine::YearResult& y : result.yearResults)
    if (y.year >= plan.retirement.startYear) return &y;
  return &result.yearResults.front();
}

GuidedNumbers guidedNumbers(const plan::Plan& plan, const engine::SimulationResult* result,
                            const std::optional<GuidedSolve>& solve, int64_t currentYear) {
  GuidedNumbers n;
  // Set before the early return, so a solve that could not hold the floor is reported even without
  // a projection.
  n.floorInfeasible = solve && solve->floorInfeasible;
  const engine::YearResult* y = result ? guidedYearOne(plan, *result) : nullptr;
  if (!y) return n;
  const double baseline = roundHalfUp(todayDollars(plan, y->budget, y->year, currentYear) / 12);
  n.baselineMonthly = baseline;
  // Gross is income plus withdrawals of the same year, deflated together and then taken per month.
  n.grossMonthly = roundHalfUp(todayDollars(plan, y->income.total + y->actualWithdrawal, y->year, currentYear) / 12);
  // Room and capacity stay empty when there is no solve or its floor was infeasible.
  if (solve && !solve->floorInfeasible) {
    n.roomMonthly = roundHalfUp(solve->deltaMonthlyToday);
    // Capacity adds the two rounded figures so that the three numbers agree with each other: a
    // baseline of 4,000.4 and room of 300.4 give 4,000 + 300 = 4,300, where rounding the sum would
    // give 4,301.
    n.capacityMonthly = baseline + *n.roomMonthly;
  }
  return n;
}

std::vector<GuidedSpendingPoint> guidedSpendingSeries(const plan::Plan& plan, const engine::SimulationResult& result,
                                                      int64_t currentYear) {
  std::vector<GuidedSpendingPoint> points;
  for (const engine::YearResult& y : result.yearResults) {
    if (y.year < plan.retirement.startYear) continue;
    // Events are recorded in today's dollars, so they are spread over twelve months without
    // deflating; the budget is in the dollars of its year and goes through todayDollars. Several
    // events in one year add up.
    double oneOff = 0;
    for (const plan::OneTimeEvent& e : plan.oneTimeEvents)
      if (e.year == y.year) oneOff += e.amountTodayDollars;
    points.push_back({y.year, y.ages.primary, roundHalfUp(todayDollars(plan, y.budget, y.year, currentYear) / 12),
                      roundHalfUp(oneOff / 12)});
  }
  return points;
}

std::vector<IncomeSourceRow> incomeSourceRows(const engine::YearResult& year) {
  using C = engine::IncomeCategory;
  // The array order is the display order. A category that isn't listed here produces no row, even
  // when it has an amount.
  static constexpr std::array<std::pair<C, std::string_view>, 8> kRows = {{
      {C::socialSecurity, "Social Security"},
      {C::pension, "Pension"},
      {C::annuity, "Annuity"},
      {C::vaBenefit, "VA benefit"},
      {C::employment, "Employment"},
      {C::rental, "Rental"},
      {C::other, "Other"},
      {C::lumpSum, "One-time"},
  }};
  std::vector<IncomeSourceRow> rows;
  for (const auto& [category, label] : kRows) {
    const double amount = year.income.byCategory[static_cast<size_t>(category)];
    // The test is for nonzero, not positive, so a negative amount such as a rental loss would
    // still be listed.
    if (amount != 0) rows.push_back({std::string(label), amount});
  }
  return rows;
}

GuidedResources guidedResources(const plan::Plan& plan) {
  GuidedResources r;
  for (const plan::Investment& inv : plan.investments) {
    switch (familyOf(inv.bucket)) {
      case Family::taxable: r.taxable += inv.balance; break;
      case Family::taxDeferred: r.taxDeferred += inv.balance; break;
      case Family::taxFree: r.taxFree += inv.balance; break;
    }
  }
  r.total = r.taxable + r.taxDeferred + r.taxFree;
  r.taxablePercent = sharePercent(r.taxable, r.total);
  r.taxDeferredPercent = sharePercent(r.taxDeferred, r.total);
  r.taxFreePercent = sharePercent(r.taxFree, r.total);
  for (const plan::IncomeStream& stream : plan.income) {
    // The income variant may hold other kinds than a recurring stream; those are skipped and count
    // in neither the list nor the total.
    const auto* s = std::get_if<plan::RecurringIncome>(&stream.value);
    if (!s) continue;
    const double annual = s->monthlyAmountTodayDollars * 12;
    r.streams.push_back(
        {s->description.empty() ? "Income" : s->description, ownerLabel(s->attributedTo), annual, s->startYear});
    // Streams are added whatever their start year, so this is the sum of the listed amounts and
    // not the income of one particular year.
    r.recurringAnnual += annual;
  }
  return r;
}

GuidedPlanFigures guidedPlanFigures(const plan::Plan& plan, const engine::SimulationResult* result,
                                    const std::optional<GuidedSolve>& solve, int64_t currentYear) {
  GuidedPlanFigures f;
  f.numbers = guidedNumbers(plan, result, solve, currentYear);
  f.resources = guidedResources(plan);
  // Without a projection the caller still gets the resources and the infeasible flag; the
  // remaining figures keep their defaults.
  if (!result) return f;
  f.series = guidedSpendingSeries(plan, *result, currentYear);
  if (const engine::YearResult* y = guidedYearOne(plan, *result)) {
    // The values are matched to the fields by position, so their order here must follow the
    // declaration of GuidedYearOne.
    f.yearOne =
        GuidedYearOne{y->year,      y->ages.primary, incomeSourceRows(*y),    y->income.total,     y->actualWithdrawal,
                      y->tax.total, y->budget,       y->rothConversionAmount, y->reinvestedSurplus};
  }
  if (!result->yearResults.empty()) f.lastAge = result->yearResults.back().ages.primary;
  f.totalTaxes = result->summary.totalTaxesPaid;
  f.terminalBalance = result->summary.terminalBalance;
  return f;
}

}  // namespace vel::decisions
