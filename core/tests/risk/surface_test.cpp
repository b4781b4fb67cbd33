#include "risk/surface.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "risk/history.hpp"
#include "risk/providers.hpp"

namespace vel::risk {
namespace {

size_t cellIndex(size_t y, size_t r, size_t e, size_t g) { return ((y * 14 + r) * 6 + e) * 5 + g; }

// A surface whose cells are a linear function of the four coordinates: multilinear
// interpolation gives that function back anywhere inside the axes, so a wrong
// corner, axis order or fraction shows at once.
RiskSurface linearSurface() {
  RiskSurface s;
  s.years.assign(kRiskYearsAxis.begin(), kRiskYearsAxis.end());
  s.rates.assign(kRiskRateAxis.begin(), kRiskRateAxis.end());
  s.equity.assign(kRiskEquityAxis.begin(), kRiskEquityAxis.end());
  s.growth.assign(kRiskGrowthAxis.begin(), kRiskGrowthAxis.end());
  s.risk.resize(5040);
  for (size_t y = 0; y < 12; ++y)
    for (size_t r = 0; r < 14; ++r)
      for (size_t e = 0; e < 6; ++e)
        for (size_t g = 0; g < 5; ++g)
          s.risk[cellIndex(y, r, e, g)] =
              0.1 + 0.002 * s.years[y] + 0.5 * s.rates[r] + 0.1 * s.equity[e] + 0.3 * s.growth[g];
  return s;
}

double linear(double years, double rate, double equity, double growth) {
  return 0.1 + 0.002 * years + 0.5 * rate + 0.1 * equity + 0.3 * growth;
}

TEST(RiskSurface, LookupInterpolatesAndClampsToTheAxes) {
  const RiskSurface s = linearSurface();
  struct Case {
    RiskQuestion q;
    double expected;
  };
  const Case cases[] = {
      {{.yearsRemaining = 12, .netWithdrawalRate = 0.042, .equity = 0.5, .realDrawGrowth = 0.01},
       linear(12, 0.042, 0.5, 0.01)},
      {{.yearsRemaining = 1, .netWithdrawalRate = 0, .equity = 0, .realDrawGrowth = -0.06}, linear(1, 0, 0, -0.06)},
      // Outside the axes: 60 years reads the 50-year cells, a rate of 0.25 the 0.2 cells,
      // growth 0.1 the 0.05 cells, and no growth means 0.
      {{.yearsRemaining = 60, .netWithdrawalRate = 0.25, .equity = 1.5, .realDrawGrowth = 0.1},
       linear(50, 0.2, 1, 0.05)},
      {{.yearsRemaining = 0, .netWithdrawalRate = -1, .equity = -1}, linear(1, 0, 0, 0)},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(lookupRisk(s, c.q), c.expected, 1e-12) << c.q.yearsRemaining << " " << c.q.netWithdrawalRate;
}

// With no real return a path fails exactly when the draws add up to the whole
// balance within the years: rate × years ≥ 1 (growing draws: the sum of the grown ones).
TEST(RiskSurface, FailureRatesOfAFlatMarket) {
  HistoricalReturnSeries flat;
  flat.id = "flat";
  for (int i = 0; i < 20; ++i) flat.rows.push_back(HistoricalReturnRow{.year = 2000 + i});
  SurfaceSolveOptions o;
  o.seriesId = "flat";
  o.nPaths = 10;
  int64_t reports = 0;
  const RiskSurface s = solveRiskSurface(flat, o, [&](int64_t done, int64_t total) {
    EXPECT_EQ(done, ++reports);
    EXPECT_EQ(total, 72);
  });
  EXPECT_EQ(reports, 72);
  const size_t growth0 = 2, equity = 3;
  EXPECT_EQ(s.risk[cellIndex(7, 8, equity, growth0)], 1);   // 20 years at 6 %
  EXPECT_EQ(s.risk[cellIndex(6, 8, equity, growth0)], 0);   // 15 years at 6 %
  EXPECT_EQ(s.risk[cellIndex(11, 3, equity, growth0)], 1);  // 50 years at 3 %
  EXPECT_EQ(s.risk[cellIndex(9, 3, equity, growth0)], 0);   // 30 years at 3 %
  EXPECT_EQ(s.risk[cellIndex(11, 8, equity, 0)], 0);        // 50 years at 6 % falling 6 % a year
  for (size_t y = 0; y < 12; ++y) EXPECT_EQ(s.risk[cellIndex(y, 0, equity, growth0)], 0);  // no draw, no risk
}

// The built-in surface is the native core's solve, embedded at build time: it must
// be what a fresh solve gives, cell for cell, with the published fingerprint.
TEST(RiskSurface, BuiltInSurfaceEqualsAFreshSolve) {
  const RiskSurface& built = builtInRiskSurface();
  EXPECT_EQ(built.fingerprint, "712dee5f");
  EXPECT_EQ(riskSurfaceFingerprint(built.provenance), "712dee5f");
  const RiskSurface fresh = solveRiskSurface(historicalSeries().front(), builtInSurfaceOptions());
  EXPECT_EQ(fresh.fingerprint, built.fingerprint);
  ASSERT_EQ(fresh.risk.size(), 5040u);
  EXPECT_EQ(fresh.risk, built.risk);
  for (double v : built.risk) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 1);
  }
  // Equity share 0.6 (index 3) is drawn with seed 42 + 3 × 104729; a rate of 0 has no risk.
  for (size_t y = 0; y < 12; ++y)
    for (size_t e = 0; e < 6; ++e) EXPECT_EQ(built.risk[cellIndex(y, 0, e, 2)], 0);
  // More years or a higher rate never lowers the risk.
  for (size_t y = 1; y < 12; ++y)
    for (size_t r = 1; r < 14; ++r) {
      EXPECT_GE(built.risk[cellIndex(y, r, 3, 2)], built.risk[cellIndex(y - 1, r, 3, 2)]);
      EXPECT_GE(built.risk[cellIndex(y, r, 3, 2)], built.risk[cellIndex(y, r - 1, 3, 2)]);
    }
}

// On the linear surface the inverse questions have closed forms: the risk at rate x is
// c + 0.5 x, so the spend at a target is capital × (target − c) / 0.5 and the capital
// for a draw is draw × 0.5 / (target − c).
TEST(RiskSurface, CapitalAndSpendForRisk) {
  const RiskSurface s = linearSurface();
  const RiskDrawState state{.portfolioDraw = 40000, .yearsRemaining = 20, .equity = 0.6, .realDrawGrowth = 0};
  const double c = linear(20, 0, 0.6, 0);
  const auto capital = capitalForRisk(s, state, c + 0.5 * 0.05);
  ASSERT_TRUE(capital);
  EXPECT_NEAR(*capital, 40000 / 0.05, 1e-6);
  const auto spend = spendForRisk(s, state, c + 0.5 * 0.05, 1e6);
  ASSERT_TRUE(spend);
  EXPECT_NEAR(*spend, 50000, 1e-6);

  // Out of reach: below the risk at a 1 % draw, above the risk at 20 %; no draw; no capital.
  EXPECT_FALSE(capitalForRisk(s, state, c + 0.5 * 0.005));
  EXPECT_FALSE(capitalForRisk(s, state, c + 0.5 * 0.3));
  RiskDrawState none = state;
  none.portfolioDraw = -5;
  EXPECT_FALSE(capitalForRisk(s, none, 0.2));
  EXPECT_EQ(riskAtCapital(s, none, 1e6), 0);
  EXPECT_EQ(riskAtCapital(s, state, 0), 1);
  EXPECT_FALSE(spendForRisk(s, state, 0.2, 0));
}

}  // namespace
}  // namespace vel::risk
