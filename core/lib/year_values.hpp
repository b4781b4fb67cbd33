#pragma once
// Values by calendar year, held flat over the span of years they cover, so that a
// projection recording one value a year writes into storage made once. A year
// never set reads as absent.
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "lib/error.hpp"

namespace vel {

class YearValues {
public:
  // Wider spans than any plan needs are refused rather than allocated.
  static constexpr int64_t kMaxSpanYears = 1000;

  YearValues() = default;
  YearValues(std::initializer_list<std::pair<int64_t, double>> entries) {
    for (const auto& [year, value] : entries) set(year, value);
  }

  // Makes room for the years first..last, so that setting them later allocates nothing.
  void cover(int64_t first, int64_t last) {
    if (last < first) return;
    extendTo(first);
    extendTo(last);
  }

  void set(int64_t year, double value) {
    extendTo(year);
    const auto i = static_cast<std::size_t>(offset(first_, year));
    values_[i] = value;
    present_[i] = 1;
  }

  // nullptr when the year was never set.
  const double* find(int64_t year) const {
    if (values_.empty() || year < first_) return nullptr;
    const uint64_t i = offset(first_, year);
    if (i >= values_.size()) return nullptr;
    return present_[i] ? &values_[i] : nullptr;
  }
  bool contains(int64_t year) const { return find(year) != nullptr; }
  double at(int64_t year) const {
    if (const double* v = find(year)) return *v;
    throw std::out_of_range("No value for the year " + std::to_string(year) + ".");
  }

private:
  // hi - lo for lo <= hi, without overflow at the ends of the range.
  static uint64_t offset(int64_t lo, int64_t hi) { return static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo); }

  void extendTo(int64_t year) {
    if (values_.empty()) {
      first_ = year;
      values_.assign(1, 0.0);
      present_.assign(1, 0);
      return;
    }
    const int64_t last = first_ + static_cast<int64_t>(values_.size() - 1);  // within the span limit
    const int64_t lo = year < first_ ? year : first_;
    const int64_t hi = year > last ? year : last;
    if (offset(lo, hi) >= static_cast<uint64_t>(kMaxSpanYears))
      throw Error("The years " + std::to_string(lo) + " and " + std::to_string(hi) +
                  " are too far apart to be recorded together (at most " + std::to_string(kMaxSpanYears) + " years).");
    if (year < first_) {
      const auto add = static_cast<std::size_t>(offset(year, first_));
      values_.insert(values_.begin(), add, 0.0);
      present_.insert(present_.begin(), add, 0);
      first_ = year;
    } else if (year > last) {
      values_.resize(static_cast<std::size_t>(offset(first_, year)) + 1, 0.0);
      present_.resize(values_.size(), 0);
    }
  }

  int64_t first_ = 0;
  std::vector<double> values_;
  std::vector<unsigned char> present_;
};

}  // namespace vel
