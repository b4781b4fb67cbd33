/*
 * Pins the exact text of numbers and JSON documents, then the envelopes that bindings::call
 * returns. Most cases compare whole strings, so member order, spacing and escapes all count. The
 * boundary cases build on the JSON ones, as their error answers are read back with parseJsonText.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "lib/json.hpp"

namespace vel {
namespace {

// Expected texts are what JavaScript's String(n) prints.
TEST(JsNumberText, MatchesJavaScript) {
  struct Case {
    double value;
    const char* text;
  };
  // The notation changes at fixed points: 1e20 is written out but 1e21 takes an exponent, and
  // 0.000001 is written out but 1e-7 is not. 0.1 + 0.2 needs 17 digits to read back as the same
  // double.
  const Case cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {-42.0, "-42"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {123456789012345680000.0, "123456789012345680000"},
      {1e-7, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {0.000001, "0.000001"},
      {0.0000015, "0.0000015"},
      {9007199254740992.0, "9007199254740992"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {-2.5e-10, "-2.5e-10"},
      {123.456, "123.456"},
      {1234567.125, "1234567.125"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsNumberText(c.value), c.text) << c.value;
  // JSON has no form for NaN or infinity, so both become null, as JSON.stringify does.
  EXPECT_EQ(jsNumberText(std::nan("")), "null");
  EXPECT_EQ(jsNumberText(std::numeric_limits<double>::infinity()), "null");
}

TEST(JsonText, StringifiesLikeJavaScript) {
  Json v = parseJsonText(R"({"b":[1,2.5,{"x":null}],"a":"é\n\u0001","e":[],"o":{}})");
  // Getting the input back unchanged shows that keys keep their order, b before a, and that é
  // stays unescaped.
  EXPECT_EQ(toJsonText(v), R"({"b":[1,2.5,{"x":null}],"a":"é\n\u0001","e":[],"o":{}})");
  EXPECT_EQ(toJsonText(v, 2),
            "{\n  \"b\": [\n    1,\n    2.5,\n    {\n      \"x\": null\n    }\n  ],\n"
            "  \"a\": \"é\\n\\u0001\",\n  \"e\": [],\n  \"o\": {}\n}");
  EXPECT_EQ(toJsonText(Json(1.0)), "1");
  // This is 2^54 + 1. Doubles are 4 apart just above 2^54, so it reads as 2^54 itself.
  EXPECT_EQ(toJsonText(parseJsonText("18014398509481985")), "18014398509481984");
}

// Objects are filled as they close, so members holding open objects and lists, wide
// objects and keys given twice deep inside must all come back in their places.
TEST(JsonText, ReadsNestedAndWideObjectsInOrder) {
  std::string wide = "{";
  for (int i = 0; i < 40; ++i)
    wide += (i ? "," : "") + ("\"k" + std::to_string(i) + "\":{\"v\":" + std::to_string(i) + ",\"l\":[{\"q\":[]},{}]}");
  wide += "}";
  // A map sorted by key would put k10 before k2, so equal text proves the reading order was kept.
  EXPECT_EQ(toJsonText(parseJsonText(wide)), wide);
  // A repeated key takes the later value but keeps its first place: x becomes 2 and still stands
  // before y.
  EXPECT_EQ(toJsonText(parseJsonText(R"({"a":{"x":1,"y":{"z":[{"q":1}]},"x":2},"b":[{"c":{"d":3}}],"a2":1})")),
            R"({"a":{"x":2,"y":{"z":[{"q":1}]}},"b":[{"c":{"d":3}}],"a2":1})");
}

// Escapes at the ends of a text and next to each other, where plain runs start and stop
// (expected texts as JSON.stringify writes them).
TEST(JsonText, EscapesAtTheEdgesOfPlainRuns) {
  // The text is a std::string with an explicit length where needed, because a C string would end
  // at the zero byte.
  const struct {
    std::string text, json;
  } cases[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"\"quoted\"", R"("\"quoted\"")"},
      {"\\", R"("\\")"},
      {"a\tb\r\n", R"("a\tb\r\n")"},
      {std::string("\x1f\x00z", 3), R"("\u001f\u0000z")"},
      {"\b\f", R"("\b\f")"},
      {"é/", R"("é/")"},
  };
  for (const auto& c : cases) EXPECT_EQ(toJsonText(Json(c.text)), c.json) << c.json;
}

TEST(JsonText, RefusesBadTextWithASentence) {
  for (const char* bad : {"", "{", "[1,]", "{\"a\":1}x", "nul"}) { EXPECT_THROW(parseJsonText(bad), Error) << bad; }
  // The refusal must come as an Error, before nesting this deep can exhaust the stack.
  std::string deep(100000, '[');
  EXPECT_THROW(parseJsonText(deep), Error);
}

TEST(Boundary, AnswersEnvelopes) {
  EXPECT_EQ(bindings::call("coreInfo", "{}"), R"({"ok":true,"value":{"name":"velcore","version":"1.13.0"}})");
  EXPECT_EQ(bindings::call("numberTexts", R"({"values":[1e21,0.1]})"),
            R"({"ok":true,"value":{"texts":["1e+21","0.1"]}})");
  // Failures come back as an envelope with ok false instead of an exception: an unknown name,
  // arguments of the wrong type, or text that is not JSON.
  const Json missing = parseJsonText(bindings::call("noSuchThing", "{}"));
  EXPECT_FALSE(missing["ok"].get<bool>());
  EXPECT_EQ(missing["error"], "There is no core function named \"noSuchThing\".");
  const Json badArgs = parseJsonText(bindings::call("numberTexts", R"({"values":"x"})"));
  EXPECT_FALSE(badArgs["ok"].get<bool>());
  const Json badText = parseJsonText(bindings::call("coreInfo", "{"));
  EXPECT_FALSE(badText["ok"].get<bool>());
}

}  // namespace
}  // namespace vel
