/*
 * Checks Base64 encoding and decoding against known pairs, over all byte values, and on malformed
 * text, which must give an empty optional.
 */
#include "lib/base64.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vel {
namespace {

// RFC 4648 section 10 test vectors, both ways.
TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base64Encode(plain), encoded) << plain;
    EXPECT_EQ(base64Decode(encoded), std::optional<std::string>(plain)) << encoded;
  }
}

TEST(Base64, EveryByteComesBack) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  // Lengths 256, 255 and 254 leave 1, 0 and 2 bytes over after groups of three, covering both
  // padding forms and none.
  for (size_t cut = 0; cut < 3; ++cut) {
    const std::string part = bytes.substr(cut);
    EXPECT_EQ(base64Decode(base64Encode(part)), std::optional<std::string>(part)) << cut;
  }
}

TEST(Base64, RefusesWhatIsNotPaddedStandardBase64) {
  for (const char* bad : {"Zg", "Zg=", "Z===", "====", "Zm9v=", "Zm-v", "Zm_v", "Zm9v\n", "Z=g=", "Zm 9"})
    EXPECT_EQ(base64Decode(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace vel
