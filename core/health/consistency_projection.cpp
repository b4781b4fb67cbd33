// Consistency rules on the projection: money forced out by required distributions,
// Medicare surcharges now, later, driven by the last working years or open to appeal,
// a first year without income, and a jump in withdrawals between the first two years.
#include <cmath>
#include <string>
#include <vector>

#include "health/finding_text.hpp"
#include "health/rules.hpp"
#include "lib/text.hpp"

namespace vel::health {
namespace {

using engine::YearResult;

// A tier that is not known counts as the first tier when testing, the second when shown.
bool aboveFirstTier(const YearResult& y) { return y.irmaa.applies && y.irmaa.tier.value_or(1) > 1; }
// The callers here have already passed aboveFirstTier, which an unknown tier fails because it
// counts as 1. The fallback of 2 therefore matters only to a caller that skips that test.
int64_t shownTier(const YearResult& y) { return y.irmaa.tier.value_or(2); }

// Returns a pointer into the caller's vector, so it is good only while that vector lives and is
// not changed. Null means the projection has no such year, and callers must test for it.
const YearResult* yearOf(const std::vector<YearResult>& years, int64_t year) {
  for (const YearResult& y : years)
    if (y.year == year) return &y;
  return nullptr;
}

std::string nameOr(const std::string& name, const char* fallback) { return name.empty() ? fallback : name; }

// A life-changing event Social Security reconsiders a surcharge for (20 CFR 418.1205).
struct LifeEvent {
  // Compared, both ends included, with the span from the MAGI year to the premium year.
  int64_t year;
  // Dropped into the middle of sentences, as in "and ... is one of the life-changing events" or
  // "before ...", so it has to be a noun phrase with no capital start of its own and no full stop.
  std::string description;
};

// Events come out grouped as people stopping work, then a death, then pensions ending, not sorted
// by year. irmaaSurchargeAppealable takes the first one that fits, so this order decides which
// event the finding names when several fall in the same span.
std::vector<LifeEvent> lifeEvents(const plan::Plan& p) {
  std::vector<LifeEvent> events;
  for (const plan::Individual& person : p.individuals) {
    // Null means the person has no retirement year of their own, and the plan's retirement start
    // year stands in. Each individual thus adds an event, even in a plan with no survivor scenario
    // or pension.
    const int64_t* retirementYear = person.retirementYear.value();
    events.push_back(
        {retirementYear ? *retirementYear : p.retirement.startYear, nameOr(person.name, "you") + " stopping work"});
  }
  if (const auto& s = p.retirement.survivorScenario) {
    // Stays as the wording when no individual's id matches deceasedId.
    std::string who = "a spouse";
    for (const plan::Individual& person : p.individuals)
      if (person.id == s->deceasedId) who = person.name;
    events.push_back({s->deceasedYear, "the death of " + who});
  }
  for (const plan::IncomeStream& stream : p.income) {
    const auto* r = std::get_if<plan::RecurringIncome>(&stream.value);
    // The null test on r guards the other two, and the category test guards the dereference below,
    // so this line must stay first. A pension without a stop year never ends and gives no event.
    if (!r || !r->stopYear || !r->category) continue;
    if (*r->category != plan::IncomeCategory::pension && *r->category != plan::IncomeCategory::fers_pension) continue;
    events.push_back({*r->stopYear, nameOr(r->description, "a pension") + " ending"});
  }
  return events;
}

}  // namespace

std::optional<Finding> rmdSurplusReinvested(const SimRuleContext& c) {
  double total = 0;
  for (const YearResult& y : c.result.yearResults) total += y.reinvestedSurplus;
  // Written as a negated comparison so that a NaN total also yields no finding.
  if (!(total > 0)) return std::nullopt;
  Finding f = makeFinding("R05_RMD_SURPLUS_REINVESTED", FindingSeverity::info, "RMD surplus reinvested into taxable",
                          "RMD-required withdrawals exceeded budget needs in one or more years. A total of " +
                              dollars(total) + " was reinvested into taxable accounts.");
  f.question =
      "You are being forced to withdraw more than you spend. Have you looked at where that leftover money goes?";
  f.location = "retirement";
  return f;
}

// Quotes the tier and surcharge of the first affected year but counts all affected years. With
// tiers 1, 2, 1, 3 over 2030 to 2033, the finding names 2031 and tier 2 and says 2 years are
// affected.
std::optional<Finding> irmaaFuture(const SimRuleContext& c) {
  const auto& years = c.result.yearResults;
  const YearResult* first = nullptr;
  long long n = 0;
  // Starts at the second entry because the first belongs to irmaaCurrent. A plan surcharged from
  // the outset can get both findings, and an empty or one-year projection leaves the loop
  // untouched.
  for (std::size_t i = 1; i < years.size(); ++i)
    if (aboveFirstTier(years[i])) {
      if (!first) first = &years[i];
      ++n;
    }
  if (!first) return std::nullopt;
  const std::string y = std::to_string(first->year), s = dollars(first->irmaa.surchargeAnnual);
  Finding f = makeFinding("R14_IRMAA_FUTURE", FindingSeverity::warning, "IRMAA surcharge applies starting " + y,
                          "Projected MAGI pushes you into IRMAA tier " + std::to_string(shownTier(*first)) + " in " +
                              y + ". Adds ~" + s + "/yr household above the standard rate. " + std::to_string(n) + " " +
                              std::string(plural(n, "year", "years")) + " affected.");
  // With a single affected year the count clause is left out and the closing question asks for the
  // cause instead of the list of years.
  f.question = "From " + y + " your income is high enough that Medicare charges you extra — about " + s +
               " a year more" +
               (n == 1 ? std::string() : ", in " + std::to_string(n) + " different years of your plan") +
               ". Have you seen " + std::string(plural(n, "what pushes it over", "which years those are")) + "?";
  f.suggestedAction = "Roth conversions earlier (before Medicare) can reduce future IRMAA exposure.";
  f.year = first->year;
  return f;
}

std::optional<Finding> irmaaCurrent(const SimRuleContext& c) {
  // Must come before front(), which is undefined on an empty vector.
  if (c.result.yearResults.empty()) return std::nullopt;
  const YearResult& first = c.result.yearResults.front();
  if (!aboveFirstTier(first)) return std::nullopt;
  const std::string k = std::to_string(shownTier(first)), s = dollars(first.irmaa.surchargeAnnual);
  Finding f = makeFinding("R15_IRMAA_CURRENT", FindingSeverity::warning, "IRMAA tier " + k + " applies in year 1",
                          "Year-1 MAGI puts Medicare premiums at IRMAA tier " + k + ", adding ~" + s +
                              "/yr household above the standard rate.");
  f.question = "In your very first year your income is already high enough that Medicare charges you extra — about " +
               s + " a year above the standard premium. Have you looked at what is pushing it up?";
  f.year = first.year;
  return f;
}

// Pairs each surcharged year with the earlier year whose MAGI set the premium, then keeps the pair
// if a life event lies between them and MAGI has dropped enough. The text describes the first pair
// kept, while the total covers all of them. It tests the surcharge amount rather than
// aboveFirstTier, so a surcharged year with an unknown tier can still qualify.
std::optional<Finding> irmaaSurchargeAppealable(const SimRuleContext& c) {
  const std::vector<LifeEvent> events = lifeEvents(c.plan);
  if (events.empty()) return std::nullopt;
  const auto& years = c.result.yearResults;
  // Holds pointers into yearResults and the local events vector. Neither may be changed while
  // found is in use, or the pointers would dangle.
  struct Qualifying {
    const YearResult* year;
    const YearResult* billedOn;
    const LifeEvent* event;
  };
  std::vector<Qualifying> found;
  for (const YearResult& y : years) {
    // The second test also guards the dereference on the next line.
    if (!(y.irmaa.surchargeAnnual > 0) || !y.irmaa.triggeredByMagiYear) continue;
    const int64_t b = *y.irmaa.triggeredByMagiYear;
    const LifeEvent* event = nullptr;
    // For a 2030 premium set by 2028 income, events in 2028, 2029 and 2030 fit, while 2027 and
    // 2031 do not. The search stops at the first fit in list order, which need not be the earliest
    // event.
    for (const LifeEvent& e : events)
      if (e.year >= b && e.year <= y.year) {
        event = &e;
        break;
      }
    if (!event) continue;
    // Null when the MAGI year is not in the projection, for instance because it comes before the
    // first year; there is then no income to compare. Otherwise a drop from 180,000 to 170,000 is
    // exactly 10,000 and is kept, while a drop to 170,001 is skipped.
    const YearResult* billed = yearOf(years, b);
    // A fall of $10,000 or more: below that an appeal is not worth pointing out.
    if (!billed || billed->magi - y.magi < 10000) continue;
    found.push_back({&y, billed, event});
  }
  if (found.empty()) return std::nullopt;
  // Entries were added in projection order, so this is the first qualifying year there. The
  // references taken from it rely on found staying unchanged below.
  const Qualifying& q = found.front();
  double total = 0;
  for (const Qualifying& x : found) total += x.year->irmaa.surchargeAnnual;
  const std::string yText = std::to_string(q.year->year), bText = std::to_string(q.billedOn->year);
  const std::string& e = q.event->description;
  std::string message = "Medicare sets each year's premium from a tax return two years old, so " + yText +
                        " is billed on " + bText + ". Your income has fallen by " +
                        dollars(q.billedOn->magi - q.year->magi) + " since then, and " + e +
                        " is one of the life-changing events Social Security will reconsider a premium for. ";
  // Left out for a single year, where the total would only equal the surcharge already quoted in
  // the question.
  if (found.size() > 1)
    message += std::to_string(found.size()) + " years look like this, worth about " + dollars(total) + " in total. ";
  message += "The projection still charges " +
             std::string(found.size() == 1 ? "it in full" : "the full surcharge in every one of those years") +
             ", because whether an appeal succeeds is Social Security's decision and not something this app can "
             "assume. ";
  // Looks only at the MAGI year behind the first pair, the one the rest of the text describes.
  if (q.billedOn->rothConversionAmount > 0)
    message +=
        "Note that a Roth conversion also raised your income that year — a conversion you chose is NOT on Social "
        "Security's list, so an appeal has to rest on the event above. ";
  message +=
      "The list is longer than this app can see from your plan: marriage, divorce, an employer settlement and the "
      "loss of income-producing property all count too.";
  // The message is moved out here, so any further text has to be appended before this point.
  Finding f = makeFinding("R39_IRMAA_SURCHARGE_APPEALABLE", FindingSeverity::opportunity,
                          "A Medicare surcharge in " + yText + " may not have to be paid", std::move(message));
  f.question = "In " + yText + " Medicare charges you about " + dollars(q.year->irmaa.surchargeAnnual) +
               " extra, worked out from your " + bText + " income — before " + e +
               ". Did you know you can ask them to use your real income instead?";
  f.suggestedAction =
      "Form SSA-44 is the request, filed with evidence of the event. It is decided by Social Security rather than "
      "Medicare, and it can be filed as soon as the event happens instead of waiting for the bill. Here the evidence "
      "is " +
      e + ".";
  f.location = "medical";
  f.year = q.year->year;
  return f;
}

// Selects by the year the income was earned, not the year of the premium, so years after
// retirement can count. With retirement in 2030 and a two-year gap, premiums for 2030 and 2031
// rest on 2028 and 2029 and are included; 2032 rests on 2030 and is not.
std::optional<Finding> workDrivenIrmaa(const SimRuleContext& c) {
  const auto& years = c.result.yearResults;
  const int64_t r = c.plan.retirement.startYear;
  // A projection that begins at or after retirement holds no working years, so there is nothing to
  // report. The empty test has to precede front().
  if (years.empty() || !(years.front().year < r)) return std::nullopt;
  std::vector<const YearResult*> affected;
  for (const YearResult& y : years)
    if (aboveFirstTier(y) && y.irmaa.triggeredByMagiYear && *y.irmaa.triggeredByMagiYear < r) affected.push_back(&y);
  if (affected.empty()) return std::nullopt;
  double total = 0, lastWorkingYearEcho = 0;
  long long afterRetirement = 0;
  for (const YearResult* y : affected) {
    total += y->irmaa.surchargeAnnual;
    if (y->year >= r) ++afterRetirement;
    // Collects only surcharges set by the last year before retirement, which is the part that
    // retiring a year earlier is said to save. With retirement in 2030, that means premiums based
    // on 2029 income.
    if (*y->irmaa.triggeredByMagiYear == r - 1) lastWorkingYearEcho += y->irmaa.surchargeAnnual;
  }
  const long long n = static_cast<long long>(affected.size());
  const std::string p = std::to_string(shownTier(*affected.front())), rText = std::to_string(r);
  // Used only for wording. Which years count is decided by triggeredByMagiYear, so a change to
  // this value alters the text and not the selection.
  const std::string lookback = std::to_string(c.refData.irmaa.magiLookbackYears);
  // Amounts in en-US grouping, like every other figure the core writes.
  std::string message = "Employment income before retirement (" + rText + ") elevated MAGI into IRMAA tier " + p +
                        " for " + std::to_string(affected.front()->year) + "–" + std::to_string(affected.back()->year) +
                        ".";
  if (afterRetirement > 0)
    message += " The " + lookback + "-year lookback extends this " +
               (afterRetirement == 1 ? std::string("1 year") : std::to_string(afterRetirement) + " years") +
               " past retirement (" + rText + ").";
  message += " Total household surcharge: ~" + dollars(total) + ".";
  Finding f = makeFinding("R16_WORK_DRIVEN_IRMAA", FindingSeverity::warning,
                          "Working past 65 drives IRMAA tier " + p + " for " + std::to_string(n) + " " +
                              std::string(plural(n, "year", "years")),
                          std::move(message));
  f.question = "Your pay in the years before you stop working is high enough that Medicare charges you extra for " +
               std::to_string(n) + " " + std::string(plural(n, "year", "years")) +
               " afterwards — what you earn now sets the premium two years later. Have you seen that bill coming?";
  // A saving is quoted only when the last working year caused some surcharge; otherwise the advice
  // is general and gives no amount.
  f.suggestedAction =
      lastWorkingYearEcho > 0
          ? "Retiring one year earlier would eliminate the final working year's " + lookback +
                "-year MAGI echo, saving ~" + dollars(lastWorkingYearEcho) +
                " in Medicare surcharges. Roth conversions or income-deferral during the last working years can also "
                "reduce the lookback MAGI."
          : std::string(
                "Retiring before Medicare enrollment age (65) would avoid work-driven IRMAA entirely. Consider "
                "using Roth conversions or deferring income in the final working years to reduce the lookback "
                "MAGI.");
  f.location = "retirement";
  f.year = affected.front()->year;
  return f;
}

std::optional<Finding> zeroIncomeYearOne(const SimRuleContext& c) {
  // Tests for exactly zero, so even a tiny first-year income suppresses the finding. The empty
  // check runs first and keeps front() valid.
  if (c.result.yearResults.empty() || c.result.yearResults.front().income.total != 0) return std::nullopt;
  Finding f = makeFinding("R21_ZERO_INCOME_YEAR_1", FindingSeverity::critical, "No income in retirement year 1",
                          "The plan shows zero total income in year 1 of retirement. Confirm SS claim ages, pension "
                          "start years, and income stream start years.");
  f.suggestedAction = "Check Income for streams that start later than year 1.";
  f.location = "income";
  f.year = c.result.yearResults.front().year;
  return f;
}

// Measures the change against year one and reports it only above 30%. Going from 40,000 to 54,000
// gives 14,000 / 40,000 = 0.35, shown as 35% higher; going to 50,000 gives 0.25 and no finding.
std::optional<Finding> yearTwoWithdrawalDiffers(const SimRuleContext& c) {
  const auto& years = c.result.yearResults;
  // A zero first-year withdrawal is ruled out here because it is the divisor below.
  if (years.size() < 2 || years[0].actualWithdrawal == 0) return std::nullopt;
  const double w1 = years[0].actualWithdrawal, w2 = years[1].actualWithdrawal;
  // The absolute value treats rises and drops alike, and the message recovers the direction by
  // comparing w2 with w1. Because the base is year one, doubling counts as 100% but halving as
  // 50%.
  const double r = std::fabs(w2 - w1) / w1;
  if (!(r > 0.3)) return std::nullopt;
  Finding f = makeFinding(
      "R25_YEAR2_WITHDRAWAL_DIFFERS", FindingSeverity::info, "Year-2 withdrawal differs significantly from year-1",
      "Year-2 withdrawal (" + dollars(w2) + ") is " + toFixed(r * 100, 0) + "% " + (w2 > w1 ? "higher" : "lower") +
          " than year-1 (" + dollars(w1) + "). Often caused by a one-time year-1 income stream or budget step-down.");
  f.suggestedAction = "Confirm income stream start years and budget retirement-amount values are correct.";
  f.location = "income";
  return f;
}

}  // namespace vel::health
