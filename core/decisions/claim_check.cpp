/*
 * Ranks the already projected cells of the claim-age grid under the age caps of a modeled death,
 * and derives the comparisons shown around the best pair. The cell functions share one cap test
 * and one ordering, so they agree on the winner and on ties. The benchmarks project four more
 * pairs and need a winner first. The quick search uses no cells: it builds a benefit grid,
 * shortlists pairs from it and ranks those by projection. Nothing is kept between calls; the
 * caller supplies cells, caps and context each time.
 */
#include "decisions/claim_check.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <variant>

#include "decisions/claim_edits.hpp"
#include "lib/calendar.hpp"
#include "lib/schedule.hpp"
#include "projection/compile_helpers.hpp"
#include "risk/monte_carlo.hpp"

namespace vel::decisions {

namespace {

// A cap that is not set excludes nothing, and a claim at exactly the cap still counts: with
// maxAgeA 68, 68 passes and 68 years 1 month does not.
bool within(const ClaimGridCell& c, const ClaimCaps& caps) {
  return !(caps.maxAgeA && c.ageA > *caps.maxAgeA) && !(caps.maxAgeB && c.ageB > *caps.maxAgeB);
}

// Larger terminal balance first; equal balances in row, then column order.
bool ranksBefore(const ClaimGridCell& x, const ClaimGridCell& y) {
  // Balances are compared exactly, with no tolerance, so the comparison stays a strict ordering
  // that the sort can rely on. Row and column then separate any two distinct cells.
  if (x.terminalBalance != y.terminalBalance) return x.terminalBalance > y.terminalBalance;
  if (x.i != y.i) return x.i < y.i;
  return x.j < y.j;
}

double measureOf(const ClaimGridCell& c, ClaimMeasure m) {
  switch (m) {
    case ClaimMeasure::terminalBalance: return c.terminalBalance;
    case ClaimMeasure::lifetimeRealSpending: return c.lifetimeRealSpending;
    case ClaimMeasure::yearsFullyFunded: return static_cast<double>(c.yearsFullyFunded);
  }
  return 0;
}

const char* measureLabel(ClaimMeasure m) {
  switch (m) {
    case ClaimMeasure::terminalBalance: return "Money left at the end";
    case ClaimMeasure::lifetimeRealSpending: return "What you get to spend";
    case ClaimMeasure::yearsFullyFunded: return "Never running short";
  }
  return "";
}

ClaimBenchmark benchmarkOf(const plan::Plan& plan, const SearchContext& ctx, const ClaimMember& a, const ClaimMember& b,
                           double ageA, double ageB, SearchProgress& progress) {
  const engine::SimulationResult r = projectCandidate(withClaimAges(plan, a, ageA, b, ageB), ctx, progress);
  const RunSummary s = summarize(r);
  ClaimBenchmark out;
  out.ageA = ageA;
  out.ageB = ageB;
  out.terminalBalance = s.terminalBalance;
  out.totalTaxesPaid = s.totalTax;
  out.moneyLasted = s.moneyLastedFullHorizon;
  out.irmaaSurcharge = s.irmaaSurcharge;
  // Summed from the yearly results because the total is taken per income category, over each year
  // of this one projection.
  for (const engine::YearResult& y : r.yearResults)
    out.lifetimeSS += y.income.byCategory[static_cast<size_t>(engine::IncomeCategory::socialSecurity)];
  return out;
}

}  // namespace

Json gridCellJson(const ClaimGridCell& c) {
  return Json{{"i", c.i},
              {"j", c.j},
              {"ageA", c.ageA},
              {"ageB", c.ageB},
              {"terminalBalance", c.terminalBalance},
              {"lifetimeRealSpending", c.lifetimeRealSpending},
              {"yearsFullyFunded", c.yearsFullyFunded}};
}

ClaimCaps claimCapsOf(const std::optional<SurvivorClaimModel>& death) {
  ClaimCaps caps;
  // No modeled death leaves both caps unset. Otherwise just one is set: if A dies first at 74,
  // maxAgeA becomes 74 and B stays unlimited.
  if (!death) return caps;
  (death->deceased == ssa::DiesFirst::a ? caps.maxAgeA : caps.maxAgeB) = death->deathAge;
  return caps;
}

std::optional<ClaimGridCell> bestCell(const std::vector<ClaimGridCell>& cells, const ClaimCaps& caps) {
  std::optional<ClaimGridCell> best;
  for (const ClaimGridCell& c : cells)
    if (within(c, caps) && (!best || ranksBefore(c, *best))) best = c;
  return best;
}

std::vector<ClaimGridCell> topCells(const std::vector<ClaimGridCell>& cells, size_t count, const ClaimCaps& caps) {
  std::vector<ClaimGridCell> kept;
  for (const ClaimGridCell& c : cells)
    if (within(c, caps)) kept.push_back(c);
  // The count is cut to what survived the caps, so asking for 6 with 4 cells left returns 4, and
  // the sort's middle iterator never passes the end.
  const size_t n = std::min(count, kept.size());
  std::partial_sort(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(n), kept.end(), ranksBefore);
  kept.resize(n);
  return kept;
}

MeasureAgreement measureAgreement(const std::vector<ClaimGridCell>& cells, const ClaimCaps& caps) {
  MeasureAgreement out;
  out.agree = true;
  const std::optional<ClaimGridCell> winner = bestCell(cells, caps);
  // Without a cell inside the caps the result is agreement with no measures. Past this point at
  // least one cell qualifies, so `best` below is set and `lo` and `hi` are finite for finite
  // measures.
  if (!winner) return out;
  for (ClaimMeasure m :
       {ClaimMeasure::terminalBalance, ClaimMeasure::lifetimeRealSpending, ClaimMeasure::yearsFullyFunded}) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    const ClaimGridCell* best = nullptr;
    for (const ClaimGridCell& c : cells) {
      if (!within(c, caps)) continue;
      const double v = measureOf(c, m);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      // Ties within a measure go to the lowest row, then column, as in bestCell, so the terminal
      // balance measure picks the winner itself whatever order the cells came in.
      const bool tieFirst = best && v == measureOf(*best, m) && (c.i < best->i || (c.i == best->i && c.j < best->j));
      if (!best || v > measureOf(*best, m) || tieFirst) best = &c;
    }
    MeasureBest entry;
    entry.objective = m;
    entry.label = measureLabel(m);
    // The spread must exceed a tolerance relative to the largest value, with a floor of 1 on that
    // scale so values near zero don't make it vanish. If every cell funds 30 years, the spread is
    // 0 and the measure does not vary.
    entry.varies = hi - lo > std::max(std::fabs(hi), 1.0) * risk::kRelativeEpsilon;
    // A flat measure has no real preference, so it reports the winner instead of the first tied
    // cell and cannot count as a disagreement.
    const ClaimGridCell& chosen = entry.varies ? *best : *winner;
    entry.best = gridCellJson(chosen);
    entry.bestScore = measureOf(chosen, m);
    const bool sameAsWinner = chosen.i == winner->i && chosen.j == winner->j;
    if (entry.varies && !sameAsWinner) {
      out.agree = false;
      // A trade-off pairs the gain in this measure with the terminal balance given up. If spending
      // rises from 2,000,000 to 2,050,000 while the balance falls from 1,000,000 to 900,000, it
      // records 50,000 gained for 100,000.
      if (m != ClaimMeasure::terminalBalance)
        out.tradeOffs.push_back({m, entry.label, measureOf(chosen, m) - measureOf(*winner, m),
                                 winner->terminalBalance - chosen.terminalBalance});
    }
    out.measures.push_back(std::move(entry));
  }
  return out;
}

ClaimBenchmarks claimBenchmarks(const plan::Plan& plan, const SearchContext& ctx, const ClaimMember& a,
                                const ClaimMember& b, const std::vector<ClaimGridCell>& cells, double currentAgeA,
                                double currentAgeB, const ClaimCaps& caps) {
  const std::optional<ClaimGridCell> winner = bestCell(cells, caps);
  if (!winner) throw Error("The claim-age check has no results to compare yet.");
  // The 4 matches the four benchmarkOf calls below; adding or removing one means changing it too.
  SearchProgress progress(ctx, 4);
  ClaimBenchmarks out;
  out.winner = benchmarkOf(plan, ctx, a, b, winner->ageA, winner->ageB, progress);
  out.earliest = benchmarkOf(plan, ctx, a, b, 62, 62, progress);
  const double latestA = caps.maxAgeA ? std::min(70.0, *caps.maxAgeA) : 70;
  const double latestB = caps.maxAgeB ? std::min(70.0, *caps.maxAgeB) : 70;
  out.latest = benchmarkOf(plan, ctx, a, b, latestA, latestB, progress);
  out.today = benchmarkOf(plan, ctx, a, b, currentAgeA, currentAgeB, progress);
  // The absolute value keeps the band below the winner when the balance is negative: at -200,000
  // the hair is 1,000, so cells down to -201,000 count. The winner counts as well.
  const double hair = 0.005 * std::fabs(winner->terminalBalance);
  double nearMiss = winner->terminalBalance;
  for (const ClaimGridCell& c : cells) {
    if (!within(c, caps)) continue;
    if (c.terminalBalance >= winner->terminalBalance - hair) ++out.withinAHair;
    // Both ages must lie within six months of the winner's, compared in whole months to avoid
    // fractions of a year. The worst balance in that square sets the cost, which cannot go below
    // zero because nearMiss starts at the winner's.
    if (std::abs(claimMonths(c.ageA) - claimMonths(winner->ageA)) <= 6 &&
        std::abs(claimMonths(c.ageB) - claimMonths(winner->ageB)) <= 6)
      nearMiss = std::min(nearMiss, c.terminalBalance);
  }
  out.costOfSixMonths = winner->terminalBalance - nearMiss;
  return out;
}

QuickClaimSearch quickClaimSearch(const plan::Plan& plan, const SearchContext& ctx, const ClaimMember& a,
                                  const ClaimMember& b) {
  // Looks people up by position, so `a` must be the plan's first individual and `b` the second.
  auto deathAgeOf = [&](size_t k) -> std::optional<double> {
    if (plan.individuals.size() <= k) return std::nullopt;
    const auto le = projectedLifeExpectancy(plan.individuals[k], ctx.refData, ctx.currentYear);
    return le ? std::optional<double>(le->deathAge) : std::nullopt;
  };
  const std::optional<double> deathA = deathAgeOf(0), deathB = deathAgeOf(1);
  // The benefit grid runs to the later of the two death ages. If either is unknown, A's age at the
  // end of the horizon stands in: start 2030, 30 years, born 1965 gives 95. The result is rounded
  // and held to 70 through 105 below.
  const double endAge =
      deathA && deathB ? std::max(*deathA, *deathB)
                       : static_cast<double>(plan.retirement.startYear + plan.retirement.horizonYears - a.birthYear);
  ssa::ClaimGridOptions options;
  options.granularity = "month";
  options.currentYear = ctx.currentYear;
  const std::optional<SurvivorClaimModel> death = survivorClaimModel(plan, a.birthYear, b.birthYear);
  if (death) {
    options.objective = "survivorWeighted";
    options.survivorWeights = death->weights;
  }
  // The grid takes a single rate, so the table's rate for the first plan year is applied
  // throughout; the projections afterwards work from the plan itself.
  const double cola = engine::rateForYearOffset(engine::rateTableOf(plan.retirement.socialSecurityCola), 0);
  const ssa::HouseholdClaimGrid grid =
      ssa::buildHouseholdClaimGrid({a.birthYear, a.pia, a.fra}, {b.birthYear, b.pia, b.fra}, cola,
                                   std::clamp(std::floor(endAge + 0.5), 70.0, 105.0), options);
  const ClaimCaps caps = claimCapsOf(death);
  const std::vector<ClaimPair> candidates = claimPairs(grid, std::nullopt, caps.maxAgeA, caps.maxAgeB);
  QuickClaimSearch out;
  // Returns the default result when the caps leave no pair, since front() below needs a ranked
  // run.
  if (candidates.empty()) return out;
  // Progress is silenced on a copy, leaving the caller's context and its callback untouched.
  SearchContext quiet = ctx;
  quiet.onProgress = nullptr;
  const RankedClaimPairs ranked =
      rankClaimPairsWithAscent(plan, quiet, a, b, candidates, grid, caps.maxAgeA, caps.maxAgeB);
  const EvaluatedPair& best = ranked.runs.front();
  out.ageA = best.pair.ageA;
  out.ageB = best.pair.ageB;
  out.terminalBalance = best.terminalBalance;
  out.candidatesSimulated = ranked.simulations;
  return out;
}

std::pair<double, double> currentClaimPair(const plan::Plan& plan, const ClaimMember& a, const ClaimMember& b) {
  auto ageOf = [&](const ClaimMember& m) {
    for (const plan::IncomeStream& stream : plan.income) {
      const auto* s = std::get_if<plan::RecurringIncome>(&stream.value);
      if (!s || s->id != m.streamId) continue;
      const auto age = ssa::streamClaimAge(
          s->ssaClaimAge ? std::optional<double>(static_cast<double>(*s->ssaClaimAge)) : std::nullopt,
          s->ssaClaimAgeMonths ? std::optional<double>(static_cast<double>(*s->ssaClaimAgeMonths)) : std::nullopt);
      // Falls back to whole years when the stream has no claim age: a 2032 start for someone born
      // in 1965 gives 67. The first recurring stream with the member's id decides, and 67 is also
      // used when none matches.
      return age.value_or(static_cast<double>(s->startYear - m.birthYear));
    }
    return 67.0;
  };
  return {ageOf(a), ageOf(b)};
}

}  // namespace vel::decisions
