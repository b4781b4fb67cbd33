/*
 * Projects a plan once per Roth conversion strategy, and again within a conversion window when one
 * is given, then ranks the rows. For each candidate withRothStrategy makes a changed copy,
 * projectCandidate runs it, and the run is condensed into a row. When primarySurvivorYear finds a
 * year, a second projection of the same copy adds the tax with the primary person dying then. Rows
 * for the plan's own years come first, in candidate order, and currentIndex depends on that.
 */
#include "decisions/roth_conversions.hpp"

#include <cmath>

#include "lib/calendar.hpp"
#include "refdata/lookups.hpp"

namespace vel::decisions {

using plan::RothConversionStrategy;

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The rate is read only for fillBracket and the tier only for fillIrmaaThreshold; the other
// values are fillers.
const std::vector<RothCandidate>& rothCandidates() {
  static const std::vector<RothCandidate> list = {
      {RothConversionStrategy::none, 0, 1},
      {RothConversionStrategy::fillBracket, 0.10, 1},
      {RothConversionStrategy::fillBracket, 0.12, 1},
      {RothConversionStrategy::fillBracket, 0.22, 1},
      {RothConversionStrategy::fillBracket, 0.24, 1},
      {RothConversionStrategy::fillBracket, 0.32, 1},
      {RothConversionStrategy::fillIrmaaThreshold, 0, 1},
      {RothConversionStrategy::fillIrmaaThreshold, 0, 2},
  };
  return list;
}

std::string rothStrategyLabel(const RothCandidate& c) {
  switch (c.kind) {
    case RothConversionStrategy::fillBracket:
      // Rounded because a binary product can land just under the whole number: 0.29 * 100 would
      // truncate to 28.
      return "Fill " + std::to_string(static_cast<int64_t>(std::llround(c.targetRate * 100))) + "% bracket";
    case RothConversionStrategy::fillIrmaaThreshold:
      return "Fill below IRMAA tier " + std::to_string(c.targetIrmaaTier + 1);
    case RothConversionStrategy::none: break;
  }
  return "No conversions";
}

plan::Plan withRothStrategy(const plan::Plan& plan, const RothCandidate& c,
                            const std::optional<ConversionWindow>& window) {
  plan::Plan copy = plan;
  plan::RothConversionSettings& rc = copy.retirement.rothConversion;
  // The record always carries a buffer (the schema's default is 1,000); a value below
  // the schema's floor is taken as missing.
  if (rc.irmaaSafetyBuffer < 1000) rc.irmaaSafetyBuffer = 1000;
  if (window) {
    rc.startYear = window->startYear;
    rc.stopYear = window->stopYear;
  }
  rc.strategy = c.kind;
  // Only the field the strategy uses is written, so a bracket candidate leaves the plan's own
  // IRMAA tier in place, and the reverse.
  if (c.kind == RothConversionStrategy::fillBracket) rc.targetRate = c.targetRate;
  if (c.kind == RothConversionStrategy::fillIrmaaThreshold) rc.targetIrmaaTier = c.targetIrmaaTier;
  return copy;
}

bool matchesRothSetting(const plan::RothConversionSettings& rc, const RothCandidate& c) {
  if (rc.strategy != c.kind) return false;
  switch (c.kind) {
    // The tolerance lets a rate that was computed or converted on its way in still match its
    // candidate.
    case RothConversionStrategy::fillBracket: return std::fabs(rc.targetRate - c.targetRate) <= 1e-9;
    case RothConversionStrategy::fillIrmaaThreshold: return rc.targetIrmaaTier == c.targetIrmaaTier;
    case RothConversionStrategy::none: break;
  }
  return true;
}

// Gives no year for a single person, without reference data, without a person marked primary, or
// when the life table lookup finds nothing. The optimizer then skips the survivor projections.
std::optional<int64_t> primarySurvivorYear(const plan::Plan& plan, const SearchContext& ctx) {
  if (plan.individuals.size() < 2 || !ctx.refData) return std::nullopt;
  const plan::Individual* primary = nullptr;
  for (const plan::Individual& p : plan.individuals)
    if (p.id == plan::IndividualId::primary) primary = &p;
  if (!primary) return std::nullopt;
  const int age = engine::ageInYear(primary->dateOfBirth, static_cast<int>(ctx.currentYear));
  const auto le =
      refdata::lookupLifeExpectancy(ctx.refData->typed.lifeExpectancy, age, static_cast<double>(ctx.currentYear),
                                    lifeTableSex(*primary), lifeTableEthnicity(*primary));
  if (!le) return std::nullopt;
  return static_cast<int64_t>(le->deathYear);
}

RothResult runRothOptimizer(const plan::Plan& plan, const SearchContext& ctx,
                            const std::vector<RothCandidate>& candidates,
                            const std::optional<ConversionWindow>& window) {
  const std::optional<int64_t> survivorYear = primarySurvivorYear(plan, ctx);
  const int64_t groups = window ? 2 : 1;
  // The total has to agree with the projectCandidate calls below: 8 candidates with a window and a
  // survivor year make 8 * 2 * 2 = 32.
  SearchProgress progress(ctx, static_cast<int64_t>(candidates.size()) * groups * (survivorYear ? 2 : 1));
  RothResult out;
  for (int64_t g = 0; g < groups; ++g) {
    const std::optional<ConversionWindow> w = g == 0 ? std::nullopt : window;
    for (const RothCandidate& c : candidates) {
      const plan::Plan copy = withRothStrategy(plan, c, w);
      const engine::SimulationResult r = projectCandidate(copy, ctx, progress);
      const RunSummary s = summarize(r);
      RothRow row;
      row.label = rothStrategyLabel(c);
      // A plan without conversions has no use for the years, so its label is the same in both
      // groups.
      if (w && c.kind != RothConversionStrategy::none)
        row.label += " (" + std::to_string(w->startYear) + "\u2013" + std::to_string(w->stopYear) + ")";
      row.candidate = c;
      row.totalTax = s.totalTax;
      row.terminalBalance = lastYearInvestments(r);
      row.terminalRoth = terminalRothBalance(r);
      row.peakNetWorth = s.peakNetWorth;
      row.yearsLasted = s.yearsLasted;
      row.totalIrmaa = s.irmaaSurcharge;
      row.totalAcaSubsidy = s.acaSubsidy;
      row.combinedCost = netTaxCost(s);
      for (const engine::YearResult& y : r.yearResults) row.totalRothConverted += y.rothConversionAmount;
      if (survivorYear) {
        // Starts from the candidate's copy, not the plan, so the survivor run keeps the same
        // strategy and years and differs only in the death.
        plan::Plan widowed = copy;
        widowed.retirement.survivorScenario = plan::SurvivorScenario{plan::IndividualId::primary, *survivorYear, true};
        row.survivorAdjustedTotalTax = projectCandidate(widowed, ctx, progress).summary.totalTaxesPaid;
      }
      row.window = w;
      out.scenarios.push_back(std::move(row));
    }
  }
  std::vector<double> terminal, tax, combined;
  for (const RothRow& r : out.scenarios) {
    terminal.push_back(r.terminalBalance);
    tax.push_back(r.totalTax);
    combined.push_back(r.combinedCost);
  }
  // The best rows are sought across both groups: with 8 candidates, index 10 is the third
  // candidate inside the window.
  out.bestByTerminalIndex = bestIndex(terminal, Better::larger);
  out.bestByTaxIndex = bestIndex(tax, Better::smaller);
  out.bestByCombinedCostIndex = bestIndex(combined, Better::smaller);
  // The position in the candidate list is also the row number, because the first group holds one
  // row per candidate. The conversion years are not compared, and with no match currentIndex stays
  // 0.
  for (size_t i = 0; i < candidates.size(); ++i)
    if (matchesRothSetting(plan.retirement.rothConversion, candidates[i])) {
      out.currentIndex = i;
      break;
    }
  return out;
}

}  // namespace vel::decisions
