#pragma once
// Reading fields of a plan document (already parsed by the plan schema, so with
// its defaults filled) into the engine's flat inputs. A missing or mistyped field
// reads as the fallback, so a screen calling with a partial record still gets an
// answer.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "lib/calendar.hpp"
#include "lib/error.hpp"
#include "lib/json.hpp"
#include "lib/schedule.hpp"

namespace vel::engine::fields {

inline const Json& at(const Json& j, const char* key) {
  static const Json kNull = nullptr;
  if (!j.is_object()) return kNull;
  auto it = j.find(key);
  return it == j.end() ? kNull : *it;
}

inline double num(const Json& j, const char* key, double fallback = 0) {
  const Json& v = at(j, key);
  if (!v.is_number()) return fallback;
  const double d = v.get<double>();
  return std::isfinite(d) ? d : fallback;
}

inline std::optional<double> optNum(const Json& j, const char* key) {
  const Json& v = at(j, key);
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// Whole numbers only within ±2^53; anything else reads as absent.
inline std::optional<int64_t> optInt(const Json& j, const char* key) {
  const auto d = optNum(j, key);
  if (!d || std::fabs(*d) > 9007199254740991.0) return std::nullopt;
  return static_cast<int64_t>(std::floor(*d));
}

inline int64_t integer(const Json& j, const char* key, int64_t fallback) { return optInt(j, key).value_or(fallback); }

inline std::string str(const Json& j, const char* key, const char* fallback = "") {
  const Json& v = at(j, key);
  return v.is_string() ? v.get<std::string>() : fallback;
}

inline bool flag(const Json& j, const char* key, bool fallback) {
  const Json& v = at(j, key);
  return v.is_boolean() ? v.get<bool>() : fallback;
}

inline const Json& list(const Json& j, const char* key) {
  static const Json kEmpty = Json::array();
  const Json& v = at(j, key);
  return v.is_array() ? v : kEmpty;
}

// A plan rate schedule ({kind: constant | perYear, ...}); `fallback` when absent.
inline RateTable rateTable(const Json& j, double fallback) {
  if (!j.is_object()) return RateTable::flat(fallback);
  if (str(j, "kind") != "perYear") return RateTable::flat(num(j, "ratePerYear", fallback));
  RateTable t;
  t.constant = false;
  for (const auto& r : list(j, "ratesByYearOffset"))
    if (r.is_number()) t.rates.push_back(r.get<double>());
  t.holdLast = str(j, "extrapolation", "holdLast") != "useDefault";
  t.defaultRate = num(j, "defaultRate", 0);
  for (const auto& r : list(j, "ratesBeforeStart"))
    if (r.is_number()) t.ratesBeforeStart.push_back(r.get<double>());
  return t;
}

inline int64_t birthYearOf(const Json& person) { return yearOfDate(str(person, "dateOfBirth")).value_or(0); }

// Occurrences a year by frequency (the plan's FREQUENCY_PER_YEAR); 1 for others.
inline double frequencyPerYear(const std::string& f) {
  static const std::pair<const char*, double> kTable[] = {
      {"daily", 365},   {"weekly", 52},    {"biWeekly", 26}, {"monthly", 12},  {"semiMonthly", 24}, {"biMonthly", 6},
      {"quarterly", 4}, {"semiAnnual", 2}, {"annual", 1},    {"triAnnual", 3}, {"everyNWeeks", 52}};
  for (const auto& [name, n] : kTable)
    if (f == name) return n;
  return 1;
}

// A JSON number, or null for an unlimited or undefined amount (as JSON.stringify
// writes Infinity and NaN).
inline Json numberOrNull(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// Reads a year argument of an exported function; raises a readable error.
inline int64_t intArg(const Json& args, const char* key) {
  const auto v = optInt(args, key);
  if (!v) throw Error(std::string("The argument \"") + key + "\" must be a whole number.");
  return *v;
}

}  // namespace vel::engine::fields
