#include <gtest/gtest.h>

#include "rules/household/equity_comp.hpp"

namespace vel::engine {
namespace {

TEST(EquityVesting, ShareValueAndTrancheIncome) {
  EXPECT_NEAR(projectedShareValue(10, 0.10, 2024, 2026), 12.1, 1e-12);
  EXPECT_EQ(projectedShareValue(10, 0.10, 2024, 2022), 10);
  EXPECT_EQ(rsuVestIncome(100, 12.5), 1250);
  EXPECT_EQ(nsoExerciseIncome(100, 12.5, 10), 250);
  EXPECT_EQ(nsoExerciseIncome(100, 8, 10), 0);  // under water: nothing that year
}

TEST(IsoSale, QualifyingAndDisqualifyingDispositions) {
  // Grant 2024, exercise 2025: a 2026 sale is two years from grant and one from exercise.
  EXPECT_TRUE(isIsoQualifyingDisposition(2024, 2025, 2026));
  EXPECT_FALSE(isIsoQualifyingDisposition(2024, 2025, 2025));
  EXPECT_FALSE(isIsoQualifyingDisposition(2025, 2025, 2026));

  // 100 shares, strike 10, worth 30 at exercise.
  struct Case {
    double sale;
    bool qualifying;
    double ordinary;
    double gain;
    double net;
  };
  const Case cases[] = {
      {40, true, 0, 3000, 3000},
      {40, false, 2000, 1000, 3000},  // bargain element 20 a share is ordinary
      {25, false, 1500, 0, 1500},     // ordinary capped at the realised gain
      {8, false, 0, -200, -200},      // sold under the strike: a loss, no ordinary
  };
  for (const auto& c : cases) {
    const auto s = isoTrancheSale(100, 10, 30, c.sale, c.qualifying);
    EXPECT_EQ(s.ordinaryIncome, c.ordinary) << c.sale << c.qualifying;
    EXPECT_EQ(s.capitalGain, c.gain) << c.sale << c.qualifying;
    EXPECT_EQ(s.netCash, c.net) << c.sale << c.qualifying;
  }
  EXPECT_EQ(isoBargainPerShare(30, 10), 20);
  EXPECT_EQ(isoSaleReversal(100, 20, 25, 10), 1500);
  EXPECT_EQ(isoSaleReversal(100, 20, 40, 10), 2000);
}

TEST(EsppSale, DiscountAndLosses) {
  EXPECT_TRUE(isEsppQualifyingDisposition(2024, 2025, 2026));
  EXPECT_FALSE(isEsppQualifyingDisposition(2024, 2025, 2025));
  EXPECT_FALSE(isEsppQualifyingDisposition(2025, 2025, 2026));
  // 100 shares bought at 85 (15 % off 100 at both offering and purchase).
  struct Case {
    double sale;
    bool qualifying;
    double ordinary;
    double gain;
  };
  const Case cases[] = {
      {120, true, 1500, 2000},  {90, true, 500, 0},        // ordinary limited to the gain
      {120, false, 1500, 2000}, {80, false, 1500, -2000},  // below the purchase price: discount ordinary, capital loss
      {80, true, 0, -500},
  };
  for (const auto& c : cases) {
    const auto s = esppSale(100, 85, 100, 100, c.sale, c.qualifying);
    EXPECT_EQ(s.ordinaryIncome, c.ordinary) << c.sale << c.qualifying;
    EXPECT_EQ(s.capitalGain, c.gain) << c.sale << c.qualifying;
    EXPECT_EQ(s.netCash, 100 * (c.sale - 85)) << c.sale;
  }
}

TEST(NuaSplit, CostBasisIsOrdinary) {
  EXPECT_EQ(nuaSplit(500000, 100000).ordinaryIncome, 100000);
  EXPECT_EQ(nuaSplit(500000, 100000).nua, 400000);
  EXPECT_EQ(nuaSplit(80000, 100000).ordinaryIncome, 80000);
  EXPECT_EQ(nuaSplit(80000, 100000).nua, 0);
}

}  // namespace
}  // namespace vel::engine
