// Outreach drafts from templates, the mail link and the calendar entries, with the
// iCalendar text escaped and folded so that no value can break a line or a property.
#include <gtest/gtest.h>

#include "lib/error.hpp"
#include "lib/json.hpp"
#include "practice/outreach.hpp"

namespace vel::practice {
namespace {

// Follows an outreach message from template to hand-over. Placeholders are filled, a draft is
// composed with the reasons that block it, and the draft becomes a mail link; appointments
// separately become a calendar file or a web address. Other tests cover where the input comes
// from: stored or built-in templates, finding titles and the last review date. Expected texts are
// exact, since the escaping, the folding and the order of the blocking sentences are the behavior
// under test.
TEST(FillTemplate, KnownMissingAndUnknownPlaceholders) {
  // Spaces inside the braces are accepted, and a name with no entry is reported as unknown. An
  // entry with an empty value is reported as missing instead. Both stay in the text as written.
  // "9x" starts with a digit, so it is not read as a placeholder at all: it stays and is not
  // reported.
  const FilledText f = fillTemplate("Dear {{ clientName }}, {{client_name}} {{firmName}} {{clientName}} {{ 9x }}",
                                    {{"clientName", "Ng"}, {"firmName", ""}});
  EXPECT_EQ(f.text, "Dear Ng, {{client_name}} {{firmName}} Ng {{ 9x }}");
  EXPECT_EQ(f.missing, std::vector<std::string>{"firmName"});
  EXPECT_EQ(f.unknown, std::vector<std::string>{"client_name"});
}

TEST(ComposeDraft, BlockedDraftsSayWhy) {
  const OutreachTemplate email{
      "t", "T", OutreachChannel::email, "For {{clientName}}",
      "Dear {{clientName}},\n{{findingList}}\n{{lastReviewed}}\n{{advisorName}}\n{{firmName}}"};
  // The empty value is the last review date. It does not block the draft: the body says "not yet"
  // in its place.
  OutreachDraftInput in{email,        "Ng",         "Sam",
                        "North Star", std::nullopt, {"Money now lasts to 2056.", "Readiness fell."}};
  const OutreachDraft ok = composeDraft(in);
  EXPECT_TRUE(ok.blockedBy.empty());
  EXPECT_EQ(ok.subject, "For Ng");
  // Each finding becomes its own indented bullet line in place of the single placeholder.
  EXPECT_EQ(ok.body, "Dear Ng,\n  \u2022 Money now lasts to 2056.\n  \u2022 Readiness fell.\nnot yet\nSam\nNorth Star");

  // Breaks three things at once to fix the order of the sentences. The empty findings list
  // accounts for two of them, the general one and the one for its placeholder, while the absent
  // advisor gets a sentence of its own instead of the placeholder wording.
  in.advisorName.reset();
  in.findings.clear();
  in.templ.subject = "{{client_name}}";
  const OutreachDraft blocked = composeDraft(in);
  EXPECT_EQ(
      blocked.blockedBy,
      (std::vector<std::string>{"There is nothing outstanding for this client, so there is nothing to tell them about.",
                                "The template uses {{findingList}} and there is no value for it.",
                                "No agent of contact is recorded for this client — set one on their page.",
                                "The template uses {{client_name}}, which this app does not recognize."}));
  // A draft with any blocking reason gets no link, so it cannot be sent half filled.
  EXPECT_FALSE(mailtoLink(blocked));
}

TEST(MailtoLink, EncodedAndLimitedTo1800Characters) {
  OutreachDraft d{"A & B", "Hi there", "email", {}};
  EXPECT_EQ(mailtoLink(d), "mailto:?subject=A%20%26%20B&body=Hi%20there");
  d.subject.clear();
  // The limit is measured on the text before encoding: the accented letter alone grows to six
  // characters in the link, and this draft is still accepted.
  d.body = std::string(1799, 'x') + "\u00e9";  // 1,800 characters, 1,801 bytes
  EXPECT_TRUE(mailtoLink(d));
  d.body += "x";
  EXPECT_FALSE(mailtoLink(d));
}

TEST(CalendarExport, IcsEscapesFoldsAndQuotesTheOrganiser) {
  // The date is the last day of a year, so the exclusive end date must roll into 2027. The
  // description mixes CRLF, a lone CR and a control character, and its long tail pushes the
  // accented letters into the region where lines fold.
  const CalendarAppointment a{
      "2026-12-31", "Review: A & B, Jr.",
      "\u2022 First; second\r\n\u2022 Third\rfourth\x01" + std::string(60, 'x') + "\u00e9\u00e9\u00e9",
      "Sam \"the\" Planner"};
  const CalendarExport ics = buildCalendarExport(a, "ics", "vel-velc_1-2026-12-31", "20261201T090000Z");
  // Runs of spaces and punctuation collapse into one hyphen, and none is left at the end.
  EXPECT_EQ(ics.fileName, "Review-A-B-Jr.ics");
  EXPECT_EQ(ics.mimeType, "text/calendar");
  // In a text value the comma is escaped but the colon is not.
  EXPECT_NE(ics.contents.find("\r\nSUMMARY:Review: A & B\\, Jr.\r\n"), std::string::npos);
  EXPECT_NE(ics.contents.find("DTSTART;VALUE=DATE:20261231\r\nDTEND;VALUE=DATE:20270101\r\n"), std::string::npos);
  // A quoted parameter cannot contain a double quote, so each one is written as ^' under the caret
  // encoding of RFC 6868.
  EXPECT_NE(ics.contents.find("ORGANIZER;CN=\"Sam ^'the^' Planner\":MAILTO:\r\n"), std::string::npos);
  // Every physical line is at most 75 octets, starts a property or continues one with a
  // space, and no fold splits a UTF-8 sequence.
  std::string unfolded;
  std::size_t start = 0;
  while (start < ics.contents.size()) {
    const std::size_t end = ics.contents.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string line = ics.contents.substr(start, end - start);
    EXPECT_LE(line.size(), 75U) << line;
    EXPECT_EQ(line.find('\r'), std::string::npos);
    EXPECT_EQ(line.find('\x01'), std::string::npos);
    ASSERT_FALSE(line.empty());
    if (line[0] == ' ') {
      // Bytes of the form 10xxxxxx continue a UTF-8 character; one right after the fold's space
      // would mean the character was cut in two.
      EXPECT_NE(static_cast<unsigned char>(line[1]) & 0xC0, 0x80) << line;
      // Undoes the fold by dropping the one leading space, so the description can be compared
      // whole wherever the folds fell.
      unfolded += line.substr(1);
    } else unfolded += (unfolded.empty() ? "" : "\n") + line;
    start = end + 2;
  }
  // CRLF and the lone CR both become an escaped \n, and the control character has turned into a
  // space.
  EXPECT_NE(unfolded.find("DESCRIPTION:\u2022 First\\; second\\n\u2022 Third\\nfourth " + std::string(60, 'x') +
                          "\u00e9\u00e9\u00e9\n"),
            std::string::npos);
  // The 13 characters of the closing line plus its CRLF make 15.
  EXPECT_EQ(ics.contents.substr(ics.contents.size() - 15), "END:VCALENDAR\r\n");
}

TEST(CalendarExport, CsvAndComposeAddresses) {
  // A description that begins like a spreadsheet formula, to show which formats change it.
  const CalendarAppointment a{"2026-03-04", "Review: Ng", "=HYPERLINK(\"x\")", std::nullopt};
  const CalendarExport csv = buildCalendarExport(a, "csv", "u", "s");
  EXPECT_EQ(csv.fileName, "Review-Ng.csv");
  // The apostrophe in front makes a spreadsheet take the cell as text, and quotes inside a field
  // are doubled. The web addresses below carry the description without that apostrophe.
  EXPECT_EQ(csv.contents,
            "Subject,Start Date,End Date,All day event,Description\r\n\"Review: Ng\",\"03/04/2026\","
            "\"03/04/2026\",\"True\",\"'=HYPERLINK(\"\"x\"\")\"");
  // Google's end date is exclusive, so a one-day entry runs from the 4th to the 5th; the CSV and
  // Outlook forms repeat the same day.
  EXPECT_EQ(buildCalendarExport(a, "google", "u", "s").url,
            "https://calendar.google.com/calendar/render?action=TEMPLATE&text=Review%3A+Ng&dates=20260304%2F20260305"
            "&details=%3DHYPERLINK%28%22x%22%29");
  const std::string outlook = buildCalendarExport(a, "outlook", "u", "s").url;
  EXPECT_NE(outlook.find("&startdt=2026-03-04&enddt=2026-03-04&"), std::string::npos);
  EXPECT_EQ(
      outlook.rfind("https://outlook.live.com/calendar/0/deeplink/compose?path=%2Fcalendar%2Faction%2Fcompose", 0), 0U);
  EXPECT_NE(buildCalendarExport(a, "yahoo", "u", "s").url.find("&st=20260304&dur=allday&"), std::string::npos);
  EXPECT_THROW(buildCalendarExport(a, "fax", "u", "s"), Error);
  // February 30 has the right shape but is no real date, and it must throw, not roll over into
  // March.
  EXPECT_THROW(buildCalendarExport({"2026-02-30", "t", "d", std::nullopt}, "ics", "u", "s"), Error);
}

// Keeps the order of the set, so the comparisons below check position as well as membership.
std::vector<std::string> idsOf(const OutreachTemplateSet& set) {
  std::vector<std::string> ids;
  for (const OutreachTemplate& t : set.templates) ids.push_back(t.id);
  return ids;
}

TEST(LoadOutreachTemplates, StoredSetsKeepTheirOwnAndGainNewBuiltIns) {
  const std::vector<std::string> builtIn = {"review-due-email", "review-due-sms", "one-concern-email", "opening-email",
                                            "annual-review-email"};
  // The first template has no subject, which is allowed and loads as an empty one. The second
  // reuses a built-in id and so takes that template's place.
  const Json own = Json::parse(R"({"version": 1, "templates": [
      {"id": "mine", "label": "Mine", "channel": "sms", "body": "Hi {{clientName}}"},
      {"id": "opening-email", "label": "Ours", "channel": "email", "subject": "S", "body": "B"}]})");
  struct Case {
    const char* name;
    std::optional<Json> stored;
    std::vector<std::string> ids;
    bool error;
  };
  // Stored templates come first in their own order, followed by the built-ins whose ids they do
  // not use: 2 stored and 4 of the 5 built-ins make 6. Nothing stored, null and an empty set are
  // all normal. One bad template or a wrong version rejects the whole stored set, and the
  // built-ins are returned together with an error.
  const std::vector<Case> cases = {
      {"nothing stored", std::nullopt, builtIn, false},
      {"null", Json(nullptr), builtIn, false},
      {"two of its own, one replacing a built-in",
       own,
       {"mine", "opening-email", "review-due-email", "review-due-sms", "one-concern-email", "annual-review-email"},
       false},
      {"empty set", Json::parse(R"({"version": 1, "templates": []})"), builtIn, false},
      {"version 2", Json::parse(R"({"version": 2, "templates": []})"), builtIn, true},
      {"no version", Json::parse(R"({"templates": []})"), builtIn, true},
      {"unknown channel",
       Json::parse(R"({"version": 1, "templates": [{"id": "a", "label": "A", "channel": "fax", "body": "B"}]})"),
       builtIn, true},
      {"empty body",
       Json::parse(R"({"version": 1, "templates": [{"id": "a", "label": "A", "channel": "sms", "body": ""}]})"),
       builtIn, true},
      {"a list", Json::parse("[]"), builtIn, true},
  };
  for (const Case& c : cases) {
    const LoadedTemplates loaded = loadOutreachTemplates(c.stored);
    EXPECT_EQ(idsOf(loaded.templates), c.ids) << c.name;
    EXPECT_EQ(loaded.error.has_value(), c.error) << c.name;
  }
  const LoadedTemplates mine = loadOutreachTemplates(own);
  EXPECT_EQ(mine.templates.templates[0].subject, "");  // the default filled in
  EXPECT_EQ(mine.templates.templates[1].label, "Ours");
  EXPECT_EQ(*loadOutreachTemplates(Json::parse("7")).error,
            "Your saved message templates could not be read, so the app\u2019s own wording is shown below instead. "
            "Nothing has been overwritten \u2014 your file is still as it was.");
}

TEST(BuiltInTemplates, ComposeWithEveryValueAndSayWhoIsMissing) {
  // Leaves only the two names open, so a blocked draft below can be traced to the one that was
  // withheld.
  const auto draftOf = [](const OutreachTemplate& t, std::optional<std::string> advisor,
                          std::optional<std::string> firm) {
    return composeDraft({t, "Ng", std::move(advisor), std::move(firm), "2026-03-04", {"Money now lasts to 2056."}});
  };
  for (const OutreachTemplate& t : builtInTemplates()) {
    const OutreachDraft full = draftOf(t, "Sam", "North Star");
    EXPECT_TRUE(full.blockedBy.empty()) << t.id;
    // No braces may remain, which shows that the built-in texts use only placeholders the composer
    // can fill.
    EXPECT_EQ(full.body.find("{{"), std::string::npos) << t.id;
    EXPECT_EQ(full.channel, t.id == "review-due-sms" ? "sms" : "email");
    EXPECT_EQ(full.body.find('\r'), std::string::npos) << t.id;
    // Nobody to sign: every template refuses with the agent sentence.
    EXPECT_EQ(draftOf(t, std::nullopt, "North Star").blockedBy,
              std::vector<std::string>{"No agent of contact is recorded for this client — set one on their page."})
        << t.id;
    // The text message needs only the client's and the signer's names.
    EXPECT_EQ(draftOf(t, "Sam", std::nullopt).blockedBy.empty(), t.id == "review-due-sms") << t.id;
  }
  // Index 4 is annual-review-email, the last id in the built-in order listed in the test above;
  // reordering the built-ins breaks this line.
  const OutreachDraft annual = draftOf(builtInTemplates()[4], "Sam", "North Star");
  EXPECT_NE(annual.body.find("the last time was 2026-03-04"), std::string::npos);
  EXPECT_EQ(annual.subject, "Time for your annual review");
}

TEST(FindingTitles, ByCodeOrEveryFindingThatIsNotANote) {
  const auto finding = [](const char* code, health::FindingSeverity severity, const char* title) {
    health::Finding f;
    f.code = code;
    f.severity = severity;
    f.title = title;
    return f;
  };
  using S = health::FindingSeverity;
  // The shortfall appears twice with the same title and must be listed once. The info finding is
  // left out when no code is given, but asking for its code still returns it.
  const std::vector<health::Finding> findings = {
      finding("ROTH_ROOM", S::opportunity, "Room to convert this year"),
      finding("NOTE", S::info, "A note"),
      finding("SHORTFALL", S::critical, "Money runs out in 2051"),
      finding("SHORTFALL", S::critical, "Money runs out in 2051"),
      finding("RMD", S::warning, "A required withdrawal is due"),
  };
  EXPECT_EQ(findingTitles(findings, std::nullopt),
            (std::vector<std::string>{"Room to convert this year", "Money runs out in 2051",
                                      "A required withdrawal is due"}));
  EXPECT_EQ(findingTitles(findings, "NOTE"), std::vector<std::string>{"A note"});
  EXPECT_TRUE(findingTitles(findings, "GONE").empty());
  // The template follows the kind of finding: an opportunity gets the opening message, a critical
  // one the message about a concern.
  EXPECT_EQ(templateForFinding(findings, "ROTH_ROOM"), "opening-email");
  EXPECT_EQ(templateForFinding(findings, "SHORTFALL"), "one-concern-email");
}

TEST(LastReviewedDate, TheDayOfTheLatestSnapshot) {
  // The list is not in date order and one name has an extra suffix. The entry with month 13 would
  // sort last as text, so it has to be rejected as a date for November 2 to win.
  EXPECT_EQ(lastReviewedDate({"2026-03-04-0930", "2026-11-02-1015-2", "2025-12-31-2359", "notes", "2026-13-01-0000"}),
            "2026-11-02");
  EXPECT_FALSE(lastReviewedDate({}));
  EXPECT_FALSE(lastReviewedDate({"notes"}));
}

TEST(CalendarExport, FoldsNeverSplitACharacterOfFourOctets) {
  // "SUMMARY:" and 66 letters fill 74 octets, so the emoji's four octets straddle the
  // 75th: the fold must come before it.
  const std::string title = std::string(66, 'x') + "\U0001F600" + std::string(80, 'y');
  const std::string ics = buildCalendarExport({"2026-03-04", title, "d", std::nullopt}, "ics", "u", "s").contents;
  const std::size_t at = ics.find("SUMMARY:");
  ASSERT_NE(at, std::string::npos);
  const std::size_t firstEnd = ics.find("\r\n", at);
  // The line stops at 74 octets, one short of the limit, because the next character does not fit
  // whole.
  EXPECT_EQ(ics.substr(at, firstEnd - at), "SUMMARY:" + std::string(66, 'x'));
  // Seven octets: the CRLF, the space that marks a continuation, and the four of the emoji.
  EXPECT_EQ(ics.substr(firstEnd, 7), "\r\n \U0001F600");
}

}  // namespace
}  // namespace vel::practice
