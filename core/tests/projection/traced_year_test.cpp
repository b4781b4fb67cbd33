// A year traced on its own: the same figures as the untraced run the plan context
// makes, and the same step records as a run that traces every year.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bindings/registry.hpp"
#include "plan/examples.hpp"

namespace vel {
namespace {

constexpr const char* kNow = "2026-05-01T09:30:00.000Z";

// Takes the row by value, so the erase works on a copy and the caller's row keeps its trace for
// the later comparison. A row with no trace key passes through unchanged.
Json withoutTrace(Json row) {
  row.erase("trace");
  return row;
}

TEST(TracedYear, EqualsTheUntracedYearAndTheFullyTracedRunOnEveryExamplePlan) {
  for (const auto& meta : plan::examplePlanMetas()) {
    const std::string id = meta["id"];
    const Json planJson = plan::toJson(plan::buildExamplePlan(id, kNow));
    const Json options{{"currentYear", 2026}};
    // The two option sets differ only in the trace flag. Leaving the flag out gives traced rows,
    // which the step-record comparison below relies on.
    Json untracedOptions = options;
    untracedOptions["trace"] = false;
    const Json untraced = bindings::callValue("simulate", {{"plan", planJson}, {"options", untracedOptions}});
    const Json traced = bindings::callValue("simulate", {{"plan", planJson}, {"options", options}});
    const Json& rows = untraced["yearResults"];
    // The same index reads both runs below, so a difference in length has to stop the test here.
    ASSERT_EQ(rows.size(), traced["yearResults"].size()) << id;
    // The first, the last and every fifth year between.
    std::vector<std::size_t> picked;
    // Stopping before the last row keeps it from being picked twice: 11 rows give 0, 5 and then 10
    // from the push below, 12 rows give 0, 5, 10 and 11.
    for (std::size_t i = 0; i + 1 < rows.size(); i += 5) picked.push_back(i);
    picked.push_back(rows.size() - 1);
    for (const std::size_t i : picked) {
      const int64_t year = rows[i]["year"];
      const Json one = bindings::callValue("tracedYear", {{"plan", planJson}, {"year", year}, {"options", options}});
      // A year the projection doesn't cover comes back as null, which has no trace to erase or
      // read, so this must hold before the comparisons.
      ASSERT_TRUE(one.is_object()) << id << " " << year;
      // Exact equality with no tolerance: tracing may not shift a figure even by rounding.
      EXPECT_EQ(withoutTrace(one), withoutTrace(rows[i])) << id << " " << year;
      EXPECT_EQ(one["trace"], traced["yearResults"][i]["trace"]) << id << " " << year;
    }
  }
}

// 1990 lies before the 2026 start; the call answers with null instead of failing.
TEST(TracedYear, AYearOutsideTheProjectionIsNull) {
  const Json planJson = plan::toJson(plan::buildExamplePlan("single-retiree", kNow));
  const Json r =
      bindings::callValue("tracedYear", {{"plan", planJson}, {"year", 1990}, {"options", {{"currentYear", 2026}}}});
  EXPECT_TRUE(r.is_null());
}

// Vehicle loans are the one net-worth term the result did not carry.
TEST(TracedYear, NetWorthIsTheSumOfItsTermsOnEveryExamplePlan) {
  for (const auto& meta : plan::examplePlanMetas()) {
    const std::string id = meta["id"];
    const Json r = bindings::callValue("simulate", {{"plan", plan::toJson(plan::buildExamplePlan(id, kNow))},
                                                    {"options", {{"currentYear", 2026}, {"trace", false}}}});
    for (const Json& y : r["yearResults"]) {
      // Assets are added, and the mortgage principal and vehicle loans subtracted.
      const double terms = y["endingTotalInvestments"].get<double>() + y["endingHomeValues"].get<double>() +
                           y["endingRentalValues"].get<double>() + y["endingVehicleValues"].get<double>() +
                           y["endingCash"].get<double>() + y["endingPolicyValue"].get<double>() -
                           y["endingMortgagePrincipal"].get<double>() - y["endingVehicleLoans"].get<double>();
      EXPECT_NEAR(terms, y["endingNetWorth"].get<double>(), 0.01) << id << " " << y["year"];
    }
  }
}

}  // namespace
}  // namespace vel
