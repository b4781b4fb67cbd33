// A household's CRM links and what a meeting sends: the items, their keys and source
// lines, and the sent keys a link keeps.
#include <gtest/gtest.h>

#include "practice/crm_link.hpp"

namespace vel::practice {
namespace {

// The title and summary are built from the id, so an expected string such as "Pin p2" shows which
// pin an operation came from. Everything else but the audience is the same for each pin.
MeetingPin pin(const std::string& id, PinAudience audience) {
  MeetingPin p;
  p.id = id;
  p.featureId = "spending-guardrails";
  p.route = "/spending-guardrails";
  p.title = "Pin " + id;
  p.summary = "Summary " + id;
  p.audience = audience;
  p.createdAt = "2026-12-01T09:00:00Z";
  return p;
}

// Holds one pin for each of three audiences, an open and a finished agenda item, and a review
// date, so one input meets both filters and yields notes, a task and an event.
CrmMeetingInput meeting() {
  CrmMeetingInput in;
  in.clientId = "/book/Lee";
  in.clientName = "Lee";
  in.planName = "Base";
  in.planPath = "/book/Lee/base.velplan.json";
  in.snapshotId = "2026-12-01_0900";
  in.createdBy = "pat";
  in.createdAt = "2026-12-17T10:00:00Z";
  in.pins = {pin("p1", PinAudience::advisor_only), pin("p2", PinAudience::client_facing),
             pin("p3", PinAudience::packet_eligible)};
  AgendaItem open, done;
  open.id = "a1";
  open.text = "Call the custodian";
  done.id = "a2";
  done.text = "Done already";
  done.done = true;
  in.agenda = {open, done};
  in.nextReview = "2027-03-01";
  return in;
}

TEST(CrmMeetingOperations, ClientPinsOpenAgendaAndTheReviewWithKeysAndSources) {
  const auto ops = crmMeetingOperations(meeting());
  // Two pins, one agenda item and one review date make the four, in that order. The assertion ends
  // the test on a wrong count, because the indexing below would otherwise run past the end.
  ASSERT_EQ(ops.size(), 4U);  // the advisor-only pin and the done item stay behind
  EXPECT_EQ(ops[0].kind, CrmOperationKind::note);
  EXPECT_EQ(ops[0].title, "Vel meeting item: Pin p2");
  // The key joins the client id, the item type, the item's own id, the snapshot and the operation
  // kind, so the same pin taken from another snapshot gets another key.
  EXPECT_EQ(ops[0].key, "vel:/book/Lee:meeting-pin:p2:2026-12-01_0900:note");
  EXPECT_EQ(ops[0].body,
            "Summary p2\n\nVel source\nClient: Lee (/book/Lee)\nPlan: Base\nSnapshot: 2026-12-01_0900\nFeature: "
            "spending-guardrails\nRoute: /spending-guardrails\nCreated by: pat\nCreated at: 2026-12-17T10:00:00Z");
  EXPECT_EQ(ops[1].title, "Vel meeting item: Pin p3");
  EXPECT_EQ(ops[2].kind, CrmOperationKind::task);
  EXPECT_EQ(ops[2].title, "Vel follow-up: Call the custodian");
  // The agenda item is given no date of its own here. The due date matches the meeting's
  // nextReview, and it disappears below once that is cleared.
  EXPECT_EQ(ops[2].dueDate, "2027-03-01");
  EXPECT_EQ(ops[3].kind, CrmOperationKind::event);
  // A review date has no id of its own, so "none" fills that place in the key.
  EXPECT_EQ(ops[3].key, "vel:/book/Lee:review-date:none:2026-12-01_0900:event");
  EXPECT_EQ(ops[3].title, "Vel review: Lee");
  EXPECT_EQ(ops[3].startsOn, "2027-03-01");
  EXPECT_TRUE(ops[3].body.starts_with("Review the Vel plan for Lee.\nPlan: Base\n\nVel source\n"));

  CrmMeetingInput bare = meeting();
  bare.snapshotId = std::nullopt;
  bare.createdBy = std::nullopt;
  bare.nextReview = std::nullopt;
  bare.pins = {pin("p1", PinAudience::advisor_only)};
  const auto few = crmMeetingOperations(bare);
  ASSERT_EQ(few.size(), 1U);
  // Without a snapshot the key carries "no-snapshot" in its place, so the number of parts stays
  // the same.
  EXPECT_EQ(few[0].key, "vel:/book/Lee:agenda-item:a1:no-snapshot:task");
  EXPECT_FALSE(few[0].dueDate.has_value());
  // An absent value takes its whole source line with it, label included.
  EXPECT_EQ(few[0].body.find("Snapshot:"), std::string::npos);
  EXPECT_EQ(few[0].body.find("Created by:"), std::string::npos);
}

TEST(CrmLinks, OneLinkPerProviderAndTheNewest200SentKeys) {
  const Json stored = Json::array({
      {{"provider", "wealthbox"}, {"remoteContactId", "1"}, {"remoteDisplayName", "Lee"}, {"linkedAt", "t"}},
      {{"provider", "wealthbox"}, {"remoteContactId", "2"}, {"remoteDisplayName", "Lee 2"}, {"linkedAt", "t"}},
      {{"provider", "redtail"}, {"remoteDisplayName", "  "}, {"linkedAt", "t"}},
      {{"provider", "salesforce"}, {"remoteDisplayName", "X"}, {"linkedAt", "t"}},
      "junk",
  });
  std::vector<CrmLink> links = crmLinksOf(stored);
  ASSERT_EQ(links.size(), 1U);
  // When stored links are read, the first one for a provider wins. withCrmLink below works the
  // other way round: the link passed in replaces the one held.
  EXPECT_EQ(*links[0].remoteContactId.value(), "1");
  EXPECT_TRUE(crmLinksOf(Json("not a list")).empty());

  std::vector<std::string> keys;
  // The keys run from k0 to k200, one more than a link keeps.
  for (int i = 0; i < 201; ++i) keys.push_back("k" + std::to_string(i));
  links = recordCrmSent(links, CrmLinkProvider::wealthbox, keys, "2026-12-17T10:00:00Z");
  // This reference points into links, which is assigned again below, so it must not be read after
  // that.
  const std::vector<std::string>& sent = *links[0].sentKeys.value();
  ASSERT_EQ(sent.size(), 200U);
  EXPECT_EQ(sent.front(), "k1");  // the 201st pushed the oldest out
  EXPECT_EQ(*links[0].lastOutboundSyncAt.value(), "2026-12-17T10:00:00Z");
  // The link now holds k1 to k200, so both of these keys are already in it.
  links = recordCrmSent(links, CrmLinkProvider::wealthbox, {"k5", "k200"}, "later");
  EXPECT_EQ(links[0].sentKeys.value()->size(), 200U);  // repeats are not added again

  CrmLink other;
  other.provider = CrmLinkProvider::wealthbox;
  other.remoteDisplayName = "Lee Again";
  other.linkedAt = "t2";
  links = withCrmLink(links, other);
  ASSERT_EQ(links.size(), 1U);
  EXPECT_EQ(links[0].remoteDisplayName, "Lee Again");
  EXPECT_TRUE(withoutCrmLink(links, CrmLinkProvider::wealthbox).empty());
}

}  // namespace
}  // namespace vel::practice
