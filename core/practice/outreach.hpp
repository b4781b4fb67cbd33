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

namespace vel::practice {

struct FilledText {
  std::string text;
  std::vector<std::string> missing;  // known placeholders without a value, once each
  std::vector<std::string> unknown;  // unrecognised placeholders, once each
};
// `values`: each known placeholder's value; absent or empty counts as missing.
FilledText fillTemplate(std::string_view text, const std::map<std::string, std::string>& values);
const std::vector<std::string>& outreachPlaceholders();

struct OutreachTemplate {
  std::string channel;  // "email" or "sms"
  std::string subject, body;
};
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
