#include "refdata/annuity_multiples.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "lib/error.hpp"
#include "refdata/store.hpp"

namespace vel::refdata {

namespace {

constexpr int kMinAge = 5, kMaxAge = 115, kAges = kMaxAge - kMinAge + 1;

struct Multiples {
  std::array<double, kAges> single{};
  std::array<std::array<double, kAges>, kAges> lastSurvivor{}, jointLife{};  // [older][younger]
};

void readPairs(const Json& table, std::array<std::array<double, kAges>, kAges>& out, const char* name) {
  for (int older = kMinAge; older <= kMaxAge; ++older) {
    const Json& row = table.at("byOlderAge").at(std::to_string(older));
    for (int younger = kMinAge; younger <= older; ++younger) {
      const Json& v = row.at(std::to_string(younger));
      if (!v.is_number()) throw Error(std::string("The annuity table ") + name + " lacks a value.");
      out[older - kMinAge][younger - kMinAge] = v.get<double>();
    }
  }
}

const Multiples& multiples() {
  static const Multiples m = [] {
    Multiples t;
    const Json& tables = builtInTables().at("annuityMultiples");
    for (int age = kMinAge; age <= kMaxAge; ++age)
      t.single[age - kMinAge] = tables.at("tableV").at("byAge").at(std::to_string(age)).get<double>();
    readPairs(tables.at("tableVI"), t.lastSurvivor, "VI");
    readPairs(tables.at("tableVIA"), t.jointLife, "VIA");
    return t;
  }();
  return m;
}

std::optional<int> tableAge(double age) {
  if (!(age >= kMinAge && age <= kMaxAge) || age != std::floor(age)) return std::nullopt;
  return static_cast<int>(age);
}

std::optional<double> pair(const std::array<std::array<double, kAges>, kAges>& table, double a, double b) {
  const auto x = tableAge(a), y = tableAge(b);
  if (!x || !y) return std::nullopt;
  return table[std::max(*x, *y) - kMinAge][std::min(*x, *y) - kMinAge];
}

}  // namespace

std::optional<double> singleLifeMultiple(double age) {
  const auto a = tableAge(age);
  if (!a) return std::nullopt;
  return multiples().single[*a - kMinAge];
}

std::optional<double> jointLastSurvivorMultiple(double ageA, double ageB) {
  return pair(multiples().lastSurvivor, ageA, ageB);
}

std::optional<double> jointLifeOnlyMultiple(double ageA, double ageB) {
  return pair(multiples().jointLife, ageA, ageB);
}

}  // namespace vel::refdata
