#pragma once
// What the catalogue's computed answers share: the projection they run, the money and
// count texts, and each answer function (answers_runs: re-run under a changed
// assumption or solved; answers_plan: read from what the plan models; answers_home:
// read from the plan's own projection).
#include <cstdint>
#include <string>
#include <string_view>

#include <optional>

#include "health/findings.gen.hpp"
#include "projection/simulate.hpp"
#include "whatif/questions.hpp"

namespace vel::whatif::answers {

// One projection as the plan context runs it, from the calendar year given.
engine::SimulationResult project(const plan::Plan& plan, const refdata::RefDataHandle& refData, int64_t currentYear);
RunSummary summaryOf(const engine::SimulationResult& result);

// "$12,345", "-$12": whole dollars; an amount that rounds to zero has no sign.
std::string money(double amount);
// "{n} {word}" with an s added unless n is 1.
std::string counted(int64_t n, std::string_view word);
// "year" or "years".
std::string plural(int64_t n, std::string_view word);
std::string inQuotes(std::string_view text);
// The follow-up answer with `id`, or `fallback` while unanswered.
std::string answerOr(const AnswerInputs& in, const std::string& id, const std::string& fallback);
// The yearly amounts of the budget's Required lines, its other lines, and both, as the
// projection counts them in the first retirement year, in today's dollars.
struct BudgetTotals {
  double required = 0, optional = 0, total = 0;
};
BudgetTotals budgetTotals(const plan::Plan& plan, int64_t currentYear);
// The yearly amount of a line paid `amount` at `frequency` (every `weekInterval` weeks).
double annualAmount(double amount, plan::Frequency frequency, std::optional<int64_t> weekInterval);
// traditional-ira, 401k, tsp, 403b, 457b, sep-ira, simple-ira.
bool isTaxDeferredBucket(plan::Bucket bucket);
// roth-ira, roth-401k, roth-tsp: where a conversion or an overflow can go.
bool isRothDestinationBucket(plan::Bucket bucket);
bool emptyForComparison(const plan::Plan& plan);

PlanAnswer answerWith(std::string headline);
void addStep(PlanAnswer& answer, std::string label, std::string detail);
PlanAnswer oneStep(std::string headline, std::string label, std::string detail);
// A plan-health finding as the answer's one step under `headline`.
PlanAnswer findingAnswer(std::string headline, const health::Finding& finding);
PlanAnswer emptyPlanAnswer();

using AnswerFn = PlanAnswer (*)(const AnswerInputs&);
// The answer of `id`; none when the question has no computed answer.
AnswerFn answerFor(std::string_view id);

// answers_runs.cpp
PlanAnswer affordRetireNow(const AnswerInputs& in);
PlanAnswer howMuchDoINeed(const AnswerInputs& in);
PlanAnswer fiWithoutRetiring(const AnswerInputs& in);
PlanAnswer healthcareExceedsAssumptions(const AnswerInputs& in);
PlanAnswer futureTaxLaw(const AnswerInputs& in);
PlanAnswer rentARoom(const AnswerInputs& in);
PlanAnswer rvTimeshare(const AnswerInputs& in);
PlanAnswer alimonyChildSupport(const AnswerInputs& in);
PlanAnswer relocateState(const AnswerInputs& in);

// answers_plan.cpp
PlanAnswer nextDollarAccount(const AnswerInputs& in);
PlanAnswer backdoorRoth(const AnswerInputs& in);
PlanAnswer megaBackdoorRoth(const AnswerInputs& in);
PlanAnswer maxEmployerMatch(const AnswerInputs& in);
PlanAnswer emergencyFund(const AnswerInputs& in);
PlanAnswer loseEmployerCoverage(const AnswerInputs& in);
PlanAnswer qcd(const AnswerInputs& in);
PlanAnswer pensionSurvivorOption(const AnswerInputs& in);
PlanAnswer diversifyEmployerStock(const AnswerInputs& in);
PlanAnswer capitalGainsHarvest(const AnswerInputs& in);
PlanAnswer retireBefore595(const AnswerInputs& in);
PlanAnswer ssBenefitCut(const AnswerInputs& in);
PlanAnswer spousalSurvivorBenefits(const AnswerInputs& in);
PlanAnswer collegeGradSchool(const AnswerInputs& in);
PlanAnswer ltcNeeded(const AnswerInputs& in);
PlanAnswer minimumEstate(const AnswerInputs& in);
PlanAnswer lifetimeGiftsCharitable(const AnswerInputs& in);
PlanAnswer diversifyHeirBequests(const AnswerInputs& in);

// answers_home.cpp
PlanAnswer sellDownsizeStay(const AnswerInputs& in);
PlanAnswer reverseMortgageHeloc(const AnswerInputs& in);
PlanAnswer feeDrag(const AnswerInputs& in);
PlanAnswer medicareIrmaa(const AnswerInputs& in);
PlanAnswer niit(const AnswerInputs& in);
PlanAnswer rmdEffects(const AnswerInputs& in);

}  // namespace vel::whatif::answers
