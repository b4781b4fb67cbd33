// The limitations register (core/refdata/data/limitations): every entry reads with
// its schema, and everything an entry points to exists.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "health/catalogue.hpp"
#include "lib/json.hpp"
#include "refdata/limitations.gen.hpp"
#include "reports/engine_steps.hpp"

namespace vel::refdata {
namespace {

Json readData(const std::string& path) {
  std::ifstream in(std::string(VEL_SOURCE_DIR) + "/core/refdata/data/" + path);
  std::stringstream text;
  text << in.rdbuf();
  return parseJsonText(text.str());
}

std::vector<ModelLimitation> registerEntries() {
  const Json data = readData("limitations/limitations.json");
  std::vector<ModelLimitation> out;
  for (const Json& item : data) {
    ModelLimitation entry;
    schema::Context ctx;
    const bool ok = parseModelLimitation(item, entry, ctx);
    EXPECT_TRUE(ok && ctx.issues.empty()) << item.value("id", "?") << ": " << schema::issuesJson(ctx.issues).dump();
    out.push_back(std::move(entry));
  }
  return out;
}

bool startsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

TEST(LimitationsRegister, EntriesReadWithTheirSchemaAndIdsAreUnique) {
  const auto entries = registerEntries();
  ASSERT_FALSE(entries.empty());
  std::set<std::string> ids;
  for (const auto& e : entries) EXPECT_TRUE(ids.insert(e.id).second) << e.id << " is used twice";
}

TEST(LimitationsRegister, SupersededEntriesKeepTheHistoryShape) {
  for (const auto& e : registerEntries()) {
    if (!e.supersededOn) {
      EXPECT_FALSE(startsWith(e.title, "[Superseded")) << e.id;
      continue;
    }
    const std::string& on = *e.supersededOn;
    EXPECT_TRUE(startsWith(e.title, "[Superseded " + on + "] ")) << e.id;
    EXPECT_TRUE(startsWith(e.whatTheAppDoes, "Until " + on + ": ")) << e.id;
    EXPECT_LE(e.addedOn, on) << e.id;
  }
}

TEST(LimitationsRegister, AnEffectLineExistsExactlyWhenTheDirectionMovesANumber) {
  for (const auto& e : registerEntries()) {
    const bool moves = e.effect.direction != LimitationDirection::none;
    EXPECT_EQ(moves, !e.effect.what.empty() && !e.effect.magnitude.empty() && !e.effect.materialWhen.empty()) << e.id;
  }
}

TEST(LimitationsRegister, CitedSourcesEngineStepsAndFindingCodesExist) {
  std::set<std::string> sources;
  for (const Json& s : readData("sources/sources.json")) sources.insert(s.at("id").get<std::string>());
  std::set<int64_t> steps;
  for (const auto& s : reports::engineSteps()) steps.insert(s.num);

  for (const auto& e : registerEntries()) {
    for (const auto& id : e.sourceIds) EXPECT_TRUE(sources.count(id)) << e.id << " cites unknown source " << id;
    for (const auto& link : e.seeItHere) {
      if (const auto* step = std::get_if<LimitationEngineStepLink>(&link.value)) {
        EXPECT_TRUE(steps.count(step->step)) << e.id << " links to engine step " << step->step;
      }
      if (const auto* finding = std::get_if<LimitationFindingLink>(&link.value)) {
        EXPECT_NE(health::catalogEntry(finding->code), nullptr) << e.id << " links to finding " << finding->code;
      }
    }
  }
}

}  // namespace
}  // namespace vel::refdata
