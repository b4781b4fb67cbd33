#pragma once
// Training courses: a lesson is one Markdown text (a "# " title line, header comments
// that carry its metadata, one "## " section per step). The parser turns the text into
// a TrainingLesson; the writer gives the canonical text the Course Editor saves.
#include <optional>
#include <string>
#include <string_view>

#include "guidance/lesson.gen.hpp"
#include "lib/json.hpp"

namespace vel::guidance {

// Lower-cases, makes every run of characters other than a-z and 0-9 one hyphen and
// trims hyphens at both ends ("Build Your First Retirement Plan" gives
// build-your-first-retirement-plan). May be empty.
std::string slugifyTitle(std::string_view text);

// Parses a lesson text; raises vel::Error with one of three sentences when the text
// has no title line, no step, or a step without a route.
TrainingLesson parseLessonMarkdown(std::string_view text);

// The canonical text of a lesson. Refuses (vel::Error naming the step) what the text
// cannot carry and would come back changed: an instruction line that would start a
// step, a comment opener in an instruction, "-->" in a header value, a line break in
// a one-line value, an id that a reader would not accept.
std::string writeLessonMarkdown(const TrainingLesson& lesson);

bool stepUsesPopoutImage(const TrainingStep& step);
bool lessonUsesPopoutImages(const TrainingLesson& lesson);

// The number of a built-in series in step references (1 to 19), or 0.
int seriesNumber(std::string_view seriesId);

// "SS.CCC.NN": series number, course number, step number (index + 1), zero-filled;
// nothing without a course number. Course 34, index 2, no series: 00.034.03.
std::optional<std::string> stepReference(std::optional<long long> courseNumber, long long stepIndex,
                                         std::optional<std::string_view> seriesId);

// A record read from a series file is a series when id, title and description are
// texts, courses a list of {source: builtin|custom|supplemental, ref: text} and
// published, when present, a boolean.
bool isTrainingSeries(const Json& value);

}  // namespace vel::guidance
