#include "bindings/registry.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <utility>
#include <vector>

#include "bindings/args.hpp"
#include "lib/error.hpp"

namespace vel::bindings {
namespace {

std::map<std::string, Function, std::less<>>& table() {
  static std::map<std::string, Function, std::less<>> functions;
  return functions;
}

std::map<std::string, TextFunction, std::less<>>& textTable() {
  static std::map<std::string, TextFunction, std::less<>> functions;
  return functions;
}

std::map<std::string, RawTextFunction, std::less<>>& rawTextTable() {
  static std::map<std::string, RawTextFunction, std::less<>> functions;
  return functions;
}

}  // namespace

bool registerFunction(std::string_view name, Function fn) {
  table().emplace(std::string(name), fn);
  return true;
}

bool registerTextFunction(std::string_view name, TextFunction fn) {
  textTable().emplace(std::string(name), fn);
  return true;
}

bool registerRawTextFunction(std::string_view name, RawTextFunction fn) {
  rawTextTable().emplace(std::string(name), fn);
  return true;
}

namespace {
ProgressReporter& reporterSlot() {
  static ProgressReporter reporter = nullptr;
  return reporter;
}
}  // namespace

void setProgressReporter(ProgressReporter reporter) { reporterSlot() = reporter; }

ProgressReporter progressReporter() { return reporterSlot(); }

std::vector<std::string> functionNames() {
  std::vector<std::string> names;
  for (const auto& [name, fn] : table()) names.push_back(name);
  for (const auto& [name, fn] : textTable()) names.push_back(name);
  for (const auto& [name, fn] : rawTextTable()) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// A whole answer that is one number must be a finite one: an overflow written as
// JSON would read as null, a failure passed off as an answer.
void checkFiniteAnswer(std::string_view name, const Json& value) {
  const Json* number = &value;
  if (value.is_object() && value.size() == 1 && value.contains("value")) number = &value["value"];
  if (number->is_number_float() && !std::isfinite(number->get<double>()))
    throw Error("The result of " + std::string(name) +
                " is not a finite number: an argument lies outside the range the calculation can handle.");
}

// Our own sentence for an argument a function read directly that is missing or of the
// wrong type. The library's text is not passed on (it carries its own codes, and may
// quote the value); only the missing key's name, which is ours, and the expected type
// are taken from it.
std::string wrongShapeText(std::string_view name, const Json::exception& e) {
  const std::string_view what = e.what();
  const std::string prefix = "The arguments of \"" + std::string(name) + "\"";
  if (const auto at = what.find("key '"); at != std::string_view::npos) {
    const auto end = what.find("' not found", at + 5);
    const std::string_view key = end == std::string_view::npos ? "" : what.substr(at + 5, end - at - 5);
    const bool plainName = !key.empty() && key.size() <= 40 && std::all_of(key.begin(), key.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (plainName) return prefix + " lack " + std::string(key) + ".";
  }
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {{"must be number", "a number"},
                                                                             {"must be string", "text"},
                                                                             {"must be boolean", "true or false"},
                                                                             {"must be array", "a list"},
                                                                             {"must be object", "an object"}};
  for (const auto& [library, ours] : kTypes)
    if (what.find(library) != std::string_view::npos)
      return prefix + " have the wrong shape: a value that must be " + std::string(ours) + " is not.";
  return prefix + " have the wrong shape: a value is missing or of the wrong type.";
}

// Whether `value` nests deeper than `limit` levels (a scalar is one level), found
// without recursion.
bool nestedDeeperThan(const Json& value, int limit) {
  std::vector<std::pair<const Json*, int>> open{{&value, 1}};
  while (!open.empty()) {
    const auto [v, depth] = open.back();
    open.pop_back();
    if (depth > limit) return true;
    if (v->is_structured())
      for (const Json& item : *v) open.emplace_back(&item, depth + 1);
  }
  return false;
}

// The reply wraps the result one level deeper, and must read back under the nesting
// limit every reader of the boundary applies.
constexpr int kResultDepth = 511;

// The text a raw-text function reads when it is called with JSON arguments alone.
std::string_view textArgument(const Json& args) {
  const Json* text = ssa::args::find(args, "text");
  if (!text) return {};
  if (!text->is_string()) throw Error("The value of text must be text.");
  return text->get_ref<const std::string&>();
}

// The failure envelope of the exception being handled, as every call answers it.
std::string failureReply(std::string_view name) {
  Json envelope = Json::object();
  envelope["ok"] = false;
  try {
    throw;
  } catch (const Error& e) { envelope["error"] = e.what(); } catch (const Json::exception& e) {
    envelope["error"] = wrongShapeText(name, e);
  } catch (const std::bad_alloc&) {
    envelope["error"] = "The computation ran out of memory.";
  } catch (const std::exception& e) {
    envelope["error"] = "The core failed unexpectedly (" + std::string(e.what()) + ").";
  }
  return toJsonText(envelope);
}

std::string valueReply(std::string_view name, Json value) {
  if (nestedDeeperThan(value, kResultDepth))
    throw Error("The result of " + std::string(name) + " is nested more than " + std::to_string(kResultDepth) +
                " levels deep.");
  Json envelope = Json::object();
  envelope["ok"] = true;
  envelope["value"] = std::move(value);
  return toJsonText(envelope);
}

}  // namespace

Json callValue(std::string_view name, const Json& args) {
  ssa::args::checkArgumentRanges(args);
  if (auto text = textTable().find(name); text != textTable().end()) {
    std::string out;
    text->second(args, out);
    return parseJsonText(out);
  }
  Json value;
  if (auto raw = rawTextTable().find(name); raw != rawTextTable().end()) {
    value = raw->second(args, textArgument(args));
  } else {
    auto it = table().find(name);
    if (it == table().end()) throw Error("There is no core function named \"" + std::string(name) + "\".");
    value = it->second(args);
  }
  checkFiniteAnswer(name, value);
  return value;
}

std::string call(std::string_view name, std::string_view argsText) {
  try {
    Json args = argsText.empty() ? Json::object() : parseJsonText(argsText);
    if (auto text = textTable().find(name); text != textTable().end()) {
      ssa::args::checkArgumentRanges(args);
      std::string out = "{\"ok\":true,\"value\":";
      text->second(args, out);
      out += '}';
      return out;
    }
    return valueReply(name, callValue(name, args));
  } catch (...) { return failureReply(name); }
}

std::string callWithRawText(std::string_view name, std::string_view argsText, std::string_view text) {
  try {
    const Json args = argsText.empty() ? Json::object() : parseJsonText(argsText);
    ssa::args::checkArgumentRanges(args);
    auto raw = rawTextTable().find(name);
    if (raw == rawTextTable().end())
      throw Error("The core function \"" + std::string(name) + "\" takes no text besides its arguments.");
    Json value = raw->second(args, text);
    checkFiniteAnswer(name, value);
    return valueReply(name, std::move(value));
  } catch (...) { return failureReply(name); }
}

}  // namespace vel::bindings
