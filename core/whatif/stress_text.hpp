#pragma once
// Small texts the stress tests share: counted words and lists of descriptions.
#include <cstdint>
#include <string>
#include <vector>

namespace vel::whatif::stress_text {

// "1 year", "3 years".
inline std::string counted(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 || n == -1 ? one : many);
}

// The word alone, for a count given elsewhere in the sentence.
inline const char* wordFor(size_t n, const char* one, const char* many) { return n == 1 ? one : many; }

// "a, b, c".
inline std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += items[i];
  }
  return out;
}

}  // namespace vel::whatif::stress_text
