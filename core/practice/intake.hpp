#pragma once
// The client intake's readings: a first reading of what the plan itself shows about a
// decision (conversion room from the plan's findings, accounts whose location can be
// chosen, contribution room left this year) and a second, "Fit", of how the household's
// own answers sit with it. Answers are a JSON object of question keys to a chosen value
// or null; a key never asked may be absent.
#include <string>
#include <vector>

#include "lib/json.hpp"
#include "plan/plan.gen.hpp"
#include "practice/intake.gen.hpp"
#include "refdata/federal.gen.hpp"

namespace vel::practice {

IntakeReading conversionRoomReading(const std::vector<std::string>& codes, bool hasProjection);
IntakeReading rothFitReading(const Json& answers, const IntakeReading& room);
IntakeReading locationReading(const plan::Plan& plan);
IntakeReading locationFitReading(const Json& answers, const IntakeReading& location);
IntakeReading contributionReading(const plan::Plan& plan, const refdata::FederalTaxData& federal);
IntakeReading contributionFitReading(const Json& answers, const IntakeReading& contribution);

}  // namespace vel::practice
