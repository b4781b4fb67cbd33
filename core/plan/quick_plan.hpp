#pragma once
// The quick plan builder: a handful of answers (the people, their savings, income,
// spending, housing and health cover before Medicare) and the complete plan they
// describe, which the engine can project at once.
#include <optional>
#include <string>
#include <vector>

#include "plan/load.hpp"
#include "plan/plan.gen.hpp"
#include "refdata/refdata.gen.hpp"
#include "schema/runtime.hpp"

namespace vel::plan {

// The first name, date of birth, state and retirement year are in, and for a couple
// the spouse's first name and date of birth.
bool peopleComplete(const RapidReadyAnswers& answers);

// What the answers still lack for a plan, in the order the steps ask for it.
std::vector<RapidReadyGap> rapidReadyGaps(const RapidReadyAnswers& answers);
std::vector<RapidReadyGap> rapidReadyStepGaps(const RapidReadyAnswers& answers, RapidReadyStepId step);
bool rapidReadyComplete(const RapidReadyAnswers& answers);

// "Counted once: $5,000 total = $3,500 living + $1,500 housing." or "Housing is on top:
// …"; none while either figure is missing or not above 0.
std::optional<std::string> rapidReadyHousingCheck(std::optional<double> monthlySpending,
                                                  std::optional<double> housingMonthly, bool totalIncludesHousing);

// The answers as the plan builder takes them. Wages count only before retirement: a
// retirement year of `currentYear` or earlier means already retired.
RapidReadyBuilderInput rapidReadyToBuilderInput(const RapidReadyAnswers& answers, DetailLevel detailLevel,
                                                int64_t currentYear);

struct RapidReadySources {
  std::string now;      // ISO timestamp: the plan's created and updated stamps
  int64_t currentYear;  // the year wages and extra incomes start
  double partBMonthly;  // the standard Part B premium of the reference data
};

// The plan the builder input describes, completed with defaults and checked by the
// plan schema; issues instead of a plan when it cannot be read. `ctx` carries the
// clock and seed of any id the schema generates.
PlanParse buildRapidReadyPlan(const RapidReadyBuilderInput& input, const RapidReadySources& sources,
                              schema::Context& ctx);

}  // namespace vel::plan
