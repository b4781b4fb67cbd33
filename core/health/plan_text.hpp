#pragma once
// Small readers and wordings the plan-health rules share.

#include <string>
#include <string_view>
#include <variant>

#include "lib/text.hpp"
#include "plan/plan.gen.hpp"

namespace vel::health {

// The stream's recurring income, or null for another kind of stream.
inline const plan::RecurringIncome* recurring(const plan::IncomeStream& s) {
  return std::get_if<plan::RecurringIncome>(&s.value);
}

// The text, or the fallback when it is empty.
inline std::string orText(const std::string& text, const char* fallback) { return text.empty() ? fallback : text; }

// "$" with the amount as entered: grouped, not rounded to dollars.
inline std::string exactDollars(double value) { return "$" + formatNumber(value); }

// The trust an asset is directed to, or null.
inline const std::string* trustOf(const schema::Maybe<std::string>& trustId) { return trustId.value(); }

}  // namespace vel::health
