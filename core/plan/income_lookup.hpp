#pragma once
// Finding a plan's income lines by id, and the pay behind a pay-linked contribution.
#include <string_view>

#include "plan/plan.gen.hpp"

namespace vel::plan {

// The recurring income with `id`; nullptr when there is none or it is not recurring.
const RecurringIncome* recurringIncomeById(const Plan& plan, std::string_view id);

// The yearly pay behind a pay-linked contribution: its income's monthly amount (today's
// dollars) times 12; 0 when the income is missing or not recurring.
double contributionPay(const Plan& plan, const ContributionSource& source);

}  // namespace vel::plan
