#pragma once
// The Practice Worklist: what is outstanding across the book of business — reviews come
// due, clients never scheduled, plans running on unanswered questions, openings,
// prospects, folders without plans, loose and unreadable plans, the folder check's
// issues and plans saved under reference tables that have since changed. Built from
// the catalog's scan and each plan's findings; today is an argument.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "health/findings.gen.hpp"
#include "practice/monitoring.gen.hpp"
#include "practice/worklist.gen.hpp"

namespace vel::practice {

// One readable plan's checks sorted into the worklist's kinds: findings that name an
// unanswered area; strategy decisions; opportunities that are not strategy decisions.
struct ClassifiedFindings {
  std::vector<health::Finding> unanswered, strategy, openings;
};
ClassifiedFindings classifyPlanFindings(const std::vector<health::Finding>& findings);

struct WorklistInput {
  std::string workspace;
  std::vector<WorklistClient> clients;  // in the order names are listed (the caller's locale order)
  std::vector<StructureIssue> structure;
  std::string today;  // YYYY-MM-DD, UTC
  PlanFindings findings;
  std::optional<std::string> currentRefDataFingerprint;
};
Worklist buildWorklist(const WorklistInput& input);

// The whole days from a review date to today, both read as UTC midnight and rounded;
// none when either is unreadable.
std::optional<int64_t> daysBetween(std::string_view from, std::string_view to);

// The openings after the sweep: a plan freshly projected by the sweep shows the
// opportunities of the full checklist (or leaves the list when it has none); a plan
// the sweep read from its cache keeps the plan-level ones. Ordered by client name.
std::vector<PlanFindingsRow> mergeOpenings(const std::vector<PlanFindingsRow>& openings,
                                           const std::vector<PlanSweepResult>& sweep);

// True when anything but strategy decisions, prospects and stale tables is listed.
bool hasWork(const Worklist& worklist);

// Client names in a fixed order that does not depend on the machine's locale: letters
// compared without case, then the text as written.
bool clientNameBefore(std::string_view a, std::string_view b);

inline constexpr std::string_view kNotReadForCompleteness =
    "This plan was not read, so nothing is known about how complete it is.";
inline constexpr std::string_view kStaleDataUnknown =
    "Plans do not yet record which tax, Medicare and Social Security tables they were last saved under, so this is "
    "not something the app can tell you. It is not a report that nothing has gone stale.";

}  // namespace vel::practice
