#pragma once
// JSON text appended piece by piece to a string, for writers that build their text
// without a JSON value (the generated writers of output records).
#include <string>
#include <string_view>

namespace vel {

// Number.prototype.toString of `value` ("null" for NaN and infinities), appended.
void appendJsNumberText(std::string& out, double value);
// `text` as a JSON string, quoted and escaped as JSON.stringify writes it, appended.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace vel
