/*
 * Formats the trace's amounts, percentages and filing statuses as text.
 */
#include "reports/trace_text.hpp"

#include "lib/text.hpp"

namespace vel::reports {

std::string formatTraceDollars(double amount) {
  // Caught before formatting, so small negatives cannot show as a signed zero.
  if (amount > -0.5 && amount < 0.5) return "$0";
  return dollars(amount);
}

std::string formatTracePercent(double fraction) {
  std::string s = toFixed(fraction * 100, 2);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A tiny negative fraction such as -0.00001 can round to "-0.00" and be trimmed to "-0"; this
  // drops the sign.
  if (s == "-0") s = "0";
  return s + "%";
}

std::string filingStatusWords(std::string_view status) {
  if (status == "Single") return "single";
  if (status == "MarriedFilingJointly") return "married filing jointly";
  if (status == "HeadOfHousehold") return "head of household";
  if (status == "MarriedFilingSeparately") return "married filing separately";
  return std::string(status);
}

}  // namespace vel::reports
