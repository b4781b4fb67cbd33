#include "projection/steps/rmd.hpp"

#include <algorithm>
#include <optional>
#include <string>

namespace vel::engine {

namespace {

RmdDetailRow detailRow(const std::string& id, const benefits::RmdResult& rmd, double priorYearEndBalance) {
  RmdDetailRow row;
  row.individualId = id;
  row.age = rmd.age;
  row.priorYearEndBalance = priorYearEndBalance;
  if (rmd.rmdRequired) row.divisor = rmd.factor;
  row.amount = rmd.amount;
  return row;
}

}  // namespace

void setUpRmds(const EnginePlan& p, RmdState& out) {
  for (std::size_t k = 0; k < p.persons.size(); ++k) {
    const Person& person = p.persons[k];
    if (person.birthYear <= 0) continue;
    out.living.people.push_back({person.id, person.dateOfBirth, person.qlacExcludedAmount});
    out.living.personIndex.push_back(static_cast<int>(k));
    out.living.balances.emplace_back(person.id, 0.0);
  }
  out.ofPerson.assign(p.persons.size(), 0);
  out.base.assign(p.persons.size(), 0);
  for (std::size_t k = 0; k < out.living.people.size(); ++k) {
    if (p.survivor && out.living.personIndex[k] == p.survivor->deceased) continue;
    out.survivors.people.push_back(out.living.people[k]);
    out.survivors.personIndex.push_back(out.living.personIndex[k]);
    out.survivors.balances.push_back(out.living.balances[k]);
  }
}

double rmdForYear(const EnginePlan& p, const RmdRules& rules, int64_t year, Ledger& led, RmdState& state,
                  YearTrace& trace, bool traced) {
  std::fill(state.ofPerson.begin(), state.ofPerson.end(), 0.0);
  trace.rmdDetail.clear();
  if (state.living.people.empty()) return 0;
  std::vector<double>& base = state.base;
  std::fill(base.begin(), base.end(), 0.0);
  for (std::size_t i = 0; i < p.book.accounts.size(); ++i) {
    const AccountInfo& a = p.book.accounts[i];
    if (a.inherited || !benefits::bucketCountsTowardRmd(bucketId(a.bucket)) || !(led.balances[i] > 0)) continue;
    if (a.owner >= 0 && a.owner < static_cast<int>(base.size())) base[a.owner] += led.balances[i];
  }
  const int dead = p.survivor && year >= p.survivor->year ? p.survivor->deceased : -1;
  double yearOfDeathRmd = 0;
  std::optional<RmdDetailRow> deceasedRow;
  if (dead >= 0) {
    int heir = -1;
    for (int k = 0; k < static_cast<int>(p.persons.size()); ++k)
      if (k != dead) {
        heir = k;
        break;
      }
    const double balance = base[dead];
    if (year == p.survivor->year && balance > 0) {
      const Person& person = p.persons[dead];
      if (person.birthYear > 0) {
        const benefits::RmdIndividualInput who{person.id, person.dateOfBirth, person.qlacExcludedAmount};
        const benefits::RmdResult rmd = benefits::computeRmd(
            benefits::rmdBalanceAfterQlac(balance, person.qlacExcludedAmount, rules.qlacLimit), who, year, rules.table);
        yearOfDeathRmd = rmd.amount;
        if (traced) deceasedRow = detailRow(person.id, rmd, balance);
      }
      const double rollover = heir >= 0 ? std::max(0.0, balance - yearOfDeathRmd) : 0.0;
      if (trace.survivor) {
        trace.survivor->yearOfDeathRmd = yearOfDeathRmd;
        trace.survivor->rolloverAmount = rollover;
      }
      if (heir >= 0) base[heir] += rollover;
      state.ofPerson[dead] = yearOfDeathRmd;
      if (heir >= 0 && dead < static_cast<int>(led.taxDeferredByPerson.size())) {
        double& from = led.taxDeferredByPerson[dead];
        led.taxDeferredByPerson[heir] += std::max(0.0, from - yearOfDeathRmd);
        from = 0;
      }
    } else if (year > p.survivor->year && heir >= 0) {
      // The rolled-over accounts are the survivor's own now.
      base[heir] += balance;
    }
    base[dead] = 0;
  }
  const bool survivors = dead >= 0 || (p.survivor && year >= p.survivor->year);
  RmdState::Household& who = survivors ? state.survivors : state.living;
  if (who.people.empty()) {
    if (deceasedRow) trace.rmdDetail.push_back(std::move(*deceasedRow));
    return yearOfDeathRmd;
  }
  for (std::size_t k = 0; k < who.people.size(); ++k)
    who.balances[k].second =
        benefits::rmdBalanceAfterQlac(base[who.personIndex[k]], who.people[k].qlacExcludedAmount, rules.qlacLimit);
  benefits::computeHouseholdRmd(who.people, who.balances, year, rules.table, state.household);
  for (std::size_t k = 0; k < state.household.perIndividual.size(); ++k) {
    const benefits::RmdResult& rmd = state.household.perIndividual[k].second;
    state.ofPerson[who.personIndex[k]] = rmd.amount;
    if (traced) trace.rmdDetail.push_back(detailRow(who.people[k].id, rmd, base[who.personIndex[k]]));
  }
  if (deceasedRow) trace.rmdDetail.push_back(std::move(*deceasedRow));
  return state.household.total + yearOfDeathRmd;
}

}  // namespace vel::engine
