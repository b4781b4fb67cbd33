#pragma once
// The engine viewer's two number forms and the filing statuses in words.
#include <string>
#include <string_view>

namespace vel::reports {

// "$0" for an amount between -0.5 and 0.5 (exclusive), else "$" and the amount in
// whole dollars with en-US separators.
std::string formatTraceDollars(double amount);

// A fraction as a percentage with at most two decimals, trailing zeros dropped:
// 0.22 → "22%", 0.0765 → "7.65%", 0.038 → "3.8%".
std::string formatTracePercent(double fraction);

// "married filing jointly" for "MarriedFilingJointly"; a status outside the four is
// given back as stored.
std::string filingStatusWords(std::string_view status);

}  // namespace vel::reports
