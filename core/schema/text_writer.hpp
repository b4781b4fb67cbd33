#pragma once
// Runtime support for the JSON text writers that core/schema/generate.py writes for
// output records: the text goes straight into one string, as JSON.stringify would
// write it (numbers as JavaScript prints them), with no JSON tree in between.
//
// A projection's text is tens of thousands of small pieces, so each piece costs an
// append: a key and the number after it are laid out in a buffer on the stack and
// appended together, and fixed pieces carry their length from the compiler.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "lib/json_append.hpp"

namespace vel::schema {

// A fixed piece of JSON text (a literal), appended with the length the compiler knows.
template <std::size_t N>
inline void writeRaw(std::string& out, const char (&text)[N]) {
  out.append(text, N - 1);
}

inline void writeNumber(std::string& out, double value) { appendJsNumberText(out, value); }
inline void writeInteger(std::string& out, int64_t value) { appendJsNumberText(out, static_cast<double>(value)); }
inline void writeString(std::string& out, std::string_view text) { appendJsonString(out, text); }
inline void writeBoolean(std::string& out, bool value) {
  if (value) out.append("true", 4);
  else out.append("false", 5);
}

// `commaKey` is the key as JSON text with a comma before it and its colon after it
// (",\"year\":"); the comma is left out when no key precedes it in the object.
inline std::string_view keyText(bool& more, std::string_view commaKey) {
  const std::size_t skip = more ? 0 : 1;
  more = true;
  return commaKey.substr(skip);
}

inline void writeKey(std::string& out, bool& more, std::string_view commaKey) { out.append(keyText(more, commaKey)); }

// The longest key written together with its number; longer ones go in two appends.
inline constexpr std::size_t kMemberKeyMax = 96;

// A key and its number in one append.
inline void writeNumberMember(std::string& out, bool& more, std::string_view commaKey, double value) {
  const std::string_view key = keyText(more, commaKey);
  if (key.size() > kMemberKeyMax) {
    out.append(key);
    appendJsNumberText(out, value);
    return;
  }
  char buf[kMemberKeyMax + kJsNumberTextMax];
  std::memcpy(buf, key.data(), key.size());
  const char* end = writeJsNumberChars(buf + key.size(), value);
  out.append(buf, static_cast<std::size_t>(end - buf));
}

inline void writeIntegerMember(std::string& out, bool& more, std::string_view commaKey, int64_t value) {
  writeNumberMember(out, more, commaKey, static_cast<double>(value));
}

inline void writeBooleanMember(std::string& out, bool& more, std::string_view commaKey, bool value) {
  out.append(keyText(more, commaKey));
  writeBoolean(out, value);
}

}  // namespace vel::schema
