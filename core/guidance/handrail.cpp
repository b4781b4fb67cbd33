/*
 * Boils a plan down to the handful of facts in a HandrailProfile. handrailProfile drives the work:
 * it takes the first person's birth year, derives an age from it, gathers balances, buckets and
 * income categories in one pass over the plan, and hands these to the flag, tier and death-age
 * steps. Ages are plain differences of calendar years, so months and days play no part. The plan
 * is only read, and unreadable dates or missing people lead to default values instead of errors.
 */
#include "guidance/handrail.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "refdata/lookups.hpp"
#include "rules/household/survivors.hpp"

namespace vel::guidance {

namespace {

// The year of a date text: its first four characters as a number, or nothing.
std::optional<int64_t> birthYearOf(std::string_view dateOfBirth) {
  // Only the leading four characters are read, so "1961-04-02" gives 1961 and what follows the
  // year goes unchecked.
  if (dateOfBirth.size() < 4) return std::nullopt;
  int64_t year = 0;
  for (char c : dateOfBirth.substr(0, 4)) {
    if (c < '0' || c > '9') return std::nullopt;
    year = year * 10 + (c - '0');
  }
  return year;
}

// The household is judged as one: the plan's start year being reached, or a single person with
// retiredAsOf set, is enough. A couple with one partner still employed can therefore count as
// retired, and flagsOf then leaves out "working".
bool isRetired(const plan::Plan& plan, int64_t year) {
  if (plan.retirement.startYear <= year) return true;
  return std::any_of(plan.individuals.begin(), plan.individuals.end(),
                     [](const plan::Individual& p) { return p.retiredAsOf.has_value(); });
}

// Gathered once by factsOf so that the flags and the asset tier share a single pass. The
// socialSecurity pointers refer to entries inside the plan, so the plan must outlive this and stay
// unchanged meanwhile.
struct Facts {
  std::set<plan::Bucket> buckets;
  std::set<plan::IncomeCategory> categories;  // of the recurring entries that have one
  std::vector<const plan::RecurringIncome*> socialSecurity;
  double assets = 0;
};

Facts factsOf(const plan::Plan& plan) {
  Facts f;
  for (const auto& inv : plan.investments) {
    f.buckets.insert(inv.bucket);
    f.assets += inv.balance;
  }
  for (const auto& cash : plan.cashAccounts) f.assets += cash.balance;
  for (const auto& entry : plan.income) {
    const auto* recurring = std::get_if<plan::RecurringIncome>(&entry.value);
    if (!recurring) continue;
    if (recurring->category) f.categories.insert(*recurring->category);
    // The address is taken from the plan's own entry, which is why the loop binds by reference; a
    // copy per round would leave the pointer dangling.
    if (recurring->taxTreatment == plan::TaxTreatment::social_security) f.socialSecurity.push_back(recurring);
  }
  return f;
}

template <class T>
bool holdsAny(const std::set<T>& set, std::initializer_list<T> values) {
  return std::any_of(values.begin(), values.end(), [&](T v) { return set.count(v) > 0; });
}

// The order of the add calls is the order of the resulting list, so a new flag has to be inserted
// at its place in the flag table rather than at the end.
std::vector<std::string> flagsOf(const plan::Plan& plan, const Facts& f, int64_t age, int64_t year) {
  using plan::Bucket;
  using plan::IncomeCategory;
  std::vector<std::string> flags;
  const auto add = [&](bool holds, const char* flag) {
    if (holds) flags.emplace_back(flag);
  };
  const auto& people = plan.individuals;
  const auto filing = plan.taxes.filingStatus;
  const bool retired = isRetired(plan, year);
  const bool hasPension = holdsAny(f.categories, {IncomeCategory::pension, IncomeCategory::fers_pension});
  // A birth date that cannot be read falls back to year, which makes the child 0 years old and so
  // a minor, not an adult. Otherwise a child born in December 2008 counts as 18 through all of
  // 2026.
  const auto childAge = [&](const plan::Child& c) { return year - birthYearOf(c.dateOfBirth).value_or(year); };

  add(people.size() >= 2 || filing == plan::FilingStatus::MarriedFilingJointly ||
          filing == plan::FilingStatus::MarriedFilingSeparately,
      "married");
  add(filing == plan::FilingStatus::MarriedFilingSeparately, "filing_separately");
  add(retired, "retired");
  add(!retired && f.categories.count(IncomeCategory::employment), "working");
  add(f.categories.count(IncomeCategory::business), "self_employed");
  add(age >= 65, "on_medicare");
  add(plan.rentedHome.has_value(), "renting");
  add(engine::isCommunityPropertyState(plan.taxes.state), "community_property_state");
  add(!plan.homes.empty(), "owns_home");
  add(f.categories.count(IncomeCategory::business), "owns_business");
  add(hasPension, "has_pension");
  add(hasPension && std::find(kNonCoveredPensionStates.begin(), kNonCoveredPensionStates.end(), plan.taxes.state) !=
                        kNonCoveredPensionStates.end(),
      "non_covered_pension");
  add(f.categories.count(IncomeCategory::va_benefit), "has_military_pension");
  add(f.buckets.count(Bucket::traditional_ira), "has_traditional_ira");
  add(f.buckets.count(Bucket::hsa), "has_hsa");
  add(f.buckets.count(Bucket::taxable), "has_brokerage_account");
  add(holdsAny(f.buckets, {Bucket::traditional_ira, Bucket::_401k, Bucket::_403b, Bucket::_457b, Bucket::tsp,
                           Bucket::roth_ira, Bucket::roth_401k}),
      "has_retirement_accounts");
  // A benefit that starts in a later year is in the plan but not yet claimed; one starting in year
  // itself counts.
  add(std::any_of(f.socialSecurity.begin(), f.socialSecurity.end(),
                  [&](const plan::RecurringIncome* ss) { return ss->startYear <= year; }),
      "has_claimed_ss");
  add(!plan.children.empty(), "has_children");
  add(std::any_of(plan.children.begin(), plan.children.end(), [&](const auto& c) { return childAge(c) >= 18; }),
      "has_adult_children");
  add(std::any_of(plan.children.begin(), plan.children.end(), [&](const auto& c) { return childAge(c) < 18; }),
      "has_minor_children");
  // The window is the six years before college: with a start age of 18 it holds from 12 to 17 and
  // ends at 18.
  add(std::any_of(plan.children.begin(), plan.children.end(),
                  [&](const plan::Child& c) {
                    const int64_t a = childAge(c);
                    return a >= c.collegeStartAge - 6 && a < c.collegeStartAge;
                  }),
      "child_approaching_college");
  add(holdsAny(f.buckets,
               {Bucket::roth_ira, Bucket::roth_401k, Bucket::roth_403b, Bucket::roth_457b, Bucket::roth_tsp}),
      "has_roth");
  add(!plan.equityGrants.empty(), "has_equity_comp");
  add(std::any_of(plan.investments.begin(), plan.investments.end(),
                  [](const plan::Investment& inv) { return inv.annualContribution > 0; }),
      "contributes_to_plan");
  add(holdsAny(f.buckets, {Bucket::_457b, Bucket::roth_457b}), "has_457b");
  add(!plan.trusts.empty(), "has_trust");
  add(!plan.heirs.empty(), "has_named_heirs");
  add(std::any_of(people.begin(), people.end(), [](const auto& p) { return p.vaCoverage.enabled; }), "has_va_coverage");
  add(std::any_of(people.begin(), people.end(), [](const auto& p) { return p.vaCoverage.defersMedicarePartB; }),
      "defers_medicare_for_va");
  add(plan.retirement.qcd.enabled || !plan.lifetimeGifts.empty(), "gives_to_charity");
  add(!plan.dependents.empty(), "parent_needs_care");
  add(std::any_of(f.socialSecurity.begin(), f.socialSecurity.end(),
                  [](const plan::RecurringIncome* ss) { return ss->attributedTo == plan::OwnerId::spouse; }),
      "spouse_has_ss_record");
  return flags;
}

}  // namespace

HandrailAssetTier assetTier(double total) {
  if (total < kAssetTierModestCeiling) return HandrailAssetTier::modest;
  if (total > kAssetTierSubstantialFloor) return HandrailAssetTier::substantial;
  return HandrailAssetTier::moderate;
}

// A child entry counts as a dependent whatever the child's age, so a couple with only grown
// children is still couple_with_dependents. Named heirs have no effect.
HandrailHouseholdShape householdShape(const plan::Plan& plan) {
  const bool couple = plan.individuals.size() >= 2;
  const bool dependents = !plan.children.empty() || !plan.dependents.empty();
  if (couple) return dependents ? HandrailHouseholdShape::couple_with_dependents : HandrailHouseholdShape::couple;
  return dependents ? HandrailHouseholdShape::solo_with_dependents : HandrailHouseholdShape::solo;
}

// Tries three sources in turn: the survivor scenario, the life table, then the fixed ages. Only
// the scenario reports plan as its source; the fixed ages are reported as national, like the
// table's.
HandrailDeathAge deathAge(const plan::Plan& plan, int64_t age, const refdata::LifeExpectancyTable* lifeExpectancy,
                          int64_t year) {
  const auto& people = plan.individuals;
  if (const auto& scenario = plan.retirement.survivorScenario; scenario && !people.empty()) {
    const auto match = std::find_if(people.begin(), people.end(),
                                    [&](const plan::Individual& p) { return p.id == scenario->deceasedId; });
    // An id that matches nobody falls back to the first person; the emptiness test above makes
    // front() valid. If that person's birth year is unreadable, control goes on to the national
    // figures.
    const plan::Individual& deceased = match != people.end() ? *match : people.front();
    // The scenario's own year, even when it lies before the person's present age.
    if (const auto born = birthYearOf(deceased.dateOfBirth))
      return {scenario->deceasedYear - *born, HandrailDeathAgeSource::plan};
  }
  const plan::Individual* first = people.empty() ? nullptr : &people.front();
  std::optional<int64_t> expected;
  if (lifeExpectancy) {
    std::optional<refdata::Sex> sex;
    std::optional<refdata::Ethnicity> ethnicity;
    if (first && first->sex) sex = *first->sex == plan::Sex::male ? refdata::Sex::male : refdata::Sex::female;
    if (first && first->ethnicity) {
      switch (*first->ethnicity) {
        case plan::Ethnicity::white: ethnicity = refdata::Ethnicity::white; break;
        case plan::Ethnicity::black: ethnicity = refdata::Ethnicity::black; break;
        case plan::Ethnicity::hispanic: ethnicity = refdata::Ethnicity::hispanic; break;
        case plan::Ethnicity::other: ethnicity = refdata::Ethnicity::other; break;
      }
    }
    if (const auto found = refdata::lookupLifeExpectancy(*lifeExpectancy, double(age), double(year), sex, ethnicity))
      expected = static_cast<int64_t>(found->deathAge);
  }
  if (!expected) {
    const auto sex = first ? first->sex : std::nullopt;
    expected =
        !sex ? kFallbackDeathAgeUnknown : (*sex == plan::Sex::male ? kFallbackDeathAgeMale : kFallbackDeathAgeFemale);
  }
  // Keeps the expected age ahead of the present one: at 90 with an expectation of 84 the result is
  // 91.
  return {std::max(*expected, age + 1), HandrailDeathAgeSource::national};
}

HandrailProfile handrailProfile(const plan::Plan& plan, int64_t year,
                                const refdata::LifeExpectancyTable* lifeExpectancy) {
  HandrailProfile out;
  const auto born = plan.individuals.empty() ? std::nullopt : birthYearOf(plan.individuals.front().dateOfBirth);
  // Without a readable birth date the person is taken as 60: for 2026 the birth year becomes 1966,
  // and the next line then yields 60.
  out.birth_year = born.value_or(year - 60);
  out.age = year - out.birth_year;
  const Facts facts = factsOf(plan);
  out.flags = flagsOf(plan, facts, out.age, year);
  out.household_shape = householdShape(plan);
  out.asset_tier = assetTier(facts.assets);
  const HandrailDeathAge death = deathAge(plan, out.age, lifeExpectancy, year);
  out.death_age = death.age;
  out.death_age_source = death.source;
  return out;
}

}  // namespace vel::guidance
