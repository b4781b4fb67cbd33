#pragma once
// Number and money texts for the notes, diagnostics and sentences the core returns.
// They must read exactly like the interface's own formatting (JavaScript's toFixed,
// Math.round and Intl.NumberFormat("en-US")), so rounding works on decimal digits,
// never on a scaled double.
#include <string>
#include <string_view>

namespace vel {

// Math.round: the value rounded to whole units, halves up (-2.5 → -2).
double roundHalfUp(double value);

// Number.prototype.toFixed(digits) for a finite value: rounded on the exact decimal
// value of the double, ties away from zero.
std::string toFixed(double value, int digits);

// en-US text with thousands separators, rounded like toFixed to `digits` decimals.
std::string groupedFixed(double value, int digits);

// "$12,345": whole dollars (Math.round), en-US separators ("$-12" when negative).
std::string dollars(double value);

// "$12345": whole dollars (Math.round), no separators.
std::string dollarsPlain(double value);

// A fraction as a percentage with `digits` decimals, without the sign: 0.0425 → "4.25".
std::string percent(double fraction, int digits);

// value.toLocaleString("en-US", {minimumFractionDigits, maximumFractionDigits}),
// rounded halves away from zero on the shortest decimal form of the double:
// 1234.5 → "1,234.5" (0, 2), -0.004 → "-0" (0, 2).
std::string formatNumber(double value, int minFractionDigits = 0, int maxFractionDigits = 3);

// Intl.NumberFormat("en-US", {style: "currency", currency: "USD", min = max =
// fractionDigits}): 1234.5 → "$1,235" (0), -12 → "-$12", 3.14159 → "$3.14" (2).
std::string formatMoney(double value, int fractionDigits = 0);

// The text with A-Z lowered and every other byte kept (no locale is read).
std::string asciiLower(std::string_view text);

// JavaScript's String.prototype.trim on UTF-8 text.
std::string jsTrim(const std::string& text);

}  // namespace vel
