/*
 * Turns lesson Markdown into a TrainingLesson and back, and holds small helpers for course series.
 * Reading normalises line breaks, cuts the text at step headings, collects the header's comments,
 * picks each field through a check and then parses the steps. A missing title, a lesson without
 * steps or a step without a route raises an error, while a header value that fails its check is
 * passed over. Writing mirrors the reader's rules and throws on several kinds of text that would
 * not survive the trip, so a change to the format on one side needs its counterpart on the other.
 */
#include "guidance/lesson.hpp"

#include <array>
#include <cstdio>
#include <vector>

#include "guidance/chars.hpp"
#include "lib/error.hpp"

namespace vel::guidance {

namespace {

std::string lowerText(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = lower(c);
  return out;
}

// Empty text fails, so a check built on this also rejects a blank value; callers that allow an
// empty part must test for it first, as decimalNumber does.
bool allOf(std::string_view s, bool (*ok)(char)) {
  if (s.empty()) return false;
  for (char c : s)
    if (!ok(c)) return false;
  return true;
}

bool idChar(char c) { return isAlnum(c) || c == '_' || c == '-'; }
bool digitChar(char c) { return isDigit(c); }
bool samplePlanChar(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || c == '-'; }
bool courseIdChar(char c) { return isAlnum(c) || c == '.' || c == '_' || c == '-'; }
bool versionChar(char c) { return isAlnum(c) || c == '.' || c == '+' || c == '-'; }

// "-?digits" as a whole number; fails beyond what a double carries exactly.
std::optional<long long> wholeNumber(std::string_view s) {
  const bool negative = !s.empty() && s[0] == '-';
  const std::string_view digits = negative ? s.substr(1) : s;
  // Fifteen digits reach 999,999,999,999,999, below the 2^53 up to which a double holds each whole
  // number, and far too little to overflow the sum below. A lone "-" fails because no digits are
  // left.
  if (!allOf(digits, digitChar) || digits.size() > 15) return std::nullopt;
  long long v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return negative ? -v : v;
}

// A decimal number of digits with an optional fraction ("12", "7.5", ".5").
std::optional<double> decimalNumber(std::string_view s) {
  const auto dot = s.find('.');
  const std::string_view whole = s.substr(0, dot);
  const std::string_view frac = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
  const bool wholeOk = whole.empty() || allOf(whole, digitChar);
  const bool fracOk = frac.empty() || allOf(frac, digitChar);
  // Either side of the point may be empty but not both: "12." and ".5" pass, "." does not. A
  // second point, as in "1.2.3", lands in frac and fails the digit check.
  if (!wholeOk || !fracOk || (whole.empty() && frac.empty()) || s.size() > 30) return std::nullopt;
  std::string text = whole.empty() ? "0" : std::string(whole);
  if (!frac.empty()) text += "." + std::string(frac);
  return parseJsonText(text).get<double>();
}

bool isGridCell(std::string_view s) {
  return s.size() == 3 && s[0] >= '1' && s[0] <= '9' && s[1] == '-' && s[2] >= '1' && s[2] <= '9';
}

// The result has one more line than the text has breaks, so even empty text gives one empty line
// and lines[0] exists. The views point into text, which has to outlive them.
std::vector<std::string_view> lessonLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    const auto nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

// "##" followed by white space at the start of a line.
bool isStepHeading(std::string_view line) {
  return line.size() >= 3 && line[0] == '#' && line[1] == '#' && isSpace(line[2]);
}

// "<!-- key: value -->" on one line: the lower-cased key and the trimmed value.
bool headerComment(std::string_view line, std::string& key, std::string& value) {
  line = trim(line);
  // The minimum of 7 is the length of "<!--" plus "-->"; it keeps the two from sharing hyphens, as
  // in "<!-->", and the subtraction below from wrapping.
  if (line.size() < 7 || line.substr(0, 4) != "<!--" || line.substr(line.size() - 3) != "-->") return false;
  std::string_view body = trim(line.substr(4, line.size() - 7));
  // The first colon divides, so "description: Part 1: basics" keeps its second colon in the value.
  const auto colon = body.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view k = body.substr(0, colon);
  if (!allOf(k, idChar)) return false;
  key = lowerText(k);
  value = std::string(trim(body.substr(colon + 1)));
  return true;
}

// "- key: value": the lower-cased key and the value without trailing white space.
bool directiveLine(std::string_view line, std::string& key, std::string& value) {
  if (line.empty() || line[0] != '-') return false;
  size_t i = 1;
  while (i < line.size() && isSpace(line[i])) ++i;
  const size_t keyStart = i;
  while (i < line.size() && idChar(line[i])) ++i;
  if (i == keyStart || i >= line.size() || line[i] != ':') return false;
  key = lowerText(line.substr(keyStart, i - keyStart));
  std::string_view rest = line.substr(i + 1);
  size_t a = 0;
  while (a < rest.size() && isSpace(rest[a])) ++a;
  rest = trim(rest.substr(a));
  if (rest.empty()) return false;
  value = std::string(rest);
  return true;
}

// The instruction: comments removed, paragraphs at runs of empty lines, white space
// inside a paragraph made one space, paragraphs joined by one empty line.
std::string buildInstruction(std::string_view text) {
  // Comments go first, before the text is split, so one that spans several lines or an empty line
  // vanishes whole.
  std::string plain;
  size_t i = 0;
  while (i < text.size()) {
    const auto open = text.find("<!--", i);
    if (open == std::string_view::npos) {
      plain.append(text.substr(i));
      break;
    }
    plain.append(text.substr(i, open - i));
    // The search begins after the opening mark, so "<!-->" does not close itself. A comment left
    // open swallows the rest of the text.
    const auto close = text.find("-->", open + 4);
    i = close == std::string_view::npos ? text.size() : close + 3;
  }
  std::string out;
  std::string paragraph;
  // Adds the gathered paragraph, if any, with its separator in front, so several empty lines in a
  // row leave one gap and none stands at the start or end.
  const auto flush = [&] {
    const std::string_view p = trim(paragraph);
    if (!p.empty()) {
      if (!out.empty()) out += "\n\n";
      out.append(p);
    }
    paragraph.clear();
  };
  for (const auto line : lessonLines(plain)) {
    if (trim(line).empty()) {
      flush();
      continue;
    }
    for (char c : line) {
      if (isSpace(c)) {
        if (!paragraph.empty() && paragraph.back() != ' ') paragraph += ' ';
      } else {
        paragraph += c;
      }
    }
    // The end of a line counts as white space: "Open the" and "plan" on two lines become "Open the
    // plan".
    if (!paragraph.empty() && paragraph.back() != ' ') paragraph += ' ';
  }
  // A last paragraph with no empty line after it would be lost without this.
  flush();
  return out;
}

template <typename E>
std::optional<E> enumValue(std::string_view text) {
  E value{};
  if (fromString(text, value)) return value;
  return std::nullopt;
}

// Directives are taken only from the unbroken run of lines directly under the heading; the first
// empty line or other text ends it, and what follows is the instruction. Keys that nothing below
// asks for are ignored without notice.
TrainingStep parseStep(std::string_view section) {
  const auto lines = lessonLines(section);
  // The heading line is "##", white space and the title.
  TrainingStep step;
  step.title = std::string(trim(lines[0].substr(2)));
  std::vector<std::pair<std::string, std::string>> directives;
  size_t i = 1;
  for (; i < lines.size(); ++i) {
    std::string key;
    std::string value;
    if (trim(lines[i]).empty() || !directiveLine(lines[i], key, value)) break;
    directives.emplace_back(std::move(key), std::move(value));
  }
  // The last directive with a key wins, since the loop keeps overwriting found; Header::find takes
  // the first acceptable one instead. The pointers refer into directives, which must not grow
  // after this.
  const auto get = [&](std::string_view key) -> const std::string* {
    const std::string* found = nullptr;
    for (const auto& d : directives)
      if (d.first == key) found = &d.second;
    return found;
  };
  const std::string* route = get("route");
  if (route == nullptr) throw Error("Training lesson step \"" + step.title + "\" is missing a \"- route:\" line");
  step.route = *route;

  std::string rest;
  for (size_t j = i; j < lines.size(); ++j) {
    rest.append(lines[j]);
    rest += '\n';
  }
  step.instruction = buildInstruction(rest);

  const std::string* id = get("id");
  step.id = id != nullptr ? *id : slugifyTitle(step.title);
  if (const auto* v = get("completion"))
    step.completion = enumValue<StepCompletion>(*v).value_or(StepCompletion::manual);
  // completion has to be set before this test: a delay counts only for a timed step and is
  // otherwise dropped.
  if (const auto* v = get("delay"); v != nullptr && step.completion == StepCompletion::timed)
    step.delaySeconds = decimalNumber(*v);
  if (const auto* v = get("target")) step.targetId = *v;
  if (const auto* v = get("window")) step.window = enumValue<LessonWindow>(*v);
  if (const auto* v = get("action")) step.action = enumValue<StepAction>(*v);
  if (const auto* v = get("wait-for")) step.waitFor = *v;
  if (const auto* v = get("await")) step.awaitTargetId = *v;
  // A comma list with blanks skipped: "save, ,next" gives save and next. A list of nothing but
  // commas leaves the field unset.
  if (const auto* v = get("click")) {
    std::vector<std::string> ids;
    std::string_view list = *v;
    while (true) {
      const auto comma = list.find(',');
      const auto item = trim(list.substr(0, comma));
      if (!item.empty()) ids.emplace_back(item);
      // Must come before the cut below: npos + 1 wraps to 0, which would keep the same list and
      // loop forever.
      if (comma == std::string_view::npos) break;
      list = list.substr(comma + 1);
    }
    if (!ids.empty()) step.preClickTargetIds = std::move(ids);
  }
  if (const auto* v = get("waiting-hint")) step.waitingHint = *v;
  if (const auto* v = get("image")) step.imageSrc = *v;
  if (const auto* v = get("image-highlight")) step.imageHighlight = *v;
  if (const auto* v = get("image-window")) step.imageWindow = enumValue<ImageWindow>(*v);
  // The second cell counts only beside a valid first one; alone it is ignored. The callout pair
  // below follows the same rule.
  if (const auto* v = get("image-grid-a"); v != nullptr && isGridCell(*v)) {
    step.imageGridA = *v;
    if (const auto* b = get("image-grid-b"); b != nullptr && isGridCell(*b)) step.imageGridB = *b;
  }
  if (const auto* v = get("audio")) step.audioSrc = *v;
  if (const auto* v = get("audio-hash")) step.audioSourceHash = *v;
  if (const auto* v = get("callout"); v != nullptr && isGridCell(*v)) {
    step.calloutPosition = *v;
    if (const auto* b = get("callout-b"); b != nullptr && isGridCell(*b)) step.calloutPositionB = *b;
  }
  if (const auto* v = get("callout-text")) {
    std::string text;
    // A backslash followed by n becomes a line break and both characters are consumed; a backslash
    // before anything else, or at the end, stays. writeLessonMarkdown does the reverse.
    for (size_t k = 0; k < v->size(); ++k) {
      if ((*v)[k] == '\\' && k + 1 < v->size() && (*v)[k + 1] == 'n') {
        text += '\n';
        ++k;
      } else {
        text += (*v)[k];
      }
    }
    step.calloutText = text;
  }
  if (const auto* v = get("callout-bg")) step.calloutBg = *v;
  if (const auto* v = get("callout-color")) step.calloutTextColor = *v;
  if (const auto* v = get("callout-border"); v != nullptr && *v == "true") step.calloutBorder = true;
  if (const auto* v = get("callout-font-size")) {
    const auto size = decimalNumber(*v);
    if (size && *size >= 6 && *size <= 200) step.calloutFontSize = *size;
  }
  if (const auto* v = get("callout-font")) step.calloutFontFamily = *v;
  if (const auto* v = get("callout-align")) step.calloutTextAlign = enumValue<CalloutAlign>(*v);
  if (const auto* v = get("callout-valign")) step.calloutVerticalAlign = enumValue<CalloutVerticalAlign>(*v);
  const auto* fill = get("autofill");
  const auto* fillSource = get("autofill-source");
  if (fill != nullptr || fillSource != nullptr) {
    LessonAutoFill autoFill;
    if (fill != nullptr) autoFill.value = *fill;
    if (fillSource != nullptr && (*fillSource == "today" || *fillSource == "sample-default"))
      autoFill.source = *fillSource == "today" ? AutoFillSource::today : AutoFillSource::sample_default;
    step.autoFill = autoFill;
  }
  return step;
}

// The header's comments in file order, duplicates included. A value its check refuses is passed
// over in favour of a later one: after "order: soon", "order: 3" still gives 3.
struct Header {
  std::vector<std::pair<std::string, std::string>> comments;
  // The first comment of `key` whose value `accept` takes.
  const std::string* find(std::string_view key, bool (*accept)(std::string_view)) const {
    for (const auto& c : comments)
      if (c.first == key && accept(c.second)) return &c.second;
    return nullptr;
  }
};

bool anyText(std::string_view) { return true; }
bool anyNonBlank(std::string_view v) { return !v.empty(); }
bool idValue(std::string_view v) { return allOf(v, idChar); }
bool orderValue(std::string_view v) { return wholeNumber(v).has_value(); }
// No sign is allowed, and the limit of 15 digits matches wholeNumber, so a value accepted here
// surely converts there.
bool digitsValue(std::string_view v) { return allOf(v, digitChar) && v.size() <= 15; }
bool levelValue(std::string_view v) {
  return allOf(v, [](char c) { return isAlnum(c) || c == '_' || c == '-'; }) &&
         enumValue<LessonLevel>(lowerText(v)).has_value();
}
bool kindValue(std::string_view v) { return allOf(v, idChar) && enumValue<LessonKind>(lowerText(v)).has_value(); }
bool audienceValue(std::string_view v) { return v == "agency" || v == "individual"; }
bool trueValue(std::string_view v) { return v == "true"; }
bool samplePlanValue(std::string_view v) { return allOf(v, samplePlanChar); }
bool copiedFromValue(std::string_view v) {
  const auto at = v.find('@');
  if (at == std::string_view::npos) return false;
  return allOf(v.substr(0, at), courseIdChar) && allOf(v.substr(at + 1), versionChar);
}

}  // namespace

// A hyphen is held back until the next letter or digit arrives, so runs of other characters give
// one hyphen and none stands at either end: "Set Up: Your Plan!" becomes "set-up-your-plan". Text
// without letters or digits gives an empty result, which writeLessonMarkdown replaces.
std::string slugifyTitle(std::string_view text) {
  std::string out;
  bool pendingHyphen = false;
  for (char c : text) {
    const char l = lower(c);
    if ((l >= 'a' && l <= 'z') || isDigit(l)) {
      if (pendingHyphen && !out.empty()) out += '-';
      pendingHyphen = false;
      out += l;
    } else {
      pendingHyphen = true;
    }
  }
  return out;
}

TrainingLesson parseLessonMarkdown(std::string_view source) {
  // A CR before a line break is part of the line break.
  std::string text;
  text.reserve(source.size());
  for (size_t i = 0; i < source.size(); ++i)
    if (!(source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n')) text += source[i];

  // Sections: cut at every line break followed by "##" and white space.
  std::vector<std::string_view> sections;
  const std::string_view all(text);
  size_t start = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    // The break itself goes to neither section, so each step section begins at its "##", as
    // parseStep expects. A heading on the very first line has no break before it and stays in the
    // header.
    if (all[i] == '\n' && isStepHeading(all.substr(i + 1, 3))) {
      sections.push_back(all.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(all.substr(start));

  const auto headerLines = lessonLines(sections[0]);
  std::optional<std::string> title;
  Header header;
  for (const auto line : headerLines) {
    if (!title && line.size() >= 2 && line[0] == '#' && isSpace(line[1])) title = std::string(trim(line.substr(1)));
    std::string key;
    std::string value;
    if (headerComment(line, key, value)) header.comments.emplace_back(std::move(key), std::move(value));
  }
  if (!title) throw Error("Training lesson markdown is missing a top-level \"# Title\" line");
  if (sections.size() < 2) throw Error("Training lesson \"" + *title + "\" has no \"## Step\" sections");

  TrainingLesson lesson;
  lesson.title = *title;
  const auto* id = header.find("lesson-id", idValue);
  lesson.id = id != nullptr ? *id : slugifyTitle(lesson.title);
  if (const auto* v = header.find("category", anyNonBlank)) lesson.category = *v;
  if (const auto* v = header.find("description", anyText)) lesson.description = *v;
  if (const auto* v = header.find("order", orderValue)) lesson.order = wholeNumber(*v);
  if (const auto* v = header.find("course-number", digitsValue)) lesson.courseNumber = wholeNumber(*v);
  if (const auto* v = header.find("level", levelValue)) lesson.level = enumValue<LessonLevel>(lowerText(*v));
  if (const auto* v = header.find("kind", kindValue)) lesson.kind = enumValue<LessonKind>(lowerText(*v));
  if (header.find("writes", trueValue) != nullptr) lesson.writes = true;
  if (const auto* v = header.find("audience", audienceValue)) lesson.audience = enumValue<LessonAudience>(*v);
  if (const auto* v = header.find("sample-plan", samplePlanValue)) lesson.samplePlanId = *v;
  if (header.find("autoplay", trueValue) != nullptr) lesson.autoplayEnabled = true;
  if (const auto* v = header.find("autoplay-pause", digitsValue)) lesson.autoplayPauseSeconds = wholeNumber(*v);
  if (const auto* v = header.find("copied-from", copiedFromValue)) {
    const auto at = v->find('@');
    lesson.copiedFrom = CopiedFrom{v->substr(0, at), v->substr(at + 1)};
  }
  for (size_t s = 1; s < sections.size(); ++s) lesson.steps.push_back(parseStep(sections[s]));
  return lesson;
}

namespace {

std::string numberText(double v) { return jsNumberText(v); }

// Collects the output for writeLessonMarkdown. An empty stepTitle means the header is being
// written, and that alone decides how refuse and oneLine word their message. As a refusal throws,
// half-written text does not reach the caller.
struct Writer {
  std::string out;
  std::string stepTitle;  // empty while writing the header

  [[noreturn]] void refuse(const std::string& what) const {
    if (stepTitle.empty()) throw Error("The course cannot be saved: " + what + ".");
    throw Error("The course cannot be saved: step \"" + stepTitle + "\" " + what + ".");
  }

  // Header comments and directives are read line by line, so an inner break would cut the value
  // short. Breaks at the ends are trimmed away first and do no harm.
  std::string oneLine(std::string_view value, std::string_view name) const {
    const auto v = trim(value);
    if (v.find('\n') != std::string_view::npos || v.find('\r') != std::string_view::npos)
      refuse(stepTitle.empty() ? "its " + std::string(name) + " holds a line break"
                               : "has a " + std::string(name) + " that holds a line break");
    return std::string(v);
  }

  void comment(std::string_view key, std::string_view value) {
    const auto v = oneLine(value, key);
    // In Markdown a comment ends at the first "-->", so one inside a value would close it early.
    if (v.find("-->") != std::string::npos) refuse("its " + std::string(key) + " holds \"-->\"");
    out += "<!-- " + std::string(key) + ": " + v + " -->\n";
  }

  void directive(std::string_view key, std::string_view value) {
    const auto v = oneLine(value, key);
    // Skipping is needed, not just tidy: directiveLine turns down an empty value, and such a line
    // would end the block and push the directives after it into the instruction.
    if (v.empty()) return;
    out += "- " + std::string(key) + ": " + v + "\n";
  }
};

}  // namespace

std::string writeLessonMarkdown(const TrainingLesson& lesson) {
  Writer w;
  const std::string title = w.oneLine(lesson.title, "title");
  w.out += "# " + (title.empty() ? std::string("Untitled Course") : title) + "\n";
  std::string id(trim(lesson.id));
  // The slug comes from the given title, not from "Untitled Course", so an untitled course without
  // an id becomes custom-course.
  if (id.empty()) id = slugifyTitle(title);
  if (id.empty()) id = "custom-course";
  // The reader applies the same check; an id it refused would be replaced by the title's slug on
  // the next read.
  if (!idValue(id)) w.refuse("its id may hold only letters, digits, \"_\" and \"-\"");
  w.comment("lesson-id", id);
  const std::string category(trim(lesson.category));
  w.comment("category", category.empty() ? std::string("Custom") : category);
  w.comment("description", lesson.description);
  if (lesson.order) w.comment("order", std::to_string(*lesson.order));
  if (lesson.level) w.comment("level", toString(*lesson.level));
  if (lesson.kind) w.comment("kind", toString(*lesson.kind));
  if (lesson.samplePlanId && !trim(*lesson.samplePlanId).empty()) w.comment("sample-plan", *lesson.samplePlanId);
  if (lesson.autoplayEnabled.value_or(false)) w.comment("autoplay", "true");
  if (lesson.autoplayPauseSeconds) w.comment("autoplay-pause", std::to_string(*lesson.autoplayPauseSeconds));
  if (lesson.copiedFrom) w.comment("copied-from", lesson.copiedFrom->id + "@" + lesson.copiedFrom->courseVersion);

  for (const auto& step : lesson.steps) {
    // Names the step before oneLine checks the full title, so a refusal quotes this step and not
    // the one before. Only the first line is used, because the title may hold the very break being
    // refused.
    const auto firstLine = trim(step.title).substr(0, trim(step.title).find('\n'));
    w.stepTitle = trim(firstLine).empty() ? std::string("Untitled step") : std::string(trim(firstLine));
    const std::string stepTitle = w.oneLine(step.title, "title");
    w.stepTitle = stepTitle.empty() ? std::string("Untitled step") : stepTitle;
    w.out += "\n## " + w.stepTitle + "\n";
    const std::string route(trim(step.route));
    // parseStep throws without a route, and directive would leave out a blank one, so "/" is
    // written instead.
    w.directive("route", route.empty() ? std::string("/") : route);
    if (step.targetId) w.directive("target", *step.targetId);
    if (step.imageSrc) w.directive("image", *step.imageSrc);
    // The diagram part to light up and the window the picture shows in: a copy of a
    // built-in lesson keeps the picture as the lesson drew it.
    if (step.imageHighlight) w.directive("image-highlight", *step.imageHighlight);
    if (step.imageWindow) w.directive("image-window", toString(*step.imageWindow));
    if (step.audioSrc && !trim(*step.audioSrc).empty()) {
      w.directive("audio", *step.audioSrc);
      if (step.audioSourceHash) w.directive("audio-hash", *step.audioSourceHash);
    }
    if (step.completion != StepCompletion::manual) w.directive("completion", toString(step.completion));
    // A delay is written only for timed steps, the one case in which parseStep reads it.
    if (step.completion == StepCompletion::timed && step.delaySeconds)
      w.directive("delay", numberText(*step.delaySeconds));
    if (step.calloutPosition && !trim(*step.calloutPosition).empty()) {
      w.directive("callout", *step.calloutPosition);
      if (step.calloutPositionB) w.directive("callout-b", *step.calloutPositionB);
    }
    if (step.calloutText) {
      std::string escaped;
      // Line breaks turn into a backslash and n to keep the value on one line, which oneLine
      // insists on: two lines "Save" and "Next" are written as "Save\nNext". Carriage returns are
      // dropped.
      for (char c : std::string(trim(*step.calloutText))) {
        if (c == '\n') escaped += "\\n";
        else if (c != '\r') escaped += c;
      }
      w.directive("callout-text", escaped);
    }
    if (step.calloutBg) w.directive("callout-bg", *step.calloutBg);
    if (step.calloutTextColor) w.directive("callout-color", *step.calloutTextColor);
    if (step.calloutBorder.value_or(false)) w.directive("callout-border", "true");
    if (step.calloutFontFamily) w.directive("callout-font", *step.calloutFontFamily);
    if (step.calloutFontSize) w.directive("callout-font-size", numberText(*step.calloutFontSize));
    if (step.calloutTextAlign) w.directive("callout-align", toString(*step.calloutTextAlign));
    if (step.calloutVerticalAlign) w.directive("callout-valign", toString(*step.calloutVerticalAlign));
    if (step.imageGridA && !trim(*step.imageGridA).empty()) {
      w.directive("image-grid-a", *step.imageGridA);
      if (step.imageGridB) w.directive("image-grid-b", *step.imageGridB);
    }
    if (step.autoFill) {
      // A blank value writes no autofill line; with a source other than literal the source line
      // alone brings the autofill back. A blank literal leaves no trace.
      if (!trim(step.autoFill->value).empty() || step.autoFill->source != AutoFillSource::literal)
        w.directive("autofill", step.autoFill->value);
      if (step.autoFill->source != AutoFillSource::literal)
        w.directive("autofill-source", toString(step.autoFill->source));
    }
    std::string instruction(trim(step.instruction));
    // Lines are read back as they stand: one that starts a step or a comment would
    // not come back as the same instruction.
    for (const auto line : lessonLines(instruction))
      if (isStepHeading(line) || (line.size() == 2 && line == "##"))
        w.refuse("has an instruction line starting \"## \"");
    // buildInstruction strips comments, so this text would silently disappear on the next read.
    if (instruction.find("<!--") != std::string::npos) w.refuse("has \"<!--\" in its instruction");
    // The empty line in front ends the directive block; without it an instruction opening with "-
    // Note: save first" would be read as a directive.
    w.out += "\n" + (instruction.empty() ? std::string("(no instructions yet)") : instruction) + "\n";
  }
  return w.out;
}

// An unset imageWindow compares unequal to popout, so it needs no test of its own.
bool stepUsesPopoutImage(const TrainingStep& step) {
  return step.imageSrc.has_value() && step.imageWindow == ImageWindow::popout;
}

bool lessonUsesPopoutImages(const TrainingLesson& lesson) {
  for (const auto& s : lesson.steps)
    if (stepUsesPopoutImage(s)) return true;
  return false;
}

// The number is the position counted from 1: "track-start-here" is 1,
// "track-agency-client-conversations" 19, an unknown id 0. stepReference prints it, so inserting
// or reordering entries renumbers existing references; new ids belong at the end.
int seriesNumber(std::string_view seriesId) {
  static constexpr std::array<std::string_view, 19> kSeries = {"track-start-here",
                                                               "track-set-up-your-plan",
                                                               "track-how-am-i-doing",
                                                               "track-what-could-go-wrong",
                                                               "track-decide-what-to-do",
                                                               "track-planning-as-a-couple",
                                                               "track-still-working",
                                                               "track-savings-into-a-paycheck",
                                                               "track-healthcare-and-ltc",
                                                               "track-keep-more-after-tax",
                                                               "track-home-and-property",
                                                               "track-affairs-in-order",
                                                               "track-big-one-time-decisions",
                                                               "track-trust-the-numbers",
                                                               "track-already-know-this",
                                                               "track-portfolio-tax",
                                                               "track-start-here-practice",
                                                               "track-agency-first-client",
                                                               "track-agency-client-conversations"};
  for (size_t i = 0; i < kSeries.size(); ++i)
    if (kSeries[i] == seriesId) return static_cast<int>(i) + 1;
  return 0;
}

// For series 3, course 7 and step index 0 the result is "03.007.01": the index counts from 0, the
// printed step from 1. An unknown or absent series prints as 00; without a course number there is
// no reference.
std::optional<std::string> stepReference(std::optional<long long> courseNumber, long long stepIndex,
                                         std::optional<std::string_view> seriesId) {
  if (!courseNumber) return std::nullopt;
  const int series = seriesId ? seriesNumber(*seriesId) : 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d.%03lld.%02lld", series, *courseNumber, stepIndex + 1);
  return std::string(buf);
}

// Checks shape only: empty texts and an empty course list pass, and further fields are ignored.
// Nothing here looks up whether a ref exists.
bool isTrainingSeries(const Json& value) {
  if (!value.is_object()) return false;
  for (const char* key : {"id", "title", "description"}) {
    const auto it = value.find(key);
    if (it == value.end() || !it->is_string()) return false;
  }
  const auto published = value.find("published");
  // published may be missing, but if present it must be a boolean; null is refused.
  if (published != value.end() && !published->is_boolean()) return false;
  const auto courses = value.find("courses");
  if (courses == value.end() || !courses->is_array()) return false;
  for (const auto& c : *courses) {
    if (!c.is_object()) return false;
    const auto source = c.find("source");
    const auto ref = c.find("ref");
    if (source == c.end() || !source->is_string() || ref == c.end() || !ref->is_string()) return false;
    const auto& s = source->get_ref<const std::string&>();
    if (s != "builtin" && s != "custom" && s != "supplemental") return false;
  }
  return true;
}

}  // namespace vel::guidance
