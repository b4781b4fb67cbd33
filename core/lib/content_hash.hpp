#pragma once
// The content hash the interface and the core both take over JSON text: it decides
// whether a plan is saved and whether its file changed on disk, so it must agree
// with the page's JavaScript to the character.
#include <cstdint>
#include <string>
#include <string_view>

namespace vel {

// UTF-8 text as the UTF-16 code units JavaScript strings hold. Invalid bytes count
// as U+FFFD, as TextDecoder reads them.
std::u16string utf16Units(std::string_view utf8);

// 32-bit FNV-1a over the UTF-16 code units of `utf8`.
uint32_t fnv1a32Utf16(std::string_view utf8);

// "hash:length", both in lower-case hexadecimal, the length in UTF-16 code units:
// "abc" → "1a47e90b:3".
std::string contentHash(std::string_view utf8);

}  // namespace vel
