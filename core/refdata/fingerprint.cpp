#include "refdata/fingerprint.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lib/error.hpp"
#include "lib/json_append.hpp"
#include "lib/sha256.hpp"

namespace vel::refdata {
namespace {

// JavaScript treats a key as an array index when it is the canonical decimal text of
// an integer below 2^32 − 1; such keys enumerate first, in numeric order.
std::optional<uint32_t> arrayIndexKey(std::string_view key) {
  if (key.empty() || key.size() > 10) return std::nullopt;
  if (key.size() > 1 && key[0] == '0') return std::nullopt;
  uint64_t value = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + uint64_t(c - '0');
  }
  if (value >= 4294967295ull) return std::nullopt;
  return uint32_t(value);
}

// UTF-8 to UTF-16 code units, for JavaScript's default string order. Malformed
// bytes cannot occur here: the JSON parser has already refused them.
std::u16string utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    uint32_t cp;
    int extra;
    if (b < 0x80) {
      cp = b;
      extra = 0;
    } else if ((b >> 5) == 6) {
      cp = b & 0x1f;
      extra = 1;
    } else if ((b >> 4) == 14) {
      cp = b & 0x0f;
      extra = 2;
    } else {
      cp = b & 0x07;
      extra = 3;
    }
    for (int k = 1; k <= extra && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    i += size_t(extra) + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(char16_t(0xd800 + (cp >> 10)));
      out.push_back(char16_t(0xdc00 + (cp & 0x3ff)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

// UTF-8 bytes sort as code points do, and code points as UTF-16 units do except
// where a character beyond U+FFFF (a four-byte sequence, stored as a surrogate pair)
// meets one from U+E000 to U+FFFF. Only then are the keys converted.
bool utf16Before(std::string_view a, std::string_view b) {
  const auto astral = [](std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xf0; });
  };
  if (!astral(a) && !astral(b)) return a < b;
  return utf16(a) < utf16(b);
}

struct Member {
  std::optional<uint32_t> index;
  const std::string* key;
  const Json* value;
};

bool memberBefore(const Member& a, const Member& b) {
  if (a.index && b.index) return *a.index < *b.index;
  if (a.index || b.index) return bool(a.index);
  return utf16Before(*a.key, *b.key);
}

// The value written with every object's keys in canonical order, straight from the
// value: no sorted copy is built.
void appendCanonical(std::string& out, const Json& value) {
  if (value.is_array()) {
    out += '[';
    bool first = true;
    for (const auto& element : value) {
      if (!first) out += ',';
      first = false;
      appendCanonical(out, element);
    }
    out += ']';
    return;
  }
  if (value.is_object()) {
    std::vector<Member> members;
    members.reserve(value.size());
    for (auto it = value.begin(); it != value.end(); ++it)
      members.push_back({arrayIndexKey(it.key()), &it.key(), &it.value()});
    std::sort(members.begin(), members.end(), memberBefore);
    out += '{';
    bool first = true;
    for (const Member& m : members) {
      if (!first) out += ',';
      first = false;
      appendJsonString(out, *m.key);
      out += ':';
      appendCanonical(out, *m.value);
    }
    out += '}';
    return;
  }
  appendJsonText(out, value);
}

}  // namespace

std::string canonicalJsonText(const Json& value) {
  std::string out;
  appendCanonical(out, value);
  return out;
}

std::string refDataFingerprint(const Json& parsedBundle) { return "v1:" + sha256Hex(canonicalJsonText(parsedBundle)); }

std::string shortFingerprint(std::string_view fingerprint) {
  const size_t colon = fingerprint.find(':');
  if (colon != std::string_view::npos) {
    std::string_view second = fingerprint.substr(colon + 1);
    second = second.substr(0, second.find(':'));
    return std::string(fingerprint.substr(0, colon)) + ":" + std::string(second.substr(0, 8));
  }
  return std::string(fingerprint.substr(0, 12));
}

std::string describeDataVintage(const std::optional<std::string>& planFingerprint,
                                const std::optional<std::string>& appVersion,
                                const std::optional<std::string>& currentFingerprint) {
  if (planFingerprint) {
    if (!currentFingerprint) return shortFingerprint(*planFingerprint);
    if (*planFingerprint == *currentFingerprint) return "Current";
    return "Older tables (" + shortFingerprint(*planFingerprint) + ")";
  }
  if (appVersion) return "Not recorded (app " + *appVersion + ")";
  return "Not recorded";
}

}  // namespace vel::refdata
