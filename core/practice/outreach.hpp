#pragma once
// Outreach: a message to a client filled from a template with named placeholders (a
// draft with a placeholder left empty or unrecognised refuses to compose and says
// why), the link that hands it to the adviser's own mail program, and the follow-up
// appointment for the adviser's own calendar as a file or a compose address.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "health/findings.gen.hpp"
#include "lib/json.hpp"
#include "practice/outreach.gen.hpp"

namespace vel::practice {

struct FilledText {
  std::string text;
  std::vector<std::string> missing;  // known placeholders without a value, once each
  std::vector<std::string> unknown;  // unrecognised placeholders, once each
};
// `values`: each known placeholder's value; absent or empty counts as missing.
FilledText fillTemplate(std::string_view text, const std::map<std::string, std::string>& values);
const std::vector<std::string>& outreachPlaceholders();

// The app's own templates, in the order the practice sees them.
const std::vector<OutreachTemplate>& builtInTemplates();

struct LoadedTemplates {
  OutreachTemplateSet templates;
  std::optional<std::string> error;
};
// The practice's stored set (none: the app's own). A stored set that reads gets every
// built-in template whose id it lacks appended, so a practice that edited some still
// sees new ones; one that does not read gives the app's own set and says so.
LoadedTemplates loadOutreachTemplates(const std::optional<Json>& stored);

bool isTemplateComplete(const FilledText& filled);

// The titles of Plan Health's findings worth writing about: those of `code` when one is
// given, else every finding that is not a note; each once, in order.
std::vector<std::string> findingTitles(const std::vector<health::Finding>& findings,
                                       const std::optional<std::string>& code);
// The template a message about one finding starts from: "opening-email" for an
// opportunity, "one-concern-email" otherwise.
std::string templateForFinding(const std::vector<health::Finding>& findings, std::string_view code);

// The date the client was last shown their plan: the day of the latest meeting snapshot
// (folder names "YYYY-MM-DD-HHMM…"); none without one.
std::optional<std::string> lastReviewedDate(const std::vector<std::string>& snapshotIds);

// Each placeholder with what it stands for, and the values the templates screen shows
// its preview with.
struct PlaceholderMeaning {
  std::string name, meaning;
};
const std::vector<PlaceholderMeaning>& placeholderMeanings();
const std::map<std::string, std::string>& templateExampleValues();
struct OutreachDraftInput {
  OutreachTemplate templ;
  std::string clientName;
  std::optional<std::string> advisorName, firmName;
  // The date of the client's latest meeting snapshot ("not yet" without one).
  std::optional<std::string> lastReviewed;
  std::vector<std::string> findings;
};
struct OutreachDraft {
  std::string subject, body, channel;
  std::vector<std::string> blockedBy;
};
OutreachDraft composeDraft(const OutreachDraftInput& input);

// "mailto:?subject=…&body=…"; none when the draft is blocked or its body is longer
// than 1,800 characters.
std::optional<std::string> mailtoLink(const OutreachDraft& draft);

struct CalendarAppointment {
  std::string date;  // YYYY-MM-DD
  std::string title, description;
  std::optional<std::string> organiserName;
};
struct CalendarExport {
  std::string kind;  // "file" or "url"
  std::string fileName, mimeType, contents, url;
};
// `format`: "ics", "google", "outlook", "yahoo" or "csv"; raises on any other, and on
// a date that cannot be read.
CalendarExport buildCalendarExport(const CalendarAppointment& appointment, std::string_view format,
                                   std::string_view uid, std::string_view stamp);

// A CSV cell that a spreadsheet will not run as a formula: a leading "=", "+", "-",
// "@", tab or carriage return gets an apostrophe before it.
std::string csvCell(std::string_view text);

}  // namespace vel::practice
