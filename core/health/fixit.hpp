#pragma once
// Fix-it walkthroughs: for a finding, the one or two lesson steps that open the screen
// where it is settled on the user's own plan, highlight the field and say, with the
// plan's own names and figures, what to enter. Nothing in the plan is changed. Also the
// table from a finding's location to the screen that holds it, which the plan-health
// screens use for their "Open" links.
#include <optional>
#include <string>
#include <vector>

#include "health/findings.gen.hpp"
#include "health/fixit.gen.hpp"
#include "plan/plan.gen.hpp"
#include "refdata/refdata.gen.hpp"

namespace vel::health {

// The first row of the location table whose prefix is the location, or followed by "."
// begins it; none for an empty location, no match, or a screen this edition lacks.
std::optional<FindingLocation> findingLocationRoute(const std::optional<std::string>& location);

// The hand-made walkthrough of the finding's code when it has one (none when it does
// not apply to this plan), else the one-step pointer to the location's screen; none
// when there is nowhere to point.
std::optional<FixItResult> buildFixIt(const plan::Plan& plan, const refdata::RefData& refData, const Finding& finding);

// The steps of buildFixIt, or none.
std::optional<std::vector<FixItStep>> fixItSteps(const plan::Plan& plan, const refdata::RefData& refData,
                                                 const Finding& finding);

}  // namespace vel::health
