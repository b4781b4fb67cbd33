// The plan file: hashes, names, the writer's layout and the reader's sentences.
#include <gtest/gtest.h>

#include "lib/error.hpp"
#include "storage/plan_file.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::storage {
namespace {

plan::LoadOptions options() {
  plan::LoadOptions o;
  o.now = "2026-05-01T09:30:00.000Z";
  o.seed = 7;
  return o;
}

std::string planFile(const Json& plan, const std::string& version = "\"1\"") {
  return R"({"format": "velmoor-velplan", "formatVersion": )" + version +
         R"(, "exportedAt": "2026-01-31T09:15:02.123Z", "plan": )" + toJsonText(plan) + "}";
}

std::string parseError(std::string_view text) {
  try {
    parsePlanFile(text, options());
  } catch (const Error& e) { return e.what(); }
  return "(no error)";
}

TEST(PlanFile, ContentHashIsFnv1aOverUtf16Units) {
  // Values from the page's own loop over charCodeAt (FNV-1a 32, offset 811c9dc5,
  // prime 01000193): the length counts UTF-16 units, so "é" is 1 and "😀" is 2.
  const std::pair<const char*, const char*> cases[] = {
      {"", "811c9dc5:0"},
      {"abc", "1a47e90b:3"},
      {"a", "e40c292c:1"},
      {"\xC3\xA9", "6c0b6c44:1"},
      {"\xF0\x9F\x98\x80", "cb31c4b8:2"},
  };
  for (const auto& [text, hash] : cases) EXPECT_EQ(hashText(text), hash) << text;
  EXPECT_EQ(planContentHash(parseJsonText(R"({"a": [1, 2.5], "b": "x"})")), hashText(R"({"a":[1,2.5],"b":"x"})"));
}

TEST(PlanFile, SafeFileStem) {
  const std::pair<std::string, std::string> cases[] = {
      {"   ", "plan"},
      {"", "plan"},
      {"Retire at 62 / v2!", "Retire-at-62-v2"},
      {std::string(80, 'a'), std::string(60, 'a')},
      {"--Smith__family.v1--", "Smith__family.v1"},
      {"Jos\xC3\xA9 & Ana", "Jos-Ana"},
      {"!!!", "plan"},
      {"  Ann's plan  ", "Ann-s-plan"},
  };
  for (const auto& [name, stem] : cases) EXPECT_EQ(safeFileStem(name), stem) << name;
  EXPECT_EQ(safeFileStem("???", "scenario"), "scenario");
}

TEST(PlanFile, WritesTheWrapperInKeyOrderWithTheStampAndReadsItBack) {
  const Json plan = support::planDocument(Json::object());
  const auto file = buildPlanFileText(plan, "2026-01-31T09:15:02.123Z", "v1:abc", true);
  EXPECT_EQ(file.fileName, "Test.velplan.json");
  EXPECT_EQ(file.text.rfind("{\n  \"format\": \"velmoor-velplan\",\n  \"formatVersion\": \"1\",\n  \"exportedAt\": "
                            "\"2026-01-31T09:15:02.123Z\",\n  \"plan\": {",
                            0),
            0u);
  EXPECT_NE(file.text.back(), '\n');
  const Json written = parseJsonText(file.text);
  EXPECT_EQ(written["plan"]["meta"]["refDataFingerprint"], "v1:abc");
  EXPECT_EQ(written["plan"]["meta"]["lastSavedByAppVersion"], "1.13.0");

  // The working copy carries no stamp, and a fingerprint not yet known is null.
  const auto working = buildPlanFileText(plan, "2026-01-31T09:15:02.123Z", std::nullopt, false);
  EXPECT_FALSE(parseJsonText(working.text)["plan"]["meta"].contains("lastSavedByAppVersion"));
  EXPECT_TRUE(parseJsonText(buildPlanFileText(plan, "t", std::nullopt, true).text)["plan"]["meta"]["refDataFingerprint"]
                  .is_null());

  const auto parsed = parsePlanFile(file.text, options());
  EXPECT_EQ(parsed.exportedAt, "2026-01-31T09:15:02.123Z");
  EXPECT_TRUE(parsed.warnings.empty());
  EXPECT_EQ(parsed.plan.meta.refDataFingerprint, "v1:abc");
}

// Every input that is not a plan file ends in one sentence for the user.
TEST(PlanFile, BadInputGivesTheReadersSentence) {
  const Json plan = support::planDocument(Json::object());
  const std::string good = planFile(plan);
  Json future = plan;
  future["meta"]["schemaVersion"] = 4;
  const std::pair<std::string, std::string> cases[] = {
      {good.substr(0, good.size() / 2), "File is not valid JSON. "},
      {"", "File is not valid JSON. "},
      {std::string("{\"format\": \"velmoor-velplan\"\0\0\x01\x02}", 33), "File is not a text file"},
      {"\xFF\xFE{\x00}", "File is not a text file"},
      {std::string(kMaxPlanFileBytes + 1, ' '), "File is too large to be a plan file (over 20 MB)."},
      {"[1, 2]", "File does not contain a JSON object at the root."},
      {"{\"name\": \"spreadsheet\"}", "Unrecognized file format. Expected an .velplan.json file from this app."},
      {"{\"format\": \"other\", \"plan\": {}}", "Unrecognized file format."},
      {planFile(plan, "1"), "File formatVersion is a number, not text"},
      {R"({"format": "velmoor-velplan", "plan": {}})", "File missing formatVersion field."},
      {R"({"format": "velmoor-velplan", "formatVersion": null})", "File missing formatVersion field."},
      {planFile(future),
       "migratePlan: saved schema version 4 is newer than the app's current version 3. Update the "
       "app before opening this plan."},
      {R"({"format": "velmoor-velplan", "formatVersion": "1", "plan": "x"})",
       "migratePlan: input is not a plan object"},
  };
  for (const auto& [text, sentence] : cases)
    EXPECT_EQ(parseError(text).rfind(sentence, 0), 0u) << text.substr(0, 60) << " → " << parseError(text);
}

TEST(PlanFile, WarningsForAnotherFormatVersionABarePlanAndGeneratedIds) {
  Json plan = support::planDocument(Json::object());
  const auto v2 = parsePlanFile(planFile(plan, "\"2\""), options());
  ASSERT_EQ(v2.warnings.size(), 1u);
  EXPECT_EQ(v2.warnings[0], "File format version 2 differs from current (1). Attempting to load anyway.");

  plan["investments"] =
      parseJsonText(R"([{"description": "Brokerage", "bucket": "taxable", "ownedBy": "primary", "balance": 1000}])");
  const auto bare = parsePlanFile(toJsonText(plan), options());
  EXPECT_FALSE(bare.exportedAt);
  ASSERT_EQ(bare.warnings.size(), 2u);
  EXPECT_EQ(bare.warnings[0], "File doesn't include the velplan wrapper; loading the bare plan object directly.");
  EXPECT_EQ(bare.warnings[1].rfind("Auto-generated missing IDs in: Investments. ", 0), 0u) << bare.warnings[1];
}

TEST(PlanFile, ASchemaFailureListsFiveIssuesAndCountsTheRest) {
  Json plan = support::planDocument(Json::object());
  plan["individuals"][0]["dateOfBirth"] = 5;
  plan["taxes"] = Json::object();
  plan["retirement"]["startYear"] = "soon";
  plan["retirement"]["horizonYears"] = 0;
  plan["retirement"]["targetReturn"] = nullptr;
  plan["retirement"]["inflation"] = "x";
  const std::string report = parseError(planFile(plan));
  EXPECT_EQ(report.rfind("Plan failed schema validation:\n  • ", 0), 0u) << report;
  size_t bullets = 0;
  for (size_t at = report.find("  • "); at != std::string::npos; at = report.find("  • ", at + 1)) ++bullets;
  EXPECT_EQ(bullets, 5u) << report;
  EXPECT_NE(report.find("\n  …and 2 more"), std::string::npos) << report;
}

TEST(PlanFile, InspectionRecognisesAProtectedFileByItsHeader) {
  const std::string header =
      R"({"kdf": "PBKDF2-SHA256", "iterations": 600000, "salt": "c2FsdHNhbHRzYWx0c2FsdA==", "check": "Y2hlY2s=", "planName": ""})";
  const std::string wrapped =
      R"({"format": "velmoor-velplan", "formatVersion": "1", "exportedAt": "t", "encryption": )" + header +
      R"(, "plan": "AAAA"})";
  auto inspection = inspectPlanFile(wrapped);
  ASSERT_EQ(inspection.kind, PlanFileKind::encrypted);
  EXPECT_EQ(inspection.header->iterations, 600000);
  EXPECT_EQ(inspection.header->planName, "");

  struct Case {
    std::string text;
    PlanFileKind kind;
  };
  const Case cases[] = {
      {"not json", PlanFileKind::unknown},
      {R"({"format": "velmoor-velplan", "encryption": null})", PlanFileKind::plaintext},
      {"[1]", PlanFileKind::plaintext},
      {R"({"encryption": {"kdf": "PBKDF2-SHA256", "iterations": "600000", "salt": "a", "check": "b", "planName": ""}})",
       PlanFileKind::unknown},
      {R"({"encryption": {"kdf": "scrypt", "iterations": 1, "salt": "a", "check": "b", "planName": ""}})",
       PlanFileKind::unknown},
      {R"({"encryption": {"kdf": "PBKDF2-SHA256", "iterations": 1, "salt": "", "check": "b", "planName": ""}})",
       PlanFileKind::unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(inspectPlanFile(c.text).kind, c.kind) << c.text;
  // A protected file is never read as a plan.
  EXPECT_THROW(parsePlanFile(wrapped, options()), Error);
}

TEST(PlanFile, RenameRewritesTheNameWhereEachLayoutKeepsIt) {
  const Json plan = support::planDocument(Json::object());
  const auto wrapped = renamePlanInText(planFile(plan), "New");
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(parseJsonText(*wrapped)["plan"]["meta"]["planName"], "New");
  EXPECT_EQ(wrapped->find("\n  \"format\""), 1u);
  EXPECT_EQ(parseJsonText(*renamePlanInText(toJsonText(plan), "Bare"))["meta"]["planName"], "Bare");
  const auto locked =
      renamePlanInText(R"({"format": "velmoor-velplan", "encryption": {"planName": "Old"}, "plan": "AAAA"})", "Shown");
  EXPECT_EQ(parseJsonText(*locked)["encryption"]["planName"], "Shown");
  EXPECT_EQ(parseJsonText(*locked)["plan"], "AAAA");
  EXPECT_FALSE(renamePlanInText("{truncated", "x"));
  EXPECT_FALSE(renamePlanInText(R"({"other": 1})", "x"));

  EXPECT_EQ(renameTargetFor(R"(C:\plans\a.velplan.json)", "Retire at 62").path, "C:/plans/Retire-at-62.velplan.json");
  EXPECT_EQ(renameTargetFor("a.velplan.json", "  ").path, "plan.velplan.json");
  EXPECT_EQ(copyPathFor("/p/Smith.velplan.json", "2026-01-31T09:15:02.123Z"),
            "/p/Smith_2026-01-31_09-15-02.velplan.json");
  EXPECT_EQ(copyPathFor("/p/old.json", "2026-01-31T09:15:02Z"), "/p/old.json_2026-01-31_09-15-02.velplan.json");
}

}  // namespace
}  // namespace vel::storage
