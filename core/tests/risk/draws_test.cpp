#include "risk/draws.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../support/plan_record.hpp"
#include "risk/history.hpp"

namespace vel::risk {
namespace {

// Mulberry32's reference outputs and the Box-Muller draws that follow from them,
// as the generator's published JavaScript form gives them.
TEST(Mulberry32, ReferenceOutputs) {
  EXPECT_EQ(Mulberry32(1)(), 0.6270739405881613);
  EXPECT_EQ(Mulberry32(0)(), 0.26642920868471265);
  Mulberry32 g(42);
  EXPECT_EQ(g(), 0.6011037519201636);
  EXPECT_EQ(g(), 0.44829055899754167);
  EXPECT_EQ(g(), 0.8524657934904099);

  // The cosine half first, then the cached sine half (no uniform drawn), then a new pair.
  Mulberry32 n(42);
  EXPECT_EQ(n.gaussian(0, 1), -0.956162229384149);
  EXPECT_EQ(n.gaussian(0, 1), 0.3220702493215296);
  EXPECT_EQ(n.gaussian(0, 1), -0.2730261048826104);
}

TEST(Mulberry32, SeedIsTruncatedAndTakenModulo2To32) {
  struct Case {
    double seed, same;
  };
  for (const Case& c : {Case{-1, 4294967295.0}, Case{4294967296.0 + 5, 5}, Case{42.9, 42}, Case{-42.9, -42},
                        Case{NAN, 0}, Case{INFINITY, 0}}) {
    Mulberry32 a(c.seed), b(c.same);
    EXPECT_EQ(a(), b()) << "seed " << c.seed;
  }
}

TEST(Mulberry32, CachedHalfIsScaledByTheConsumingCall) {
  Mulberry32 a(7), b(7);
  a.gaussian(0, 1);
  const double spare = a.gaussian(0, 1);
  b.gaussian(100, 5);
  EXPECT_EQ(b.gaussian(0.05, 0.2), 0.05 + spare * 0.2);
  // standardNormal takes two uniforms every call and leaves the cache alone.
  Mulberry32 c(7), d(7);
  c.standardNormal();
  d();
  d();
  EXPECT_EQ(c(), d());
}

// Large samples: mean 0 and standard deviation 1 to within about five standard
// errors, and the two-sided 95 % band holding 95 % of the draws.
TEST(Mulberry32, NormalDrawsHaveUnitMoments) {
  constexpr int kN = 200000;
  for (bool cached : {true, false}) {
    Mulberry32 g(2024);
    double sum = 0, squares = 0, inside = 0;
    for (int i = 0; i < kN; ++i) {
      const double z = cached ? g.gaussian(0, 1) : g.standardNormal();
      ASSERT_TRUE(std::isfinite(z));
      sum += z;
      squares += z * z;
      inside += std::fabs(z) < 1.959963984540054 ? 1 : 0;
    }
    const double mean = sum / kN;
    EXPECT_NEAR(mean, 0, 0.01) << (cached ? "gaussianDraw" : "standardNormal");
    EXPECT_NEAR(std::sqrt(squares / kN - mean * mean), 1, 0.01);
    EXPECT_NEAR(inside / kN, 0.95, 0.003);
  }
}

TEST(BlockBootstrap, BlocksOfConsecutiveRowsOneUniformEach) {
  std::vector<double> rows, inflation;
  for (int i = 0; i < 10; ++i) {
    rows.push_back(i);
    inflation.push_back(100 + i);
  }
  Mulberry32 g(42);
  const BootstrapDraw d = blockBootstrap(rows, inflation, 12, 5, g);
  EXPECT_EQ(d.returns, (std::vector<double>{3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 5, 6}));
  for (size_t i = 0; i < d.returns.size(); ++i) EXPECT_EQ(d.inflation[i], d.returns[i] + 100);
  // Three blocks, the third cut to 2 rows: three uniforms used.
  Mulberry32 h(42);
  h();
  h();
  h();
  EXPECT_EQ(g(), h());
}

// The mean of many bootstrapped years equals the mean of the rows weighted by how
// many block starts cover each row (rows near the ends are drawn less often).
TEST(BlockBootstrap, LongRunMeanMatchesTheBlockCoverage) {
  const HistoricalReturnSeries& s = historicalSeries().front();
  const std::vector<double> returns = blendedReturns(s, defaultBacktestAllocation());
  const int64_t b = 5, rows = static_cast<int64_t>(returns.size()), starts = rows - b + 1;
  double expected = 0;
  for (int64_t r = 0; r < rows; ++r) {
    const int64_t cover = std::min(r, starts - 1) - std::max<int64_t>(0, r - b + 1) + 1;
    expected += static_cast<double>(cover) * returns[static_cast<size_t>(r)];
  }
  expected /= static_cast<double>(b * starts);
  Mulberry32 g(11);
  double sum = 0;
  int64_t count = 0;
  for (int path = 0; path < 20000; ++path) {
    const BootstrapDraw d = blockBootstrap(returns, returns, 30, b, g);
    for (double v : d.returns) sum += v;
    count += static_cast<int64_t>(d.returns.size());
  }
  EXPECT_NEAR(sum / static_cast<double>(count), expected, 0.002);
}

plan::Plan planWith(const Json& part) { return support::planRecord(part); }

MonteCarloOptions normalOptions(int64_t paths, double sd) {
  MonteCarloOptions o;
  o.nPaths = paths;
  o.stdDev = sd;
  return o;
}

TEST(GenerateReturnPaths, NormalPathsContinueOneGeneratorAcrossPaths) {
  // 31 years: path 2's first return is the spare half of path 1's last pair.
  const plan::Plan p = planWith(Json::parse(R"({"retirement": {"horizonYears": 31,
      "targetReturn": {"kind": "perYear", "ratesByYearOffset": [0.05, 0.06, 0.07]}}})"));
  const auto paths = generateReturnPaths(p, normalOptions(2, 0.12));
  ASSERT_EQ(paths.size(), 2u);
  Mulberry32 g(42);
  const double means[] = {0.05, 0.06, 0.07};
  for (const ReturnPath& path : paths) {
    ASSERT_EQ(path.returns.size(), 31u);
    EXPECT_FALSE(path.inflation);
    EXPECT_FALSE(path.returnsBeforeStart);
    for (size_t t = 0; t < 31; ++t) EXPECT_EQ(path.returns[t], g.gaussian(means[std::min<size_t>(t, 2)], 0.12));
  }
}

TEST(GenerateReturnPaths, YearsBeforeTheStartUseTheirOwnGenerator) {
  const plan::Plan p = planWith(Json::parse(R"({"retirement": {"startYear": 2030, "horizonYears": 10,
      "targetReturn": {"kind": "perYear", "ratesByYearOffset": [0.05], "ratesBeforeStart": [0.01, 0.02, 0.03]}}})"));
  MonteCarloOptions o = normalOptions(3, 0.1);
  const auto without = generateReturnPaths(p, o);
  o.currentYear = 2026;  // four years before the start
  const auto with = generateReturnPaths(p, o);
  Mulberry32 g2(42 + kAccumulationSeedOffset);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(with[i].returns, without[i].returns);
    ASSERT_TRUE(with[i].returnsBeforeStart);
    // Offsets -4 .. -1 read the before-start list from its first element.
    const std::vector<double> means{0.01, 0.01, 0.02, 0.03};
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ((*with[i].returnsBeforeStart)[k], g2.gaussian(means[k], 0.1));
  }
  o.currentYear = 2030;  // starts this year: no years before
  EXPECT_FALSE(generateReturnPaths(p, o)[0].returnsBeforeStart);
}

TEST(GenerateReturnPaths, BootstrapNeedsSeriesAllocationAndEnoughRows) {
  const plan::Plan p = planWith(Json::parse(R"({"retirement": {"horizonYears": 12}})"));
  MonteCarloOptions o = normalOptions(2, 0.1);
  o.model = "bootstrap";
  o.series = historicalSeries().front();
  o.allocation = defaultBacktestAllocation();
  const auto boot = generateReturnPaths(p, o);
  ASSERT_TRUE(boot[0].inflation);
  // Blocks of 5 over a horizon of 12: three uniforms per path, so path 2 starts at the fourth.
  const std::vector<double> blended = blendedReturns(*o.series, *o.allocation);
  Mulberry32 g(42);
  for (int i = 0; i < 3; ++i) g();
  const auto start = static_cast<size_t>(std::floor(g() * static_cast<double>(blended.size() - 5 + 1)));
  EXPECT_EQ(boot[1].returns[0], blended[start]);
  EXPECT_EQ((*boot[1].inflation)[0], o.series->rows[start].inflation);

  struct Case {
    const char* what;
    MonteCarloOptions options;
  };
  MonteCarloOptions noAllocation = o, noSeries = o, shortSeries = o;
  noAllocation.allocation.reset();
  noSeries.series.reset();
  shortSeries.series->rows.resize(4);
  for (const Case& c : {Case{"no allocation", noAllocation}, Case{"no series", noSeries},
                        Case{"fewer rows than a block", shortSeries}}) {
    const auto paths = generateReturnPaths(p, c.options);
    EXPECT_FALSE(paths[0].inflation) << c.what;
    EXPECT_EQ(paths[0].returns, generateReturnPaths(p, normalOptions(2, 0.1))[0].returns) << c.what;
  }
  EXPECT_TRUE(generateReturnPaths(p, normalOptions(0, 0.1)).empty());
  plan::Plan none = p;
  none.retirement.horizonYears = 0;
  EXPECT_TRUE(generateReturnPaths(none, normalOptions(5, 0.1)).empty());
}

// A share of the paths, as one worker draws it, equals the same paths of the whole
// run: the generators skip ahead by the draws of the paths before the share.
TEST(GenerateReturnPaths, ASharedRunDrawsTheSamePaths) {
  const plan::Plan p = planWith(Json::parse(R"({"retirement": {"startYear": 2029, "horizonYears": 31}})"));
  MonteCarloOptions normal = normalOptions(9, 0.12);
  normal.currentYear = 2026;  // three years before the start
  MonteCarloOptions boot = normal;
  boot.model = "bootstrap";
  boot.series = historicalSeries().front();
  boot.allocation = defaultBacktestAllocation();
  boot.blockYears = 4;
  for (const MonteCarloOptions& o : {normal, boot}) {
    const auto whole = generateReturnPaths(p, o);
    for (auto [from, to] : {std::pair{0, 3}, std::pair{3, 4}, std::pair{4, 9}, std::pair{7, 12}}) {
      const auto share = generateReturnPaths(p, o, from, to);
      ASSERT_EQ(share.size(), static_cast<size_t>(std::min(to, 9) - from));
      for (size_t i = 0; i < share.size(); ++i)
        EXPECT_EQ(share[i], whole[static_cast<size_t>(from) + i]) << (o.model ? "bootstrap" : "normal") << " " << from;
    }
  }
}

TEST(ApplyReturnPath, PathGovernsEveryAccountAndTheInputStays) {
  const plan::Plan p = planWith(Json::parse(R"({"investments": [{"id": "inv1", "description": "IRA",
      "bucket": "traditional-ira", "balance": 1000, "ownedBy": "primary", "ratePerYear": 0.03,
      "allocation": {"stocks": 0.5, "bonds": 0.5, "cash": 0},
      "glidepath": {"startAge": 60, "endAge": 80, "startEquityPct": 0.7, "endEquityPct": 0.3}}]})"));
  ReturnPath normal{.returns = {0.1, -0.2}, .returnsBeforeStart = std::vector<double>{}};
  const plan::Plan a = applyReturnPath(p, normal);
  EXPECT_FALSE(a.investments[0].glidepath || a.investments[0].allocation || a.investments[0].ratePerYear);
  EXPECT_TRUE(p.investments[0].glidepath && p.investments[0].allocation && p.investments[0].ratePerYear);
  const auto& target = std::get<plan::PerYearRate>(a.retirement.targetReturn.value);
  EXPECT_EQ(target.ratesByYearOffset, normal.returns);
  EXPECT_FALSE(target.ratesBeforeStart);                      // an empty list adds none
  EXPECT_EQ(a.retirement.inflation, p.retirement.inflation);  // the normal model keeps inflation

  ReturnPath boot{.returns = {0.1},
                  .inflation = std::vector<double>{0.03},
                  .returnsBeforeStart = {{0.2}},
                  .inflationBeforeStart = {{0.04}}};
  const plan::Plan b = applyReturnPath(p, boot);
  for (const plan::RateSchedule* s : {&b.retirement.inflation, &b.retirement.socialSecurityCola}) {
    const auto& r = std::get<plan::PerYearRate>(s->value);
    EXPECT_EQ(r.ratesByYearOffset, std::vector<double>{0.03});
    EXPECT_EQ(r.ratesBeforeStart, std::vector<double>{0.04});
  }
  EXPECT_EQ(std::get<plan::PerYearRate>(b.retirement.targetReturn.value).ratesBeforeStart, std::vector<double>{0.2});
}

}  // namespace
}  // namespace vel::risk
