#include <gtest/gtest.h>

#include "lib/schedule.hpp"

namespace vel::engine {
namespace {

RateTable perYear(std::vector<double> rates, bool holdLast, double defaultRate = 0.09,
                  std::vector<double> before = {}) {
  RateTable t;
  t.constant = false;
  t.rates = std::move(rates);
  t.holdLast = holdLast;
  t.defaultRate = defaultRate;
  t.ratesBeforeStart = std::move(before);
  return t;
}

TEST(RateForYearOffset, ExtrapolatesAndReadsRatesBeforeStart) {
  const RateTable hold = perYear({0.01, 0.02, 0.03}, true);
  const RateTable dflt = perYear({0.01, 0.02, 0.03}, false);
  const RateTable before = perYear({0.01, 0.02, 0.03}, true, 0.09, {0.05, 0.06});
  struct Case {
    const RateTable* t;
    int offset;
    double rate;
  };
  const Case cases[] = {
      {&hold, 0, 0.01},    {&hold, 2, 0.03},    {&hold, 3, 0.03},    {&hold, 10, 0.03},
      {&dflt, 3, 0.09},    {&dflt, 10, 0.09},   {&hold, -1, 0.01},  // no rates before start: the first rate
      {&before, -1, 0.06}, {&before, -2, 0.05}, {&before, -5, 0.05}, {&before, 1, 0.02},
  };
  for (const auto& c : cases) EXPECT_EQ(rateForYearOffset(*c.t, c.offset), c.rate) << c.offset;
  EXPECT_EQ(rateForYearOffset(RateTable::flat(0.04), -7), 0.04);
  EXPECT_EQ(withRatesBeforeStart(hold, {}).ratesBeforeStart.size(), 0u);
  EXPECT_EQ(withRatesBeforeStart(hold, {0.1}).ratesBeforeStart, std::vector<double>{0.1});
}

TEST(CarryForward, CompoundsEachYearAtThatYearsRate) {
  // Start year 2030; rates by offset 0: 2 %, 1: 10 %, then 3 % held.
  const RateTable s = perYear({0.02, 0.10, 0.03}, true);
  // 2030 → 2032: the step into 2031 uses offset 1 (10 %), into 2032 offset 2 (3 %).
  EXPECT_DOUBLE_EQ(carryForward(1000, s, 2030, 2030, 2032), 1000 * 1.10 * 1.03);
  // A single rate applied to every year would give 1000 × 1.03², which is what a
  // price index built year by year does not do.
  EXPECT_NE(carryForward(1000, s, 2030, 2030, 2032), 1000 * 1.03 * 1.03);
  // Carrying in two legs equals carrying at once.
  EXPECT_EQ(carryForward(carryForward(1000, s, 2030, 2028, 2031), s, 2030, 2031, 2034),
            carryForward(1000, s, 2030, 2028, 2034));
  EXPECT_EQ(carryForward(1000, s, 2030, 2032, 2030), 1000);  // never deflates
  EXPECT_DOUBLE_EQ(compound(12000, 0.03, 2), 12000 * 1.0609);
  EXPECT_EQ(compound(5, 0.5, -1), 5);
  // Offsets count from the later of the start and the from year.
  EXPECT_DOUBLE_EQ(inflationFactorToYear(s, 2020, 2027, 2025), 1.10 * 1.03);
}

TEST(FersColaRate, FollowsTheStatutoryDiet) {
  struct Case {
    double inflation, rate;
  };
  const Case cases[] = {{-0.01, 0}, {0, 0}, {0.015, 0.015}, {0.02, 0.02}, {0.025, 0.02}, {0.03, 0.02}, {0.04, 0.03}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(fersColaRate(c.inflation), c.rate) << c.inflation;
}

}  // namespace
}  // namespace vel::engine
