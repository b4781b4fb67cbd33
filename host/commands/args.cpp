/*
 * Reads typed values from a command's JSON arguments and turns a mismatch into a one-sentence
 * CommandError. The typed readers share one lookup and treat null like an absent key. Required
 * readers throw when nothing is there; optional ones return an empty value, yet those with a fixed
 * type still throw on a wrong one.
 */
#include "commands/args.hpp"

#include <cmath>

namespace vel::host {
namespace {

// Accepts 5 and 5.0 alike, but not 5.5, -1 or anything above max. Unsigned comes first because the
// library also reports unsigned numbers as integers, and a large one read as int64_t would turn
// negative.
bool isWhole(const Json& v, double max) {
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= max;
  if (v.is_number_integer()) return v.get<int64_t>() >= 0 && static_cast<double>(v.get<int64_t>()) <= max;
  if (v.is_number_float()) {
    double d = v.get<double>();
    return std::isfinite(d) && d >= 0 && d <= max && std::floor(d) == d;
  }
  return false;
}

}  // namespace

const Json* Args::raw(const char* key) const {
  // Arguments that are not an object behave as if each key were absent.
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(key);
  // The pointer leads into the caller's JSON and is valid only as long as that value is alive and
  // unchanged.
  return it == args_.end() ? nullptr : &*it;
}

void Args::missing(const char* key) const {
  throw CommandError("The command " + command_ + " is missing its argument " + key + ".");
}

void Args::invalid(const char* key, const std::string& expected) const {
  throw CommandError("The argument " + std::string(key) + " of the command " + command_ + " is invalid: expected " +
                     expected + ".");
}

std::string Args::string(const char* key) const {
  const Json* v = raw(key);
  // missing does not return, so v can be dereferenced below.
  if (!v || v->is_null()) missing(key);
  if (!v->is_string()) invalid(key, "a string");
  return v->get<std::string>();
}

std::optional<std::string> Args::optionalString(const char* key) const {
  const Json* v = raw(key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) invalid(key, "a string");
  return v->get<std::string>();
}

uint32_t Args::u32(const char* key) const {
  const Json* v = raw(key);
  if (!v || v->is_null()) missing(key);
  if (!isWhole(*v, 4294967295.0)) invalid(key, "an unsigned 32-bit number");
  // The check above leaves only whole values from 0 to 4294967295, which a double holds exactly.
  return static_cast<uint32_t>(v->is_number_float() ? v->get<double>() : static_cast<double>(v->get<uint64_t>()));
}

std::optional<uint64_t> Args::optionalU64(const char* key) const {
  const Json* v = raw(key);
  if (!v || v->is_null()) return std::nullopt;
  // Taken directly rather than through a double, so values above 2^53 keep all their digits.
  if (v->is_number_unsigned()) return v->get<uint64_t>();
  // Whole doubles up to 2^53 are exact; larger ones are refused rather than rounded.
  if (!isWhole(*v, 9007199254740992.0)) invalid(key, "an unsigned 64-bit number");
  return v->is_number_float() ? static_cast<uint64_t>(v->get<double>()) : static_cast<uint64_t>(v->get<int64_t>());
}

bool Args::boolean(const char* key) const {
  const Json* v = raw(key);
  if (!v || v->is_null()) missing(key);
  if (!v->is_boolean()) invalid(key, "true or false");
  return v->get<bool>();
}

std::optional<bool> Args::optionalBool(const char* key) const {
  const Json* v = raw(key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_boolean()) invalid(key, "true or false");
  return v->get<bool>();
}

std::vector<uint8_t> Args::bytes(const char* key) const {
  const Json* v = raw(key);
  if (!v || v->is_null()) missing(key);
  if (!v->is_array()) invalid(key, "a list of byte values");
  std::vector<uint8_t> out;
  out.reserve(v->size());
  for (const Json& b : *v) {
    // One bad element refuses the whole list: 255 and 255.0 pass, 256 does not. An empty list
    // gives an empty vector.
    if (!isWhole(b, 255)) invalid(key, "a list of byte values from 0 to 255");
    out.push_back(static_cast<uint8_t>(b.is_number_float() ? b.get<double>() : static_cast<double>(b.get<uint64_t>())));
  }
  return out;
}

std::optional<Json> Args::optionalJson(const char* key) const {
  const Json* v = raw(key);
  if (!v || v->is_null()) return std::nullopt;
  // Returned as a copy of whatever type was given, so it does not depend on the arguments'
  // lifetime.
  return *v;
}

std::vector<std::string> Args::stringList(const char* key) const {
  const Json* v = raw(key);
  if (!v || v->is_null()) missing(key);
  if (!v->is_array()) invalid(key, "a list of strings");
  std::vector<std::string> out;
  for (const Json& s : *v) {
    if (!s.is_string()) invalid(key, "a list of strings");
    out.push_back(s.get<std::string>());
  }
  return out;
}

}  // namespace vel::host
