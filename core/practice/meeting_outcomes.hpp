#pragma once
// The meeting record's outcome strip: the plan as it was last shown and the plan as it
// stands, each projected with the reference data it carries and scored, read side by
// side as "Money lasts", "Readiness" and "Essentials covered".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/json.hpp"
#include "plan/plan.gen.hpp"
#include "practice/workspace.gen.hpp"
#include "refdata/store.hpp"

namespace vel::practice {

struct OutcomeSide {
  const Json& planJson;  // the plan as read, for its own overrides of the tables
  const plan::Plan& plan;
};

// `refData`: the tables in force, before either plan's overrides. `currentYear` is the
// calendar year the page projects from; `today` (YYYY-MM-DD) dates the plan checks.
std::vector<MeetingOutcomeRow> meetingOutcomes(const OutcomeSide& baseline, const OutcomeSide& current,
                                               const refdata::RefDataHandle& refData, int64_t currentYear,
                                               const std::string& today);

// "72/100" (whole points) and "97.5%" (one decimal); "—" when there is no figure.
std::string readinessOutcomeText(const std::optional<double>& total);
std::string essentialsOutcomeText(const std::optional<double>& pct);

// One row: the two printed values, and "<before> → <after>" only when they read differently.
MeetingOutcomeRow outcomeRow(std::string label, std::string before, std::string after);

}  // namespace vel::practice
