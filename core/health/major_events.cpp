// The plan's major events: retirements, benefit claims and ends, Medicare and RMD ages,
// property and loan milestones, one-time events, care, survivor and conversion spans.
#include "health/major_events.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "health/plan_quantities.hpp"
#include "lib/text.hpp"
#include "projection/conversion_window.hpp"
#include "rules/benefits/rmd.hpp"
#include "rules/ssa/claim.hpp"

namespace vel::health {
namespace {

// The senior bonus deduction ends after this year unless the plan's federal override says otherwise.
constexpr int64_t kSeniorBonusLastYear = 2028;

// An empty side means unbounded: retirement-age milestones pass just a start, sales and payoffs
// just a stop, and one-time events pass the same year twice.
MajorEventSpan span(std::optional<int64_t> start, std::optional<int64_t> stop) { return {start, stop}; }

// Leaves the last field empty. Social Security claims are the one kind that gets a refId, set on
// the event after this returns.
MajorEvent event(int64_t year, const char* category, std::string label, std::optional<std::string> who = std::nullopt,
                 std::optional<MajorEventSpan> during = std::nullopt) {
  return {year, category, std::move(label), std::move(who), during, std::nullopt};
}

// The pointer looks into the plan's own list, so it is valid while that plan lives unchanged. Null
// means no person has this id, and callers choose their own fallback.
const plan::Individual* individualWithId(const plan::Plan& p, std::string_view id) {
  for (const plan::Individual& person : p.individuals)
    if (plan::toString(person.id) == id) return &person;
  return nullptr;
}

// "$1.5M", "$250K", "$800": a one-time amount as the timeline labels it.
std::string compactDollars(double amount) {
  // The magnitude picks the unit, so a negative amount is shortened like a positive one.
  const double size = std::abs(amount);
  if (size >= 1000000) return "$" + toFixed(amount / 1000000, 1) + "M";
  // Rounds to whole thousands before formatting: 249,600 becomes 249.6, then 250, and prints as
  // "$250K".
  if (size >= 1000) return "$" + toFixed(roundHalfUp(amount / 1000), 0) + "K";
  return dollars(amount);
}

struct YearSpan {
  int64_t start;
  std::optional<int64_t> end;
  bool configured;
};

// The years conversions run: none without a strategy; the set years (the plan's start
// when only a stop is set) when either is set; else from the plan's start, unbounded.
std::optional<YearSpan> configuredConversionSpan(const plan::Plan& p) {
  const plan::RothConversionSettings& rc = p.retirement.rothConversion;
  if (rc.strategy == plan::RothConversionStrategy::none) return std::nullopt;
  const bool configured = rc.startYear.has_value() || rc.stopYear.has_value();
  // With a plan start of 2030 and just a stop of 2035 this gives 2030 to 2035, configured. A
  // missing stop stays empty even when the start is set.
  return YearSpan{rc.startYear.value_or(p.retirement.startYear), rc.stopYear, configured};
}

}  // namespace

// Built on the first call and kept for the life of the program, so callers may hold the reference.
// The first column must match the category strings given to event() below, and the last column
// repeats the list position, so inserting a category means renumbering those after it.
const std::vector<MajorEventCategory>& majorEventCategories() {
  static const std::vector<MajorEventCategory> kCategories = {
      {"retirement", "Retirement", "#0f766e", 0},
      {"social-security", "Social Security", "#7c3aed", 1},
      {"medicare", "Medicare / IRMAA", "#0ea5e9", 2},
      {"rmd", "RMDs", "#f59e0b", 3},
      {"roth", "Roth Conversion", "#db2777", 4},
      {"income", "Income streams", "#059669", 5},
      {"coverage", "Health coverage", "#0891b2", 6},
      {"property", "Property", "#16a34a", 7},
      {"vehicle", "Vehicles", "#64748b", 8},
      {"one-time", "One-time events", "#ec4899", 9},
      {"ltc", "LTC care", "#8b5cf6", 10},
      {"survivor", "Survivor", "#dc2626", 11},
  };
  return kCategories;
}

// Appends events group by group, in no year order, and sorts once at the end. Because that sort is
// stable, the order of the blocks below decides how events of the same year and category are
// listed; moving a block can change the output.
std::vector<MajorEvent> listMajorEvents(const plan::Plan& p) {
  std::vector<MajorEvent> out;
  const int64_t start = p.retirement.startYear;
  out.push_back(event(start, "retirement", "Retirement begins"));

  // A single person's retirement is already covered by the plan's opening event. With two or more,
  // a person without a retirement year counts as retiring at the plan's start and gets no line of
  // their own.
  if (p.individuals.size() > 1)
    for (const plan::Individual& person : p.individuals) {
      const int64_t retires = person.retirementYear.hasValue() ? *person.retirementYear.value() : start;
      if (retires != start) out.push_back(event(retires, "retirement", person.name + " retires", person.name));
    }

  for (const plan::Individual& person : p.individuals) {
    const auto born = birthYearOf(person.dateOfBirth);
    // Without a readable birth year there is no age to count from, so the person gets neither a
    // Medicare nor an RMD event.
    if (!born) continue;
    out.push_back(
        event(*born + 65, "medicare", "Medicare eligibility (age 65)", person.name, span(*born + 65, std::nullopt)));
    // The RMD age depends on the birth date, so it is looked up per person: born in 1960 with an
    // age of 75, the event falls in 2035, while Medicare falls in 2025.
    const int rmdAge = benefits::rmdStartAgeForBirthDate(person.dateOfBirth);
    out.push_back(event(*born + rmdAge, "rmd", "RMDs begin (age " + std::to_string(rmdAge) + ")", person.name,
                        span(*born + rmdAge, std::nullopt)));
  }

  // The name of the individual a line is attributed to; none for a joint line.
  const auto nameOf = [&](plan::OwnerId owner) -> std::optional<std::string> {
    const plan::Individual* person = individualWithId(p, plan::toString(owner));
    return person ? std::optional<std::string>(person->name) : std::nullopt;
  };
  // Holds pointers into p.income, filled once and walked by three later loops: claims, income
  // starts, and ends of both kinds. Streams of another variant type produce no events.
  std::vector<const plan::RecurringIncome*> recurring;
  for (const plan::IncomeStream& s : p.income)
    if (const auto* r = std::get_if<plan::RecurringIncome>(&s.value)) recurring.push_back(r);
  const auto isSocialSecurity = [](const plan::RecurringIncome& r) {
    return r.taxTreatment == plan::TaxTreatment::social_security;
  };

  for (const plan::RecurringIncome* r : recurring) {
    if (!isSocialSecurity(*r)) continue;
    const auto claimAge = ssa::streamClaimAge(
        r->ssaClaimAge ? std::optional<double>(static_cast<double>(*r->ssaClaimAge)) : std::nullopt,
        r->ssaClaimAgeMonths ? std::optional<double>(static_cast<double>(*r->ssaClaimAgeMonths)) : std::nullopt);
    // The year comes from the stream's start, not from the claim age, which affects just the
    // label. When no individual matches the owner, as for a joint stream, the owner key itself
    // stands in for the name; the income events below leave the name empty instead.
    MajorEvent e = event(
        r->startYear, "social-security",
        claimAge ? "Social Security claim (age " + ssa::formatClaimAge(*claimAge) + ")" : "Social Security begins",
        nameOf(r->attributedTo).value_or(std::string(plan::toString(r->attributedTo))),
        span(r->startYear, r->stopYear));
    e.refId = r->id;
    out.push_back(std::move(e));
  }

  for (const plan::Home& home : p.homes) {
    // Sale and payoff are tested separately, so one home can give two events.
    if (home.salePlan)
      out.push_back(event(home.salePlan->saleYear, "property", "Sell " + home.description, std::nullopt,
                          span(std::nullopt, home.salePlan->saleYear)));
    if (home.mortgage && home.mortgage->payoffYear)
      out.push_back(event(*home.mortgage->payoffYear, "property", "Mortgage paid off — " + home.description,
                          std::nullopt, span(std::nullopt, *home.mortgage->payoffYear)));
  }
  for (const plan::RentalProperty& rental : p.rentals) {
    if (rental.salePlan)
      out.push_back(event(rental.salePlan->saleYear, "property", "Sell rental — " + rental.description, std::nullopt,
                          span(std::nullopt, rental.salePlan->saleYear)));
    if (rental.mortgage && rental.mortgage->payoffYear)
      out.push_back(event(*rental.mortgage->payoffYear, "property", "Mortgage paid off — " + rental.description,
                          std::nullopt, span(std::nullopt, *rental.mortgage->payoffYear)));
  }
  for (const plan::Vehicle& vehicle : p.vehicles)
    if (vehicle.loanPayoffYear)
      out.push_back(event(*vehicle.loanPayoffYear, "vehicle", "Vehicle loan paid off — " + vehicle.description,
                          std::nullopt, span(std::nullopt, *vehicle.loanPayoffYear)));

  for (const plan::OneTimeEvent& e : p.oneTimeEvents)
    out.push_back(event(e.year, "one-time", e.description + " (" + compactDollars(e.amountTodayDollars) + ")",
                        std::nullopt, span(e.year, e.year)));

  for (const plan::LtcScenario& ltc : p.ltcScenarios) {
    if (!ltc.enabled) continue;
    const plan::Individual* person = individualWithId(p, plan::toString(ltc.forIndividual));
    const auto born = person ? birthYearOf(person->dateOfBirth) : std::nullopt;
    if (!born) continue;
    // The first year of care counts towards the duration, hence the minus one in the span: born in
    // 1950, care from age 85 for 3 years runs from 2035 to 2037.
    const int64_t begins = *born + ltc.startAge;
    out.push_back(event(begins, "ltc",
                        "LTC care begins (age " + std::to_string(ltc.startAge) + ", " +
                            std::to_string(ltc.durationYears) + (ltc.durationYears == 1 ? " yr)" : " yrs)"),
                        person->name, span(begins, begins + ltc.durationYears - 1)));
  }

  if (const auto& survivor = p.retirement.survivorScenario) {
    const plan::Individual* deceased = individualWithId(p, plan::toString(survivor->deceasedId));
    // An id that matches nobody is shown as it stands, so the event still appears.
    out.push_back(event(survivor->deceasedYear, "survivor", "Survivor scenario",
                        deceased ? deceased->name : std::string(plan::toString(survivor->deceasedId)),
                        span(survivor->deceasedYear, std::nullopt)));
  }

  // Both the start and the stop event carry the full conversion span, so either one shows how long
  // the run is.
  if (const auto conversions = configuredConversionSpan(p)) {
    const MajorEventSpan during = span(conversions->start, conversions->end);
    out.push_back(event(conversions->start, "roth",
                        conversions->configured ? "Roth conversions start" : "Roth conversions begin", std::nullopt,
                        during));
    // A stop in the same year as the start adds no stop event. For an open-ended run the engine's
    // conversion window may add a marker where the cheap years end, provided that is after the
    // plan's first year; this marker carries no span.
    if (conversions->end && *conversions->end > conversions->start)
      out.push_back(event(*conversions->end, "roth", "Roth conversions stop", std::nullopt, during));
    else if (const auto cheap = engine::rothConversionWindow(p); cheap && cheap->stopYear > start)
      out.push_back(event(cheap->stopYear, "roth", "Cheap conversion years end (conversions continue)"));
  }

  for (const plan::RecurringIncome* r : recurring)
    if (!isSocialSecurity(*r))
      out.push_back(event(r->startYear, "income",
                          (r->description.empty() ? std::string("Income") : r->description) + " begins",
                          nameOf(r->attributedTo), span(r->startYear, r->stopYear)));
  // Covers Social Security and other income together, unlike the starts, which are split because
  // claims need their age label. A benefit stream without a description reads "Social Security
  // ends".
  for (const plan::RecurringIncome* r : recurring) {
    if (!r->stopYear) continue;
    const bool ss = isSocialSecurity(*r);
    const std::string what = !r->description.empty() ? r->description : ss ? "Social Security" : "Income";
    out.push_back(event(*r->stopYear, ss ? "social-security" : "income", what + " ends", nameOf(r->attributedTo),
                        span(r->startYear, r->stopYear)));
  }

  if (p.retirement.employerHealthCoverage)
    out.push_back(event(start, "coverage", "Employer health coverage ends", std::nullopt, span(std::nullopt, start)));
  const plan::CobraSettings& cobra = p.settings.cobra;
  if (cobra.enabled && cobra.months > 0) {
    // Adding 11 before the integer division rounds months up to whole calendar years, and the
    // minus one makes the last year inclusive: 18 months from 2030 gives 29 / 12 = 2, so 2031; 12
    // months gives 2030. Zero months would land before the start year, which the guard above
    // prevents.
    const int64_t ends = cobra.startYear + (cobra.months + 11) / 12 - 1;
    out.push_back(event(ends, "coverage", "COBRA ends (" + std::to_string(cobra.months) + " months)", std::nullopt,
                        span(cobra.startYear, ends)));
  }
  const plan::SsReduction& cut = p.retirement.ssReduction;
  // The reduction is stored as a fraction, so 0.23 prints as "23%".
  if (cut.enabled)
    out.push_back(event(cut.startYear, "social-security",
                        "SS trust-fund cut (" + toFixed(roundHalfUp(cut.percentReduction * 100), 0) + "% reduction)",
                        std::nullopt, span(cut.startYear, std::nullopt)));

  const auto& federal = p.settings.referenceDataUpdates.overrides.federal;
  const int64_t bonusEnds = federal && federal->obbbaExpiryYear ? *federal->obbbaExpiryYear : kSeniorBonusLastYear;
  // One person reaching 65 by the last year is enough. With 2028, someone born in 1963 qualifies
  // and someone born in 1964 does not. People without a readable birth year are passed over.
  if (std::any_of(p.individuals.begin(), p.individuals.end(), [&](const plan::Individual& person) {
        const auto born = birthYearOf(person.dateOfBirth);
        return born && *born + 65 <= bonusEnds;
      }))
    out.push_back(event(bonusEnds, "one-time",
                        "OBBBA senior bonus deduction expires (after " + std::to_string(bonusEnds) + ")", std::nullopt,
                        span(std::nullopt, bonusEnds)));

  // Ties within a year follow the category key alphabetically, not the lane number, so "coverage"
  // comes before "retirement". Equal keys keep the order in which they were appended.
  std::stable_sort(out.begin(), out.end(), [](const MajorEvent& a, const MajorEvent& b) {
    return a.year != b.year ? a.year < b.year : a.category < b.category;
  });
  return out;
}

// An empty name is treated like a missing one, so no label starts with a bare colon.
std::string majorEventLabel(const MajorEvent& e) {
  if (e.who && !e.who->empty()) return *e.who + ": " + e.label;
  return e.label;
}

std::vector<MajorEventYear> majorEventsByYear(const plan::Plan& p) {
  std::vector<MajorEventYear> out;
  for (MajorEvent& e : listMajorEvents(p)) {
    // Comparing with the last group is enough because the list arrives sorted by year; unsorted
    // input would split a year into several groups. Years without events get no entry.
    if (out.empty() || out.back().year != e.year) out.push_back({e.year, {}, {}});
    // The label must be built before the next line moves the event away, since it reads the
    // event's name and text.
    out.back().labels.push_back(majorEventLabel(e));
    out.back().events.push_back(std::move(e));
  }
  return out;
}

}  // namespace vel::health
