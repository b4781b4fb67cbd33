// The client workspace's household names, a saved first interview read back, the
// meeting's running order and carried pins, the lifecycle dates, the tasks an agreement
// makes and the work lists' upserts.
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "practice/household.hpp"
#include "practice/meeting.hpp"
#include "practice/workflow.hpp"
#include "tests/whatif/fixture.hpp"

namespace vel::practice {
namespace {

// The tests reach the practice functions in two ways: directly with typed values, or through
// call(), which parses a JSON text and hands it to the binding of that name, so the reading of
// stored records is tested along with the rules. Builders fill the fields a case does not care
// about. Times are passed in as arguments, which makes the stamps and generated ids predictable.
// Several cases feed a result back into the same function to show that repeating a step adds
// nothing.
Json call(const char* name, const char* args) { return bindings::callValue(name, parseJsonText(args)); }

TEST(HouseholdName, FiledAsAndSplitBack) {
  // Filing and splitting are not exact inverses, so the parts expected back are given separately.
  // A second last name equal to the first apart from case is left out when filed, and "Lee and
  // Chan" splits with Chan as a first name, since the text alone cannot tell.
  struct Case {
    HouseholdNameParts parts;
    const char* filed;
    HouseholdNameParts back;  // what the filed name splits into
  };
  const Case cases[] = {
      {{"Ann", "Lee", "Bo", ""}, "Lee, Ann and Bo", {"Ann", "Lee", "Bo", ""}},
      {{"Ann", "Lee", "Bo", "Chan"}, "Lee, Ann and Chan, Bo", {"Ann", "Lee", "Bo", "Chan"}},
      {{"Ann", "Lee", "Bo", "lee"}, "Lee, Ann and Bo", {"Ann", "Lee", "Bo", ""}},
      // No last names: the two first names joined; the split reads the first as a last name.
      {{"Ann", "", "Bo", ""}, "Ann and Bo", {"", "Ann", "Bo", ""}},
      {{"  Mary  Ann ", " Lee\t", "", ""}, "Lee, Mary Ann", {"Mary Ann", "Lee", "", ""}},
      {{"", "Lee", "", "Chan"}, "Lee and Chan", {"", "Lee", "Chan", ""}},
      {{"", "", "", ""}, "", {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(householdName(c.parts), c.filed) << c.filed;
    // Splits the expected text, not the result of householdName, so a fault in joining does not
    // hide or cause one in splitting.
    EXPECT_EQ(splitHouseholdName(c.filed), c.back) << c.filed;
  }
  // The second last name is left out of the arguments and counts as blank, giving the same name as
  // the first case.
  EXPECT_EQ(call("householdName", R"({"primaryFirst":"Ann","primaryLast":"Lee","secondFirst":"Bo"})"),
            "Lee, Ann and Bo");
}

TEST(IntakeDraft, OlderSingleFiguresBecomeRows) {
  // A draft saved before the quick plan took rows: 120,000 a year is 10,000 a month.
  auto draft =
      parseIntakeDraft(parseJsonText(R"({"savedAt":"2025-11-02T10:00:00Z","answers":{"annualIncome":120000}})"));
  // The parser returns an optional; asserting it first keeps the lines below from reading an empty
  // one.
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->savedAt, "2025-11-02T10:00:00Z");
  ASSERT_TRUE(draft->answers.incomes);
  ASSERT_EQ(draft->answers.incomes->size(), 1u);
  // Comparing the text also shows that the old annualIncome field is gone and that no other
  // answers were added.
  EXPECT_EQ(toJsonText(toJson(draft->answers)),
            R"({"incomes":[{"id":"legacy-annualIncome","kind":"wages","monthly":10000,"owner":"primary"}]})");

  // One draft mixes good and bad answers, and each is judged alone. The wrongly typed married and
  // monthlySpending and the unlisted sector are dropped, while retirementYear stays as null. Row
  // i1 keeps its null amount and its unknown owner becomes primary; i2 has an unknown kind, i3 has
  // no monthly amount and s2 has its balance as text, so these three rows go.
  draft = parseIntakeDraft(parseJsonText(R"({"savedAt":"t","answers":{
      "primaryName":"Ann Lee","married":"yes","retirementYear":null,"monthlySpending":"lots","sector":"military",
      "housing":"rent","incomes":[{"id":"i1","kind":"pension","monthly":null,"owner":"x"},
                                  {"id":"i2","kind":"lottery","monthly":5},{"id":"i3","kind":"wages"}],
      "savings":[{"id":"s1","kind":"roth","balance":1000,"owner":"primary"},{"id":"s2","kind":"taxable","balance":"1"}],
      "spouseAnnualIncome":50000,"monthlySocialSecurity":0,"spouseMonthlySocialSecurity":1800,
      "monthlyPension":-5,"monthlyFersSupplement":900,"totalSavings":0}})"));
  ASSERT_TRUE(draft);
  // Old figures are added after the rows already there. 50,000 a year is 4,166.67 a month and is
  // rounded to 4,167. A Social Security figure of 0 and a pension of -5 make no row, but total
  // savings of 0 does, because having no savings is still an answer.
  EXPECT_EQ(toJsonText(toJson(draft->answers)),
            R"({"primaryName":"Ann Lee","retirementYear":null,)"
            R"("incomes":[{"id":"i1","kind":"pension","monthly":null,"owner":"primary"},)"
            R"({"id":"legacy-spouseAnnualIncome","kind":"wages","monthly":4167,"owner":"spouse"},)"
            R"({"id":"legacy-spouseMonthlySocialSecurity","kind":"social-security","monthly":1800,"owner":"spouse"},)"
            R"({"id":"legacy-monthlyFersSupplement","kind":"fers-supplement","monthly":900,"owner":"primary"}],)"
            R"("savings":[{"id":"s1","kind":"roth","balance":1000,"owner":"primary"},)"
            R"({"id":"legacy-totalSavings","kind":"combined","balance":0,"owner":"joint"}],"housing":"rent"})");

  // A draft with no usable answer left is no draft at all: in the third text the only answer has
  // the wrong type, and in the last the income is 0, the one row has an unknown kind and the
  // savings list is empty.
  for (const char* nothing :
       {R"(null)", R"({"answers":[]})", R"({"savedAt":"t","answers":{"married":1}})",
        R"({"answers":{"annualIncome":0,"incomes":[{"id":"x","kind":"gift","monthly":1}],"savings":[]}})"})
    EXPECT_FALSE(parseIntakeDraft(parseJsonText(nothing))) << nothing;
  // An absent result crosses the boundary as null.
  EXPECT_TRUE(call("parseIntakeDraft", R"({"draft":{"answers":{}}})").is_null());
}

// The item starts as not done and without a creator; fromPin is set only for an item carried over
// from a pin.
AgendaItem agendaItem(const char* id, const char* text, std::optional<std::string> fromPin = std::nullopt) {
  return AgendaItem{id, text, false, "2026-01-01T00:00:00Z", std::nullopt, std::move(fromPin)};
}

// Client-facing unless told otherwise, so a case about advisor-only pins has to say so.
MeetingPin pin(const char* id, const char* title, PinAudience audience = PinAudience::client_facing) {
  MeetingPin p;
  p.id = id;
  p.featureId = "roth";
  p.route = "/roth";
  p.title = title;
  p.summary = "s";
  p.audience = audience;
  p.createdAt = "2026-01-01T00:00:00Z";
  return p;
}

TEST(MeetingRunningOrder, StoredOrderKeptNewItemsLast) {
  const std::vector<AgendaItem> agenda = {agendaItem("a1", "Taxes"), agendaItem("a2", "Claiming"),
                                          agendaItem("a3", "New topic")};
  const std::vector<MeetingPin> pins = {pin("p1", "Roth room")};
  const std::vector<std::string> scenarios = {"scenario:w1"};
  // "p-gone" was removed since the order was stored; "a1" is named twice; "a3" is new.
  const std::vector<std::string> stored = {"scenario:w1", "p-gone", "a2", "p1", "a1", "a2"};
  // Six stored ids become five: p-gone is dropped and the second a2 skipped, which leaves four in
  // their stored order, and a3 is added at the end.
  EXPECT_EQ(meetingRunningOrder(stored, agenda, pins, scenarios),
            (std::vector<std::string>{"scenario:w1", "a2", "p1", "a1", "a3"}));
  // With nothing stored, the order is agenda items, then pins, then scenarios.
  EXPECT_EQ(meetingRunningOrder({}, agenda, pins, scenarios),
            (std::vector<std::string>{"a1", "a2", "a3", "p1", "scenario:w1"}));
  // Unknown ids and repeats are dropped as in the running order, but nothing is added: an item
  // nobody marked must not count as covered.
  EXPECT_EQ(coveredMeetingItems({"p-gone", "a2", "scenario:w2", "a2"}, agenda, pins, scenarios),
            (std::vector<std::string>{"a2"}));

  // Through the boundary, the record's stored order and the lists as the record holds
  // them: an agenda entry with a numeric text is not an item.
  const Json order = call("meetingRunningOrder", R"({
      "record": {"runningOrder": ["p1", 7, "a1"]},
      "agenda": [{"id":"a1","text":"Taxes","done":false,"createdAt":"t","createdBy":null},
                 {"id":"a9","text":12,"done":false,"createdAt":"t","createdBy":null}],
      "pins": [{"id":"p1","featureId":"f","route":"/r","title":"t","summary":"s","audience":"advisor-only",
                "createdAt":"t","createdBy":null}],
      "extraIds": ["scenario:w1"]})");
  // The 7 in the stored order is not a string and is skipped. The advisor-only pin keeps its
  // place, and the scenario that the stored order does not name follows at the end.
  EXPECT_EQ(order, parseJsonText(R"(["p1","a1","scenario:w1"])"));
}

TEST(SortStackByRunningOrder, ScenarioItemsInOrderThenTheRest) {
  // Only the "scenario:" entries of the order matter here. They give c, then a; the unknown
  // scenario and the second c change nothing, and b and d, which are not named, follow in the
  // order they had.
  const Json stack = call("sortStackByRunningOrder", R"({"stack":[
      {"whatIfId":"a","enabled":true},{"whatIfId":"b","enabled":false},{"whatIfId":"c","enabled":true},{"whatIfId":"d","enabled":true}],
      "order":["agenda-1","scenario:c","pin-1","scenario:a","scenario:gone","scenario:c"]})");
  std::vector<std::string> ids;
  for (const Json& e : stack) ids.push_back(e.at("whatIfId"));
  EXPECT_EQ(ids, (std::vector<std::string>{"c", "a", "b", "d"}));
  // Index 2 is b, still switched off: whole entries are moved, and a disabled one is neither
  // dropped nor enabled.
  EXPECT_EQ(stack[2].at("enabled"), false);
}

// An item's id contains the time of carrying, so the id alone cannot show that a pin was carried
// before: the second call, a day later, would build a new id, yet it must return the list
// unchanged.
TEST(CarryOverUnreachedPins, OncePerPinHoweverOftenCarried) {
  const std::vector<AgendaItem> agenda = {agendaItem("a1", "Taxes")};
  const std::vector<MeetingPin> pins = {pin("p1", "Roth room"), pin("p2", "Claim ages", PinAudience::advisor_only),
                                        pin("p3", "Care costs")};
  // p2 was discussed, which leaves p1 and p3 to carry.
  const std::vector<std::string> covered = {"p2"};
  const auto once = carryOverUnreachedPins(agenda, pins, covered, "2026-03-01T10:00:00Z", std::nullopt);
  ASSERT_EQ(once.size(), 3u);
  // The id joins the pin's id, the time passed in and a running number.
  EXPECT_EQ(once[1].id, "agenda-carry-p1-2026-03-01T10:00:00Z-0");
  EXPECT_EQ(once[1].text, "Not reached last time: Roth room");
  EXPECT_EQ(once[1].fromPinId, "p1");
  EXPECT_FALSE(once[1].done);
  EXPECT_EQ(once[1].createdBy, std::nullopt);
  // The number counts the items carried, not the pins: p3 is the third pin but the second one
  // carried, so it gets 1.
  EXPECT_EQ(once[2].id, "agenda-carry-p3-2026-03-01T10:00:00Z-1");
  EXPECT_EQ(once[2].text, "Not reached last time: Care costs");
  // Carrying again adds nothing: every unreached pin already has its item.
  EXPECT_EQ(carryOverUnreachedPins(once, pins, covered, "2026-03-02T10:00:00Z", "Dana"), once);
  // An advisor-only pin not discussed is carried like any other.
  const auto all = carryOverUnreachedPins(agenda, pins, {}, "at", "Dana");
  // One existing item plus all three pins; the carried items follow the order of the pins, which
  // puts p2 at index 2.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[2].fromPinId, "p2");
  EXPECT_EQ(all[2].createdBy, "Dana");
}

TEST(PlanLifecycleDates, DerivedFromTheListsUnlessStored) {
  // Both sides are JSON text. The expected side names all four dates, since an unknown date is
  // written as null and not left out.
  struct Case {
    const char* record;
    const char* dates;
  };
  // In the second record, response r2 has the earliest date but an unknown disposition and does
  // not count, so the note of 2026-02-10 wins; v2 comes before v1, yet the earlier agreement of v1
  // is taken. In the last record the stored 2026-01-01 overrides the version's agreement date, the
  // number 7 is not accepted as a stored date, and the version's 2026-04-20 is used ahead of the
  // task's 2026-05-01.
  const Case cases[] = {
      {R"({})", R"({"presentedAt":null,"agreedAt":null,"implementedAt":null,"monitoredAt":null})"},
      // Presented at the earliest response or dated meeting note; agreed at the first agreement;
      // monitored at the latest reconciliation; one task still open gives no implementation date.
      {R"({"scenarioResponses":[
            {"id":"r1","whatIfId":"w","scenarioName":"n","note":"","disposition":"adopt","createdAt":"2026-03-05T00:00:00Z","createdBy":null},
            {"id":"r2","whatIfId":"w","scenarioName":"n","note":"","disposition":"bogus","createdAt":"2026-01-01T00:00:00Z"}],
          "meetingNotes":[{"id":"n1","snapshotId":"s","text":"x","createdAt":"2026-02-10T00:00:00Z"},{"id":"n2","snapshotId":"s","text":"y"}],
          "agreedPlanVersions":[
            {"id":"v2","sourceWhatIfId":"w","sourceScenarioName":"n","sourcePlanHash":"h","projectedPlanHash":"h","agreedAt":"2026-03-09T00:00:00Z","projectedPlan":{}},
            {"id":"v1","sourceWhatIfId":"w","sourceScenarioName":"n","sourcePlanHash":"h","projectedPlanHash":"h","agreedAt":"2026-03-06T00:00:00Z","projectedPlan":{}}],
          "implementationTasks":[
            {"id":"t1","title":"x","sourceWhatIfId":"w","sourceScenarioName":"n","status":"complete","createdAt":"c","completedAt":"2026-04-01T00:00:00Z"},
            {"id":"t2","title":"x","sourceWhatIfId":"w","sourceScenarioName":"n","status":"in-progress","createdAt":"c","completedAt":null}],
          "monitoringReconciliations":[
            {"id":"m1","asOfDate":"d","label":"l","expected":1,"observed":2,"evidence":"","note":"","createdAt":"2026-06-01T00:00:00Z"},
            {"id":"m2","asOfDate":"d","label":"l","expected":1,"observed":2,"evidence":"","note":"","createdAt":"2026-09-01T00:00:00Z"}]})",
       R"({"presentedAt":"2026-02-10T00:00:00Z","agreedAt":"2026-03-06T00:00:00Z","implementedAt":null,"monitoredAt":"2026-09-01T00:00:00Z"})"},
      // Every task complete: the last completion, unless a version carries its implementation.
      {R"({"implementationTasks":[
            {"id":"t1","title":"x","sourceWhatIfId":"w","sourceScenarioName":"n","status":"complete","createdAt":"c","completedAt":"2026-04-01T00:00:00Z"},
            {"id":"t2","title":"x","sourceWhatIfId":"w","sourceScenarioName":"n","status":"complete","createdAt":"c","completedAt":"2026-05-01T00:00:00Z"}]})",
       R"({"presentedAt":null,"agreedAt":null,"implementedAt":"2026-05-01T00:00:00Z","monitoredAt":null})"},
      {R"({"implementationTasks":[
            {"id":"t1","title":"x","sourceWhatIfId":"w","sourceScenarioName":"n","status":"complete","createdAt":"c","completedAt":"2026-05-01T00:00:00Z"}],
          "agreedPlanVersions":[
            {"id":"v1","sourceWhatIfId":"w","sourceScenarioName":"n","sourcePlanHash":"h","projectedPlanHash":"h","agreedAt":"2026-03-06T00:00:00Z","projectedPlan":{},"implementedAt":"2026-04-20T00:00:00Z"}],
          "planLifecycle":{"agreedAt":"2026-01-01","implementedAt":"","monitoredAt":7}})",
       R"({"presentedAt":null,"agreedAt":"2026-01-01","implementedAt":"2026-04-20T00:00:00Z","monitoredAt":null})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(toJsonText(toJson(planLifecycleDates(parseJsonText(c.record)))), c.dates) << c.record;
}

// The task starts without a link to an agreed version, so a test can see whether adopting a
// scenario sets one.
ImplementationTask task(const char* id, const char* whatIf, TaskStatus status = TaskStatus::not_started) {
  return ImplementationTask{id, "t", whatIf, "n", std::nullopt, status, "2026-01-01", std::nullopt};
}

TEST(ImplementationTasks, AdoptingTwiceMakesNoDuplicates) {
  const plan::Plan plan = whatif::testing::couple();
  plan::SavedWhatIf w;
  w.id = "w1";
  w.name = "Work two more years";
  // The two changes are numbered 0 and 1, and those numbers end the task ids.
  w.changes = {whatif::testing::change(R"({"kind":"retireYear","person":"primary","year":2032})"),
               whatif::testing::change(R"({"kind":"ssClaimAge","person":"primary","age":70})")};
  // The first task already has the id that change 0 would get; the second belongs to another
  // what-if.
  const std::vector<ImplementationTask> before = {task("scenario-w1-0", "w1", TaskStatus::in_progress),
                                                  task("other", "w2")};
  const auto once = tasksFromAdoptedScenario(plan, w, before, "2026-05-01", 2026, "v1", nullptr);
  // Two tasks existed and only change 1 lacked one, so a single task is added.
  ASSERT_EQ(once.size(), 3u);
  // The existing task of this what-if is linked to the version and keeps its status.
  EXPECT_EQ(once[0].agreedPlanVersionId, "v1");
  EXPECT_EQ(once[0].status, TaskStatus::in_progress);
  // A task of another what-if is not linked to this version.
  EXPECT_EQ(once[1].agreedPlanVersionId, std::nullopt);
  EXPECT_EQ(once[2].id, "scenario-w1-1");
  EXPECT_EQ(once[2].sourceScenarioName, "Work two more years");
  EXPECT_EQ(once[2].status, TaskStatus::not_started);
  EXPECT_EQ(once[2].createdAt, "2026-05-01");
  // Only the claiming age is looked for, so the wording of the title can change without breaking
  // this test.
  EXPECT_NE(once[2].title.find("70"), std::string::npos) << once[2].title;
  // Adopting again under v2 changes nothing: a task already linked to v1 keeps that link, and both
  // generated ids are found in the list.
  const auto twice = tasksFromAdoptedScenario(plan, w, once, "2026-06-01", 2026, "v2", nullptr);
  EXPECT_EQ(twice, once);
}

TEST(ImplementationTasks, OnlyAnApprovedRecommendationMakesItsTask) {
  // The status is derived from the client's answer, here keep_plan, and not written by hand, so
  // this test also covers the step from disposition to status.
  ProtectionRecommendation rec{"protection-long-term-care",
                               RecommendationArea::long_term_care,
                               "Hybrid LTC, $6k/mo",
                               "Carrier A quote 12",
                               "Care covered",
                               std::nullopt,
                               std::nullopt,
                               recommendationStatusFor(ScenarioDisposition::keep_plan),
                               "t"};
  EXPECT_EQ(rec.status, RecommendationStatus::declined);
  const std::vector<ImplementationTask> tasks = {task("a", "w")};
  // A declined recommendation returns the list as it was, with no task and no error.
  EXPECT_EQ(taskFromRecommendation(rec, tasks, "2026-05-01", std::nullopt), tasks);

  rec.status = recommendationStatusFor(ScenarioDisposition::adopt);
  auto made = taskFromRecommendation(rec, tasks, "2026-05-01", "v1");
  ASSERT_EQ(made.size(), 2u);
  // Without a scenario on the recommendation, the source id is built from the area as
  // "protection:long-term-care" and the source name from the area's label. The task takes over the
  // recommendation's own id.
  EXPECT_EQ(toJsonText(toJson(made[1])),
            R"({"id":"protection-long-term-care","title":"Implement: Hybrid LTC, $6k/mo",)"
            R"("sourceWhatIfId":"protection:long-term-care","sourceScenarioName":"Long-term care recommendation",)"
            R"("agreedPlanVersionId":"v1","status":"not-started","createdAt":"2026-05-01","completedAt":null})");
  // Rebuilt later, it keeps its status and dates and moves to the end.
  made[1].status = TaskStatus::complete;
  made[1].completedAt = "2026-06-01";
  std::swap(made[0], made[1]);
  // With a new area and id the recommendation matches no task in the list, so the next call grows
  // it from two to three.
  rec.area = RecommendationArea::term_life;
  rec.id = "protection-term-life";
  rec.scenarioId = "w7";
  rec.scenarioName = "Cover the mortgage";
  const auto again = taskFromRecommendation(rec, made, "2026-07-01", std::nullopt);
  ASSERT_EQ(again.size(), 3u);
  // Once a scenario is named, its id and name are used as the source in place of the ones built
  // from the area.
  EXPECT_EQ(again[2].sourceWhatIfId, "w7");
  EXPECT_EQ(again[2].sourceScenarioName, "Cover the mortgage");
  // Revise leaves the recommendation a draft, while not_now declines it just as keep_plan does;
  // neither of the two answers approves it.
  EXPECT_EQ(recommendationStatusFor(ScenarioDisposition::revise), RecommendationStatus::draft);
  EXPECT_EQ(recommendationStatusFor(ScenarioDisposition::not_now), RecommendationStatus::declined);
}

TEST(WorkListUpserts, ReplaceByKeyPlaceLastStamp) {
  // The new review carries no updatedAt; the stamp comes from "at".
  const Json reviews = call("upsertProtectionReview", R"({
      "reviews": [{"area":"long-term-care","disposition":"exploring","note":"","updatedAt":"t1"},
                  {"area":"term-life","disposition":"covered","note":"","updatedAt":"t1"},
                  {"area":"pets","disposition":"covered","note":"","updatedAt":"t1"}],
      "review": {"area":"long-term-care","disposition":"declined","note":"Self-insure"},
      "at": "t2"})");
  // The old long-term-care entry is replaced and the new one goes last. Term-life keeps its t1
  // stamp because it was not touched, and the stored entry with the unknown area "pets" is
  // dropped.
  EXPECT_EQ(reviews, parseJsonText(R"([{"area":"term-life","disposition":"covered","note":"","updatedAt":"t1"},
      {"area":"long-term-care","disposition":"declined","note":"Self-insure","updatedAt":"t2"}])"));

  // The list name selects the kind of entry, and the id is the key. The item arrives without
  // updatedAt and is stamped with "at".
  const Json actions = call("upsertById", R"({"list":"annualActions",
      "entries": [{"id":"2026:rmd","year":2026,"label":"RMD","dueDate":"2026-12-31","status":"open","note":"","updatedAt":"t1"},
                  {"id":"2026:qcd","year":2026,"label":"QCD","dueDate":null,"status":"open","note":"","updatedAt":"t1"}],
      "item": {"id":"2026:rmd","year":2026,"label":"RMD","dueDate":"2026-12-31","status":"confirmed","note":"Taken"},
      "at": "t2"})");
  ASSERT_EQ(actions.size(), 2u);
  // The confirmed RMD entry was first and is now last, so QCD moves up; callers cannot count on an
  // entry keeping its position.
  EXPECT_EQ(actions[0].at("id"), "2026:qcd");
  EXPECT_EQ(actions[1].at("status"), "confirmed");
  EXPECT_EQ(actions[1].at("updatedAt"), "t2");
  // An incoming item without its required fields is refused with an error, so an incomplete entry
  // never reaches the list.
  EXPECT_THROW(call("upsertById", R"({"list":"annualActions","entries":[],"item":{"id":"x"},"at":"t"})"), Error);
  EXPECT_THROW(call("upsertById", R"({"list":"pins","entries":[],"item":{},"at":"t"})"), Error);

  // There is no "at" here: the version brings its own dates and replaces the stored one with the
  // same id as a whole.
  const Json versions = call("upsertAgreedVersion", R"({
      "versions": [{"id":"v1","sourceWhatIfId":"w","sourceScenarioName":"n","sourcePlanHash":"a","projectedPlanHash":"b","agreedAt":"t1","projectedPlan":{}},
                   {"id":"v2","sourceWhatIfId":"w","sourceScenarioName":"n","sourcePlanHash":"a","projectedPlanHash":"b","agreedAt":"t1","projectedPlan":{}}],
      "version": {"id":"v1","sourceWhatIfId":"w","sourceScenarioName":"n","sourcePlanHash":"a","projectedPlanHash":"b","agreedAt":"t1","projectedPlan":{"x":1},"implementedAt":"t3"}})");
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0].at("id"), "v2");
  EXPECT_EQ(versions[1].at("implementedAt"), "t3");
  // The projected plan is the new one, not a merge with the old.
  EXPECT_EQ(versions[1].at("projectedPlan"), parseJsonText(R"({"x":1})"));
}

TEST(ReconciliationVariance, AgainstExpected) {
  // The percent is a fraction of the size of the expected value. 760,000 - 800,000 is -40,000, or
  // -0.05 of 800,000. With -2,000 expected and -1,000 observed, 1,000 divided by 2,000 gives 0.5,
  // so the sign follows the amount. With 0 expected there is no percent, which avoids dividing by
  // zero.
  struct Case {
    double expected, observed, amount;
    std::optional<double> percent;
  };
  const Case cases[] = {{800000, 760000, -40000, -0.05}, {-2000, -1000, 1000, 0.5}, {0, 500, 500, std::nullopt}};
  for (const Case& c : cases) {
    MonitoringReconciliation e;
    e.expected = c.expected;
    e.observed = c.observed;
    const auto v = reconciliationVariance(e);
    EXPECT_EQ(v.amount, c.amount);
    // Comparing for equality works here because each quotient rounds to the same double as the
    // number written in the table.
    EXPECT_EQ(v.percent, c.percent);
  }
}

TEST(WorkListMarks, TaskStatusAndImplementedVersion) {
  const Json tasks = call("withTaskStatus", R"({"tasks":[
      {"id":"t1","title":"x","sourceWhatIfId":"w","sourceScenarioName":"n","status":"not-started","createdAt":"c","completedAt":null},
      {"id":"t2","title":"y","sourceWhatIfId":"w","sourceScenarioName":"n","status":"complete","createdAt":"c","completedAt":"d0"}],
      "id":"t1","status":"complete","at":"d1"})");
  // The task marked complete takes its completion date from "at"; the one already complete keeps
  // d0, so marking one task does not redate the others.
  EXPECT_EQ(tasks[0].at("completedAt"), "d1");
  EXPECT_EQ(tasks[1].at("completedAt"), "d0");
  // Reopening a finished task clears its completion date.
  const Json reopened = call("withTaskStatus", R"({"tasks":[
      {"id":"t2","title":"y","sourceWhatIfId":"w","sourceScenarioName":"n","status":"complete","createdAt":"c","completedAt":"d0"}],
      "id":"t2","status":"in-progress","at":"d2"})");
  EXPECT_TRUE(reopened[0].at("completedAt").is_null());
  // An unknown status is refused even though the list holds no task to change.
  EXPECT_THROW(call("withTaskStatus", R"({"tasks":[],"id":"t","status":"done","at":"d"})"), Error);

  const Json versions = call("withVersionImplemented", R"({"versions":[
      {"id":"v1","sourceWhatIfId":"w","sourceScenarioName":"n","sourcePlanHash":"a","projectedPlanHash":"b","agreedAt":"t1","projectedPlan":{}},
      {"id":"v2","sourceWhatIfId":"w","sourceScenarioName":"n","sourcePlanHash":"a","projectedPlanHash":"b","agreedAt":"t2","projectedPlan":{}}],
      "id":"v2","at":"2026-05-01"})");
  // The field is missing altogether on a version that was not marked, and not present as null.
  EXPECT_FALSE(versions[0].contains("implementedAt"));
  EXPECT_EQ(versions[1].at("implementedAt"), "2026-05-01");
}

TEST(MonitoringExpected, ImplementedVersionElseWorkingPlan) {
  const plan::Plan working = whatif::testing::couple();  // 600,000 + 200,000 invested
  // This copy of the couple's document is changed below so that its total differs from the working
  // plan's; the figure returned then shows which plan was used.
  Json projected = support::planDocument(whatif::testing::coupleDocument());
  projected["investments"][0]["balance"] = 500000;
  projected["cashAccounts"] = parseJsonText(R"([{"id":"cash","description":"Cash","balance":25000}])");
  // A null implementedAt leaves the field out, which makes a version that is agreed but not
  // implemented.
  const auto version = [&](const char* id, const char* name, const Json& implementedAt) {
    Json v = parseJsonText(R"({"sourceWhatIfId":"w","sourcePlanHash":"a","projectedPlanHash":"b","agreedAt":"t"})");
    v["id"] = id;
    v["sourceScenarioName"] = name;
    v["projectedPlan"] = projected;
    if (!implementedAt.is_null()) v["implementedAt"] = implementedAt;
    return v;
  };

  Json record = Json::object();
  record["agreedPlanVersions"] = Json::array({version("v1", "Agreed only", nullptr)});
  MonitoringExpected e = monitoringExpected(record, working);
  // An agreement alone does not make a baseline: v1 is present, but the figure is still the
  // working plan's 800,000 and no scenario is named.
  EXPECT_FALSE(e.implemented);
  EXPECT_EQ(e.investable, 800000);
  EXPECT_FALSE(e.scenarioName);

  // Of two implemented versions, the one implemented last is the baseline.
  record["agreedPlanVersions"].push_back(version("v2", "Later", "2026-06-01T00:00:00Z"));
  // v3 is last in the list but was implemented in February, before v2 in June, so the choice has
  // to follow the date and not the position.
  record["agreedPlanVersions"].push_back(version("v3", "Earlier", "2026-02-01T00:00:00Z"));
  e = monitoringExpected(record, working);
  EXPECT_TRUE(e.implemented);
  EXPECT_EQ(e.versionId, "v2");
  EXPECT_EQ(e.scenarioName, "Later");
  EXPECT_EQ(e.implementedAt, "2026-06-01T00:00:00Z");
  // 500,000 in the changed investment, 200,000 in the other and 25,000 in cash. Cash accounts
  // count as investable.
  EXPECT_EQ(e.investable, 725000);

  // A baseline whose plan cannot be read is reported, not replaced by the working plan.
  record["agreedPlanVersions"][1]["projectedPlan"] = parseJsonText(R"({"individuals":"none"})");
  // Index 1 is v2, the current baseline. The readable plan of v3 is not used in its place either,
  // since its figures would belong to another agreement.
  EXPECT_THROW(monitoringExpected(record, working), Error);
}

}  // namespace
}  // namespace vel::practice
