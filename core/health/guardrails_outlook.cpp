// Guardrail rules on how the plan draws down and how long it runs: the withdrawal
// rate, early-sequence risk, depletion, the final cushion, the historical backtest,
// the assumed return and inflation, the horizon against the household's lifetimes,
// affordability and the cost of living where the household lives, and entries that
// cannot be right (birth dates, retirement years, start and sale years outside the
// plan, hidden families that still hold entries).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "health/affordability.hpp"
#include "health/feature_families.hpp"
#include "health/finding_text.hpp"
#include "health/plan_quantities.hpp"
#include "health/plan_text.hpp"
#include "health/rules.hpp"
#include "lib/text.hpp"

namespace vel::health {
namespace {

using engine::YearResult;

// Remaining years of the life table's row nearest to `age` (clamped to the table; the
// earlier row wins a tie).
std::optional<double> remainingYears(const refdata::LifeExpectancyTable& table, int64_t age, plan::Sex sex,
                                     plan::Ethnicity ethnicity) {
  // front() on an empty vector is undefined behaviour, so an empty table has to leave here.
  // Callers read the empty optional as "no estimate for this person".
  if (table.rows.empty()) return std::nullopt;
  // The bounds come from scanning every row rather than from the first and last, so the table does
  // not have to be sorted by age for the clamp to be right.
  int64_t lo = table.rows.front().age, hi = lo;
  for (const auto& row : table.rows) {
    lo = std::min(lo, row.age);
    hi = std::max(hi, row.age);
  }
  const int64_t clamped = std::clamp(age, lo, hi);
  // Non-null after the loop, because the table has at least one row by now and the first row is
  // taken unconditionally. The strict comparison keeps the earlier row on a tie: with rows for 60
  // and 70, age 65 resolves to whichever is listed first.
  const refdata::LifeExpectancyRow* best = nullptr;
  for (const auto& row : table.rows)
    if (!best || std::llabs(row.age - clamped) < std::llabs(best->age - clamped)) best = &row;
  // Set by each case that does not return, so the dereference at the end relies on every new
  // ethnicity either choosing a column or returning early.
  const refdata::YearsToLiveBySex* bySex = nullptr;
  switch (ethnicity) {
    case plan::Ethnicity::white: bySex = &best->yearsToLive.white; break;
    case plan::Ethnicity::black: bySex = &best->yearsToLive.black; break;
    case plan::Ethnicity::hispanic: bySex = &best->yearsToLive.hispanic; break;
    // No column is read for this value, so the result is empty rather than a figure borrowed from
    // another group.
    case plan::Ethnicity::other: return std::nullopt;
  }
  return sex == plan::Sex::male ? bySex->male : bySex->female;
}

}  // namespace

// ---- drawdown and portfolio survival -------------------------------------------

std::optional<Finding> highWithdrawalRate(const SimRuleContext& c) {
  // Looks at the first plan year alone: its net withdrawal divided by the investments held at the
  // start. Later years are left to sequenceRisk, which averages the first five.
  const auto& years = c.result.yearResults;
  const double start = c.result.summary.startingTotalInvestments;
  // Covers both hazards below: front() on an empty list and division by a zero starting balance. A
  // household with no investments therefore gets no withdrawal-rate finding.
  if (years.empty() || start == 0) return std::nullopt;
  const double net = netWithdrawal(years.front());
  const double ratio = net / start;
  // The limit is strict, so exactly 5% is silent. Starting with 1,000,000, a net draw of 50,000
  // passes and 52,000 gives 0.052, which is reported. Writing it as a negated comparison also
  // makes a NaN ratio return nothing.
  if (!(ratio > 0.05)) return std::nullopt;
  const std::string rate = percent(ratio, 1), n = dollars(net);
  Finding f =
      makeFinding("G01_HIGH_WITHDRAWAL_RATE", FindingSeverity::warning, "Initial withdrawal rate is " + rate + "%",
                  "Year-1 net withdrawal (" + n + ") is " + rate +
                      "% of starting investments. The traditional safe withdrawal rate is ~4%.");
  f.question = "In your first year you would take " + n + " out of your savings — " + rate +
               "% of everything you have. Have you looked at how long that pace can hold up?";
  f.suggestedAction = "Reduce planned spending or delay retirement to lower the initial withdrawal rate.";
  f.year = years.front().year;
  return f;
}

// Reports a five-year average draw in the narrow band above 4.5% and up to 5%. It is judged
// separately from the first-year test in highWithdrawalRate, so a plan drawing 6% in year one and
// averaging 4.8% over five years receives both findings.
std::optional<Finding> sequenceRisk(const SimRuleContext& c) {
  const auto& years = c.result.yearResults;
  const double start = c.result.summary.startingTotalInvestments;
  // The loop indexes years 0 to 4 without further checks, so a projection shorter than five years
  // must stop here. The zero check protects the division inside the loop.
  if (years.size() < 5 || start == 0) return std::nullopt;
  double sum = 0;
  // Every year is divided by the same starting balance, not by what is left in that year, so
  // market gains or losses in between do not move the rate. Draws of 44, 46, 48, 50 and 52
  // thousand on 1,000,000 average 4.8%.
  for (std::size_t i = 0; i < 5; ++i) sum += netWithdrawal(years[i]) / start;
  const double average = sum / 5;
  // Open at the bottom and closed at the top: 4.5% is silent and 5% is reported. An average above
  // 5% produces nothing from this rule, however high it is.
  if (!(average > 0.045 && average <= 0.05)) return std::nullopt;
  const std::string rate = percent(average, 1);
  Finding f = makeFinding("G02_SEQUENCE_RISK", FindingSeverity::info, "Sequence-of-returns risk window",
                          "Average withdrawal rate over the first 5 years is " + rate +
                              "%. A market downturn early in retirement can disproportionately damage portfolio "
                              "survival.");
  f.question = "Your first five years take about " + rate +
               "% a year out of savings. A bad market in those particular years does far more lasting damage than "
               "the same bad market later on. Have you seen how your plan holds up if the downturn comes early?";
  f.suggestedAction = "Consider a cash buffer for the first 2–3 years to avoid selling into a down market.";
  return f;
}

// Depends entirely on the summary's moneyLastedFullHorizon flag and recomputes no balances.
// thinTerminalCushion requires the opposite value of that flag, so one result cannot produce both
// findings.
std::optional<Finding> portfolioDepleted(const SimRuleContext& c) {
  const auto& summary = c.result.summary;
  if (summary.moneyLastedFullHorizon) return std::nullopt;
  // The projection's own depletion year (its first unfunded year), so this finding,
  // the engine's event and the projection headline name the same year.
  const int64_t year = summary.terminalYear;
  const std::string ys = std::to_string(year), lasted = std::to_string(summary.yearsLasted);
  Finding f = makeFinding("G03_PORTFOLIO_DEPLETED", FindingSeverity::critical, "Portfolio depletes in " + ys,
                          "Investments are exhausted " + lasted +
                              " years into the plan. Remaining years rely entirely on income (SS, pension, etc).");
  f.question = "Your savings run out in " + ys + ", " + lasted +
               " years in. From then on you would be living on whatever income still arrives — Social Security, a "
               "pension. Have you seen what that leaves you?";
  f.suggestedAction = "Reduce spending, delay retirement, or lower assumed inflation.";
  f.year = year;
  return f;
}

// Covers plans that do last, but end with less than the final year's budget. With a last budget of
// 72,000, a closing balance of 60,000 is reported and 72,000 is not.
std::optional<Finding> thinTerminalCushion(const SimRuleContext& c) {
  const auto& summary = c.result.summary;
  if (!summary.moneyLastedFullHorizon || c.result.yearResults.empty()) return std::nullopt;
  const double budget = c.result.yearResults.back().budget;
  // A zero budget gives no yardstick for the cushion, so it is skipped. The negated comparison
  // also drops a NaN balance or budget.
  if (budget == 0 || !(summary.terminalBalance < budget)) return std::nullopt;
  Finding f = makeFinding(
      "G04_THIN_TERMINAL_CUSHION", FindingSeverity::warning, "Terminal balance smaller than one year of spending",
      "Plan ends with " + dollars(summary.terminalBalance) + " versus an annual budget of " + dollars(budget) +
          " in the final year. Money technically lasts but the cushion is razor-thin.");
  f.suggestedAction = "Extend the horizon or reduce spending — a single bad year would deplete the plan.";
  return f;
}

// Needs a backtest with at least one cohort, since a survival rate over no start-years would mean
// nothing. A rate of exactly 0.8 meets the threshold and stays silent.
std::optional<Finding> historicalSurvival(const SimRuleContext& c) {
  if (!c.backtest || c.backtest->cohortCount == 0 || !(c.backtest->survivalRate < 0.8)) return std::nullopt;
  const BacktestSummary& b = *c.backtest;
  const std::string survival = toFixed(b.survivalRate * 100, 0);
  std::string message = "Backtested against " + std::to_string(b.cohortCount) +
                        " actual historical start-years (60/40 allocation), the portfolio lasted the full horizon in " +
                        survival + "% of them";
  // Each branch supplies its own joining punctuation and closing full stop, because the text
  // before it has none and the sentence appended next starts with a space and a new statement. A
  // floor rate of 0.93 reads as 93%, and a rate of 1 or more takes the "every one" wording.
  message += b.floorHoldRate < 1 ? "; essential spending stayed covered in " + toFixed(b.floorHoldRate * 100, 0) + "%."
                                 : std::string(", though essential spending stayed covered in every one.");
  message += " 80% is the conventional \"robust\" threshold. See What If Explorer → Historical for the worst cohorts.";
  Finding f = makeFinding("G11_HISTORICAL_SURVIVAL", FindingSeverity::warning,
                          "Portfolio survived only " + survival + "% of historical retirements", message);
  f.suggestedAction =
      "Retire later, spend less, or adjust allocation; open What If Explorer → Historical to see which eras break "
      "the plan.";
  f.location = "retirement";
  return f;
}

// ---- return and inflation assumptions -------------------------------------------

std::optional<Finding> rateOfReturnRange(const PlanRuleContext& c) {
  // The two checks below are exclusive and share one rate, taken from the plan's first year, so at
  // most one finding comes out. Rates from 2% to 10% inclusive are silent.
  const double r = firstYearReturn(c.plan);
  const std::string ret = percent(r, 1);
  if (r > 0.10) {
    Finding f = makeFinding(
        "G12_ROR_TOO_HIGH", FindingSeverity::warning, "Rate of return seems aggressive",
        "Plan uses " + ret + "% return. Long-term diversified portfolio returns rarely sustain >10% nominal.");
    f.question = "Your plan assumes your investments earn " + ret +
                 "% every single year, for as long as it runs. Have you looked at what happens to your plan if they "
                 "earn less?";
    f.suggestedAction = "Consider 5–7% for a balanced portfolio.";
    f.location = "retirement.targetReturn";
    return f;
  }
  // A negative return is deliberately outside this range, so it does not get the "pessimistic"
  // wording. When it is also below inflation, for example -1% against 3%, negativeRealReturn
  // reports it.
  if (r < 0.02 && r >= 0) {
    Finding f =
        makeFinding("G12_ROR_TOO_LOW", FindingSeverity::warning, "Rate of return seems pessimistic",
                    "Plan uses " + ret + "% return. Even an all-bonds portfolio typically yields 3–4% long term.");
    f.location = "retirement.targetReturn";
    return f;
  }
  return std::nullopt;
}

// Compares first-year return with first-year inflation, and equal values are silent. It does not
// depend on rateOfReturnRange, so a 1.5% return with 2.5% inflation yields a finding from each
// rule.
std::optional<Finding> negativeRealReturn(const PlanRuleContext& c) {
  const double r = firstYearReturn(c.plan), i = firstYearInflation(c.plan);
  if (!(r < i)) return std::nullopt;
  const std::string infl = percent(i, 1), ret = percent(r, 1);
  Finding f = makeFinding("G13_NEGATIVE_REAL_RETURN", FindingSeverity::warning, "Inflation exceeds rate of return",
                          "Inflation (" + infl + "%) is higher than rate of return (" + ret +
                              "%). The portfolio loses purchasing power every year.");
  f.question = "Your plan has prices rising " + infl + "% a year while your investments earn " + ret +
               "%, so what your savings can cover shrinks a little every year. Is that what you meant to assume?";
  f.suggestedAction = "Either lower inflation or raise expected return — the current pair is unusual.";
  f.location = "retirement.targetReturn";
  return f;
}

// ---- horizon and longevity ------------------------------------------------------

std::optional<Finding> shortHorizon(const PlanRuleContext& c) {
  // People are checked in plan order and the first one under 95 in the last plan year produces the
  // finding. Anyone after that person is not mentioned, even if they would be younger still.
  const int64_t last = lastPlanYear(c.plan);
  for (const plan::Individual& person : c.plan.individuals) {
    const auto age = ageIn(person, last);
    // A person whose age cannot be worked out is passed over, not treated as young. Turning
    // exactly 95 in the last year is enough to satisfy the rule.
    if (!age || *age >= 95) continue;
    const std::string& name = person.name;
    const std::string a = std::to_string(*age);
    Finding f = makeFinding(
        "G15_SHORT_HORIZON", FindingSeverity::info, "Plan ends before " + name + " reaches age 95",
        name + " will be " + a + " when the plan horizon ends. Roughly 1 in 5 women and 1 in 8 men live past 95.");
    f.question = "Have you considered what happens if " + name + " lives past " + a + "?";
    f.suggestedAction =
        "Planning to 95 is the usual standard, and the reason is the asymmetry rather than the odds: plan too long "
        "and you under-spend slightly for years you did have; plan too short and the shortfall lands at the age you "
        "are least able to do anything about it. For a couple the relevant figure is not either individual's odds but "
        "the chance EITHER is still alive, which is materially higher than both.";
    f.location = "retirement";
    return f;
  }
  return std::nullopt;
}

// Estimates a death year for each person from the life table and reports the first one whose
// estimate falls after the plan's last year. Unlike shortHorizon, which uses a fixed age of 95,
// this needs today's year, a birth year, a sex and an ethnicity the table covers. A person lacking
// one of these is skipped and the next is tried.
std::optional<Finding> horizonShortVsLife(const PlanRuleContext& c) {
  const auto today = yearOfToday(c.today);
  if (!today || c.refData.lifeExpectancy.rows.empty()) return std::nullopt;
  const int64_t last = lastPlanYear(c.plan);
  for (const plan::Individual& person : c.plan.individuals) {
    // Must come before the lookup, which dereferences both optionals.
    if (!person.sex || !person.ethnicity || *person.ethnicity == plan::Ethnicity::other) continue;
    const auto born = birthYearOf(person.dateOfBirth);
    if (!born) continue;
    // A difference of calendar years, so a birthday still to come this year already counts.
    const int64_t ageToday = *today - *born;
    const auto remaining = remainingYears(c.refData.lifeExpectancy, ageToday, *person.sex, *person.ethnicity);
    if (!remaining) continue;
    // Rounded once, and both the age and the year are built from this same whole number, so the
    // two always agree in the text. Today 2025, born 1960 and 19.6 years remaining gives 20, hence
    // age 85 in 2045.
    const auto rounded = static_cast<int64_t>(roundHalfUp(*remaining));
    const int64_t lifeAge = ageToday + rounded, deathYear = *today + rounded;
    // Years by which the estimate passes the plan's end. With a death year of 2045 and a plan
    // ending in 2040 this is 5, which is enough for a warning; 1 to 4 is only informational, and
    // zero or less moves on to the next person.
    const int64_t extra = deathYear - last;
    if (extra <= 0) continue;
    const std::string& name = person.name;
    // The age at the plan's end comes from the birth year, not from today's age: born 1960 with a
    // last year of 2040 gives 80.
    const std::string endAge = std::to_string(last - *born), life = std::to_string(lifeAge),
                      lastText = std::to_string(last);
    Finding f = makeFinding(
        "G18_HORIZON_TOO_SHORT_VS_LIFE", extra >= 5 ? FindingSeverity::warning : FindingSeverity::info,
        name + " may outlive the plan by " + std::to_string(extra) + " year" + std::string(plural(extra, "", "s")),
        "Plan horizon ends " + lastText + " when " + name + " will be " + endAge +
            ". CDC life-expectancy data suggests " + name + " (age " + std::to_string(ageToday) + ", " +
            std::string(plan::toString(*person.sex)) + ", " + std::string(plan::toString(*person.ethnicity)) +
            ") has a median life expectancy of " + life +
            ". Roughly half of people in this cohort live longer than the median.");
    f.question = "Your plan stops in " + lastText + ", when " + name + " would be " + endAge + " — but someone " +
                 name + "'s age today typically lives to around " + life +
                 ". Have you looked at what those extra years would cost?";
    // Birth year plus life age equals the estimated death year, and the added 1 counts both end
    // years. For a plan starting in 2025 and a death year of 2045 that is 1960 + 85 - 2025 + 1 =
    // 21 years. The run-out year printed next to it is five years past the estimate, here 2050.
    f.suggestedAction = "Extend the plan horizon under Settings → Plan Horizon to at least " +
                        std::to_string(*born + lifeAge - c.plan.retirement.startYear + 1) + " years (run-out year ~" +
                        std::to_string(deathYear + 5) +
                        "). The earlier you adjust assumptions, the more time you have to course-correct.";
    f.location = "retirement";
    return f;
  }
  return std::nullopt;
}

// Gathers everyone who would be over 120 in the last plan year into one finding, where
// shortHorizon stops at the first match. Born in 1940 with a plan ending in 2065 gives 125 and is
// listed; exactly 120 is not.
std::optional<Finding> horizonPastAnyLifespan(const PlanRuleContext& c) {
  const int64_t last = lastPlanYear(c.plan);
  std::vector<std::string> items;
  for (const plan::Individual& person : c.plan.individuals) {
    const auto age = ageIn(person, last);
    if (age && *age > 120)
      items.push_back(person.name + " would be " + std::to_string(*age) + " in " + std::to_string(last) +
                      ", the plan's last year");
  }
  if (items.empty()) return std::nullopt;
  Finding f = makeFinding("G61_HORIZON_PAST_ANY_LIFESPAN", FindingSeverity::warning,
                          "The plan runs past any age a person has reached",
                          joinTexts(items, "; ") +
                              ". The projection keeps computing balances, spending and tax for those years as though "
                              "somebody were living them. Two fields can cause this and only one of them is usually "
                              "wrong: a mistyped birth year, or a horizon set longer than intended.");
  f.question = "Is the birth date right, and is the horizon as long as you meant?";
  f.suggestedAction =
      "Check the date of birth on Individuals, then the horizon under Settings → Plan Model. The years beyond a "
      "plausible lifetime are not wrong arithmetic — they are arithmetic about nobody.";
  f.location = "individuals";
  return f;
}

// ---- entries that cannot be right -----------------------------------------------

std::optional<Finding> implausibleDateOfBirth(const PlanRuleContext& c) {
  // Birth years are measured against the plan's start year, not today's date, so the result does
  // not change as time passes.
  const int64_t start = c.plan.retirement.startYear;
  std::vector<std::string> items;
  for (const plan::Individual& person : c.plan.individuals) {
    const auto born = birthYearOf(person.dateOfBirth);
    // A date with no readable year is left out here; this rule judges only years that could be
    // extracted.
    if (!born) continue;
    const std::string head = person.name + " is recorded as born in " + std::to_string(*born);
    // The two tests cannot both hold for one person, so each person adds at most one line. With a
    // start of 2025, a birth year of 2090 is reported as after it and 1900 as 125 years before it.
    // A birth in the start year itself passes.
    if (*born > start) items.push_back(head + ", after the plan retires in " + std::to_string(start));
    else if (start - *born > 120)
      items.push_back(head + ", " + std::to_string(start - *born) + " years before the plan retires");
  }
  if (items.empty()) return std::nullopt;
  Finding f = makeFinding(
      "G58_IMPLAUSIBLE_DATE_OF_BIRTH", FindingSeverity::critical, "A date of birth cannot be right",
      joinTexts(items, "; ") +
          ". Every age-based rule in this plan is computed from these dates — when Social Security can be claimed "
          "and what it pays, when Medicare starts and what it costs, when required distributions begin, whether "
          "catch-up contributions apply, and whether a withdrawal carries the early-withdrawal penalty. With a birth "
          "date this far out, all of those are being applied to the wrong year, and the projection will look "
          "perfectly normal while being wrong throughout.");
  f.question = "Did you type everyone's birth date the way you meant to?";
  f.suggestedAction =
      "Open the Individuals screen and correct the date of birth. A transposed or mistyped year — 2090 for 1990 — is "
      "the usual cause.";
  f.location = "individuals";
  return f;
}

// Checks the age each person reaches in their retirement year and lists everyone below 18. A
// person born after the plan's start year and without a year of their own appears both here and in
// implausibleDateOfBirth.
std::optional<Finding> implausibleRetirementYear(const PlanRuleContext& c) {
  std::vector<std::string> items;
  for (const plan::Individual& person : c.plan.individuals) {
    const auto born = birthYearOf(person.dateOfBirth);
    if (!born) continue;
    // Null when the person has no year of their own, in which case the plan's start year applies.
    // The pointer must be tested before it is read.
    const int64_t* own = person.retirementYear.value();
    const int64_t year = own ? *own : c.plan.retirement.startYear;
    const int64_t age = year - *born;
    const std::string head = person.name + " is set to retire in " + std::to_string(year);
    // The negative case has to be tested first, because it would also satisfy the under-18 test
    // and print a negative age. Born 2010 and retiring in 2025 gives 15, which takes the second
    // wording.
    if (age < 0) items.push_back(head + ", before being born in " + std::to_string(*born));
    else if (age < 18) items.push_back(head + ", at age " + std::to_string(age));
  }
  if (items.empty()) return std::nullopt;
  Finding f = makeFinding(
      "G60_IMPLAUSIBLE_RETIREMENT_YEAR", FindingSeverity::critical, "A retirement year cannot be right",
      joinTexts(items, "; ") +
          ". This is the year the plan stops earning and starts drawing for that person, so it drives when "
          "contributions end, when withdrawals begin, when Social Security can be claimed, and which years the tax "
          "picture treats as retirement. At this age none of that describes a real working life — and the projection "
          "will run and look ordinary while every one of those is applied to the wrong year.");
  f.question = "Did you mean to set a retirement year that early?";
  f.suggestedAction =
      "Open the Individuals screen and check that person's Retirement year. Leave it blank to use the plan's own "
      "retirement year, which is set under Settings → Plan Model.";
  f.location = "individuals";
  return f;
}

// Works out the age of the person each Social Security stream is attributed to in the year it
// starts. Only the age is tested, not the kind of benefit, so the limit is the survivor age of 60
// and a start at 60 or 61 passes.
std::optional<Finding> socialSecurityBeforeEarliestClaim(const PlanRuleContext& c) {
  std::vector<std::string> items;
  for (const plan::IncomeStream& s : c.plan.income) {
    // Null for a stream that is not recurring, so this check has to come before any field is read.
    const auto* r = recurring(s);
    if (!r || r->taxTreatment != plan::TaxTreatment::social_security) continue;
    const plan::Individual* person = streamPerson(c.plan, r->attributedTo);
    // A stream may have no matching person, and that person may have no usable birth year. Both
    // end up as an empty optional, and the stream is skipped because no age can be stated.
    const auto born = person ? birthYearOf(person->dateOfBirth) : std::nullopt;
    if (!born) continue;
    // Whole calendar years: born 1970 with a start year of 2028 gives 58, which is listed.
    const int64_t age = r->startYear - *born;
    if (age < 60)
      items.push_back(r->description + " starts in " + std::to_string(r->startYear) + ", at age " +
                      std::to_string(age));
  }
  if (items.empty()) return std::nullopt;
  Finding f = makeFinding(
      "G62_SS_BEFORE_EARLIEST_CLAIM", FindingSeverity::critical, "Social Security starts before anyone can claim it",
      joinTexts(items, "; ") +
          ". No Social Security benefit begins that early — the earliest any of them starts is a survivor benefit at "
          "60, and a retirement benefit cannot begin before 62. The projection pays it anyway, from that year "
          "forward, which makes the plan look better funded than it is for the whole stretch before the real claim.");
  f.question = "Did you mean that Social Security to start that early?";
  f.suggestedAction =
      "Open the Income screen and correct the start year on that line. If you meant to model claiming at a "
      "particular age, set the claim age on the Social Security optimizer instead and let it place the year.";
  f.location = "income";
  return f;
}

// Lists recurring streams whose first year lies beyond the last plan year. One that starts in the
// last year itself still falls inside the projection, so the comparison is strict. Streams that
// are not recurring are not examined.
std::optional<Finding> incomeStreamNeverPays(const PlanRuleContext& c) {
  const int64_t last = lastPlanYear(c.plan);
  std::vector<std::string> items;
  for (const plan::IncomeStream& s : c.plan.income) {
    const auto* r = recurring(s);
    if (r && r->startYear > last) items.push_back(r->description + " starts in " + std::to_string(r->startYear));
  }
  if (items.empty()) return std::nullopt;
  Finding f = makeFinding(
      "G59_INCOME_STREAM_NEVER_PAYS", FindingSeverity::warning, "An income stream starts after the plan ends",
      joinTexts(items, "; ") + ", but this plan's projection ends in " + std::to_string(last) +
          ". That income is therefore never received, and every figure here — what you can spend, whether the money "
          "lasts, how much tax you pay — is computed as though it does not exist. A mistyped year is the usual "
          "cause, and it makes the plan look poorer than it really is.");
  f.question = "Did you mean for that income to start so late that you never receive it?";
  f.suggestedAction =
      "Open the Income screen and check the start year on that stream. If the date is right and the income "
      "genuinely arrives after this plan's horizon, extend the horizon on the Plan Model screen so the projection can "
      "see it.";
  f.location = "income";
  return f;
}

// Takes a contradiction between two fields to fire: a positive annual cost together with zero or
// negative college years. A child with no cost, or with a cost and at least one year, is left
// alone. An unnamed child is listed as "A child".
std::optional<Finding> childWindowImpossible(const PlanRuleContext& c) {
  std::vector<std::string> items;
  for (const plan::Child& child : c.plan.children)
    if (child.annualCostTodayDollars > 0 && child.collegeYears <= 0)
      items.push_back(orText(child.name, "A child") + " has a cost of " +
                      groupedFixed(child.annualCostTodayDollars, 0) + "/yr and a window of no years");
  if (items.empty()) return std::nullopt;
  Finding f = makeFinding(
      "G64_CHILD_WINDOW_IMPOSSIBLE", FindingSeverity::warning, "A college cost is set with no years to spend it in",
      joinTexts(items, "; ") +
          ". The cost is entered but never charged, so this plan carries none of it — and education is usually the "
          "largest spending spike before retirement, landing in the years that decide whether a savings run works.");
  f.question = "Did you mean to leave that college window empty?";
  f.suggestedAction =
      "Open Individuals → Children and set the college duration in years, or clear the annual cost if this child's "
      "education is not part of the plan.";
  f.location = "individuals";
  return f;
}

// A rental without a sale plan is ignored, and a sale in the plan's first year counts as inside
// it. With a start of 2025, a sale year of 2024 is listed and 2025 is not.
std::optional<Finding> saleBeforePlanStarts(const PlanRuleContext& c) {
  const int64_t start = c.plan.retirement.startYear;
  std::vector<std::string> items;
  for (const plan::RentalProperty& rental : c.plan.rentals)
    if (rental.salePlan && rental.salePlan->saleYear < start)
      items.push_back(orText(rental.description, "A rental") + " is set to sell in " +
                      std::to_string(rental.salePlan->saleYear) + ", before the plan starts in " +
                      std::to_string(start));
  if (items.empty()) return std::nullopt;
  Finding f = makeFinding(
      "G65_SALE_BEFORE_PLAN_STARTS", FindingSeverity::warning, "A sale is dated before the plan begins",
      joinTexts(items, "; ") +
          ". A sale outside the projection never happens in it, so the property keeps its rent, its costs and its "
          "equity for every year of the plan — the opposite of what setting a sale year looks like it did.");
  f.question = "Did you mean to sell that before this plan starts?";
  f.suggestedAction =
      "Open Rental Property and check the sale year. If the sale really did happen already, remove the property "
      "instead — the plan should describe what you own now.";
  f.location = "rental";
  return f;
}

// Hiding a family is harmless while it is inert for this plan, so only hidden families that are
// not inert are named.
std::optional<Finding> hiddenFamilyStillCounts(const PlanRuleContext& c) {
  const auto& hidden = c.plan.settings.hiddenFamilies;
  if (hidden.empty()) return std::nullopt;
  // Filled by walking the family catalogue rather than the hidden list. Labels therefore follow
  // catalogue order, an id stored twice in the settings matches a family only once, and an id the
  // catalogue does not know is ignored.
  std::vector<std::string> labels;
  for (const FeatureFamily& family : featureFamilies())
    if (std::find(hidden.begin(), hidden.end(), family.id) != hidden.end() && !family.inert(c.plan))
      labels.emplace_back(family.label);
  if (labels.empty()) return std::nullopt;
  // Switches the title and all the pronouns and verbs together. The title names the family only
  // when there is exactly one, which is why front() is read only in that branch.
  const bool one = labels.size() == 1;
  Finding f = makeFinding(
      "G63_HIDDEN_FAMILY_STILL_COUNTS", FindingSeverity::warning,
      one ? labels.front() + " is hidden, and still part of your numbers"
          : "Parts of this plan are hidden, and still part of your numbers",
      joinTexts(labels, ", ") + (one ? " is" : " are") +
          " hidden from the screens, and the projection still includes " + (one ? "it" : "them") +
          " in full. Hiding changes what you see, never what is computed — so every figure in this plan already "
          "reflects " +
          (one ? "that" : "those") + ", and nothing on screen says where the money is coming from or going to.");
  f.question = "Did you mean to hide something that is still being counted?";
  f.suggestedAction =
      "If you hid it because it does not apply to you, delete its entries instead — that changes the projection, "
      "which is what you probably meant. If you hid it to reduce clutter, this note is here so the numbers still "
      "make sense later.";
  f.location = "planData";
  return f;
}

// ---- affordability and the cost of living ------------------------------------------

std::optional<Finding> belowModestAffordability(const SimRuleContext& c) {
  // Sets the modest budget for the household against the first year's total income, without adding
  // savings withdrawals in this rule. A household living mainly on its investments can therefore
  // be reported even when its money lasts.
  const auto& years = c.result.yearResults;
  if (years.empty()) return std::nullopt;
  const auto modest = modestBudgetFor(c.plan, c.refData);
  // No budget could be found for this plan, so there is nothing to compare and no finding is made.
  if (!modest) return std::nullopt;
  const double income = years.front().income.total;
  // Income equal to the budget is enough. A budget of 48,000 against an income of 41,500 is
  // reported with a gap of 6,500, and that same gap text is used in both the message and the
  // question.
  if (!(modest->totalAnnual > income)) return std::nullopt;
  const std::string& state = modest->state;
  const std::string gap = dollars(modest->totalAnnual - income);
  Finding f = makeFinding(
      "G41_BELOW_MODEST_AFFORDABILITY", FindingSeverity::warning, "Income falls short of a modest budget for " + state,
      "A modest but adequate budget for a " + std::string(modest->householdSize == 2 ? "two-person" : "one-person") +
          " household in " + state + " runs about " + dollars(modest->totalAnnual) +
          "/yr (housing, food, transportation, healthcare, and other necessities — real HUD/USDA/BLS figures, not an "
          "estimate). This plan's first-year income is " +
          dollars(income) + "/yr, " + gap + " short.");
  f.question = "Your income is about " + gap + " a year less than what it typically costs to live in " + state +
               ". Have you seen where that gap comes from?";
  f.suggestedAction = "See What If Explorer → Affordability for the full component breakdown.";
  f.location = "whatIf.affordability";
  f.year = years.front().year;
  return f;
}

// An expensive state alone is not reported. The price index must be at least 110 and the plan must
// also show one of three signs of strain, which becomes the reason given in the message.
std::optional<Finding> highCostLocationStress(const SimRuleContext& c) {
  const std::string& state = c.plan.taxes.state;
  const auto rpp = rppFor(state, c.refData);
  // The index is 100 at the national average, so this drops places less than 10% above it as well
  // as states with no index. Exactly 110 goes on.
  if (!rpp || *rpp < 110) return std::nullopt;
  const auto& years = c.result.yearResults;
  if (years.empty()) return std::nullopt;
  const YearResult& first = years.front();
  const double start = c.result.summary.startingTotalInvestments;
  // Only ever points at string literals, which live for the whole program, so holding a view is
  // fine. Keep that in mind before assigning a built string here, since a view of a temporary
  // would dangle.
  std::string_view why;
  // The order sets which reason is shown when several apply: running out of money comes first,
  // then a first-year draw above 5%, then income below a modest budget. The affordability
  // comparison is computed only when the first two do not hold.
  if (!c.result.summary.moneyLastedFullHorizon) {
    why = "the plan doesn't last the full horizon";
  } else if (start > 0 && netWithdrawal(first) > 0.05 * start) {
    why = "the initial withdrawal rate is already aggressive";
  } else if (const auto a = affordabilityComparison(c.plan, c.refData, &c.result);
             a && a->incomeVsModestDelta && *a->incomeVsModestDelta < 0) {
    why = "first-year income falls short of even a modest budget";
  } else {
    // No sign of strain was found, so a plan that copes with its high-cost state gets no finding.
    return std::nullopt;
  }
  // The budget is taken to be in local prices already, so it is scaled down to the average rather
  // than multiplied by the excess. A budget of 60,000 at an index of 112 is 53,571 at average
  // prices, an extra of about 6,429, not 12% of 60,000, which would be 7,200.
  const double extra = first.budget - first.budget * 100 / *rpp;
  // With the index at 110 or more, this fails only when the first-year budget is zero, negative or
  // not a number, and then there is no extra cost to quote.
  if (!(extra > 0)) return std::nullopt;
  Finding f = makeFinding(
      "G44_HIGH_COST_LOCATION_STRESS", FindingSeverity::warning,
      state + "'s cost of living is a real factor in this plan's stress",
      state + " runs about " + toFixed(roundHalfUp((*rpp / 100 - 1) * 100), 0) +
          "% above the national average cost of living (BEA Regional Price Parity " + toFixed(*rpp, 1) +
          " vs. 100) — an estimated " + dollars(extra) +
          "/yr more than a median-cost area, scaled against this plan's actual budget. That's worth a look because " +
          std::string(why) + ".");
  f.suggestedAction =
      "Open What If Explorer → Relocate to see this plan's real, re-simulated outcome under a lower-cost state — cost "
      "of living and tax both change together there, not just this rough estimate.";
  f.location = "whatIf.relocate";
  f.year = first.year;
  return f;
}

}  // namespace vel::health
