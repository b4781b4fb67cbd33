/*
 * Builds copies of a plan in which the people retire in other years, projects them and ranks the
 * results. Both scans send each candidate through evaluate, which gets its plan from variantOf,
 * projects it once and reduces the yearly results to one row. The wage stream ids are read once
 * per scan from the unchanged plan and passed down, so every candidate is judged by the same set
 * of streams. The best rows are then found through parallel value lists, which must stay in the
 * order the rows were added.
 */
#include "decisions/retirement_timing.hpp"

#include <algorithm>
#include <set>

#include "lib/calendar.hpp"
#include "projection/compile.hpp"

namespace vel::decisions {

namespace {

int64_t endYear(const plan::Plan& plan) { return plan.retirement.startYear + plan.retirement.horizonYears; }

// With start 2030, end 2060 and now 2025 this gives max(2026, 2023, 2000) = 2026 to min(2040,
// 2065, 2059) = 2040. Near the end of a plan fromYear can come out above toYear; the scan loops
// then run zero times.
YearRange rangeAround(int64_t start, int64_t end, int64_t now) {
  return {std::max({now + 1, start - 7, end - 60}), std::min({start + 10, now + 40, end - 1})};
}

const plan::Individual* individual(const plan::Plan& plan, plan::IndividualId id) {
  for (const plan::Individual& p : plan.individuals)
    if (p.id == id) return &p;
  return nullptr;
}

// A null person, or one without a year of their own, gets the fallback; callers pass the plan's
// start year.
int64_t retirementYearOf(const plan::Individual* p, int64_t fallback) {
  if (p && p->retirementYear.hasValue()) return *p->retirementYear.value();
  return fallback;
}

// The ids of the wage streams, as the projection classes them.
std::set<std::string> employmentStreamIds(const plan::Plan& plan) {
  std::set<std::string> ids;
  for (const engine::IncomeItem& item : engine::compilePlan(plan).income)
    if (item.recurring && item.category == engine::IncomeCategory::employment) ids.insert(item.id);
  return ids;
}

// The one rule that keeps a person's wages with their retirement: a wage stream of
// theirs that ended the year before the old retirement year ends the year before the
// new one. A stream that ends elsewhere was set by hand and stays where it is; a
// joint stream belongs to neither person alone.
void moveWageEnds(plan::Plan& plan, const std::set<std::string>& wages, plan::IndividualId person, int64_t oldYear,
                  int64_t newYear, std::vector<std::string>* moved) {
  // Matching on a single owner is what leaves joint streams alone, since their owner equals
  // neither value.
  const plan::OwnerId owner = person == plan::IndividualId::primary ? plan::OwnerId::primary : plan::OwnerId::spouse;
  for (plan::IncomeStream& stream : plan.income) {
    auto* s = std::get_if<plan::RecurringIncome>(&stream.value);
    if (!s || s->attributedTo != owner || !wages.count(s->id)) continue;
    // With an old year of 2030 and a new one of 2033, a stream stopping in 2029 now stops in 2032,
    // while one stopping in 2027 is left as it is.
    if (s->stopYear != oldYear - 1) continue;
    // The candidate that equals the current year still passes through here, but reports no stream
    // as moved.
    if (moved && oldYear != newYear) moved->push_back(s->description);
    s->stopYear = newYear - 1;
  }
}

// The later of the two years becomes the plan's start, and the horizon shrinks or grows to keep
// the calendar end. A plan starting in 2030 for 30 years ends before 2060; retiring in 2032 and
// 2034 gives start 2034, horizon 26 and last year 2059. The horizon never drops below one year,
// even for a retirement at or after the end.
PlanVariant variantOf(const plan::Plan& plan, const std::set<std::string>& wages, int64_t primaryYear,
                      int64_t spouseYear) {
  const int64_t start = plan.retirement.startYear;
  const int64_t end = endYear(plan);
  const int64_t retire = std::max(primaryYear, spouseYear);
  PlanVariant v{plan, {}, std::max<int64_t>(1, end - retire), end - 1};
  v.plan.retirement.startYear = retire;
  v.plan.retirement.horizonYears = v.horizonYears;
  // The old years come from the untouched plan: the copy already has its new start, and its people
  // are about to get their new years, so neither could still identify the wages that ended with
  // the old retirement.
  const int64_t oldPrimary = retirementYearOf(individual(plan, plan::IndividualId::primary), start);
  const int64_t oldSpouse = retirementYearOf(individual(plan, plan::IndividualId::spouse), start);
  for (plan::Individual& p : v.plan.individuals)
    p.retirementYear.set(p.id == plan::IndividualId::primary ? primaryYear : spouseYear);
  moveWageEnds(v.plan, wages, plan::IndividualId::primary, oldPrimary, primaryYear, &v.movedIncomeStreams);
  moveWageEnds(v.plan, wages, plan::IndividualId::spouse, oldSpouse, spouseYear, &v.movedIncomeStreams);
  return v;
}

TimingRow evaluate(const plan::Plan& plan, const std::set<std::string>& wages, const SearchContext& ctx,
                   SearchProgress& progress, int64_t primaryYear, int64_t spouseYear) {
  PlanVariant v = variantOf(plan, wages, primaryYear, spouseYear);
  const engine::SimulationResult r = projectCandidate(v.plan, ctx, progress);
  TimingRow row;
  row.retireYear = std::max(primaryYear, spouseYear);
  std::optional<int> born;
  if (!plan.individuals.empty()) born = engine::yearOfDate(plan.individuals.front().dateOfBirth);
  // Without a person or a birth year the primary counts as 60 in the current year, so a scan made
  // in 2025 shows age 65 for 2030.
  const int64_t birthYear = born ? *born : ctx.currentYear - 60;
  row.primaryAgeAtRetirement = primaryYear - birthYear;
  for (const engine::YearResult& y : r.yearResults) {
    row.totalAcaSubsidy += y.acaSubsidyAnnual;
    if (!y.irmaa.applies) continue;
    row.totalIrmaaSurcharge += y.irmaa.surchargeAnnual;
    // A surcharge counts as work-driven when the income year behind it lies before retirement. For
    // a 2030 retirement, a 2031 surcharge set by 2029 income counts and one set by 2030 income
    // does not. Tier 1 is left out, and a missing tier is read as 1.
    if (y.irmaa.triggeredByMagiYear && *y.irmaa.triggeredByMagiYear < row.retireYear && y.irmaa.tier.value_or(1) > 1) {
      ++row.workDrivenIrmaaYears;
      row.workDrivenIrmaaCost += y.irmaa.surchargeAnnual;
    }
  }
  row.totalTax = r.summary.totalTaxesPaid;
  // Subsidies received offset what is paid: 300,000 tax plus 12,000 surcharge less 20,000 subsidy
  // gives 292,000.
  row.combinedCost = row.totalTax + row.totalIrmaaSurcharge - row.totalAcaSubsidy;
  row.terminalBalance = r.summary.terminalBalance;
  row.yearsLasted = r.summary.yearsLasted;
  row.moneyLastedFullHorizon = r.summary.moneyLastedFullHorizon;
  row.planEndYear = v.planEndYear;
  row.horizonYears = v.horizonYears;
  row.movedIncomeStreams = std::move(v.movedIncomeStreams);
  return row;
}

bool segmented(const plan::RateSchedule& s) {
  const auto* perYear = std::get_if<plan::PerYearRate>(&s.value);
  if (!perYear) return false;
  const auto& rates = perYear->ratesByYearOffset;
  // An empty list never reaches the lambda, so front() is not called on it. Equal rates such as
  // 0.05, 0.05 give false, because shifting them along the years changes nothing.
  return std::any_of(rates.begin(), rates.end(), [&](double r) { return r != rates.front(); });
}

}  // namespace

YearRange retirementScanRange(const plan::Plan& plan, int64_t currentYear) {
  return rangeAround(plan.retirement.startYear, endYear(plan), currentYear);
}

YearRange personScanRange(const plan::Plan& plan, size_t person, int64_t currentYear) {
  const plan::Individual* p = person < plan.individuals.size() ? &plan.individuals[person] : nullptr;
  return rangeAround(retirementYearOf(p, plan.retirement.startYear), endYear(plan), currentYear);
}

PlanVariant retirementYearVariant(const plan::Plan& plan, int64_t primaryYear, int64_t spouseYear) {
  return variantOf(plan, employmentStreamIds(plan), primaryYear, spouseYear);
}

plan::Plan withRetirementYear(const plan::Plan& plan, plan::IndividualId person, int64_t year) {
  plan::Plan out = plan;
  const int64_t start = plan.retirement.startYear;
  // Read before the copy is edited, since the wage match needs the year that is being replaced.
  const int64_t oldYear = retirementYearOf(individual(plan, person), start);
  for (plan::Individual& p : out.individuals) {
    if (p.id == person) p.retirementYear.set(year);
    // Someone without a year of their own retires at the plan's start; the start is
    // about to follow the people, so they keep the year they had instead of moving with it.
    else if (!p.retirementYear.hasValue()) p.retirementYear.set(start);
  }
  moveWageEnds(out, employmentStreamIds(plan), person, oldYear, year, nullptr);
  return out;
}

bool usesSegmentedRates(const plan::Plan& plan) {
  const plan::RetirementSettings& r = plan.retirement;
  return segmented(r.targetReturn) || segmented(r.inflation) || segmented(r.socialSecurityCola);
}

TimingScan scanRetirementYears(const plan::Plan& plan, const SearchContext& ctx, int64_t fromYear, int64_t toYear) {
  const std::set<std::string> wages = employmentStreamIds(plan);
  // One projection is announced per year, both ends included; an inverted range announces zero,
  // not a negative count.
  SearchProgress progress(ctx, std::max<int64_t>(0, toYear - fromYear + 1));
  TimingScan out;
  for (int64_t y = fromYear; y <= toYear; ++y) out.scenarios.push_back(evaluate(plan, wages, ctx, progress, y, y));
  std::vector<double> terminal, tax, irmaa, combined;
  std::optional<size_t> current;
  for (size_t i = 0; i < out.scenarios.size(); ++i) {
    const TimingRow& r = out.scenarios[i];
    // The current row is the one at the plan's start year, whatever years the people have of their
    // own. When that year lies outside the range, currentIndex falls back to 0.
    if (r.retireYear == plan.retirement.startYear && !current) current = i;
    terminal.push_back(r.terminalBalance);
    tax.push_back(r.totalTax);
    irmaa.push_back(r.workDrivenIrmaaCost);
    combined.push_back(r.combinedCost);
  }
  out.currentIndex = current.value_or(0);
  out.bestByTerminalIndex = bestIndex(terminal, Better::larger);
  out.bestByTaxIndex = bestIndex(tax, Better::smaller);
  out.bestByIrmaaIndex = bestIndex(irmaa, Better::smaller);
  out.bestByCombinedCostIndex = bestIndex(combined, Better::smaller);
  return out;
}

TimingGrid scanRetirementGrid(const plan::Plan& plan, const SearchContext& ctx, const YearRange& primaryRange,
                              const YearRange& spouseRange) {
  const std::set<std::string> wages = employmentStreamIds(plan);
  TimingGrid out;
  for (int64_t y = primaryRange.fromYear; y <= primaryRange.toYear; ++y) out.primaryYears.push_back(y);
  for (int64_t y = spouseRange.fromYear; y <= spouseRange.toYear; ++y) out.spouseYears.push_back(y);
  // The work is the product of both ranges: 11 primary years by 11 spouse years take 121
  // projections.
  SearchProgress progress(ctx, static_cast<int64_t>(out.primaryYears.size() * out.spouseYears.size()));
  const int64_t start = plan.retirement.startYear;
  const int64_t currentP = retirementYearOf(plan.individuals.empty() ? nullptr : &plan.individuals[0], start);
  const int64_t currentQ = retirementYearOf(plan.individuals.size() < 2 ? nullptr : &plan.individuals[1], start);
  std::vector<double> terminal, tax, irmaa;
  // Maps the flat lists back to the grid. They are filled row by row, so with 3 spouse years flat
  // index 4 is position [1, 1]. The four lists must grow together, once per cell.
  std::vector<GridPosition> positions;
  for (size_t i = 0; i < out.primaryYears.size(); ++i) {
    std::vector<TimingCell> row;
    for (size_t j = 0; j < out.spouseYears.size(); ++j) {
      const int64_t p = out.primaryYears[i], q = out.spouseYears[j];
      row.push_back({p, q, evaluate(plan, wages, ctx, progress, p, q)});
      if (p == currentP && q == currentQ) out.currentCell = {i, j};
      terminal.push_back(row.back().scenario.terminalBalance);
      tax.push_back(row.back().scenario.totalTax);
      irmaa.push_back(row.back().scenario.workDrivenIrmaaCost);
      positions.push_back({i, j});
    }
    out.cells.push_back(std::move(row));
  }
  // With either range empty there is no position to look up, and the best cells keep their default
  // [0, 0].
  if (!positions.empty()) {
    out.bestByTerminal = positions[bestIndex(terminal, Better::larger)];
    out.bestByTax = positions[bestIndex(tax, Better::smaller)];
    out.bestByIrmaa = positions[bestIndex(irmaa, Better::smaller)];
  }
  return out;
}

}  // namespace vel::decisions
