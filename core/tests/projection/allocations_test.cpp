// A projection makes its working storage once per run: apart from building the
// result itself, a longer horizon costs no further heap allocations. Searches and
// simulations project thousands of times, so a step that allocates every year
// shows here first.
#include <gtest/gtest.h>

#include "plan/examples.hpp"
#include "plan/plan.gen.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "tests/support/counted_new.hpp"

namespace vel {
namespace {

constexpr const char* kNow = "2026-05-01T09:30:00.000Z";

// Allocations of one projection that do not end up in its result: those of the run
// less those of a copy of the result (which allocates exactly the result's own
// storage).
int64_t workingAllocations(const engine::EnginePlan& plan) {
  engine::SimulateOptions options;
  options.currentYear = 2026;
  options.validateInput = false;
  engine::simulate(plan, options);  // the reference tables are built on first use
  const int64_t start = support::allocationCount.load();
  const engine::SimulationResult result = engine::simulate(plan, options);
  const int64_t run = support::allocationCount.load() - start;
  const int64_t copyStart = support::allocationCount.load();
  const engine::SimulationResult copy = result;
  const int64_t copied = support::allocationCount.load() - copyStart;
  EXPECT_EQ(copy.yearResults.size(), result.yearResults.size());
  return run - copied;
}

// Ten more years may cost an allocation or so a year for texts the result keeps but
// builds from pieces (a spending rule's note, at most 15 in ten years among the
// example plans); the steps that used to make their working storage anew each year
// cost tens to hundreds.
TEST(ProjectionAllocations, TenMoreYearsAllocateLittleBeyondTheirRows) {
  for (const auto& meta : plan::examplePlanMetas()) {
    const std::string id = meta["id"];
    Json planJson = plan::toJson(plan::buildExamplePlan(id, kNow));
    planJson["retirement"]["horizonYears"] = 20;
    const int64_t shorter = workingAllocations(engine::compilePlan(planJson));
    planJson["retirement"]["horizonYears"] = 30;
    const int64_t longer = workingAllocations(engine::compilePlan(planJson));
    EXPECT_LT(longer - shorter, 20) << id << ": " << shorter << " over 20 years, " << longer << " over 30";
  }
}

}  // namespace
}  // namespace vel
