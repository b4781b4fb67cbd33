// The client catalog's reader of one plan file against the whole plan reader: the same
// row facts for every plan the reader opens, the same sentence for every file it
// refuses.
#include <gtest/gtest.h>

#include "lib/error.hpp"
#include "plan/examples.hpp"
#include "storage/firm_defaults.hpp"
#include "storage/plan_file.hpp"
#include "storage/plan_folder.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::storage {
namespace {

constexpr const char* kNow = "2026-05-01T09:30:00.000Z";

plan::LoadOptions loadOptions() {
  plan::LoadOptions o;
  o.now = kNow;
  o.seed = 11;
  return o;
}

std::string wrapped(const Json& plan) {
  return R"({"format": "velmoor-velplan", "formatVersion": "1", "exportedAt": "2026-01-31T09:15:02.123Z", "plan": )" +
         toJsonText(plan, 2) + "}";
}

Json factsJson(const PlanSummary& summary, const std::vector<HouseViewDifference>& differences) {
  Json out = toJson(summary);
  Json rows = Json::array();
  for (const auto& d : differences) rows.push_back(toJson(d));
  out["differences"] = std::move(rows);
  return out;
}

// The facts or the sentence, through the whole reader.
Json throughFullReader(const std::string& text, const std::string& fileName, const FirmDefaults* view) {
  try {
    const auto parsed = parsePlanFile(text, loadOptions());
    return factsJson(planSummary(parsed.plan, fileName),
                     view ? firmDefaultDifferences(parsed.plan, *view) : std::vector<HouseViewDifference>{});
  } catch (const Error& e) { return Json{{"error", e.what()}}; }
}

Json throughCatalogReader(const std::string& text, const std::string& fileName, const FirmDefaults* view) {
  try {
    const auto facts = readPlanCatalogFacts(text, fileName, view, loadOptions());
    return factsJson(facts.summary, facts.differences);
  } catch (const Error& e) { return Json{{"error", e.what()}}; }
}

// House views: none, every setting at values few plans hold, and a single setting.
std::vector<std::optional<FirmDefaults>> houseViews() {
  return {std::nullopt,
          readFirmDefaults(parseJsonText(R"({"targetReturn": 0.05, "inflation": 0.025, "healthInflation": 0.05,
            "horizonYears": 35, "detailLevel": "standard", "expenseDepth": "detailed", "incomeDepth": "detailed",
            "assetDepth": "detailed", "medicalDepth": "detailed", "housingDepth": "detailed",
            "guardrailAdjustmentPct": 0.1})"),
                           Json(nullptr)),
          readFirmDefaults(parseJsonText(R"({"horizonYears": 30})"), Json(nullptr))};
}

void expectSameFacts(const std::string& text, const std::string& fileName, const std::string& label) {
  for (const auto& view : houseViews()) {
    const FirmDefaults* v = view ? &*view : nullptr;
    const Json full = throughFullReader(text, fileName, v);
    EXPECT_EQ(throughCatalogReader(text, fileName, v), full) << label << (v ? " (with a house view)" : "");
  }
}

TEST(PlanCatalogFacts, MatchTheWholeReaderOnEveryExamplePlan) {
  size_t opened = 0;
  for (const auto& meta : plan::examplePlanMetas()) {
    const std::string id = meta["id"];
    const Json plan = plan::toJson(plan::buildExamplePlan(id, kNow));
    const auto file = buildPlanFileText(plan, kNow, std::string("refdata-2026"), true);
    expectSameFacts(file.text, file.fileName, id);
    if (!throughFullReader(file.text, file.fileName, nullptr).contains("error")) ++opened;
    // The same plan saved bare, and with its name blank (the file name stands in).
    expectSameFacts(toJsonText(plan), id + ".velplan.json", id + " bare");
    Json unnamed = plan;
    unnamed["meta"]["planName"] = "   ";
    expectSameFacts(wrapped(unnamed), id + ".velplan.json", id + " unnamed");
  }
  EXPECT_EQ(opened, plan::examplePlanMetas().size());
}

// Plans the load repairs or migrates: the row shows what the repaired plan shows.
TEST(PlanCatalogFacts, MatchTheWholeReaderOnPlansTheLoadRepairsOrMigrates) {
  const Json vehicles = parseJsonText(R"({
    "vehicles": [{"id": "car", "description": "Car", "currentValue": 9000, "expenses": []}],
    "vehicleExpenses": [{"description": " Gas ", "amount": 120, "frequency": "monthly"}]})");
  // An example household with Social Security, stored as schema version 1 wrote it.
  Json version1 = plan::toJson(plan::buildExamplePlan("comprehensive-couple", kNow));
  version1["meta"]["schemaVersion"] = 1;
  for (auto& stream : version1["income"]) {
    if (stream.contains("ssaClaimAgeMonths")) stream.erase("ssaClaimAgeMonths");
    if (stream.value("frequency", "") == "semiMonthly") stream["frequency"] = "biMonthly";
  }
  Json version2 = version1;
  version2["meta"]["schemaVersion"] = 2;
  Json noVersion = version1;
  noVersion["meta"].erase("schemaVersion");
  Json ledger = support::planDocument(parseJsonText(R"({"quickTrack": {"ledgerEntries": [
    {"id": "x", "date": "2026-01-05", "month": "2026-01", "kind": "expense", "description": "A", "amount": -1},
    {"id": "x", "date": "2026-01-06", "month": "2026-01", "kind": "expense", "description": "B", "amount": -2}]}})"));
  const std::pair<std::string, Json> cases[] = {
      {"schema version 1", version1},
      {"schema version 2", version2},
      {"no schema version", noVersion},
      {"vehicle expenses to fold", support::planDocument(vehicles)},
      {"duplicate ledger ids", ledger},
      {"records without ids", support::planDocument(parseJsonText(
                                  R"({"investments": [{"description": "Brokerage", "bucket": "taxable",
                                      "ownedBy": "primary", "balance": 1000}]})"))},
  };
  for (const auto& [label, plan] : cases) {
    const Json full = throughFullReader(wrapped(plan), "a.velplan.json", nullptr);
    EXPECT_FALSE(full.contains("error")) << label << ": " << full.dump();
    expectSameFacts(wrapped(plan), "a.velplan.json", label);
  }
}

TEST(PlanCatalogFacts, RefuseWhatTheWholeReaderRefusesWithItsSentence) {
  const Json plan = support::planDocument(Json::object());
  const std::string good = wrapped(plan);
  Json future = plan;
  future["meta"]["schemaVersion"] = 4;
  Json badSchema = plan;
  badSchema["individuals"][0]["dateOfBirth"] = 5;
  badSchema["retirement"]["horizonYears"] = 0;
  // A fault far from anything a row shows still refuses the file.
  Json deepFault = plan;
  deepFault["quickTrack"] = parseJsonText(R"({"ledgerEntries": [{"id": "l", "date": "2026-01-05",
    "month": "2026-01", "kind": "expense", "description": "A", "amount": "a lot"}]})");
  Json badV1 = plan;
  badV1["meta"]["schemaVersion"] = 1;
  badV1["retirement"]["startYear"] = "soon";
  Json noMigration = plan;
  noMigration["meta"]["schemaVersion"] = 2.5;
  const std::pair<std::string, std::string> cases[] = {
      {"half a file", good.substr(0, good.size() / 2)},
      {"empty", ""},
      {"not text", std::string("{\"format\": \"velmoor-velplan\"\0\0\x01\x02}", 33)},
      {"too large", std::string(kMaxPlanFileBytes + 1, ' ')},
      {"a list", "[1, 2]"},
      {"another format", R"({"format": "other", "plan": {}})"},
      {"numeric format version", R"({"format": "velmoor-velplan", "formatVersion": 1, "plan": {}})"},
      {"no format version", R"({"format": "velmoor-velplan", "plan": {}})"},
      {"no plan in the wrapper", R"({"format": "velmoor-velplan", "formatVersion": "1"})"},
      {"plan not an object", R"({"format": "velmoor-velplan", "formatVersion": "1", "plan": "x"})"},
      {"newer schema", wrapped(future)},
      {"no migration", wrapped(noMigration)},
      {"schema issues", wrapped(badSchema)},
      {"deep fault", wrapped(deepFault)},
      {"schema issue after migration", wrapped(badV1)},
      {"bare plan with issues", toJsonText(badSchema)},
  };
  for (const auto& [label, text] : cases) {
    const Json full = throughFullReader(text, "a.velplan.json", nullptr);
    ASSERT_TRUE(full.contains("error")) << label;
    expectSameFacts(text, "a.velplan.json", label);
  }
}

}  // namespace
}  // namespace vel::storage
