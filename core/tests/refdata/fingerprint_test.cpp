#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "lib/json.hpp"
#include "lib/sha256.hpp"
#include "refdata/fingerprint.hpp"
#include "refdata/store.hpp"

namespace vel::refdata {
namespace {

// Expected texts are what JSON.stringify writes for an object whose keys were
// inserted in sorted order (integer-index keys enumerate first in JavaScript).
TEST(CanonicalJsonText, OrdersKeysAsJavaScriptEnumeratesThem) {
  struct Case {
    const char* input;
    const char* canonical;
  };
  const Case cases[] = {
      {R"({"b":1,"a":2})", R"({"a":2,"b":1})"},
      {R"({"2030":1,"1990":2,"a":3})", R"({"1990":2,"2030":1,"a":3})"},
      // "10" is an index and sorts by number before "9"; "01" is not an index.
      {R"({"b":0,"10":1,"9":2,"01":3})", R"({"9":2,"10":1,"01":3,"b":0})"},
      // 4294967295 is not an array index in JavaScript; 4294967294 is.
      {R"({"4294967295":1,"4294967294":2})", R"({"4294967294":2,"4294967295":1})"},
      // Upper case before lower case (code units), nested objects and lists sorted too.
      {R"({"b":[{"y":1,"x":2}],"B":{"d":null,"c":true}})", R"({"B":{"c":true,"d":null},"b":[{"x":2,"y":1}]})"},
      // A supplementary character (surrogates D83D…) sorts below U+FF5E in UTF-16
      // although its code point is higher.
      {"{\"\xEF\xBD\x9E\":1,\"\xF0\x9F\x98\x80\":2}", "{\"\xF0\x9F\x98\x80\":2,\"\xEF\xBD\x9E\":1}"},
      // Without such a character, code point order: "z" (U+007A) before "é" (U+00E9).
      {"{\"\xC3\xA9\":1,\"z\":2}", "{\"z\":2,\"\xC3\xA9\":1}"},
      {R"({"n":[0.055,-0,1e21,1e-7,100,202.9]})", R"({"n":[0.055,0,1e+21,1e-7,100,202.9]})"},
      {R"({"s":"Tax — \"quoted\"\n"})", R"({"s":"Tax — \"quoted\"\n"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(canonicalJsonText(parseJsonText(c.input)), c.canonical) << c.input;
}

TEST(RefDataFingerprint, IsV1AndTheDigestOfTheCanonicalText) {
  const Json value = parseJsonText(R"({"b":1,"a":"x"})");
  // sha256 of the 15 bytes {"a":"x","b":1}
  EXPECT_EQ(refDataFingerprint(value), "v1:" + sha256Hex(R"({"a":"x","b":1})"));
  EXPECT_EQ(refDataFingerprint(value), refDataFingerprint(parseJsonText(R"({"a":"x","b":1})")));
  EXPECT_NE(refDataFingerprint(value), refDataFingerprint(parseJsonText(R"({"a":"x","b":1.0000000000000002})")));
}

TEST(ShortFingerprint, ShowsSchemeAndEightDigitsOrTwelveCharacters) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"v1:c22b4c72578655887cef9d9fc7a3b3c70c9a53a2101890742f0ff4969a34baba", "v1:c22b4c72"},
      {"abcdef0123456789", "abcdef012345"},
      {"short", "short"},
      {"v2:abc", "v2:abc"},
      {"a:b:c", "a:b"},
  };
  for (const auto& c : cases) EXPECT_EQ(shortFingerprint(c.in), c.out) << c.in;
}

TEST(DescribeDataVintage, NamesTheTablesAPlanWasSavedWith) {
  const std::string now = "v1:1111111122222222", old = "v1:aaaaaaaabbbbbbbb";
  EXPECT_EQ(describeDataVintage(now, "1.13.0", now), "Current");
  EXPECT_EQ(describeDataVintage(old, "1.13.0", now), "Older tables (v1:aaaaaaaa)");
  EXPECT_EQ(describeDataVintage(old, std::nullopt, std::nullopt), "v1:aaaaaaaa");
  EXPECT_EQ(describeDataVintage(std::nullopt, "1.12.0", now), "Not recorded (app 1.12.0)");
  EXPECT_EQ(describeDataVintage(std::nullopt, std::nullopt, now), "Not recorded");
}

TEST(RefDataFingerprint, BuiltInBundleIsStableAndAddressable) {
  const auto builtIn = bundledRefData();
  EXPECT_EQ(builtIn->fingerprint().size(), 3u + 64u);
  EXPECT_EQ(builtIn->fingerprint().rfind("v1:", 0), 0u);
  // Parsing the built-in bundle afresh gives the same tables, hence the same print.
  EXPECT_EQ(refDataFingerprint(buildBundledRefData()), builtIn->fingerprint());
  EXPECT_EQ(findRefData(builtIn->fingerprint()), builtIn);
  // A loaded copy of the built-in tables is the built-in entry, not a second one.
  EXPECT_EQ(loadRefDataValue(buildBundledRefData()), builtIn);
  EXPECT_EQ(bindings::callValue("refDataFingerprint", Json::object()).get<std::string>(), builtIn->fingerprint());
  EXPECT_EQ(bindings::callValue("sha256Hex", Json{{"text", "abc"}}).get<std::string>(),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace vel::refdata
