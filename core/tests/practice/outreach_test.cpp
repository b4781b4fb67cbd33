// Outreach drafts from templates, the mail link and the calendar entries, with the
// iCalendar text escaped and folded so that no value can break a line or a property.
#include <gtest/gtest.h>

#include "lib/error.hpp"
#include "practice/outreach.hpp"

namespace vel::practice {
namespace {

TEST(FillTemplate, KnownMissingAndUnknownPlaceholders) {
  const FilledText f = fillTemplate("Dear {{ clientName }}, {{client_name}} {{firmName}} {{clientName}} {{ 9x }}",
                                    {{"clientName", "Ng"}, {"firmName", ""}});
  EXPECT_EQ(f.text, "Dear Ng, {{client_name}} {{firmName}} Ng {{ 9x }}");
  EXPECT_EQ(f.missing, std::vector<std::string>{"firmName"});
  EXPECT_EQ(f.unknown, std::vector<std::string>{"client_name"});
}

TEST(ComposeDraft, BlockedDraftsSayWhy) {
  const OutreachTemplate email{
      "email", "For {{clientName}}",
      "Dear {{clientName}},\n{{findingList}}\n{{lastReviewed}}\n{{advisorName}}\n{{firmName}}"};
  OutreachDraftInput in{email,        "Ng",         "Sam",
                        "North Star", std::nullopt, {"Money now lasts to 2056.", "Readiness fell."}};
  const OutreachDraft ok = composeDraft(in);
  EXPECT_TRUE(ok.blockedBy.empty());
  EXPECT_EQ(ok.subject, "For Ng");
  EXPECT_EQ(ok.body, "Dear Ng,\n  \u2022 Money now lasts to 2056.\n  \u2022 Readiness fell.\nnot yet\nSam\nNorth Star");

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
  EXPECT_FALSE(mailtoLink(blocked));
}

TEST(MailtoLink, EncodedAndLimitedTo1800Characters) {
  OutreachDraft d{"A & B", "Hi there", "email", {}};
  EXPECT_EQ(mailtoLink(d), "mailto:?subject=A%20%26%20B&body=Hi%20there");
  d.subject.clear();
  d.body = std::string(1799, 'x') + "\u00e9";  // 1,800 characters, 1,801 bytes
  EXPECT_TRUE(mailtoLink(d));
  d.body += "x";
  EXPECT_FALSE(mailtoLink(d));
}

TEST(CalendarExport, IcsEscapesFoldsAndQuotesTheOrganiser) {
  const CalendarAppointment a{
      "2026-12-31", "Review: A & B, Jr.",
      "\u2022 First; second\r\n\u2022 Third\rfourth\x01" + std::string(60, 'x') + "\u00e9\u00e9\u00e9",
      "Sam \"the\" Planner"};
  const CalendarExport ics = buildCalendarExport(a, "ics", "vel-velc_1-2026-12-31", "20261201T090000Z");
  EXPECT_EQ(ics.fileName, "Review-A-B-Jr.ics");
  EXPECT_EQ(ics.mimeType, "text/calendar");
  EXPECT_NE(ics.contents.find("\r\nSUMMARY:Review: A & B\\, Jr.\r\n"), std::string::npos);
  EXPECT_NE(ics.contents.find("DTSTART;VALUE=DATE:20261231\r\nDTEND;VALUE=DATE:20270101\r\n"), std::string::npos);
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
      EXPECT_NE(static_cast<unsigned char>(line[1]) & 0xC0, 0x80) << line;
      unfolded += line.substr(1);
    } else unfolded += (unfolded.empty() ? "" : "\n") + line;
    start = end + 2;
  }
  EXPECT_NE(unfolded.find("DESCRIPTION:\u2022 First\\; second\\n\u2022 Third\\nfourth " + std::string(60, 'x') +
                          "\u00e9\u00e9\u00e9\n"),
            std::string::npos);
  EXPECT_EQ(ics.contents.substr(ics.contents.size() - 15), "END:VCALENDAR\r\n");
}

TEST(CalendarExport, CsvAndComposeAddresses) {
  const CalendarAppointment a{"2026-03-04", "Review: Ng", "=HYPERLINK(\"x\")", std::nullopt};
  const CalendarExport csv = buildCalendarExport(a, "csv", "u", "s");
  EXPECT_EQ(csv.fileName, "Review-Ng.csv");
  EXPECT_EQ(csv.contents,
            "Subject,Start Date,End Date,All day event,Description\r\n\"Review: Ng\",\"03/04/2026\","
            "\"03/04/2026\",\"True\",\"'=HYPERLINK(\"\"x\"\")\"");
  EXPECT_EQ(buildCalendarExport(a, "google", "u", "s").url,
            "https://calendar.google.com/calendar/render?action=TEMPLATE&text=Review%3A+Ng&dates=20260304%2F20260305"
            "&details=%3DHYPERLINK%28%22x%22%29");
  const std::string outlook = buildCalendarExport(a, "outlook", "u", "s").url;
  EXPECT_NE(outlook.find("&startdt=2026-03-04&enddt=2026-03-04&"), std::string::npos);
  EXPECT_EQ(
      outlook.rfind("https://outlook.live.com/calendar/0/deeplink/compose?path=%2Fcalendar%2Faction%2Fcompose", 0), 0U);
  EXPECT_NE(buildCalendarExport(a, "yahoo", "u", "s").url.find("&st=20260304&dur=allday&"), std::string::npos);
  EXPECT_THROW(buildCalendarExport(a, "fax", "u", "s"), Error);
  EXPECT_THROW(buildCalendarExport({"2026-02-30", "t", "d", std::nullopt}, "ics", "u", "s"), Error);
}

}  // namespace
}  // namespace vel::practice
