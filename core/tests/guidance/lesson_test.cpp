// The lesson text: the parser's sections, header comments, directives and instruction
// prose; the canonical writer's round trips and its refusals; step references and
// series records.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "guidance/lesson.hpp"
#include "lib/error.hpp"

namespace vel::guidance {
namespace {

// Returns the message so that cases can be compared as plain text. "(parsed)" matches no expected
// message, so a lesson that wrongly parses fails the comparison instead of passing unnoticed.
std::string failure(const std::string& text) {
  try {
    parseLessonMarkdown(text);
  } catch (const Error& e) { return e.what(); }
  return "(parsed)";
}

// A one-step lesson whose header and directives are given.
TrainingLesson oneStep(const std::string& header, const std::string& directives, const std::string& body = "Text.") {
  // The directives follow the route line with no empty line between, because an empty line ends
  // the directive block. A route of /plan and the title "First step" are already there, so a case
  // may override the route or rely on the id first-step.
  return parseLessonMarkdown("# A Lesson\n" + header + "\n## First step\n- route: /plan\n" + directives + "\n" + body +
                             "\n");
}

// Three failures are possible: no title line, no step sections, and a step without a route. Names
// in the messages are trimmed, so "#  Taxes 101  " is reported as "Taxes 101".
TEST(LessonParser, FailsWithTheThreeSentences) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      // A step heading on the first line is not cut off: no title line before it.
      {"## Step\n- route: /\n", "Training lesson markdown is missing a top-level \"# Title\" line"},
      {"Intro\n## Step\n- route: /\n", "Training lesson markdown is missing a top-level \"# Title\" line"},
      {"#No space\n## Step\n- route: /\n", "Training lesson markdown is missing a top-level \"# Title\" line"},
      {"#  Taxes 101  \n<!-- category: Set up -->\n### Not a step\n",
       "Training lesson \"Taxes 101\" has no \"## Step\" sections"},
      {"# T\n## Open it \n- target: x\n", "Training lesson step \"Open it\" is missing a \"- route:\" line"},
      // A directive after an empty line is instruction text.
      {"# T\n## Late\n\n- route: /plan\n", "Training lesson step \"Late\" is missing a \"- route:\" line"},
      // A second "## " heading starts a step that needs its own route.
      {"# T\n## One\n- route: /\n\nText\n## Two\nMore\n",
       "Training lesson step \"Two\" is missing a \"- route:\" line"},
      {"# T\n## Blank\n- route:   \n", "Training lesson step \"Blank\" is missing a \"- route:\" line"},
  };
  // The input is streamed on failure, since the cases share one line and several share one
  // message.
  for (const auto& c : cases) EXPECT_EQ(failure(c.text), c.message) << c.text;
}

TEST(LessonParser, ReadsTheHeaderCommentsThatHaveTheirShape) {
  // The header mixes spacing, letter case and a comment spread over several lines, and repeats two
  // keys, to show what the parser tolerates. Text ahead of the title is skipped.
  const auto full = parseLessonMarkdown(
      "Notes before the title.\n# Build Your First Retirement Plan\n"
      "<!-- lesson-id: first-plan -->\n<!--course-number:34-->\n<!-- category: Set up -->\n"
      "<!-- description: Enter the basics. -->\n<!-- order: -5 -->\n<!-- level: Basic -->\n<!-- kind: How-To -->\n"
      "<!-- audience: agency -->\n<!-- autoplay: true -->\n<!-- autoplay-pause: 3 -->\n<!-- writes: true -->\n"
      "<!-- sample-plan: age-gap-couple -->\n<!-- copied-from: roth.basics@1.2+b -->\n<!-- lesson-id: second -->\n"
      "<!--\nlevel: advanced\n-->\n## Step\n- route: /\n");
  // The first comment for a key wins, so the later "second" is ignored. Step directives work the
  // other way round: there the last value replaces earlier ones.
  EXPECT_EQ(full.id, "first-plan");
  EXPECT_EQ(full.title, "Build Your First Retirement Plan");
  EXPECT_EQ(full.courseNumber, 34);
  EXPECT_EQ(full.category, "Set up");
  EXPECT_EQ(full.description, "Enter the basics.");
  EXPECT_EQ(full.order, -5);
  // "Basic" is read without regard to case, and the later multi-line comment with "advanced" does
  // not replace it.
  EXPECT_EQ(full.level, LessonLevel::basic);
  EXPECT_EQ(full.kind, LessonKind::how_to);
  EXPECT_EQ(full.audience, LessonAudience::agency);
  EXPECT_EQ(full.autoplayEnabled, true);
  EXPECT_EQ(full.autoplayPauseSeconds, 3);
  EXPECT_EQ(full.writes, true);
  EXPECT_EQ(full.samplePlanId, "age-gap-couple");
  // Stops the test before the two dereferences below if the value was not read. The text is split
  // at "@" into an id and a version, and the id may hold a dot here, unlike a lesson-id.
  ASSERT_TRUE(full.copiedFrom.has_value());
  EXPECT_EQ(full.copiedFrom->id, "roth.basics");
  EXPECT_EQ(full.copiedFrom->courseVersion, "1.2+b");

  // Values without their shape leave the defaults.
  const auto odd = parseLessonMarkdown(
      "# Build Your First Retirement Plan\n<!-- lesson-id: first.plan -->\n<!-- level: expert -->\n"
      "<!-- kind: tour -->\n<!-- audience: Agency -->\n<!-- autoplay: yes -->\n<!-- order: 1.5 -->\n"
      "<!-- course-number: -3 -->\n<!-- sample-plan: Age-Gap -->\n<!-- copied-from: roth -->\n## S\n- route: /\n");
  // The dot in "first.plan" is outside the characters a lesson id may hold, so the id is made from
  // the title instead, just as if the comment were absent.
  EXPECT_EQ(odd.id, "build-your-first-retirement-plan");
  EXPECT_EQ(odd.category, "General");
  EXPECT_EQ(odd.description, "");
  // An optional that holds a value converts to true, so one false result shows that none of these
  // fields was set. Some near misses are deliberate: "Agency" fails on its capital although level
  // and kind ignore case, order accepts -5 but not 1.5, a course number may not be negative, and
  // copied-from needs its "@" and version.
  EXPECT_FALSE(odd.level || odd.kind || odd.audience || odd.autoplayEnabled || odd.order || odd.courseNumber ||
               odd.samplePlanId || odd.copiedFrom || odd.writes);
}

TEST(LessonParser, ReadsDirectivesAndDropsValuesWithoutTheirShape) {
  // The field is looked up by name in the step's JSON form, which lets one table check strings,
  // numbers, booleans, arrays and objects alike.
  struct Case {
    const char* directives;
    const char* field;
    Json expected;  // null: absent
  };
  // Some directives depend on others. A delay is kept when completion is "timed", and callout-b
  // needs a valid callout: after "callout: 10-2" is dropped, a well-formed 4-4 goes too. An
  // unknown completion falls back to "manual", whereas an unknown window or action leaves the
  // field absent. Font sizes run from 6 to 200, both included.
  const Case cases[] = {
      {"- Route: /what-if?tab=survivor", "route", "/what-if?tab=survivor"},
      {"- target: a\n- target: b", "targetId", "b"},
      {"- completion: timed\n- delay: 7.5", "delaySeconds", 7.5},
      {"- completion: timed", "delaySeconds", nullptr},
      {"- delay: 7", "delaySeconds", nullptr},
      {"- completion: whenever", "completion", "manual"},
      {"- completion: target-absent", "completion", "target-absent"},
      {"- window: notes", "window", "notes"},
      {"- window: sidebar", "window", nullptr},
      {"- action: open-modal", "action", "open-modal"},
      {"- action: hover", "action", nullptr},
      {"- click: a, ,b ,", "preClickTargetIds", Json::array({"a", "b"})},
      {"- click: ,", "preClickTargetIds", nullptr},
      {"- callout: 0-3", "calloutPosition", nullptr},
      {"- callout: 10-2", "calloutPosition", nullptr},
      {"- callout: 10-2\n- callout-b: 4-4", "calloutPositionB", nullptr},
      {"- callout: 1-9\n- callout-b: 4-4", "calloutPositionB", "4-4"},
      {"- image-grid-b: 4-4", "imageGridB", nullptr},
      {"- callout-font-size: 5", "calloutFontSize", nullptr},
      {"- callout-font-size: 6", "calloutFontSize", 6},
      {"- callout-font-size: 200", "calloutFontSize", 200},
      {"- callout-font-size: 201", "calloutFontSize", nullptr},
      {"- callout-border: yes", "calloutBorder", nullptr},
      {"- callout-border: true", "calloutBorder", true},
      {"- callout-align: justify", "calloutTextAlign", nullptr},
      {"- callout-valign: middle", "calloutVerticalAlign", "middle"},
      {"- callout-text: Two\\nlines", "calloutText", "Two\nlines"},
      {"- image-window: popout", "imageWindow", "popout"},
      {"- image-window: side", "imageWindow", nullptr},
      {"- autofill-source: today", "autoFill", Json{{"value", ""}, {"source", "today"}}},
      {"- autofill: 2030\n- autofill-source: yesterday", "autoFill", Json{{"value", "2030"}, {"source", "literal"}}},
      {"- reload: true", "id", "first-step"},
      {"- id: custom-id", "id", "custom-id"},
  };
  for (const auto& c : cases) {
    // The helper already wrote "- route: /plan", so the first case also shows that a later "-
    // Route:" replaces it and that directive names ignore case.
    const Json step = toJson(oneStep("", c.directives).steps.at(0));
    const auto it = step.find(c.field);
    // A key that toJson leaves out reads as null here, which is how the table states that a value
    // was dropped.
    EXPECT_EQ(it == step.end() ? Json(nullptr) : *it, c.expected) << c.directives;
  }
}

// Lines inside a paragraph are joined by one space, runs of spaces shrink to one, and several
// empty lines count as a single paragraph break. A comment is removed even when it spans lines, so
// it cannot split the paragraph it sits in.
TEST(LessonParser, BuildsTheInstructionFromParagraphs) {
  const std::string lf =
      "# T\n## S\n- route: /\n\nFirst paragraph\nbroken over   two lines.\n\n\n"
      "Second <!-- an author's note\nacross lines --> with **bold**.\n\n### Third, a heading kept as text\n";
  std::string crlf;
  // Makes the same lesson with Windows line endings, so both forms can be held to one expected
  // text. A stray carriage return would otherwise keep an empty line from being seen as empty.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string expected =
      "First paragraph broken over two lines.\n\nSecond with **bold**.\n\n### Third, a heading kept as text";
  EXPECT_EQ(parseLessonMarkdown(lf).steps[0].instruction, expected);
  EXPECT_EQ(parseLessonMarkdown(crlf).steps[0].instruction, expected);
  // Two steps with one title share their id; nothing makes step ids unique.
  const auto twice = parseLessonMarkdown("# T\n## Same\n- route: /a\n## Same\n- route: /b\n");
  EXPECT_EQ(twice.steps.size(), 2u);
  // Anything that looks a step up by id has to allow for duplicates; position is what tells these
  // two apart.
  EXPECT_EQ(twice.steps[0].id, twice.steps[1].id);
  EXPECT_EQ(twice.steps[1].route, "/b");
}

// The sample is already in the writer's own order and spacing, so comparing it byte for byte
// checks the order of the directives and the spelling of values as well as their content.
TEST(LessonWriter, RoundTripsWhatTheCanonicalFormCarries) {
  // "\\n" is a backslash and an n in the lesson text: the parser turns it into a line break and
  // the writer must turn it back, since a directive has to fit on one line. An empty description
  // is written with two spaces, and a step without prose gets the placeholder "(no instructions
  // yet)".
  const std::string text =
      "# Tax & RMDs\n<!-- lesson-id: tax-rmds -->\n<!-- category: Custom -->\n<!-- description:  -->\n"
      "<!-- order: 12 -->\n<!-- level: advanced -->\n<!-- kind: scenario -->\n<!-- sample-plan: mfs-couple -->\n"
      "<!-- autoplay: true -->\n<!-- autoplay-pause: 4 -->\n<!-- copied-from: roth-basics@1.2 -->\n\n"
      "## Open the tax screen\n- route: /tax?year=2030\n- target: tax-table\n- image: chart.svg\n"
      "- image-highlight: lag\n- image-window: popout\n- audio: "
      "a1b2-narration.mp3\n"
      "- audio-hash: 9f00\n- completion: timed\n- delay: 7.5\n- callout: 2-3\n- callout-b: 4-5\n"
      "- callout-text: Look here\\nand here\n- callout-bg: #fef3c7\n- callout-color: #111\n- callout-border: true\n"
      "- callout-font: Georgia, serif\n- callout-font-size: 14\n- callout-align: center\n- callout-valign: bottom\n"
      "- image-grid-a: 1-1\n- image-grid-b: 9-9\n- autofill-source: today\n\n"
      "The table shows **each year**.\n\nSecond paragraph.\n\n"
      "## Untitled step\n- route: /\n\n(no instructions yet)\n";
  const auto lesson = parseLessonMarkdown(text);
  EXPECT_EQ(writeLessonMarkdown(lesson), text);

  // Blank values take the written defaults and read back as such.
  TrainingLesson blank;
  // A title of spaces counts as blank, just like an empty one. The writer's fallback category is
  // "Custom", while the parser uses "General" when the comment is missing, so the category has to
  // be written out for the result to stay the same on reading.
  blank.title = "  ";
  blank.category = "";
  blank.steps.push_back(TrainingStep{});
  blank.steps[0].calloutPositionB = "3-3";  // without a callout: not written
  const std::string written = writeLessonMarkdown(blank);
  EXPECT_EQ(written,
            "# Untitled Course\n<!-- lesson-id: custom-course -->\n<!-- category: Custom -->\n"
            "<!-- description:  -->\n\n## Untitled step\n- route: /\n\n(no instructions yet)\n");
  // Reading the defaults back and writing them again must change nothing, otherwise a course would
  // drift with each save.
  EXPECT_EQ(writeLessonMarkdown(parseLessonMarkdown(written)), written);
}

// A copy of a built-in lesson goes through the writer: its pictures keep the diagram
// part they light up and the window they show in.
TEST(LessonWriter, KeepsTheBuiltInLessonsPictureHighlightAndWindow) {
  // Reads the lesson from the source tree, so the build has to define VEL_SOURCE_DIR as the root
  // of that tree.
  std::ifstream in(std::string(VEL_SOURCE_DIR) + "/src/training/lessons/glidepath-allocation-walkthrough.md");
  // Stops here if the file cannot be opened. Otherwise the parser would get an empty text and
  // throw about a missing title, hiding the real cause.
  ASSERT_TRUE(in) << "the built-in glidepath lesson is missing";
  std::stringstream text;
  text << in.rdbuf();
  const auto builtIn = parseLessonMarkdown(text.str());
  const auto copy = parseLessonMarkdown(writeLessonMarkdown(builtIn));
  // Has to come before the loop, which indexes the copy by the built-in lesson's step numbers.
  ASSERT_EQ(copy.steps.size(), builtIn.steps.size());
  int highlights = 0;
  int popouts = 0;
  for (size_t i = 0; i < builtIn.steps.size(); ++i) {
    const auto& a = builtIn.steps[i];
    const auto& b = copy.steps[i];
    EXPECT_EQ(b.imageSrc, a.imageSrc) << "step " << i + 1;
    EXPECT_EQ(b.imageHighlight, a.imageHighlight) << "step " << i + 1;
    EXPECT_EQ(b.imageWindow, a.imageWindow) << "step " << i + 1;
    highlights += a.imageHighlight.has_value() ? 1 : 0;
    // An absent window compares unequal to popout, so the count rises for steps that name it
    // explicitly.
    popouts += a.imageWindow == ImageWindow::popout ? 1 : 0;
  }
  // The lesson has both, so the comparison above is not empty.
  EXPECT_GT(highlights, 0);
  EXPECT_GT(popouts, 0);
  // The written form is canonical: writing the copy again changes nothing.
  EXPECT_EQ(writeLessonMarkdown(copy), writeLessonMarkdown(builtIn));
}

// The writer throws instead of producing a file that would read back as a different course, and
// the message names the step or field so the author can find the text.
TEST(LessonWriter, RefusesTextItCannotCarryAndNamesTheStep) {
  struct Case {
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*change)(TrainingLesson&);
    const char* message;
  };
  // Each text would break the format when read back. A "## " line would start a new step, "<!--"
  // would open a comment that swallows prose, "-->" would close the description's comment early,
  // and a line break would cut a header or directive value in two.
  const Case cases[] = {
      {[](TrainingLesson& l) { l.steps[0].instruction = "Intro\n## Not a step"; },
       "The course cannot be saved: step \"Look\" has an instruction line starting \"## \"."},
      {[](TrainingLesson& l) { l.steps[0].instruction = "See <!-- this"; },
       "The course cannot be saved: step \"Look\" has \"<!--\" in its instruction."},
      {[](TrainingLesson& l) { l.description = "a --> b"; },
       "The course cannot be saved: its description holds \"-->\"."},
      {[](TrainingLesson& l) { l.category = "Set\nup"; },
       "The course cannot be saved: its category holds a line break."},
      {[](TrainingLesson& l) { l.steps[0].targetId = "a\nb"; },
       "The course cannot be saved: step \"Look\" has a target that holds a line break."},
      {[](TrainingLesson& l) { l.id = "my.id"; },
       "The course cannot be saved: its id may hold only letters, digits, \"_\" and \"-\"."},
  };
  for (const auto& c : cases) {
    // Parsed anew for each case, so the lesson carries one fault at a time and the expected
    // message cannot come from an earlier change.
    auto lesson = parseLessonMarkdown("# T\n## Look\n- route: /\n\nText.\n");
    c.change(lesson);
    try {
      writeLessonMarkdown(lesson);
      // Reached when the writer accepts the text. Without it, a refusal that stopped working would
      // let the loop pass in silence.
      ADD_FAILURE() << "written: " << c.message;
    } catch (const Error& e) { EXPECT_STREQ(e.what(), c.message); }
  }
}

TEST(LessonIds, SlugsAndStepReferences) {
  EXPECT_EQ(slugifyTitle("Build Your First Retirement Plan"), "build-your-first-retirement-plan");
  // Letters are lowered, and a run of other characters becomes one hyphen, so " & " and " — " each
  // shrink to "-". Runs at the start and end leave nothing behind, which is why the spaces and "!
  // " add no hyphen.
  EXPECT_EQ(slugifyTitle("  Tax & RMDs — 2026! "), "tax-rmds-2026");
  // A title with no letters or digits gives an empty slug, not a placeholder, so a caller that
  // needs an id has to provide for this.
  EXPECT_EQ(slugifyTitle("—!"), "");
  struct Case {
    std::optional<long long> course;
    long long index;
    std::optional<std::string_view> series;
    std::optional<std::string> expected;
  };
  // The parts are series, course and step, padded to two, three and two digits. The index counts
  // from zero, so index 2 prints as 03 and 31 as 32. A missing or unknown series prints 00, but a
  // missing course number gives no reference at all, even when the series is known.
  const Case cases[] = {
      {34, 2, std::nullopt, "00.034.03"},
      {34, 2, "track-set-up-your-plan", "02.034.03"},
      {1, 0, "track-portfolio-tax", "16.001.01"},
      {1, 0, "my-own-series", "00.001.01"},
      {133, 31, "track-agency-client-conversations", "19.133.32"},
      {std::nullopt, 0, "track-start-here", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(stepReference(c.course, c.index, c.series), c.expected);
}

TEST(LessonSeries, RecognisesASeriesRecord) {
  struct Case {
    const char* json;
    bool valid;
  };
  // The id, title, description and courses are required, while "published" may be left out but
  // must be a boolean when present. An empty course list is accepted. One bad course is enough to
  // refuse the record: a null entry, an unknown source such as "web", or a ref that is a number.
  const Case cases[] = {
      {R"({"id":"s","title":"T","description":"D","courses":[{"source":"builtin","ref":"add-income"}]})", true},
      {R"({"id":"s","title":"T","description":"D","published":false,"courses":[]})", true},
      {R"({"id":"s","title":"T","description":"D","published":"yes","courses":[]})", false},
      {R"({"id":"s","title":"T","description":"D","courses":[null]})", false},
      {R"({"id":"s","title":"T","description":"D","courses":[{"source":"web","ref":"x"}]})", false},
      {R"({"id":"s","title":"T","description":"D","courses":[{"source":"custom","ref":3}]})", false},
      {R"({"id":"s","title":"T","courses":[]})", false},
      {R"([])", false},
  };
  // The check answers false for a wrong shape, even a top-level array, instead of throwing.
  for (const auto& c : cases) EXPECT_EQ(isTrainingSeries(parseJsonText(c.json)), c.valid) << c.json;
}

}  // namespace
}  // namespace vel::guidance
