#include "plan/income_lookup.hpp"

#include <variant>

namespace vel::plan {

const RecurringIncome* recurringIncomeById(const Plan& plan, std::string_view id) {
  for (const IncomeStream& s : plan.income)
    if (const auto* r = std::get_if<RecurringIncome>(&s.value); r && r->id == id) return r;
  return nullptr;
}

double contributionPay(const Plan& plan, const ContributionSource& source) {
  const RecurringIncome* income = recurringIncomeById(plan, source.incomeId);
  return income ? income->monthlyAmountTodayDollars * 12 : 0;
}

}  // namespace vel::plan
