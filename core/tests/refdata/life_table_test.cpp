#include <gtest/gtest.h>

#include <cmath>

#include "lib/error.hpp"
#include "refdata/life_table.hpp"

namespace vel::refdata {
namespace {

TEST(SsaPeriodLifeTable, EveryAgeFromBirthTo119) {
  const PeriodLifeTable& t = ssaPeriodLifeTable();
  ASSERT_EQ(t.rows.size(), 120u);
  EXPECT_EQ(t.firstAge, 0);
  EXPECT_EQ(t.lastAge, 119);
  for (size_t i = 0; i < t.rows.size(); ++i) EXPECT_EQ(t.rows[i].age, static_cast<int64_t>(i));
  // The published table gives both sexes one value from age 110 on.
  for (size_t age = 110; age < 120; ++age) {
    EXPECT_EQ(t.rows[age].maleDeathProbability, t.rows[age].femaleDeathProbability) << age;
    EXPECT_EQ(t.rows[age].maleLifeExpectancy, t.rows[age].femaleLifeExpectancy) << age;
  }
}

TEST(SsaPeriodLifeTable, LifeExpectanciesFollowFromTheDeathProbabilities) {
  // A period table satisfies e(x) = (1 + p) / 2 + p e(x+1) with p = 1 - q(x); with q
  // printed to six decimals and e to two, a mistyped cell shows as a gap of more
  // than a few hundredths of a year.
  const PeriodLifeTable& t = ssaPeriodLifeTable();
  for (size_t age = 0; age + 1 < t.rows.size(); ++age) {
    const auto& row = t.rows[age];
    const auto& next = t.rows[age + 1];
    const double pm = 1 - row.maleDeathProbability, pf = 1 - row.femaleDeathProbability;
    EXPECT_NEAR(row.maleLifeExpectancy, (1 + pm) / 2 + pm * next.maleLifeExpectancy, 0.02) << age;
    EXPECT_NEAR(row.femaleLifeExpectancy, (1 + pf) / 2 + pf * next.femaleLifeExpectancy, 0.02) << age;
  }
}

TEST(SsaPeriodLifeTable, MissingOrMisplacedRowsAreRefused) {
  PeriodLifeTable gap = ssaPeriodLifeTable();
  gap.rows.erase(gap.rows.begin() + 40);
  EXPECT_THROW(validatePeriodLifeTable(gap), Error);
  PeriodLifeTable swapped = ssaPeriodLifeTable();
  std::swap(swapped.rows[3], swapped.rows[4]);
  try {
    validatePeriodLifeTable(swapped);
    ADD_FAILURE() << "accepted";
  } catch (const Error& e) { EXPECT_STREQ(e.what(), "ssaPeriodLifeTable: row 4 is for age 4, expected 3"); }
}

}  // namespace
}  // namespace vel::refdata
