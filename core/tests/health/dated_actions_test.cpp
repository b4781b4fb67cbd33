#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "health/dated_actions.hpp"
#include "health/plan_quantities.hpp"
#include "health_fixtures.hpp"
#include "plan/at_death_labels.hpp"

namespace vel::health {
namespace {

using testing::editedPlan;

std::vector<std::string> keys(const std::vector<Deadline>& list) {
  std::vector<std::string> out;
  for (const Deadline& d : list) out.push_back(d.key);
  return out;
}

// A couple in 2026: Bob (born February 1961) is inside his Medicare window, Ann is 63,
// both Social Security benefits start, and the year has a distribution and a conversion.
TEST(DatedActions, AYearOfACouple) {
  const plan::Plan plan = editedPlan([](Json& p) {
    p["individuals"][0]["dateOfBirth"] = "1963-03-01";
    p["individuals"].push_back({{"id", "spouse"}, {"name", "Bob"}, {"dateOfBirth", "1961-02-10"}});
    p["income"][0]["startYear"] = 2026;
    Json second = p["income"][0];
    second["id"] = "ss2";
    second["attributedTo"] = "spouse";
    p["income"].push_back(second);
  });
  engine::YearResult y;
  y.year = 2026;
  y.rmdFloor = 0.51;
  y.rothConversionAmount = 12000;
  const auto list = yearDeadlines(plan, y, 2026);
  EXPECT_EQ(keys(list),
            (std::vector<std::string>{"medicare-spouse", "supercatchup-primary", "rmd", "conversion", "ss"}));
  EXPECT_EQ(
      list[0].detail,
      "Open from November 2025 to May — the three months either side of the 65th-birthday month, and that month.");
  EXPECT_EQ(list[0].byDate, "2026-05-31");
  EXPECT_EQ(list[1].detail,
            "Between 60 and 63 the workplace-plan catch-up is larger than the ordinary one over 50. This is the last "
            "year of it.");
  EXPECT_EQ(list[2].detail, "$1 has to come out of tax-deferred accounts this year.");
  EXPECT_EQ(list[4].label, "Social Security claims");
  EXPECT_EQ(list[4].detail, "The plan starts 2 benefits this year.");
  EXPECT_EQ(list[4].byDate, std::nullopt);
  // The year before, the window reads from its own year's month to the next year's.
  engine::YearResult before;
  const auto earlier = yearDeadlines(plan, before, 2025);
  ASSERT_FALSE(earlier.empty());
  EXPECT_EQ(
      earlier[0].detail,
      "Open from November to May 2026 — the three months either side of the 65th-birthday month, and that month.");
  // A floor of exactly 0.5 is not a distribution.
  y.rmdFloor = 0.5;
  EXPECT_EQ(keys(yearDeadlines(plan, y, 2026))[2], "conversion");
}

TEST(DatedActions, AtDeathChecklist) {
  const plan::Plan single = editedPlan(nullptr);
  const auto own = deriveAtDeathActions(single, "primary");
  ASSERT_EQ(own.size(), 3u);
  EXPECT_EQ(own[0].label, "Notify SSA of the death — \"Social Security\"");
  EXPECT_EQ(
      own[0].detail,
      "$800/mo. This benefit stops at death; ask SSA whether anyone outside this household has a survivor claim.");
  EXPECT_EQ(own[1].detail,
            "$1,000/mo. Confirm whether this payer provides a death benefit or payment to someone outside this "
            "household.");
  EXPECT_EQ(own[2].label, "Transfer the 401(k) \"401(k)\"");
  EXPECT_EQ(standardAtDeathActions(single).size(), 16u);

  // A couple with a joint account, a pension half of which continues, railroad and VA
  // income, a financed home with a reverse mortgage.
  const plan::Plan couple = editedPlan([](Json& p) {
    p["individuals"].push_back({{"id", "spouse"}, {"name", "Bob"}, {"dateOfBirth", "1990-06-01"}});
    p["income"][1]["survivorBenefitPercent"] = 0.5;
    p["investments"].push_back(
        {{"id", "j"}, {"description", "Joint"}, {"bucket", "taxable"}, {"balance", 1}, {"ownedBy", "joint"}});
    p["income"].push_back({{"kind", "recurring"},
                           {"id", "rr"},
                           {"description", "RRB"},
                           {"attributedTo", "spouse"},
                           {"monthlyAmountTodayDollars", 100},
                           {"startYear", 2026},
                           {"escalation", {{"kind", "none"}}},
                           {"taxTreatment", "ordinary"},
                           {"category", "railroad-tier2"}});
    p["individuals"][1]["vaCoverage"] = {{"enabled", true}};
    p["homes"] = {
        {{"id", "h"},
         {"description", "House"},
         {"currentValue", 1},
         {"costBasis", 1},
         {"reverseMortgage", {{"originationYear", 2026}, {"interestRate", 0.05}, {"annualDrawTodayDollars", 0}}}}};
  });
  const auto ann = deriveAtDeathActions(couple, "primary");
  ASSERT_EQ(ann.size(), 3u);  // the joint account is not hers alone
  EXPECT_EQ(ann[0].label, "Notify SSA and claim the survivor benefit — \"Social Security\"");
  EXPECT_EQ(ann[1].detail, "$1,000/mo. Survivor benefit continues at 50% of the current amount.");
  EXPECT_EQ(standardAtDeathActions(couple).size(), 20u);
}

// The checklist's account wording follows the engine's own classification of each
// bucket: an exclusion-ratio annuity, the HSA, the 529, a deferred or Roth account, or
// a taxable one.
TEST(DatedActions, AtDeathAccountKindFollowsTheTaxClass) {
  for (int i = 0; i < static_cast<int>(engine::kBucketCount); ++i) {
    const auto bucket = static_cast<plan::Bucket>(i);
    const engine::Bucket b = engineBucket(bucket);
    const engine::TaxClass c = engine::taxClassOf(b);
    plan::AtDeathAccountKind expected = plan::AtDeathAccountKind::taxable;
    if (engine::isExclusionRatioBucket(b)) expected = plan::AtDeathAccountKind::annuity;
    else if (bucket == plan::Bucket::hsa) expected = plan::AtDeathAccountKind::hsa;
    else if (bucket == plan::Bucket::_529) expected = plan::AtDeathAccountKind::education;
    else if (c == engine::TaxClass::ordinaryDeferred || c == engine::TaxClass::roth)
      expected = plan::AtDeathAccountKind::retirement;
    EXPECT_EQ(plan::atDeathAccountKind(bucket), expected) << plan::toString(bucket);
  }
}

// The boundary reads the year's row off the plan's own projection; a year the
// projection does not reach has no actions.
TEST(DatedActions, AtTheBoundary) {
  const Json plan = testing::quietPlan();
  const Json claimYear = bindings::callValue("yearDeadlines", {{"plan", plan}, {"year", 2030}, {"currentYear", 2026}});
  ASSERT_EQ(claimYear.size(), 1u);
  EXPECT_EQ(claimYear[0]["key"], "ss");
  EXPECT_EQ(claimYear[0]["urgency"], "deadline");
  EXPECT_TRUE(claimYear[0]["byDate"].is_null());
  EXPECT_EQ(claimYear[0]["toLabel"], "Claim-age optimizer");
  EXPECT_EQ(bindings::callValue("yearDeadlines", {{"plan", plan}, {"year", 2090}, {"currentYear", 2026}}),
            Json::array());

  const Json own = bindings::callValue("deriveAtDeathActions", {{"plan", plan}, {"personId", "primary"}});
  ASSERT_EQ(own.size(), 3u);
  EXPECT_FALSE(own[0].contains("timing"));
  EXPECT_EQ(bindings::callValue("deriveAtDeathActions", {{"plan", plan}, {"personId", "spouse"}}), Json::array());
  EXPECT_THROW(bindings::callValue("deriveAtDeathActions", {{"plan", plan}}), Error);
  const Json standard = bindings::callValue("standardAtDeathActions", {{"plan", plan}});
  ASSERT_EQ(standard.size(), 16u);
  EXPECT_EQ(standard[0]["timing"], "first-days");
  EXPECT_FALSE(standard[1].contains("caution"));
}

}  // namespace
}  // namespace vel::health
