#pragma once
// Bracket arithmetic shared by every tax of the subsystem.
#include <limits>
#include <optional>
#include <vector>

#include "lib/text.hpp"
#include "rules/tax/tax_inputs.hpp"
#include "tax/results.gen.hpp"

namespace vel::tax {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

inline double bracketTop(const TaxBracket& b) { return b.max ? *b.max : kInfinity; }

// Tax on a non-negative taxable income; a negative income is an error.
double taxFromBrackets(double taxableIncome, const Brackets& brackets);

// BracketRow (one bracket's share of an amount) is generated from
// core/rules/tax/schema/results.yaml.
std::vector<BracketRow> bracketBreakdown(double income, const Brackets& brackets);
std::vector<BracketRow> stackedBracketBreakdown(double base, double amount, const Brackets& brackets);
Json bracketRowsToJson(const std::vector<BracketRow>& rows);

struct BracketReading {
  double rate = 0;
  std::optional<double> top;  // null for the top bracket
};

BracketReading bracketAtIn(double taxableIncome, const Brackets& brackets);
// Last top (max, infinity when open) of a bracket whose rate is at or below `rate`; 0 when none.
double bracketTopForRateIn(double rate, const Brackets& brackets);

}  // namespace vel::tax
