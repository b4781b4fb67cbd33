/*
 * Checks the pure rules for household contributions: employer match, age catch-up, yearly limits,
 * pay-linked contributions with overflow, the year contributions stop, and rescaling to a new
 * total. Limits and catch-up amounts are passed in as optional tables, so the cases run with and
 * without them. The pay-linked function brings the pieces together: it caps the employee's share,
 * works out the match, and sends what room is left to an overflow account.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rules/household/contributions.hpp"

namespace vel::engine {
namespace {

// 2026 tables as the IRS published them (Notice 2025-67; Rev. Proc. 2025-19).
const ElectiveDeferralLimits k2026Deferral{24500, 8000, 11250, 72000};
const HsaContributionLimits k2026Hsa{4400, 8750, 1000};
// Filled by position, so the order matters: the cases below read 8,000 from age 50, 11,250 for
// ages 60 to 63, 1,100 for an IRA and 1,000 for an HSA.
const CatchUpAmounts k2026CatchUps{8000, 11250, 1100, 1000, 4000, 5250};

TEST(EmployerMatchPercent, StacksTiers) {
  struct Case {
    std::vector<EmployerMatchTier> tiers;
    double pct;
    double expected;
  };
  // A tier's second value is a cumulative ceiling on the saver's rate, not a width: {0.5, 0.05}
  // after {1.0, 0.03} covers the step from 3 % to 5 %. Saving 4 % therefore earns 3 % + half of 1
  // % = 3.5 %.
  const Case cases[] = {
      // 100 % of the first 3 % plus 50 % of the next 2 %: 3 % + 1 % = 4 % of pay.
      {{{1.0, 0.03}, {0.5, 0.05}}, 0.06, 0.04},
      {{{1.0, 0.03}, {0.5, 0.05}}, 0.04, 0.035},
      {{{1.0, 0.03}, {0.5, 0.05}}, 0.02, 0.02},
      // Tiers listed out of order give the same match.
      {{{0.5, 0.05}, {1.0, 0.03}}, 0.06, 0.04},
      {{{0.5, 0.06}}, 0.10, 0.03},
      {{}, 0.10, 0.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(employerMatchPercent(c.tiers, c.pct), c.expected, 1e-12) << c.pct;
}

TEST(AgeCatchUp, UsesTheTaxYearsAmountsAndEveryEligibleBucket) {
  struct Case {
    const char* bucket;
    bool apply;
    std::optional<int64_t> age;
    CatchUpAmounts amounts;
    double expected;
  };
  // With no amounts set, the function falls back on built-in ones: 7,500 for workplace plans and
  // 3,500 for a SIMPLE IRA.
  const CatchUpAmounts none{};
  const Case cases[] = {
      {"401k", true, 55, none, 7500},            // built-in amount without reference data
      {"401k", true, 55, k2026CatchUps, 8000},   // the tax year's amount wins
      {"401k", true, 61, k2026CatchUps, 11250},  // ages 60-63 (SECURE 2.0 s. 109)
      {"401k", true, 64, k2026CatchUps, 8000},
      {"roth-403b", true, 52, k2026CatchUps, 8000},  // Roth twins are eligible too
      {"roth-457b", true, 50, k2026CatchUps, 8000},
      {"roth-403b", true, 52, none, 7500},
      {"traditional-ira", true, 50, k2026CatchUps, 1100},
      {"hsa", true, 54, k2026CatchUps, 0},
      {"hsa", true, 55, k2026CatchUps, 1000},
      {"simple-ira", true, 50, none, 3500},
      {"401k", true, 49, k2026CatchUps, 0},
      {"401k", false, 55, k2026CatchUps, 0},
      {"401k", true, std::nullopt, k2026CatchUps, 0},
      {"taxable", true, 70, k2026CatchUps, 0},
      {"sep-ira", true, 70, k2026CatchUps, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ageCatchUpAmountFor(c.bucket, c.apply, c.age, c.amounts), c.expected)
        << c.bucket << " age " << c.age.value_or(-1);
}

TEST(ContributionLimit, FollowsTheFederalTables) {
  struct Case {
    const char* bucket;
    bool hasTables;
    int64_t people;
    std::optional<int64_t> age;
    double expected;
  };
  // The catch-up is added to the base limit: 24,500 + 8,000 = 32,500 at 55, and 24,500 + 11,250 =
  // 35,750 at 61. One person's HSA at 56 gets 4,400 + 1,000.
  const Case cases[] = {
      {"401k", true, 1, std::nullopt, 24500},
      {"401k", true, 1, 55, 32500},
      {"401k", true, 1, 61, 35750},  // 60-63 replaces the age-50 catch-up
      {"401k", true, 1, 64, 32500},
      {"hsa", true, 2, std::nullopt, 8750},  // family limit for a couple, whoever owns it
      {"hsa", true, 1, 56, 5400},
      {"hsa", false, 1, 56, kUnlimited},
      {"401k", false, 1, 55, kUnlimited},
  };
  for (const auto& c : cases) {
    // Absent tables mean no limit, not a limit of 0, so contributions are not blocked for lack of
    // data.
    const auto deferral = c.hasTables ? std::optional(k2026Deferral) : std::nullopt;
    const auto hsa = c.hasTables ? std::optional(k2026Hsa) : std::nullopt;
    EXPECT_EQ(contributionLimitForValues(c.bucket, deferral, hsa, c.people, c.age), c.expected) << c.bucket;
  }
}

TEST(IncomeLinkedContribution, OverflowIsCappedByAnnualAdditionsRoom) {
  // 20 % of 200,000 wants 40,000; the 24,500 limit leaves 15,500 for the overflow.
  struct Case {
    std::vector<EmployerMatchTier> tiers;
    std::optional<double> additions;
    double match;
    double overflow;
  };
  // The room is the additions limit less the employee's 24,500 and the match. The match, 3 % of
  // 200,000 = 6,000, takes its share first, so a limit of 35,000 leaves 4,500 for the overflow.
  const Case cases[] = {
      {{}, 72000, 0, 15500},               // room 47,500
      {{{1.0, 0.03}}, 35000, 6000, 4500},  // room 35,000 - 24,500 - 6,000
      {{{1.0, 0.03}}, 30000, 6000, 0},     // no room left
      {{}, std::nullopt, 0, 15500},        // no limit in the tables
  };
  for (const auto& c : cases) {
    IncomeLinkedInput in;
    in.pay = 200000;
    in.percentOfPay = 0.20;
    in.limit = 24500;
    in.matchTiers = c.tiers;
    in.hasOverflowAccount = true;
    in.annualAdditionsLimit = c.additions;
    const auto out = incomeLinkedContribution(in);
    EXPECT_EQ(out.employeeAmount, 24500);
    // The excess is what the employee limit turned away, before the room check, so it stays 15,500
    // even when little or none of it can overflow.
    EXPECT_EQ(out.excess, 15500);
    EXPECT_NEAR(out.match, c.match, 1e-9);
    EXPECT_NEAR(out.overflow, c.overflow, 1e-9);
  }
}

TEST(IncomeLinkedContribution, NoOverflowWithoutAnAccountAndFixedMatchWithoutTiers) {
  IncomeLinkedInput in;
  in.pay = 100000;
  in.percentOfPay = 0.10;
  // The fixed amount is the match because no tiers are given. No limit is set either, so the full
  // 10 % of pay goes in.
  in.matchFixedNominal = 3000;
  const auto out = incomeLinkedContribution(in);
  EXPECT_EQ(out.employeeAmount, 10000);
  EXPECT_EQ(out.match, 3000);
  EXPECT_EQ(out.overflow, 0);
}

TEST(ContributionStopYear, JointAccountsFollowTheRule) {
  // A single owner's stop year is used as given and the list is ignored. For joint accounts Either
  // takes the earliest year and Both the latest, and the last argument is the fallback when no
  // year is known.
  EXPECT_EQ(contributionStopYearFor(false, 2030, {2030, 2034}, JointStopRule::Either, 2028), 2030);
  EXPECT_EQ(contributionStopYearFor(false, std::nullopt, {}, JointStopRule::Either, 2028), 2028);
  EXPECT_EQ(contributionStopYearFor(true, std::nullopt, {2030, 2034}, JointStopRule::Either, 2028), 2030);
  EXPECT_EQ(contributionStopYearFor(true, std::nullopt, {2030, 2034}, JointStopRule::Both, 2028), 2034);
  EXPECT_EQ(contributionStopYearFor(true, std::nullopt, {2031}, JointStopRule::Both, 2028), 2031);
  EXPECT_EQ(contributionStopYearFor(true, std::nullopt, {}, JointStopRule::Both, 2028), 2028);
}

TEST(ScaleToTotal, KeepsSharesOrGivesAllToTheFirstSlot) {
  // Shares of 3 to 1 are kept, so 80,000 splits into 60,000 and 20,000. All zeros have no ratio to
  // keep, so the first slot takes the whole total; an empty list stays empty.
  EXPECT_EQ(scaleToTotal({30000, 10000}, 80000), (std::vector<double>{60000, 20000}));
  EXPECT_EQ(scaleToTotal({0, 0}, 5000), (std::vector<double>{5000, 0}));
  EXPECT_TRUE(scaleToTotal({}, 5000).empty());
}

}  // namespace
}  // namespace vel::engine
