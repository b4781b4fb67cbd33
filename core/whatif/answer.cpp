/*
 * Turns a plan and a list of changes into a before-and-after answer. Control runs from the
 * baseline projection, made once and kept with its year, reference data and lever limits, to a
 * second projection of the changed plan, then to a verdict and a set of differences. Both
 * projections go through the same calls with the same inputs, so what differs between them comes
 * from the plan alone. Failures of the origin check or of a projection come back as results with
 * an error text. The remaining functions turn those figures into short texts or measure them
 * against a saved stamp.
 */
#include "whatif/answer.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "lib/error.hpp"
#include "lib/text.hpp"
#include "projection/compile.hpp"
#include "risk/providers.hpp"
#include "rules/benefits/rmd.hpp"
#include "whatif/levers.hpp"

namespace vel::whatif {

// Exceptions from compiling or simulating pass through to the caller; the what-if paths here catch
// them and turn them into error text.
engine::SimulationResult projectFor(const plan::Plan& plan, const refdata::RefDataHandle& refData, int64_t year) {
  const engine::EnginePlan compiled = engine::compilePlan(plan);
  engine::SimulateOptions options;
  options.currentYear = year;
  options.validateInput = false;
  options.refData = refData;
  options.policyNoteFigures = false;
  risk::attachProjectionRisk(options, compiled, risk::builtInProjectionRisk());
  return engine::simulate(compiled, options);
}

namespace {

struct Youngest {
  int64_t birthYear = 0;
  std::string name;
};

// The individual with the latest birth year; the first in the plan's order on a tie.
Youngest youngestPerson(const plan::Plan& plan) {
  Youngest y;
  bool found = false;
  for (const plan::Individual& p : plan.individuals) {
    const auto year = engine::yearOfDate(p.dateOfBirth);
    // People whose birth date gives no year are skipped. If nobody is left, the birth year stays 0
    // and the name empty, so an age derived from it equals the calendar year.
    if (!year) continue;
    if (!found || *year > y.birthYear) {
      y = {*year, p.name};
      found = true;
    }
  }
  return y;
}

// When error is set, the other fields may still hold their defaults, so error has to be tested
// before any of them is read.
struct Baseline {
  std::optional<std::string> error;
  WhatIfOutcome outcome;
  LeverOptions levers;
  int64_t year = 0;
};

Baseline baselineFor(const plan::Plan& plan, const refdata::RefDataHandle& refData, const WhatIfOptions& options) {
  Baseline b;
  const int64_t origin = options.originYear;
  b.year = options.currentYear.value_or(origin);
  // Without a current year the projection starts from the origin itself, so there is nothing to
  // compare. With one, a mismatch ends here, before any projection is run.
  if (options.currentYear) {
    const int64_t first = planFirstSimulatedYear(plan, *options.currentYear);
    if (first != origin) {
      b.error = "What-If origin " + std::to_string(origin) + " does not match the first simulated year " +
                std::to_string(first) + " for " + std::to_string(*options.currentYear) + ".";
      return b;
    }
  }
  b.levers.originYear = origin;
  // A null handle is replaced by the bundled data first, because the limit below reads through the
  // handle and the scenario projection reuses it.
  b.levers.refData = refData ? refData : refdata::bundledRefData();
  // The caller's limit wins, then the one in the reference data, then the built-in default.
  b.levers.qlacPremiumLimit =
      options.qlacPremiumLimit
          ? *options.qlacPremiumLimit
          : b.levers.refData->typed.federal.qlacPremiumLimit.value_or(benefits::kDefaultQlacPremiumLimit);
  try {
    b.outcome = whatIfSide(plan, projectFor(plan, b.levers.refData, b.year));
  } catch (const std::exception& e) { b.error = e.what(); }
  return b;
}

WhatIfResult failed(std::string error) {
  WhatIfResult r;
  r.ok = false;
  r.error = std::move(error);
  return r;
}

// Ends in one of three ways: an error text, a list of refusals from applying the changes, or a
// full answer. The baseline is only read, so one can serve many change lists.
WhatIfResult answerAgainst(const plan::Plan& plan, const Baseline& base,
                           const std::vector<plan::WhatIfChange>& changes) {
  if (base.error) return failed(*base.error);
  ProjectedChanges projected = projectChanges(plan, changes, base.levers);
  if (!projected.ok) {
    WhatIfResult r;
    r.ok = false;
    r.refusals = std::move(projected.refusals);
    return r;
  }
  WhatIfAnswer answer;
  answer.baseline = base.outcome;
  try {
    // No change leaves the plan as it is, and the projection gives the same result twice.
    answer.scenario = changes.empty()
                          ? base.outcome
                          : whatIfSide(*projected.plan, projectFor(*projected.plan, base.levers.refData, base.year));
  } catch (const std::exception& e) { return failed(e.what()); }
  const VerdictLine v = whatIfVerdict(answer.baseline, answer.scenario, changes.size());
  answer.verdict = v.verdict;
  answer.verdictLine = v.verdictLine;
  const WhatIfOutcome& b = answer.baseline;
  const WhatIfOutcome& s = answer.scenario;
  // Needs a depletion age on both sides. Running out at 84 before and 88 after gives 4; if either
  // side lasts the whole plan there is no number to give.
  answer.delta.yearsOfMoney =
      b.depletionAge && s.depletionAge ? std::optional<int64_t>(*s.depletionAge - *b.depletionAge) : std::nullopt;
  // Each difference is scenario minus baseline, so a positive tax figure means more tax paid.
  answer.delta.terminalBalance = s.terminalBalance - b.terminalBalance;
  answer.delta.peakNetWorth = s.peakNetWorth - b.peakNetWorth;
  answer.delta.totalTaxesPaid = s.totalTaxesPaid - b.totalTaxesPaid;
  WhatIfResult r;
  r.ok = true;
  r.answer = std::move(answer);
  return r;
}

}  // namespace

WhatIfResult answerWhatIf(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                          const std::vector<plan::WhatIfChange>& changes, const WhatIfOptions& options) {
  return answerAgainst(plan, baselineFor(plan, refData, options), changes);
}

std::vector<WhatIfResult> answerWhatIfs(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                        const std::vector<std::vector<plan::WhatIfChange>>& changeLists,
                                        const WhatIfOptions& options) {
  const Baseline base = baselineFor(plan, refData, options);
  std::vector<WhatIfResult> out;
  out.reserve(changeLists.size());
  // Results keep the order of the lists. A scenario projection that throws fails only its own
  // entry, while a failed baseline gives every entry the same error.
  for (const auto& changes : changeLists) out.push_back(answerAgainst(plan, base, changes));
  return out;
}

MoneyLasts computeMoneyLasts(const plan::Plan& plan, const engine::SimulationResult& result) {
  const Youngest y = youngestPerson(plan);
  MoneyLasts m;
  m.lastedFullProjection = result.summary.moneyLastedFullHorizon;
  // With no projected years, the plan's start year stands in for the last one.
  const int64_t last = result.yearResults.empty() ? plan.retirement.startYear : result.yearResults.back().year;
  m.year = m.lastedFullProjection ? last : result.summary.terminalYear;
  m.age = m.year - y.birthYear;
  m.personName = y.name;
  return m;
}

WhatIfOutcome whatIfSide(const plan::Plan& plan, const engine::SimulationResult& result) {
  const Youngest y = youngestPerson(plan);
  WhatIfOutcome o;
  const engine::SimulationSummary& s = result.summary;
  // An absent depletion age means the money lasted; the verdict and the stamp comparison both rely
  // on that.
  if (!s.moneyLastedFullHorizon) o.depletionAge = s.terminalYear - y.birthYear;
  o.horizonAge =
      (result.yearResults.empty() ? plan.retirement.startYear : result.yearResults.back().year) - y.birthYear;
  o.terminalBalance = s.terminalBalance;
  o.peakNetWorth = s.peakNetWorth;
  o.totalTaxesPaid = s.totalTaxesPaid;
  o.netWorthByYear.reserve(result.yearResults.size());
  for (const engine::YearResult& r : result.yearResults)
    o.netWorthByYear.push_back(NetWorthPoint{r.year, r.year - y.birthYear, r.endingNetWorth});
  o.moneyLasts = computeMoneyLasts(plan, result);
  return o;
}

VerdictLine whatIfVerdict(const WhatIfOutcome& b, const WhatIfOutcome& s, size_t changeCount) {
  using V = WhatIfVerdict;
  auto age = [](const std::optional<int64_t>& a) { return std::to_string(*a); };
  // Tested first, because an empty list copies the baseline and would otherwise be judged as a
  // real change.
  if (changeCount == 0) return {V::unchanged, "Add a change to see the story."};
  const bool bLasts = !b.depletionAge, sLasts = !s.depletionAge;
  if (bLasts && !sLasts)
    // Whether any one change alone would break it is not tested, so the line does not say.
    return {V::stress, std::string(changeCount == 1 ? "This change makes" : "These changes make") +
                           " the money run out at " + age(s.depletionAge) + "."};
  if (!bLasts && !sLasts) {
    if (*s.depletionAge == *b.depletionAge)
      return {V::sameStress, "The plan already ran short at " + age(b.depletionAge) + ", and this does not move that."};
    if (*s.depletionAge < *b.depletionAge)
      return {V::sameStress, "The plan already ran short, and this brings it forward to " + age(s.depletionAge) + "."};
    return {V::sameStress, "The plan already ran short, and this pushes it out to " + age(s.depletionAge) + "."};
  }
  // The scenario must last here, since the case where both sides run out has already returned.
  if (!bLasts)
    return {V::works, "The money now lasts the whole plan, where before it ran out at " + age(b.depletionAge) + "."};
  // Both sides last from here on, so only the end balance separates them. From a base of
  // $2,000,000 the threshold is $10,000: a gain of $12,000 is a trade-off, one of $8,000 is
  // absorbed.
  const double change = s.terminalBalance - b.terminalBalance;
  if (isMeaningfulDelta(change, b.terminalBalance)) {
    // The formatted amount carries no sign, so the wording has to give the direction.
    if (change < 0)
      return {V::tradeOff, "The money still lasts, and the end balance is " + formatCompactDollars(change) +
                               " lower. A price, not a cliff."};
    return {V::tradeOff, "The money still lasts, and the end balance is " + formatCompactDollars(change) + " higher."};
  }
  return {V::works, "The plan absorbs this \u2014 what is left at the end barely moves."};
}

std::string formatMoneyLasts(const MoneyLasts& m) {
  const std::string who =
      m.personName.empty() ? "age " + std::to_string(m.age) : m.personName + " " + std::to_string(m.age);
  return std::string(m.lastedFullProjection ? "Through " : "Runs out ") + std::to_string(m.year) + " (" + who + ")";
}

std::string formatCompactDollars(double amount) {
  // Infinite and NaN amounts are shown as zero.
  const double a = std::isfinite(amount) ? std::fabs(amount) : 0;
  // The switch to millions comes a little early, so 999,500 reads $1.00M instead of rounding up to
  // a thousand K.
  if (a >= 999500) return "$" + toFixed(a / 1e6, 2) + "M";
  if (a >= 1000) return dollarsPlain(a / 1000) + "K";
  return dollarsPlain(a);
}

bool isMeaningfulDelta(double difference, double base) {
  // The $1,000 floor governs up to a base of $200,000, where 0.5 % takes over. The base counts by
  // size, so a negative one works alike.
  return std::fabs(difference) >= std::max(1000.0, 0.005 * std::fabs(base));
}

DeltaPhrase deltaPhrase(double difference, double base, bool higherIsBetter) {
  if (!isMeaningfulDelta(difference, base)) return {"about the same", DeltaTone::flat};
  // Zero can't reach this point, as the threshold is at least 1,000. For taxes, where lower is
  // better, a difference of -5,000 on a base of 100,000 is lower and good.
  const bool good = higherIsBetter ? difference > 0 : difference < 0;
  return {formatCompactDollars(difference) + (difference < 0 ? " lower" : " higher"),
          good ? DeltaTone::good : DeltaTone::bad};
}

std::string verdictLabel(WhatIfVerdict verdict, std::optional<int64_t> depletionAge) {
  using V = WhatIfVerdict;
  // The age appears only for the two verdicts in which the scenario runs out; without an age they
  // fall through to the plain labels below.
  if (depletionAge && verdict == V::sameStress) return "Still runs short at " + std::to_string(*depletionAge);
  if (depletionAge && verdict == V::stress) return "Money runs short at " + std::to_string(*depletionAge);
  switch (verdict) {
    case V::unchanged: return "Your plan";
    case V::works: return "Works";
    case V::tradeOff: return "Trade-off";
    case V::stress: return "Stress";
    case V::sameStress: return "Same stress";
  }
  return "";
}

StampComparison compareWithStamp(const plan::WhatIfStamp& stamp, const std::string& planHash,
                                 const WhatIfOutcome& outcome) {
  StampComparison c;
  c.terminalMoved = outcome.terminalBalance - stamp.terminalBalance;
  // Positive means the money now runs out later: 88 in the stamp and 85 now gives -3. When only
  // one side has an age this stays empty, and one of the two flags below tells which way it
  // crossed.
  c.depletionMoved = outcome.depletionAge && stamp.depletionAge
                         ? std::optional<int64_t>(*outcome.depletionAge - *stamp.depletionAge)
                         : std::nullopt;
  c.brokeSince = !stamp.depletionAge && outcome.depletionAge;
  c.fixedSince = stamp.depletionAge && !outcome.depletionAge;
  // Figures compared to the cent: the stamp holds the numbers the answer wrote.
  const bool sameFigures = outcome.depletionAge == stamp.depletionAge &&
                           std::fabs(outcome.terminalBalance - stamp.terminalBalance) < 0.005 &&
                           std::fabs(outcome.peakNetWorth - stamp.peakNetWorth) < 0.005;
  c.kind =
      planHash == stamp.planHash && sameFigures ? StampComparisonKind::planUnchanged : StampComparisonKind::changed;
  return c;
}

std::string stampFigureLine(const plan::WhatIfStamp& stamp) {
  const std::string lasted =
      stamp.depletionAge ? "age " + std::to_string(*stamp.depletionAge) : std::string("the whole plan");
  return "Saved " + stamp.savedAt + ", when it said money lasted " + lasted +
         ". That figure is history, not an answer for today's plan.";
}

}  // namespace vel::whatif
