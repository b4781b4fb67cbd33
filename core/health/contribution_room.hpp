#pragma once
// Contribution room left this tax year, account by account: employer match not
// captured, age catch-ups not switched on, room under the annual-additions limit for
// after-tax money, and HSA room while HDHP-eligible. Arithmetic on the reference
// data's published limits for its own tax year, not a projection.
#include <vector>

#include "health/contribution_room.gen.hpp"
#include "plan/plan.gen.hpp"
#include "refdata/federal.gen.hpp"

namespace vel::health {

// The employer match as a fraction of pay at deferral rate `deferral`: the tiers by
// ceiling, each matching the slice of the deferral between the previous ceiling and
// its own.
double matchCapturedFraction(const std::vector<plan::EmployerMatchTier>& tiers, double deferral);

// The findings of every account in plan order, sorted by amount (largest first) then
// title, with the sentences naming limit tables `federal` lacks.
ContributionRoom contributionRoomFindings(const plan::Plan& plan, const refdata::FederalTaxData& federal);

}  // namespace vel::health
