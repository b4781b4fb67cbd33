#include "bindings/registry.hpp"

#include <algorithm>
#include <map>
#include <new>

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

}  // namespace

bool registerFunction(std::string_view name, Function fn) {
  table().emplace(std::string(name), fn);
  return true;
}

bool registerTextFunction(std::string_view name, TextFunction fn) {
  textTable().emplace(std::string(name), fn);
  return true;
}

std::vector<std::string> functionNames() {
  std::vector<std::string> names;
  for (const auto& [name, fn] : table()) names.push_back(name);
  for (const auto& [name, fn] : textTable()) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

Json callValue(std::string_view name, const Json& args) {
  if (auto text = textTable().find(name); text != textTable().end()) {
    std::string out;
    text->second(args, out);
    return parseJsonText(out);
  }
  auto it = table().find(name);
  if (it == table().end()) throw Error("There is no core function named \"" + std::string(name) + "\".");
  return it->second(args);
}

std::string call(std::string_view name, std::string_view argsText) {
  Json envelope = Json::object();
  try {
    Json args = argsText.empty() ? Json::object() : parseJsonText(argsText);
    if (auto text = textTable().find(name); text != textTable().end()) {
      std::string out = "{\"ok\":true,\"value\":";
      text->second(args, out);
      out += '}';
      return out;
    }
    Json value = callValue(name, args);
    envelope["ok"] = true;
    envelope["value"] = std::move(value);
  } catch (const Error& e) {
    envelope = Json::object();
    envelope["ok"] = false;
    envelope["error"] = e.what();
  } catch (const Json::exception& e) {
    envelope = Json::object();
    envelope["ok"] = false;
    envelope["error"] = "The arguments of \"" + std::string(name) + "\" have the wrong shape (" + e.what() + ").";
  } catch (const std::bad_alloc&) {
    envelope = Json::object();
    envelope["ok"] = false;
    envelope["error"] = "The computation ran out of memory.";
  } catch (const std::exception& e) {
    envelope = Json::object();
    envelope["ok"] = false;
    envelope["error"] = "The core failed unexpectedly (" + std::string(e.what()) + ").";
  }
  return toJsonText(envelope);
}

}  // namespace vel::bindings
