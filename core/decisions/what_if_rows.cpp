#include "decisions/what_if_rows.hpp"

#include <cmath>

#include "decisions/claim_ages.hpp"
#include "lib/calendar.hpp"
#include "rules/ssa/claim.hpp"
#include "rules/ssa/formulas.hpp"

namespace vel::decisions {

namespace {

bool isPersonsSocialSecurity(const plan::RecurringIncome& s, plan::IndividualId person) {
  return s.taxTreatment == plan::TaxTreatment::social_security &&
         s.attributedTo == (person == plan::IndividualId::spouse ? plan::OwnerId::spouse : plan::OwnerId::primary);
}

std::optional<double> claimAgeOf(const plan::RecurringIncome& s) {
  return ssa::streamClaimAge(
      s.ssaClaimAge ? std::optional<double>(static_cast<double>(*s.ssaClaimAge)) : std::nullopt,
      s.ssaClaimAgeMonths ? std::optional<double>(static_cast<double>(*s.ssaClaimAgeMonths)) : std::nullopt);
}

}  // namespace

std::optional<double> ssClaimAgeOf(const plan::Plan& plan, plan::IndividualId person) {
  for (const plan::IncomeStream& stream : plan.income) {
    const auto* s = std::get_if<plan::RecurringIncome>(&stream.value);
    if (!s || !isPersonsSocialSecurity(*s, person)) continue;
    if (const auto age = claimAgeOf(*s)) return age;
  }
  return std::nullopt;
}

std::vector<plan::WhatIfChange> strategyRowChanges(const plan::Plan& plan, const RowDescription& row) {
  std::vector<plan::WhatIfChange> changes;
  const std::pair<plan::IndividualId, std::optional<double>> ages[] = {{plan::IndividualId::primary, row.primaryAge},
                                                                       {plan::IndividualId::spouse, row.spouseAge}};
  for (const auto& [person, age] : ages) {
    if (!age) continue;
    const std::optional<double> present = ssClaimAgeOf(plan, person);
    if (present && std::fabs(*present - *age) < 1.0 / 24) continue;
    plan::SsClaimAgeChange c;
    c.person = person;
    c.age = *age;
    changes.push_back(plan::WhatIfChange{c});
  }
  if (row.conversion) {
    const plan::RothConversionSettings& rc = plan.retirement.rothConversion;
    const RowConversion& want = *row.conversion;
    const bool same = rc.strategy == plan::RothConversionStrategy::fillBracket && rc.targetRate == want.targetRate &&
                      rc.startYear == want.startYear && rc.stopYear == want.stopYear;
    if (!same) {
      plan::RothConversionsChange c;
      c.targetRate = want.targetRate;
      c.startYear = want.startYear;
      c.stopYear = want.stopYear;
      c.annualCapTodayDollars = rc.annualCapTodayDollars;
      changes.push_back(plan::WhatIfChange{c});
    }
  }
  return changes;
}

plan::Plan planWithRowChanges(const plan::Plan& plan, const std::vector<plan::WhatIfChange>& changes) {
  plan::Plan copy = plan;
  for (const plan::WhatIfChange& change : changes) {
    if (const auto* c = std::get_if<plan::SsClaimAgeChange>(&change.value)) {
      const plan::Individual* person = nullptr;
      for (const plan::Individual& p : copy.individuals)
        if (p.id == c->person) person = &p;
      if (!person) continue;
      const int64_t birthYear = engine::yearOfDate(person->dateOfBirth).value_or(0);
      for (plan::IncomeStream& stream : copy.income) {
        auto* s = std::get_if<plan::RecurringIncome>(&stream.value);
        if (!s || !isPersonsSocialSecurity(*s, c->person)) continue;
        if (s->ssaPia && *s->ssaPia > 0) {
          const ClaimMember member{s->id, *s->ssaPia, ssa::fraFromBirthYear(birthYear, person->dateOfBirth), birthYear};
          copy = withClaimAgesFor(copy, {{&member, c->age}});
        } else {
          setClaimAge(*s, person->dateOfBirth, birthYear, c->age);
        }
        break;
      }
    } else if (const auto* r = std::get_if<plan::RothConversionsChange>(&change.value)) {
      plan::RothConversionSettings& rc = copy.retirement.rothConversion;
      rc.strategy = plan::RothConversionStrategy::fillBracket;
      rc.targetRate = r->targetRate;
      rc.startYear = r->startYear;
      rc.stopYear = r->stopYear;
      rc.annualCapTodayDollars = r->annualCapTodayDollars;
    }
  }
  return copy;
}

std::string uniqueWhatIfName(const plan::Plan& plan, const std::string& name, const std::string& id) {
  auto used = [&](const std::string& candidate) {
    for (const plan::SavedWhatIf& w : plan.whatIfs)
      if (w.id != id && w.name == candidate) return true;
    return false;
  };
  if (!used(name)) return name;
  for (int k = 2; k < 500; ++k) {
    const std::string candidate = name + " (" + std::to_string(k) + ")";
    if (!used(candidate)) return candidate;
  }
  return name;
}

std::string savedWhatIfId(int64_t nowMillis) {
  std::string digits;
  auto n = static_cast<uint64_t>(nowMillis < 0 ? 0 : nowMillis);
  do {
    const auto d = static_cast<int>(n % 36);
    digits.insert(digits.begin(), static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10));
    n /= 36;
  } while (n > 0);
  return "saved-" + digits;
}

}  // namespace vel::decisions
