// The Practice Worklist: which list each client and plan lands in, the review dates
// counted in UTC days, the demo practice, the plans saved under superseded tables and
// the openings after a sweep.
#include <gtest/gtest.h>

#include "practice/examples.hpp"
#include "practice/worklist.hpp"

namespace vel::practice {
namespace {

// Builders make findings, plans and clients with just the fields a case needs, and the tests pass
// them to classifyPlanFindings, buildWorklist, hasWork and mergeOpenings and check which rows come
// back. Findings reach a client's plan through its path, so the path built by plan() has to equal
// the key used in the findings maps. The inputs to buildWorklist fix today at 2026-03-10, which
// keeps the expected day counts constant. List sizes are asserted before rows are indexed, because
// an EXPECT would let the test run on into a missing row.
health::Finding finding(std::string code, health::FindingSeverity severity, std::optional<std::string> area = {}) {
  health::Finding f;
  f.code = std::move(code);
  f.severity = severity;
  f.title = f.code;
  f.unansweredArea = std::move(area);
  return f;
}

// The path is the directory plus the file name, so "/book/Lee" and "Gaps" give
// "/book/Lee/Gaps.velplan.json". Leaving out the fingerprint makes a plan that carries no stamp of
// the tables it was saved under.
WorklistPlan plan(const std::string& dir, const std::string& name, std::optional<std::string> fingerprint = {}) {
  return {dir + "/" + name + ".velplan.json", name + ".velplan.json", name, std::nullopt, std::move(fingerprint)};
}

// Id and folder are derived from the name, so names must differ within one input for rows to be
// told apart. The defaults describe an ordinary client with a record; a prospect or a folder
// without a record has to be asked for.
WorklistClient client(const std::string& name, std::optional<std::string> review, std::vector<WorklistPlan> plans,
                      bool prospect = false, bool hasRecord = true) {
  WorklistClient c;
  c.id = "velc_" + name;
  c.displayName = name;
  c.dirPath = "/book/" + name;
  c.nextReview = std::move(review);
  c.plans = std::move(plans);
  c.prospect = prospect;
  c.hasRecord = hasRecord;
  return c;
}

// A template because the lists hold different row types that share a clientName. The order is
// kept, so comparing the result also checks how the list is sorted.
template <typename Rows>
std::vector<std::string> names(const Rows& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.clientName);
  return out;
}

TEST(ClassifyPlanFindings, UnansweredStrategyAndOpeningsAreSeparateKinds) {
  // Five findings give 2 + 2 + 1 placements: G14 counts twice, as unanswered and as strategy,
  // while R01, a warning with no area, lands in none of the three lists.
  const ClassifiedFindings c = classifyPlanFindings({
      finding("R10_NO_BUDGET", health::FindingSeverity::warning, "budget"),
      finding("G14_NO_SURVIVOR_SCENARIO", health::FindingSeverity::opportunity, "survivor-scenario"),
      finding("G05_SS_CLAIMED_EARLY", health::FindingSeverity::opportunity),
      finding("G99_SOME_OPENING", health::FindingSeverity::opportunity),
      finding("R01_WARNING_ONLY", health::FindingSeverity::warning),
  });
  // A strategy code that also names an unanswered area is both: the strategy toggle
  // decides on the screen whether it stays in the gaps.
  ASSERT_EQ(c.unanswered.size(), 2u);
  ASSERT_EQ(c.strategy.size(), 2u);
  ASSERT_EQ(c.openings.size(), 1u);
  EXPECT_EQ(c.openings[0].code, "G99_SOME_OPENING");
}

TEST(BuildWorklist, ReviewDatesProspectsAndFoldersWithoutPlans) {
  WorklistInput in;
  in.workspace = "/book";
  in.today = "2026-03-10";
  // None of these clients has a plan, so the noPlan list is tested together with the review dates
  // and the two do not exclude each other.
  in.clients = {
      client("Today", "2026-03-10", {}),          client("Yesterday", "2026-03-09", {}),
      client("LongAgo", "2025-12-10", {}),        client("Garbled", "soon", {}),
      client("Future", "2026-04-01", {}),         client("Unscheduled", std::nullopt, {}),
      client("Prospect", std::nullopt, {}, true), client("EmptyFolder", "2026-05-01", {}, false, false),
  };
  // Index 6 is Prospect; reordering the list above would put the anchor on another client.
  in.clients[6].anchor = "when-to-claim";
  const Worklist w = buildWorklist(in);
  // The count covers all the clients given, including the prospect and the folder without a
  // record.
  EXPECT_EQ(w.clientsExamined, 8);
  EXPECT_FALSE(w.exampleWorkspace);

  struct Row {
    std::string name;
    std::optional<int64_t> days;
  };
  // Largest first; a review date that cannot be read as a date sorts as 0 days (and
  // "soon" is later than any YYYY-MM-DD as text, so it is not due at all).
  const std::vector<Row> expected = {{"LongAgo", 90}, {"Yesterday", 1}, {"Today", 0}};
  // From 2025-12-10 to 2026-03-10 is 21 days in December, 31 in January, 28 in February and 10 in
  // March, which makes 90. A review due today is already listed, with 0 days.
  ASSERT_EQ(w.overdue.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(w.overdue[i].clientName, expected[i].name);
    EXPECT_EQ(w.overdue[i].daysOverdue, expected[i].days) << expected[i].name;
  }
  // Prospect has no review date either, but a prospect is not expected to have one and stays out
  // of this list.
  EXPECT_EQ(names(w.neverScheduled), std::vector<std::string>{"Unscheduled"});
  ASSERT_EQ(w.prospects.size(), 1u);
  EXPECT_EQ(w.prospects[0].anchor, "when-to-claim");
  // Seven of the eight clients, sorted by name; only the prospect is left out, whatever the review
  // dates say.
  EXPECT_EQ(names(w.noPlan), (std::vector<std::string>{"EmptyFolder", "Future", "Garbled", "LongAgo", "Today",
                                                       "Unscheduled", "Yesterday"}));
  // The flag follows the missing record, not the missing plans: EmptyFolder was built with
  // hasRecord false, Future with a record.
  EXPECT_TRUE(w.noPlan[0].neverSetUp);
  EXPECT_FALSE(w.noPlan[1].neverSetUp);
}

TEST(BuildWorklist, EachPlanLandsByItsFindingsOrItsReadFailure) {
  const std::string dir = "/book/Lee";
  // The review in 2027 keeps Lee out of the overdue list, so only the plans decide where rows
  // appear.
  WorklistClient lee = client("Lee", "2027-01-01",
                              {plan(dir, "Gaps"), plan(dir, "Clean"), plan(dir, "Broken"), plan(dir, "Unread"),
                               plan(dir, "Locked"), plan(dir, "Strategy")});
  // Index 4 is Locked. The plan's own error becomes the reason shown for it.
  lee.plans[4].error = "This plan is password-protected.";
  // Built by hand because client() would give it a folder and mark it as having a record.
  WorklistClient loose;
  loose.id = "legacy_loose";
  loose.displayName = "Loose plan";
  loose.unfiled = true;
  loose.plans = {
      {"/book/Loose plan.velplan.json", "Loose plan.velplan.json", "Loose plan", std::nullopt, std::nullopt}};

  WorklistInput in;
  in.workspace = "/book";
  in.today = "2026-03-10";
  in.clients = {lee, loose};
  const auto gap = finding("R10_NO_BUDGET", health::FindingSeverity::warning, "budget");
  const auto opening = finding("G99_SOME_OPENING", health::FindingSeverity::opportunity);
  const auto strategy = finding("G05_SS_CLAIMED_EARLY", health::FindingSeverity::opportunity);
  // Unread and Locked get no entries here. An empty list means the plan was read and nothing was
  // found, so Clean appears in no list, while a missing entry means it was not read.
  for (const char* name : {"Gaps", "Clean", "Broken", "Strategy"}) {
    const std::string path = dir + "/" + name + ".velplan.json";
    in.findings.unanswered.set(path, std::string(name) == "Gaps" ? std::vector{gap} : std::vector<health::Finding>{});
    in.findings.openings.set(path, std::string(name) == "Gaps" ? std::vector{opening} : std::vector<health::Finding>{});
    in.findings.strategy.set(path,
                             std::string(name) == "Strategy" ? std::vector{strategy} : std::vector<health::Finding>{});
  }
  // Broken also has three empty lists from the loop, yet it must not pass for a complete plan: the
  // unreadable entry takes precedence.
  in.findings.unreadable.set(dir + "/Broken.velplan.json", "The file is not a plan.");
  const Worklist w = buildWorklist(in);

  EXPECT_EQ(w.clientsExamined, 2);
  ASSERT_EQ(w.incomplete.size(), 1u);
  EXPECT_EQ(w.incomplete[0].planName, "Gaps");
  ASSERT_EQ(w.openings.size(), 1u);
  EXPECT_EQ(w.openings[0].planName, "Gaps");
  ASSERT_EQ(w.strategyOpen.size(), 1u);
  EXPECT_EQ(w.strategyOpen[0].planName, "Strategy");
  ASSERT_EQ(w.unfiled.size(), 1u);
  EXPECT_EQ(w.unfiled[0].planPath, "/book/Loose plan.velplan.json");

  // The three reasons come from three places: the unreadable map, the standard sentence for a plan
  // without entries, and the error on the plan itself.
  struct Case {
    const char* plan;
    const char* reason;
  } cases[] = {
      {"Broken", "The file is not a plan."},
      {"Unread", "This plan was not read, so nothing is known about how complete it is."},
      {"Locked", "This plan is password-protected."},
  };
  ASSERT_EQ(w.notAssessed.size(), std::size(cases));
  for (const Case& c : cases) {
    // Looked up by name, so this test does not fix the order of the rows.
    const auto it = std::find_if(w.notAssessed.begin(), w.notAssessed.end(),
                                 [&](const NotAssessedRow& r) { return r.planName == c.plan; });
    // Ends the test before the iterator is dereferenced when the row is missing.
    ASSERT_NE(it, w.notAssessed.end()) << c.plan;
    EXPECT_EQ(it->reason, c.reason) << c.plan;
  }
  // A loose plan has no review date to miss and no findings map entry: it is listed once.
  EXPECT_TRUE(w.neverScheduled.empty());
}

TEST(BuildWorklist, DemoPracticeAndItsClientsAreLeftOut) {
  WorklistInput in;
  in.workspace = "/book";
  in.today = "2026-03-10";
  WorklistClient demo = client("Example", std::nullopt, {});
  // The folder is what marks a demo client; client() would have placed it at "/book/Example",
  // where it would count as real.
  demo.dirPath = exampleClientsRoot("/book") + "/Example";
  in.clients = {demo, client("Real", std::nullopt, {})};
  Worklist w = buildWorklist(in);
  EXPECT_EQ(w.clientsExamined, 1);
  EXPECT_EQ(names(w.neverScheduled), std::vector<std::string>{"Real"});

  // The clients are unchanged, Real included, but with the demo root as the workspace the whole
  // result is empty.
  in.workspace = exampleClientsRoot("/book");
  w = buildWorklist(in);
  EXPECT_TRUE(w.exampleWorkspace);
  EXPECT_EQ(w.clientsExamined, 0);
  EXPECT_TRUE(w.neverScheduled.empty() && w.noPlan.empty());
  EXPECT_FALSE(w.staleData.available);
  EXPECT_FALSE(hasWork(w));
}

TEST(BuildWorklist, StaleTablesNeedAFingerprintAndListOnlyStampedPlansThatDiffer) {
  const std::string dir = "/book/Ng";
  WorklistInput in;
  in.workspace = "/book";
  in.today = "2026-03-10";
  in.clients = {
      client("Ng", "2027-01-01", {plan(dir, "Old", "fp-2025"), plan(dir, "Now", "fp-2026"), plan(dir, "Unstamped")})};
  Worklist w = buildWorklist(in);
  // Without a current fingerprint there is nothing to compare with, so the list is reported as
  // unavailable with a reason; an empty list would read as every plan being up to date.
  EXPECT_FALSE(w.staleData.available);
  EXPECT_EQ(w.staleData.reason, std::string(kStaleDataUnknown));

  in.currentRefDataFingerprint = "fp-2026";
  w = buildWorklist(in);
  ASSERT_TRUE(w.staleData.available);
  // Now matches the current fingerprint and Unstamped has none to compare, so one of the three
  // plans remains.
  ASSERT_EQ(w.staleData.rows->size(), 1u);
  EXPECT_EQ((*w.staleData.rows)[0].planName, "Old");
  EXPECT_EQ((*w.staleData.rows)[0].savedUnder, "fp-2025");
  EXPECT_EQ((*w.staleData.rows)[0].currentlyInForce, "fp-2026");
}

TEST(HasWork, StrategyDecisionsAndProspectsAloneAreNotWork) {
  Worklist w;
  w.strategyOpen.push_back({"A", std::nullopt, "p", "/p", {}});
  w.prospects.push_back({"B", std::nullopt, std::nullopt});
  EXPECT_FALSE(hasWork(w));
  // One structure row is enough to turn the answer, with the strategy and prospect rows still in
  // place.
  w.structure.push_back({StructureIssueKind::missing_identity, "/book/C", "C", "no record", true});
  EXPECT_TRUE(hasWork(w));
}

TEST(MergeOpenings, FreshProjectionsReplaceOrRemoveAndCachedResultsKeep) {
  const auto row = [](std::string client, std::string path, std::string code) {
    return PlanFindingsRow{client,
                           std::nullopt,
                           "plan",
                           std::move(path),
                           {finding(std::move(code), health::FindingSeverity::opportunity)}};
  };
  const std::vector<PlanFindingsRow> before = {row("Avery", "/a", "PLAN_LEVEL_A"), row("Blake", "/b", "PLAN_LEVEL_B"),
                                               row("Casey", "/c", "PLAN_LEVEL_C")};
  // A fresh projection carries its openings; a result read from the cache carries none.
  const auto result = [](std::string client, std::string path, const Json* openings) {
    PlanSweepResult r;
    r.clientName = std::move(client);
    r.planName = "plan";
    r.planPath = std::move(path);
    // A null pointer stands for a cached result and leaves openings unset. A pointer to an empty
    // array is a fresh result that found nothing, which removes the row instead of keeping it.
    r.fromCache = openings == nullptr;
    if (openings) r.openings = *openings;
    return r;
  };
  const Json full = Json::array({toJson(finding("FULL_CHECKLIST", health::FindingSeverity::opportunity))});
  const Json none = Json::array();
  const auto merged = mergeOpenings(before, {
                                                result("Avery", "/a", &full),    // replaced
                                                result("Blake", "/b", &none),    // nothing now: removed
                                                result("Casey", "/c", nullptr),  // cache: kept
                                                result("aaron", "/d", &full),    // new, sorted in
                                            });
  // The sort ignores case: by plain character codes "aaron" would come after "Casey".
  ASSERT_EQ(names(merged), (std::vector<std::string>{"aaron", "Avery", "Casey"}));
  EXPECT_EQ(merged[1].findings[0].code, "FULL_CHECKLIST");
  EXPECT_EQ(merged[2].findings[0].code, "PLAN_LEVEL_C");
}

}  // namespace
}  // namespace vel::practice
