/*
 * Turns variants of one plan into comparable outcomes and names a winner among them. A plan is
 * edited, projected and reduced to a summary kept beside its option's key; the ranking answers
 * with a position, which is mapped back to that key. The break-even search wraps a loop round this
 * path, editing the plan for a trial value and having the caller's callback rebuild the options
 * each time. Living standards are solved apart from the ranking and reach the card as optional
 * input. Results are matched to options by position, so order must be kept throughout.
 */
#include "decisions/comparison.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "decisions/claim_edits.hpp"
#include "decisions/living_standard.hpp"
#include "lib/json_append.hpp"
#include "projection/compile_helpers.hpp"

namespace vel::decisions {

namespace {

// A dollar figure rounded as the page rounds it (half up) and written as a whole number.
std::string wholeDollars(double v) {
  std::string out;
  // Half up differs from std::round below zero: -2.5 becomes -2 here, not -3.
  appendJsNumberText(out, std::floor(v + 0.5));
  return out;
}

struct EffortText {
  const char* label;
  const char* note;  // nullptr: none
};

EffortText effortText(OptionEffort e) {
  switch (e) {
    case OptionEffort::one_time: return {"One-time election", nullptr};
    case OptionEffort::periodic_review:
      return {"Set once, worth revisiting if circumstances change",
              "Circumstances that would make it worth another look are usually stated in the comparison above."};
    case OptionEffort::ongoing_management:
      return {"Requires ongoing attention to keep working as modeled",
              "For example: re-running an optimizer as brackets or balances change, or active management of the "
              "position itself."};
  }
  return {"", nullptr};
}

}  // namespace

// Option order is part of the stamp, while a change that rounds to the same dollar is not: key a
// with 1000.4 and 200.5 gives "a:1000:201".
std::string comparisonStamp(const std::vector<KeyedOutcome>& options) {
  std::string stamp;
  for (size_t i = 0; i < options.size(); ++i) {
    if (i) stamp += '|';
    stamp += options[i].key + ':' + wholeDollars(options[i].summary.terminalBalance) + ':' +
             wholeDollars(options[i].summary.totalTax);
  }
  return stamp;
}

std::optional<std::string> rankedWinner(const std::vector<KeyedOutcome>& options) {
  std::vector<ComparedOption> compared;
  compared.reserve(options.size());
  // Must stay in the order of options, because the winner comes back as an index that is used to
  // look up the key.
  for (const KeyedOutcome& o : options) compared.push_back({o.summary, std::nullopt});
  const auto ranked = rankOutcomes(compared);
  if (!ranked) return std::nullopt;
  return options[ranked->winner].key;
}

BreakEvenSpec lifeExpectancyBreakEvenSpec(const plan::Plan& plan) {
  const int64_t start = plan.retirement.startYear;
  // With nobody in the plan, the birth year is set so that the age at the start is 65; a 30-year
  // horizon then ends at 95.
  const int64_t birthYear = plan.individuals.empty() ? start - 65 : engine::birthYearOf(plan.individuals.front());
  const auto endAge = static_cast<double>(start + plan.retirement.horizonYears - birthYear);
  BreakEvenSpec spec;
  spec.label = "life expectancy";
  spec.unit = "years";
  // Keeps the plan's own end age strictly inside the range: 95 gives 70 to 100, 68 gives 67 to
  // 100, and 104 gives 70 to 105.
  spec.lo = std::min(70.0, endAge - 1);
  spec.hi = std::max(100.0, endAge + 1);
  spec.resolution = 0.5;
  spec.apply = [birthYear, start](const plan::Plan& p, double value) {
    plan::Plan copy = p;
    // Horizons are whole years, so half-year trials round up: birth 1960, start 2025 and value
    // 95.5 give 31 years, the same as 96. The floor of 1 below keeps at least one year.
    const double years = std::floor(static_cast<double>(birthYear) + value - static_cast<double>(start) + 0.5);
    copy.retirement.horizonYears = static_cast<int64_t>(std::max(1.0, years));
    return copy;
  };
  return spec;
}

BreakEvenSpec returnBreakEvenSpec() {
  BreakEvenSpec spec;
  spec.label = "portfolio return";
  spec.unit = "percent";
  spec.lo = 0;
  spec.hi = 0.12;
  spec.resolution = 0.0005;
  spec.apply = [](const plan::Plan& p, double value) {
    plan::Plan copy = p;
    // Replaces the whole schedule, so a target return that varies by year is flattened for the
    // trial.
    plan::ConstantRate rate;
    rate.ratePerYear = value;
    copy.retirement.targetReturn = plan::RateSchedule{rate};
    return copy;
  };
  return spec;
}

double constantTargetReturn(const plan::Plan& plan) {
  const auto* c = std::get_if<plan::ConstantRate>(&plan.retirement.targetReturn.value);
  return c ? c->ratePerYear : 0;
}

BreakEvenResult findBreakEven(const plan::Plan& base, const BreakEvenSpec& spec, const RebuildOptions& rebuild) {
  auto winnerAt = [&](double value) { return rankedWinner(rebuild(spec.apply(base, value))); };
  BreakEvenResult out;
  const std::optional<std::string> atLo = winnerAt(spec.lo);
  const std::optional<std::string> atHi = winnerAt(spec.hi);
  if (!atLo || !atHi) return out;  // no value, no winners, no rankings
  out.winnerAtLo = *atLo;
  out.winnerAtHi = *atHi;
  // The two end rankings count towards the cap, leaving at most 22 midpoints.
  out.iterations = 2;
  if (*atLo == *atHi) return out;
  double lo = spec.lo, hi = spec.hi;
  // The resolution normally ends the loop first: 0 to 0.12 at 0.0005 takes 8 halvings, 10 rankings
  // in all.
  while (hi - lo > spec.resolution && out.iterations < kBreakEvenMaxRankings) {
    const double mid = (lo + hi) / 2;
    const std::optional<std::string> w = winnerAt(mid);
    ++out.iterations;
    if (!w) break;
    // Any winner other than the low end's moves hi, so with three or more options the search
    // closes in on where the low end's winner loses its lead.
    if (*w == *atLo) lo = mid;
    else hi = mid;
  }
  out.value = (lo + hi) / 2;
  return out;
}

std::vector<ClaimAgeRun> simulateClaimAges(const plan::Plan& plan, const SearchContext& ctx,
                                           const std::string& streamId, const std::vector<double>& ages) {
  const std::optional<ClaimMember> member = claimMemberOf(plan, streamId);
  if (!member) return {};
  SearchProgress progress(ctx, static_cast<int64_t>(ages.size()));
  std::vector<ClaimAgeRun> out;
  out.reserve(ages.size());
  for (double age : ages) {
    // Each run edits the original plan, so one age's claim never carries into the next. The
    // initializers follow the field order of ClaimAgeRun, with the summary filled in once the plan
    // exists.
    ClaimAgeRun run{age, {}, withClaimAgesFor(plan, {{&*member, age}})};
    run.summary = summarize(projectCandidate(run.plan, ctx, progress));
    out.push_back(std::move(run));
  }
  return out;
}

std::vector<KeyedOutcome> claimAgeComparison(const plan::Plan& plan, const SearchContext& ctx,
                                             const std::string& streamId, const std::vector<ClaimAgeChoice>& options) {
  std::vector<double> ages;
  for (const ClaimAgeChoice& o : options) ages.push_back(o.age);
  const std::vector<ClaimAgeRun> runs = simulateClaimAges(plan, ctx, streamId, ages);
  std::vector<KeyedOutcome> out;
  // Bounded by runs, not options: an unknown stream gives no runs and so an empty result.
  for (size_t k = 0; k < runs.size(); ++k) out.push_back({options[k].key, runs[k].summary});
  return out;
}

std::vector<std::optional<LivingStandard>> solveOptionStandards(const std::vector<plan::Plan>& plans,
                                                                const SearchContext& ctx,
                                                                double terminalFloorTodayDollars,
                                                                double sharedLivingFactor) {
  std::vector<std::optional<LivingStandard>> out;
  out.reserve(plans.size());
  SearchContext quiet = ctx;
  // Only the callback is dropped from the copy, so the solver's inner steps don't mix with the
  // count of one step per plan.
  quiet.onProgress = nullptr;
  SearchProgress progress(ctx, static_cast<int64_t>(plans.size()));
  for (const plan::Plan& p : plans) {
    progress.checkpoint();
    // A stop has to end the whole batch, so it is caught ahead of the general handler and
    // rethrown; other standard exceptions cost only this plan its result.
    try {
      const double factor = p.individuals.size() >= 2 ? sharedLivingFactor : 1;
      const LivingStandardResult r = solveLivingStandard(p, quiet, factor, terminalFloorTodayDollars);
      out.push_back(LivingStandard{r.householdYear1Today, r.floorInfeasible});
    } catch (const SearchStopped&) { throw; } catch (const std::exception&) {
      out.push_back(std::nullopt);  // this option alone has no standard
    }
    progress.step();
  }
  return out;
}

std::optional<OptionRanking> buildOptionRanking(const std::vector<RankingInput>& options) {
  if (options.size() < 2) return std::nullopt;
  OptionRanking out;
  if (options.size() > kRankingMaxOptions) {
    out.refusal = "buildOptionRanking supports at most 6 options, got " + std::to_string(options.size());
    out.materialityNote = std::string(materialityNote(out.materiality));
    return out;
  }
  double lowest = 0, highest = 0, scale = 0;
  for (size_t i = 0; i < options.size(); ++i) {
    const RankingInput& o = options[i];
    RankedOption card;
    card.key = o.key;
    card.label = o.label;
    // The size check above limits i to 5, so the letters run from A to F.
    card.optionLabel = std::string("Option ") + static_cast<char>('A' + i);
    card.cost.totalCost = netTaxCost(o.summary);
    // Spending stays unset when the floor can't be met, even though the solve returned a figure.
    if (o.standard && !o.standard->floorInfeasible) card.cost.monthlySpending = o.standard->householdYear1Today / 12;
    card.fit = o.fit;
    card.effort = o.effort;
    const EffortText effort = effortText(o.effort);
    card.effortLabel = effort.label;
    if (effort.note) card.effortNote = effort.note;
    const double cost = card.cost.totalCost;
    // The first cost seeds both bounds; starting from the initial 0 would stretch the spread of 50
    // and 80 from 30 to 80.
    lowest = i ? std::min(lowest, cost) : cost;
    highest = i ? std::max(highest, cost) : cost;
    // Uses magnitudes so that negative costs count too: -100 and 300 give a spread of 400 over a
    // scale of 300.
    scale = std::max(scale, std::fabs(cost));
    out.options.push_back(std::move(card));
  }
  // The spread of the costs against the largest of them, graded as a lead is.
  const std::optional<double> relative = scale > 0 ? std::optional<double>((highest - lowest) / scale) : std::nullopt;
  // When every cost is 0 there is no ratio, and nullopt is graded instead of dividing by zero.
  out.materiality = materialityOf(relative, false);
  out.materialityNote = std::string(materialityNote(out.materiality));
  return out;
}

}  // namespace vel::decisions
