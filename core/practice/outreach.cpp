/*
 * Turns a message template and a client's values into a draft with its mail link, and an
 * appointment into a calendar file or compose address. A template set comes from
 * loadOutreachTemplates; composeDraft runs fillTemplate over body and subject and turns each
 * unfilled name into a sentence in blockedBy, which mailtoLink checks before it builds anything.
 * Calendar export is a separate path, where text is escaped by the rules of the chosen format. The
 * only shared state is a few constant tables built on first use, tied together by template ids and
 * placeholder names that must agree.
 */
#include "practice/outreach.hpp"

#include <algorithm>

#include "lib/calendar.hpp"
#include "lib/error.hpp"
#include "practice/crm_payload.hpp"
#include "schema/runtime.hpp"

namespace vel::practice {
namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isWordChar(char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

// Keeps the order of first appearance, which is the order the names, titles and sentences
// collected here come out in.
void addOnce(std::vector<std::string>& list, const std::string& name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// Length as JavaScript counts it: UTF-16 code units.
std::size_t utf16Length(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    // Continuation bytes add nothing, so each character is counted at its lead byte. A lead byte
    // from 0xF0 up starts a four-byte sequence, a surrogate pair in UTF-16: "é" (two bytes) counts
    // 1, an emoji of four bytes counts 2.
    if ((c & 0xC0) == 0x80) continue;
    n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}

// iCalendar TEXT: backslash, ";" and "," escaped; CR LF, LF and a lone CR each become
// "\n"; any other control character (tab aside) becomes a space, so no value can
// start a line or a property of its own.
std::string icsText(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\\') out += "\\\\";
    else if (c == ';') out += "\\;";
    else if (c == ',') out += "\\,";
    else if (c == '\r') {
      out += "\\n";
      // Consumes the LF of a CR LF pair, which would otherwise be escaped again as a second line
      // break.
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else if (c == '\n') out += "\\n";
    else if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) out += ' ';
    else out += c;
  }
  return out;
}

// A parameter value in double quotes (RFC 6868): "^" as "^^", a line break as "^n" and
// a double quote as "^'"; other control characters become a space.
std::string icsParam(std::string_view s) {
  // Inside the quotes a colon, semicolon or comma needs no escape, so only the characters handled
  // below are changed.
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '^') out += "^^";
    else if (c == '"') out += "^'";
    else if (c == '\r' || c == '\n') {
      out += "^n";
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) out += ' ';
    else out += c;
  }
  return out + "\"";
}

// Lines of more than 75 octets folded: continuation lines start with a space, and a
// fold never falls inside a UTF-8 sequence.
std::string fold(const std::string& line) {
  std::string out;
  // The first line may hold 75 octets. Later ones hold 74 of the text, because the space that
  // marks a continuation counts too: 200 ASCII characters split into 75, 74 and 51.
  std::size_t at = 0, limit = 75;
  while (line.size() - at > limit) {
    // The loop condition puts this index inside the line. If it lands on a continuation byte, it
    // steps back to the lead byte, so the whole character moves to the next line.
    std::size_t cut = at + limit;
    while (cut > at && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out += line.substr(at, cut - at) + "\r\n ";
    at = cut;
    limit = 74;
  }
  return out + line.substr(at);
}

std::string compact(std::string_view date) {
  std::string out;
  for (char c : date)
    if (c != '-') out += c;
  return out;
}

// The day after, in compact form, for formats whose end date is exclusive: "2026-12-31" gives
// "20270101". Counting whole days from 1970 in UTC carries over month and year ends and keeps
// daylight saving out of it.
std::string dayAfter(std::string_view date) {
  const auto days = engine::daysBetweenDates("1970-01-01", date);
  if (!days) throw Error("The appointment date " + std::string(date) + " is not a date.");
  return compact(engine::utcDateOfMs(static_cast<double>(*days + 1) * 86400000.0));
}

// A run of other characters becomes one dash, written only once a further letter or digit follows,
// so none stands at either end: "Review: plan & tax!" gives "Review-plan-tax". Bytes of non-ASCII
// characters count as separators.
std::string fileStem(std::string_view title) {
  std::string out;
  bool dash = false;
  for (char c : title) {
    if (isWordChar(c) && c != '_') {
      if (dash && !out.empty()) out += '-';
      dash = false;
      out += c;
    } else dash = true;
  }
  return out;
}

// application/x-www-form-urlencoded as URLSearchParams writes it.
std::string formEncode(std::string_view s) {
  std::string out;
  for (char ch : encodeUriComponent(s)) out += ch;
  std::string result;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The space is already percent-encoded here, and form encoding writes it as a plus. The
    // characters in the next branch are ones that URI component encoding leaves bare but form
    // encoding escapes, for example "(" as "%28".
    if (out.compare(i, 3, "%20") == 0) {
      result += '+';
      i += 2;
    } else if (out[i] == '!' || out[i] == '\'' || out[i] == '(' || out[i] == ')' || out[i] == '~') {
      static const char* hex = "0123456789ABCDEF";
      const auto c = static_cast<unsigned char>(out[i]);
      result += '%';
      result += hex[c >> 4];
      result += hex[c & 15];
    } else result += out[i];
  }
  return result;
}

// Keys and values are both encoded, and the pairs keep the order given.
std::string query(const std::vector<std::pair<std::string, std::string>>& params) {
  std::string out;
  for (const auto& [k, v] : params) out += (out.empty() ? "" : "&") + formEncode(k) + "=" + formEncode(v);
  return out;
}

// An empty string after the first text becomes a blank line, which is how the templates space
// their paragraphs.
std::string joinOutreachLines(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) out += (out.empty() ? "" : "\n") + std::string(l);
  return out;
}

// The formula guard goes on before the quotes, so the apostrophe lands inside the cell: "=1"
// becomes "'=1" within its quotes. Commas and line breaks can stay as they are because the cell is
// quoted.
std::string csvQuoted(std::string_view s) {
  std::string out = "\"";
  for (char c : csvCell(s)) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

// The ids are more than labels: templateForFinding returns two of them by name, and
// loadOutreachTemplates matches stored templates by id. A placeholder used in the wording must
// also be listed in outreachPlaceholders, or each draft from that template is blocked.
const std::vector<OutreachTemplate>& builtInTemplates() {
  static const std::vector<OutreachTemplate> set = {
      {"review-due-email", "Worth a conversation (email)", OutreachChannel::email,
       "A quick review of your retirement plan",
       joinOutreachLines({"Dear {{clientName}},", "",
                          "A few of the assumptions behind your retirement plan have moved since we last went "
                          "through it together. Nothing has gone wrong and nothing needs doing today, but it is "
                          "better to talk it through than to let it drift.",
                          "", "What has changed:", "{{findingList}}", "",
                          "We last reviewed this on {{lastReviewed}}. Could we find half an hour in the next few "
                          "weeks?",
                          "", "Best regards,", "{{advisorName}}", "{{firmName}}"})},
      {"review-due-sms", "Worth a conversation (text)", OutreachChannel::sms, "",
       "Hi {{clientName}}, a few of the assumptions in your retirement plan have shifted since we last talked. "
       "Nothing urgent, but worth half an hour. Could I call you this week? \u2014 {{advisorName}}"},
      {"one-concern-email", "One thing worth raising (email)", OutreachChannel::email,
       "One thing in your retirement plan worth a conversation",
       joinOutreachLines({"Dear {{clientName}},", "",
                          "One thing stood out when I looked over your retirement plan. Nothing has gone wrong, "
                          "but it is the kind of thing that is easier to decide early than late.",
                          "", "{{findingList}}", "", "Could we find twenty minutes in the next couple of weeks?", "",
                          "Best regards,", "{{advisorName}}", "{{firmName}}"})},
      {"opening-email", "An opportunity worth taking (email)", OutreachChannel::email,
       "An opportunity in your retirement plan",
       joinOutreachLines({"Dear {{clientName}},", "",
                          "Looking over your retirement plan, there is some room going unused. It is not a "
                          "problem, but some of it closes at the end of the year.",
                          "", "{{findingList}}", "",
                          "If it would help, I can take half an hour to walk you through it in your own figures.", "",
                          "Best regards,", "{{advisorName}}", "{{firmName}}"})},
      {"annual-review-email", "Annual review is due (email)", OutreachChannel::email, "Time for your annual review",
       joinOutreachLines({"Dear {{clientName}},", "",
                          "It has been a while since we last sat down with your retirement plan \u2014 the last "
                          "time was {{lastReviewed}} \u2014 and tax and Medicare figures change every year, so it "
                          "is worth checking that the plan still fits.",
                          "", "Would you like to put something in the diary?", "", "Best regards,", "{{advisorName}}",
                          "{{firmName}}"})},
  };
  return set;
}

LoadedTemplates loadOutreachTemplates(const std::optional<Json>& stored) {
  LoadedTemplates out;
  // Set before any check, so that both early returns below hand back a usable set. Nothing stored,
  // or a stored null, is not an error.
  out.templates.templates = builtInTemplates();
  if (!stored || stored->is_null()) return out;
  OutreachTemplateSet set;
  schema::Context ctx;
  // One reported issue rejects the stored set as a whole; the templates in it that did read are
  // not mixed with the built-in ones.
  if (!stored->is_object() || !parseOutreachTemplateSet(*stored, set, ctx) || !ctx.issues.empty()) {
    out.error =
        "Your saved message templates could not be read, so the app\u2019s own wording is shown below instead. "
        "Nothing has been overwritten \u2014 your file is still as it was.";
    return out;
  }
  for (const OutreachTemplate& t : builtInTemplates()) {
    // Only the id is compared, so a stored template with edited wording stands in for the built-in
    // one. A built-in template deleted from the stored set comes back on the next load.
    const bool held = std::any_of(set.templates.begin(), set.templates.end(),
                                  [&](const OutreachTemplate& s) { return s.id == t.id; });
    if (!held) set.templates.push_back(t);
  }
  out.templates = std::move(set);
  return out;
}

bool isTemplateComplete(const FilledText& filled) { return filled.missing.empty() && filled.unknown.empty(); }

std::vector<std::string> findingTitles(const std::vector<health::Finding>& findings,
                                       const std::optional<std::string>& code) {
  std::vector<std::string> out;
  for (const health::Finding& f : findings) {
    // Asking for a code overrides the severity filter, so even an info finding is returned when
    // its code is the one given.
    const bool wanted = code ? f.code == *code : f.severity != health::FindingSeverity::info;
    if (wanted) addOnce(out, f.title);
  }
  return out;
}

// The first finding with the code decides, and a code that matches none gets the concern wording.
// Both ids must exist in builtInTemplates.
std::string templateForFinding(const std::vector<health::Finding>& findings, std::string_view code) {
  for (const health::Finding& f : findings)
    if (f.code == code)
      return f.severity == health::FindingSeverity::opportunity ? "opening-email" : "one-concern-email";
  return "one-concern-email";
}

std::optional<std::string> lastReviewedDate(const std::vector<std::string>& snapshotIds) {
  std::optional<std::string> latest;
  for (const std::string& id : snapshotIds) {
    // Names that are too short or don't start with a readable date are skipped, so stray folders
    // can't win. With year first and fixed widths, comparing the text compares the dates, and the
    // input order doesn't matter.
    if (id.size() < 10 || !engine::daysBetweenDates("1970-01-01", id.substr(0, 10))) continue;
    if (!latest || id.substr(0, 10) > *latest) latest = id.substr(0, 10);
  }
  return latest;
}

const std::vector<PlaceholderMeaning>& placeholderMeanings() {
  static const std::vector<PlaceholderMeaning> list = {
      {"clientName", "the household\u2019s name as the catalog shows it"},
      {"advisorName", "the agent of contact recorded for the client, else your own display name from App Settings"},
      {"firmName", "your practice\u2019s name, the agency name on its letterhead"},
      {"findingCount", "how many outstanding items the message is about"},
      {"findingList", "the items themselves, one per line, in the app\u2019s own words"},
      {"lastReviewed", "the day of the client\u2019s latest meeting snapshot, or \u201cnot yet\u201d"},
  };
  return list;
}

// Holds a value for each name in outreachPlaceholders, so that a preview filled from it leaves no
// known placeholder open.
const std::map<std::string, std::string>& templateExampleValues() {
  static const std::map<std::string, std::string> values = {
      {"clientName", "Jordan and Casey Lee"},
      {"advisorName", "your name, from App Settings"},
      {"firmName", "your practice"},
      {"findingCount", "2"},
      {"findingList",
       "  \u2022 Money now lasts to 2056, 4 years earlier than when this was last presented.\n"
       "  \u2022 Plan readiness is 71.2, down 3.1 points since this was last presented."},
      {"lastReviewed", "2026-03-04"},
  };
  return values;
}

// This list decides what fillTemplate recognizes. A name absent here is reported as unknown even
// if the values map has an entry for it, so a new placeholder must be added here as well as in
// composeDraft.
const std::vector<std::string>& outreachPlaceholders() {
  static const std::vector<std::string> names = {"clientName",   "advisorName", "firmName",
                                                 "findingCount", "findingList", "lastReviewed"};
  return names;
}

// Works in one pass from left to right and never rescans inserted text, so a client name that
// itself contains "{{firmName}}" stays literal.
FilledText fillTemplate(std::string_view text, const std::map<std::string, std::string>& values) {
  FilledText out;
  const auto& known = outreachPlaceholders();
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 2, "{{") == 0) {
      // Spaces are allowed inside the braces, so "{{ clientName }}" is filled too. Anything that
      // doesn't complete the pattern falls through to the single-character copy below: in
      // "{{{clientName}}" the first brace is copied and the match succeeds one position later.
      std::size_t j = i + 2;
      while (j < text.size() && text[j] == ' ') ++j;
      const std::size_t nameStart = j;
      if (j < text.size() && isLetter(text[j])) {
        while (j < text.size() && isWordChar(text[j])) ++j;
        const std::size_t nameEnd = j;
        while (j < text.size() && text[j] == ' ') ++j;
        if (text.compare(j, 2, "}}") == 0) {
          const std::string name(text.substr(nameStart, nameEnd - nameStart));
          const std::string_view whole = text.substr(i, j + 2 - i);
          if (std::find(known.begin(), known.end(), name) == known.end()) {
            // Unknown and missing placeholders both stay in the text as written, which shows the
            // reader of the draft where the gap is.
            addOnce(out.unknown, name);
            out.text += whole;
          } else if (const auto v = values.find(name); v == values.end() || v->second.empty()) {
            addOnce(out.missing, name);
            out.text += whole;
          } else out.text += v->second;
          i = j + 2;
          continue;
        }
      }
    }
    out.text += text[i++];
  }
  return out;
}

// Always returns the text as far as it could be filled; a non-empty blockedBy is what marks the
// draft as unfit to send.
OutreachDraft composeDraft(const OutreachDraftInput& in) {
  OutreachDraft draft;
  draft.channel = std::string(toString(in.templ.channel));
  const auto block = [&](const std::string& sentence) { addOnce(draft.blockedBy, sentence); };
  if (in.findings.empty())
    block("There is nothing outstanding for this client, so there is nothing to tell them about.");
  std::map<std::string, std::string> values;
  // An empty client name is stored all the same, and fillTemplate then reports it as missing. The
  // count is at least "0", so it never is.
  values["clientName"] = in.clientName;
  values["findingCount"] = std::to_string(in.findings.size());
  std::string list;
  for (const std::string& f : in.findings) list += (list.empty() ? "" : "\n") + std::string("  \u2022 ") + f;
  values["findingList"] = list;
  values["lastReviewed"] = in.lastReviewed ? *in.lastReviewed : "not yet";
  // With no name recorded the key is left out, which blocks the draft only if the template uses
  // that placeholder.
  if (in.advisorName) values["advisorName"] = *in.advisorName;
  if (in.firmName) values["firmName"] = *in.firmName;

  const FilledText body = fillTemplate(in.templ.body, values);
  const FilledText subject = fillTemplate(in.templ.subject, values);
  // Problems in the body are listed before those in the subject. A name that fails in both gives
  // the same sentence twice, and block keeps it once.
  for (const FilledText* filled : {&body, &subject}) {
    for (const std::string& name : filled->missing) {
      if (name == "advisorName") block("No agent of contact is recorded for this client — set one on their page.");
      else if (name == "firmName")
        block("No practice name is recorded in your firm settings, so the signature would end with a blank line.");
      else block("The template uses {{" + name + "}} and there is no value for it.");
    }
    for (const std::string& name : filled->unknown)
      block("The template uses {{" + name + "}}, which this app does not recognize.");
  }
  draft.body = body.text;
  draft.subject = subject.text;
  return draft;
}

std::optional<std::string> mailtoLink(const OutreachDraft& draft) {
  // The limit applies to the body before percent-encoding and leaves out the subject. A body of
  // exactly 1800 units still gets a link.
  if (!draft.blockedBy.empty() || utf16Length(draft.body) > 1800) return std::nullopt;
  std::string out = "mailto:?";
  // Uses plain URI encoding rather than formEncode, because mail programs don't read a plus as a
  // space.
  if (!draft.subject.empty()) out += "subject=" + encodeUriComponent(draft.subject) + "&";
  return out + "body=" + encodeUriComponent(draft.body);
}

std::string csvCell(std::string_view text) {
  if (!text.empty() &&
      (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@' || text[0] == '\t' || text[0] == '\r'))
    return "'" + std::string(text);
  return std::string(text);
}

CalendarExport buildCalendarExport(const CalendarAppointment& a, std::string_view format, std::string_view uid,
                                   std::string_view stamp) {
  // Working out the end date also checks the date, so an unreadable one raises here for every
  // format, including those that don't use the end.
  const std::string start = compact(a.date), end = dayAfter(a.date);
  CalendarExport out;
  if (format == "ics") {
    std::vector<std::string> lines = {"BEGIN:VCALENDAR",
                                      "VERSION:2.0",
                                      "PRODID:-//Vel//Agency//EN",
                                      "CALSCALE:GREGORIAN",
                                      "METHOD:PUBLISH",
                                      "BEGIN:VEVENT",
                                      "UID:" + icsText(uid),
                                      "DTSTAMP:" + std::string(stamp),
                                      "DTSTART;VALUE=DATE:" + start,
                                      "DTEND;VALUE=DATE:" + end,
                                      "SUMMARY:" + icsText(a.title),
                                      "DESCRIPTION:" + icsText(a.description)};
    // The name is a property parameter, not a text value, so it needs the quoting of icsParam
    // instead of the backslashes of icsText.
    if (a.organiserName) lines.push_back("ORGANIZER;CN=" + icsParam(*a.organiserName) + ":MAILTO:");
    for (const char* l : {"TRANSP:TRANSPARENT", "END:VEVENT", "END:VCALENDAR"}) lines.emplace_back(l);
    out.kind = "file";
    out.fileName = fileStem(a.title) + ".ics";
    out.mimeType = "text/calendar";
    // Folding comes after escaping, since escapes lengthen a line, and before the line ending,
    // which doesn't count towards the 75 octets.
    for (const std::string& l : lines) out.contents += fold(l) + "\r\n";
    return out;
  }
  if (format == "csv") {
    // Month first: "2026-03-04" becomes "03/04/2026". Start and end are the same day here, as the
    // end date in this layout is inclusive, unlike DTEND.
    const std::string us = a.date.substr(5, 2) + "/" + a.date.substr(8, 2) + "/" + a.date.substr(0, 4);
    out.kind = "file";
    out.fileName = fileStem(a.title) + ".csv";
    out.mimeType = "text/csv";
    out.contents = "Subject,Start Date,End Date,All day event,Description\r\n" + csvQuoted(a.title) + "," +
                   csvQuoted(us) + "," + csvQuoted(us) + "," + csvQuoted("True") + "," + csvQuoted(a.description);
    return out;
  }
  out.kind = "url";
  if (format == "google")
    out.url =
        "https://calendar.google.com/calendar/render?" +
        query({{"action", "TEMPLATE"}, {"text", a.title}, {"dates", start + "/" + end}, {"details", a.description}});
  else if (format == "outlook")
    out.url = "https://outlook.live.com/calendar/0/deeplink/compose?" + query({{"path", "/calendar/action/compose"},
                                                                               {"rru", "addevent"},
                                                                               {"allday", "true"},
                                                                               {"startdt", a.date},
                                                                               {"enddt", a.date},
                                                                               {"subject", a.title},
                                                                               {"body", a.description}});
  else if (format == "yahoo")
    out.url = "https://calendar.yahoo.com/?" +
              query({{"v", "60"}, {"title", a.title}, {"st", start}, {"dur", "allday"}, {"desc", a.description}});
  else throw Error("There is no calendar format called " + std::string(format) + ".");
  return out;
}

}  // namespace vel::practice
