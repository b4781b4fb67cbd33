#pragma once
// JSON text appended piece by piece to a string, for writers that build their text
// without a JSON value (the generated writers of output records).
#include <cstddef>
#include <string>
#include <string_view>

namespace vel {

// The most characters writeJsNumberChars writes (a sign, 21 digits and a point at most).
inline constexpr std::size_t kJsNumberTextMax = 32;

// Number.prototype.toString of `value` ("null" for NaN and infinities), written at `at`,
// which has room for kJsNumberTextMax characters; returns the end of what was written.
char* writeJsNumberChars(char* at, double value);

// Number.prototype.toString of `value` ("null" for NaN and infinities), appended.
void appendJsNumberText(std::string& out, double value);
// `text` as a JSON string, quoted and escaped as JSON.stringify writes it, appended.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace vel
