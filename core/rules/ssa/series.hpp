#pragma once
// The built-in wage-index and taxable-maximum series (see series.cpp for sources).

namespace vel::ssa {

inline constexpr int kAwiFirstYear = 1951;
inline constexpr int kAwiLastYear = 2024;
inline constexpr int kTaxableMaximumFirstYear = 1937;
inline constexpr int kTaxableMaximumLastYear = 2026;

extern const double kAwiSeries[kAwiLastYear - kAwiFirstYear + 1];
extern const double kTaxableMaximumByYear[kTaxableMaximumLastYear - kTaxableMaximumFirstYear + 1];

}  // namespace vel::ssa
