#pragma once
// Runtime support for the JSON text writers that core/schema/generate.py writes for
// output records: the text goes straight into one string, as JSON.stringify would
// write it (numbers as JavaScript prints them), with no JSON tree in between.
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/json_append.hpp"

namespace vel::schema {

inline void writeNumber(std::string& out, double value) { appendJsNumberText(out, value); }
inline void writeInteger(std::string& out, int64_t value) { appendJsNumberText(out, static_cast<double>(value)); }
inline void writeString(std::string& out, std::string_view text) { appendJsonString(out, text); }

// `quotedKey` is the key as JSON text with its colon; a comma goes first when a key
// precedes it in the object.
inline void writeKey(std::string& out, bool& more, std::string_view quotedKey) {
  if (more) out += ',';
  more = true;
  out.append(quotedKey);
}

}  // namespace vel::schema
