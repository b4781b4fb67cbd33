/*
 * Checks SHA-256 from three sides: published digests, input fed in pieces, and the openssl command
 * run on generated files. The first test ties sha256Hex to known answers, and the second then uses
 * sha256Hex as the reference for the update and finish calls of Sha256. The third needs a shell
 * and openssl, and skips itself without the latter.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lib/sha256.hpp"

namespace vel {
namespace {

// Published test vectors of FIPS 180-4 (NIST's SHA-256 examples).
TEST(Sha256, PublishedVectors) {
  struct Case {
    std::string input;
    const char* digest;
  };
  // Padding adds at least 9 bytes to the message, so the 56-byte text spills into a second 64-byte
  // block. The million bytes fill exactly 15625 blocks, which leaves a final block of padding
  // only.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) EXPECT_EQ(sha256Hex(c.input), c.digest) << "input length " << c.input.size();
}

// Feeding the bytes in pieces of any size gives the digest of the whole.
TEST(Sha256, PiecewiseEqualsWhole) {
  std::string text;
  // The cast keeps the low byte. As 7 is odd, the first 256 bytes take every value once, including
  // those that are negative where char is signed.
  for (int i = 0; i < 300; ++i) text.push_back(char(i * 7 + 3));
  for (size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 128u}) {
    Sha256 hash;
    // substr cuts the last piece short at the end of the text: pieces of 128 arrive as 128, 128
    // and 44 bytes.
    for (size_t at = 0; at < text.size(); at += piece) hash.update(std::string_view(text).substr(at, piece));
    const auto digest = hash.finish();
    std::string hex;
    for (auto b : digest) {
      char buf[3];
      // Two digits with a leading zero per byte, otherwise a byte below 16 would shorten the text
      // and never match.
      std::snprintf(buf, sizeof buf, "%02x", b);
      hex += buf;
    }
    EXPECT_EQ(hex, sha256Hex(text)) << "pieces of " << piece;
  }
}

// Many inputs, every length around the block and padding boundaries plus random
// bytes, compared with OpenSSL's digest of the same files.
TEST(Sha256, AgreesWithOpenSsl) {
  if (std::system("openssl version > /dev/null 2>&1") != 0) GTEST_SKIP() << "openssl is not installed";
  // The process id keeps runs at the same time from sharing or deleting each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("vel-sha256-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // A fixed seed gives the same bytes on every run, so a mismatch can be repeated.
  std::mt19937 random(20260806);
  std::map<std::string, std::string> inputs;
  for (int length = 0; length <= 200; ++length) {
    std::string bytes(size_t(length), '\0');
    for (auto& b : bytes) b = char(random() & 0xff);
    inputs["len" + std::to_string(length)] = bytes;
  }
  for (int i = 0; i < 40; ++i) {
    std::string bytes(size_t(random() % 20000), '\0');
    for (auto& b : bytes) b = char(random() & 0xff);
    inputs["big" + std::to_string(i)] = bytes;
  }
  std::string command = "cd '" + dir.string() + "' && openssl dgst -sha256 -r";
  for (const auto& [name, bytes] : inputs) {
    // The temporary stream closes at the end of this statement, so each file is complete before
    // openssl reads it.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    command += " " + name;
  }
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  ::pclose(pipe);
  std::filesystem::remove_all(dir);

  std::istringstream lines(output);
  std::string digest, name;
  size_t compared = 0;
  while (lines >> digest >> name) {
    // The -r format puts a * before the name of a file read in binary mode. It must go before the
    // lookup by name.
    if (!name.empty() && name[0] == '*') name.erase(0, 1);
    ASSERT_TRUE(inputs.count(name)) << name;
    EXPECT_EQ(sha256Hex(inputs[name]), digest) << name;
    ++compared;
  }
  // Without this, empty output from openssl would pass with nothing compared. All 241 inputs must
  // be seen, 201 by length and 40 larger ones.
  EXPECT_EQ(compared, inputs.size());
}

}  // namespace
}  // namespace vel
