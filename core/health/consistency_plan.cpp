// Consistency rules on the plan: inputs that contradict each other, gaps that make the
// projection look better than it can be, and figures that have gone stale.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "health/finding_text.hpp"
#include "health/plan_text.hpp"
#include "health/rules.hpp"
#include "lib/calendar.hpp"
#include "lib/text.hpp"
#include "plan/values.hpp"
#include "rules/accounts/accounts.hpp"

namespace vel::health {
namespace {

using plan::Plan;

// Hands back a pointer so a caller can test for absence and read the id in one condition, as the
// orphaned-reference rule does. A null pointer means the field names nothing, which is not the
// same as naming something deleted.
const std::string* text(const schema::Maybe<std::string>& v) { return v.value(); }

// True for the two policies that emptyBudget and spendingUnclassified treat as spending the
// budget's own lines. housingOnlyBudget does not use this test: it accepts fixed spending alone,
// so widening this helper changes two rules and leaves that one as it is.
bool isLineItemPolicy(const Plan& p) {
  return std::holds_alternative<plan::FixedSpending>(p.retirement.spendingPolicy.value) ||
         std::holds_alternative<plan::RiskBasedSpending>(p.retirement.spendingPolicy.value);
}

// A budget line or its category reads as housing.
bool isHousingText(std::string_view t) {
  // These are compared as whole words, so a short entry such as "rent" is not found inside
  // "parent" or "current". A word added here affects three outcomes at once: it can silence
  // noHousingCostModeled, and it can make or keep a budget "housing only" in housingOnlyBudget.
  static constexpr std::string_view kWords[] = {"housing", "rent",          "mortgage",
                                                "lodging", "accommodation", "property tax"};
  return std::any_of(std::begin(kWords), std::end(kWords), [&](std::string_view w) { return containsWholeWord(t, w); });
}
// Either field is enough: a line described as "Rent" counts as housing whatever its category says,
// and a line in a housing category counts whatever its description says. The amount is not looked
// at here, so callers test for a positive amount themselves.
bool isHousingLine(const plan::BudgetLineItem& b) { return isHousingText(b.category) || isHousingText(b.description); }

// Gives 0 when no year can be read from the date, so callers get a plain number rather than an
// optional. The two Medicare rules add 65 to it to find the year a person reaches that age.
int64_t birthYear(const plan::Individual& person) { return engine::yearOfDate(person.dateOfBirth).value_or(0); }
// Both Medicare rules count this year as still inside the horizon. With a start in 2030 and 30
// years the result is 2060, so someone born in 1995, who turns 65 in 2060, is included, and
// someone born in 1996 is not.
int64_t horizonEnd(const Plan& p) { return p.retirement.startYear + p.retirement.horizonYears; }

// Takes the rate at offset 0 alone, so where inflation varies over the plan the later rates play
// no part in the comparison. The value is a fraction, 0.03 for 3%, the same unit tenYearCpiMean
// returns.
double planInflation(const Plan& p) { return plan::rateAtOffset(p.retirement.inflation, 0); }

// The month and year `months` after (or before) month `month` of `year`, as "October 2030".
std::string monthYearText(int64_t year, int64_t month, int64_t months) {
  static constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
  // Turns the date into one running count of months with January as 0, so adding or subtracting
  // months crosses year ends without special cases. January 2030 less 3 months is 2030 * 12 + 0 -
  // 3 = 24357, which splits into year 2029 and month index 9, October 2029.
  int64_t index = year * 12 + (month - 1) + months;
  // Integer division rounds toward zero, so a negative count needs the shift by 11 to round down
  // instead. For index -1 it gives year -1 and month index 11; without the shift the year would be
  // 0 and the month index -1, outside the name table.
  const int64_t y = index >= 0 ? index / 12 : (index - 11) / 12;
  const int64_t m = index - y * 12;
  return std::string(kMonths[m]) + " " + std::to_string(y);
}

}  // namespace

// ---- inflation and reference data ---------------------------------------------

std::optional<double> tenYearCpiMean(const refdata::RefData& refData) {
  // Years arrive as text keys and are turned into numbers so that they sort by value. A key that
  // does not start with a number would make the conversion throw. A value of exactly 0 is taken as
  // a year without data and left out.
  std::vector<std::pair<int64_t, double>> byYear;
  for (const auto& [year, value] : refData.colaCpi.cpiPercentByYear)
    if (value != 0) byYear.emplace_back(std::stoll(year), value);
  // Newest first, so the ten entries summed below are the latest ten years that have a value. They
  // need not be consecutive: a year left out as 0 is made up for by an older one.
  std::sort(byYear.begin(), byYear.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // Ten is a hard minimum, not a target: with nine usable years there is no mean at all, and both
  // inflation rules stay silent. insufficientCpiHistory uses the same limit, so the two numbers
  // must change together.
  if (byYear.size() < 10) return std::nullopt;
  double sum = 0;
  for (std::size_t i = 0; i < 10; ++i) sum += byYear[i].second;
  // The table holds percentages and the plan holds fractions, hence the second division. Ten years
  // adding up to 26 give a mean of 2.6 percent, returned as 0.026.
  return sum / 10 / 100;
}

std::optional<Finding> inflationHigh(const PlanRuleContext& c) {
  // Too little CPI history: the insufficient-history rule reports it instead.
  const auto m = tenYearCpiMean(c.refData);
  if (!m) return std::nullopt;
  const double p = planInflation(c.plan);
  // The band is one percentage point, not one percent of the mean. With a mean of 0.026 the limit
  // is 0.036, so a plan at 4% is reported and one at 3.5% is not. Writing the test as a negation
  // also keeps the rule silent if the comparison involves a NaN.
  if (!(p > *m + 0.01)) return std::nullopt;
  const std::string ps = percent(p, 1), ms = percent(*m, 1);
  Finding f = makeFinding("R02_INFLATION_HIGH", FindingSeverity::warning, "Inflation rate seems high",
                          "Plan uses " + ps + "% inflation, more than 1 point above the 10-year US CPI average (" + ms +
                              "%). High assumed inflation produces conservative (lower) projected balances.");
  f.question = "Your plan assumes prices rise " + ps + "% a year, when the last ten years averaged " + ms +
               "%. That makes your plan look tougher than history suggests. Is that the cushion you meant to build in?";
  f.suggestedAction = "Review historical CPI on Useful Info before keeping this rate.";
  f.location = "retirement.inflation";
  return f;
}

// The mirror image of inflationHigh, built on the same mean and the same first-year rate. The two
// bands lie on opposite sides of the mean, so at most one of the rules can report for a plan.
std::optional<Finding> inflationLow(const PlanRuleContext& c) {
  const auto m = tenYearCpiMean(c.refData);
  if (!m) return std::nullopt;
  const double p = planInflation(c.plan);
  // With a mean of 0.026 the limit is 0.016: a plan at 1.5% is reported, one at 2% is not.
  // Anything within about a point of the mean, on either side, passes both rules.
  if (!(p < *m - 0.01)) return std::nullopt;
  const std::string ps = percent(p, 1), ms = percent(*m, 1);
  Finding f = makeFinding("R03_INFLATION_LOW", FindingSeverity::warning, "Inflation rate seems low",
                          "Plan uses " + ps + "% inflation, more than 1 point below the 10-year US CPI average (" + ms +
                              "%). Low assumed inflation produces optimistic projections.");
  f.question = "Your plan assumes prices rise " + ps + "% a year, when the last ten years averaged " + ms +
               "%. That makes your plan look easier than history suggests. Have you seen what happens at the higher "
               "rate?";
  f.suggestedAction = "Consider raising inflation closer to the historical average.";
  f.location = "retirement.inflation";
  return f;
}

// Counts with the same filter as tenYearCpiMean, leaving out values of 0. That keeps the rules
// complementary: either there is a mean for the inflation checks to use, or this finding explains
// why there is none. Changing the filter in one place only would open a gap or an overlap.
std::optional<Finding> insufficientCpiHistory(const PlanRuleContext& c) {
  int64_t n = 0;
  for (const auto& entry : c.refData.colaCpi.cpiPercentByYear)
    if (entry.second != 0) ++n;
  if (n >= 10) return std::nullopt;
  Finding f = makeFinding("R23_INSUFFICIENT_CPI_HISTORY", FindingSeverity::critical,
                          "Less than 10 years of CPI history available",
                          "Imported reference data has only " + std::to_string(n) +
                              " years of CPI values. Inflation reasonableness checks (R.02/R.03) cannot run.");
  f.suggestedAction = "Revert to bundled tax data under Reference Data → Remote import.";
  f.location = "settings.taxData";
  return f;
}

std::optional<Finding> taxDataStale(const PlanRuleContext& c) {
  const auto year = yearOfToday(c.today);
  // The year is tested before it is read, so without a current date the rule says nothing instead
  // of guessing an age for the data. Tables for the current year or a later one also pass; a
  // single year of lag is enough to report.
  if (!year || c.refData.taxYear >= *year) return std::nullopt;
  Finding f = makeFinding(
      "R09B_TAX_DATA_STALE", FindingSeverity::info,
      "Tax data is from " + std::to_string(c.refData.taxYear) + "; current calendar year is " + std::to_string(*year),
      "Bundled tax brackets may be slightly out of date. Projections will still run but may not "
      "reflect the latest brackets.");
  f.suggestedAction = "Update tax data via Reference Data → Remote import if a newer dataset is available.";
  f.location = "settings.taxData";
  return f;
}

std::optional<Finding> taxStateMissing(const PlanRuleContext& c) {
  const std::string& state = c.plan.taxes.state;
  if (c.refData.states.states.find(state)) return std::nullopt;
  // The projection refuses a plan whose state has no tables, so the finding says so
  // rather than promising a state tax of 0.
  Finding f = makeFinding("R24_TAX_STATE_MISSING", FindingSeverity::warning, "No tax data for state '" + state + "'",
                          "The bundled state tax tables do not include '" + state +
                              "'. The plan cannot be projected until it names a state that has tax tables.");
  f.suggestedAction = "Pick the household's state under Taxes; the projection needs a state with tax tables.";
  f.location = "taxes";
  return f;
}

// Looks at the most recent review among five kinds of reference data and reports when it is at
// least a year old or when there has been none. One recent review is enough to silence the rule,
// even if the other four are old.
std::optional<Finding> annualMaintenanceDue(const PlanRuleContext& c) {
  const plan::RefDataFreshness& fr = c.plan.settings.referenceDataUpdates.freshness;
  std::optional<std::string> latest;
  // Review times are compared as text, which puts ISO dates in time order because the larger units
  // come first and have a fixed width. An empty entry is skipped so that it counts as no review
  // and does not reach the date arithmetic below.
  for (const plan::DomainFreshness* d : {&fr.federal, &fr.irmaa, &fr.ssCola, &fr.earningsTest, &fr.states})
    if (d->lastReviewedAt && !d->lastReviewedAt->empty() && (!latest || *d->lastReviewedAt > *latest))
      latest = *d->lastReviewedAt;
  // This wording stands only if no review was found. That case needs no current date, so the
  // finding can appear even when today is unknown; the date is required only once there is an age
  // to work out.
  std::string when = "never been checked";
  if (latest) {
    if (!c.today) return std::nullopt;
    // The first ten characters are the date part of an ISO timestamp, so the time of day is
    // dropped before the days are counted. If either date cannot be read there is no count, and
    // the rule stays silent.
    const auto days = engine::daysBetweenDates(latest->substr(0, 10), *c.today);
    if (!days || *days < 365) return std::nullopt;
    // Months are whole blocks of 30 days, good enough for a phrase that says "about". A review 400
    // days ago reads as 13 months, and the smallest figure that can appear is 12, from 365 / 30.
    when = "not been checked for about " + std::to_string(*days / 30) + " months";
  }
  static constexpr std::string_view kAction =
      "Reference Data → Check for updates pulls the latest published figures. About → Check for updates looks for a "
      "newer release.";
  Finding f =
      makeFinding("R38_ANNUAL_MAINTENANCE_DUE", FindingSeverity::info,
                  "Time to check for new tax tables and a newer version of the app",
                  "Reference data and the app itself both update roughly once a year. Nothing checks "
                  "automatically and nothing is sent anywhere; both are a button you press when you choose to.");
  f.question = "The tax, Medicare and Social Security figures behind this plan have " + when +
               ". They are republished every year, usually in the autumn. Would you like to check whether newer ones "
               "are available — and whether there is a newer version of this app to go with them?";
  f.suggestedAction = std::string(kAction);
  f.location = "settings.taxData";
  return f;
}

// ---- household composition and filing status ----------------------------------

std::optional<Finding> spouseIncomeNoSpouse(const PlanRuleContext& c) {
  // The three spouse rules share this guard: with a second person on the plan, whoever it is,
  // something marked as the spouse's has an owner and there is nothing to report.
  if (c.plan.individuals.size() >= 2) return std::nullopt;
  // Streams are a variant, and the visitor reads the attribution from whichever type is held. Each
  // type must therefore have that field: adding a stream type without it stops this from compiling
  // instead of leaving it uncounted.
  const auto n = std::count_if(c.plan.income.begin(), c.plan.income.end(), [](const plan::IncomeStream& s) {
    return std::visit([](const auto& v) { return v.attributedTo == plan::OwnerId::spouse; }, s.value);
  });
  if (n == 0) return std::nullopt;
  Finding f = makeFinding("R10_SPOUSE_INCOME_NO_SPOUSE", FindingSeverity::warning,
                          "Spouse income defined but no spouse on plan",
                          std::to_string(n) + " income " + std::string(plural(n, "stream is", "streams are")) +
                              " attributed to a spouse, but the plan has only one individual.");
  f.suggestedAction = "Add a second individual under Individuals, or reattribute the income to 'primary'/'joint'.";
  f.location = "income";
  return f;
}

std::optional<Finding> spouseBudgetNoSpouse(const PlanRuleContext& c) {
  if (c.plan.individuals.size() >= 2) return std::nullopt;
  // Budget lines have no owner for this rule to test, so it goes by the description, ignoring
  // case. "Spouse gym" and "gifts for partner" both count. The amount is not considered, so a line
  // at 0 is counted as well.
  const auto n = std::count_if(c.plan.budget.begin(), c.plan.budget.end(), [](const plan::BudgetLineItem& b) {
    return containsIgnoringCase(b.description, "spouse") || containsIgnoringCase(b.description, "partner");
  });
  if (n == 0) return std::nullopt;
  Finding f = makeFinding("R11_SPOUSE_BUDGET_NO_SPOUSE", FindingSeverity::warning,
                          "Spouse-labeled budget items but no spouse on plan",
                          std::to_string(n) + " budget " + std::string(plural(n, "line mentions", "lines mention")) +
                              " a spouse/partner, but the plan has only one individual.");
  f.suggestedAction = "Add a second individual or rename the budget line.";
  f.location = "budget";
  return f;
}

std::optional<Finding> spouseInvestmentsNoSpouse(const PlanRuleContext& c) {
  if (c.plan.individuals.size() >= 2) return std::nullopt;
  // Unlike budget lines, accounts carry an explicit owner, so no text is searched. The balance is
  // not considered: an empty account owned by the spouse is still counted.
  const auto n = std::count_if(c.plan.investments.begin(), c.plan.investments.end(),
                               [](const plan::Investment& i) { return i.ownedBy == plan::OwnerId::spouse; });
  if (n == 0) return std::nullopt;
  Finding f = makeFinding("R13_SPOUSE_INVESTMENTS_NO_SPOUSE", FindingSeverity::warning,
                          "Spouse-owned investments but no spouse on plan",
                          std::to_string(n) + " investment " + std::string(plural(n, "account is", "accounts are")) +
                              " owned by a spouse, but the plan has only one individual. RMDs and survivor handling "
                              "will be incorrect.");
  f.suggestedAction = "Add a second individual, or change account ownership to 'primary'/'joint'.";
  f.location = "investments";
  return f;
}

namespace {
// Shared by the five filing-status rules, which differ in their condition and wording but point to
// the same field. It returns an optional to fit what the rules return, and that optional is filled
// on every call, which separateFilingLivedTogether relies on when it adds a question to the
// result.
std::optional<Finding> filingStatusFinding(std::string_view code, FindingSeverity severity, std::string title,
                                           std::string message, std::string action) {
  Finding f = makeFinding(code, severity, std::move(title), std::move(message));
  f.suggestedAction = std::move(action);
  f.location = "taxes.filingStatus";
  return f;
}
}  // namespace

// Tests for exactly one person rather than fewer than two, so a plan with nobody on it yet is not
// told that its filing status is wrong. separateFilingOnePerson makes the same choice.
std::optional<Finding> jointFilingOnePerson(const PlanRuleContext& c) {
  if (c.plan.individuals.size() != 1 || c.plan.taxes.filingStatus != plan::FilingStatus::MarriedFilingJointly)
    return std::nullopt;
  return filingStatusFinding("R12_MFJ_BUT_ONE_INDIVIDUAL", FindingSeverity::warning,
                             "Filing as MFJ with only one individual",
                             "Tax filing status is Married Filing Jointly, but only one individual is on the plan.",
                             "Add a second individual or change filing status to Single.");
}

// Each of the five filing rules needs its own pairing of status and head count, and no pairing
// occurs twice, so a plan gets at most one of these findings. Keep the conditions disjoint when
// adding another.
std::optional<Finding> singleFilingTwoPeople(const PlanRuleContext& c) {
  if (c.plan.individuals.size() < 2 || c.plan.taxes.filingStatus != plan::FilingStatus::Single) return std::nullopt;
  return filingStatusFinding("R18_SINGLE_BUT_TWO_INDIVIDUALS", FindingSeverity::warning,
                             "Filing as Single with two individuals",
                             "Two individuals are on the plan but filing status is Single. Most couples file jointly.",
                             "Change filing status under Taxes if appropriate.");
}

std::optional<Finding> headOfHouseholdTwoPeople(const PlanRuleContext& c) {
  if (c.plan.individuals.size() < 2 || c.plan.taxes.filingStatus != plan::FilingStatus::HeadOfHousehold)
    return std::nullopt;
  return filingStatusFinding("R33_HOH_BUT_TWO_OR_MORE_INDIVIDUALS", FindingSeverity::warning,
                             "Filing as Head of Household with two or more individuals",
                             "Two individuals are on the plan but filing status is Head of Household, which requires "
                             "being unmarried (or considered unmarried) — most couples file jointly.",
                             "Change filing status under Taxes if appropriate.");
}

// Filing separately is covered by two rules split on the head count. One person makes the status
// itself doubtful, which is this warning; two or more make it plausible, and
// separateFilingLivedTogether then only explains the assumption behind the tax figures.
std::optional<Finding> separateFilingOnePerson(const PlanRuleContext& c) {
  if (c.plan.individuals.size() != 1 || c.plan.taxes.filingStatus != plan::FilingStatus::MarriedFilingSeparately)
    return std::nullopt;
  return filingStatusFinding("R34_MFS_BUT_ONE_INDIVIDUAL", FindingSeverity::warning,
                             "Filing as Married Filing Separately with only one individual",
                             "Tax filing status is Married Filing Separately, but only one individual is on the plan.",
                             "Add a second individual, or change filing status to Single.");
}

std::optional<Finding> separateFilingLivedTogether(const PlanRuleContext& c) {
  if (c.plan.individuals.size() < 2 || c.plan.taxes.filingStatus != plan::FilingStatus::MarriedFilingSeparately)
    return std::nullopt;
  auto f = filingStatusFinding(
      "R35_MFS_LIVED_WITH_SPOUSE_ASSUMPTION", FindingSeverity::info,
      "MFS tax treatment assumes you lived with your spouse",
      "Both individuals are on the plan, so Social Security taxability and Medicare IRMAA use the harsher rule for "
      "spouses who lived together at any time during the year. If you lived apart from your spouse for the entire "
      "year, the real IRS/CMS rules are more favorable (same as Single) — this app cannot detect that distinction and "
      "will overstate taxes/premiums in that case.",
      "No action needed if you lived with your spouse. If you lived apart all year, treat this plan's "
      "SS-taxable-income and IRMAA-tier figures as conservative overestimates.");
  // Only this filing rule asks a question, so the question is added here instead of being one more
  // parameter of the shared builder. Reading through the optional is sound because the builder
  // returned a filled one.
  f->question =
      "Because you file separately and you are both on the plan, the app assumes you lived together at some point "
      "during the year — the harsher rule for how your Social Security is taxed. Did you live apart for the whole "
      "year?";
  return f;
}

// ---- income ------------------------------------------------------------------------

std::optional<Finding> colaOnZeroIncome(const PlanRuleContext& c) {
  // Counts recurring streams that have an escalation rule but an amount of exactly 0, where growth
  // has nothing to act on. Streams of another kind yield a null pointer from the recurring lookup
  // and are passed over, as they are in the next two rules.
  long long n = 0;
  for (const auto& s : c.plan.income)
    if (const auto* r = recurring(s))
      if (!std::holds_alternative<plan::NoEscalation>(r->escalation.value) && r->monthlyAmountTodayDollars == 0) ++n;
  if (n == 0) return std::nullopt;
  Finding f =
      makeFinding("R17_COLA_BUT_ZERO_INCOME", FindingSeverity::info, "COLA defined on a zero-amount income stream",
                  std::to_string(n) + " income " + std::string(plural(n, "stream has", "streams have")) +
                      " a COLA escalation but $0 monthly amount.");
  f.suggestedAction = "Set a monthly amount, or remove the unused stream.";
  f.location = "income";
  return f;
}

// The counterpart of colaOnZeroIncome: no escalation and an amount above 0. The conditions exclude
// each other, so a single stream counts toward one of the two rules at most, while a plan with
// several streams can show both findings.
std::optional<Finding> incomeNoCola(const PlanRuleContext& c) {
  long long n = 0;
  for (const auto& s : c.plan.income)
    if (const auto* r = recurring(s))
      if (std::holds_alternative<plan::NoEscalation>(r->escalation.value) && r->monthlyAmountTodayDollars > 0) ++n;
  if (n == 0) return std::nullopt;
  Finding f = makeFinding("R19_INCOME_NO_COLA", FindingSeverity::info, "Income stream has no COLA escalation",
                          std::to_string(n) + " active income " + std::string(plural(n, "stream has", "streams have")) +
                              " no COLA — purchasing power will erode with inflation.");
  // The singular and plural questions are written out whole, because more than the noun changes
  // between them: "pays" and "it is worth" against "pay" and "they are worth".
  f.question = n == 1 ? std::string(
                            "One of your income streams pays the same amount every year and never rises, while "
                            "prices keep climbing. Have you seen what it is worth by the end of your plan?")
                      : std::to_string(n) +
                            " of your income streams pay the same amount every year and never rise, while prices keep "
                            "climbing. Have you seen what they are worth by the end of your plan?";
  f.suggestedAction = "Add an escalation rule (inflation, fixed %, or SSA COLA) under Income if appropriate.";
  f.location = "income";
  return f;
}

// A stream counts either through its tax-free treatment or through a taxable share set to exactly
// 0. A share that was left unset is not read as 0, so an ordinary stream with no percentage
// entered is not reported. A stream meeting both conditions is counted once.
std::optional<Finding> incomeZeroTaxable(const PlanRuleContext& c) {
  long long n = 0;
  for (const auto& s : c.plan.income)
    if (const auto* r = recurring(s))
      if (r->taxTreatment == plan::TaxTreatment::tax_free || (r->taxablePercent && *r->taxablePercent == 0)) ++n;
  if (n == 0) return std::nullopt;
  Finding f = makeFinding("R20_INCOME_ZERO_TAXABLE", FindingSeverity::info, "Income stream marked 0% taxable",
                          std::to_string(n) + " income " + std::string(plural(n, "stream is", "streams are")) +
                              " configured as fully tax-free. Confirm this matches the actual tax treatment.");
  f.question = n == 1
                   ? std::string(
                         "One of your income streams is marked as completely tax-free. That is right for some "
                         "— VA benefits, Roth withdrawals — and wrong for most. Have you confirmed that is "
                         "what it is?")
                   : std::to_string(n) +
                         " of your income streams are marked as completely tax-free. That is right for some — VA "
                         "benefits, Roth withdrawals — and wrong for most. Have you confirmed that is what they are?";
  f.location = "income";
  return f;
}

std::optional<Finding> noIncomeDefined(const PlanRuleContext& c) {
  if (!c.plan.income.empty()) return std::nullopt;
  Finding f = makeFinding("R21_NO_INCOME_DEFINED", FindingSeverity::warning, "No income streams defined",
                          "There are no income streams in the plan. Most retirees have at least Social Security.");
  f.suggestedAction = "Add Social Security or other income under Income.";
  f.location = "income";
  return f;
}

std::optional<Finding> noSocialSecurity(const PlanRuleContext& c) {
  // An income list with nothing in it belongs to noIncomeDefined, which already mentions Social
  // Security. Leaving here keeps one gap from producing two findings.
  if (c.plan.income.empty()) return std::nullopt;
  // One stream with the Social Security tax treatment is enough, whoever it belongs to and
  // whatever type of stream it is. The treatment decides, not the description, so a benefit
  // entered as ordinary income does not silence the rule.
  for (const auto& s : c.plan.income)
    if (std::visit([](const auto& v) { return v.taxTreatment == plan::TaxTreatment::social_security; }, s.value))
      return std::nullopt;
  Finding f = makeFinding(
      "R42_NO_SOCIAL_SECURITY", FindingSeverity::info, "No Social Security in the plan",
      "The plan has income streams, but none is marked as Social Security. Most US households have at least one "
      "earner with a benefit — and it is usually the largest inflation-protected income they will ever have, so "
      "leaving it out understates the plan badly. If this household really has none (some government careers, for "
      "example), dismiss this and the plan is already honest.");
  f.question = "Does anyone in your household expect a Social Security benefit?";
  f.suggestedAction =
      "Open Income and add a Social Security stream from your SSA statement (ssa.gov/myaccount shows the PIA). Enter "
      "it with the Social Security tax treatment so the taxation and claim-age tools see it.";
  f.location = "income";
  f.unansweredArea = "income";
  return f;
}

// ---- housing and spending ---------------------------------------------------------

std::optional<Finding> housingAfterSaleZero(const PlanRuleContext& c) {
  // Homes are checked in plan order and the first one that qualifies is reported, so a plan with
  // two such homes shows the second only after the first has been dealt with.
  for (const plan::Home& home : c.plan.homes) {
    if (!home.salePlan) continue;
    const auto& replacement = home.salePlan->replacement.value;
    // A sale that states there will be no replacement is a deliberate choice with no cost to
    // expect, so it is passed over. Only a replacement that was chosen but costs nothing is worth
    // asking about.
    if (std::holds_alternative<plan::NoReplacement>(replacement)) continue;
    // Both kinds of replacement are brought to dollars a month so that one test serves them. Rent
    // is monthly already; purchase costs are made yearly and divided by 12, so 30 dollars a week
    // becomes 30 * 52 / 12 = 130.
    double monthly = 0;
    std::string kind;
    // With no replacement ruled out above, anything that is not a rental is read as a purchase. A
    // further kind of replacement would need its own branch here, because reading it as a purchase
    // would throw.
    if (const auto* rent = std::get_if<plan::RentReplacement>(&replacement)) {
      monthly = rent->monthlyRent;
      kind = "rent";
    } else {
      // Each cost counted by the plan's frequency table, so a weekly line is 52 a year.
      for (const plan::HousingCost& cost : std::get<plan::BuyReplacement>(replacement).ongoingCosts)
        monthly +=
            cost.amount *
            plan::timesPerYear(plan::toString(cost.frequency), std::nullopt,
                               cost.weekInterval ? std::optional<double>(double(*cost.weekInterval)) : std::nullopt) /
            12;
      kind = "buy";
    }
    if (monthly != 0) continue;
    Finding f = makeFinding("R04_HOUSING_AFTER_SALE_ZERO", FindingSeverity::warning, "Replacement housing cost is zero",
                            "Home '" + home.description + "' has a sale year, but the replacement (" + kind +
                                ") has $0/month in costs. The plan will project no housing expense after the sale.");
    f.question = "You have '" + home.description +
                 "' down to be sold, but nothing budgeted for where you live afterwards — so the plan shows no housing "
                 "cost at all from that year on. Have you worked out what the next place would cost you?";
    f.suggestedAction =
        "Zero is almost never right, and the usual reason it gets left there is that the mortgage ends with the sale. "
        "Property tax, insurance and maintenance do not — they follow the new place whether or not it is owned "
        "outright, and maintenance on a smaller home is smaller, not absent. If renting instead, budget the rent AND "
        "expect it to rise with inflation, which a paid-off house does not.";
    // The location carries the home's id, so with several homes the finding points to the one it
    // describes. mortgageNoHomeValue builds its location the same way.
    f.location = "homes." + home.id;
    return f;
  }
  return std::nullopt;
}

std::optional<Finding> mortgageNoHomeValue(const PlanRuleContext& c) {
  for (const plan::Home& home : c.plan.homes) {
    // A home with any positive value is in order for this rule. Only a home at 0 or below goes on
    // to the search for a mortgage line, and the first home that has one is reported.
    if (home.currentValue > 0) continue;
    const bool hasMortgageLine =
        std::any_of(home.ongoingCosts.begin(), home.ongoingCosts.end(), [](const plan::HousingCost& cost) {
          // There is no field marking a cost as a mortgage, so the description is searched for the
          // usual names, ignoring case. A line with no amount is a placeholder and does not
          // contradict the missing value.
          return cost.amount > 0 &&
                 (containsIgnoringCase(cost.description, "mortgage") ||
                  containsIgnoringCase(cost.description, "principal") || containsIgnoringCase(cost.description, "p&i"));
        });
    if (!hasMortgageLine) continue;
    Finding f = makeFinding("R22_MORTGAGE_NO_HOME_VALUE", FindingSeverity::warning,
                            "Mortgage payment defined but no home value",
                            "Home '" + home.description +
                                "' has $0 current value but has a mortgage line item. Confirm the home value or remove "
                                "the mortgage line.");
    f.location = "homes." + home.id;
    return f;
  }
  return std::nullopt;
}

std::optional<Finding> noHousingCostModeled(const PlanRuleContext& c) {
  // A recorded home or rental ends the rule even if it costs nothing; whether that cost is
  // plausible is not judged here. housingOnlyBudget requires the opposite, a home or rental on
  // record, so the two findings cannot appear together.
  if (!c.plan.homes.empty() || c.plan.rentedHome) return std::nullopt;
  for (const auto& b : c.plan.budget)
    if (b.amount > 0 && isHousingLine(b)) return std::nullopt;
  Finding f = makeFinding(
      "R39_NO_HOUSING_COST_MODELED", FindingSeverity::warning, "No housing cost modeled",
      "This plan records no home and no rent, and the budget has no housing line either, so the projection charges $0 "
      "for somewhere to live in every year — no rent, no mortgage, no property tax, insurance or upkeep. That is "
      "almost "
      "certainly an underestimate, and it is one of the largest costs most households have.");
  f.question = "Where will you live, and what will it cost you each month?";
  f.suggestedAction =
      "Open Housing and add the home you own or the rent you pay. If your housing cost is already a line in your "
      "budget, no change is needed.";
  f.location = "housing";
  f.unansweredArea = "housing";
  return f;
}

// Reports when no budget line has a positive amount, which covers both an empty list and a list of
// lines all left at 0. Under policies that do not follow the budget's lines an empty budget is no
// gap, so those are excluded first.
std::optional<Finding> emptyBudget(const PlanRuleContext& c) {
  if (!isLineItemPolicy(c.plan)) return std::nullopt;
  for (const auto& b : c.plan.budget)
    if (b.amount > 0) return std::nullopt;
  Finding f = makeFinding(
      "R40_EMPTY_BUDGET", FindingSeverity::warning, "No living expenses entered",
      "The budget has no expense lines, and the plan's spending policy is the line-item budget — so the projection "
      "assumes this household spends $0 a year on food, utilities, transportation, and everything else. Every year "
      "will "
      "look affordable because nothing costs anything. Typical two-person households run well into five figures a year "
      "before housing.");
  f.question = "What do you spend in a normal month?";
  f.suggestedAction =
      "Open Budget and add your regular expenses — even rough monthly figures make the projection meaningful. Quick "
      "Start can also build a starting budget from a handful of questions.";
  f.location = "budget";
  f.unansweredArea = "budget";
  return f;
}

std::optional<Finding> housingOnlyBudget(const PlanRuleContext& c) {
  if (!std::holds_alternative<plan::FixedSpending>(c.plan.retirement.spendingPolicy.value)) return std::nullopt;
  if (c.plan.homes.empty() && !c.plan.rentedHome) return std::nullopt;
  // Tells "every valued line is housing" apart from "there is no valued line". Without it a budget
  // of zeros would pass the loop and be reported as covering housing, when it is emptyBudget that
  // should speak.
  bool anyLine = false;
  for (const auto& b : c.plan.budget) {
    if (!(b.amount > 0)) continue;
    anyLine = true;
    // A single valued line that does not read as housing settles the matter, so one small grocery
    // line silences the rule. Lines at 0 were skipped before this and cannot do that.
    if (!isHousingLine(b)) return std::nullopt;
  }
  if (!anyLine) return std::nullopt;
  Finding f = makeFinding(
      "R41_HOUSING_ONLY_BUDGET", FindingSeverity::warning, "The budget covers housing and nothing else",
      "Every budget line with a value looks housing-related (mortgage, rent, property tax), so the projection charges "
      "nothing for food, utilities, insurance, transportation, or healthcare in any year. The house is modeled; the "
      "life lived in it is not, and the plan will look more affordable than it can really be.");
  f.question = "Beyond the house, what does your day-to-day life cost?";
  f.suggestedAction =
      "Open Budget and add the non-housing basics — groceries, utilities, phone, insurance, transportation. Rough "
      "monthly figures are enough to make the answer honest.";
  f.location = "budget";
  return f;
}

// Applies only where spending is entered as one total. Someone who fills in separate lines and
// marks them all as essential has made that choice, and is not asked about it again.
std::optional<Finding> spendingUnclassified(const PlanRuleContext& c) {
  if (!isLineItemPolicy(c.plan) || c.plan.settings.expenseEntry.depth != plan::ExpenseEntryDepth::total)
    return std::nullopt;
  // Works as in housingOnlyBudget: one valued Optional line shows that a split has been made and
  // ends the rule, while a budget with no valued line has nothing to classify and is left to
  // emptyBudget.
  bool anyLine = false;
  for (const auto& b : c.plan.budget) {
    if (!(b.amount > 0)) continue;
    anyLine = true;
    if (b.priority == plan::Priority::Optional) return std::nullopt;
  }
  if (!anyLine) return std::nullopt;
  Finding f = makeFinding(
      "R43_SPENDING_UNCLASSIFIED", FindingSeverity::info, "Spending is one number, so all of it counts as essential",
      "This plan keeps its spending as a single figure, which the app stores as essential because that is the safe "
      "reading — not because the household said so. Everything that asks how much of the budget is protected reads it "
      "that way: the essentials figure on the Dashboard, the income floor, the Living Standard comparison, and the "
      "cushion the spending guardrails are allowed to trim. Each of those is answering as though nothing here is "
      "discretionary.");
  f.question = "Which part of your spending could you cut in a bad year?";
  f.suggestedAction =
      "Open Budget and say roughly what share you could cut in a bad year — the total does not change, and the floor, "
      "the guardrails and Living Standard all start describing this household instead of a household with no room at "
      "all.";
  f.location = "budget";
  return f;
}

// ---- savings and accounts -----------------------------------------------------------

std::optional<Finding> allAfterTax(const PlanRuleContext& c) {
  // A plan without accounts would pass the loop below and be called all after-tax.
  // noInvestmentAccounts reports that case instead.
  if (c.plan.investments.empty()) return std::nullopt;
  // Every bucket the account profiles mark as tax-deferred silences the rule, and so
  // does every workplace Roth (they come with a pre-tax side); a Roth IRA does not.
  for (const plan::Investment& inv : c.plan.investments) {
    // The plan and the engine have separate bucket types, joined by their text id. An id the
    // engine does not know gives no bucket and is skipped: it neither silences the rule nor counts
    // as evidence for it.
    const auto bucket = engine::bucketFromId(plan::toString(inv.bucket));
    if (!bucket) continue;
    const engine::AccountProfile& profile = engine::accountProfile(*bucket);
    if (profile.taxClass == engine::TaxClass::ordinaryDeferred) return std::nullopt;
    if (profile.taxClass == engine::TaxClass::roth && profile.contributionLimitGroup == engine::LimitGroup::k401Group)
      return std::nullopt;
  }
  Finding f =
      makeFinding("R07_ALL_AFTER_TAX", FindingSeverity::info, "No tax-deferred accounts",
                  "All investments are after-tax (taxable or Roth). RMDs will not apply, but this is unusual for "
                  "someone with workplace retirement history.");
  f.question =
      "Everything you have saved is money you have already paid tax on. That is unusual for anyone who has had a "
      "retirement account through work. Have you checked that nothing is missing from your plan?";
  f.location = "investments";
  return f;
}

std::optional<Finding> noInvestmentAccounts(const PlanRuleContext& c) {
  if (!c.plan.investments.empty()) return std::nullopt;
  Finding f = makeFinding(
      "R28_NO_ACCUMULATION_ACCOUNTS", FindingSeverity::warning, "No investment accounts defined",
      "This plan has zero investment accounts — no brokerage, 401(k), IRA, Roth, or annuity balances. Most retirement "
      "plans rely on at least one such account to fund either the years before retirement or the withdrawals during "
      "it.");
  f.suggestedAction =
      "Add at least one investment account under Investments, or confirm this household relies entirely on Social "
      "Security/pension income.";
  f.location = "investments";
  return f;
}

// Reports a household that is still earning before retirement, has money in at least one account,
// and adds nothing to any of them. The checks run from the cheapest to the most detailed, and each
// one that fails ends the rule.
std::optional<Finding> workingButNotSaving(const PlanRuleContext& c) {
  const auto year = yearOfToday(c.today);
  if (!year) return std::nullopt;
  const int64_t y = *year, start = c.plan.retirement.startYear;
  // Retirement must begin in a later year than the current one. In the start year itself the
  // saving phase counts as over and nothing is asked.
  if (!(start > y)) return std::nullopt;
  const bool earning = std::any_of(c.plan.income.begin(), c.plan.income.end(), [&](const plan::IncomeStream& s) {
    const auto* r = recurring(s);
    if (!r || !(r->monthlyAmountTodayDollars > 0)) return false;
    // A stream whose last year has passed is not current earnings. One that stops this year still
    // counts, since the comparison is strict, and one with no stop year is treated as continuing.
    if (r->stopYear && *r->stopYear < y) return false;
    // A category, once set, decides alone: employment and business are earnings, and any other
    // category is not, however the stream is taxed. The guess from the tax treatment below is for
    // streams without one.
    if (r->category)
      return *r->category == plan::IncomeCategory::employment || *r->category == plan::IncomeCategory::business;
    // Without a category, ordinary income that ends before retirement is taken for wages. If
    // retirement starts in 2035, a stream stopping in 2034 counts, while one stopping in 2035 or
    // with no stop year does not, as it could just as well be a pension.
    return r->taxTreatment == plan::TaxTreatment::ordinary && r->stopYear && *r->stopYear < start;
  });
  if (!earning) return std::nullopt;
  const auto& inv = c.plan.investments;
  if (std::none_of(inv.begin(), inv.end(), [](const plan::Investment& i) { return i.balance > 0; }))
    return std::nullopt;
  // One contribution or one employer match on any account is enough to show that saving is
  // modelled, so the rule does not ask about the remaining accounts.
  if (std::any_of(inv.begin(), inv.end(), [](const plan::Investment& i) {
        return i.annualContribution > 0 || i.employerMatchTodayDollars > 0;
      }))
    return std::nullopt;
  Finding f = makeFinding(
      "R44_WORKING_BUT_NOT_SAVING", FindingSeverity::info, "This plan is still earning, and putting nothing away",
      "There are wages coming in and retirement is still ahead, but every account here is set to receive nothing "
      "between now and then. The projection grows these balances by their return and by nothing else. For a household "
      "some years out that is usually the single largest thing about their plan — bigger than the rate of return, and "
      "bigger than the spending — so a balance at retirement worked out this way is likely to be well short of what "
      "actually happens.");
  f.question = "How much are you adding to these accounts each year?";
  f.suggestedAction =
      "Open Assets and put the yearly amount on each account, with the employer match if there is one. If the answer "
      "really is nothing for now, set it to zero deliberately and this stops asking.";
  f.location = "assets";
  return f;
}

// Takes the newest snapshot over all accounts, so updating one account resets the clock for the
// whole plan. Dates are compared as text, which orders ISO dates correctly. With no snapshot
// anywhere the age is unknown and nothing is reported.
std::optional<Finding> accountBalancesStale(const PlanRuleContext& c) {
  std::optional<std::string> newest;
  for (const plan::Investment& inv : c.plan.investments)
    for (const plan::BalanceSnapshot& s : inv.balanceHistory)
      if (!newest || s.date > *newest) newest = s.date;
  if (!newest || !c.today) return std::nullopt;
  const auto days = engine::daysBetweenDates(*newest, *c.today);
  // Half a year is the threshold for a reminder. An age that cannot be worked out from the two
  // dates is treated like a recent one, and the rule stays silent.
  if (!days || *days < 180) return std::nullopt;
  const std::string months = std::to_string(*days / 30);
  // The age sets the severity: from 180 to 364 days this is information, from 365 days a warning.
  // The text counts in blocks of 30 days, so 200 days reads as about 6 months and 400 days as
  // about 13.
  Finding f = makeFinding("R37_ACCOUNT_BALANCES_STALE", *days >= 365 ? FindingSeverity::warning : FindingSeverity::info,
                          "Account balances last updated about " + months + " months ago",
                          "The newest balance figure in this plan is dated " + *newest +
                              ". Balances drift with contributions, withdrawals and market movement, and every "
                              "projected number starts from them.");
  f.question = "Your account balances were last entered about " + months +
               " months ago. Everything this plan tells you — when the money runs out, how much you can spend, which "
               "strategy wins — is calculated from those figures. Are they still roughly right?";
  f.suggestedAction =
      "Update the balances on Assets from your latest statements. Entering today's figure adds to the history rather "
      "than replacing it, so the plan can still show your real return next to the one you assumed.";
  f.location = "assets";
  return f;
}

// ---- taxes ------------------------------------------------------------------------

std::optional<Finding> countyTaxInUse(const PlanRuleContext& c) {
  const auto& county = c.plan.taxes.county;
  // A county that is named but has a rate of 0 adds no tax, so naming one is not enough to report.
  // The rate is a fraction, and the text shows it with two decimals: 0.0125 appears as 1.25%.
  if (!county || !(county->flatRate > 0)) return std::nullopt;
  Finding f = makeFinding("R08_COUNTY_TAX_IN_USE", FindingSeverity::info, "County tax (" + county->name + ") is in use",
                          "A " + percent(county->flatRate, 2) + "% county tax is being applied on top of state tax.");
  f.location = "taxes";
  return f;
}

std::optional<Finding> cityTaxInUse(const PlanRuleContext& c) {
  const auto& city = c.plan.taxes.city;
  // Independent of the county rule: a household with both taxes gets both findings, each quoting
  // its own rate and not a combined one.
  if (!city || !(city->flatRate > 0)) return std::nullopt;
  Finding f =
      makeFinding("R09_CITY_TAX_IN_USE", FindingSeverity::info, "City tax (" + city->name + ") is in use",
                  "A " + percent(city->flatRate, 2) + "% city tax is being applied on top of state and county tax.");
  f.location = "taxes";
  return f;
}

std::optional<Finding> itemizedAllZero(const PlanRuleContext& c) {
  const plan::ItemizedDeductions& d = c.plan.taxes.itemizedDeductions;
  // One amount other than 0 in any of the four fields is enough to leave. Whether that amount
  // would exceed the standard deduction is not considered; the rule is only about a switch turned
  // on with nothing behind it.
  if (!d.enabled || d.mortgageInterestPaid != 0 || d.propertyTaxPaid != 0 || d.charitableGiving != 0 ||
      d.medicalExpenses != 0)
    return std::nullopt;
  Finding f = makeFinding(
      "R36_ITEMIZED_ENABLED_BUT_ALL_ZERO", FindingSeverity::info, "Itemized deductions enabled but every amount is $0",
      "Itemizing is turned on, but mortgage interest, property tax, charitable giving, and medical expenses are all $0 "
      "— the engine will always fall back to the standard deduction, same as if itemizing were off.");
  f.suggestedAction =
      "Enter your real annual amounts on the Taxes screen, or turn itemizing off if you don't actually itemize.";
  f.location = "taxes.itemizedDeductions";
  return f;
}

// ---- Medicare -----------------------------------------------------------------------

std::optional<Finding> medicareAgeNoPremiums(const PlanRuleContext& c) {
  const int64_t end = horizonEnd(c.plan);
  // One person reaching 65 by the end of the horizon is enough, including someone who is past that
  // age already. There is no lower bound on the year, because premiums are due from then on in
  // either case.
  const bool reaches65 = std::any_of(c.plan.individuals.begin(), c.plan.individuals.end(),
                                     [&](const plan::Individual& p) { return birthYear(p) + 65 <= end; });
  const auto& m = c.plan.medical;
  // Tests whether the lists have entries, not what the entries cost: a single medical line in any
  // of the three groups silences the rule, even at 0. All three are checked because costs may be
  // kept together or per person.
  if (!reaches65 || !m.combined.empty() || !m.individual1.empty() || !m.individual2.empty()) return std::nullopt;
  Finding f = makeFinding(
      "R29_MEDICARE_AGE_NO_PREMIUMS", FindingSeverity::warning, "Medicare-eligible but no premiums modeled",
      "At least one individual turns 65 during this plan's retirement horizon, but no Medicare premium lines exist "
      "(Combined, Individual 1, or Individual 2 tabs under Medical are all empty). The engine charges $0 for "
      "Medicare-era healthcare, almost certainly an underestimate.");
  f.question = "Have you added what Medicare will actually cost you each month?";
  f.suggestedAction = "Open Medical and add Part B / Part D / Medigap premium lines for the Medicare-eligible years.";
  f.location = "medical";
  f.unansweredArea = "medicare-premiums";
  return f;
}

std::optional<Finding> medicareEnrollmentWindow(const PlanRuleContext& c) {
  const int64_t end = horizonEnd(c.plan);
  std::string parts, firstOpens;
  int count = 0;
  for (const plan::Individual& p : c.plan.individuals) {
    const int64_t turning65 = birthYear(p) + 65;
    // People who turn 65 after the horizon are left out of the text and out of the count. If that
    // removes everyone, the rule returns nothing.
    if (turning65 > end) continue;
    // The seven months around the 65th-birthday month (42 CFR 407.14).
    const int64_t month = p.dateOfBirth.size() >= 7 ? std::stoll(p.dateOfBirth.substr(5, 2)) : 1;
    // The month is read from the sixth and seventh characters of an ISO date, with January
    // standing in when the text is too short. For a birth in February 1965 the window runs from
    // November 2029 to May 2030, and the helper takes care of crossing the year end.
    const std::string opens = monthYearText(turning65, month, -3), closes = monthYearText(turning65, month, 3);
    // The count does two jobs: it picks the first person listed, whose opening month goes into the
    // question, and it puts a separator before each later entry. The question therefore names one
    // month even when several windows are listed.
    if (count++ == 0) firstOpens = opens;
    else parts += "; ";
    parts += (p.name.empty() ? std::string("you") : p.name) + ": " + opens + " to " + closes + " (turning 65 in " +
             std::to_string(turning65) + ")";
  }
  if (count == 0) return std::nullopt;
  Finding f = makeFinding(
      "R30_MEDICARE_ENROLLMENT_WINDOW", FindingSeverity::info,
      "Medicare's Initial Enrollment Period has a hard deadline",
      "Your " + std::string(plural(count, "window", "windows")) + " — " + parts +
          ". Enrollment runs for seven months: the three before your 65th-birthday month, that month, and the three "
          "after. Missing it, without other creditable coverage such as a still-active employer plan, adds a "
          "late-enrollment penalty to Part B and Part D premiums permanently — not for one year. These dates come from "
          "the birth dates in this plan; the app does not know whether you have already enrolled, so this is a timing "
          "reminder rather than a check on your status.");
  f.question = "Do you know your Medicare sign-up window opens " + firstOpens + ", and what missing it costs?";
  f.suggestedAction =
      "Confirm the window and your own enrollment status at ssa.gov/medicare or medicare.gov — sign-up happens through "
      "Social Security, and this app cannot see it.";
  f.location = "medical";
  return f;
}

// ---- estate -------------------------------------------------------------------------

std::optional<Finding> orphanedHeirOrTrustReference(const PlanRuleContext& c) {
  // The ids that exist are gathered first, so each reference afterwards is a simple lookup. A
  // reference is orphaned when its id is in neither the plan's heirs nor its trusts, according to
  // the kind of field it came from.
  std::set<std::string, std::less<>> heirs, trusts;
  for (const auto& h : c.plan.heirs) heirs.insert(h.id);
  for (const auto& t : c.plan.trusts) trusts.insert(t.id);
  long long h = 0, t = 0;
  // Counts references, not distinct heirs: one deleted heir named in three allocations adds three.
  // That is what the user has to correct, since each allocation is edited in its own place.
  auto countAllocations = [&](const std::vector<plan::BequestAllocation>& list) {
    for (const auto& a : list)
      if (!heirs.contains(a.heirId)) ++h;
  };
  // Works on any asset type that has these two fields, which is how five different lists share one
  // check. A new kind of asset that can be left to heirs needs its own loop below, or its stale
  // references go unreported.
  auto countAsset = [&](const auto& asset) {
    if (asset.bequestAllocations) countAllocations(*asset.bequestAllocations);
    if (const std::string* id = text(asset.trustId); id && !trusts.contains(*id)) ++t;
  };
  // Trusts are walked for their beneficiaries only, because they name heirs and are not themselves
  // placed in a trust here. The asset lists that follow are checked for both kinds of reference.
  for (const auto& trust : c.plan.trusts) countAllocations(trust.beneficiaryAllocations);
  for (const auto& a : c.plan.homes) countAsset(a);
  for (const auto& a : c.plan.rentals) countAsset(a);
  for (const auto& a : c.plan.investments) countAsset(a);
  for (const auto& a : c.plan.policies) countAsset(a);
  for (const auto& a : c.plan.vehicles) countAsset(a);
  // Gifts name an heir or a trust directly instead of through an allocation list, so they are
  // checked field by field. One gift with both fields stale adds one to each count.
  for (const auto& g : c.plan.lifetimeGifts) {
    if (const std::string* id = text(g.heirId); id && !heirs.contains(*id)) ++h;
    if (const std::string* id = text(g.fundsTrustId); id && !trusts.contains(*id)) ++t;
  }
  if (h + t == 0) return std::nullopt;
  std::string parts;
  // The verb follows the number, so one is "1 references" and two are "2 reference". With one
  // stale heir and two stale trusts the phrase reads "1 references a deleted heir and 2 reference
  // a deleted trust", and the title gives the total of 3.
  if (h > 0) parts = std::to_string(h) + (h == 1 ? " references" : " reference") + " a deleted heir";
  if (t > 0)
    parts += (parts.empty() ? "" : " and ") + std::to_string(t) + (t == 1 ? " references" : " reference") +
             " a deleted trust";
  Finding f = makeFinding("R31_ORPHANED_HEIR_OR_TRUST_REFERENCE", FindingSeverity::warning,
                          std::to_string(h + t) + " beneficiary " +
                              std::string(plural(h + t, "allocation references", "allocations reference")) +
                              " a deleted heir or trust",
                          "On the Estate screen, " + parts +
                              " — most often because the heir or trust was deleted after being assigned. The stale "
                              "reference is simply ignored (contributes nothing to any share).");
  f.suggestedAction =
      "Open the Estate screen and re-check each trust's and asset's beneficiary allocations, and Lifetime Gifts' "
      "linked heir/trust fields, for a blank or missing selection.";
  f.location = "estate";
  return f;
}

std::optional<Finding> heirMissingDateOfBirth(const PlanRuleContext& c) {
  long long n = 0;
  std::string names;
  for (const plan::Heir& heir : c.plan.heirs) {
    // A charity has no birth date to enter, so it is passed over before the date is tested. The
    // rest are listed by name, and an heir without a name still gets a label so that the list
    // matches the count.
    if (heir.isCharity || heir.dateOfBirth) continue;
    if (n++ > 0) names += ", ";
    names += heir.name.empty() ? std::string("(unnamed heir)") : heir.name;
  }
  if (n == 0) return std::nullopt;
  Finding f = makeFinding("R32_HEIR_MISSING_DATE_OF_BIRTH", FindingSeverity::warning,
                          std::to_string(n) + " " + std::string(plural(n, "heir", "heirs")) + " missing date of birth",
                          names +
                              " — no date of birth entered. Used for age-based defaults if the heir's share is "
                              "exported to its own plan.");
  f.suggestedAction = "Open the Estate screen and enter each heir's date of birth.";
  f.location = "estate";
  return f;
}

// ---- upkeep of the plan's data ---------------------------------------------------

std::optional<Finding> orphanedPaymentMethod(const PlanRuleContext& c) {
  // Collects the payment tags of all spending lines and counts those that lead to no card or bank
  // account on the plan. It counts lines, so one deleted card used on four lines gives 4.
  const plan::PaymentAccounts& accounts = c.plan.accounts;
  auto hasCard = [&](std::string_view id) {
    return std::any_of(accounts.cards.begin(), accounts.cards.end(), [&](const auto& card) { return card.id == id; });
  };
  // A bank tag may hold the id of the account itself or of one of its payment methods, and either
  // counts as found. Deleting a method while keeping its account therefore leaves the lines tagged
  // with that method orphaned.
  auto hasBank = [&](std::string_view id) {
    for (const auto& bank : accounts.bankAccounts) {
      if (bank.id == id) return true;
      for (const auto& method : bank.paymentMethods)
        if (method.id == id) return true;
    }
    return false;
  };
  long long n = 0;
  auto check = [&](const std::optional<std::string>& tag) {
    // These tags stand for ways of paying that have no record in the plan, so there is nothing
    // that could have been deleted. A new tag of this sort must be added here, or every line using
    // it will be reported.
    if (!tag || tag->empty() || *tag == "cash" || *tag == "ss" || *tag == "money-order") return;
    const std::string_view t = *tag;
    bool found = false;
    // Both prefixes are five characters long, which is what the cut at 5 relies on: "card:c1" is
    // looked up as "c1". A tag with neither prefix is tried as a card id in full, so a bank
    // account is found only through its prefix.
    if (t.starts_with("card:")) found = hasCard(t.substr(5));
    else if (t.starts_with("bank:")) found = hasBank(t.substr(5));
    else found = hasCard(t);
    if (!found) ++n;
  };
  for (const auto& b : c.plan.budget) check(b.paymentMethodId);
  for (const auto& v : c.plan.vehicles)
    for (const auto& e : v.expenses) check(e.paymentMethodId);
  for (const auto& h : c.plan.homes)
    for (const auto& cost : h.ongoingCosts) check(cost.paymentMethodId);
  // The lists are gathered as pointers so that looping over them does not copy the medical lines.
  // All three groups are checked whichever is in use, so a stale tag in a group that is currently
  // set aside is counted too.
  for (const auto* list : {&c.plan.medical.combined, &c.plan.medical.individual1, &c.plan.medical.individual2})
    for (const auto& m : *list) check(m.paymentMethodId);
  if (n == 0) return std::nullopt;
  Finding f = makeFinding("R26_ORPHANED_PAYMENT_METHOD", FindingSeverity::warning,
                          "Expense linked to a deleted card or account",
                          std::to_string(n) + " expense " + std::string(plural(n, "line", "lines")) +
                              " across Budget, Vehicle Expenses, Housing, or Medical reference a card or bank account "
                              "that no longer exists.");
  f.suggestedAction =
      "Review the affected spending lines; in Consumer, re-link them in Payment Types, or remove the payment tag.";
  f.location = "accounts";
  return f;
}

}  // namespace vel::health
