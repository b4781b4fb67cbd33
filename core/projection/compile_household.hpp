#pragma once
// The household modules' typed plans (costs, property, saving, equity pay), compiled
// from the generated plan record.
#include <vector>

#include "lib/json.hpp"
#include "plan/plan.gen.hpp"
#include "rules/household/contributions.hpp"
#include "rules/household/costs.hpp"
#include "rules/household/equity_comp.hpp"
#include "rules/household/property.hpp"

namespace vel::engine {

CostsPlan compileCostsPlan(const plan::Plan& plan);
VehiclePlan compileVehicle(const plan::Vehicle& vehicle);
Rollover529Plan compileRollover529Plan(const plan::Plan& plan);

PropertyPlan compilePropertyPlan(const plan::Plan& plan);
RentalPlan compileRental(const plan::RentalProperty& rental);

ContributionPlan compileContributionPlan(const plan::Plan& plan);
ContributionAccount compileContributionAccount(const plan::Investment& investment);

EquityPlan compileEquityPlan(const plan::Plan& plan);
std::vector<NuaElectionPlan> compileNuaElections(const plan::Plan& plan);

// The plan document as the generated plan record, for a caller that still holds the
// JSON. It is read as far as the plan schema can read it: a field the schema rejects
// keeps its default, so a partial document still compiles.
plan::Plan planRecordOf(const Json& document);

}  // namespace vel::engine
