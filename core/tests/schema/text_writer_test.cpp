#include "schema/text_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "lib/json.hpp"

namespace vel::schema {
namespace {

// The generated writers put a key and its value in one append; the text must be the one
// JSON.stringify writes, with the comma only between members, for keys of every length
// (a key too long for the stack buffer takes the two-append path).
TEST(TextWriter, WritesMembersAsJsonStringifyDoes) {
  const std::string longName(kMemberKeyMax + 10, 'k');
  const std::string longKey = ",\"" + longName + "\":";
  std::string out = "{";
  bool more = false;
  writeNumberMember(out, more, ",\"a\":", 0.1 + 0.2);
  writeIntegerMember(out, more, ",\"year\":", 2031);
  writeBooleanMember(out, more, ",\"ok\":", false);
  writeNumberMember(out, more, longKey, -1.5e-7);
  writeNumberMember(out, more, ",\"nan\":", std::nan(""));
  writeKey(out, more, ",\"list\":");
  writeRaw(out, "[");
  writeBoolean(out, true);
  writeRaw(out, "]");
  out += '}';
  EXPECT_EQ(out, "{\"a\":0.30000000000000004,\"year\":2031,\"ok\":false,\"" + longName +
                     "\":-1.5e-7,\"nan\":null,\"list\":[true]}");
  EXPECT_TRUE(parseJsonText(out).is_object());

  std::string first;
  bool none = false;
  writeNumberMember(first, none, longKey, 42);
  EXPECT_EQ(first, "\"" + longName + "\":42");
  EXPECT_TRUE(none);
}

// The widest numbers JavaScript prints (what String(n) gives) fit the buffer a member's
// number is laid out in.
TEST(TextWriter, WritesTheWidestNumbersWhole) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {-123456789012345680000.0, "-123456789012345680000"},
      {-1.2345678901234568e-300, "-1.2345678901234568e-300"},
      {-0.0000012345678901234567, "-0.0000012345678901234567"},
      {-1234567.8901234567, "-1234567.8901234567"},
      {-9007199254740991.0, "-9007199254740991"},
  };
  for (const auto& c : cases) {
    char buf[kJsNumberTextMax];
    const char* end = writeJsNumberChars(buf, c.value);
    ASSERT_LE(end - buf, static_cast<std::ptrdiff_t>(kJsNumberTextMax)) << c.text;
    EXPECT_EQ(std::string_view(buf, static_cast<std::size_t>(end - buf)), c.text);
    std::string out;
    bool more = true;
    writeNumberMember(out, more, ",\"v\":", c.value);
    EXPECT_EQ(out, std::string(",\"v\":") + c.text);
  }
}

}  // namespace
}  // namespace vel::schema
