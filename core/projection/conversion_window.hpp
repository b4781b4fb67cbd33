#pragma once
// The low-income years a plan leaves for Roth conversions, shared by the decision
// searches and the plan's timeline of events.
#include <cstdint>
#include <optional>

#include "plan/plan.gen.hpp"

namespace vel::engine {

struct ConversionWindow {
  int64_t startYear = 0, stopYear = 0;
};

// From the retirement start to the year before the first Social Security start or the
// first year someone reaches the RMD age (every person counts, by the birth year of
// the date of birth); nullopt when that year is not after the start or nothing bounds it.
std::optional<ConversionWindow> rothConversionWindow(const plan::Plan& plan);

}  // namespace vel::engine
