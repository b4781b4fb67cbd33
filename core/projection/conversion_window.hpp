#pragma once
// The low-income years a plan leaves for Roth conversions, shared by the decision
// searches and the plan's timeline of events, and the years the plan's own conversion
// setting names.
#include <cstdint>
#include <optional>
#include <string>

#include "plan/plan.gen.hpp"

namespace vel::engine {

struct ConversionWindow {
  int64_t startYear = 0, stopYear = 0;
};

// From the retirement start to the year before the first Social Security start or the
// first year someone reaches the RMD age (every person counts, by the birth year of
// the date of birth); nullopt when that year is not after the start or nothing bounds it.
std::optional<ConversionWindow> rothConversionWindow(const plan::Plan& plan);

// The years the conversion setting runs in: its own start (the retirement year when
// only a stop is set) and stop when either is set, else every year from retirement on.
struct ConfiguredConversionYears {
  int64_t startYear = 0;
  std::optional<int64_t> endYear;  // none: to the end of the projection
  bool configured = false;         // false: no years set, so the run is unbounded
};
std::optional<ConfiguredConversionYears> configuredConversionYears(const plan::Plan& plan);

// The setting in one line: "—" without a strategy, else its years and its cap
// ("2027 – 2031, max $40,000/yr").
std::string describeRothConversion(const plan::Plan& plan);

}  // namespace vel::engine
