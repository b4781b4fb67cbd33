#pragma once
// Small helpers the rule families share to build their findings and texts.
#include <optional>
#include <string>
#include <string_view>

#include "health/findings.gen.hpp"

namespace vel::health {

inline Finding makeFinding(std::string_view code, FindingSeverity severity, std::string title, std::string message) {
  Finding f;
  f.code = std::string(code);
  f.severity = severity;
  f.title = std::move(title);
  f.message = std::move(message);
  return f;
}

// [one|many]: the first text when the count is one.
inline std::string_view plural(long long count, std::string_view one, std::string_view many) {
  return count == 1 ? one : many;
}

// Whether `text` holds `word` as a whole word (ASCII letters, digits and "_" make up
// words), ignoring case; `word` is given in lower case.
bool containsWholeWord(std::string_view text, std::string_view word);

// Whether `text` contains `part` anywhere, ignoring case; `part` in lower case.
bool containsIgnoringCase(std::string_view text, std::string_view part);

}  // namespace vel::health
