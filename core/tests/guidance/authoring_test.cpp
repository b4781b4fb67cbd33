// Tagging a picked element's source line with a training id, and the two-cell grid
// choice of the callout and picture placement.
#include <gtest/gtest.h>

#include <string>

#include "guidance/authoring.hpp"

namespace vel::guidance {
namespace {

TEST(InsertTrainingId, TagsTheNearestOpeningTagNearThePickedLine) {
  struct Case {
    const char* name;
    const char* text;
    long long line, column;
    const char* tag;
    long long changedLine;  // 0: refused
    const char* result;     // the changed line, or the refusal
  };
  const Case cases[] = {
      {"on the picked line", "<div>\n  <button onClick={go}>Go</button>\n</div>", 2, 3, "button", 2,
       "  <button data-training-id=\"training-go\" onClick={go}>Go</button>"},
      // The tag sits one line above the picked one: that line changes, and its number is given.
      {"one line above", "  <button\n    onClick={go}\n  >", 2, 5, "button", 1,
       "  <button data-training-id=\"training-go\""},
      {"two lines below", "<p>\n</p>\n<x/>\n<button>", 2, 1, "button", 4, "<button data-training-id=\"training-go\">"},
      // Two buttons on one line: the one starting nearer the picked column.
      {"the nearer of two", "<button>A</button> <button>B</button>", 1, 22, "button", 1,
       "<button>A</button> <button data-training-id=\"training-go\">B</button>"},
      {"ties go to the first", "<b>x<b>", 1, 3, "b", 1, "<b data-training-id=\"training-go\">x<b>"},
      // Button matches "<Button " and "<Button>", never the longer name ButtonGroup.
      {"not a longer tag name", "<ButtonGroup>\n<Button>", 1, 1, "Button", 2,
       "<Button data-training-id=\"training-go\">"},
      {"already tagged later on the line", "<button type=\"x\" data-training-id=\"training-old\">", 1, 1, "button", 0,
       "This <button> already has a data-training-id."},
      {"nowhere near", "<div>\n\n\n\n<button>", 1, 1, "button", 0,
       "Couldn't find a <button> tag near line 1 — the file may have changed since this was captured. Try picking "
       "it again."},
  };
  for (const auto& c : cases) {
    const auto r = insertTrainingId(c.text, c.line, c.column, c.tag, "training-go");
    if (c.changedLine == 0) {
      EXPECT_FALSE(r.ok) << c.name;
      EXPECT_EQ(r.error.value_or(""), c.result) << c.name;
      continue;
    }
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error.value_or("");
    EXPECT_EQ(r.lineNumber.value_or(0), c.changedLine) << c.name;
    EXPECT_EQ(r.line.value_or(""), c.result) << c.name;
  }
}

TEST(InsertTrainingId, ChangesOnlyThatLineOfTheText) {
  const auto r = insertTrainingId("a\r\n<input/>\r\nb", 2, 1, "input", "training-x");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.text.value_or(""), "a\r\n<input data-training-id=\"training-x\"/>\r\nb");
}

TEST(ToggleCellPair, FollowsTheClicks) {
  struct Case {
    const char *a, *b, *cell, *wantA, *wantB;
  };
  const Case cases[] = {
      {"", "", "5-5", "5-5", ""},       {"5-5", "", "5-5", "", ""},       {"5-5", "", "7-8", "5-5", "7-8"},
      {"5-5", "7-8", "7-8", "5-5", ""}, {"5-5", "7-8", "1-1", "1-1", ""}, {"5-5", "7-8", "5-5", "", ""},
  };
  for (const auto& c : cases) {
    const auto r = toggleCellPair(c.a, c.b, c.cell);
    EXPECT_EQ(r.a, c.wantA) << c.a << "|" << c.b << " + " << c.cell;
    EXPECT_EQ(r.b, c.wantB) << c.a << "|" << c.b << " + " << c.cell;
  }
}

}  // namespace
}  // namespace vel::guidance
