#pragma once
// Reading the arguments of the exported functions: every number must be finite, so
// bad input gives one plain sentence instead of a NaN result, and a year, an age or a
// count must lie in its range, so that no call sizes a loop or a list by a number it
// was handed (a year of 1e15 would otherwise allocate until memory runs out). The
// sentences name the argument and what it must be, never the value given.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "lib/error.hpp"
#include "lib/json.hpp"
#include "plan/load.hpp"
#include "schema/runtime.hpp"

namespace vel::ssa::args {

// The arguments that size a loop or a list, by name. Names are the same in every area
// (a `year` is a calendar year wherever it appears), so one table serves every function.
struct ArgumentRange {
  std::string_view name;
  double min;
  double max;
  const char* what;  // "a year", "an age", "a count"
};

inline constexpr const char* kYear = "a year";
inline constexpr const char* kAge = "an age";
inline constexpr const char* kYears = "a number of years";
inline constexpr const char* kCount = "a count";

inline constexpr ArgumentRange kArgumentRanges[] = {
    // Calendar years: from the oldest birth year a plan can hold to well past the
    // last year a projection reaches.
    {"year", 1800, 2400, kYear},
    {"years", 1800, 2400, kYear},
    {"currentYear", 1800, 2400, kYear},
    {"baseYear", 1800, 2400, kYear},
    {"birthYear", 1800, 2400, kYear},
    {"deathYear", 1800, 2400, kYear},
    {"deceasedYear", 1800, 2400, kYear},
    {"deceasedBirthYear", 1800, 2400, kYear},
    {"earliestYear", 1800, 2400, kYear},
    {"latestYear", 1800, 2400, kYear},
    {"startYear", 1800, 2400, kYear},
    {"stopYear", 1800, 2400, kYear},
    {"endYear", 1800, 2400, kYear},
    {"fromYear", 1800, 2400, kYear},
    {"toYear", 1800, 2400, kYear},
    {"firstYear", 1800, 2400, kYear},
    {"lastYear", 1800, 2400, kYear},
    {"taxYear", 1800, 2400, kYear},
    {"saleYear", 1800, 2400, kYear},
    {"purchaseYear", 1800, 2400, kYear},
    {"targetYear", 1800, 2400, kYear},
    {"retirementYear", 1800, 2400, kYear},
    {"primaryYear", 1800, 2400, kYear},
    {"spouseYear", 1800, 2400, kYear},
    {"planEndYear", 1800, 2400, kYear},
    {"localYear", 1800, 2400, kYear},
    {"lookbackYear", 1800, 2400, kYear},
    {"premiumYear", 1800, 2400, kYear},
    {"fraYear", 1800, 2400, kYear},
    {"earningsYear", 1800, 2400, kYear},
    // Ages in years (full retirement ages included), fractions allowed.
    {"age", 0, 150, kAge},
    {"ages", 0, 150, kAge},
    {"ageA", 0, 150, kAge},
    {"ageB", 0, 150, kAge},
    {"currentAge", 0, 150, kAge},
    {"startAge", 0, 150, kAge},
    {"endAge", 0, 150, kAge},
    {"deathAge", 0, 150, kAge},
    {"deathAges", 0, 150, kAge},
    {"taxpayerAges", 0, 150, kAge},
    {"childAges", 0, 150, kAge},
    {"claimAge", 0, 150, kAge},
    {"claimAgeA", 0, 150, kAge},
    {"claimAgeB", 0, 150, kAge},
    {"maxAgeA", 0, 150, kAge},
    {"maxAgeB", 0, 150, kAge},
    {"entitlementAge", 0, 150, kAge},
    {"survivorEntitlementAge", 0, 150, kAge},
    {"deceasedAge", 0, 150, kAge},
    {"deceasedClaimAge", 0, 150, kAge},
    {"fra", 0, 150, kAge},
    {"survivorFra", 0, 150, kAge},
    {"deceasedFra", 0, 150, kAge},
    {"ownFra", 0, 150, kAge},
    // Spans of years.
    {"blockYears", 0, 200, kYears},
    {"termYears", 0, 200, kYears},
    {"horizonYears", 0, 200, kYears},
    {"durationYears", 0, 200, kYears},
    {"yearsNeeded", 0, 200, kYears},
    {"yearsWorked", 0, 200, kYears},
    // Counts of draws, paths and candidates.
    {"count", 0, 1000000, kCount},
    {"nPaths", 0, 100000, kCount},
    {"simCount", 0, 100000, kCount},
    {"simulationCount", 0, 100000, kCount},
    {"withdrawalFinalists", 0, 1000, kCount},
    {"householdSize", 0, 100, kCount},
    {"familySize", 0, 100, kCount},
    // Spaces of indent for JSON text (JSON.stringify caps them at 10).
    {"indent", -1000, 1000, "a number"},
};

inline const ArgumentRange* argumentRange(std::string_view key) {
  for (const auto& r : kArgumentRanges)
    if (r.name == key) return &r;
  return nullptr;
}

inline std::string rangeText(double v) { return std::to_string(static_cast<int64_t>(v)); }

// Refuses a number outside the range its argument's name gives (numbers under other
// names pass as they are).
inline void checkRange(std::string_view key, double d) {
  const ArgumentRange* r = argumentRange(key);
  if (!r || (d >= r->min && d <= r->max)) return;
  throw Error("The value of " + std::string(key) + " must be " + r->what + " from " + rangeText(r->min) + " to " +
              rangeText(r->max) + ".");
}

// A year read under another name (the first and last year of a span).
inline void checkYear(std::string_view key, double d) {
  const ArgumentRange* r = argumentRange("year");
  if (d >= r->min && d <= r->max) return;
  throw Error("The value of " + std::string(key) + " must be " + r->what + " from " + rangeText(r->min) + " to " +
              rangeText(r->max) + ".");
}

// The ranges of every member of an argument object (and of lists of numbers under a
// ranged name, and of the members of its option bag, `options` or `opts`), checked
// before a function reads them: the boundary runs this on each call's arguments, so a
// function that reads its arguments directly is covered too. Other types are left to
// the function's own reading.
inline void checkArgumentRanges(const Json& obj) {
  if (!obj.is_object()) return;
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if ((it.key() == "options" || it.key() == "opts") && it.value().is_object()) checkArgumentRanges(it.value());
    const ArgumentRange* r = argumentRange(it.key());
    if (!r) continue;
    const Json& v = it.value();
    if (v.is_number()) {
      checkRange(it.key(), v.get<double>());
    } else if (v.is_array()) {
      for (const Json& item : v)
        if (item.is_number()) checkRange(it.key(), item.get<double>());
    }
  }
}

inline const Json* find(const Json& obj, const char* key) {
  if (!obj.is_object()) throw Error("The arguments must be a JSON object.");
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

// The value as given, null when absent: for readers that take raw JSON and report its
// faults themselves (a plan document to migrate, a schedule to parse).
inline const Json& raw(const Json& obj, const char* key) {
  static const Json kAbsent;
  const Json* v = find(obj, key);
  return v ? *v : kAbsent;
}

inline double toNumber(const Json& v, const char* key) {
  if (!v.is_number()) throw Error(std::string("The value of ") + key + " must be a number.");
  const double d = v.get<double>();
  if (!std::isfinite(d)) throw Error(std::string("The value of ") + key + " must be a finite number.");
  checkRange(key, d);
  return d;
}

inline double number(const Json& obj, const char* key) {
  const Json* v = find(obj, key);
  if (!v) throw Error(std::string("The value of ") + key + " is missing.");
  return toNumber(*v, key);
}

inline std::optional<double> optNumber(const Json& obj, const char* key) {
  const Json* v = find(obj, key);
  if (!v) return std::nullopt;
  return toNumber(*v, key);
}

inline double numberOr(const Json& obj, const char* key, double fallback) {
  return optNumber(obj, key).value_or(fallback);
}

inline int64_t toInteger(const Json& v, const char* key) {
  const double d = toNumber(v, key);
  if (d != std::floor(d) || std::fabs(d) > 1e9)
    throw Error(std::string("The value of ") + key + " must be a whole number.");
  return static_cast<int64_t>(d);
}

inline int64_t integer(const Json& obj, const char* key) {
  const Json* v = find(obj, key);
  if (!v) throw Error(std::string("The value of ") + key + " is missing.");
  return toInteger(*v, key);
}

inline std::optional<int64_t> optInteger(const Json& obj, const char* key) {
  const Json* v = find(obj, key);
  if (!v) return std::nullopt;
  return toInteger(*v, key);
}

inline std::string text(const Json& obj, const char* key, const std::string& fallback = "") {
  const Json* v = find(obj, key);
  if (!v) return fallback;
  if (!v->is_string()) throw Error(std::string("The value of ") + key + " must be text.");
  return v->get<std::string>();
}

inline std::optional<std::string> optText(const Json& obj, const char* key) {
  const Json* v = find(obj, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) throw Error(std::string("The value of ") + key + " must be text.");
  return v->get<std::string>();
}

inline bool flag(const Json& obj, const char* key, bool fallback) {
  const Json* v = find(obj, key);
  if (!v) return fallback;
  if (!v->is_boolean()) throw Error(std::string("The value of ") + key + " must be true or false.");
  return v->get<bool>();
}

inline const Json& object(const Json& obj, const char* key) {
  const Json* v = find(obj, key);
  if (!v || !v->is_object()) throw Error(std::string("The value of ") + key + " must be an object.");
  return *v;
}

inline const Json& list(const Json& obj, const char* key) {
  const Json* v = find(obj, key);
  if (!v || !v->is_array()) throw Error(std::string("The value of ") + key + " must be a list.");
  return *v;
}

// "The value of <key> failed schema validation:" and the first five issues, one per line.
inline std::string recordIssuesReport(const char* key, const ::vel::schema::Issues& issues) {
  std::string out = std::string("The value of ") + key + " failed schema validation:";
  const size_t shown = std::min<size_t>(issues.size(), 5);
  for (size_t i = 0; i < shown; ++i)
    out += "\n  • " + ::vel::schema::pathText(issues[i].path) + " — " + issues[i].message;
  if (issues.size() > shown) out += "\n  …and " + std::to_string(issues.size() - shown) + " more";
  return out;
}

// A record read through its generated schema (`parse` is its parseX): defaults filled,
// and any issue raised as one error naming the argument.
template <class T>
T record(const Json& obj, const char* key, bool (*parse)(const Json&, T&, ::vel::schema::Context&)) {
  const Json* v = find(obj, key);
  if (!v) throw Error(std::string("The value of ") + key + " is missing.");
  checkArgumentRanges(*v);
  ::vel::schema::Context ctx;
  T out;
  if (!parse(*v, out, ctx)) throw Error(recordIssuesReport(key, ctx.issues));
  return out;
}

// A list of records, each read through its generated schema; the first that does not
// pass raises its issues as one error naming the argument.
template <class T>
std::vector<T> recordList(const Json& obj, const char* key, bool (*parse)(const Json&, T&, ::vel::schema::Context&)) {
  std::vector<T> out;
  for (const Json& item : list(obj, key)) {
    ::vel::schema::Context ctx;
    T parsed;
    if (!parse(item, parsed, ctx)) throw Error(recordIssuesReport(key, ctx.issues));
    out.push_back(std::move(parsed));
  }
  return out;
}

// A whole plan document read through the plan schema; one that does not pass raises
// the plan's issue report.
inline ::vel::plan::Plan planRecord(const Json& obj, const char* key = "plan") {
  const Json* v = find(obj, key);
  if (!v) throw Error(std::string("The value of ") + key + " is missing.");
  ::vel::schema::Context ctx;
  ::vel::plan::PlanParse parsed = ::vel::plan::parsePlanDocument(*v, ctx);
  if (!parsed.plan) throw Error(::vel::plan::planIssuesReport(parsed.issues));
  return std::move(*parsed.plan);
}

// A plan to project: read through the plan schema, refusing a value of the wrong type
// and a whole number outside its range (a year, an age, a horizon or a count sizes the
// run: a 500-year horizon would project 500 years). A fraction outside the range the
// plan form takes (a stress test's 70 % market fall) is projected as given.
inline ::vel::plan::Plan projectablePlan(const Json& document) {
  if (!document.is_object()) throw Error("The value of plan must be an object.");
  ::vel::schema::Context ctx;
  ::vel::plan::Plan record;
  ::vel::plan::parsePlan(document, record, ctx);
  ::vel::schema::Issues refused;
  for (const auto& issue : ctx.issues) {
    if (issue.wrongType) {
      refused.push_back(issue);
      continue;
    }
    const Json* at = &document;
    for (const auto& item : issue.path) {
      if (const auto* key = std::get_if<std::string>(&item)) {
        at = at && at->is_object() && at->contains(*key) ? &(*at)[*key] : nullptr;
      } else {
        const auto index = static_cast<size_t>(std::get<int64_t>(item));
        at = at && at->is_array() && index < at->size() ? &(*at)[index] : nullptr;
      }
    }
    if (at && at->is_number() && std::isfinite(at->get<double>()) && at->get<double>() == std::floor(at->get<double>()))
      refused.push_back(issue);
  }
  if (!refused.empty()) throw Error(::vel::plan::planIssuesReport(refused));
  return record;
}

template <class T>
Json orNull(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

}  // namespace vel::ssa::args
