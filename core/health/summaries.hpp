#pragma once
// Short read-outs of a plan for screens and reports: the funded ratio, the year the
// money runs out, the intake facts still unknown, the bands a care intake starts from,
// the estate as the heirs see it, and the plain answers about bequests, gifts and heirs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "health/summaries.gen.hpp"
#include "lib/json.hpp"
#include "plan/plan.gen.hpp"
#include "projection/simulate.hpp"
#include "refdata/store.hpp"

namespace vel::health {

// Starting investments over the present value of every year's net need, deflated by
// the plan's inflation.
FundedRatio fundedRatio(const plan::Plan& plan, const engine::SimulationResult& result);
// The year the money runs out; none when it lasts the horizon.
std::optional<int64_t> depletionYear(const engine::SimulationResult& result);
std::optional<int64_t> lastProjectionYear(const engine::SimulationResult& result);

// The six facts an intake asks for, in order.
const std::vector<IntakeFact>& intakeFacts();
// The facts a stored intake gap {askedAt, unanswered} left open; empty for any other shape.
std::vector<IntakeFact> unansweredIntakeFacts(const Json& record);
std::string intakeGapSentence(const std::vector<IntakeFact>& facts);

LtcIntakeBands ltcIntakeBands(const plan::Plan& plan);
// Whole years from a date of birth to a date, the birthday counting on its day; none
// when either does not read or the birth year is before 1900.
std::optional<int64_t> ageOnDate(std::string_view dateOfBirth, std::string_view onDate);

std::vector<EstateAsset> estateAssets(const plan::Plan& plan);
schema::OrderedMap<double> trustTotals(const plan::Plan& plan);
schema::OrderedMap<double> heirTotals(const plan::Plan& plan);
HeirDistribution heirDistribution(const plan::Plan& plan);
// The balances the accounts and property grow to in the years from `currentYear` until
// retirement starts, before the projection's first year; empty once retirement started.
std::vector<PreRetirementRow> preRetirementBalances(const plan::Plan& plan, int64_t currentYear);

// The projected terminal balance in today's dollars, projected as of the year the plan
// was last saved.
double terminalEstateToday(const plan::Plan& plan, const refdata::RefDataHandle& refData);
Answer bequestGoalAnswer(const plan::Plan& plan, double estateToday);
Answer givingAnswer(const plan::Plan& plan, double estateToday);
Answer heirsAnswer(const plan::Plan& plan);

}  // namespace vel::health
