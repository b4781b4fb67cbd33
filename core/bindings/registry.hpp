#pragma once
// The core's one JSON boundary. The page (through wasm), Node tests and the native
// driver all call core functions by name with a JSON argument object and get JSON
// back. Each area registers its functions with VEL_EXPORT in its own file of
// core/bindings/ (the schema exports in the generated bindings/<area>_schemas.gen.cpp).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"

namespace vel::bindings {

using Function = Json (*)(const Json& args);

bool registerFunction(std::string_view name, Function fn);

// A function whose result is written as JSON text straight from typed records, with
// no JSON value in between (the projection's result is large and asked for often).
// It appends its text to `out`, so that the boundary writes its envelope around the
// text in the same string instead of copying it.
using TextFunction = void (*)(const Json& args, std::string& out);

bool registerTextFunction(std::string_view name, TextFunction fn);

// A function that takes one text besides its JSON arguments, as the caller holds it: a
// file's text the page has read, handed over in its own buffer rather than escaped into
// the argument object and parsed back out of it (a catalog scan hands over a thousand
// plan files). Called with JSON arguments alone, it takes the text from the argument
// "text", so both ways of calling it answer the same.
using RawTextFunction = Json (*)(const Json& args, std::string_view text);

bool registerRawTextFunction(std::string_view name, RawTextFunction fn);

// Names of every registered function, sorted.
std::vector<std::string> functionNames();

// Calls `name` with the JSON text `argsText`. Always answers JSON text:
// {"ok":true,"value":…} or {"ok":false,"error":"<one sentence>"}.
std::string call(std::string_view name, std::string_view argsText);

// The same for a function registered with VEL_EXPORT_RAW_TEXT, with its text handed over
// as it lies; any "text" among the JSON arguments is not read. Any other function
// answers a failure.
std::string callWithRawText(std::string_view name, std::string_view argsText, std::string_view text);

// The same, on values, for native callers: raises vel::Error on failure.
Json callValue(std::string_view name, const Json& args);

// Where a long search reports (done, total) while its call runs; answering false asks
// the search to stop, and the call then fails with the search's sentence. The wasm
// entry installs one that hands the counts to the page's listener, so a background
// worker can post progress from inside one call; without one nothing is reported (a
// search's progress function made from the null reporter is empty).
using ProgressReporter = bool (*)(int64_t done, int64_t total);
void setProgressReporter(ProgressReporter reporter);
ProgressReporter progressReporter();

}  // namespace vel::bindings

#define VEL_EXPORT_CONCAT2(a, b) a##b
#define VEL_EXPORT_CONCAT(a, b) VEL_EXPORT_CONCAT2(a, b)
#define VEL_EXPORT(name, fn)                                                      \
  [[maybe_unused]] static const bool VEL_EXPORT_CONCAT(velExport_, __COUNTER__) = \
      ::vel::bindings::registerFunction(name, fn)
#define VEL_EXPORT_TEXT(name, fn)                                                 \
  [[maybe_unused]] static const bool VEL_EXPORT_CONCAT(velExport_, __COUNTER__) = \
      ::vel::bindings::registerTextFunction(name, fn)
#define VEL_EXPORT_RAW_TEXT(name, fn)                                             \
  [[maybe_unused]] static const bool VEL_EXPORT_CONCAT(velExport_, __COUNTER__) = \
      ::vel::bindings::registerRawTextFunction(name, fn)
