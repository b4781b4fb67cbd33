#pragma once
// Reading the arguments of the exported functions: every number must be finite, so
// bad input gives one plain sentence instead of a NaN result.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "lib/error.hpp"
#include "lib/json.hpp"
#include "plan/load.hpp"
#include "schema/runtime.hpp"

namespace vel::ssa::args {

inline const Json* find(const Json& obj, const char* key) {
  if (!obj.is_object()) throw Error("The arguments must be a JSON object.");
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

inline double toNumber(const Json& v, const char* key) {
  if (!v.is_number()) throw Error(std::string("The value of ") + key + " must be a number.");
  const double d = v.get<double>();
  if (!std::isfinite(d)) throw Error(std::string("The value of ") + key + " must be a finite number.");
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
  ::vel::schema::Context ctx;
  T out;
  if (!parse(*v, out, ctx)) throw Error(recordIssuesReport(key, ctx.issues));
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

template <class T>
Json orNull(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

}  // namespace vel::ssa::args
