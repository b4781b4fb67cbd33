// Reading and writing window-geometry.json.
#include <gtest/gtest.h>

#include <cmath>

#include "app/geometry.hpp"

namespace vel::host {
namespace {

struct ReadCase {
  const char* text;
  bool readable;
  WinGeometry expected;
};

TEST(WinGeometryFile, ReadsTheLenientFormsAndSetsAsideTheRest) {
  const ReadCase cases[] = {
      // The array form and the object form in any key order mean the same placement.
      {"[100, 50, 900, 700]", true, {100, 50, 900, 700}},
      {R"({"width":900,"x":100,"height":700,"y":50})", true, {100, 50, 900, 700}},
      {R"({"x":1,"y":2,"width":3,"height":4,"note":"a"})", true, {1, 2, 3, 4}},
      {R"({"x":-10.5,"y":2e2,"width":3,"height":4,"extra":{"deep":[1,{"x":"no"}]}})", true, {-10.5, 200, 3, 4}},
      {" \t\r\n{\"x\":1,\"y\":2,\"width\":3,\"height\":4} \r\n\t", true, {1, 2, 3, 4}},
      {R"({"x":800.0,"y":0.0,"width":800.0,"height":600.0})", true, {800, 0, 800, 600}},
      // A key missing or given twice, wrong types, wrong lengths, trailing text.
      {R"({"x":1,"y":2,"width":3})", false, {}},
      {R"({"x":1,"x":1,"y":2,"width":3,"height":4})", false, {}},
      {R"({"x":1,"y":2,"width":3,"height":4,"height":4})", false, {}},
      {R"({"x":"1","y":2,"width":3,"height":4})", false, {}},
      {R"({"x":null,"y":2,"width":3,"height":4})", false, {}},
      {R"({"x":[1],"y":2,"width":3,"height":4})", false, {}},
      {R"({"x":true,"y":2,"width":3,"height":4})", false, {}},
      {"[1, 2, 3]", false, {}},
      {"[1, 2, 3, 4, 5]", false, {}},
      {"[1, 2, 3, \"4\"]", false, {}},
      {"[1, 2, [3], 4]", false, {}},
      {R"({"x":1,"y":2,"width":3,"height":4} x)", false, {}},
      {R"({"x":1,"y":2,"width":3,"height":4}{})", false, {}},
      {"", false, {}},
      {"   ", false, {}},
      {"null", false, {}},
      {"42", false, {}},
      {"\"x\"", false, {}},
      {R"({"x":1,"y":2,"width":3,"height":4)", false, {}},
      {"[1,2,3,4", false, {}},
      {"\xEF\xBB\xBF[1,2,3,4]", false, {}},
      // A number beyond a double's range is no placement anyone saved.
      {"[1e400, 2, 3, 4]", false, {}},
  };
  for (const ReadCase& c : cases) {
    std::string error;
    auto g = parse_win_geometry(c.text, &error);
    ASSERT_EQ(g.has_value(), c.readable) << c.text;
    if (g) {
      EXPECT_EQ(g->x, c.expected.x) << c.text;
      EXPECT_EQ(g->y, c.expected.y) << c.text;
      EXPECT_EQ(g->width, c.expected.width) << c.text;
      EXPECT_EQ(g->height, c.expected.height) << c.text;
    } else {
      EXPECT_FALSE(error.empty()) << c.text;
    }
  }
}

TEST(WinGeometryFile, HostileInputNeverCrashes) {
  // Deep nesting under a skipped key, and a very deep document.
  std::string deep =
      "{\"x\":1,\"y\":2,\"width\":3,\"height\":4,\"z\":" + std::string(5000, '[') + std::string(5000, ']') + "}";
  EXPECT_TRUE(parse_win_geometry(deep).has_value());
  EXPECT_FALSE(parse_win_geometry(std::string(100000, '[')).has_value());
  std::string binary;
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
  EXPECT_FALSE(parse_win_geometry(binary).has_value());
  EXPECT_FALSE(parse_win_geometry(std::string_view("[1,2\0,3,4]", 10)).has_value());
}

TEST(WinGeometryFile, WritesOneCompactObjectWithWholeValuesMarked) {
  // The scale-1.5 example: physical (150, 300) and 900×600 are 100, 200, 600, 400.
  EXPECT_EQ(serialize_win_geometry({150 / 1.5, 300 / 1.5, 900 / 1.5, 600 / 1.5}),
            R"({"x":100.0,"y":200.0,"width":600.0,"height":400.0})");
  EXPECT_EQ(serialize_win_geometry({-8, 0.5, 1280.25, 720}), R"({"x":-8.0,"y":0.5,"width":1280.25,"height":720.0})");
  // Shortest round-trip text for fractions: what is written reads back exactly.
  WinGeometry odd{1.0 / 3.0, 100 / 1.25, 1001 / 1.5, 0.1 + 0.2};
  auto back = parse_win_geometry(serialize_win_geometry(odd));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->x, odd.x);
  EXPECT_EQ(back->y, odd.y);
  EXPECT_EQ(back->width, odd.width);
  EXPECT_EQ(back->height, odd.height);
}

}  // namespace
}  // namespace vel::host
