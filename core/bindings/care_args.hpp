#pragma once
// The arguments of a care-funding comparison as the boundary reads them, shared by
// the care and insurance bindings.
#include "care/variants.hpp"
#include "lib/json.hpp"

namespace vel::care {

// {currentYear, sharedLivingFactor?, scenario, forIndividual?, careInflationPct?,
//  premiumStressPct?, returnDeltaPct?, careYearCrashPct?}; raises on a bad value.
CareComparisonArgs comparisonArgsFrom(const Json& args);

}  // namespace vel::care
