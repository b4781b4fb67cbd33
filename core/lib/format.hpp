#pragma once
// en-US number and money text for the sentences the core returns. It reads exactly
// like the page's Intl.NumberFormat("en-US") output: grouping by thousands, halves
// rounded away from zero on the exact decimal value of the double.
#include <string>

namespace vel {

// value.toLocaleString("en-US", {minimumFractionDigits, maximumFractionDigits}):
// 1234.5 → "1,234.5" (0, 2), -0.004 → "-0" (0, 2).
std::string formatNumber(double value, int minFractionDigits = 0, int maxFractionDigits = 3);

// Intl.NumberFormat("en-US", {style: "currency", currency: "USD", min = max =
// fractionDigits}): 1234.5 → "$1,235" (0), -12 → "-$12", 3.14159 → "$3.14" (2).
std::string formatMoney(double value, int fractionDigits = 0);

}  // namespace vel
