// What goes to the practice CRM: the canonical hash, a household's payload with its
// refusals, and a sweep finding as a sync event.
#include <gtest/gtest.h>

#include "lib/error.hpp"
#include "practice/crm_payload.hpp"
#include "practice/work_queue.hpp"

namespace vel::practice {
namespace {

TEST(CanonicalJson, SortedByUtf16KeysWithoutWhiteSpace) {
  // U+1F600 sorts after U+FF21 in UTF-8 bytes but before it in UTF-16 code units
  // (its high surrogate is U+D83D), which is the order JavaScript sorts keys in.
  const Json v =
      parseJsonText(R"({"b": [1.5, null, "x"], "a": {"d": true, "c": 1e21}, "\uff21": 1, "\ud83d\ude00": 2})");
  // Keys are sorted at each level while array items keep their order. 1e21 is written as 1e+21, as
  // JavaScript does, and the two non-ASCII keys stay as raw UTF-8 bytes: the first is U+1F600, the
  // second U+FF21.
  EXPECT_EQ(canonicalJson(v),
            "{\"a\":{\"c\":1e+21,\"d\":true},\"b\":[1.5,null,\"x\"],\"\xf0\x9f\x98\x80\":2,\"\xef\xbc\xa1\":1}");
  // The hash is taken over the canonical text, so the order in which keys were written makes no
  // difference.
  EXPECT_EQ(hashPayload(parseJsonText(R"({"b": 1, "a": 2})")), hashPayload(parseJsonText(R"({"a": 2, "b": 1})")));
  // The expected value is the SHA-256 of the two characters {}, with the algorithm's name in
  // front. A change to the canonical text or to the prefix would change it.
  EXPECT_EQ(hashPayload(Json::object()), "sha256:44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a");
}

// Runs of spaces count as one and the outer ones are dropped. A single word becomes the first name
// and leaves the last name empty, and a blank name gives two empty strings.
TEST(SplitPersonName, LastWordIsTheLastName) {
  struct Case {
    const char* name;
    const char* first;
    const char* last;
  } cases[] = {{"  Ada  Mae   Lovelace ", "Ada Mae", "Lovelace"}, {"Cher", "Cher", ""}, {"   ", "", ""}};
  for (const Case& c : cases)
    EXPECT_EQ(splitPersonName(c.name), (std::pair<std::string, std::string>{c.first, c.last}));
}

// Shared by the tests below, which copy it before changing anything. The child and the heir are
// both called Cy and account for one person between them, so these four entries give three people.
const Json kPlan = parseJsonText(R"({
  "meta": {"planName": "Plan", "updatedAt": "2026-02-01T00:00:00.000Z"},
  "individuals": [{"id": "primary", "personId": "p1", "name": "Ada Lovelace", "dateOfBirth": "1960-01-01"},
                  {"id": "spouse", "personId": "p2", "name": "Bo Lovelace", "dateOfBirth": "1961-01-01"}],
  "children": [{"id": "c1", "name": "Cy", "dateOfBirth": "2000-01-01"}],
  "heirs": [{"id": "h1", "name": "Cy", "relationship": "child", "isCharity": false, "dateOfBirth": null}],
  "investments": [{"id": "i1", "description": "Joint brokerage", "bucket": "taxable", "ownedBy": "joint"},
                  {"id": "i2", "description": "Bo's Roth", "bucket": "roth-ira", "ownedBy": "spouse"},
                  {"id": "i3", "description": "Ada's IRA", "bucket": "traditional-ira", "ownedBy": "primary"}]
})");

TEST(BuildClientSyncPayload, HouseholdPeopleAccountsAndKeys) {
  const Json record = parseJsonText(
      R"({"nextReview": "2026-09-01", "meetingNotes": [{"id": "n1", "text": "Met", "createdAt": "2026-01-02"}]})");
  const Json p =
      buildClientSyncPayload({"velc_1", "Lovelace", false, false}, record, kPlan, "plan.velplan.json", "ada");
  // The last part is the plan's updatedAt. Sending a plan whose updatedAt has not moved repeats
  // the key, and a later updatedAt makes a new one.
  EXPECT_EQ(p["idempotencyKey"], "vel:client:velc_1:2026-02-01T00:00:00.000Z");
  // Both flags are false in this call. Setting the first to true, as in the call without a plan
  // below, gives "prospect" instead.
  EXPECT_EQ(p["household"]["lifecycleStatus"], "active");
  ASSERT_EQ(p["people"].size(), 3U);
  EXPECT_EQ(p["people"][0]["firstName"], "Ada");
  EXPECT_EQ(p["people"][1]["householdRole"], "spouse");
  // For the child the flag is left out altogether, not sent as false, so a reader has to treat a
  // missing isPrimary as no.
  EXPECT_FALSE(p["people"][2].contains("isPrimary"));
  // A joint account lists both individuals, the first as primary and the second as joint. Owners
  // are named by personId, such as p1, and not by the plan's own id, such as "primary".
  EXPECT_EQ(p["accounts"][0]["owners"], parseJsonText(R"([{"velPersonId": "p1", "ownershipRole": "primary"},
                                                          {"velPersonId": "p2", "ownershipRole": "joint"}])"));
  // The account's bucket decides this: roth-ira gives tax_free here, and traditional-ira gives
  // tax_deferred below.
  EXPECT_EQ(p["accounts"][1]["taxQualification"], "tax_free");
  EXPECT_EQ(p["accounts"][1]["owners"][0]["velPersonId"], "p2");
  EXPECT_EQ(p["accounts"][2]["taxQualification"], "tax_deferred");
  EXPECT_EQ(p["history"]["notes"][0]["body"], "Met");
  // The hash covers the payload without its key and without the hash itself, so both must be taken
  // out before it can be computed again. Leaving either in would give a different value.
  Json without = p;
  without.erase("idempotencyKey");
  without.erase("payloadHash");
  EXPECT_EQ(p["payloadHash"], hashPayload(without));

  // With neither a record nor a plan the payload is still built: the key ends in "no-plan", the
  // creation time falls back to the start of the Unix epoch, and the list of people is empty.
  const Json none = buildClientSyncPayload({"velc_2", "Prospect", true, false}, nullptr, nullptr, std::nullopt, "ada");
  EXPECT_EQ(none["idempotencyKey"], "vel:client:velc_2:no-plan");
  EXPECT_EQ(none["source"]["createdAt"], "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(none["household"]["lifecycleStatus"], "prospect");
  EXPECT_TRUE(none["people"].empty());
}

TEST(BuildClientSyncPayload, RefusalsNameTheKeyAndItsPath) {
  // Returns the refusal's message, or an empty string when the payload was built. Only Error is
  // caught, so an exception of an unrelated type fails the test instead of passing for a refusal.
  const auto refusal = [](const Json& plan, const Json& record) {
    try {
      buildClientSyncPayload({"velc_1", "Lovelace", false, false}, record, plan, std::nullopt, "ada");
    } catch (const Error& e) { return std::string(e.what()); }
    return std::string();
  };
  Json blank = kPlan;
  // A name of nothing but spaces counts as no name.
  blank["individuals"][1]["name"] = "  ";
  EXPECT_NE(refusal(blank, nullptr).find("Not sending velc_1: someone in this household has no name"),
            std::string::npos);
  // The unchanged plan goes through, so the refusals that follow come from the keys planted in the
  // copies and not from the fixture.
  EXPECT_EQ(refusal(kPlan, nullptr), "");
  // A value copied from a damaged plan or record can smuggle in a key of its own.
  Json heir = kPlan;
  // An object takes the place of plain text. It is copied into the payload whole, which is why the
  // refusal can name a path one level below the relationship.
  heir["heirs"][0]["relationship"] = parseJsonText(R"({"SSN": "123-45-6789"})");
  EXPECT_EQ(refusal(heir, nullptr),
            "Refusing to send velc_1: the payload carries a \"SSN\" at payload.heirs[0].relationship.SSN. Nothing "
            "from a stored login or any credential belongs in a CRM sync.");
  const Json record =
      parseJsonText(R"({"meetingNotes": [{"id": "n1", "text": {"myUserIdField": 1}, "createdAt": "y"}]})");
  // The path follows the payload and not the record: the first entry of meetingNotes is
  // history.notes[0] there, and its text has become body.
  EXPECT_NE(refusal(kPlan, record).find("\"myUserIdField\" at payload.history.notes[0].body.myUserIdField"),
            std::string::npos);
}

TEST(BuildFindingEvent, KeyEvidenceAndHash) {
  SweepSignal row;
  row.signal = "HEADLINE_MONEY_LASTS";
  row.headline = "Money now lasts to 2056, 4 years earlier than when this was last presented.";
  row.before = 2060;
  row.after = 2056;
  row.unit = SweepUnit::year;
  row.overTolerance = true;
  const Json e = buildFindingEvent(
      {"hh-9", "velc_1", "Lovelace", "plan.velplan.json", "Plan", row, "2026-06-01T06:00:00.000Z", "ada"});
  // The parts are separated by NUL characters and percent-encoded, so a NUL shows as %00 and a
  // colon as %3A. Two %00 in a row enclose an empty part.
  const std::string key = "velc_1%00f%3Aplan.velplan.json%00HEADLINE_MONEY_LASTS%00%00none";
  // The evidence is the signal with its before and after values. If money later lasted to 2055,
  // the sourceId would stay the same but the evidence, and with it this key, would change.
  EXPECT_EQ(e["idempotencyKey"], "vel:finding:" + key + ":HEADLINE_MONEY_LASTS|2060|2056");
  EXPECT_EQ(e["source"]["sourceId"], key);
  EXPECT_EQ(e["source"]["evidenceHash"], "HEADLINE_MONEY_LASTS|2060|2056");
  EXPECT_FALSE(e["payload"].contains("overTolerance"));
  Json hashed = e;
  hashed.erase("idempotencyKey");
  hashed.erase("payloadHash");
  EXPECT_EQ(e["payloadHash"], hashPayload(hashed));
}

// The unit keeps its default. The tolerance flag matters most to the callers, since it separates a
// row that may be sent from one that is only counted.
SweepSignal findingRow(const char* signal, std::optional<double> before, std::optional<double> after, bool over) {
  SweepSignal row;
  row.signal = signal;
  row.headline = std::string(signal) + " headline";
  row.before = before;
  row.after = after;
  row.overTolerance = over;
  return row;
}

// A null clientId makes a loose plan, one that belongs to no client. The id and the rows are taken
// by value and moved into the result.
PlanSweepResult sweptPlan(const char* client, std::optional<std::string> clientId, const char* path,
                          std::vector<SweepSignal> rows) {
  PlanSweepResult r;
  r.clientName = client;
  r.clientId = std::move(clientId);
  r.planName = "Plan";
  r.planPath = path;
  r.rows = std::move(rows);
  r.noBaseline = false;
  r.fromCache = false;
  return r;
}

// Lovelace's seven rows split up as three sent, one below tolerance and two held back.
// SOMETHING_WITHOUT_NUMBERS turns up in none of these, while CONNECT_SNAPSHOT_UNREADABLE is sent
// although it has no numbers either.
TEST(PlanFindingSends, SendsCountsHoldsBackAndNamesUnlinkedClientsOnce) {
  const std::vector<PlanSweepResult> plans = {
      sweptPlan(
          "Lovelace", "velc_1", "/book/Lovelace/retire.velplan.json",
          {findingRow("CONNECT_SNAPSHOT_UNREADABLE", std::nullopt, std::nullopt, true),
           findingRow("HEADLINE_MONEY_LASTS", 2060, 2056, true), findingRow("HEADLINE_READINESS", 74.3, 71.2, false),
           findingRow("FLOWTHRU_SEED_DRIFT", std::nullopt, std::nullopt, true),
           findingRow("RECOMMENDED_STRATEGY_STALE", std::nullopt, std::nullopt, true),
           findingRow("SOMETHING_WITHOUT_NUMBERS", std::nullopt, std::nullopt, true),
           findingRow("SS_CLAIM_WINDOW_NEAR", std::nullopt, 62, true)}),
      // Not in the CRM: named once for both plans, and its rows neither sent nor counted.
      sweptPlan("Babbage", "velc_2", "/book/Babbage/a.velplan.json",
                {findingRow("HEADLINE_MONEY_LASTS", 2050, 2048, true), findingRow("RAIL_PROXIMITY", {}, 0.9, false)}),
      sweptPlan("Babbage", "velc_2", "/book/Babbage/b.velplan.json", {}),
      // A loose plan has no client to link.
      sweptPlan("Loose", std::nullopt, "loose.velplan.json", {findingRow("HEADLINE_MONEY_LASTS", 2050, 2049, true)}),
  };
  // The map leads from client id to CRM household. velc_3 is linked but has no swept plan, so it
  // adds nothing to the result.
  const FindingSendPlan out =
      planFindingSends(plans, {{"velc_1", "hh-9"}, {"velc_3", "hh-3"}}, "2026-06-01T06:00:00.000Z", "ada");

  std::vector<std::string> sent;
  for (const Json& e : out.events) {
    EXPECT_EQ(e["crmHouseholdId"], "hh-9");
    // The hint is the file name alone; the folders in front of it are not passed on.
    EXPECT_EQ(e["source"]["planPathHint"], "retire.velplan.json");
    EXPECT_EQ(e["source"]["createdBy"], "ada");
    sent.push_back(e["payload"]["signal"].get<std::string>());
  }
  EXPECT_EQ(sent,
            (std::vector<std::string>{"CONNECT_SNAPSHOT_UNREADABLE", "HEADLINE_MONEY_LASTS", "SS_CLAIM_WINDOW_NEAR"}));
  // This one is HEADLINE_READINESS, from 74.3 to 71.2. Babbage's RAIL_PROXIMITY is below tolerance
  // too and would make it two if unlinked clients were counted.
  EXPECT_EQ(out.belowTolerance, 1);
  // The loose plan is not listed here, although its finding is not sent either.
  EXPECT_EQ(out.notLinked, std::vector<std::string>{"Babbage"});
  // Held-back rows keep the order in which the plan listed them, and each names its client and
  // signal.
  ASSERT_EQ(out.heldBack.size(), 2U);
  EXPECT_EQ(out.heldBack[0].signal, "FLOWTHRU_SEED_DRIFT");
  EXPECT_EQ(out.heldBack[0].clientName, "Lovelace");
  EXPECT_EQ(out.heldBack[1].signal, "RECOMMENDED_STRATEGY_STALE");
  EXPECT_FALSE(out.heldBack[1].reason.empty());
}

}  // namespace
}  // namespace vel::practice
