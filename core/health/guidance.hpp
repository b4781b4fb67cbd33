#pragma once
// Advice that names a tool or a choice: which adviser tool answers which finding (and
// which findings a hidden tool takes with it), the strategy lens that cuts a projection
// into life phases, where the household's next saved dollar goes, and an annuity
// purchase read against the client's chosen objective.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "health/annuity_decision.gen.hpp"
#include "health/findings.gen.hpp"
#include "health/guidance.gen.hpp"
#include "health/overview.hpp"
#include "lib/json.hpp"
#include "plan/plan.gen.hpp"
#include "projection/simulate.hpp"

namespace vel::health {

// ---- client tools -----------------------------------------------------------------

// The nine tools in registry order.
const std::vector<ClientTool>& clientTools();
// The ids in the firm's client-tool settings' `hidden` list; anything other than a list
// of text hides nothing.
std::vector<std::string> hiddenClientTools(const Json& clientToolSettings);
// The findings without those a hidden tool suppresses.
std::vector<Finding> suppressAnsweredFindings(std::vector<Finding> findings, const std::vector<std::string>& hidden);
// The visible tools that answer `code`, in registry order.
std::vector<ClientTool> toolsAnsweringFinding(std::string_view code, const std::vector<std::string>& hidden);
// Every visible tool with how many of its codes the findings hold, most first, ties in
// registry order.
std::vector<RankedClientTool> rankClientTools(const std::vector<Finding>& findings,
                                              const std::vector<std::string>& hidden);

// ---- strategy lens ----------------------------------------------------------------

// The findings that are openings for a strategy rather than faults.
const std::vector<std::string>& strategyFindingCodes();
const std::vector<LifePhaseLabel>& lifePhaseLabels();
// The projection cut into runs of years of one life phase, the character of what was
// drawn and taxed, the essentials floor and guaranteed-income coverage, and the year a
// survivor's income is thinnest. `money` converts an amount of a year for display.
StrategyLens strategyLens(const plan::Plan& plan, const engine::SimulationResult& result, int64_t currentYear,
                          const MoneyOfYear& money);

// ---- next-dollar guidance -----------------------------------------------------------

enum class TaxOutlook { higher, lower, notSure };
struct NextDollarAnswers {
  TaxOutlook retirementTaxOutlook = TaxOutlook::notSure;
  bool hsaEligible = false;
};
NextDollarRecommendation nextDollarRecommendation(const plan::Plan& plan, const NextDollarAnswers& answers);

// ---- annuity objective ----------------------------------------------------------------

// The record's `clientObjective` when it is one of the five, else none.
std::optional<ClientObjective> clientObjectiveOf(const Json& clientRecord);
const std::vector<ObjectiveLabel>& objectiveLabels();
const std::vector<FitLabel>& objectiveFitLabels();
AnnuityObjectiveVerdict annuityObjectiveVerdict(const AnnuityPurchaseDecision& decision, ClientObjective objective);

}  // namespace vel::health
