#pragma once
// What the household does with findings: the plan-health counts behind the badge, the
// "Have you considered?" prompts of the dashboard with their snoozes, and the life
// phase that orders them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "health/findings.gen.hpp"
#include "health/prompts.gen.hpp"
#include "plan/plan.gen.hpp"
#include "projection/simulate.hpp"

namespace vel::health {

// Critical and warning findings not hidden, with the projection's own diagnostics of
// those severities; info and opportunity never count.
PlanHealthCounts countActionableFindings(const std::vector<Finding>& findings,
                                         const std::vector<projection::Severity>& diagnostics,
                                         const std::vector<std::string>& hiddenCodes);
std::string planHealthBadgeText(const PlanHealthCounts& counts);

// Whether the household's answer keeps the prompt back on `today` ("YYYY-MM-DD"):
// "never", three snoozes, or a snooze less than 30 days old.
bool isPromptSuppressed(const plan::DismissedPrompt* entry, std::string_view today);
// The findings with a question that no answer keeps back, most pressing first, then
// those of the household's life phase, then by code.
std::vector<Finding> promptCandidates(const plan::Plan& plan, const std::vector<Finding>& findings, int64_t year,
                                      std::string_view today);
std::optional<Finding> nextPrompt(const plan::Plan& plan, const std::vector<Finding>& findings, int64_t year,
                                  std::string_view today);
// The list with the code's answer replaced by this one (a snooze counts one more).
std::vector<plan::DismissedPrompt> recordPromptAnswer(std::vector<plan::DismissedPrompt> list, std::string_view code,
                                                      plan::DismissedPromptKind kind, std::string_view today);

LifePhase lifePhaseForYear(const plan::Plan& plan, int64_t year);
// 3 for the rule of the current phase, 2 for a rule of any phase, 1 without a phase, else 0.
int phaseRelevance(std::optional<RulePhase> rulePhase, LifePhase current);
// The first year someone reaches their required-distribution age; none without people.
std::optional<int64_t> earliestRmdYear(const plan::Plan& plan);

}  // namespace vel::health
