#include "projection/steps/survivors.hpp"

#include <algorithm>
#include <span>
#include <string>

namespace vel::engine {

void householdOfYear(const EnginePlan& p, int64_t year, YearResult& row, tax::AnnualTaxInput& taxIn) {
  if (!p.persons.empty()) row.ages.primary = year - p.persons[0].birthYear;
  if (p.persons.size() > 1) row.ages.spouse = year - p.persons[1].birthYear;
  const EnginePlan::SurvivorScenario* sc = p.survivor ? &*p.survivor : nullptr;
  taxIn.numAge65Plus = 0;
  taxIn.qcdAgeReached = false;
  taxIn.qcdAgeReachedByPerson.assign(p.persons.size(), 0);
  taxIn.taxpayerIds.clear();
  taxIn.taxpayerAges.clear();
  for (std::size_t k = 0; k < p.persons.size(); ++k) {
    const Person& person = p.persons[k];
    const bool deceased = sc && sc->deceased == static_cast<int>(k);
    // A person without a birth date has no age to test.
    const double age = person.birthYear > 0 ? static_cast<double>(year - person.birthYear) : 0.0;
    if (person.birthYear > 0 && countsAsAge65Plus(person.birthYear, year, deceased, p.deceasedYear, person.dateOfBirth))
      taxIn.numAge65Plus += 1;
    if (isLivingTaxpayer(deceased, p.deceasedYear, year)) {
      if (person.firstQcdYear && *person.firstQcdYear <= year) {
        taxIn.qcdAgeReached = true;
        taxIn.qcdAgeReachedByPerson[k] = 1;
      }
      taxIn.taxpayerIds.push_back(person.id);
      taxIn.taxpayerAges.push_back(age);
    }
  }
}

void deathYear(const EnginePlan& p, const EnginePlan::SurvivorScenario& sc, int64_t year, Ledger& led,
               std::vector<Diagnostic>& diagnostics, YearTrace& trace) {
  std::string name = sc.deceased >= 0 ? p.persons[sc.deceased].name : std::string();
  if (name.empty()) name = sc.deceasedId == "spouse" ? "Spouse" : "Primary";
  const auto& taxable = p.book.byBucket[index(Bucket::taxable)];
  std::vector<TaxableAccountAtDeath> accounts;
  for (int i : taxable)
    accounts.push_back({p.book.accounts[i].id, p.book.accounts[i].description, p.accountOwnedBy[i],
                        p.investments[i].trustLocked, led.balances[i], led.taxableBasis[i]});
  TaxableStepUp up = stepUpTaxableBasis(accounts, sc.deceasedId, p.stateCode);
  for (const StepUpDetailRow& r : up.perAccountDetail)
    for (int i : taxable)
      if (p.book.accounts[i].id == r.accountId) {
        led.taxableBasis[i] = r.basisAfter;
        break;
      }
  led.taxableBasisTotal += up.aggregateDelta;
  trace.stepUpBasisDetail = std::move(up.perAccountDetail);

  const double proceeds = termLifeProceedsAtDeath(p.costs.termLife, sc.deceasedId, year);
  if (proceeds > 0) {
    led.buckets[index(Bucket::taxable)] += proceeds;
    led.taxableBasisTotal += proceeds;
    // Balance and basis of each account grow by the same share of the proceeds.
    double total = 0;
    for (int i : taxable) total += led.balances[i];
    for (int i : taxable) {
      const double share = total > 0 ? led.balances[i] / total : 1.0 / static_cast<double>(taxable.size());
      led.balances[i] += proceeds * share;
      led.taxableBasis[i] += proceeds * share;
    }
  }
  diagnostics.push_back({year, projection::Severity::info, "SURVIVOR_EVENT",
                         survivorEventMessage(name, year, sc.applySsaSurvivorBenefit, up.aggregateDelta, proceeds)});
}

std::optional<SurvivorIncomeRatio> incomeRatio(const EnginePlan& p, int64_t year, const YearResult& row,
                                               ReusedList<SurvivorIncomeRow>& rows) {
  const bool hasSpouse =
      std::any_of(p.persons.begin(), p.persons.end(), [](const Person& person) { return person.id == "spouse"; });
  if (!hasSpouse) return std::nullopt;
  SurvivorRatioFacts facts;
  facts.hasSpouse = true;
  facts.afterDeath = p.survivor && year >= p.survivor->year;
  if (facts.afterDeath) return std::nullopt;
  facts.applySsaSurvivorBenefit = p.survivor ? p.survivor->applySsaSurvivorBenefit : true;
  facts.primaryBirthYear = p.persons[0].birthYear;
  facts.spouseBirthYear = p.persons.size() > 1 ? p.persons[1].birthYear : 0;
  rows.clear();
  for (const IncomeRow& r : row.incomeByStream)
    for (const IncomeItem& s : p.income)
      if (s.recurring && s.id == r.streamId) {
        SurvivorIncomeRow& x = rows.next();
        x.amount = r.amount;
        x.attributedTo = s.attributedTo;
        x.socialSecurity =
            s.taxTreatment == TaxTreatment::socialSecurity || s.category == IncomeCategory::socialSecurity;
        x.survivorBenefitPercent = s.survivorBenefitPercent;
        x.ssaPia = s.ssaPia;
        x.ssaClaimAge = s.ssaClaimAge;
        break;
      }
  return survivorIncomeRatio(std::span<const SurvivorIncomeRow>(rows.begin(), rows.size()), facts, year);
}

}  // namespace vel::engine
