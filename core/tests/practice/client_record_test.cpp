// Reading client.json, its work lists and the merge of a patch into the stored record;
// the names a new client folder may take.
#include <gtest/gtest.h>

#include "practice/client_record.hpp"

namespace vel::practice {
namespace {

// Checks how a client record is read from text, how its work lists are filtered, how a patch is
// merged into it, and how folder names are chosen. Reading and filtering are strict about shape,
// while merging carries along most stored entries that fail their check, so a write does not lose
// data it can't interpret. Order matters throughout: keys and list entries are expected in exact
// positions. The folder name tests cover two policies, one that refuses a bad name with a reason
// and one that adapts it.
TEST(ClientRecordText, ObjectsOnly) {
  const auto ok = readClientRecordText(R"({"displayName": "Lee", "custom": [1]})", "/r/Lee");
  ASSERT_TRUE(ok.record);
  // Unknown keys such as "custom" survive, and the missing version and id are added after the
  // existing keys. The id comes from the folder path: "/r/Lee" gives "c_r-lee".
  EXPECT_EQ(toJsonText(*ok.record), R"({"displayName":"Lee","custom":[1],"version":1,"id":"c_r-lee"})");
  // The version is set to 1 whatever the file says, here 7, while a non-empty id is left as it is.
  EXPECT_EQ(readClientRecordText(R"({"id": "velc_1", "version": 7})", "/r/Lee").record->at("version"), 1);
  // An empty id counts as missing and is replaced by the one derived from the path.
  EXPECT_EQ(readClientRecordText(R"({"id": ""})", "/r/Lee").record->at("id"), "c_r-lee");
  // All of these are well-formed JSON, so they get the format message and not the
  // could-not-be-read one. An array holding one record is not unwrapped.
  for (const char* text : {"null", "\"text\"", "[]", "[{\"id\": \"x\"}]", "3"}) {
    const auto read = readClientRecordText(text, "/r/Lee");
    EXPECT_FALSE(read.record) << text;
    EXPECT_EQ(read.error, "This client's details file is not in the expected format.") << text;
  }
  // Text cut off in the middle fails in the parser. The part in parentheses varies with the
  // parser, so only the start and end of the message are compared.
  const auto broken = readClientRecordText("{\"id\": ", "/r/Lee");
  ASSERT_TRUE(broken.error);
  EXPECT_TRUE(broken.error->starts_with("This client's details file could not be read (")) << *broken.error;
  EXPECT_TRUE(broken.error->ends_with(").")) << *broken.error;
}

TEST(ClientRecordLists, ValidatorsKeepOnlyTheStatedShape) {
  struct Case {
    const char* list;
    const char* entry;
    bool valid;
  };
  // Types are strict: a year of 2026.5, an observed value of "2" in quotes and an enabled of 1 are
  // all refused. projectedPlan must be an object, and an anchor's setOn may not be empty. A
  // meeting note needs no more than the three fields shown.
  const Case cases[] = {
      {"agenda", R"({"id":"a","text":"Talk","done":false,"createdAt":"t","createdBy":null})", true},
      {"agenda", R"({"id":"a","text":12,"done":false,"createdAt":"t","createdBy":null})", false},
      {"agenda", R"({"id":"a","text":"Talk","done":"no","createdAt":"t"})", false},
      {"pins", R"({"id":"p","featureId":"f","route":"/r","title":"t","summary":"s","audience":"advisor-only",
                  "createdAt":"t","createdBy":"Ann","snapshotId":"2026-01-01-0900"})",
       true},
      {"pins", R"({"id":"p","featureId":"f","route":"/r","title":"t","summary":"s","audience":"everyone",
                  "createdAt":"t","createdBy":null})",
       false},
      {"protectionReviews", R"({"area":"term-life","disposition":"covered","note":"","updatedAt":"t"})", true},
      {"protectionReviews", R"({"area":"pets","disposition":"covered","note":"","updatedAt":"t"})", false},
      {"annualActions", R"({"id":"2026:rmd","year":2026,"label":"l","dueDate":null,"status":"open","note":"",
                           "updatedAt":"t"})",
       true},
      {"annualActions", R"({"id":"2026:rmd","year":2026.5,"label":"l","dueDate":null,"status":"open","note":"",
                           "updatedAt":"t"})",
       false},
      {"monitoringReconciliations", R"({"id":"m","asOfDate":"d","label":"l","expected":1,"observed":"2",
                                       "evidence":"","note":"","createdAt":"t"})",
       false},
      {"agreedPlanVersions", R"({"id":"v","sourceWhatIfId":"w","sourceScenarioName":"n","sourcePlanHash":"h",
                                "projectedPlanHash":"h","agreedAt":"t","projectedPlan":{}})",
       true},
      {"agreedPlanVersions", R"({"id":"v","sourceWhatIfId":"w","sourceScenarioName":"n","sourcePlanHash":"h",
                                "projectedPlanHash":"h","agreedAt":"t","projectedPlan":[]})",
       false},
      {"anchorHistory", R"({"anchor":"can-i-retire","setOn":"","setBy":null})", false},
      {"meetingNotes", R"({"id":"n","snapshotId":"s","text":"t"})", true},
      {"scenarioStack", R"({"whatIfId":"w","enabled":1})", false},
  };
  for (const auto& c : cases) EXPECT_EQ(validWorkListEntry(c.list, parseJsonText(c.entry)), c.valid) << c.entry;

  // The list is stored out of date order and has one entry that fails its check; "agenda" holds
  // text where a list belongs.
  const Json record = parseJsonText(R"({"anchorHistory": [
      {"anchor":"taxes","setOn":"2026-01-01","setBy":null},
      {"anchor":"tax-exposure","setOn":"2026-03-01","setBy":null},
      {"anchor":"can-i-retire","setOn":"2026-02-01","setBy":"Ann"}], "agenda": "none"})");
  const Json history = workListOf(record, "anchorHistory");
  ASSERT_EQ(history.size(), 2u);
  // Had the "taxes" entry of 2026-01-01 survived, it would sort first, so this also shows which of
  // the three was dropped.
  EXPECT_EQ(history[0]["anchor"], "can-i-retire");  // sorted by setOn
  // A list of the wrong type reads as empty, so callers can iterate over the result without a type
  // check.
  EXPECT_EQ(workListOf(record, "agenda"), Json::array());
}

// Builds a complete, valid review. The note and time are constant, so two reviews are equal
// exactly when area and disposition match.
Json review(const char* area, const char* disposition) {
  return {{"area", area}, {"disposition", disposition}, {"note", ""}, {"updatedAt", "t"}};
}

// Entries are matched by area. Both modes replace a matching entry in place and append new ones;
// they differ in what happens to valid stored entries that the patch does not mention.
TEST(ClientRecordMerge, WriteUnitesAndMutateReplaces) {
  // Shares its area with a valid review but has a number as disposition. It must neither be
  // overwritten by the patch's long-term-care entry nor be dropped.
  const Json bad = {{"area", "long-term-care"}, {"disposition", 5}};
  const Json stored = {
      {"version", 1},
      {"id", "velc_1"},
      {"note", "keep"},
      {"protectionReviews", {bad, review("long-term-care", "exploring"), review("term-life", "covered")}}};
  const Json patch = {
      {"protectionReviews", {review("long-term-care", "declined"), review("lifetime-income", "exploring")}}};

  // term-life is absent from the patch but stays, and declined takes the position that exploring
  // had.
  const Json written = mergeClientRecord(stored, patch, MergeMode::unite, "c_x");
  EXPECT_EQ(written["note"], "keep");
  EXPECT_EQ(written["protectionReviews"],
            Json({bad, review("long-term-care", "declined"), review("term-life", "covered"),
                  review("lifetime-income", "exploring")}));

  // Here term-life goes, because the patch is the full list of valid entries. The invalid one is
  // still kept.
  const Json mutated = mergeClientRecord(stored, patch, MergeMode::replace, "c_x");
  EXPECT_EQ(mutated["protectionReviews"],
            Json({bad, review("long-term-care", "declined"), review("lifetime-income", "exploring")}));

  // An agenda entry that fails its check is kept through an agenda write.
  const Json odd = {{"id", "a0"}, {"text", 12}, {"done", false}, {"createdAt", "t"}};
  const Json good = {{"id", "a1"}, {"text", "New"}, {"done", false}, {"createdAt", "t"}, {"createdBy", nullptr}};
  EXPECT_EQ(mergeClientRecord(Json{{"agenda", {odd}}}, Json{{"agenda", {good}}}, MergeMode::unite, "c_x")["agenda"],
            Json({odd, good}));

  // The scenario stack is replaced whole, its odd entries too.
  const Json stack = mergeClientRecord(Json{{"scenarioStack", {Json{{"whatIfId", 3}}}}},
                                       Json{{"scenarioStack", Json::array()}}, MergeMode::unite, "c_x");
  // An empty list in the patch is enough to clear the stack, even in unite mode.
  EXPECT_EQ(stack["scenarioStack"], Json::array());
}

TEST(ClientRecordMerge, VersionIdAndUnknownKeys) {
  // With nothing stored, version and id are written before the patch's keys.
  const Json fresh = mergeClientRecord(std::nullopt, Json{{"note", "n"}}, MergeMode::unite, "c_r-lee");
  EXPECT_EQ(toJsonText(fresh), R"({"version":1,"id":"c_r-lee","note":"n"})");
  const Json legacy = mergeClientRecord(Json{{"custom", true}}, Json{{"note", "n"}}, MergeMode::unite, "c_r-lee");
  EXPECT_EQ(toJsonText(legacy), R"({"custom":true,"version":1,"id":"c_r-lee","note":"n"})");
  // An id in the patch wins over both the stored id and the fallback in the last argument.
  const Json given = mergeClientRecord(Json{{"id", "c_r-lee"}}, Json{{"id", "velc_9"}}, MergeMode::replace, "c_r-lee");
  EXPECT_EQ(given["id"], "velc_9");
  // Dashes, colons and the milliseconds are removed, so 05:06:07.891Z becomes 050607Z.
  EXPECT_EQ(corruptCopyName("2026-03-04T05:06:07.891Z"), "client.json.corrupt-20260304T050607Z.bak");
}

TEST(ClientFolderNames, NewAndUnique) {
  const std::vector<std::string> existing = {"Smith", "LEE", "Lee 2"};
  EXPECT_EQ(newClientFolderName(" Brown ", existing).name, "Brown");
  EXPECT_EQ(newClientFolderName("Smith", existing).reason, "There is already a client called \"Smith\".");
  // A name that differs only in case gets a message of its own, which quotes the folder's existing
  // spelling.
  EXPECT_EQ(newClientFolderName("smith", existing).reason,
            "There is already a folder called \"Smith\", which is the same name on this disk — folder names here "
            "are not case-sensitive.");
  // The name is trimmed before it is checked and quoted, so the surrounding blanks are missing
  // from the message.
  EXPECT_EQ(newClientFolderName(" .git ", existing).reason,
            "\".git\" cannot be used as a client folder name. Names cannot be empty, contain a slash, or start with "
            "a dot, and \"_Vel\" is reserved for the app's own files.");
  EXPECT_FALSE(newClientFolderName("_Vel", existing).name);

  struct Case {
    const char* wanted;
    std::optional<std::string> name;
  };
  // Leading dots are stripped and both kinds of slash become dashes. If nothing is left, as with "
  // .. ", there is no name at all.
  const Case cases[] = {
      {"Lee", "Lee 3"},  // LEE and Lee 2 are taken
      {"Brown", "Brown"},  {"_Vel", "_Vel (client)"}, {"..hidden", "hidden"},
      {"a/b\\c", "a-b-c"}, {" .. ", std::nullopt},    {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(uniqueClientFolderName(c.wanted, existing), c.name) << c.wanted;
  EXPECT_EQ(uniqueClientFolderName("Lee", std::vector<std::string>{"LEE"}), "Lee 2");
  EXPECT_EQ(uniqueClientFolderName("Lee", std::nullopt), "Lee");  // the folder could not be listed
  std::vector<std::string> full = {"Kim"};
  // Takes "Kim" and every numbered form up to "Kim 999". The search then gives up, so callers must
  // handle an empty result.
  for (int n = 2; n <= 999; ++n) full.push_back("Kim " + std::to_string(n));
  EXPECT_EQ(uniqueClientFolderName("Kim", full), std::nullopt);
}

}  // namespace
}  // namespace vel::practice
