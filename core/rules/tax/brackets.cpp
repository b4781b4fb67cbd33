#include "rules/tax/brackets.hpp"

#include <algorithm>
#include <cmath>

#include "lib/error.hpp"

namespace vel::tax {

double taxFromBrackets(double taxableIncome, const Brackets& brackets) {
  if (taxableIncome < 0)
    throw Error("taxFromBrackets: taxableIncome must be >= 0 (got " + jsNumberText(taxableIncome) + ")");
  double tax = 0;
  for (const auto& b : brackets) {
    if (taxableIncome <= b.min) break;
    const double top = bracketTop(b);
    const double slice = std::min(taxableIncome, top) - b.min;
    if (slice > 0) tax += slice * b.rate;
    if (taxableIncome <= top) break;
  }
  return tax;
}

std::vector<BracketRow> bracketBreakdown(double income, const Brackets& brackets) {
  std::vector<BracketRow> rows;
  if (!(income > 0)) return rows;
  for (const auto& b : brackets) {
    if (income <= b.min) break;
    const double top = bracketTop(b);
    const double slice = std::min(income, top) - b.min;
    if (slice > 0) rows.push_back({b.rate, b.min, b.max, slice, slice * b.rate});
    if (income <= top) break;
  }
  return rows;
}

std::vector<BracketRow> stackedBracketBreakdown(double base, double amount, const Brackets& brackets) {
  std::vector<BracketRow> rows;
  if (!(amount > 0)) return rows;
  const double end = base + amount;
  for (const auto& b : brackets) {
    const double top = bracketTop(b);
    const double from = std::max(b.min, base);
    const double to = std::min(top, end);
    if (to > from) {
      std::optional<double> shownTo;
      if (std::isfinite(to)) shownTo = to;
      rows.push_back({b.rate, from, shownTo, to - from, (to - from) * b.rate});
    }
    if (end <= top) break;
  }
  return rows;
}

Json bracketRowsToJson(const std::vector<BracketRow>& rows) {
  Json out = Json::array();
  for (const auto& r : rows) {
    Json row = Json::object();
    row["rate"] = r.rate;
    row["from"] = r.from;
    row["to"] = r.to ? Json(*r.to) : Json(nullptr);
    row["amount"] = r.amount;
    row["tax"] = r.tax;
    out.push_back(std::move(row));
  }
  return out;
}

BracketReading bracketAtIn(double taxableIncome, const Brackets& brackets) {
  for (const auto& b : brackets)
    if (b.min <= taxableIncome && taxableIncome < bracketTop(b)) return {b.rate, b.max};
  if (brackets.empty()) return {0, std::nullopt};
  return {brackets.back().rate, brackets.back().max};
}

double bracketTopForRateIn(double rate, const Brackets& brackets) {
  double top = 0;
  for (const auto& b : brackets)
    if (b.rate <= rate) top = bracketTop(b);
  return top;
}

}  // namespace vel::tax
