// A search row turned into what-if changes and the plan they stand for.
#include <gtest/gtest.h>

#include "decisions/what_if_rows.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::decisions {
namespace {

Json socialSecurity(const char* id, const char* who, std::optional<int> claimAge, std::optional<int> months,
                    std::optional<double> pia) {
  Json s = {{"kind", "recurring"},
            {"id", id},
            {"description", id},
            {"attributedTo", who},
            {"monthlyAmountTodayDollars", 2000},
            {"startYear", 2027},
            {"escalation", {{"kind", "ssa-cola"}}},
            {"taxTreatment", "social-security"}};
  if (claimAge) s["ssaClaimAge"] = *claimAge;
  if (months) s["ssaClaimAgeMonths"] = *months;
  if (pia) s["ssaPia"] = *pia;
  return s;
}

// Pat claims at 67 (804 months) on a PIA of 2,000; Sam's stream records no claim age.
plan::Plan couple(Json conversion = Json::object()) {
  return support::planRecord({{"individuals",
                               {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1960-06-01"}},
                                {{"id", "spouse"}, {"name", "Sam"}, {"dateOfBirth", "1962-01-01"}}}},
                              {"taxes", {{"filingStatus", "MarriedFilingJointly"}}},
                              {"income",
                               {socialSecurity("ss1", "primary", 67, 804, 2000),
                                socialSecurity("ss2", "spouse", std::nullopt, std::nullopt, std::nullopt)}},
                              {"retirement", {{"rothConversion", conversion}}}});
}

TEST(WhatIfRows, ChangesOnlyWhereTheRowDiffers) {
  const plan::Plan plan =
      couple({{"strategy", "fillBracket"}, {"targetRate", 0.22}, {"startYear", 2027}, {"stopYear", 2034}});
  EXPECT_EQ(ssClaimAgeOf(plan, plan::IndividualId::primary), 67);
  EXPECT_FALSE(ssClaimAgeOf(plan, plan::IndividualId::spouse));

  // Within half a month of Pat's age and the same conversion: nothing to save.
  EXPECT_TRUE(strategyRowChanges(plan, {67 + 0.04, std::nullopt, RowConversion{0.22, 2027, 2034}}).empty());

  // Sam has no claim age, so any age is a change; a moved window is a conversion change.
  const auto changes = strategyRowChanges(plan, {67 + 1.0 / 24, 65, RowConversion{0.22, 2027, 2035}});
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(std::get<plan::SsClaimAgeChange>(changes[0].value).person, plan::IndividualId::primary);
  EXPECT_EQ(std::get<plan::SsClaimAgeChange>(changes[1].value).age, 65);
  EXPECT_EQ(std::get<plan::RothConversionsChange>(changes[2].value).stopYear, 2035);

  // A plan that does not convert by bracket always differs from a conversion row.
  EXPECT_EQ(strategyRowChanges(couple(), {std::nullopt, std::nullopt, RowConversion{0.22, 2027, 2034}}).size(), 1u);
}

TEST(WhatIfRows, ThePlanTheChangesStandFor) {
  const plan::Plan plan = couple({{"annualCapTodayDollars", 50000}});
  const auto changes = strategyRowChanges(plan, {70, 64.5, RowConversion{0.24, 2026, 2030}});
  const plan::Plan edited = planWithRowChanges(plan, changes);
  const auto& pat = std::get<plan::RecurringIncome>(edited.income[0].value);
  EXPECT_EQ(pat.ssaClaimAge, 70);
  EXPECT_EQ(pat.startYear, 2030);
  EXPECT_NEAR(pat.monthlyAmountTodayDollars, 2000 * 1.24, 1e-9);  // three years of 8 % delayed credits past 67
  const auto& sam = std::get<plan::RecurringIncome>(edited.income[1].value);
  EXPECT_EQ(sam.ssaClaimAgeMonths, 774);
  EXPECT_EQ(sam.startYear, 2026);
  EXPECT_EQ(sam.monthlyAmountTodayDollars, 2000);  // no PIA to reprice from
  const auto& rc = edited.retirement.rothConversion;
  EXPECT_EQ(rc.strategy, plan::RothConversionStrategy::fillBracket);
  EXPECT_EQ(rc.targetRate, 0.24);
  EXPECT_EQ(rc.stopYear, 2030);
  EXPECT_EQ(rc.annualCapTodayDollars, 50000);
  EXPECT_EQ(ssClaimAgeOf(edited, plan::IndividualId::primary), 70);
}

// Both kinds of stream start in the month the claim age is attained; one born on the
// 1st attains it a month before the birthday's month (20 CFR 404.2(c)(4)). Sam, born
// 1 January 1962, attains 62 on 31 December 2023, a year before 1962 + 62.
TEST(WhatIfRows, ClaimsStartInTheMonthTheAgeIsAttained) {
  const plan::Plan plan = couple();
  struct Case {
    std::optional<double> patAge, samAge;
    int64_t year, month;
  } cases[] = {
      {std::nullopt, 62, 2023, 12}, {std::nullopt, 64.5, 2026, 6},
      {std::nullopt, 70, 2031, 12}, {62, std::nullopt, 2022, 5},  // Pat, born 1 June 1960, has a PIA: repriced as well
      {70, std::nullopt, 2030, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year * 100 + c.month);
    const plan::Plan edited = planWithRowChanges(plan, strategyRowChanges(plan, {c.patAge, c.samAge, std::nullopt}));
    const auto& s = std::get<plan::RecurringIncome>(edited.income[c.patAge ? 0 : 1].value);
    EXPECT_EQ(s.startYear, c.year);
    EXPECT_EQ(s.startMonth, c.month);
  }
}

TEST(WhatIfRows, NamesAndIds) {
  plan::Plan plan = couple();
  auto save = [&](const std::string& id, const std::string& name) {
    plan::SavedWhatIf w;
    w.id = id;
    w.name = uniqueWhatIfName(plan, name, id);
    plan.whatIfs.push_back(w);
    return w.name;
  };
  EXPECT_EQ(save("a", "Claim late"), "Claim late");
  EXPECT_EQ(save("b", "Claim late"), "Claim late (2)");
  EXPECT_EQ(save("c", "Claim late"), "Claim late (3)");
  EXPECT_EQ(uniqueWhatIfName(plan, "Claim late", "a"), "Claim late");  // saving over itself
  EXPECT_EQ(savedWhatIfId(1777628400000), "saved-momq1vuo");
  EXPECT_EQ(savedWhatIfId(35), "saved-z");
}

}  // namespace
}  // namespace vel::decisions
