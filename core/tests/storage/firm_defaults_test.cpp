// The house view: reading each field on its own, applying it, comparing a plan with
// it; and the plan-folder listing's summary and CSV.
#include <gtest/gtest.h>

#include "storage/firm_defaults.hpp"
#include "storage/plan_folder.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::storage {
namespace {

TEST(FirmDefaults, EachFieldIsCheckedOnItsOwn) {
  struct Case {
    const char* stored;
    const char* field;
    Json expected;  // null: read as not set
  };
  const Case cases[] = {
      {R"({"horizonYears": 40.5})", "horizonYears", nullptr},
      {R"({"horizonYears": 0})", "horizonYears", nullptr},
      {R"({"horizonYears": 60})", "horizonYears", 60},
      {R"({"guardrailAdjustmentPct": 0.04})", "guardrailAdjustmentPct", nullptr},
      {R"({"guardrailAdjustmentPct": 0.3})", "guardrailAdjustmentPct", 0.3},
      {R"({"targetReturn": 0.2})", "targetReturn", 0.2},
      {R"({"targetReturn": 0.21})", "targetReturn", nullptr},
      {R"({"inflation": "0.03"})", "inflation", nullptr},
      {R"({"careInflation": -0.01})", "careInflation", nullptr},
      {R"({"expenseDepth": "owed"})", "expenseDepth", "owed"},
      {R"({"expenseDepth": "detailed"})", "expenseDepth", nullptr},
      {R"({"housingDepth": "full"})", "housingDepth", "full"},
  };
  for (const auto& c : cases) {
    const Json read = toJson(readFirmDefaults(parseJsonText(c.stored), nullptr));
    EXPECT_EQ(read[c.field], c.expected) << c.stored;
  }
  // One bad field leaves the others as stored.
  const auto mixed = readFirmDefaults(parseJsonText(R"({"horizonYears": 0, "inflation": 0.03})"), nullptr);
  EXPECT_EQ(mixed.inflation, 0.03);
  // No stored value, an invalid level, or a stored value that is not an object.
  EXPECT_EQ(readFirmDefaults(nullptr, "full").detailLevel, plan::DetailLevel::full);
  EXPECT_EQ(readFirmDefaults(parseJsonText(R"({"detailLevel": "max"})"), "simple").detailLevel,
            plan::DetailLevel::simple);
  EXPECT_FALSE(readFirmDefaults(nullptr, "extreme").detailLevel);
  EXPECT_TRUE(isEmpty(readFirmDefaults(parseJsonText("[1]"), "full")));
}

TEST(FirmDefaults, ApplyingAndComparing) {
  const plan::Plan plan = support::planRecord(parseJsonText(R"({
    "retirement": {"targetReturn": {"kind": "perYear", "ratesByYearOffset": [0.05, 0.06]},
                   "inflation": {"kind": "constant", "ratePerYear": 0.03},
                   "spendingPolicy": {"kind": "fixed"}, "horizonYears": 30}
  })"));
  FirmDefaults firm;
  firm.targetReturn = 0.055;
  firm.inflation = 0.0525;
  firm.horizonYears = 35;
  firm.guardrailAdjustmentPct = 0.1;
  firm.incomeDepth = plan::IncomeEntryDepth::sources;
  firm.careInflation = 0.05;
  std::vector<std::string> rows;
  for (const auto& d : firmDefaultDifferences(plan, firm))
    rows.push_back(d.label + ": " + d.planValue + " vs " + d.firmValue);
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "Rate of return: varies by year vs 5.5%",
                      "Inflation: 3% vs 5.25%",
                      "Planning horizon: 30 years vs 35 years",
                      "Income entry: streams vs sources",
                      "Guardrail adjustment: not on guardrails vs 10%",
                  }));

  const plan::Plan applied = applyFirmDefaults(plan, firm);
  EXPECT_EQ(std::get<plan::ConstantRate>(applied.retirement.targetReturn.value).ratePerYear, 0.055);
  EXPECT_EQ(applied.retirement.horizonYears, 35);
  EXPECT_EQ(applied.settings.incomeEntry.depth, plan::IncomeEntryDepth::sources);
  // A plan not on guardrails keeps its policy; afterwards only that row remains.
  std::vector<std::string> after;
  for (const auto& d : firmDefaultDifferences(applied, firm)) after.push_back(d.label);
  EXPECT_EQ(after, std::vector<std::string>{"Guardrail adjustment"});

  // Care-cost inflation alone changes nothing and is never compared.
  FirmDefaults careOnly;
  careOnly.careInflation = 0.07;
  EXPECT_EQ(applyFirmDefaults(plan, careOnly), plan);
  EXPECT_TRUE(firmDefaultDifferences(plan, careOnly).empty());
}

TEST(FirmDefaults, PercentText) {
  const std::pair<double, const char*> cases[] = {{0.05, "5%"}, {0.055, "5.5%"}, {0.0525, "5.25%"}, {0.1, "10%"},
                                                  {0, "0%"},    {0.2, "20%"},    {0.00125, "0.13%"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(percentText(v), text) << v;
}

TEST(PlanFolder, SummaryAndFileNames) {
  const plan::Plan plan = support::planRecord(parseJsonText(R"({
    "meta": {"planName": "  Smith Household  "},
    "individuals": [{"id": "primary", "name": "Pat", "dateOfBirth": "1970-01-01"},
                    {"id": "spouse", "name": "  ", "dateOfBirth": "1971-01-01"}]
  })"));
  const auto s = planSummary(plan, "smith.velplan.json");
  EXPECT_EQ(s.planName, "Smith Household");
  EXPECT_EQ(s.individuals, std::vector<std::string>{"Pat"});
  EXPECT_FALSE(s.refDataFingerprint);

  EXPECT_TRUE(isPlanFileName("a.velplan.json"));
  EXPECT_FALSE(isPlanFileName("working.velplan.json"));
  EXPECT_FALSE(isPlanFileName("a.velset"));
  EXPECT_FALSE(isPlanFileName("a.velplan.json.lock"));
}

TEST(PlanFolder, CsvQuotesAndNeutralisesFormulaCells) {
  const Json entries = parseJsonText(R"json([
    {"planName": "Phase 2, revised", "individuals": ["Ann", "Bo"], "fileName": "a.velplan.json",
     "lastModifiedMs": 1769851502123, "nextReview": "2026-03-01", "note": "said \"call me\"",
     "driftFromHouseView": [{"label": "Inflation", "planValue": "3%", "firmValue": "2.5%"},
                            {"label": "Planning horizon", "planValue": "30 years", "firmValue": "35 years"}],
     "error": null},
    {"planName": "=HYPERLINK(\"http://x\")", "individuals": [], "fileName": "+b.velplan.json",
     "lastModifiedMs": null, "nextReview": null, "note": "-5", "driftFromHouseView": [], "error": "@SUM(A1)"},
    {"planName": "line\nbreak", "individuals": ["\tTab"], "fileName": "c.velplan.json", "note": "a\rb"}
  ])json");
  EXPECT_EQ(planListCsv(entries),
            "Plan,People,File,Last modified,Next review,Note,Differs from house view,Problem\n"
            "\"Phase 2, revised\",Ann; Bo,a.velplan.json,2026-01-31,2026-03-01,\"said \"\"call me\"\"\","
            "Inflation: 3% vs 2.5%; Planning horizon: 30 years vs 35 years,\n"
            "\"'=HYPERLINK(\"\"http://x\"\")\",,'+b.velplan.json,,,'-5,,'@SUM(A1)\n"
            "\"line\nbreak\",'\tTab,c.velplan.json,,,\"a\rb\",,\n");
  EXPECT_EQ(planListCsv(Json::array()),
            "Plan,People,File,Last modified,Next review,Note,Differs from house view,Problem\n");
}

}  // namespace
}  // namespace vel::storage
