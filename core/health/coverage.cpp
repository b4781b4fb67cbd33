/*
 * Measures how much of each projected year's essential spending is met by guaranteed income,
 * before and after tax. guaranteedIncomeCoverage joins the projection's year rows to the engine's
 * essentials floor by calendar year, then draws its headline, minimum and late-life figures from
 * the retirement years. The classifier for a single income entry and the default survivor scenario
 * stand apart from that calculation.
 */
#include "health/coverage.hpp"

#include <algorithm>
#include <map>

#include "lib/calendar.hpp"
#include "projection/compile.hpp"
#include "projection/result_checks.hpp"

namespace vel::health {

IncomeGuaranteeClass incomeGuaranteeClass(const plan::IncomeStream& stream) {
  const auto* r = std::get_if<plan::RecurringIncome>(&stream.value);
  if (!r) return IncomeGuaranteeClass::not_guaranteed;
  // Tested before the category, so a Social Security entry counts as guaranteed even when it has
  // no category.
  if (r->taxTreatment == plan::TaxTreatment::social_security) return IncomeGuaranteeClass::guaranteed;
  // A missing category is kept apart from a known one that is not guaranteed.
  if (!r->category) return IncomeGuaranteeClass::unclassified;
  switch (*r->category) {
    case plan::IncomeCategory::pension:
    case plan::IncomeCategory::annuity:
    case plan::IncomeCategory::railroad_tier1:
    case plan::IncomeCategory::railroad_tier2:
    case plan::IncomeCategory::va_benefit:
    case plan::IncomeCategory::fers_supplement:
    case plan::IncomeCategory::fers_pension: return IncomeGuaranteeClass::guaranteed;
    default: return IncomeGuaranteeClass::not_guaranteed;
  }
}

std::optional<GuaranteedCoverage> guaranteedIncomeCoverage(const plan::Plan& plan,
                                                           const engine::SimulationResult& result,
                                                           int64_t currentYear) {
  if (result.yearResults.empty()) return std::nullopt;
  const engine::EnginePlan compiled = engine::compilePlan(plan);
  const engine::EssentialsFloorCheck floor = engine::checkEssentialsFloor(
      compiled, compiled.costs, engine::resultRowFacts(result), result.summary.moneyLastedFullHorizon, currentYear);
  // Keyed by year so the rows need not line up by position; a year absent here is read as needing
  // 0.
  std::map<int64_t, double> required;
  for (const auto& y : floor.years) required[y.year] = y.requiredDollars;

  using engine::IncomeCategory;
  const auto in = [](const engine::YearIncome& income, IncomeCategory c) {
    return income.byCategory[static_cast<int>(c)];
  };
  GuaranteedCoverage out;
  for (const engine::YearResult& y : result.yearResults) {
    CoverageRow row;
    row.year = y.year;
    row.age = y.ages.primary;
    const double va = in(y.income, IncomeCategory::vaBenefit);
    row.guaranteed = in(y.income, IncomeCategory::socialSecurity) + in(y.income, IncomeCategory::pension) +
                     in(y.income, IncomeCategory::annuity) + va;
    // VA benefits are untaxed; every other guaranteed dollar bears the year's average rate.
    const double cashIn = y.income.total + y.actualWithdrawal + y.rothConversionAmount;
    // With 10,000 of tax on 100,000 of cash the rate is 0.1. Guaranteed income of 40,000, of which
    // 10,000 is VA, then nets 10,000 + 30,000 * 0.9 = 37,000.
    const double rate = cashIn > 0 ? std::clamp(y.tax.total / cashIn, 0.0, 1.0) : 0.0;
    row.guaranteedNet = va + std::max(0.0, row.guaranteed - va) * (1 - rate);
    const auto it = required.find(y.year);
    row.required = it == required.end() ? 0 : it->second;
    row.gapAnnual = std::max(0.0, row.required - row.guaranteed);
    row.gapAnnualNet = std::max(0.0, row.required - row.guaranteedNet);
    // A year without essential spending counts as fully covered, which also avoids dividing by
    // zero.
    row.coverage = row.required > 0 ? row.guaranteed / row.required : 1;
    row.coverageNet = row.required > 0 ? row.guaranteedNet / row.required : 1;
    out.years.push_back(row);
  }
  const int64_t start = plan.retirement.startYear;
  // Points into out.years, so nothing may be added to that list from here on.
  std::vector<const CoverageRow*> retired;
  for (const CoverageRow& row : out.years)
    if (row.year >= start) retired.push_back(&row);
  // When the projection has no year at or after the retirement start, the first projected year is
  // the headline and all years stand in for retirement.
  const CoverageRow& headline = retired.empty() ? out.years.front() : *retired.front();
  if (retired.empty())
    for (const CoverageRow& row : out.years) retired.push_back(&row);
  if (std::all_of(retired.begin(), retired.end(), [](const CoverageRow* r) { return r->required <= 0; }))
    return std::nullopt;
  out.headlineYear = headline.year;
  out.headlineCoverage = headline.coverageNet;
  out.headlineGapMonthly = headline.gapAnnualNet / 12;
  const CoverageRow* lowest = retired.front();
  // The strict comparison keeps the earliest year when several share the lowest coverage.
  for (const CoverageRow* r : retired)
    if (r->coverageNet < lowest->coverageNet) lowest = r;
  out.minCoverage = lowest->coverageNet;
  out.minCoverageYear = lowest->year;
  // Takes the first such year; the late-life fields stay as they were when the rows never reach
  // 85.
  for (const CoverageRow* r : retired)
    if (r->age >= 85) {
      out.lateLifeCoverage = r->coverageNet;
      out.lateLifeYear = r->year;
      break;
    }
  out.fullyCoveredAllYears =
      std::all_of(retired.begin(), retired.end(), [](const CoverageRow* r) { return r->coverageNet >= 1; });
  return out;
}

std::optional<plan::Plan> withDefaultSurvivorScenario(const plan::Plan& plan) {
  if (plan.individuals.size() < 2 || plan.retirement.survivorScenario) return std::nullopt;
  const auto birthYear = engine::yearOfDate(plan.individuals.front().dateOfBirth);
  if (!birthYear) return std::nullopt;
  // The scenario goes into a copy, so the caller's plan is unchanged. A birth year of 1960 puts
  // the death in 2040.
  plan::Plan copy = plan;
  plan::SurvivorScenario scenario;
  scenario.deceasedId = plan::IndividualId::primary;
  scenario.deceasedYear = *birthYear + 80;
  scenario.applySSASurvivorBenefit = true;
  copy.retirement.survivorScenario = scenario;
  return copy;
}

}  // namespace vel::health
