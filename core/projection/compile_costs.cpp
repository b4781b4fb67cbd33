// The household's other costs and the 529 roll-over accounts, read from the plan record.
#include <cctype>

#include "plan/values.hpp"
#include "projection/compile.hpp"
#include "projection/compile_helpers.hpp"
#include "projection/compile_household.hpp"

namespace vel::engine {

namespace {

// "  Ford " ends with b at 2 and e at 6, giving "Ford". For text that is all spaces the first loop
// runs b up to e, so the result is empty and the second loop does nothing.
std::string trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

double timesPerYearOf(plan::Frequency frequency) { return frequencyPerYear(plan::toString(frequency)); }

// A line on a custom schedule is paid on its dates in each year; the others by their
// frequency's plain count (no week interval).
std::vector<MedicalLine> medicalLines(const std::vector<plan::MedicalItem>& items, const plan::Plan& plan) {
  // Items keep their order, and none is dropped for its years or amount.
  std::vector<MedicalLine> out;
  out.reserve(items.size());
  for (const auto& item : items) {
    MedicalLine m;
    m.description = item.description;
    m.amount = item.amount;
    m.timesPerYear = timesPerYearOf(item.frequency);
    // Takes the whole plan because the years a schedule is laid out over come from the plan's
    // dates and horizon. It is null without a schedule, which leaves the plain count above in
    // force.
    m.schedule = scheduleYearsOf(item.schedule, plan);
    m.priority = std::string(plan::toString(item.priority));
    m.startYear = item.startYear;
    m.endYear = item.endYear;
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace

VehiclePlan compileVehicle(const plan::Vehicle& v) {
  VehiclePlan x;
  x.id = v.id;
  x.description = v.description;
  // The display name falls back in steps, and each step is trimmed so that blanks count as empty.
  // A make of "  " with the description "Blue van" gives "Blue van"; with both blank it gives
  // "Vehicle".
  x.name = trimmed(v.make);
  if (x.name.empty()) x.name = trimmed(x.description);
  if (x.name.empty()) x.name = "Vehicle";
  // Lease and loan dates are both copied whatever the kind of vehicle, so a reader must check
  // `isLease` to know which apply.
  x.timing.isLease = v.isLease;
  x.timing.leaseStartYear = v.leaseStartYear;
  x.timing.disposeYear = v.disposeYear;
  x.timing.loanPayoffYear = v.loanPayoffYear;
  x.timing.loanPayoffMonth = v.loanPayoffMonth;
  x.monthlyPayment = v.monthlyPayment;
  x.cashUpFront = v.cashUpFront;
  for (const auto& e : v.expenses) {
    VehicleExpense ex;
    ex.description = e.description;
    ex.amount = e.amount;
    ex.timesPerYear = timesPerYearOf(e.frequency);
    ex.inflationApplies = e.inflationApplies;
    ex.priority = std::string(plan::toString(e.priority));
    x.expenses.push_back(std::move(ex));
  }
  return x;
}

// Reads the plan record alone, so it does not depend on compilePeople having run. Amounts go
// through uninflated, with their rates beside them, and entries that are switched off are kept
// with their flags.
CostsPlan compileCostsPlan(const plan::Plan& j) {
  CostsPlan p;
  for (const auto& ind : j.individuals) {
    CostsPerson person;
    person.id = std::string(plan::toString(ind.id));
    person.birthYear = birthYearOf(ind);
    person.vaEnabled = ind.vaCoverage.enabled;
    person.vaDefersPartB = ind.vaCoverage.defersMedicarePartB;
    person.vaDefersPartD = ind.vaCoverage.defersMedicarePartD;
    p.persons.push_back(std::move(person));
  }
  const plan::RetirementSettings& ret = j.retirement;
  p.startYear = ret.startYear;
  p.inflation = rateTableOf(ret.inflation);
  p.healthInflationRate = ret.healthInflationRate;
  p.uniformBudgetInflation = ret.budgetInflationMode == plan::BudgetInflationMode::uniform;
  // Stays unset when the plan has no survivor scenario, so its presence is the sign that one is
  // being modelled.
  if (ret.survivorScenario)
    p.survivor = SurvivorFacts{std::string(plan::toString(ret.survivorScenario->deceasedId)),
                               ret.survivorScenario->deceasedYear};

  for (const auto& pol : j.policies) {
    PremiumPolicy x;
    x.id = pol.id;
    x.description = pol.description;
    x.premiumAmount = pol.premiumAmount;
    // Kept as the frequency's text, unlike medical and vehicle lines, which are turned into a
    // count per year here.
    x.premiumFrequency = std::string(plan::toString(pol.premiumFrequency));
    x.chargePremiumToBudget = pol.chargePremiumToBudget;
    x.premiumStartYear = optionalOf(pol.premiumStartYear);
    x.premiumEndYear = pol.premiumEndYear;
    x.waivePremiumWhileOnClaim = pol.waivePremiumWhileOnClaim;
    // Scenario ids are carried as they are and not checked against the scenarios compiled further
    // down.
    x.ltcBenefitScenarioIds = pol.ltcBenefitScenarioIds;
    p.policies.push_back(std::move(x));
  }
  for (const auto& t : j.termLife) {
    TermLifePolicy x;
    x.id = t.id;
    x.description = t.description;
    x.insured = std::string(plan::toString(t.insured));
    x.faceAmount = t.faceAmount;
    // A policy no longer in force is still listed; this flag is what tells it apart.
    x.inForce = t.inForce;
    x.chargePremiumToBudget = t.chargePremiumToBudget;
    x.coverageEndYear = t.coverageEndYear;
    x.annualPremium = t.annualPremium;
    p.termLife.push_back(std::move(x));
  }
  // The shared list and each person's own list stay separate, so a cost can still be tied to the
  // person it belongs to.
  p.combined = medicalLines(j.medical.combined, j);
  p.individual1 = medicalLines(j.medical.individual1, j);
  p.individual2 = medicalLines(j.medical.individual2, j);

  for (const auto& s : j.ltcScenarios) {
    LtcScenarioPlan x;
    x.id = s.id;
    // Disabled scenarios are included, so a reader has to test this before counting any cost.
    x.enabled = s.enabled;
    x.forIndividual = std::string(plan::toString(s.forIndividual));
    x.startAge = s.startAge;
    x.durationYears = s.durationYears;
    x.terms.annualCostTodayDollars = s.annualCostTodayDollars;
    x.terms.costInflationRate = s.costInflationRate;
    x.terms.monthlyInsuranceBenefit = s.monthlyInsuranceBenefit;
    x.terms.eliminationPeriodDays = static_cast<double>(s.eliminationPeriodDays);
    x.terms.benefitInflationRider = s.benefitInflationRider;
    x.terms.insuranceLifetimeMaxBenefit = s.insuranceLifetimeMaxBenefit;
    p.ltcScenarios.push_back(std::move(x));
  }
  for (const auto& e : j.oneTimeEvents) {
    OneTimeEventPlan x;
    x.id = e.id;
    x.description = e.description;
    x.category = std::string(plan::toString(e.category));
    x.year = e.year;
    // In today's dollars, with `inflationApplies` saying whether it is to grow until the event's
    // year.
    x.amountTodayDollars = e.amountTodayDollars;
    x.inflationApplies = e.inflationApplies;
    x.priority = std::string(plan::toString(e.priority));
    p.oneTimeEvents.push_back(std::move(x));
  }
  for (const auto& v : j.vehicles) p.vehicles.push_back(compileVehicle(v));
  for (const auto& c : j.children) {
    ChildPlan x;
    x.id = c.id;
    x.name = c.name;
    const auto born = yearOfDate(c.dateOfBirth);
    // `born` must be checked before `birthYear`: a missing or unreadable birth date gives false
    // and a year of 0, which would otherwise put the college years in the distant past.
    x.born = born.has_value();
    x.birthYear = born.value_or(0);
    x.collegeStartAge = c.collegeStartAge;
    x.collegeYears = c.collegeYears;
    x.annualCostTodayDollars = c.annualCostTodayDollars;
    x.educationInflationRate = c.educationInflationRate;
    x.fundingAccountId = linkOf(c.fundingAccountId);
    p.children.push_back(std::move(x));
  }
  // Dependents carry a start year and a number of years directly, so no birth date is needed as it
  // is for children.
  for (const auto& d : j.dependents) {
    DependentPlan x;
    x.id = d.id;
    x.name = d.name;
    x.startYear = d.startYear;
    x.years = d.years;
    x.annualCostTodayDollars = d.annualCostTodayDollars;
    x.costInflationRate = d.costInflationRate;
    p.dependents.push_back(std::move(x));
  }
  return p;
}

// Gathers two things in one pass: the 529 accounts themselves, and what each owner already puts
// into IRAs.
Rollover529Plan compileRollover529Plan(const plan::Plan& j) {
  Rollover529Plan p;
  int index = 0;
  for (const auto& inv : j.investments) {
    // Counted for every investment, before the skip below, so it is the account's position in the
    // whole plan and not among the 529 accounts.
    const int account = index++;
    const std::string owner(plan::toString(inv.ownedBy));
    // Traditional and Roth contributions are added together by owner: 4,000 and 2,000 for one
    // person give 6,000. This comes before the 529 test, which would otherwise skip these
    // accounts. An owner with no IRA gets no entry.
    if (inv.bucket == plan::Bucket::traditional_ira || inv.bucket == plan::Bucket::roth_ira)
      p.ownIraContributions[owner] += inv.annualContribution;
    if (inv.bucket != plan::Bucket::_529) continue;
    Rollover529Account a;
    a.account = account;
    a.id = inv.id;
    a.description = inv.description;
    a.ownedBy = owner;
    // A plan that does not say is treated as not having chosen the roll-over.
    a.rolloverToRothEnabled = inv.rolloverToRothEnabled.value_or(false);
    // Left unset when the plan gives no year, so an unknown opening year is not confused with a
    // real one.
    a.openedYear = optionalOf(inv.openedYear);
    a.educationBeneficiary = linkOf(inv.educationBeneficiary);
    p.accounts.push_back(std::move(a));
  }
  return p;
}

}  // namespace vel::engine
