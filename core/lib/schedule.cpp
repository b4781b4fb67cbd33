#include "lib/schedule.hpp"

#include <algorithm>
#include <utility>

namespace vel::engine {

double frequencyPerYear(std::string_view f) {
  static constexpr std::pair<std::string_view, double> kTable[] = {
      {"daily", 365},   {"weekly", 52},    {"biWeekly", 26}, {"monthly", 12},  {"semiMonthly", 24}, {"biMonthly", 6},
      {"quarterly", 4}, {"semiAnnual", 2}, {"annual", 1},    {"triAnnual", 3}, {"everyNWeeks", 52}};
  for (const auto& [name, n] : kTable)
    if (f == name) return n;
  return 1;
}

double rateForYearOffset(const RateTable& s, int64_t offset) {
  if (s.constant) return s.ratePerYear;
  if (offset < 0 && !s.ratesBeforeStart.empty()) {
    const int64_t n = static_cast<int64_t>(s.ratesBeforeStart.size());
    return s.ratesBeforeStart[static_cast<std::size_t>(std::max<int64_t>(0, n + offset))];
  }
  if (s.rates.empty()) return s.defaultRate;
  const int64_t index = std::max<int64_t>(0, offset);
  if (index < static_cast<int64_t>(s.rates.size())) return s.rates[static_cast<std::size_t>(index)];
  return s.holdLast ? s.rates.back() : s.defaultRate;
}

RateTable withRatesBeforeStart(const RateTable& schedule, const std::vector<double>& before) {
  if (before.empty()) return schedule;
  RateTable copy = schedule;
  copy.ratesBeforeStart = before;
  return copy;
}

double compound(double amount, double rate, int64_t years) {
  if (years <= 0) return amount;
  const double step = 1 + rate;
  for (int64_t k = 0; k < years; ++k) amount *= step;
  return amount;
}

double carryForward(double amount, const RateTable& schedule, int64_t startYear, int64_t fromYear, int64_t toYear) {
  if (toYear <= fromYear) return amount;
  if (schedule.constant) return compound(amount, schedule.ratePerYear, toYear - fromYear);
  for (int64_t y = fromYear; y < toYear; ++y) amount *= 1 + rateForYearOffset(schedule, y + 1 - startYear);
  return amount;
}

double inflationFactorToYear(const RateTable& inflation, int64_t startYear, int64_t year, int64_t fromYear) {
  return carryForward(1.0, inflation, std::max(startYear, fromYear), fromYear, year);
}

double fersColaRate(double r) {
  if (!(r > 0)) return 0;
  if (r <= 0.02) return r;
  if (r <= 0.03) return 0.02;
  return r - 0.01;
}

}  // namespace vel::engine
