#pragma once
// The Handrail's household profile: the open plan reduced to the few facts its posts
// are chosen by (age, birth year, household shape, savings tier, the situation flags
// that hold and an expected age at death). The Handrail window never sees the plan.
#include <array>
#include <cstdint>
#include <string_view>

#include "guidance/handrail.gen.hpp"
#include "plan/plan.gen.hpp"
#include "refdata/refdata.gen.hpp"

namespace vel::guidance {

// Savings tiers, in dollars of investments and cash: below the ceiling is modest,
// above the floor substantial, anything from one to the other inclusive moderate.
inline constexpr double kAssetTierModestCeiling = 250'000;
inline constexpr double kAssetTierSubstantialFloor = 1'500'000;

// Ages at death when no life table answers: the national period figures rounded.
inline constexpr int64_t kFallbackDeathAgeMale = 84;
inline constexpr int64_t kFallbackDeathAgeFemale = 87;
inline constexpr int64_t kFallbackDeathAgeUnknown = 85;

// States where many public pensions (teachers, police, state employees) are paid for
// work not covered by Social Security (SSA, "Government Pension Offset" and state
// Section 218 agreements).
inline constexpr std::array<std::string_view, 16> kNonCoveredPensionStates = {
    "AK", "CA", "CO", "CT", "GA", "IL", "KY", "LA", "ME", "MA", "MO", "NV", "OH", "RI", "TX", "DC"};

HandrailAssetTier assetTier(double total);
// "couple" with two or more persons, else "solo"; "_with_dependents" when the plan
// has children or supported relatives.
HandrailHouseholdShape householdShape(const plan::Plan& plan);
// The plan's survivor scenario when it names a death year; otherwise the life table
// (when given) or the fixed fallbacks, never below age + 1.
HandrailDeathAge deathAge(const plan::Plan& plan, int64_t age, const refdata::LifeExpectancyTable* lifeExpectancy,
                          int64_t year);
// The profile of the plan as seen in `year`; flags in the order of the flag table.
HandrailProfile handrailProfile(const plan::Plan& plan, int64_t year,
                                const refdata::LifeExpectancyTable* lifeExpectancy);

}  // namespace vel::guidance
