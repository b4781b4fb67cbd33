#pragma once
// Compiling the plan record into the projection's inputs, one plan section per file
// (compile_settings, compile_accounts, compile_income, compile_homes); compile.cpp
// puts them together. Only these files know the plan record's fields.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plan/plan.gen.hpp"
#include "projection/compile_helpers.hpp"
#include "projection/model.hpp"

namespace vel::engine {

// The projection's inputs from the plan record.
EnginePlan compilePlan(const plan::Plan& plan);

// --- shared readers --------------------------------------------------------------

// The person index of an owner text ("primary", "spouse", "joint" or a person's id):
// -1 for joint, -2 for a person the plan does not have.
int ownerIndex(const std::string& owner, const std::vector<Person>& persons);

// A custom schedule's occurrences by year over the years a projection of the plan can
// run (from the earlier of the retirement start and the plan's updated year to the
// horizon's last year); null without a schedule.
std::shared_ptr<const ScheduleYears> scheduleYearsOf(const std::optional<plan::Schedule>& schedule,
                                                     const plan::Plan& plan);

inline std::optional<double> optionalNumber(const std::optional<int64_t>& value) {
  return value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt;
}

// --- compile_settings.cpp: taxes and the retirement settings ----------------------

void compileSettings(const plan::Plan& plan, EnginePlan& out);

// --- compile_accounts.cpp: people, accounts, cover -------------------------------

void compilePeople(const plan::Plan& plan, EnginePlan& out);
void compileAccounts(const plan::Plan& plan, EnginePlan& out);

// One record per investment with `inheritedInfo` whose bucket is ordinary-deferred
// or Roth and whose escalated balance is above 0 (balances in plan order).
std::vector<InheritedAccount> compileInheritedAccounts(const plan::Plan& plan, const AccountVector& escalatedBalances);

// The riders the projection honours: investments with a rider on a supporting bucket.
std::vector<RiderAccountPlan> compileIncomeRiders(const plan::Plan& plan);

// --- compile_income.cpp: income streams and the budget ----------------------------

void compileIncome(const plan::Plan& plan, EnginePlan& out);
// One stream as compileIncome compiles it (EnginePlan::income is in the plan's order).
IncomeItem compileIncomeStream(const plan::IncomeStream& stream, const std::vector<Person>& persons);
// The YearIncome category of a recurring stream: its treatment and category first,
// then words of its description.
IncomeCategory incomeCategoryOf(const plan::RecurringIncome& stream);
void compileBudget(const plan::Plan& plan, EnginePlan& out);

// --- compile_homes.cpp: homes, sale years, the rented home and vehicles -----------

void compileProperty(const plan::Plan& plan, EnginePlan& out);

}  // namespace vel::engine
