// The built-in example plans: every one builds, validates and round-trips exactly.
#include <gtest/gtest.h>

#include "lib/error.hpp"
#include "plan/blank.hpp"
#include "plan/examples.hpp"
#include "plan/load.hpp"
#include "plan_test_util.hpp"

namespace vel::plan {
namespace {

constexpr const char* kNow = "2026-05-01T09:30:00.000Z";

TEST(ExamplePlans, EveryOneBuildsValidatesAndRoundTripsByteForByte) {
  const Json& metas = examplePlanMetas();
  ASSERT_EQ(metas.size(), 22u);
  for (const auto& meta : metas) {
    const std::string id = meta["id"];
    const Plan plan = buildExamplePlan(id, kNow);
    EXPECT_TRUE(plan.meta.isExample) << id;
    EXPECT_EQ(plan.meta.loadedFromExampleId, id);
    EXPECT_EQ(plan.meta.createdAt, kNow);
    EXPECT_TRUE(planValidationProblems(plan).empty()) << id;
    if (id != "flowthru-heir-avery") { EXPECT_EQ(plan.meta.planName, meta["title"]) << id; }

    const std::string first = toJsonText(toJson(plan), 2);
    schema::Context ctx;
    Plan again;
    ASSERT_TRUE(parsePlan(parseJsonText(first), again, ctx)) << id << "\n" << testing::issuesText(ctx.issues);
    EXPECT_EQ(toJsonText(toJson(again), 2), first) << id;
    EXPECT_EQ(again, plan) << id;
    // And through the full load gate, which must find nothing to change or report.
    LoadOptions options;
    options.now = kNow;
    const LoadedPlan loaded = loadPlan(parseJsonText(first), options);
    EXPECT_TRUE(loaded.warnings.empty()) << id << ": " << loaded.warnings[0];
    EXPECT_EQ(toJsonText(toJson(loaded.plan), 2), first) << id;
  }
}

TEST(ExamplePlans, CatalogueAndLookups) {
  EXPECT_THROW(buildExamplePlan("no-such-plan", kNow), Error);
  try {
    buildExamplePlan("no-such-plan", kNow);
  } catch (const Error& e) { EXPECT_STREQ(e.what(), "Unknown example plan id: no-such-plan"); }
  EXPECT_THROW(buildExamplePlan("catalogue", kNow), Error);  // a data file, not a plan

  std::vector<std::string> roth;
  for (const auto& e : examplePlansDemonstrating("roth")) roth.push_back(e["meta"]["id"]);
  EXPECT_EQ(roth, (std::vector<std::string>{"age-gap-couple", "pension-couple", "comprehensive-couple",
                                            "claim-and-convert-couple"}));
  EXPECT_EQ(examplePlansDemonstrating("spousal-ss").size(), 3u);
  EXPECT_TRUE(examplePlansDemonstrating("nothing").empty());

  EXPECT_TRUE(isExampleFlowThruPath("example:flowthru-root-couple"));
  EXPECT_FALSE(isExampleFlowThruPath("/home/me/plans/example:flowthru-root-couple"));

  EXPECT_TRUE(std::holds_alternative<RiskBasedSpending>(
      buildExamplePlan("comprehensive-couple", kNow).retirement.spendingPolicy.value));
  EXPECT_TRUE(
      std::holds_alternative<FixedSpending>(buildExamplePlan("pension-couple", kNow).retirement.spendingPolicy.value));

  const Plan heir = buildExamplePlan("flowthru-heir-avery", kNow);
  EXPECT_EQ(heir.meta.planName, "Sable's FlowThru plan");
  ASSERT_TRUE(heir.meta.flowThruOf);
  EXPECT_EQ(heir.meta.flowThruOf->rootPath, kExampleFlowThruPath);
  const Plan root = buildExamplePlan("flowthru-root-couple", kNow);
  ASSERT_EQ(root.meta.flowThru.size(), 1u);
  EXPECT_EQ(root.meta.flowThru[0].heirId, heir.meta.flowThruOf->heirId);
  // The seeded balance snapshots carry the build date.
  EXPECT_EQ(root.investments[0].balanceHistory[0].date, "2026-05-01");
}

}  // namespace
}  // namespace vel::plan
