/*
 * Connects the plan and its income projector to the plain-input Social Security rules: it finds
 * the streams and people concerned, fills the input structs and calls the overload of the same
 * name that does the arithmetic. The earnings test reads other years' income back through the
 * projector by callbacks, while the top-up functions append rows to the year's projected income.
 * People are looked up in two ways, by role alone or by id with the role as fallback, and the
 * choice decides which names are understood. Nothing is cached here; each call searches the plan
 * again.
 */
#include "rules/ssa/year_rules.hpp"

#include <algorithm>
#include <string>

#include "lib/schedule.hpp"
#include "rules/ssa/formulas.hpp"

namespace vel::ssa {

using engine::IncomeItem;
using engine::IncomePlan;
using engine::IncomeProjector;
using engine::Person;
using engine::ProjectedIncome;

namespace {

bool isSocialSecurityStream(const IncomeItem& s) {
  return s.recurring && s.taxTreatment == engine::TaxTreatment::socialSecurity;
}

// Returns the first match in plan order, so a person's further Social Security streams play no
// part in spousal top-ups or survivor scaling. The pointer refers into the plan.
const IncomeItem* firstSocialSecurityStream(const IncomePlan& plan, std::string_view attributedTo) {
  for (const IncomeItem& s : plan.income)
    if (isSocialSecurityStream(s) && s.attributedTo == attributedTo) return &s;
  return nullptr;
}

// A person named by id, or by "primary" / "spouse" for the first and second person,
// as income and accounts name their owners.
int personIndex(const IncomePlan& plan, std::string_view id) {
  // A real id is tried before the role names, so a person whose id happens to be "spouse" is found
  // by that id wherever they stand in the list.
  for (std::size_t k = 0; k < plan.persons.size(); ++k)
    if (plan.persons[k].id == id) return static_cast<int>(k);
  // An unknown name, or "spouse" in a plan with one person, gives an index past the end and so -1.
  const std::size_t k = id == "primary" ? 0 : id == "spouse" ? 1 : plan.persons.size();
  return k < plan.persons.size() ? static_cast<int>(k) : -1;
}

const Person* personById(const IncomePlan& plan, std::string_view id) {
  const int k = personIndex(plan, id);
  return k >= 0 ? &plan.persons[static_cast<std::size_t>(k)] : nullptr;
}

// Whether any recurring stream of the person's counts as earnings (earnedIncomeOf).
bool hasEarnedStream(const IncomePlan& plan, std::string_view personId) {
  const int person = personIndex(plan, personId);
  if (person < 0) return false;
  for (const IncomeItem& s : plan.income)
    if (s.recurring && s.earned && s.owner == person) return true;
  return false;
}

// A stream with a stop year pays nothing after it; its top-ups stop with it.
bool stopped(const IncomeItem& s, int64_t year) { return s.stopYear && year > *s.stopYear; }

TopUpYear topUpYear(const IncomePlan& plan, int64_t year, int64_t currentYear, double monthFraction) {
  // The two offsets have different bases: the COLA rate is looked up by years since the plan's
  // start, whereas the compounding period runs from the current year.
  return {year, engine::rateForYearOffset(plan.socialSecurityCola, year - plan.startYear), year - currentYear,
          ssReductionFactor(plan, year), monthFraction};
}

}  // namespace

// Understands only the two role names, not person ids, and returns null when the plan has no such
// person.
const Person* streamPerson(const IncomePlan& plan, std::string_view attributedTo) {
  const std::size_t k = attributedTo == "primary" ? 0 : attributedTo == "spouse" ? 1 : plan.persons.size();
  return k < plan.persons.size() ? &plan.persons[k] : nullptr;
}

double ssReductionFactor(const IncomePlan& plan, int64_t year) { return ssReductionFactor(plan.ssReduction, year); }

// Adds up the person's recurring earned streams that run in the given year, start and stop years
// included. An unknown person earns 0. The earnings test calls this for past years as well as the
// projected one.
double earnedIncomeOf(const IncomeProjector& income, std::string_view personId, int64_t year, int64_t currentYear) {
  const int person = personIndex(income.plan(), personId);
  if (person < 0) return 0;
  double total = 0;
  for (const IncomeItem& s : income.plan().income) {
    if (!s.recurring || !s.earned || s.owner != person) continue;
    if (s.startYear > year || (s.stopYear && *s.stopYear < year)) continue;
    total += income.recurringStreamAmount(s, year, currentYear);
  }
  return total;
}

EarningsTestResult earningsTestForYear(const IncomeProjector& income, const IncomeItem& stream, int64_t year,
                                       int64_t currentYear, double annualBenefit) {
  // A stream without a claim age can't be placed before or after FRA, so it gets the neutral
  // result.
  if (!isSocialSecurityStream(stream) || !stream.ssaClaimAge) return {};
  const IncomePlan& plan = income.plan();
  const Person* person = streamPerson(plan, stream.attributedTo);
  if (!person) return {};
  // A person with no earnings of their own in any year has nothing withheld and no
  // benefit recomputed; the test is not worked through year by year. (A negative or
  // unknown exempt amount would withhold from no earnings, so it is worked through.)
  if (!hasEarnedStream(plan, person->id) && plan.earningsTestAnnualLimit >= 0 && plan.earningsTestFraYearLimit >= 0)
    return {};
  // The callbacks capture one pointer so that std::function keeps them without
  // allocating: the test runs for every stream in every year.
  struct Reader {
    // The references and the view are borrowed from the arguments and the plan. That holds because
    // the reader and the callbacks that point to it are used only within this call.
    const IncomeProjector& income;
    const IncomeItem& stream;
    std::string_view personId;
    int64_t currentYear;
  } reader{income, stream, person->id, currentYear};
  EarningsTestInput in;
  in.birthDate = person->dateOfBirth;
  in.claimAge = stream.ssaClaimAge;
  // A recorded PIA of 0 counts as none here, so the benefit is then not recomputed at FRA.
  in.hasRecordedPia = stream.ssaPia.value_or(0) > 0;
  in.annualLimit = plan.earningsTestAnnualLimit;
  in.fraYearLimit = plan.earningsTestFraYearLimit;
  in.earningsInYear = [r = &reader](int64_t y) { return earnedIncomeOf(r->income, r->personId, y, r->currentYear); };
  // The trust-fund reduction is applied for the year asked about, not the projected one, since the
  // recomputation walks through several years with possibly different factors.
  in.benefitInYear = [r = &reader](int64_t y) {
    return r->income.recurringStreamAmount(r->stream, y, r->currentYear) * ssReductionFactor(r->income.plan(), y);
  };
  return earningsTestForYear(in, year, annualBenefit);
}

namespace {
// Gathers the plan and worker data once for both forms of the result, so that the texts and the
// lean shares can't drift apart.
ChildBenefitsInput childBenefitsInput(const IncomePlan& plan, int64_t year, const WorkerRecord& worker,
                                      const std::optional<FamilyMaximumBend>& bend) {
  ChildBenefitsInput in;
  // Only the address is passed, so shares built from this input point at the plan's own children
  // and must not outlive or survive changes to that list.
  in.children = &plan.children;
  in.year = year;
  in.workerId = std::string(worker.workerId);  // "primary" or "spouse": held in place, no allocation
  // The other person is whoever holds the opposite role; without one, no share for a spouse caring
  // for a child can arise.
  in.otherPersonInPlan = streamPerson(plan, worker.workerId == "primary" ? "spouse" : "primary") != nullptr;
  in.eligibilityYearPia = worker.eligibilityYearPia;
  in.workerIsDeceased = worker.workerIsDeceased;
  in.bend = bend;
  in.colaFactor = worker.colaFactor;
  return in;
}
}  // namespace

FamilyMaximumResult childBenefitsForWorker(const IncomePlan& plan, int64_t year, const WorkerRecord& worker,
                                           const std::optional<FamilyMaximumBend>& bend) {
  return childBenefitsForWorker(childBenefitsInput(plan, year, worker, bend));
}

// The lean form for use inside the year loop; passing the same result object each year reuses its
// storage.
void childBenefitSharesForWorker(const IncomePlan& plan, int64_t year, const WorkerRecord& worker,
                                 const std::optional<FamilyMaximumBend>& bend, ChildBenefitShares& out) {
  childBenefitSharesForWorker(childBenefitsInput(plan, year, worker, bend), out);
}

// Adds at most one top-up row for each of the two people, once both have a Social Security stream
// that has started and neither has stopped.
void addSpousalTopUps(ProjectedIncome& out, const IncomeProjector& projector, int64_t year, int64_t currentYear) {
  const IncomePlan& plan = projector.plan();
  const IncomeItem* streams[2] = {firstSocialSecurityStream(plan, "primary"),
                                  firstSocialSecurityStream(plan, "spouse")};
  if (!streams[0] || !streams[1] || plan.persons.size() < 2) return;
  const int64_t later = std::max(streams[0]->startYear, streams[1]->startYear);
  if (year < later || stopped(*streams[0], year) || stopped(*streams[1], year)) return;
  // The top-up depends on both streams, so the smaller fraction governs: 0.5 for one and 1 for the
  // other gives half a year's top-up.
  const double fraction =
      std::min(engine::streamMonthFraction(*streams[0], year), engine::streamMonthFraction(*streams[1], year));
  const TopUpYear y = topUpYear(plan, year, currentYear, fraction);
  static constexpr std::string_view kWho[2] = {"primary", "spouse"};
  // Each person is tried in turn against the other's PIA. With PIAs of 1,000 and 2,600 the first
  // has an excess of 1,300 - 1,000 = 300 before any reduction for age, the second none.
  for (int k = 0; k < 2; ++k) {
    const IncomeItem& own = *streams[k];
    const IncomeItem& partner = *streams[1 - k];
    const Person& person = plan.persons[static_cast<std::size_t>(k)];
    // A birth year of 0 or less is treated as unknown; without it no age, and so no reduction, can
    // be worked out.
    if (person.birthYear <= 0) continue;
    const double annual = spousalTopUpAnnual({own.ssaPia, lacksRecordedPia(own.ssaPia, own.monthlyToday),
                                              partner.ssaPia, person.birthYear, later, person.dateOfBirth},
                                             y);
    // The role is part of the row's id, which keeps the two people's rows apart. No row is written
    // for a zero amount.
    if (annual > 0)
      engine::addSocialSecurityRow(out, plan, {"__ss_spousal_topup_", kWho[k], "__"}, {"SS Spousal Top-Up"}, kWho[k],
                                   annual);
  }
}

// Goes through every stream that carries divorced-spouse data, not just a person's first, and
// judges each by its own start year, stop year and month fraction. The partner's stream plays no
// part, so this also works in a plan with one person.
void addDivorcedSpouseBenefits(ProjectedIncome& out, const IncomeProjector& projector, int64_t year,
                               int64_t currentYear) {
  const IncomePlan& plan = projector.plan();
  for (const IncomeItem& s : plan.income) {
    if (!isSocialSecurityStream(s) || !s.divorcedSpouse || stopped(s, year)) continue;
    // This lookup accepts a person's id as well as a role name.
    const Person* person = personById(plan, s.attributedTo);
    if (!person || person->birthYear <= 0) continue;
    const IncomeItem::DivorcedSpouse& d = *s.divorcedSpouse;
    const double annual =
        divorcedSpouseBenefitAnnual({s.ssaPia, d.exPia, d.marriedTenYearsPlus, d.currentlyUnmarried, person->birthYear,
                                     s.startYear, person->dateOfBirth},
                                    topUpYear(plan, year, currentYear, engine::streamMonthFraction(s, year)));
    if (annual > 0)
      engine::addSocialSecurityRow(out, plan, {"__ss_divorced_spouse_topup_", s.attributedTo, "__"},
                                   {"SS Divorced-Spouse Benefit"}, s.attributedTo, annual);
  }
}

// Returns the deceased's amount unchanged when the stream, either person or a birth year is not
// available, so gaps in the data leave the survivor with the full amount rather than nothing.
double survivorBenefitScale(const IncomePlan& plan, const engine::SurvivorContext& survivor,
                            std::string_view survivorId, double deceasedAnnual) {
  // The stream is matched on the exact text of its owner, so the deceased's id has to be written
  // the way the income item writes it.
  const IncomeItem* stream = firstSocialSecurityStream(plan, survivor.deceasedId);
  if (!stream) return deceasedAnnual;
  const Person* deceased = personById(plan, survivor.deceasedId);
  const Person* living = personById(plan, survivorId);
  if (!deceased || !living || deceased->birthYear <= 0 || living->birthYear <= 0) return deceasedAnnual;
  // Naming the struct selects the plain-input overload. Its birth dates are views of the people's
  // own strings and are needed only during the call.
  return survivorBenefitScale(SurvivorScaleInput{deceasedAnnual, deceased->birthYear, living->birthYear,
                                                 survivor.deceasedYear, stream->ssaPia, stream->ssaClaimAge,
                                                 deceased->dateOfBirth, living->dateOfBirth});
}

}  // namespace vel::ssa
