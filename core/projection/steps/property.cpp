#include "projection/steps/property.hpp"

#include <algorithm>

#include "lib/schedule.hpp"
#include "rules/household/costs.hpp"

namespace vel::engine {

namespace {

void amortise(const Loan& l, double& principal, int64_t year) {
  if (!l.present || !l.currentBalance || !(principal > 0)) return;
  if (l.refinanceYear && *l.refinanceYear == year && l.closingCostsRolledIn > 0) principal += l.closingCostsRolledIn;
  const bool refinanced = l.refinanceYear && year >= *l.refinanceYear;
  const double rate = refinanced ? l.newInterestRate : l.interestRate;
  const double monthly = refinanced ? l.newMonthlyPayment : l.monthlyPayment;
  const double paid = std::max(0.0, 12 * monthly - principal * rate);
  principal = std::max(0.0, principal - paid);
}

}  // namespace

void setUpProperty(const EnginePlan& p, int64_t currentYear, int64_t years, PropertyState& out) {
  for (const Home& h : p.homes)
    out.homes.push_back({compound(h.currentValue, h.appreciationRatePerYear, years),
                         h.mortgage.present && h.mortgage.currentBalance ? *h.mortgage.currentBalance : 0,
                         h.heloc.present && h.heloc.currentBalance ? *h.heloc.currentBalance : 0,
                         h.reverseMortgage ? h.reverseMortgage->startingBalance : 0, 0});
  for (const Vehicle& v : p.vehicles)
    out.vehicles.push_back({v.leased ? 0 : compound(v.currentValue, -v.annualDepreciationRate, years),
                            !v.leased && v.loanBalance ? *v.loanBalance : 0});
  for (const RentalPlan& r : p.property.rentals)
    out.rentals.push_back({compound(r.currentValue, r.appreciationRatePerYear, years),
                           r.mortgage && r.mortgage->currentBalance ? *r.mortgage->currentBalance : 0});
  out.saleSetup = setUpPropertySales(p.property, currentYear);
}

void reverseMortgageDraws(const EnginePlan& p, int64_t year, int64_t currentYear, PropertyState& state, YearResult& row,
                          ProjectedIncome& f) {
  int64_t youngest = 0;
  for (const Person& person : p.persons) youngest = std::max(youngest, person.birthYear);
  for (std::size_t h = 0; h < p.homes.size(); ++h) {
    state.homes[h].reverseDraw = 0;
    const Home& home = p.homes[h];
    if (!home.reverseMortgage || year < home.reverseMortgage->originationYear) continue;
    if (p.persons.empty() || year - youngest < 62) continue;
    const double draw =
        carryForward(home.reverseMortgage->annualDrawToday, p.inflation, p.startYear, currentYear, year);
    if (!(draw > 0)) continue;
    state.homes[h].reverseDraw = draw;
    f.totalGross += draw;
    f.totalTaxFree += draw;
    f.category(IncomeCategory::other) += draw;
    row.incomeByStream.push_back({"__reverse_mortgage_draw_" + home.id + "__",
                                  "Reverse mortgage draw (" + home.description + ")", draw, "joint"});
  }
}

RentalYear rentalCashflow(const EnginePlan& p, int64_t year, int64_t currentYear, PropertyState& state,
                          ProjectedIncome& f) {
  RentalYear out;
  if (p.property.rentals.empty()) return out;
  // The same rentals carry a mortgage every year, so the entries are only updated.
  for (std::size_t k = 0; k < p.property.rentals.size(); ++k) {
    const RentalPlan& r = p.property.rentals[k];
    if (r.mortgage && r.mortgage->currentBalance)
      state.rentalInterest[r.id] = state.rentals[k].mortgage * r.mortgage->interestRate;
  }
  rentalCashflowTotals(p.property, year, currentYear, state.rentalInterest, state.rentalTotals);
  const RentalTotals& rentals = state.rentalTotals;
  out.cash = rentals.rentalIncomeForPlan;
  f.category(IncomeCategory::rental) += out.cash;
  out.taxableIncome = std::max(0.0, rentals.taxableScheduleENet - rentals.totalDepreciation);
  return out;
}

SalesYear propertySales(const EnginePlan& p, int64_t year, std::string_view filingStatus, PropertyState& state,
                        YearResult& row) {
  for (std::size_t h = 0; h < p.homes.size(); ++h) {
    const HomeState& home = state.homes[h];
    if (home.mortgage > 0 || home.heloc > 0 || home.reverseMortgage > 0) state.homeDebt[p.homes[h].id] = home.debt();
    else state.homeDebt.erase(p.homes[h].id);
  }
  for (std::size_t k = 0; k < p.property.rentals.size(); ++k)
    if (state.rentals[k].mortgage > 0) state.rentalDebt[p.property.rentals[k].id] = state.rentals[k].mortgage;
    else state.rentalDebt.erase(p.property.rentals[k].id);
  SaleEvents sales =
      propertySalesForYear(p.property, year, state.saleSetup, filingStatus, state.homeDebt, state.rentalDebt);
  SalesYear out;
  out.proceeds = sales.netProceeds();
  out.unpaidDebt = sales.unpaidDebt();
  if (!sales.homeSales.empty()) out.homeTaxableGain = sales.homeTaxableGain();
  if (!sales.homeSales.empty()) row.homeSale = std::move(sales.homeSales.front());
  row.rentalSale = std::move(sales.rentalSales);
  for (std::size_t v = 0; v < p.costs.vehicles.size() && v < state.vehicles.size(); ++v)
    if (auto sale = vehicleSaleForYear(p.costs.vehicles[v], year, state.vehicles[v].value, state.vehicles[v].loan)) {
      out.proceeds += sale->netProceeds;
      out.unpaidDebt += sale->unpaidDebt;
      row.vehicleSales.push_back(std::move(*sale));
    }
  return out;
}

void growProperty(const EnginePlan& p, int64_t year, PropertyState& state) {
  for (std::size_t h = 0; h < p.homes.size(); ++h) {
    const Home& plan = p.homes[h];
    HomeState& home = state.homes[h];
    if (plan.saleYear && *plan.saleYear == year) {
      // Sale proceeds arrive with the property-sale step; the home leaves the books.
      home.value = home.mortgage = home.heloc = home.reverseMortgage = 0;
      continue;
    }
    if (!(home.value > 0)) continue;
    home.value *= 1 + plan.appreciationRatePerYear;
    amortise(plan.mortgage, home.mortgage, year);
    amortise(plan.heloc, home.heloc, year);
    // A reverse mortgage accrues interest and the year's draws, never beyond the
    // home's value (the loan is non-recourse).
    if (plan.reverseMortgage && year >= plan.reverseMortgage->originationYear)
      home.reverseMortgage =
          std::min(home.value, home.reverseMortgage * (1 + plan.reverseMortgage->interestRate) + home.reverseDraw);
  }
  for (std::size_t k = 0; k < p.property.rentals.size(); ++k) {
    const RentalPlan& r = p.property.rentals[k];
    RentalState& rental = state.rentals[k];
    if (r.salePlan && r.salePlan->saleYear == year) {
      rental.value = rental.mortgage = 0;
      continue;
    }
    if (rental.value > 0) rental.value *= 1 + r.appreciationRatePerYear;
    if (r.mortgage && rental.mortgage > 0) {
      const double months =
          static_cast<double>(mortgageMonthsInYear(r.mortgage->payoffYear, r.mortgage->payoffMonth, year));
      const double paid =
          std::max(0.0, months * r.mortgage->monthlyPayment - rental.mortgage * r.mortgage->interestRate);
      rental.mortgage = std::max(0.0, rental.mortgage - paid);
    }
  }
  for (std::size_t v = 0; v < p.vehicles.size(); ++v) {
    const Vehicle& veh = p.vehicles[v];
    VehicleState& vehicle = state.vehicles[v];
    const bool disposed = veh.disposeYear && year > *veh.disposeYear;
    if (veh.leased || disposed) vehicle.value = 0;
    else if (vehicle.value > 0) vehicle.value *= 1 - veh.annualDepreciationRate;
    double& loan = vehicle.loan;
    if (loan > 0) {
      if (disposed || (veh.loanPayoffYear && year > *veh.loanPayoffYear)) loan = 0;
      else if (veh.loanInterestRate)
        loan = std::max(0.0, loan - std::max(0.0, 12 * veh.monthlyPayment - loan * *veh.loanInterestRate));
    }
  }
}

}  // namespace vel::engine
