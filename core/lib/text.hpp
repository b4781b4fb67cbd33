#pragma once
// Number texts used in notes and diagnostics. They must read exactly like the
// interface's own formatting (JavaScript's toFixed and en-US grouping), so the
// rounding here works on the exact decimal value of the double, ties away from zero.
#include <string>

namespace vel::engine {

// Number.prototype.toFixed(digits) for a finite value.
std::string toFixed(double value, int digits);

// The value rounded to whole units, halves up (Math.round).
double roundHalfUp(double value);

// en-US text with thousands separators, rounded to `digits` decimals.
std::string groupedFixed(double value, int digits);

// "$12,345": whole dollars, halves up, en-US separators ("$-12" when negative).
std::string dollars(double value);

// "$12345": whole dollars, halves up, no separators.
std::string dollarsPlain(double value);

// A fraction as a percentage with `digits` decimals, without the sign: 0.0425 → "4.25".
std::string percent(double fraction, int digits);

}  // namespace vel::engine
