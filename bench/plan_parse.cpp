// Parsing and writing a large plan: the richest example with every list filled,
// as a plan file the size a long-kept household ledger reaches.
#include <benchmark/benchmark.h>

#include "bindings/registry.hpp"
#include "lib/json.hpp"
#include "plan/at_death_labels.hpp"
#include "plan/examples.hpp"
#include "plan/load.hpp"
#include "storage/firm_defaults.hpp"
#include "storage/plan_file.hpp"
#include "storage/plan_folder.hpp"

namespace {

vel::Json largePlan() {
  using vel::Json;
  Json plan = vel::plan::toJson(vel::plan::buildExamplePlan("comprehensive-couple", "2026-01-01T00:00:00.000Z"));
  auto copies = [](const Json& list, int times, const char* idPrefix) {
    Json out = Json::array();
    for (int t = 0; t < times; ++t)
      for (Json item : list) {
        if (item.is_object() && item.contains("id")) item["id"] = std::string(idPrefix) + std::to_string(out.size());
        out.push_back(std::move(item));
      }
    return out;
  };
  plan["budget"] = copies(plan["budget"], 20, "b");
  plan["parkedInvestments"] = copies(plan["investments"], 2, "pi");
  plan["parkedCashAccounts"] = copies(plan["cashAccounts"], 2, "pc");
  plan["children"] = Json::array({{{"id", "k1"}, {"name", "Ada"}, {"dateOfBirth", "2012-02-02"}},
                                  {{"id", "k2"}, {"name", "Ben"}, {"dateOfBirth", "2014-04-04"}}});
  plan["dependents"] = Json::array({{{"id", "d1"}, {"name", "Gran"}, {"startYear", 2027}}});
  plan["termLife"] =
      Json::array({{{"id", "t1"}, {"description", "Term"}, {"insured", "primary"}, {"faceAmount", 500000}}});
  plan["medical"]["combined"] =
      copies(Json::array({{{"id", "m"}, {"description", "Dental"}, {"amount", 60}}}), 30, "m");
  plan["oneTimeEvents"] = copies(
      Json::array({{{"id", "e"}, {"year", 2030}, {"description", "Roof"}, {"amountTodayDollars", 15000}}}), 20, "e");
  plan["notes"] = copies(Json::array({{{"id", "n"},
                                       {"title", "Call"},
                                       {"body", std::string(400, 'x')},
                                       {"createdAt", "2026-01-01T00:00:00.000Z"}}}),
                         50, "n");
  Json entry = {
      {"id", "l"},
      {"date", "2026-01-05"},
      {"month", "2026-01"},
      {"kind", "expense"},
      {"description", "Groceries"},
      {"amount", -123.45},
      {"creditCardItems", Json::array({{{"date", "2026-01-05"}, {"description", "Store"}, {"amount", 50.5}}})}};
  plan["quickTrack"]["ledgerEntries"] = copies(Json::array({entry}), 3000, "l");
  return plan;
}

const vel::Json& plan() {
  static const vel::Json p = largePlan();
  return p;
}

void ParseLargePlan(benchmark::State& state) {
  for (auto _ : state) {
    vel::schema::Context ctx;
    vel::plan::Plan p;
    benchmark::DoNotOptimize(vel::plan::parsePlan(plan(), p, ctx));
  }
}
BENCHMARK(ParseLargePlan)->Unit(benchmark::kMillisecond);

void WriteLargePlan(benchmark::State& state) {
  vel::schema::Context ctx;
  vel::plan::Plan p;
  vel::plan::parsePlan(plan(), p, ctx);
  for (auto _ : state) benchmark::DoNotOptimize(vel::toJsonText(vel::plan::toJson(p), 2));
}
BENCHMARK(WriteLargePlan)->Unit(benchmark::kMillisecond);

void LoadLargePlanFromText(benchmark::State& state) {
  const std::string text = vel::toJsonText(plan(), 2);
  state.counters["bytes"] = static_cast<double>(text.size());
  vel::plan::LoadOptions options;
  options.now = "2026-01-01T00:00:00.000Z";
  for (auto _ : state) benchmark::DoNotOptimize(vel::plan::loadPlan(vel::parseJsonText(text), options));
}
BENCHMARK(LoadLargePlanFromText)->Unit(benchmark::kMillisecond);

}  // namespace

// The client catalog's read of one plan file, over every example plan written as the
// application saves it, with a house view that sets every setting so each plan's
// differences are worked out too. The stages show where a row's time goes: the JSON
// text, a copy of the plan's JSON (what each copy on the way costs), the schema parse
// that decides whether the file opens, and the load's repairs, which no row shows.
namespace {

constexpr const char* kCatalogNow = "2026-05-01T09:30:00.000Z";

struct CatalogFile {
  std::string text;
  std::string fileName;
};

const std::vector<CatalogFile>& catalogFiles() {
  static const std::vector<CatalogFile> files = [] {
    std::vector<CatalogFile> out;
    for (const auto& meta : vel::plan::examplePlanMetas()) {
      const vel::Json plan = vel::plan::toJson(vel::plan::buildExamplePlan(meta["id"].get<std::string>(), kCatalogNow));
      auto written = vel::storage::buildPlanFileText(plan, kCatalogNow, std::nullopt, true);
      out.push_back({std::move(written.text), std::move(written.fileName)});
    }
    return out;
  }();
  return files;
}

const vel::storage::FirmDefaults& catalogHouseView() {
  static const vel::storage::FirmDefaults view = vel::storage::readFirmDefaults(
      vel::parseJsonText(R"({"targetReturn": 0.05, "inflation": 0.025, "healthInflation": 0.05, "horizonYears": 35,
        "detailLevel": "standard", "expenseDepth": "detailed", "incomeDepth": "detailed", "assetDepth": "detailed",
        "medicalDepth": "detailed", "housingDepth": "detailed", "guardrailAdjustmentPct": 0.1})"),
      vel::Json(nullptr));
  return view;
}

vel::plan::LoadOptions catalogOptions() {
  vel::plan::LoadOptions options;
  options.now = kCatalogNow;
  return options;
}

// Per plan: each case reads every example file once per iteration.
void perPlan(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * catalogFiles().size()));
  state.counters["plans"] = static_cast<double>(catalogFiles().size());
}

void CatalogJsonText(benchmark::State& state) {
  for (auto _ : state)
    for (const auto& f : catalogFiles()) benchmark::DoNotOptimize(vel::parseJsonText(f.text));
  perPlan(state);
}
BENCHMARK(CatalogJsonText)->Unit(benchmark::kMicrosecond);

void CatalogPlanJsonCopy(benchmark::State& state) {
  std::vector<vel::Json> roots;
  for (const auto& f : catalogFiles()) roots.push_back(vel::parseJsonText(f.text));
  for (auto _ : state)
    for (const auto& r : roots) {
      vel::Json copy = r["plan"];
      benchmark::DoNotOptimize(copy);
    }
  perPlan(state);
}
BENCHMARK(CatalogPlanJsonCopy)->Unit(benchmark::kMicrosecond);

void CatalogSchemaParse(benchmark::State& state) {
  std::vector<vel::Json> plans;
  for (const auto& f : catalogFiles()) plans.push_back(vel::parseJsonText(f.text)["plan"]);
  for (auto _ : state)
    for (const auto& p : plans) {
      vel::schema::Context ctx;
      benchmark::DoNotOptimize(vel::plan::parsePlanDocument(p, ctx));
    }
  perPlan(state);
}
BENCHMARK(CatalogSchemaParse)->Unit(benchmark::kMicrosecond);

void CatalogLoadRepairs(benchmark::State& state) {
  std::vector<vel::plan::Plan> plans;
  for (const auto& f : catalogFiles())
    plans.push_back(vel::plan::checkedPlan(vel::parseJsonText(f.text)["plan"], catalogOptions()));
  for (auto _ : state)
    for (const auto& p : plans) {
      vel::plan::Plan plan = vel::plan::foldLegacyVehicleExpenses(p);
      plan = vel::plan::normalizeVehicleExpenseCategories(std::move(plan));
      plan = vel::plan::dedupeLedgerEntryIds(std::move(plan));
      plan = vel::plan::syncClaimAgeMonths(std::move(plan));
      benchmark::DoNotOptimize(vel::plan::carryOverAtDeathNotes(std::move(plan)));
    }
  perPlan(state);
}
BENCHMARK(CatalogLoadRepairs)->Unit(benchmark::kMicrosecond);

// The row read through the whole plan reader, repairs included.
void CatalogFactsThroughFullReader(benchmark::State& state) {
  for (auto _ : state)
    for (const auto& f : catalogFiles()) {
      const auto parsed = vel::storage::parsePlanFile(f.text, catalogOptions());
      benchmark::DoNotOptimize(vel::storage::planSummary(parsed.plan, f.fileName));
      benchmark::DoNotOptimize(vel::storage::firmDefaultDifferences(parsed.plan, catalogHouseView()));
    }
  perPlan(state);
}
BENCHMARK(CatalogFactsThroughFullReader)->Unit(benchmark::kMicrosecond);

void CatalogFacts(benchmark::State& state) {
  for (auto _ : state)
    for (const auto& f : catalogFiles())
      benchmark::DoNotOptimize(
          vel::storage::readPlanCatalogFacts(f.text, f.fileName, &catalogHouseView(), catalogOptions()));
  perPlan(state);
}
BENCHMARK(CatalogFacts)->Unit(benchmark::kMicrosecond);

// The same through the boundary, as a worker of the page calls it.
void CatalogFactsCall(benchmark::State& state) {
  std::vector<std::string> args;
  for (const auto& f : catalogFiles())
    args.push_back(vel::toJsonText(vel::Json{{"text", f.text},
                                             {"fileName", f.fileName},
                                             {"now", kCatalogNow},
                                             {"defaults", vel::storage::toJson(catalogHouseView())}}));
  for (auto _ : state)
    for (const auto& a : args) benchmark::DoNotOptimize(vel::bindings::call("planCatalogFacts", a));
  perPlan(state);
}
BENCHMARK(CatalogFactsCall)->Unit(benchmark::kMicrosecond);

// The same with the text handed over beside the arguments, as the catalog now calls it.
void CatalogFactsRawTextCall(benchmark::State& state) {
  std::vector<std::string> args;
  for (const auto& f : catalogFiles())
    args.push_back(vel::toJsonText(vel::Json{
        {"fileName", f.fileName}, {"now", kCatalogNow}, {"defaults", vel::storage::toJson(catalogHouseView())}}));
  const auto& files = catalogFiles();
  for (auto _ : state)
    for (size_t i = 0; i < files.size(); ++i)
      benchmark::DoNotOptimize(vel::bindings::callWithRawText("planCatalogFacts", args[i], files[i].text));
  perPlan(state);
}
BENCHMARK(CatalogFactsRawTextCall)->Unit(benchmark::kMicrosecond);

}  // namespace
