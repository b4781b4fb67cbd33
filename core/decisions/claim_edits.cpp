/*
 * Applies claim decisions to a copy of the plan and keeps the fields that depend on them in step:
 * claim age, monthly benefit and the income entry for a retroactive lump sum. The public functions
 * copy the plan and hand the copy to claimInPlace or writeElection. A changed age passes through
 * both when months were already elected, since the back pay must follow the new age. Streams are
 * found by id each time, because adding or removing an income entry can move the others. The
 * remaining functions supply members, ages and end ages to the claim tools.
 */
#include "decisions/claim_edits.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "decisions/frame.hpp"
#include "lib/calendar.hpp"
#include "lib/text.hpp"
#include "projection/compile_helpers.hpp"
#include "rules/ssa/claim.hpp"
#include "rules/ssa/formulas.hpp"

namespace vel::decisions {

namespace {

// The pointer leads into plan.income and must not be used after an entry is added or removed.
plan::RecurringIncome* recurringById(plan::Plan& plan, const std::string& id) {
  for (plan::IncomeStream& stream : plan.income)
    if (auto* s = std::get_if<plan::RecurringIncome>(&stream.value); s && s->id == id) return s;
  return nullptr;
}

// Returns a pointer into `plan`; nullptr when the owner is not one of the plan's individuals.
const plan::Individual* personOf(const plan::Plan& plan, plan::OwnerId owner) {
  for (const plan::Individual& p : plan.individuals)
    if ((p.id == plan::IndividualId::primary && owner == plan::OwnerId::primary) ||
        (p.id == plan::IndividualId::spouse && owner == plan::OwnerId::spouse))
      return &p;
  return nullptr;
}

// The birth year of the stream's person; nullopt without a person or a readable date.
std::optional<int64_t> birthYearOfStream(const plan::Plan& plan, const plan::RecurringIncome& s) {
  const plan::Individual* person = personOf(plan, s.attributedTo);
  if (!person) return std::nullopt;
  const int64_t year = engine::birthYearOf(*person);
  if (year == 0) return std::nullopt;
  return year;
}

std::optional<double> claimAgeOf(const plan::RecurringIncome& s) {
  return ssa::streamClaimAge(
      s.ssaClaimAge ? std::optional<double>(static_cast<double>(*s.ssaClaimAge)) : std::nullopt,
      s.ssaClaimAgeMonths ? std::optional<double>(static_cast<double>(*s.ssaClaimAgeMonths)) : std::nullopt);
}

// Ids are compared across every kind of income, not just lump sums. Erasing shifts the later
// entries, so callers finish with their stream pointers first.
void removeIncome(plan::Plan& plan, const std::optional<std::string>& id) {
  if (!id) return;
  std::erase_if(plan.income, [&](const plan::IncomeStream& stream) {
    return std::visit([&](const auto& v) { return v.id == *id; }, stream.value);
  });
}

// The stream's person's full retirement age; one born on 1 January takes the prior
// year's (SSA POMS RS 00615.003).
double fraOfStream(const plan::Plan& plan, const plan::RecurringIncome& s, int64_t birthYear) {
  const plan::Individual* person = personOf(plan, s.attributedTo);
  return ssa::fraFromBirthYear(birthYear, person ? std::string_view(person->dateOfBirth) : std::string_view());
}

// Writes the election into `plan` for the stream at index-free id `streamId` (looked up
// again, since removing an entry moves the others).
void writeElection(plan::Plan& plan, const std::string& streamId, double months, int64_t birthYear, int64_t nowMs) {
  // The stream must exist and have a claim age; neither is checked here, so each caller makes sure
  // of both.
  plan::RecurringIncome* s = recurringById(plan, streamId);
  const std::optional<double> claimAge = claimAgeOf(*s);
  const double fra = fraOfStream(plan, *s, birthYear);
  const double pia = s->ssaPia.value_or(0);
  // Copied out before the election is cleared or replaced, as it is still needed to find the old
  // entry.
  const std::optional<std::string> oldId =
      s->retroactiveLumpSum.hasValue() ? s->retroactiveLumpSum->lumpSumEventId : std::nullopt;
  // Giving up the election restores the full benefit for the claim age. The stream is written
  // before the entry is removed, because the removal may move the stream.
  if (months <= 0) {
    s->retroactiveLumpSum.setNull();
    s->monthlyAmountTodayDollars = ssa::monthlyBenefitAtAge(pia, *claimAge, fra);
    removeIncome(plan, oldId);
    return;
  }
  // A claim at 68 with 6 months elected pays from then on as if filed at 67 years 6 months, and
  // those 6 months arrive as a lump sum.
  const ssa::RetroactiveLumpSum r = ssa::retroactiveLumpSum(pia, *claimAge, fra, months);
  // Reusing the earlier id makes a repeated election replace its entry and keeps the link from the
  // stream intact. A first election at `nowMs` 1000 is named "lump-1000".
  const std::string id = oldId.value_or("lump-" + std::to_string(nowMs));
  plan::LumpSumIncome entry;
  entry.id = id;
  entry.description =
      (s->description.empty() ? std::string("Social Security") : s->description) + " retroactive lump sum";
  entry.attributedTo = s->attributedTo;
  const plan::Individual* person = personOf(plan, s->attributedTo);
  // The year comes from the month the claim starts, which can fall in the calendar year after the
  // birthday.
  entry.year =
      ssa::claimStartMonth(person ? std::string_view(person->dateOfBirth) : std::string_view(), birthYear, *claimAge)
          .year;
  entry.amountTodayDollars = roundHalfUp(r.lumpSum);
  entry.taxTreatment = plan::TaxTreatment::social_security;
  // These are the last uses of `s`: the removal and the push_back below can both move the stream
  // it points to.
  s->retroactiveLumpSum.set(plan::RetroactiveLumpSum{months, id});
  s->monthlyAmountTodayDollars = roundHalfUp(r.reducedMonthly);
  // Taking out an entry with this id first keeps a second election from counting the back pay
  // twice.
  removeIncome(plan, id);
  plan.income.push_back(plan::IncomeStream{std::move(entry)});
}

// applyClaimAge on a plan copy held by the caller.
void claimInPlace(plan::Plan& plan, const std::string& streamId, std::optional<double> age, int64_t nowMs) {
  // An unknown stream, or one whose person has no usable birth year, leaves the plan as it was.
  plan::RecurringIncome* s = recurringById(plan, streamId);
  if (!s) return;
  const std::optional<int64_t> birthYear = birthYearOfStream(plan, *s);
  if (!birthYear) return;
  // Read before anything changes, so that the months can be elected again for the new age.
  const std::optional<double> elected =
      s->retroactiveLumpSum.hasValue() ? std::optional<double>(s->retroactiveLumpSum->monthsElected) : std::nullopt;
  if (!age) {
    // Clearing the age leaves the monthly amount alone, since there is no age left to compute it
    // from.
    s->ssaClaimAge = std::nullopt;
    s->ssaClaimAgeMonths = std::nullopt;
    // Back pay belongs to a claim at a known age; without one it goes with the age.
    if (elected) {
      const auto oldId = s->retroactiveLumpSum->lumpSumEventId;
      s->retroactiveLumpSum.setNull();
      removeIncome(plan, oldId);
    }
    return;
  }
  // The person can't be null here: a birth year was found through the same lookup. The age has to
  // be stored before writeElection, which reads it back from the stream.
  setClaimAge(*s, personOf(plan, s->attributedTo)->dateOfBirth, *birthYear, *age);
  const double pia = s->ssaPia.value_or(0);
  const double fra = fraOfStream(plan, *s, *birthYear);
  // Without a PIA there is nothing to compute from, and the stream keeps the amount it had.
  if (pia > 0) s->monthlyAmountTodayDollars = ssa::monthlyBenefitAtAge(pia, *age, fra);
  // The back pay of the old age would otherwise stay beside the full benefit of the
  // new one: elect again, within the months the new age allows.
  if (elected) {
    // With 6 months elected and a new age that allows 2, 2 are elected; if it allows none,
    // writeElection gets 0 and removes the lump sum.
    const double available = ssa::retroactiveMonthsAvailable(*age, fra);
    writeElection(plan, streamId, std::min(*elected, available), *birthYear, nowMs);
  }
}

}  // namespace

std::optional<ClaimMember> claimMemberOf(const plan::Plan& plan, const std::string& streamId) {
  for (const plan::IncomeStream& stream : plan.income) {
    const auto* s = std::get_if<plan::RecurringIncome>(&stream.value);
    if (!s || s->id != streamId) continue;
    const std::optional<int64_t> birthYear = birthYearOfStream(plan, *s);
    if (!birthYear) return std::nullopt;
    return ClaimMember{s->id, s->ssaPia.value_or(0), fraOfStream(plan, *s, *birthYear), *birthYear};
  }
  return std::nullopt;
}

// The pointer leads into `plan`, so the caller must keep that plan alive and unchanged while using
// it.
const plan::RecurringIncome* socialSecurityStreamOf(const plan::Plan& plan, plan::IndividualId person) {
  const plan::OwnerId owner = person == plan::IndividualId::spouse ? plan::OwnerId::spouse : plan::OwnerId::primary;
  for (const plan::IncomeStream& stream : plan.income) {
    const auto* s = std::get_if<plan::RecurringIncome>(&stream.value);
    if (s && s->taxTreatment == plan::TaxTreatment::social_security && s->attributedTo == owner) return s;
  }
  return nullptr;
}

plan::Plan applyClaimAge(const plan::Plan& plan, const std::string& streamId, std::optional<double> age,
                         int64_t nowMs) {
  plan::Plan copy = plan;
  claimInPlace(copy, streamId, age, nowMs);
  return copy;
}

plan::Plan applyClaimPair(const plan::Plan& plan, double ageA, double ageB, int64_t nowMs) {
  if (plan.individuals.size() < 2) return plan;
  const plan::RecurringIncome* a = socialSecurityStreamOf(plan, plan.individuals[0].id);
  const plan::RecurringIncome* b = socialSecurityStreamOf(plan, plan.individuals[1].id);
  if (!a || !b) return plan;
  // The pointers lead into the original plan, so only the ids can be used to find the same streams
  // in the copy.
  const std::string idA = a->id, idB = b->id;
  plan::Plan copy = plan;
  claimInPlace(copy, idA, ageA, nowMs);
  // The extra millisecond keeps new ids apart, such as "lump-1000" and "lump-1001". With one
  // shared id, the second election would remove the first person's entry.
  claimInPlace(copy, idB, ageB, nowMs + 1);
  return copy;
}

plan::Plan applyRetroactiveLumpSum(const plan::Plan& plan, const std::string& streamId, double monthsElected,
                                   int64_t nowMs) {
  plan::Plan copy = plan;
  plan::RecurringIncome* s = recurringById(copy, streamId);
  // writeElection relies on the stream and its claim age being there, so both are checked before
  // it is called.
  if (!s || !claimAgeOf(*s)) return plan;
  const std::optional<int64_t> birthYear = birthYearOfStream(copy, *s);
  if (!birthYear) return plan;
  writeElection(copy, streamId, monthsElected, *birthYear, nowMs);
  return copy;
}

// Works in whole months so that repeats compare exactly; as fractions of a year, two ages for the
// same month could differ in the last digit.
std::vector<double> comparisonClaimAges(double fra, std::optional<double> currentAge,
                                        std::optional<double> householdGridAge) {
  std::vector<int64_t> months;
  for (double age : ssa::claimAgesWithFra(fra)) months.push_back(claimMonths(age));
  for (const std::optional<double>& extra : {currentAge, householdGridAge}) {
    if (!extra || !std::isfinite(*extra)) continue;
    const int64_t m = claimMonths(*extra);
    // The limits are 62 × 12 = 744 and 70 × 12 = 840. An extra age outside them is dropped, not
    // moved to the nearest limit.
    if (m >= 744 && m <= 840) months.push_back(m);
  }
  // unique removes only neighboring repeats, so the sort has to come first.
  std::sort(months.begin(), months.end());
  months.erase(std::unique(months.begin(), months.end()), months.end());
  std::vector<double> ages;
  ages.reserve(months.size());
  for (int64_t m : months) ages.push_back(static_cast<double>(m) / 12);
  return ages;
}

ProjectionEndAge defaultProjectionEndAge(const plan::Plan& plan, const plan::Individual* person,
                                         const refdata::RefDataHandle& refData, int64_t currentYear) {
  if (!person) return {90, "fallback default"};
  if (const auto le = projectedLifeExpectancy(*person, refData, currentYear)) {
    const std::string whose = person->name.empty() ? "this person" : person->name + "'s";
    return {std::clamp(std::round(le->deathAge), 70.0, 110.0), whose + " projected life expectancy"};
  }
  // A plan starting in 2025 with a 30-year horizon ends at 95 for someone born in 1960.
  const double endAge =
      static_cast<double>(plan.retirement.startYear + plan.retirement.horizonYears - engine::birthYearOf(*person));
  return {std::clamp(endAge, 70.0, 110.0), "the plan horizon"};
}

}  // namespace vel::decisions
