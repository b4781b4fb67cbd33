#pragma once
// JSON values and JSON text as the interface sees them.
//
// Values are nlohmann's ordered JSON (keys keep their insertion order). Text is
// written the way JavaScript's JSON.stringify writes it, numbers included, so that
// a hash or fingerprint taken over text from the core equals the same hash taken
// in the page.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace vel {

using Json = nlohmann::ordered_json;

// Number.prototype.toString for a finite double; "null" for NaN and infinities,
// as JSON.stringify writes them.
std::string jsNumberText(double value);

// JSON.stringify(value) when indent < 0, JSON.stringify(value, null, indent) otherwise.
std::string toJsonText(const Json& value, int indent = -1);

// toJsonText(value) appended to `out`.
void appendJsonText(std::string& out, const Json& value);

// Parses JSON text; a malformed text raises vel::Error with a readable sentence.
// Nesting deeper than maxDepth is refused rather than risking the stack.
Json parseJsonText(std::string_view text, int maxDepth = 512);

}  // namespace vel
