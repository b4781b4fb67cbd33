// The stress story: the plan replayed from every start year of the built-in market
// record, and one of those retirements told year by year - one of the three worst
// starts, or a period the client names.
#include <algorithm>

#include "lib/text.hpp"
#include "refdata/care.hpp"
#include "risk/backtest.hpp"
#include "risk/history.hpp"
#include "risk/providers.hpp"
#include "whatif/stress.hpp"
#include "whatif/stress_text.hpp"

namespace vel::whatif {
namespace {

// Every story runs at 60 % stocks and 40 % bonds, the backtest's own default.
constexpr double kStocks = 0.6, kBonds = 0.4;

// The backtest, the record's year range and the note about missing early years all read this same
// series, so the years quoted match the years replayed. It needs at least one built-in series.
const risk::HistoricalReturnSeries& record() { return risk::historicalSeries().front(); }

// Hyphenated because the word "start" follows it in the story's naming tail. walkOrdinal has the
// unhyphenated form for labels, where "in this record" follows.
const char* ordinal(size_t index) {
  static const char* const kOrdinals[] = {"the worst", "the second-worst", "the third-worst"};
  return index < 3 ? kOrdinals[index] : "one of the worst";
}

const char* walkOrdinal(size_t index) {
  static const char* const kOrdinals[] = {"the worst", "the second worst", "the third worst"};
  return index < 3 ? kOrdinals[index] : "one of the worst";
}

// Keeps the years in which the spending policy fired, in their original order. Years without a
// change are dropped, so an empty result can mean either no guardrails or guardrails that stayed
// quiet; setsGuardrails tells the two apart.
std::vector<GuardrailYear> guardrailYears(const std::vector<risk::CohortPolicyYear>& years) {
  std::vector<GuardrailYear> out;
  for (const risk::CohortPolicyYear& y : years) {
    if (!y.fired) continue;
    GuardrailYear g;
    g.year = y.year;
    // Any fired rule other than "preservation" counts as a raise, so a new kind of cut would have
    // to be added here.
    g.raised = *y.fired != "preservation";
    // Planned spending is yearly and shown per month: 60,000 reads as 5,000. The amounts are in
    // the dollars of that year, which the text says because the figures of different years are not
    // directly comparable.
    if (y.plannedSpend)
      g.detail = "to " + formatMoney(*y.plannedSpend / 12) + "/mo, with the portfolio at " + formatMoney(y.portfolio) +
                 " (" + std::to_string(y.year) + " dollars)";
    out.push_back(std::move(g));
  }
  return out;
}

bool setsGuardrails(const std::vector<risk::CohortPolicyYear>& years) {
  // What counts is that a planned amount is present, not its size, and one such year is enough.
  return std::any_of(years.begin(), years.end(), [](const risk::CohortPolicyYear& y) { return y.plannedSpend; });
}

// Reads setsGuardrails and guardrailYears from the story, so both must be filled before it is
// called, as fullStory and partialStory do.
std::string guardrailClause(const StressStory& s) {
  if (!s.setsGuardrails) return "this plan's spending policy sets no guardrails";
  std::vector<std::string> years;
  for (const GuardrailYear& g : s.guardrailYears) years.push_back(std::to_string(g.year));
  return "the guardrails asked for a change in " +
         (years.empty() ? std::string("no years") : stress_text::joined(years));
}

// Tells a retirement that the record covers for the whole horizon. Essential spending and the
// portfolio are judged separately, since the portfolio can run out while other income still covers
// the essentials.
StressStory fullStory(const risk::BacktestCohort& c, std::string namingTail) {
  StressStory s;
  s.startYear = c.startYear;
  s.namingTail = std::move(namingTail);
  // A cohort whose yearly policy was not captured becomes an empty list and would read as having
  // no guardrails and no ending balance. stressStory therefore requests capture for the starts it
  // may tell.
  const std::vector<risk::CohortPolicyYear> years = c.policyByYear.value_or(std::vector<risk::CohortPolicyYear>{});
  s.setsGuardrails = setsGuardrails(years);
  s.guardrailYears = guardrailYears(years);
  // If a breach is flagged without a year, the start year stands in, so the sentence still has a
  // date.
  const std::string essentials = c.floorHeld ? "Essential spending stayed covered every year."
                                             : "Essential spending fell short from " +
                                                   std::to_string(c.floorBreachYear.value_or(c.startYear)) + ".";
  s.cardLine = c.portfolioLasted
                   ? "The portfolio lasted the full horizon."
                   : "The portfolio was exhausted in " + std::to_string(c.depletionYear.value_or(c.startYear)) + ".";
  s.outcome = essentials + " " + s.cardLine;
  s.balanceLine =
      years.empty() ? "No ending balance was captured." : "Ending balance " + formatMoney(years.back().portfolio) + ".";
  s.summary =
      "Starting in " + std::to_string(c.startYear) + ", " + guardrailClause(s) + ". " +
      (c.floorHeld ? std::string("Essentials stayed covered")
                   : "Essentials fell short from " + std::to_string(c.floorBreachYear.value_or(c.startYear))) +
      "; " +
      (c.portfolioLasted ? std::string("the portfolio lasted the horizon")
                         : "the portfolio was exhausted in " + std::to_string(c.depletionYear.value_or(c.startYear))) +
      ".";
  const int64_t first = record().rows.front().year;
  // Applies when working years before this retirement reach back past the record. Those years
  // reuse the first recorded year, and the reader is told so.
  if (c.preRetirementYearsBeforeRecord > 0)
    s.recordNote = "The record begins in " + std::to_string(first) + ", so " +
                   std::to_string(c.preRetirementYearsBeforeRecord) +
                   " of the years before this retirement have no history of their own and are run at " +
                   std::to_string(first) + "’s returns and inflation.";
  return s;
}

// Tells a retirement that the record covers in part. A shortfall or depletion already observed is
// stated as fact, but a portfolio still holding money is given as a balance, with no claim that it
// lasted.
StressStory partialStory(const risk::PartialCohort& c, std::string namingTail, int64_t horizonYears) {
  StressStory s;
  s.startYear = c.startYear;
  s.namingTail = std::move(namingTail);
  s.unfinished = true;
  s.setsGuardrails = setsGuardrails(c.policyByYear);
  s.guardrailYears = guardrailYears(c.policyByYear);
  const std::string covered = std::to_string(c.coveredYears);
  s.outcome =
      (c.floorBreachYear ? "Essential spending fell short from " + std::to_string(*c.floorBreachYear) + "."
                         : std::string("Essential spending stayed covered through the years the record covers.")) +
      " " +
      (c.depletionYear ? "The portfolio was exhausted in " + std::to_string(*c.depletionYear) + "."
                       : "The portfolio still held " + formatMoney(c.balanceAtEnd) + " when the record ran out.");
  s.cardLine = "Observed for " + covered + " years";
  s.balanceLine = c.policyByYear.empty()
                      ? "No ending balance was captured."
                      : "Balance when the record ends " + formatMoney(c.policyByYear.back().portfolio) + ".";
  s.unfinishedNotice = " It covers the first " + covered + " years of a retirement starting here — history through " +
                       std::to_string(c.lastRecordedYear) + ", not the " + std::to_string(horizonYears) +
                       " this plan runs for. What follows is those years and no further: it says what the plan did, "
                       "not whether the money lasted.";
  s.summary = "Starting in " + std::to_string(c.startYear) + ", " + guardrailClause(s) +
              ". The record covers the first " + covered +
              " years of that retirement and no further, so whether the money lasted is not something this says.";
  return s;
}

}  // namespace

// Lists the named periods that fit the record for this plan's horizon. The full flag matters
// later: it decides whether stressStory replays a period as a complete cohort or a partial one.
StressRecord stressStoryRecord(const plan::Plan& plan) {
  const risk::HistoricalReturnSeries& series = record();
  StressRecord out;
  out.first = series.rows.front().year;
  out.last = series.rows.back().year;
  out.label = series.label;
  for (const refdata::EpisodeInRange& e : refdata::episodesInRange(out.first, out.last, plan.retirement.horizonYears)) {
    StressEpisode ep;
    ep.id = e.episode->id;
    ep.name = e.episode->name;
    ep.anchorYear = e.episode->anchorYear;
    ep.rangeLabel = e.episode->rangeLabel;
    ep.full = e.full;
    ep.blurb = e.episode->blurb;
    const bool published = e.episode->dateBasis == refdata::HistoricalEpisodeDateBasis::published;
    // Says whether the dates are a published source's or the app's own reading, so the latter
    // isn't presented as a citation. A missing source leaves the name blank.
    ep.sourceLine = e.episode->anchorReason + " Dates " +
                    (published ? "as published by" : "are this app's characterisation, against") + " " +
                    (e.source ? e.source->name : std::string()) + ".";
    out.episodes.push_back(std::move(ep));
  }
  return out;
}

// Runs one backtest that serves both modes, then tells a single story from it. The record and the
// labels for the worst starts are filled in either mode, so the client can offer choices even when
// no story results.
StressStoryAnswer stressStory(const plan::Plan& plan, const decisions::SearchContext& ctx, StressStoryMode mode,
                              int64_t worstIndex, const std::optional<std::string>& episodeId) {
  StressStoryAnswer out;
  out.record = stressStoryRecord(plan);
  out.runLine = "Run at 60/40 stocks/bonds against the " + out.record.label + " record.";
  risk::BacktestOptions options;
  options.allocation = risk::AssetMix{.stocks = kStocks, .bonds = kBonds, .cash = 0};
  options.currentYear = ctx.currentYear;
  // Three is also the limit in the label loop, the clamp below and the ordinal tables. Raising it
  // means changing them all.
  options.capturePolicyForWorst = 3;
  // Periods must be sorted into the two lists before the run, because the story lookups below
  // search the complete cohorts for one kind and the partial cohorts for the other.
  for (const StressEpisode& e : out.record.episodes)
    (e.full ? options.capturePolicyForYears : options.partialStartYears).push_back(e.anchorYear);
  risk::ProjectionInputs inputs;
  inputs.refData = ctx.refData;
  inputs.risk = risk::builtInProjectionRisk();
  const risk::BacktestResult r = risk::runCohortBacktest(plan, inputs, record(), options);
  for (size_t i = 0; i < r.worstCohorts.size() && i < 3; ++i) {
    out.worstStartYears.push_back(r.worstCohorts[i].startYear);
    out.worstLabels.push_back("Walk the " + std::to_string(r.worstCohorts[i].startYear) + " start, " + walkOrdinal(i) +
                              " in this record");
  }
  if (mode == StressStoryMode::worst) {
    if (r.worstCohorts.empty()) {
      out.noStoryText =
          "The record does not hold a run long enough for this plan’s horizon, so there is no start-year to walk.";
      return out;
    }
    // The empty case has returned already, which matters because size() - 1 would wrap around at
    // zero. An index of 7 with three cohorts becomes 2, and a negative one becomes 0.
    const size_t i =
        static_cast<size_t>(std::clamp<int64_t>(worstIndex, 0, std::min<int64_t>(2, r.worstCohorts.size() - 1)));
    out.story = fullStory(r.worstCohorts[i], std::string(" — ") + ordinal(i) + " start in this record for this plan.");
    return out;
  }
  // Points into out.record.episodes, so that list must not change while the pointer is in use.
  const StressEpisode* episode = nullptr;
  for (const StressEpisode& e : out.record.episodes)
    if (episodeId && e.id == *episodeId) episode = &e;
  if (!episode) {
    out.noStoryText = "Pick a period above to walk it.";
    return out;
  }
  const std::string tail = " — " + episode->name + ", " + episode->rangeLabel + ".";
  if (episode->full) {
    // The start year alone is not enough: the cohort must also have its yearly policy captured, or
    // the story would lack its guardrails and balance.
    for (const risk::BacktestCohort& c : r.cohorts)
      if (c.startYear == episode->anchorYear && c.policyByYear) out.story = fullStory(c, tail);
  } else {
    for (const risk::PartialCohort& c : r.partialCohorts)
      if (c.startYear == episode->anchorYear) out.story = partialStory(c, tail, plan.retirement.horizonYears);
  }
  // Covers a known period for which the backtest returned no usable cohort, so the answer still
  // has either a story or a text.
  if (!out.story) out.noStoryText = "Pick a period above to walk it.";
  return out;
}

}  // namespace vel::whatif
