/*
 * Turns a Roth conversion setting into the figures a comparison shows: labels, timing facts read
 * off the plan, and the cost of converting against not converting. rothRoomFacts reads only the
 * plan and the setting, without projecting anything. analyzeRothConversion does the heavy work: it
 * runs the optimizer for the table of strategies, then projects the explored plan and a
 * no-conversion copy of it. The two runs then go through the smaller functions, which total the
 * conversions and match surcharge years to the income years behind them. Those functions keep no
 * state and take whole projections, so each can be called alone.
 */
#include "decisions/roth_room.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <variant>

#include "decisions/roth_conversions.hpp"
#include "lib/text.hpp"
#include "projection/compile_helpers.hpp"
#include "projection/conversion_window.hpp"
#include "rules/benefits/rmd.hpp"

namespace vel::decisions {

using plan::RothConversionStrategy;

// A strategy of none, or a value outside the three cases, ends at the final return, so the label
// is never empty.
std::string rothSettingLabel(const plan::RothConversionSettings& s) {
  switch (s.strategy) {
    case RothConversionStrategy::fillBracket:
      // The rate is a fraction, so 0.22 reads as 22%. Rounding before the integer cast matters
      // because a product can land just under a whole number: 0.29 * 100 is 28.999..., which the
      // cast alone would cut to 28.
      return "Fill " + std::to_string(static_cast<int64_t>(roundHalfUp(s.targetRate * 100))) + "% federal bracket";
    case RothConversionStrategy::fillIrmaaThreshold:
      return "Fill to IRMAA Tier " + std::to_string(s.targetIrmaaTier) + " ceiling";
    case RothConversionStrategy::none: break;
  }
  return "No conversions";
}

// Compares just the fields the shared strategy uses, so a leftover value from another strategy
// does not count as a change.
bool rothSettingDiffers(const plan::RothConversionSettings& current, const plan::RothConversionSettings& explored) {
  if (current.strategy != explored.strategy) return true;
  // With both at none, years, caps and targets have no effect, so differences in them are ignored.
  if (current.strategy == RothConversionStrategy::none) return false;
  if (current.startYear != explored.startYear || current.stopYear != explored.stopYear ||
      current.annualCapTodayDollars != explored.annualCapTodayDollars)
    return true;
  // A bracket fill ends here: its tier and buffer may differ without making the settings
  // different.
  if (current.strategy == RothConversionStrategy::fillBracket) return current.targetRate != explored.targetRate;
  // The record always holds a buffer: the schema fills 1,000 when the plan has none.
  return current.targetIrmaaTier != explored.targetIrmaaTier || current.irmaaSafetyBuffer != explored.irmaaSafetyBuffer;
}

// The window, claim years and distribution years come from the plan alone; `explored` affects only
// its label and the differs flag.
RothRoomFacts rothRoomFacts(const plan::Plan& plan, const plan::RothConversionSettings& explored) {
  RothRoomFacts out;
  if (const auto w = engine::rothConversionWindow(plan)) out.window = RothWindowYears{w->startYear, w->stopYear};
  for (const plan::IncomeStream& stream : plan.income)
    if (const auto* s = std::get_if<plan::RecurringIncome>(&stream.value);
        s && s->taxTreatment == plan::TaxTreatment::social_security)
      out.socialSecurityStarts.push_back({s->description.empty() ? "Social Security" : s->description, s->startYear});
  // Streams starting in the same year keep the plan's order, so the list does not shuffle between
  // calls.
  std::stable_sort(out.socialSecurityStarts.begin(), out.socialSecurityStarts.end(),
                   [](const auto& a, const auto& b) { return a.year < b.year; });
  for (const plan::Individual& p : plan.individuals) {
    // The start year is birth year plus start age: someone born in 1960 with a start age of 75
    // gets 2035.
    const int64_t age = benefits::rmdStartAgeForBirthDate(p.dateOfBirth);
    out.rmdStarts.push_back(
        {p.name.empty() ? std::string(plan::toString(p.id)) : p.name, age, engine::birthYearOf(p) + age});
  }
  // Reads the front as the earliest year, so it has to stay after the sort. With no Social
  // Security stream the field is left unset.
  if (!out.socialSecurityStarts.empty()) out.firstSocialSecurityYear = out.socialSecurityStarts.front().year;
  // rmdStarts stays in the order of the plan's individuals, so the earliest year is found by a
  // running minimum.
  for (const RothRmdStart& r : out.rmdStarts)
    out.firstRmdYear = out.firstRmdYear ? std::min(*out.firstRmdYear, r.year) : r.year;
  out.planLabel = rothSettingLabel(plan.retirement.rothConversion);
  out.exploredLabel = rothSettingLabel(explored);
  out.differs = rothSettingDiffers(plan.retirement.rothConversion, explored);
  return out;
}

namespace {

// A missing tier is the base tier, which carries no surcharge.
int64_t tierOf(const engine::YearResult& y) { return y.irmaa.tier.value_or(1); }

// The map holds pointers into r.yearResults, so `r` must outlive it and must not be changed
// meanwhile. If a year appeared twice, the later entry would win.
std::map<int64_t, const engine::YearResult*> byYear(const engine::SimulationResult& r) {
  std::map<int64_t, const engine::YearResult*> out;
  for (const engine::YearResult& y : r.yearResults) out[y.year] = &y;
  return out;
}

// Adds every projected year as it stands, without rounding and without the year limits that
// conversionTotals applies.
double totalSurcharge(const engine::SimulationResult& r) {
  double total = 0;
  for (const engine::YearResult& y : r.yearResults) total += y.irmaa.surchargeAnnual;
  return total;
}

}  // namespace

// Only the target belonging to the kind is copied; the other target keeps its default, so a reader
// must look at the kind first.
RothChoice rothChoiceOf(const RothCandidate& c) {
  RothChoice out;
  switch (c.kind) {
    case RothConversionStrategy::fillBracket:
      out.kind = RothChoiceKind::fillBracket;
      out.targetRate = c.targetRate;
      break;
    case RothConversionStrategy::fillIrmaaThreshold:
      out.kind = RothChoiceKind::fillIrmaaThreshold;
      out.targetIrmaaTier = c.targetIrmaaTier;
      break;
    case RothConversionStrategy::none: out.kind = RothChoiceKind::none; break;
  }
  return out;
}

// Years that convert nothing are left out of the count, so the average is per converting year and
// not per year of the span. Conversions of 10,000 in 2030 and 20,000 in 2032 give two years and an
// average of 15,000.
RothConversionTotals conversionTotals(const engine::SimulationResult& explored, int64_t startYear,
                                      int64_t horizonYears) {
  RothConversionTotals out;
  for (const engine::YearResult& y : explored.yearResults) {
    if (y.year < startYear || y.year > startYear + horizonYears) continue;
    // Rounding comes before the zero test, so a conversion of 0.40 becomes 0 and does not count as
    // a converting year.
    const double converted = roundHalfUp(y.rothConversionAmount);
    if (converted <= 0) continue;
    // The first year is set once and the last is overwritten each time, so both rely on
    // yearResults running in ascending order.
    if (!out.firstYear) out.firstYear = y.year;
    out.lastYear = y.year;
    ++out.years;
    out.totalConverted += converted;
  }
  out.averagePerYear = out.years > 0 ? out.totalConverted / static_cast<double>(out.years) : 0;
  return out;
}

std::vector<RothSurchargeYear> conversionSurchargeYears(const engine::SimulationResult& explored,
                                                        const engine::SimulationResult& baseline) {
  const auto exploredYears = byYear(explored);
  const auto baselineYears = byYear(baseline);
  std::vector<RothSurchargeYear> out;
  for (const engine::YearResult& y : explored.yearResults) {
    const int64_t tier = tierOf(y);
    if (tier < 2) continue;
    // Without a recorded income year, the one two years earlier is taken, as Medicare looks back
    // two years: a 2032 surcharge points to 2030.
    const int64_t incomeYear = y.irmaa.triggeredByMagiYear.value_or(y.year - 2);
    const auto income = exploredYears.find(incomeYear);
    // An income year before the projection begins has no result, so its conversion counts as 0 and
    // the surcharge is not reported.
    const double conversion = income == exploredYears.end() ? 0 : income->second->rothConversionAmount;
    const auto base = baselineYears.find(y.year);
    // A year the baseline lacks is treated as the base tier, so a surcharge in the explored run
    // then counts as higher.
    const int64_t baselineTier = base == baselineYears.end() ? 1 : tierOf(*base->second);
    // A baseline already in tier 2 does not rule a year out: if the explored run reaches tier 3,
    // the row is kept with both tiers.
    if (conversion > 0 && tier > baselineTier) out.push_back({y.year, incomeYear, tier, baselineTier, conversion});
  }
  return out;
}

std::vector<RothIrmaaYear> irmaaYearDetail(const engine::SimulationResult& projection) {
  const auto years = byYear(projection);
  std::vector<RothIrmaaYear> out;
  for (const engine::YearResult& y : projection.yearResults) {
    if (!y.irmaa.applies || y.irmaa.surchargeAnnual <= 0) continue;
    RothIrmaaYear row;
    row.year = y.year;
    row.primaryAge = y.ages.primary;
    row.spouseAge = y.ages.spouse;
    row.incomeYear = y.irmaa.triggeredByMagiYear;
    // Unlike conversionSurchargeYears, no two-year fallback is used here: an unrecorded income
    // year stays empty and the income is not filled in.
    if (row.incomeYear) {
      const auto income = years.find(*row.incomeYear);
      // A 0 here can mean that the income year lies outside the projection, not that there was no
      // income.
      row.magi = income == years.end() ? 0 : income->second->magi;
    }
    row.tier = tierOf(y);
    row.surcharge = y.irmaa.surchargeAnnual;
    out.push_back(row);
  }
  return out;
}

RothAnalysis analyzeRothConversion(const plan::Plan& plan, const plan::RothConversionSettings& explored,
                                   const SearchContext& ctx) {
  plan::Plan exploredPlan = plan;
  exploredPlan.retirement.rothConversion = explored;
  plan::Plan baselinePlan = plan;
  // Only the strategy is switched off; everything else matches the plan, so differences between
  // the two runs come from the conversions.
  baselinePlan.retirement.rothConversion.strategy = RothConversionStrategy::none;

  // The optimizer works on the plan with the explored setting in place, while the window is
  // computed from the plan as it was passed in.
  const RothResult compared = runRothOptimizer(exploredPlan, ctx, rothCandidates(), engine::rothConversionWindow(plan));
  RothAnalysis out;
  // These indices count positions in compared.scenarios. They stay valid for out.scenarios because
  // the loop below adds one entry per row in the same order; filtering or sorting there would
  // break them.
  out.bestByCombinedCostIndex = static_cast<int64_t>(compared.bestByCombinedCostIndex);
  out.bestByTaxIndex = static_cast<int64_t>(compared.bestByTaxIndex);
  out.bestByTerminalIndex = static_cast<int64_t>(compared.bestByTerminalIndex);
  out.currentIndex = static_cast<int64_t>(compared.currentIndex);
  // The first scenario that converts nothing becomes the reference for the costVsNone and
  // irmaaVsNone columns.
  for (size_t i = 0; i < compared.scenarios.size(); ++i)
    if (compared.scenarios[i].candidate.kind == RothConversionStrategy::none) {
      out.referenceIndex = static_cast<int64_t>(i);
      break;
    }
  const RothRow* reference =
      compared.scenarios.empty() ? nullptr : &compared.scenarios[static_cast<size_t>(out.referenceIndex)];
  for (const RothRow& row : compared.scenarios) {
    RothScenario s;
    s.label = row.label;
    s.candidate = rothChoiceOf(row.candidate);
    s.totalTax = row.totalTax;
    s.totalIrmaa = row.totalIrmaa;
    s.totalAcaSubsidy = row.totalAcaSubsidy;
    s.combinedCost = row.combinedCost;
    s.terminalBalance = row.terminalBalance;
    s.terminalRoth = row.terminalRoth;
    // Row minus reference, so a negative figure means the row costs less: 180,000 against 200,000
    // gives -20,000.
    s.costVsNone = reference ? row.combinedCost - reference->combinedCost : 0;
    s.irmaaVsNone = reference ? row.totalIrmaa - reference->totalIrmaa : 0;
    s.survivorAdjustedTotalTax = row.survivorAdjustedTotalTax;
    if (row.window) s.window = RothWindowYears{row.window->startYear, row.window->stopYear};
    out.scenarios.push_back(std::move(s));
  }

  const engine::SimulationResult exploredRun = projectCandidate(exploredPlan, ctx);
  const engine::SimulationResult baselineRun = projectCandidate(baselinePlan, ctx);
  out.conversions = conversionTotals(exploredRun, plan.retirement.startYear, plan.retirement.horizonYears);
  // The sign runs the other way from costVsNone: baseline minus explored, so a positive figure is
  // money the conversions save. irmaaDifference follows the same direction.
  out.incomeTaxDifference = baselineRun.summary.totalTaxesPaid - exploredRun.summary.totalTaxesPaid;
  out.irmaaDifference = totalSurcharge(baselineRun) - totalSurcharge(exploredRun);
  out.surchargeYears = conversionSurchargeYears(exploredRun, baselineRun);
  out.irmaaYears = irmaaYearDetail(exploredRun);
  for (const RothIrmaaYear& y : out.irmaaYears) out.irmaaTotal += y.surcharge;
  return out;
}

}  // namespace vel::decisions
