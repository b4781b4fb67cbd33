// The plan's homes, rented home, sale years and vehicles as the year loop reads them.
#include <variant>

#include "lib/schedule.hpp"
#include "projection/compile.hpp"

namespace vel::engine {

namespace {

Loan loan(const std::optional<plan::Mortgage>& m) {
  Loan l;
  // Without a record the Loan keeps its defaults; present is set for a record that exists, even
  // one whose balance is zero.
  if (!m) return l;
  l.present = true;
  l.currentBalance = m->currentBalance;
  l.interestRate = m->interestRate.value_or(0);
  l.monthlyPayment = m->monthlyPayment;
  l.payoffYear = m->payoffYear;
  l.payoffMonth = m->payoffMonth;
  // value() gives a null pointer when there is no refinancing, and then the four refinance fields
  // keep their defaults.
  if (const plan::MortgageRefinance* refi = m->refinance.value()) {
    l.refinanceYear = refi->year;
    l.newInterestRate = refi->newInterestRate;
    l.newMonthlyPayment = refi->newMonthlyPayment;
    l.closingCostsRolledIn = refi->closingCostsRolledIn;
  }
  return l;
}

// Ongoing costs count their schedule's occurrences, or the plain count of their
// frequency (no week interval).
std::vector<OngoingCost> costs(const std::vector<plan::HousingCost>& lines, const plan::Plan& plan) {
  // Gives one output entry per input line, in the same order. The single-line call for renters
  // insurance in compileProperty counts on that when it takes front().
  std::vector<OngoingCost> out;
  for (const auto& c : lines)
    out.push_back({c.description, c.amount, frequencyPerYear(plan::toString(c.frequency)), c.inflationApplies,
                   c.priority == plan::Priority::Required, scheduleYearsOf(c.schedule, plan)});
  return out;
}

}  // namespace

// Appends to the lists in p and clears none of them, so a second call on the same EnginePlan would
// add each home, sale year and vehicle again.
void compileProperty(const plan::Plan& plan, EnginePlan& p) {
  for (const auto& h : plan.homes) {
    Home home;
    home.id = h.id;
    home.description = h.description;
    if (const auto& rm = h.reverseMortgage)
      home.reverseMortgage =
          Home::ReverseMortgage{rm->originationYear, rm->interestRate, rm->annualDrawTodayDollars, rm->startingBalance};
    home.currentValue = h.currentValue;
    home.appreciationRatePerYear = h.appreciationRatePerYear;
    home.mortgage = loan(h.mortgage);
    home.heloc = loan(h.heloc);
    home.ongoingCosts = costs(h.ongoingCosts, plan);
    if (h.salePlan) {
      home.saleYear = h.salePlan->saleYear;
      // This is a reference into home, so the fields set below are part of what is pushed onto
      // p.homes at the end of the pass.
      Home::Replacement& next = home.replacement;
      if (const auto* rent = std::get_if<plan::RentReplacement>(&h.salePlan->replacement.value)) {
        next.kind = Home::Replacement::Kind::rent;
        next.monthlyRent = rent->monthlyRent;
        next.rentInflationRate = rent->rentInflationRate;
        if (rent->rentersInsurance) next.rentersInsurance = costs({*rent->rentersInsurance}, plan).front();
      } else if (const auto* buy = std::get_if<plan::BuyReplacement>(&h.salePlan->replacement.value)) {
        next.kind = Home::Replacement::Kind::buy;
        next.purchaseYear = buy->purchaseYear;
        next.ongoingCosts = costs(buy->ongoingCosts, plan);
      }
      // The flag is false for a home and true for a rental. saleYear was set at the top of this
      // block, so it can be dereferenced.
      p.saleYears.push_back({false, home.description, *home.saleYear});
    }
    p.homes.push_back(home);
  }
  // Rental sales follow those of the homes in saleYears; the list is not sorted by year.
  for (const auto& r : plan.rentals)
    if (r.salePlan) p.saleYears.push_back({true, r.description, r.salePlan->saleYear});
  if (const auto& rh = plan.rentedHome)
    p.rentedHome =
        RentedHome{rh->id, rh->description, rh->monthlyRent, rh->rentInflationRate, costs(rh->ongoingCosts, plan)};
  for (const auto& v : plan.vehicles) {
    Vehicle veh;
    veh.id = v.id;
    // Named as the owner sees it: the description, else make and model year.
    std::string makeAndYear = v.make;
    // The space goes in just when there is a make before it: an empty make with year 2019 gives
    // "2019", with no leading space.
    if (v.year && !v.year->empty()) makeAndYear += (makeAndYear.empty() ? "" : " ") + *v.year;
    // When description, make and year are all empty, the id stands in for a name.
    veh.description = !v.description.empty() ? v.description : !makeAndYear.empty() ? makeAndYear : v.id;
    veh.currentValue = v.currentValue;
    veh.annualDepreciationRate = v.annualDepreciationRate;
    veh.leased = v.isLease;
    veh.loanBalance = v.loanBalance;
    veh.disposeYear = v.disposeYear;
    veh.loanPayoffYear = v.loanPayoffYear;
    veh.loanInterestRate = v.loanInterestRate;
    veh.monthlyPayment = v.monthlyPayment;
    p.vehicles.push_back(veh);
  }
}

}  // namespace vel::engine
