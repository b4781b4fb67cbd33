/*
 * Checks required minimum distributions from start age to household total. The birth date gives
 * the start age, the owner's age in the distribution year picks a table row, and the prior
 * year-end balance divided by that row's period is the amount due. The tests use a locally built
 * table, so they do not depend on the bundle, and also cover the QLAC exclusion and which account
 * buckets count.
 */
#include <gtest/gtest.h>

#include "lib/error.hpp"
#include "rules/benefits/rmd.hpp"

namespace vel::benefits {
namespace {

// IRS Publication 590-B (2024), Appendix B, Table III (Uniform Lifetime), ages 72-120.
refdata::RmdTable uniformLifetimeTable() {
  // An entry's position is its age: the 49 values run from 72 to 120, so adding or dropping one
  // shifts every later age.
  const double periods[] = {27.4, 26.5, 25.5, 24.6, 23.7, 22.9, 22.0, 21.1, 20.2, 19.4, 18.5, 17.7, 16.8,
                            16.0, 15.2, 14.4, 13.7, 12.9, 12.2, 11.5, 10.8, 10.1, 9.5,  8.9,  8.4,  7.8,
                            7.3,  6.8,  6.4,  6.0,  5.6,  5.2,  4.9,  4.6,  4.3,  4.1,  3.9,  3.7,  3.5,
                            3.4,  3.3,  3.1,  3.0,  2.9,  2.8,  2.7,  2.5,  2.3,  2.0};
  refdata::RmdTable table;
  int64_t age = 72;
  for (double p : periods) table.rows.push_back({age++, p, 1 / p});
  return table;
}

// SECURE Act §114 and SECURE 2.0 §107; the 70½ rule for those born before July 1949.
TEST(RmdStartAge, ByBirthDate) {
  struct Case {
    const char* born;
    int age;
  };
  // Under the 70½ rule, someone born by 30 June reaches 70½ in the year they turn 70, and someone
  // born later in the year they turn 71. Born 1948-07-01 means 70½ on 1949-01-01 plus 70 years, in
  // 2019, at age 71.
  const Case cases[] = {
      {"1949-06-30", 70}, {"1948-07-01", 71}, {"1948-12-31", 71}, {"1940-01-15", 70},
      {"1949-07-01", 72}, {"1950-12-31", 72}, {"1951-01-01", 73}, {"1959-12-31", 73},
      {"1960-01-01", 75}, {"1975-05-05", 75}, {"1955", 73},  // a missing month counts as January
  };
  for (const auto& c : cases) EXPECT_EQ(rmdStartAgeForBirthDate(c.born), c.age) << c.born;
  EXPECT_EQ(rmdStartAgeOf({"p", "1953-04-01", std::nullopt}), 73);
}

TEST(Rmd, DivisorsFromThePublishedTable) {
  const auto table = uniformLifetimeTable();
  struct Case {
    const char* born;
    int64_t year;
    double balance;
    double factor;
    double amount;
  };
  // Balances are the divisor times 10,000, so a wrong row shows up as an amount other than 10,000.
  const Case cases[] = {
      {"1953-04-01", 2026, 265000, 26.5, 10000},  // first RMD year at 73
      {"1946-02-01", 2026, 202000, 20.2, 10000},  // 80
      {"1941-02-01", 2026, 160000, 16.0, 10000},  // 85
      {"1926-02-01", 2026, 64000, 6.4, 10000},    // 100
      {"1901-02-01", 2026, 20000, 2.0, 10000},    // 125 uses the age-120 row
  };
  for (const auto& c : cases) {
    const auto r = computeRmd(c.balance, {"p", c.born, std::nullopt}, c.year, table);
    EXPECT_TRUE(r.rmdRequired) << c.born;
    EXPECT_EQ(r.factor, c.factor) << c.born;
    EXPECT_NEAR(r.amount, c.amount, 1e-9) << c.born;
  }
  // The table does have a row for 74; the start age of 75 is what holds the distribution back.
  const auto young = computeRmd(500000, {"p", "1960-01-01", std::nullopt}, 2034, table);  // 74, start age 75
  EXPECT_FALSE(young.rmdRequired);
  EXPECT_EQ(young.age, 74);
  EXPECT_EQ(young.amount, 0);
}

TEST(Rmd, Errors) {
  const auto table = uniformLifetimeTable();
  try {
    computeRmd(-1, {"p", "1950-01-01", std::nullopt}, 2026, table);
    FAIL();
  } catch (const Error& e) { EXPECT_STREQ(e.what(), "computeRmd: priorYearEndBalance must be >= 0"); }
  // Born 1948-08 (start 71): an imported table starting at 72 cannot serve age 71.
  try {
    // An age below the first row throws, whereas one above the last row uses the last row, as the
    // age-125 case shows.
    computeRmd(1000, {"p", "1948-08-01", std::nullopt}, 2019, table);
    FAIL();
  } catch (const Error& e) { EXPECT_STREQ(e.what(), "computeRmd: no RMD table row for age 71 (table covers 72-120)"); }
}

TEST(Rmd, QlacExclusion) {
  struct Case {
    double balance;
    std::optional<double> qlac;
    double after;
  };
  // The exclusion stops at the premium limit: 300,000 of QLAC removes just 210,000 from 500,000.
  // It also cannot push the balance below 0.
  const Case cases[] = {{500000, 100000, 400000},
                        {500000, 300000, 290000},
                        {50000, 100000, 0},
                        {500000, std::nullopt, 500000},
                        {0, 10, 0}};
  for (const auto& c : cases) EXPECT_EQ(rmdBalanceAfterQlac(c.balance, c.qlac, kDefaultQlacPremiumLimit), c.after);
}

TEST(Rmd, HouseholdTotalsLivingOwners) {
  const auto table = uniformLifetimeTable();
  const std::vector<RmdIndividualInput> people{{"a", "1953-01-01", std::nullopt}, {"b", "1962-01-01", std::nullopt}};
  const auto h = computeHouseholdRmd(people, {{"a", 265000}, {"b", 900000}}, 2026, table);
  ASSERT_EQ(h.perIndividual.size(), 2u);
  EXPECT_EQ(h.perIndividual[0].first, "a");
  // Owner a is 73 in 2026, and 265,000 / 26.5 = 10,000.
  EXPECT_NEAR(h.total, 10000, 1e-9);  // b is 64 and adds nothing
  EXPECT_FALSE(h.perIndividual[1].second.rmdRequired);
  // A missing balance counts as 0.
  EXPECT_EQ(computeHouseholdRmd(people, {}, 2026, table).total, 0);
}

TEST(Rmd, DesignatedRothAccountsDoNotCount) {
  // Names must match whole: "roth-401k" contains "401k", so a substring test would count Roth plan
  // accounts too.
  for (const char* bucket : {"traditional-ira", "401k", "tsp", "403b", "457b", "sep-ira", "simple-ira"}) {
    EXPECT_TRUE(bucketCountsTowardRmd(bucket)) << bucket;
  }
  for (const char* bucket :
       {"roth-401k", "roth-tsp", "roth-403b", "roth-457b", "roth-ira", "taxable", "hsa", "annuity-cash-value", "529"}) {
    EXPECT_FALSE(bucketCountsTowardRmd(bucket)) << bucket;
  }
}

}  // namespace
}  // namespace vel::benefits
