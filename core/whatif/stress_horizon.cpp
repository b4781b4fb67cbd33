// Stress tests that move the plan's years: a longer life, an earlier retirement, a gap
// in pay while working and a decade of high inflation into retirement.
#include <algorithm>
#include <cmath>

#include "decisions/retirement_timing.hpp"
#include "lib/calendar.hpp"
#include "lib/error.hpp"
#include "lib/schedule.hpp"
#include "lib/text.hpp"
#include "projection/compile.hpp"
#include "projection/compile_helpers.hpp"
#include "whatif/stress.hpp"
#include "whatif/stress_text.hpp"

namespace vel::whatif {
namespace {

using stress_text::counted;

// The longest horizon a plan may hold (the plan schema's bound on horizonYears).
constexpr int64_t kMaxHorizonYears = 60;

// The terminal year is read as the year the money ran out, and only when the summary says the
// money did not last. A run that lasts gives no year, so its terminal year can't be mistaken for a
// shortfall.
std::optional<int64_t> shortfallYearOf(const engine::SimulationResult& r) {
  if (r.summary.moneyLastedFullHorizon) return std::nullopt;
  return r.summary.terminalYear;
}

// The phrase in what completes the sentence, so it has to read on from "projected", as in "with a
// longer horizon". The exception's own message follows the colon.
std::string failedSentence(const char* what, const std::exception& e) {
  return std::string("This plan could not be projected ") + what + ": " + e.what();
}

// Begins with a space and a dash because exhaustedText adds it straight after the year.
// longevityExtension builds its own tail, since it also names the age.
const char* const kIncomeAloneTail = " — remaining years would rely on income alone (SS, pension, etc).";

// "Investments would be exhausted in <year><tail>" when the run ran short.
std::optional<std::string> exhaustedText(std::optional<int64_t> year, const std::string& tail) {
  // Passing the empty case through lets callers assign the result directly: a run that lasted
  // leaves shortfallText unset.
  if (!year) return std::nullopt;
  return "Investments would be exhausted in " + std::to_string(*year) + tail;
}

// Asks the engine for the category instead of reading the stream's own field, so a pay gap hits
// the streams the engine counts as employment.
bool isEmployment(const plan::RecurringIncome& s) {
  return engine::incomeCategoryOf(s) == engine::IncomeCategory::employment;
}

// A jointly attributed stream matches neither primary nor spouse, so it is interrupted only when
// the shock covers both people.
bool attributedToChosen(const plan::RecurringIncome& s, IncomeShockWho who) {
  switch (who) {
    case IncomeShockWho::both: return true;
    case IncomeShockWho::primary: return s.attributedTo == plan::OwnerId::primary;
    case IncomeShockWho::spouse: return s.attributedTo == plan::OwnerId::spouse;
  }
  return false;
}

// Employee money and employer match are added together over the whole run, so the difference
// between two runs includes the match that went with the lost pay.
double contributionsOf(const engine::SimulationResult& r) {
  double sum = 0;
  for (const engine::YearResult& y : r.yearResults)
    for (const household::ContributionRow& c : y.trace.contributionDetail)
      sum += c.employeeAmount + c.employerMatchAmount;
  return sum;
}

double penaltiesOf(const engine::SimulationResult& r) {
  double sum = 0;
  for (const engine::YearResult& y : r.yearResults) sum += y.tax.earlyWithdrawalPenalty;
  return sum;
}

}  // namespace

// Lengthens the horizon until the youngest person reaches targetAge and projects the saved and the
// longer plan side by side. The two early returns handle requests that add no years, so neither
// projection is run for them.
LongevityAnswer longevityExtension(const plan::Plan& plan, const decisions::SearchContext& ctx, int64_t targetAge) {
  LongevityAnswer out;
  int64_t youngestBirth = 0;
  // The latest birth year belongs to the youngest person, who decides how long the plan has to
  // last.
  for (const plan::Individual& p : plan.individuals) youngestBirth = std::max(youngestBirth, engine::birthYearOf(p));
  const int64_t start = plan.retirement.startYear;
  const int64_t wantedEnd = youngestBirth + targetAge;
  // Both the first and last year count, hence the one added. With a birth year of 1965, age 95 and
  // a start in 2030, the wanted end is 2060 and the horizon is 31 years; a saved horizon of 30
  // ends in 2059.
  const int64_t wanted = wantedEnd - start + 1;
  const int64_t saved = plan.retirement.horizonYears;
  const int64_t savedEnd = start + saved - 1;
  const std::string age = std::to_string(targetAge);
  if (wanted <= saved) {
    out.status = StressStatus::nothing;
    out.text = "Your plan's current horizon already reaches age " + age +
               " for its youngest individual — nothing to extend at this age.";
    return out;
  }
  // A plan holds at most sixty years; asking for more is answered at sixty and said.
  const int64_t extended = std::min(wanted, kMaxHorizonYears);
  // The wanted horizon is longer than the saved one here, so this holds only when the saved plan
  // is already at the limit. With 60 saved and 65 wanted, the extension is cut to 60 and adds
  // nothing.
  if (extended <= saved) {
    out.status = StressStatus::nothing;
    out.text = "Your plan already runs the longest horizon a plan can hold (" + std::to_string(kMaxHorizonYears) +
               " years, ending " + std::to_string(savedEnd) + "), so it cannot be extended to age " + age + ".";
    return out;
  }
  try {
    // The horizon is changed on a copy. Both runs use the same context, so differences between
    // them come from the added years alone.
    plan::Plan longer = plan;
    longer.retirement.horizonYears = extended;
    const engine::SimulationResult base = decisions::projectCandidate(plan, ctx);
    const engine::SimulationResult ext = decisions::projectCandidate(longer, ctx);
    LongevityResult r;
    r.targetAge = targetAge;
    r.baselineHorizonYears = saved;
    r.baselineEndYear = savedEnd;
    r.extendedHorizonYears = extended;
    r.extendedEndYear = start + extended - 1;
    // Set when the limit cut the request short, for example 65 years wanted and 60 run. The text
    // then has to say which years go untested.
    r.capped = extended < wanted;
    r.baselineMoneyLasted = base.summary.moneyLastedFullHorizon;
    r.extendedMoneyLasted = ext.summary.moneyLastedFullHorizon;
    r.baselineTerminalBalance = base.summary.terminalBalance;
    r.extendedTerminalBalance = ext.summary.terminalBalance;
    // Taken from the longer run, so it may name a year inside the saved horizon if the saved plan
    // runs short too.
    r.firstShortfallYear = shortfallYearOf(ext);
    out.text = "Extending the horizon from " + std::to_string(saved) + " years (ending " + std::to_string(savedEnd) +
               ") to " + std::to_string(extended) + " years (ending " + std::to_string(r.extendedEndYear);
    // The previous piece leaves its parenthesis open. The capped wording closes it right after the
    // end year, the other one after the age, so both pieces must be edited together.
    out.text += r.capped ? "), the longest a plan can hold — the youngest turns " + age + " in " +
                               std::to_string(wantedEnd) + ", so the years after " + std::to_string(r.extendedEndYear) +
                               " are not tested:"
                         : ", when the youngest turns " + age + "):";
    out.shortfallText = exhaustedText(
        r.firstShortfallYear, " — remaining years to age " + age + " would rely on income alone (SS, pension, etc).");
    out.status = StressStatus::ok;
    out.result = r;
  } catch (const std::exception& e) {
    // The result is assigned as the last step of the try block, so a failed projection leaves it
    // empty and the answer carries just the status and the reason.
    out.status = StressStatus::failed;
    out.text = failedSentence("with a longer horizon", e);
  }
  return out;
}

// Compares the plan with a variant that retires yearsEarlier sooner. Requests that can't be placed
// between the current year and the planned start are answered in words before any projection runs.
ForcedRetirementAnswer forcedRetirement(const plan::Plan& plan, const decisions::SearchContext& ctx,
                                        int64_t yearsEarlier) {
  ForcedRetirementAnswer out;
  const int64_t start = plan.retirement.startYear;
  // True when even one year earlier would fall before the current year. If the current year is
  // 2026, a start in 2026 counts as retired, while a start in 2027 still leaves one year to test.
  out.alreadyRetired = start - 1 < ctx.currentYear;
  if (out.alreadyRetired) {
    out.status = StressStatus::nothing;
    out.text = "This plan already retires in " + std::to_string(start) +
               ", so there is no earlier date to test — retiring sooner would mean a year that has already passed. "
               "This stress test becomes useful on a plan whose retirement is still ahead of it.";
    return out;
  }
  // Landing exactly on the current year is allowed. With a start in 2030 and a current year of
  // 2026, four years sooner is accepted and five is refused; zero and negative values are refused
  // as well.
  if (yearsEarlier <= 0 || start - yearsEarlier < ctx.currentYear) {
    out.status = StressStatus::nothing;
    out.text = "Retiring " + counted(yearsEarlier, "year", "years") +
               " sooner would land before today — pick a smaller number, or this isn't a scenario this plan can model "
               "yet.";
    return out;
  }
  const int64_t earlier = start - yearsEarlier;
  try {
    const engine::SimulationResult base = decisions::projectCandidate(plan, ctx);
    // The variant builder does the moving of the date and of the income tied to it, and reports
    // which streams it moved. Those names feed the truncation sentence below.
    const decisions::PlanVariant variant = decisions::retirementYearVariant(plan, earlier, earlier);
    const engine::SimulationResult moved = decisions::projectCandidate(variant.plan, ctx);
    ForcedRetirementOutcome r;
    r.yearsEarlier = yearsEarlier;
    r.baselineRetirementYear = start;
    r.scenarioRetirementYear = earlier;
    r.baselineMoneyLasted = base.summary.moneyLastedFullHorizon;
    r.scenarioMoneyLasted = moved.summary.moneyLastedFullHorizon;
    r.baselineTerminalBalance = base.summary.terminalBalance;
    r.scenarioTerminalBalance = moved.summary.terminalBalance;
    r.firstShortfallYear = shortfallYearOf(moved);
    r.truncatedIncomeStreams = variant.movedIncomeStreams;
    out.text = "Pulling retirement in from " + std::to_string(start) + " to " + std::to_string(earlier) + " (" +
               counted(yearsEarlier, "fewer accumulation year", "fewer accumulation years") + ", " +
               counted(yearsEarlier, "more withdrawal year", "more withdrawal years") +
               " — the target end year stays the same):";
    // Left unset when no stream moved, so the answer does not mention truncation without a name to
    // give.
    if (!r.truncatedIncomeStreams.empty())
      out.truncatedText = std::string("Income ") +
                          stress_text::wordFor(r.truncatedIncomeStreams.size(), "stream", "streams") +
                          " truncated to match: " + stress_text::joined(r.truncatedIncomeStreams) + ".";
    out.shortfallText = exhaustedText(r.firstShortfallYear, kIncomeAloneTail);
    out.status = StressStatus::ok;
    // The outcome is moved away here, so everything that reads r, including the sentences above,
    // has to come before this line.
    out.result = std::move(r);
  } catch (const std::exception& e) {
    out.status = StressStatus::failed;
    // The temporary string lives until the end of this full statement, which keeps the c_str
    // pointer valid while failedSentence copies from it.
    out.text = failedSentence(("with retirement in " + std::to_string(earlier)).c_str(), e);
  }
  return out;
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Each row ends with gap years, recovery fraction, yearly replacement income and
// whether that is taxable. The dollar amounts are fixed and agree with their descriptions at a
// salary of 120,000: six months is 60,000, three months 30,000 and 60% is 72,000.
const std::vector<IncomeShockPreset>& incomeShockPresets() {
  static const std::vector<IncomeShockPreset> presets{
      {"layoff-recover", "Laid off, back in a year", "1-year gap, return at full pay, 6 months' severance (taxable)", 1,
       1, 60000, true},
      {"layoff-paycut", "Laid off, back at a pay cut", "1-year gap, return at 75% of prior pay, 3 months' severance", 1,
       0.75, 30000, true},
      {"caregiving", "Two years out for caregiving", "2-year gap, return at 90%, nothing coming in", 2, 0.9, 0, true},
      {"disability", "Long-term disability, never returned", "5-year gap, no return to work, 60% of pay as a benefit",
       5, 0, 72000, false},
  };
  return presets;
}

// Rebuilds the income list with the gap cut out of each chosen wage stream, which becomes a part
// before, a part after, both or neither. Descriptions of the streams hit are appended to shocked,
// which must arrive empty because its emptiness later means that nothing was hit.
std::vector<plan::IncomeStream> shockedIncome(const plan::Plan& plan, const IncomeShockSpec& spec,
                                              std::vector<std::string>& shocked) {
  const int64_t gapFirst = spec.startYear;
  // The last gap year is inclusive: a two-year gap from 2027 covers 2027 and 2028, and pay can
  // resume in 2029.
  const int64_t gapLast = spec.startYear + spec.gapYears - 1;
  std::vector<plan::IncomeStream> out;
  for (const plan::IncomeStream& stream : plan.income) {
    const auto* s = std::get_if<plan::RecurringIncome>(&stream.value);
    // Passed through unchanged are other kinds of income, non-employment income, streams of
    // someone not chosen, and streams that don't overlap the gap. A stream with no stop year
    // counts as still running, and one that stops in the first gap year is hit.
    if (!s || !isEmployment(*s) || !attributedToChosen(*s, spec.who) || (s->stopYear && *s->stopYear < gapFirst) ||
        s->startYear > gapLast) {
      out.push_back(stream);
      continue;
    }
    // A stream's start and stop months belong to its own first and last years: the part
    // before the gap keeps its start month and is paid through December; the part after
    // starts in January and keeps the stop month of its own last year.
    if (s->startYear < gapFirst) {
      // The part before is a copy, so what isn't overridden carries over from the original. A
      // stream that begins during the gap has no such part.
      plan::RecurringIncome before = *s;
      before.stopYear = gapFirst - 1;
      before.stopMonth.setAbsent();
      out.push_back(plan::IncomeStream{before});
    }
    // No later part is made when the recovery fraction is zero or when the stream would have ended
    // by the last gap year anyway. A stream due to start during the gap does get one, beginning
    // the year after the gap.
    if (spec.recoveryFraction > 0 && (!s->stopYear || *s->stopYear > gapLast)) {
      plan::RecurringIncome after = *s;
      after.startMonth.setAbsent();
      after.description =
          s->description + " (after the gap, at " + formatNumber(roundHalfUp(spec.recoveryFraction * 100), 0, 0) + "%)";
      after.startYear = gapLast + 1;
      // The cut applies to the monthly amount: 10,000 at a recovery of 0.75 resumes at 7,500, and
      // the description then says 75%.
      after.monthlyAmountTodayDollars = s->monthlyAmountTodayDollars * spec.recoveryFraction;
      out.push_back(plan::IncomeStream{after});
    }
    // Recorded once per original stream, even if it lay wholly inside the gap and left no part
    // behind.
    shocked.push_back(s->description);
  }
  // With no stream hit there is no pay to replace, so the list stays as it was. One replacement
  // stream is added however many wage streams stopped, so the amount is not multiplied by their
  // number.
  if (spec.replacementIncomeAnnual > 0 && !shocked.empty()) {
    // Severance or a disability benefit is not a wage: built as its own stream of
    // other income, it owes no payroll tax and does not count as earnings in Social
    // Security's earnings test, as a copy of the wage stream would.
    plan::RecurringIncome r;
    r.id = "income-shock-replacement";
    r.description = "Replacement income during the gap";
    r.attributedTo = spec.who == IncomeShockWho::both     ? plan::OwnerId::joint
                     : spec.who == IncomeShockWho::spouse ? plan::OwnerId::spouse
                                                          : plan::OwnerId::primary;
    // The yearly figure is spread over twelve months and paid in every gap year: 60,000 becomes
    // 5,000 a month, and a two-year gap pays it for two years.
    r.monthlyAmountTodayDollars = spec.replacementIncomeAnnual / 12;
    r.startYear = gapFirst;
    r.stopYear = gapLast;
    r.escalation = plan::EscalationRule{plan::InflationEscalation{}};
    // The treatment and the taxable share are set from the same flag so that they can't contradict
    // each other.
    r.taxTreatment = spec.replacementIsTaxable ? plan::TaxTreatment::ordinary : plan::TaxTreatment::tax_free;
    r.taxablePercent = spec.replacementIsTaxable ? 1.0 : 0.0;
    r.category = plan::IncomeCategory::other;
    out.push_back(plan::IncomeStream{r});
  }
  return out;
}

// Checks the request, removes the pay through shockedIncome, projects both plans and reports the
// differences. The order of the checks decides which explanation the user sees.
IncomeShockAnswer incomeShock(const plan::Plan& plan, const decisions::SearchContext& ctx,
                              const IncomeShockSpec& spec) {
  IncomeShockAnswer out;
  if (!plan.retirement.simulateFromCurrentYear) {
    out.status = IncomeShockStatus::notSimulatingFromToday;
    out.text =
        "This plan starts its projection at retirement, so there are no working years for a gap to land in. Turn on "
        "the pre-retirement years in Assets and this test can answer.";
    return out;
  }
  // A recovery fraction of 0 means no return to work and 1 means full pay; values outside that
  // range are refused. A gap may start in the current year but not before it.
  if (spec.gapYears <= 0 || spec.recoveryFraction < 0 || spec.recoveryFraction > 1 ||
      spec.startYear < ctx.currentYear || spec.replacementIncomeAnnual < 0) {
    out.status = IncomeShockStatus::nothing;
    out.text =
        "That combination isn't something this plan can model — the gap may start before today, or after your "
        "retirement year.";
    return out;
  }
  std::vector<std::string> shocked;
  plan::Plan shockedPlan = plan;
  shockedPlan.income = shockedIncome(plan, spec, shocked);
  // Tested before projecting, because without a stream to interrupt both runs would be the same
  // plan and the comparison would show a misleading zero effect.
  if (shocked.empty()) {
    out.status = IncomeShockStatus::noEmployment;
    out.text = "No employment income is running in " + std::to_string(spec.startYear) +
               ", so this shock has nothing to take away. That is not the same as being safe from it — it means the "
               "plan has no salary modeled in those years. If you expect to be working then, add it on the Income "
               "screen and try again.";
    return out;
  }
  try {
    const engine::SimulationResult base = decisions::projectCandidate(plan, ctx);
    const engine::SimulationResult hit = decisions::projectCandidate(shockedPlan, ctx);
    IncomeShockOutcome r;
    r.spec = spec;
    r.baselineMoneyLasted = base.summary.moneyLastedFullHorizon;
    r.scenarioMoneyLasted = hit.summary.moneyLastedFullHorizon;
    r.baselineTerminalBalance = base.summary.terminalBalance;
    r.scenarioTerminalBalance = hit.summary.terminalBalance;
    r.firstShortfallYear = shortfallYearOf(hit);
    // Subtraction runs the other way for contributions than for penalties and taxes, so a positive
    // number means lost in the first case and added in the other two. Added tax can be negative,
    // since less pay can mean less tax.
    r.lostContributions = contributionsOf(base) - contributionsOf(hit);
    r.addedEarlyWithdrawalPenalty = penaltiesOf(hit) - penaltiesOf(base);
    r.addedLifetimeTax = hit.summary.totalTaxesPaid - base.summary.totalTaxesPaid;
    r.shockedStreams = shocked;
    // Collects accounts that pay in a positive amount without a linked income source. Stopping a
    // wage does not stop them, which the text below has to disclose.
    for (const plan::Investment& inv : plan.investments)
      if (inv.annualContribution > 0 && !inv.contributionSource.hasValue())
        r.unlinkedContributionAccounts.push_back(inv.description);
    out.text = "Pay stops in " + std::to_string(spec.startYear) + " for " + counted(spec.gapYears, "year", "years");
    out.text +=
        spec.recoveryFraction > 0
            ? ", then resumes at " + formatNumber(roundHalfUp(spec.recoveryFraction * 100), 0, 0) + "% of what it was"
            : ", and does not resume";
    out.text += ". Your retirement year does not move.";
    out.affectedText = "Affected: " + stress_text::joined(shocked) + ".";
    out.shortfallText = exhaustedText(r.firstShortfallYear, ".");
    if (!r.unlinkedContributionAccounts.empty())
      out.unlinkedText =
          "These accounts keep contributing during the gap: " + stress_text::joined(r.unlinkedContributionAccounts) +
          ". Their contributions are a fixed amount rather than a percentage of pay, so they carry on even with no "
          "paycheck — which makes this result look better than it would be. Link them to an income stream on the "
          "Accounts screen if they were meant to come out of wages.";
    // The caveat needs an actual tax-free benefit. A zero amount adds no replacement stream, so
    // there would be nothing for it to describe.
    if (!spec.replacementIsTaxable && spec.replacementIncomeAnnual > 0)
      out.taxFreeText =
          "This assumes the disability benefit is tax-free, which is right when you bought the policy yourself with "
          "after-tax money. A benefit from an employer-paid group policy is taxable, and that is a materially worse "
          "outcome than the one shown.";
    out.status = IncomeShockStatus::ok;
    out.result = std::move(r);
  } catch (const std::exception& e) {
    out.status = IncomeShockStatus::failed;
    out.text = failedSentence("with this gap in pay", e);
  }
  return out;
}

// Turns either kind of schedule into a year-by-year list, with rate inside the window and the
// schedule's own rates elsewhere. Offsets count from the retirement start year, and the window's
// end is exclusive.
plan::RateSchedule elevatedRateSchedule(const plan::RateSchedule& schedule, int64_t startOffset, int64_t durationYears,
                                        double rate) {
  const engine::RateTable table = engine::rateTableOf(schedule);
  const auto* perYear = std::get_if<plan::PerYearRate>(&schedule.value);
  const int64_t own = perYear ? static_cast<int64_t>(perYear->ratesByYearOffset.size()) : 0;
  const int64_t end = startOffset + durationYears;
  // The extra entry puts a normal rate after the window. For a constant 3% raised to 8% from
  // offset 1 for ten years, the list has twelve entries: 3% at 0, 8% at 1 to 10 and 3% at 11.
  // Without the last one, holdLast would repeat 8% for the rest of the plan. A longer existing
  // list is kept in full.
  const int64_t length = std::max(end, own) + 1;
  plan::PerYearRate out;
  out.ratesByYearOffset.reserve(static_cast<size_t>(length));
  for (int64_t k = 0; k < length; ++k)
    out.ratesByYearOffset.push_back(k >= startOffset && k < end ? rate : engine::rateForYearOffset(table, k));
  // A year-by-year schedule keeps its own rule for years past the list and its rates before
  // retirement, so the window is the part that changes.
  if (perYear) {
    out.extrapolation = perYear->extrapolation;
    out.defaultRate = perYear->defaultRate;
    out.ratesBeforeStart = perYear->ratesBeforeStart;
  } else {
    out.extrapolation = plan::RateExtrapolation::holdLast;
    out.defaultRate = std::get<plan::ConstantRate>(schedule.value).ratePerYear;
  }
  return plan::RateSchedule{std::move(out)};
}

// Raises inflation and the Social Security adjustment over the same window and compares final
// balances in today's dollars. The earliest window allowed begins one year after the retirement
// start, as offset 0 is refused.
InflationDecadeAnswer inflationDecade(const plan::Plan& plan, const decisions::SearchContext& ctx, int64_t startOffset,
                                      int64_t durationYears, double rate) {
  InflationDecadeAnswer out;
  if (startOffset < 1 || durationYears <= 0) {
    out.status = StressStatus::nothing;
    out.text = "Pick a valid window to see the comparison.";
    return out;
  }
  try {
    const engine::SimulationResult base = decisions::projectCandidate(plan, ctx);
    plan::Plan spiked = plan;
    // Both schedules get the same rate and window. Raising inflation alone would let benefits lag
    // behind prices and test a different event.
    spiked.retirement.inflation = elevatedRateSchedule(plan.retirement.inflation, startOffset, durationYears, rate);
    spiked.retirement.socialSecurityCola =
        elevatedRateSchedule(plan.retirement.socialSecurityCola, startOffset, durationYears, rate);
    const engine::SimulationResult hit = decisions::projectCandidate(spiked, ctx);
    // Each run in today's dollars under its own inflation path: a higher-inflation
    // run always shows a larger nominal balance.
    const auto real = [&](const plan::Plan& p, const engine::SimulationResult& r) {
      // The deflator covers the current year through the run's own terminal year, so a run that
      // ends early is deflated to that year. A nominal 2,000,000 with a factor of 2 is reported as
      // 1,000,000. Passing the matching plan matters, because the two inflation paths differ.
      const double factor = engine::inflationFactorToYear(
          engine::rateTableOf(p.retirement.inflation), p.retirement.startYear, r.summary.terminalYear, ctx.currentYear);
      return factor > 0 ? r.summary.terminalBalance / factor : r.summary.terminalBalance;
    };
    InflationDecadeOutcome r;
    r.startOffset = startOffset;
    r.durationYears = durationYears;
    r.elevatedRate = rate;
    // Filled for a constant rate alone. A year-by-year schedule has no single normal rate, so the
    // text names the schedule instead.
    if (const auto* c = std::get_if<plan::ConstantRate>(&plan.retirement.inflation.value))
      r.baselineInflation = c->ratePerYear;
    r.windowStartYear = plan.retirement.startYear + startOffset;
    // Both ends are inclusive: retirement in 2030 with offset 1 and ten years gives 2031 through
    // 2040.
    r.windowEndYear = r.windowStartYear + durationYears - 1;
    r.baselineMoneyLasted = base.summary.moneyLastedFullHorizon;
    r.scenarioMoneyLasted = hit.summary.moneyLastedFullHorizon;
    r.baselineTerminalBalanceReal = real(plan, base);
    r.scenarioTerminalBalanceReal = real(spiked, hit);
    r.firstShortfallYear = shortfallYearOf(hit);
    const std::string normal =
        r.baselineInflation ? toFixed(*r.baselineInflation * 100, 2) + "%/yr" : "per-year inflation schedule";
    out.text = "Inflation and SS COLA at " + toFixed(rate * 100, 2) + "%/yr (vs. this plan's normal " + normal +
               ") from " + std::to_string(r.windowStartYear) + " through " + std::to_string(r.windowEndYear) +
               ", then back to normal:";
    out.shortfallText = exhaustedText(r.firstShortfallYear, kIncomeAloneTail);
    out.status = StressStatus::ok;
    out.result = r;
  } catch (const std::exception& e) {
    out.status = StressStatus::failed;
    out.text = failedSentence("with the inflation spike", e);
  }
  return out;
}

}  // namespace vel::whatif
