#include "projection/steps/budget.hpp"

#include <algorithm>

#include "lib/schedule.hpp"

namespace vel::engine {

namespace {

double loanMonths(const Loan& l, int64_t year) {
  if (!l.payoffYear || year < *l.payoffYear) return 12;
  if (year > *l.payoffYear) return 0;
  return l.payoffMonth ? static_cast<double>(std::clamp<int64_t>(*l.payoffMonth, 0, 12)) : 12;
}

double loanPayment(const Loan& l, int64_t year) {
  return l.refinanceYear && year >= *l.refinanceYear ? l.newMonthlyPayment : l.monthlyPayment;
}

std::string_view homeName(const Home& h) {
  return h.description.empty() ? std::string_view("Home") : std::string_view(h.description);
}

}  // namespace

double inflatedFromToday(const EnginePlan& p, double amount, bool health, int64_t year, int64_t currentYear) {
  if (health) return compound(amount, p.healthInflationRate, year - currentYear);
  return carryForward(amount, p.inflation, p.startYear, currentYear, year);
}

Budget budgetForYear(const EnginePlan& p, int64_t year, int64_t currentYear, std::vector<BudgetLineAmount>* lines) {
  Budget b;
  for (const BudgetLine& l : p.budget) {
    if ((l.startYear && year < *l.startYear) || (l.stopYear && year > *l.stopYear)) continue;
    const double base = year >= p.startYear && l.retirementAmount ? *l.retirementAmount : l.amount;
    if (!(base > 0)) continue;
    double annual = base * l.timesPerYear;
    if (p.uniformInflation || l.inflationApplies)
      annual = inflatedFromToday(p, annual, l.category == "Health", year, currentYear);
    if (lines) lines->push_back({l.id, l.category, l.description, annual, l.required, l.isDebtPayment});
    b.total += annual;
    (l.required ? b.required : b.optional) += annual;
    if (!l.required) b.optionalPlanLines += annual;
    if (l.isDebtPayment) b.debt += annual;
    else b.base += annual;
  }
  auto addCosts = [&](const std::string& owner, std::string_view where, const std::vector<OngoingCost>& costs) {
    for (const OngoingCost& c : costs) {
      double annual = c.amount * c.timesPerYear;
      if (!(annual > 0)) continue;
      if (p.uniformInflation || c.inflationApplies) annual = inflatedFromToday(p, annual, false, year, currentYear);
      if (lines)
        lines->push_back({owner + "::cost::" + c.description, "Housing",
                          c.description + " (" + std::string(where) + ")", annual, c.required, false});
      b.total += annual;
      (c.required ? b.required : b.optional) += annual;
      b.base += annual;
    }
  };
  for (const Home& h : p.homes) {
    if (h.saleYear && year > *h.saleYear) continue;  // replacement housing arrives with property sales
    for (const Loan* l : {&h.mortgage, &h.heloc}) {
      if (!l->present || !(l->monthlyPayment > 0 || l->refinanceYear)) continue;
      const double pay = loanPayment(*l, year) * loanMonths(*l, year);
      if (pay > 0) {
        if (lines) {
          const bool mortgage = l == &h.mortgage;
          lines->push_back({h.id + (mortgage ? "::mortgage" : "::heloc"), "Housing",
                            std::string(mortgage ? "Mortgage (" : "HELOC (") + std::string(homeName(h)) + ")", pay,
                            true, !mortgage});
        }
        b.total += pay;
        b.required += pay;
        if (l == &h.mortgage) b.mortgage += pay;
        else b.debt += pay;
      }
    }
    addCosts(h.id, homeName(h), h.ongoingCosts);
  }
  if (p.rentedHome) {
    const double rent = compound(p.rentedHome->monthlyRent * 12, p.rentedHome->rentInflationRate,
                                 std::max<int64_t>(0, year - currentYear));
    if (rent > 0) {
      if (lines)
        lines->push_back(
            {p.rentedHome->id + "::rent", "Housing", "Rent (" + p.rentedHome->description + ")", rent, true, false});
      b.total += rent;
      b.required += rent;
      b.base += rent;
    }
    addCosts(p.rentedHome->id, p.rentedHome->description, p.rentedHome->ongoingCosts);
  }
  return b;
}

}  // namespace vel::engine
