/*
 * Case-blind text search: both public functions slide a start position along the text and let
 * matchesAt compare there. Only the text is lowered, so a search part holding a capital letter
 * never matches.
 */
#include "health/finding_text.hpp"

#include <cctype>

namespace vel::health {
namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

bool matchesAt(std::string_view text, std::size_t at, std::string_view part) {
  if (at + part.size() > text.size()) return false;
  for (std::size_t i = 0; i < part.size(); ++i)
    if (lower(text[at + i]) != part[i]) return false;
  return true;
}

}  // namespace

bool containsIgnoringCase(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at)
    if (matchesAt(text, at, part)) return true;
  return false;
}

bool containsWholeWord(std::string_view text, std::string_view word) {
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    if (!matchesAt(text, at, word)) continue;
    // A neighbour must be a non-word character or the edge of the text, so "ira" is found in "an
    // IRA." but not in "spiral".
    const bool startsWord = at == 0 || !isWordChar(text[at - 1]);
    const bool endsWord = at + word.size() == text.size() || !isWordChar(text[at + word.size()]);
    if (startsWord && endsWord) return true;
  }
  return false;
}

}  // namespace vel::health
