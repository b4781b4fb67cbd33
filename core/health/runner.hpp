#pragma once
// The checklist: every rule in its fixed order, the clean bill when nothing fired, and
// the findings sorted by severity, then year.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "health/context.hpp"
#include "health/findings.gen.hpp"

namespace vel::health {

struct ChecklistInput {
  const plan::Plan& plan;
  const engine::SimulationResult& result;
  const refdata::RefData& refData;
  std::optional<BacktestSummary> backtest;
  std::optional<int64_t> currentYear;
  std::optional<std::string> refDataFingerprint;
  std::optional<std::string> today;
};

// Plan rules, then the rules on the projection; never empty.
std::vector<Finding> runChecklist(const ChecklistInput& input);

// Plan rules only (no projection needed); may be empty.
std::vector<Finding> runPlanChecks(const PlanRuleContext& context);

// By severity (critical, warning, info, opportunity), then year ascending with
// year-less findings last; ties keep the order the rules ran in.
void sortFindings(std::vector<Finding>& findings);

// The finding returned when no rule fires.
Finding cleanBill();

// The plan's identity for re-running the checklist: its JSON text without the
// settings that only change how screens are laid out (collapsed sections, the
// one-page overview's depth).
std::string planFindingsKey(const plan::Plan& plan);

// The client tools a firm can hide, each with the codes it answers for; a hidden
// tool's codes are dropped from the plan's findings.
std::vector<Finding> withoutSuppressedCodes(std::vector<Finding> findings,
                                            const std::vector<std::string>& hiddenClientTools);

}  // namespace vel::health
