// The claim workroom's writes: a claim age in whole months, a couple's pair, and the
// retroactive lump sum, which follows the claim age when that changes.
#include <gtest/gtest.h>

#include <variant>

#include "decisions/claim_edits.hpp"
#include "rules/ssa/formulas.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::decisions {
namespace {

Json claimEditsSocialSecurity(const char* id, const char* who, double pia) {
  return {{"kind", "recurring"},
          {"id", id},
          {"description", id},
          {"attributedTo", who},
          {"monthlyAmountTodayDollars", 1234},
          {"startYear", 2030},
          {"escalation", {{"kind", "ssa-cola"}}},
          {"taxTreatment", "social-security"},
          {"ssaPia", pia}};
}

// Pat born 1960 (FRA 67), Sam born 1959 (FRA 66 and 10 months).
plan::Plan couple() {
  return support::planRecord(
      {{"individuals",
        {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1960-05-01"}},
         {{"id", "spouse"}, {"name", "Sam"}, {"dateOfBirth", "1959-05-01"}}}},
       {"taxes", {{"filingStatus", "MarriedFilingJointly"}}},
       {"income",
        {claimEditsSocialSecurity("ssA", "primary", 2000), claimEditsSocialSecurity("ssB", "spouse", 1500)}}});
}

const plan::RecurringIncome& stream(const plan::Plan& p, const std::string& id) {
  for (const plan::IncomeStream& s : p.income)
    if (const auto* r = std::get_if<plan::RecurringIncome>(&s.value); r && r->id == id) return *r;
  throw Error("no stream " + id);
}

std::vector<const plan::LumpSumIncome*> lumpSums(const plan::Plan& p) {
  std::vector<const plan::LumpSumIncome*> out;
  for (const plan::IncomeStream& s : p.income)
    if (const auto* l = std::get_if<plan::LumpSumIncome>(&s.value)) out.push_back(l);
  return out;
}

TEST(ClaimEdits, ClaimAgeIsStoredInWholeMonths) {
  const plan::Plan p = applyClaimAge(couple(), "ssB", 66 + 10 / 12.0, 1);
  const plan::RecurringIncome& s = stream(p, "ssB");
  EXPECT_EQ(s.ssaClaimAge, 66);
  EXPECT_EQ(s.ssaClaimAgeMonths, 802);
  // Born 1 May 1959, so taken as April (20 CFR 404.2(c)(4)): 66y10m is reached in
  // February 2026, and the payments start with that month.
  EXPECT_EQ(s.startYear, 2026);
  EXPECT_EQ(*s.startMonth.value(), 2);
  EXPECT_EQ(s.monthlyAmountTodayDollars, 1500);  // the FRA of 1959 pays the PIA

  // Typing 70 over 69 years 5 months gives exactly 840 months; a clear keeps the rest.
  // The edited plans are kept: `stream` returns a reference into the plan it is given.
  const plan::Plan typed70 = applyClaimAge(applyClaimAge(p, "ssA", 69 + 5 / 12.0, 1), "ssA", 70, 1);
  const plan::RecurringIncome& at70 = stream(typed70, "ssA");
  EXPECT_EQ(at70.ssaClaimAgeMonths, 840);
  EXPECT_EQ(at70.monthlyAmountTodayDollars, 2480);
  const plan::Plan clearedPlan = applyClaimAge(p, "ssB", std::nullopt, 1);
  const plan::RecurringIncome& cleared = stream(clearedPlan, "ssB");
  EXPECT_FALSE(cleared.ssaClaimAge);
  EXPECT_FALSE(cleared.ssaClaimAgeMonths);
  EXPECT_EQ(cleared.startYear, 2026);

  // Without a PIA the amount stays; without a person's birth date nothing changes.
  plan::Plan noPia = couple();
  std::get<plan::RecurringIncome>(noPia.income[0].value).ssaPia = std::nullopt;
  EXPECT_EQ(stream(applyClaimAge(noPia, "ssA", 62, 1), "ssA").monthlyAmountTodayDollars, 1234);
  plan::Plan nobody = couple();
  std::get<plan::RecurringIncome>(nobody.income[0].value).attributedTo = plan::OwnerId::joint;
  EXPECT_EQ(applyClaimAge(nobody, "ssA", 62, 1), nobody);
}

TEST(ClaimEdits, PairWritesBothSpouses) {
  const plan::Plan p = applyClaimPair(couple(), 70, 62.5, 1);
  EXPECT_EQ(stream(p, "ssA").ssaClaimAgeMonths, 840);
  EXPECT_EQ(stream(p, "ssA").startYear, 2030);
  EXPECT_EQ(stream(p, "ssB").ssaClaimAgeMonths, 750);
  EXPECT_EQ(stream(p, "ssB").monthlyAmountTodayDollars, ssa::monthlyBenefitAtAge(1500, 62.5, 66 + 10 / 12.0));
  plan::Plan single = couple();
  single.individuals.pop_back();
  EXPECT_EQ(applyClaimPair(single, 70, 70, 1), single);
}

TEST(ClaimEdits, RetroactiveElectionFollowsTheClaimAge) {
  const plan::Plan at70 = applyClaimAge(couple(), "ssA", 70, 1);
  // Six months at 70 with an FRA of 67: paid as if filed at 69½, the back pay once.
  const plan::Plan six = applyRetroactiveLumpSum(at70, "ssA", 6, 1700000000000);
  const double reduced = ssa::monthlyBenefitAtAge(2000, 69.5, 67);
  EXPECT_EQ(stream(six, "ssA").monthlyAmountTodayDollars, reduced);
  ASSERT_EQ(lumpSums(six).size(), 1u);
  const plan::LumpSumIncome& lump = *lumpSums(six)[0];
  EXPECT_EQ(lump.id, "lump-1700000000000");
  EXPECT_EQ(lump.amountTodayDollars, reduced * 6);
  EXPECT_EQ(lump.year, 2030);
  EXPECT_EQ(lump.description, "ssA retroactive lump sum");
  EXPECT_EQ(lump.taxTreatment, plan::TaxTreatment::social_security);
  // Electing again keeps the entry's id.
  const plan::Plan three = applyRetroactiveLumpSum(six, "ssA", 3, 99);
  ASSERT_EQ(lumpSums(three).size(), 1u);
  EXPECT_EQ(lumpSums(three)[0]->id, "lump-1700000000000");
  EXPECT_EQ(stream(three, "ssA").retroactiveLumpSum->monthsElected, 3);

  // A new claim age elects again: the months the new age allows, the year it starts,
  // and no election at all before the full retirement age.
  struct Case {
    double age;
    double months;  // 0: removed
    int64_t year;
  };
  for (const Case& c : {Case{68, 6, 2028}, Case{67 + 3 / 12.0, 3, 2027}, Case{66, 0, 0}}) {
    const plan::Plan moved = applyClaimAge(six, "ssA", c.age, 99);
    const plan::RecurringIncome& s = stream(moved, "ssA");
    const auto lumps = lumpSums(moved);
    if (c.months == 0) {
      EXPECT_FALSE(s.retroactiveLumpSum.hasValue()) << c.age;
      EXPECT_TRUE(lumps.empty()) << c.age;
      EXPECT_EQ(s.monthlyAmountTodayDollars, ssa::monthlyBenefitAtAge(2000, c.age, 67)) << c.age;
      continue;
    }
    ASSERT_EQ(lumps.size(), 1u) << c.age;
    EXPECT_EQ(s.retroactiveLumpSum->monthsElected, c.months) << c.age;
    const double r = ssa::monthlyBenefitAtAge(2000, c.age - c.months / 12, 67);
    EXPECT_EQ(s.monthlyAmountTodayDollars, r) << c.age;
    EXPECT_EQ(lumps[0]->amountTodayDollars, r * c.months) << c.age;
    EXPECT_EQ(lumps[0]->year, c.year) << c.age;
    EXPECT_EQ(lumps[0]->id, "lump-1700000000000") << c.age;
  }
  // Clearing the age takes the back pay with it.
  EXPECT_TRUE(lumpSums(applyClaimAge(six, "ssA", std::nullopt, 99)).empty());

  // Electing none restores the full benefit.
  const plan::Plan none = applyRetroactiveLumpSum(six, "ssA", 0, 99);
  EXPECT_TRUE(lumpSums(none).empty());
  EXPECT_FALSE(stream(none, "ssA").retroactiveLumpSum.hasValue());
  EXPECT_EQ(stream(none, "ssA").monthlyAmountTodayDollars, 2480);
  // A stream without a claim age is left alone.
  EXPECT_EQ(applyRetroactiveLumpSum(couple(), "ssA", 6, 1), couple());
}

// One born on 1 January takes the prior year's full retirement age (SSA POMS
// RS 00615.003): Pat, born 1 January 1960, has 1959's 66 and 10 months, so a claim at
// 67 earns two months of delayed credits and allows two months of back pay at most.
TEST(ClaimEdits, FirstOfJanuaryBirthTakesThePriorYearsFra) {
  plan::Plan p = couple();
  p.individuals[0].dateOfBirth = "1960-01-01";
  const double fra = 66 + 10 / 12.0;
  EXPECT_DOUBLE_EQ(claimMemberOf(p, "ssA")->fra, fra);
  const plan::Plan at67 = applyClaimAge(p, "ssA", 67, 1);
  EXPECT_EQ(stream(at67, "ssA").monthlyAmountTodayDollars, ssa::monthlyBenefitAtAge(2000, 67, fra));
  EXPECT_GT(stream(at67, "ssA").monthlyAmountTodayDollars, 2000);
  const plan::Plan elected = applyRetroactiveLumpSum(at67, "ssA", 6, 1);
  EXPECT_EQ(stream(applyClaimAge(elected, "ssA", 67, 2), "ssA").retroactiveLumpSum->monthsElected, 2);
}

TEST(ClaimEdits, ComparisonAgesAndEndAge) {
  const std::vector<double> ages = comparisonClaimAges(66 + 10 / 12.0, 67 + 4 / 12.0, 70);
  ASSERT_EQ(ages.size(), 11u);
  EXPECT_NEAR(ages[5], 66 + 10 / 12.0, 1e-12);
  EXPECT_NEAR(ages[7], 67 + 4 / 12.0, 1e-12);
  EXPECT_EQ(ages.back(), 70);
  EXPECT_EQ(comparisonClaimAges(67, 75, 61).size(), 9u);  // outside 62 to 70: dropped

  const plan::Plan p = couple();
  const ProjectionEndAge none = defaultProjectionEndAge(p, nullptr, refdata::bundledRefData(), 2026);
  EXPECT_EQ(none.age, 90);
  EXPECT_EQ(none.source, "fallback default");
  const ProjectionEndAge table = defaultProjectionEndAge(p, &p.individuals[0], refdata::bundledRefData(), 2026);
  EXPECT_EQ(table.source, "Pat's projected life expectancy");
  EXPECT_EQ(table.age, std::round(table.age));
  EXPECT_GE(table.age, 70);
  const ProjectionEndAge horizon = defaultProjectionEndAge(p, &p.individuals[0], nullptr, 2026);
  EXPECT_EQ(horizon.source, "the plan horizon");
  EXPECT_EQ(horizon.age,
            std::clamp(static_cast<double>(p.retirement.startYear + p.retirement.horizonYears - 1960), 70.0, 110.0));
}

}  // namespace
}  // namespace vel::decisions
