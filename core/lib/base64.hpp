#pragma once
// Base64 (RFC 4648, standard alphabet, with padding): bytes that travel inside JSON
// text, such as the packed numbers of a Monte Carlo share.
#include <optional>
#include <string>
#include <string_view>

namespace vel {

std::string base64Encode(std::string_view bytes);

// The bytes, or nothing when the text is not padded base64 of the standard alphabet.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace vel
