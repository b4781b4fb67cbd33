#pragma once
// The fingerprint of a reference-data bundle: "v1:" + SHA-256 of its canonical JSON
// text. The canonical text is what JavaScript's JSON.stringify writes for the value
// with every object's keys sorted, so the page's Web Crypto digest of the same
// bundle gives the same string.
#include <optional>
#include <string>
#include <string_view>

#include "lib/json.hpp"

namespace vel::refdata {

// The value written compactly, numbers as JavaScript writes them, with every object's
// keys in canonical order: integer-index keys ("0", "17"; no leading zero, below
// 2^32 − 1) ascending by number, then the other keys ascending by UTF-16 code units —
// the order a JavaScript object built from sorted keys enumerates them in.
std::string canonicalJsonText(const Json& value);

// "v1:" + 64 lower-case hex digits, over a bundle already parsed by its schema.
std::string refDataFingerprint(const Json& parsedBundle);

// "v1:" + the first 8 digits; the first 12 characters of a text without ":".
std::string shortFingerprint(std::string_view fingerprint);

// Which tables a plan was saved with, in a short phrase for the plan's header.
std::string describeDataVintage(const std::optional<std::string>& planFingerprint,
                                const std::optional<std::string>& appVersion,
                                const std::optional<std::string>& currentFingerprint);

}  // namespace vel::refdata
