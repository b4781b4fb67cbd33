// The claim workroom's writes at the boundary take the page's clock as it is
// (Date.now() in milliseconds), which names a new lump-sum entry.
#include <gtest/gtest.h>

#include <string>

#include "bindings/registry.hpp"
#include "lib/json.hpp"
#include "tests/support/plan_record.hpp"

namespace vel {
namespace {

// One Social Security stream for each spouse and no other income, so the streams sit at indexes 0
// and 1 and an added entry lands at 2.
const char* kCouple = R"({"individuals":[{"id":"primary","name":"Pat","dateOfBirth":"1960-05-01"},
  {"id":"spouse","name":"Sam","dateOfBirth":"1959-05-01"}],
  "taxes":{"filingStatus":"MarriedFilingJointly"},
  "income":[{"kind":"recurring","id":"ssA","description":"Pat","attributedTo":"primary","monthlyAmountTodayDollars":2000,
    "startYear":2030,"escalation":{"kind":"ssa-cola"},"taxTreatment":"social-security","ssaPia":2000},
   {"kind":"recurring","id":"ssB","description":"Sam","attributedTo":"spouse","monthlyAmountTodayDollars":1500,
    "startYear":2030,"escalation":{"kind":"ssa-cola"},"taxTreatment":"social-security","ssaPia":1500}]})";

// Unwraps the reply envelope. `args` is JSON text already, which lets the tests splice whole plans
// into it.
Json callOk(const std::string& fn, const std::string& args) {
  const Json reply = parseJsonText(bindings::call(fn, args));
  EXPECT_TRUE(reply["ok"]) << fn << ": " << reply.dump();
  return reply["value"];
}

TEST(ClaimRoomBoundary, WritesTakeTheClockInMilliseconds) {
  const std::string plan = plan::toJson(support::planRecord(parseJsonText(kCouple))).dump();
  const Json pair = callOk("applyClaimPair", R"({"plan":)" + plan + R"(,"ageA":70,"ageB":66.5,"nowMs":1765843200123})");
  // The age is given in years and stored in months: 70 × 12 = 840.
  EXPECT_EQ(pair["income"][0]["ssaClaimAgeMonths"], 840);
  const Json claimed =
      callOk("applyClaimAge", R"({"plan":)" + plan + R"(,"streamId":"ssA","age":70,"nowMs":1765843200123})");
  // Builds on the plan returned by applyClaimAge, so the claim at 70 is in place before the lump
  // sum is elected.
  const Json lump =
      callOk("applyRetroactiveLumpSum",
             R"({"plan":)" + claimed.dump() + R"(,"streamId":"ssA","monthsElected":6,"nowMs":1765843200123})");
  // The id must repeat all thirteen digits; the number does not fit in 32 bits, so a narrowed
  // clock would show here.
  EXPECT_EQ(lump["income"][2]["id"], "lump-1765843200123");
  // The clock must be a whole number: 1.5 is refused, though the other arguments match the
  // accepted call above.
  EXPECT_FALSE(parseJsonText(
      bindings::call("applyClaimAge", R"({"plan":)" + plan + R"(,"streamId":"ssA","age":70,"nowMs":1.5})"))["ok"]);
}

}  // namespace
}  // namespace vel
