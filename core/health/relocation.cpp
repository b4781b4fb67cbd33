// Relocation figures: BEA regional price parities for living costs, and the projection
// run again with the plan's state changed for taxes and the state ranking.
#include "health/relocation.hpp"

#include <algorithm>
#include <exception>
#include <iterator>
#include <string>

#include "health/affordability.hpp"
#include "projection/compile.hpp"

namespace vel::health {
namespace {

// The text that becomes the budget line's description. It has to come out the same for the same
// setting, because the sync compares it with the stored description to tell whether the line is in
// step.
std::string alternativeLocalTaxLabel(const plan::AlternativeLocalTax& t) {
  switch (t.type) {
    case plan::AlternativeLocalTaxType::property: return "Property tax";
    case plan::AlternativeLocalTaxType::sales: return "Sales tax";
    case plan::AlternativeLocalTaxType::franchise: return "Franchise / gross receipts tax";
    // Leaves the switch for the custom label below, which is trimmed and replaced by a general
    // name when it is blank.
    case plan::AlternativeLocalTaxType::other: break;
  }
  const auto first = t.customLabel.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string::npos) return "Other state/local tax";
  const auto last = t.customLabel.find_last_not_of(" \t\n\r\f\v");
  // Both positions are inclusive, hence the + 1. The last position needs no check of its own,
  // since a first non-blank character was already found.
  return t.customLabel.substr(first, last - first + 1);
}

// The setting's week interval as the budget line holds it (a whole number of weeks).
std::optional<int64_t> lineWeekInterval(const std::optional<double>& weeks) {
  // An unset interval stays unset instead of becoming 0, so it compares equal to a budget line
  // that has none.
  if (!weeks) return std::nullopt;
  return static_cast<int64_t>(*weeks);
}

bool hasAlternativeLocalTaxLine(const plan::Plan& p) {
  return std::any_of(p.budget.begin(), p.budget.end(),
                     [](const plan::BudgetLineItem& l) { return l.id == kAlternativeLocalTaxLineId; });
}

// A state missing from the reference data gives false, the same as one with an income tax, so no
// alternative tax line is added for an unknown code.
bool stateWithoutIncomeTax(std::string_view state, const refdata::RefData& refData) {
  const refdata::StateTaxRules* rules = refData.states.states.find(state);
  return rules && !rules->hasIncomeTax;
}

// Both sides of a tax comparison and each state of the ranking run through here with the same
// options, so their results differ by the plan alone. Exceptions are not caught here; the callers
// decide whether one ends the comparison or leaves out a single state.
engine::SimulationResult project(const plan::Plan& p, const refdata::RefDataHandle& refData, int64_t currentYear) {
  engine::SimulateOptions options;
  options.currentYear = currentYear;
  options.validateInput = false;
  options.refData = refData;
  return engine::simulate(engine::compilePlan(p), options);
}

// Works on its own copy, so the caller's plan keeps its state. The state must be set before the
// sync, which reads it to decide whether the alternative tax line belongs in the budget.
plan::Plan movedTo(plan::Plan p, std::string_view state, const refdata::RefData& refData) {
  p.taxes.state = std::string(state);
  return syncAlternativeLocalTaxLine(std::move(p), refData);
}

}  // namespace

bool stateHasNoIncomeTax(const plan::Plan& p, const refdata::RefData& refData) {
  return stateWithoutIncomeTax(p.taxes.state, refData);
}

plan::Plan syncAlternativeLocalTaxLine(plan::Plan p, const refdata::RefData& refData) {
  // A reference into the taxes part of the plan. It stays valid while the budget list below grows
  // or shrinks.
  const plan::AlternativeLocalTax& t = p.taxes.alternativeLocalTax;
  const bool wanted = t.enabled && t.amount > 0 && stateHasNoIncomeTax(p, refData);
  auto existing = std::find_if(p.budget.begin(), p.budget.end(),
                               [](const plan::BudgetLineItem& l) { return l.id == kAlternativeLocalTaxLineId; });
  if (!wanted) {
    // Erasing invalidates the iterator, so the function returns right after it.
    if (existing != p.budget.end()) p.budget.erase(existing);
    return p;
  }
  const std::string description = alternativeLocalTaxLabel(t);
  const std::optional<int64_t> weeks = lineWeekInterval(t.weekInterval);
  // Compares the five fields that are copied from the setting. When all agree, the plan goes back
  // untouched, and repeated syncs change nothing more.
  if (existing != p.budget.end() && existing->description == description && existing->amount == t.amount &&
      existing->frequency == t.frequency && existing->weekInterval == weeks && existing->schedule == t.schedule)
    return p;
  // The id, category, inflation flag and system mark are set just once, when the line is created.
  // A later sync finds the line by its id and rewrites only the fields further down.
  if (existing == p.budget.end()) {
    plan::BudgetLineItem line;
    line.id = std::string(kAlternativeLocalTaxLineId);
    line.category = "Taxes";
    line.inflationApplies = true;
    line.systemManaged = plan::SystemManagedLine::alternative_local_tax;
    p.budget.push_back(std::move(line));
    // Adding to the vector may move its elements, so the iterator is taken anew and points at the
    // line just added.
    existing = std::prev(p.budget.end());
  }
  plan::BudgetLineItem& l = *existing;
  l.description = description;
  l.amount = t.amount;
  l.frequency = t.frequency;
  l.weekInterval = weeks;
  l.schedule = t.schedule;
  l.priority = plan::Priority::Required;
  return p;
}

// An override replaces the lookup of the target's parity, so a comparison is possible even for a
// target without one in the reference data. The current state's parity has no such substitute.
std::optional<CostOfLivingComparison> costOfLivingComparison(const plan::Plan& p, const refdata::RefData& refData,
                                                             const engine::SimulationResult* result,
                                                             std::string_view targetState,
                                                             std::optional<double> targetRppOverride) {
  const std::optional<double> current = rppFor(p.taxes.state, refData);
  const std::optional<double> target = targetRppOverride ? targetRppOverride : rppFor(targetState, refData);
  if (!current || !target || !result || result->yearResults.empty()) return std::nullopt;
  CostOfLivingComparison out;
  out.currentState = p.taxes.state;
  out.targetState = std::string(targetState);
  out.currentRpp = *current;
  out.targetRpp = *target;
  // A fraction, not a percentage: moving from a parity of 100 to one of 90 gives -0.1. A budget of
  // 60,000 then becomes 54,000, with a dollar difference of -6,000.
  out.pctDelta = *target / *current - 1;
  out.currentAnnualBudget = result->yearResults.front().budget;
  out.estimatedTargetAnnualBudget = out.currentAnnualBudget * *target / *current;
  out.dollarDelta = out.estimatedTargetAnnualBudget - out.currentAnnualBudget;
  return out;
}

// Uses the same scaling as the single-year comparison, so with the same parities its first entry
// matches that estimate. Without a result the list is empty.
std::vector<RelocationBudgetYear> relocationBudgetSeries(const engine::SimulationResult* result, double currentRpp,
                                                         double targetRpp) {
  std::vector<RelocationBudgetYear> out;
  if (!result) return out;
  for (const engine::YearResult& y : result->yearResults)
    out.push_back({y.year, y.budget, y.budget * targetRpp / currentRpp});
  return out;
}

std::optional<StateTaxRows> stateTaxRows(const plan::Plan& p, const refdata::RefDataHandle& refData,
                                         int64_t currentYear, std::string_view targetState) {
  // Checked first, so that an unknown code does not cost two projections.
  if (!refData->typed.states.states.find(targetState)) return std::nullopt;
  const plan::Plan moved = movedTo(p, targetState, refData->typed);
  StateTaxRows out;
  out.currentState = p.taxes.state;
  out.targetState = std::string(targetState);
  try {
    const engine::SimulationResult here = project(p, refData, currentYear);
    const engine::SimulationResult there = project(moved, refData, currentYear);
    for (const engine::YearResult& y : here.yearResults) {
      // Rows are paired by year and not by position, because the two projections need not cover
      // the same years. A year found in just one of them gets no row.
      const auto other = std::find_if(there.yearResults.begin(), there.yearResults.end(),
                                      [&](const engine::YearResult& t) { return t.year == y.year; });
      if (other != there.yearResults.end()) out.rows.push_back({y.year, y.tax.total, other->tax.total});
    }
  } catch (const std::exception&) { return std::nullopt; }
  // Callers rely on this: a returned value holds at least one row, so the first can be read
  // without a check.
  if (out.rows.empty()) return std::nullopt;
  // Looks at the moved plan, after the sync: a target without income tax has no such line when the
  // setting is off or its amount is not above 0. The flag tells that the target's figures leave
  // that tax out.
  out.targetOmitsAlternativeLocalTax =
      stateWithoutIncomeTax(targetState, refData->typed) && !hasAlternativeLocalTaxLine(moved);
  return out;
}

std::optional<StateTaxComparison> stateTaxComparison(const plan::Plan& p, const refdata::RefDataHandle& refData,
                                                     int64_t currentYear, std::string_view targetState) {
  const auto rows = stateTaxRows(p, refData, currentYear, targetState);
  if (!rows) return std::nullopt;
  const StateTaxRow& first = rows->rows.front();
  StateTaxComparison out;
  out.currentState = rows->currentState;
  out.targetState = rows->targetState;
  out.currentTaxTotal = first.currentTax;
  out.targetTaxTotal = first.targetTax;
  out.dollarDelta = first.targetTax - first.currentTax;
  // A current tax of zero has no ratio, so the change is given as 0 and the dollar figure carries
  // the difference. From 12,000 to 9,000 gives -3,000 and -0.25.
  out.pctDelta = first.currentTax == 0 ? 0 : out.dollarDelta / first.currentTax;
  out.targetOmitsAlternativeLocalTax = rows->targetOmitsAlternativeLocalTax;
  return out;
}

// The two halves are independent and either may be empty. The given result serves the living costs
// alone; the tax half runs its own two projections.
RelocationComparison relocationComparison(const plan::Plan& p, const refdata::RefDataHandle& refData,
                                          const engine::SimulationResult* result, int64_t currentYear,
                                          std::string_view targetState) {
  return {costOfLivingComparison(p, refData->typed, result, targetState),
          stateTaxComparison(p, refData, currentYear, targetState)};
}

// Runs one whole projection for each state, so the cost grows with the reference data. The try
// sits inside the loop so that a failure costs one state and not the ranking.
StateRanking stateComparison(const plan::Plan& p, const refdata::RefDataHandle& refData, int64_t currentYear) {
  StateRanking out;
  for (const auto& [state, rules] : refData->typed.states.states) {
    try {
      const engine::SimulationResult r = project(movedTo(p, state, refData->typed), refData, currentYear);
      out.ranking.push_back({state, r.summary.moneyLastedFullHorizon, r.summary.yearsLasted, r.summary.terminalBalance,
                             rppFor(state, refData->typed)});
    } catch (const std::exception& e) { out.leftOut.push_back({state, e.what()}); }
  }
  // The stable sort keeps states that tie in the order of the reference data, so the ranking does
  // not shift between runs.
  std::stable_sort(out.ranking.begin(), out.ranking.end(), [](const StateRankingEntry& a, const StateRankingEntry& b) {
    if (a.moneyLastedFullHorizon != b.moneyLastedFullHorizon) return a.moneyLastedFullHorizon;
    if (a.moneyLastedFullHorizon) return a.terminalBalance > b.terminalBalance;
    // Reached only when the money ran out in both states; the terminal balance plays no part here.
    return a.yearsLasted > b.yearsLasted;
  });
  return out;
}

}  // namespace vel::health
