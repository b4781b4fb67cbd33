// The historical backtest tab and the Monte Carlo chart, read from small hand-checked
// runs: five years of a made-up all-stock market (two doublings, a flat year, two
// halvings) and a retiree drawing 30,000 a year from 60,000 for three years.
#include <gtest/gtest.h>

#include "refdata/store.hpp"
#include "risk/backtest.hpp"
#include "tests/support/plan_record.hpp"
#include "whatif/stress.hpp"

namespace vel::whatif {
namespace {

// Returns are fractions, so 1.0 doubles the balance and -0.5 halves it. Bonds, cash and inflation
// stay at 0, so an all-stock run can be followed by hand from the stocks column alone.
risk::HistoricalReturnSeries historyTabSeries() {
  risk::HistoricalReturnSeries s;
  s.id = "fixture";
  s.label = "Fixture";
  const double stocks[] = {1.0, 1.0, 0.0, -0.5, -0.5};
  for (int i = 0; i < 5; ++i)
    s.rows.push_back(
        risk::HistoricalReturnRow{.year = 2000 + i, .stocks = stocks[i], .bonds = 0, .cash = 0, .inflation = 0});
  return s;
}

// The patch is a JSON merge patch: objects merge key by key, while arrays are replaced whole.
// {"retirement": {"startYear": 2028}} therefore keeps the three-year horizon, but a patch with a
// budget has to give the complete list. The Roth basis equals the balance, so the draws here are
// contributions coming back and add no tax to the hand count.
plan::Plan historyTabPlan(const Json& patch = Json::object()) {
  Json doc = Json::parse(R"({
    "individuals": [{"id": "primary", "name": "Pat", "dateOfBirth": "1955-01-01"}],
    "investments": [{"id": "inv1", "description": "Roth", "bucket": "roth-ira", "balance": 60000,
                     "ownedBy": "primary", "rothContributionBasis": 60000}],
    "budget": [{"id": "b1", "category": "Living", "description": "Living", "amount": 30000, "frequency": "annual"}],
    "retirement": {"startYear": 2026, "horizonYears": 3,
                   "withdrawalStrategy": {"kind": "fixedOrder", "order": ["roth-ira"]}}})");
  doc.merge_patch(patch);
  return support::planRecord(doc);
}

// Passed as the mix to test, so the stocks column alone drives the balances.
constexpr risk::AssetMix kAllStocks{.stocks = 1, .bonds = 0, .cash = 0};

// The 2002 cohort (0 %, -50 %, -50 %) runs short in 2028, its third retirement year;
// 2000 and 2001 last. Counted by hand in the cohort backtest's own test.
TEST(BacktestTab, ReadsTheCohortsInBothCalendars) {
  const decisions::SearchContext ctx{refdata::bundledRefData(), 2026, nullptr};
  const BacktestTabAnswer a = backtestTab(historyTabPlan(), ctx, kAllStocks, historyTabSeries());
  ASSERT_EQ(a.status, BacktestTabStatus::ok) << a.message;
  // Five years of data hold 5 - 3 + 1 = 3 full three-year runs, starting in 2000, 2001 and 2002.
  EXPECT_EQ(a.cohortCount, 3);
  // The 2001 cohort goes 60,000, 30,000, 0: it ends empty but has paid its last draw, so it counts
  // as survived.
  EXPECT_EQ(a.survivedCount, 2);
  EXPECT_EQ(a.floorHeldCount, 2);
  EXPECT_EQ(a.survivalTone, BacktestTone::bad);  // 67 % is below 75 %
  ASSERT_TRUE(a.worstCase);
  EXPECT_EQ(a.worstCase->kind, BacktestWorstKind::essentials);
  EXPECT_EQ(a.worstCase->text,
            "Worst case: if the 3 years after 2002 repeated, essential spending goes unfunded 3 years into retirement "
            "(2028 on your plan’s calendar).");
  // These rows are sorted worst first, while the chart lines further down stay in start-year
  // order.
  ASSERT_EQ(a.worstRows.size(), 3u);
  EXPECT_EQ(a.worstRows[0].startYear, 2002);
  // Counted from 1, with retirement in 2026 as year 1, so 2028 is year 3.
  EXPECT_EQ(a.worstRows[0].yearsIn, 3);
  EXPECT_EQ(a.worstRows[0].depletionYear, 2028);
  // A cohort that lasts has no year of running out, so the field is empty, not 0.
  EXPECT_FALSE(a.worstRows[1].yearsIn);
  EXPECT_EQ(a.positions, 3);
  ASSERT_EQ(a.lines.size(), 3u);
  // Each year draws 30,000 and then grows. For 2000: 60,000 - 30,000 doubles to 60,000, the same
  // again gives 60,000, and the flat year leaves 30,000.
  EXPECT_EQ(a.lines[0].values, (std::vector<double>{60000, 60000, 30000}));
  EXPECT_EQ(a.lines[2].name, "2002 (worst)");
  // Uses the same count as yearsIn. The 2002 cohort goes from 60,000 to 30,000 in the flat year,
  // spends that in the second and has nothing for the third.
  EXPECT_EQ(a.lines[2].dryAt, 3);
  EXPECT_FALSE(a.lines[0].dryAt);
  EXPECT_NE(a.note.find("Reading the first row: if the 3 years that followed 2002 repeated starting in 2026, savings "
                        "would run out in 2028 — 3 years into retirement. Nothing here predicts the actual 2002."),
            std::string::npos);
  // The excluded start-years are 2003 and 2004, which have fewer than three years of data left.
  EXPECT_EQ(a.footer,
            "3 cohorts tested (2000–2002 start-years, Fixture). 2 later start-years excluded — your 3-year horizon "
            "runs past the end of the data.");
}

TEST(BacktestTab, ChartCountsFromTheFirstRetirementYear) {
  // Retiring in 2028 from 2026: two projected years come first, so year 1 into
  // retirement is the third balance of each cohort, not the fourth.
  const plan::Plan p = historyTabPlan(Json::parse(R"({"retirement": {"startYear": 2028}})"));
  const decisions::SearchContext ctx{refdata::bundledRefData(), 2026, nullptr};
  risk::BacktestOptions o;
  o.allocation = kAllStocks;
  o.currentYear = 2026;
  // Runs the backtest directly with the options the tab should use, so the chart can be compared
  // with the raw balances.
  const risk::BacktestResult r = risk::runCohortBacktest(p, {}, historyTabSeries(), o);
  const BacktestTabAnswer a = backtestTab(p, ctx, kAllStocks, historyTabSeries());
  ASSERT_EQ(a.status, BacktestTabStatus::ok);
  ASSERT_EQ(r.accumulationYears, 2);
  ASSERT_EQ(a.positions, static_cast<int64_t>(r.bands.size()));
  for (size_t i = 0; i < a.lines.size(); ++i) {
    // This list starts in 2026, before retirement. With two accumulation years, position t sits at
    // index 2 + t - 1 = 1 + t, so t = 1 reads index 2, the year 2028.
    const std::vector<double>& all = r.cohorts[i].balanceByYear;
    // Has to hold before the loop indexes values by position.
    ASSERT_EQ(a.lines[i].values.size(), static_cast<size_t>(a.positions));
    for (int64_t t = 1; t <= a.positions; ++t)
      EXPECT_EQ(a.lines[i].values[t - 1], std::max(0.0, all[static_cast<size_t>(1 + t)])) << i << " t=" << t;
  }
}

TEST(BacktestTab, SaysWhenNoStartYearFitsOrTheWorstHeld) {
  const decisions::SearchContext ctx{refdata::bundledRefData(), 2026, nullptr};
  // Six years are one more than the series holds, so not even the first start-year fits.
  const BacktestTabAnswer none = backtestTab(historyTabPlan(Json::parse(R"({"retirement": {"horizonYears": 6}})")), ctx,
                                             kAllStocks, historyTabSeries());
  EXPECT_EQ(none.status, BacktestTabStatus::noHistory);
  EXPECT_EQ(none.message,
            "Not enough history for a 6-year horizon: the dataset covers 2000–2004 (5 years), so no start-year fits a "
            "full run. Shorten the horizon or use a longer dataset.");

  // Spending 10,000 a year: every cohort keeps both its savings and its essentials.
  const BacktestTabAnswer held =
      backtestTab(historyTabPlan(Json::parse(R"({"budget": [{"id": "b1", "category": "Living", "description": "Living",
                                                 "amount": 10000, "frequency": "annual"}]})")),
                  ctx, kAllStocks, historyTabSeries());
  // Even 2002 lasts at this spending: 60,000 - 10,000 stays 50,000 in the flat year, 40,000 halves
  // to 20,000 and 10,000 halves to 5,000.
  ASSERT_EQ(held.status, BacktestTabStatus::ok);
  EXPECT_EQ(held.survivedCount, held.cohortCount);
  EXPECT_EQ(held.survivalTone, BacktestTone::good);
  // With no cohort failing there is no worst case to report, though the note still speaks of the
  // weakest start.
  EXPECT_FALSE(held.worstCase);
  EXPECT_NE(held.note.find("savings would run out — they wouldn’t."), std::string::npos);
}

TEST(MonteCarloChart, StopsAtTheYoungestAt105AndWalksTheP10Path) {
  // Born 1955 alone: no band after 2060.
  const plan::Plan p = historyTabPlan();
  // Bands run from 2058 to 2062, two years past the chart's end at 1955 + 105 = 2060, so the cut
  // is visible in the row count.
  risk::MonteCarloResult r;
  for (int64_t y = 2058; y <= 2062; ++y)
    r.bands.push_back(
        risk::PercentileBand{.year = y, .yearIndex = y - 2058, .p10 = 1, .p25 = 2, .p50 = 3, .p75 = 5, .p90 = 8});
  // The three paths differ in length on purpose: the chart has to cope with a short path and an
  // empty one.
  r.samplePaths.p10 = {100, 50, 0, 20};
  r.samplePaths.p50 = {100};
  r.samplePaths.p90 = {};
  // The last argument holds the deterministic balances, matched to the bands by index.
  const MonteCarloChart c = monteCarloChart(p, r, {10, -5, 7, 7, 7});
  EXPECT_EQ(c.lastYear, 2060);
  ASSERT_EQ(c.rows.size(), 3u);
  EXPECT_EQ(c.rows.back().year, 2060);
  EXPECT_EQ(c.rows[0].band, 3);
  EXPECT_EQ(c.rows[1].deterministic, 0);  // never below 0
  // The p50 path has a single value, so the second row has none. It stays empty and is not drawn
  // as 0.
  EXPECT_EQ(c.rows[1].sampleP50, std::nullopt);
  EXPECT_TRUE(c.hasSamplePaths);
  // The path table keeps its four years, including 2061, which the chart itself no longer shows.
  ASSERT_EQ(c.p10Path.size(), 4u);
  const struct {
    int64_t year;
    double change;
    std::optional<double> percent;
  } want[] = {{2058, 0, 0.0}, {2059, -50, -50.0}, {2060, -50, -100.0}, {2061, 20, std::nullopt}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(c.p10Path[i].year, want[i].year);
    EXPECT_EQ(c.p10Path[i].change, want[i].change);
    EXPECT_EQ(c.p10Path[i].changePercent, want[i].percent) << i;
  }
  // A couple: the younger one sets the end.
  const plan::Plan couple = historyTabPlan(Json::parse(
      R"({"individuals": [{"id": "primary", "name": "Pat", "dateOfBirth": "1955-01-01"},
                          {"id": "spouse", "name": "Sam", "dateOfBirth": "1956-06-01"}]})"));
  // Sam, born in 1956, turns 105 in 2061. An empty deterministic list is accepted.
  EXPECT_EQ(monteCarloChart(couple, r, {}).lastYear, 2061);
}

TEST(RateModel, ListsTheAccountsAtTheRateTheEngineGivesThem) {
  const plan::Plan p = historyTabPlan(Json::parse(R"({
    "investments": [
      {"id": "mix", "description": "Mixed IRA", "bucket": "traditional-ira", "balance": 1000, "ownedBy": "primary",
       "allocation": {"stocks": 0.6, "bonds": 0.4, "cash": 0}},
      {"id": "glide", "description": "Target date", "bucket": "traditional-ira", "balance": 1000, "ownedBy": "primary",
       "glidepath": {"startAge": 60, "endAge": 80, "startEquityPct": 0.8, "endEquityPct": 0.4},
       "allocation": {"stocks": 1, "bonds": 0, "cash": 0}},
      {"id": "same", "description": "Same as plan", "bucket": "taxable", "balance": 1000, "ownedBy": "primary",
       "ratePerYear": 0.07},
      {"id": "own", "description": "CD ladder", "bucket": "taxable", "balance": 1000, "ownedBy": "primary",
       "ratePerYear": 0.05},
      {"id": "plain", "description": "Brokerage", "bucket": "taxable", "balance": 1000, "ownedBy": "primary"}],
    "retirement": {"targetReturn": {"kind": "constant", "ratePerYear": 0.07},
                   "inflation": {"kind": "perYear", "ratesByYearOffset": [0.031, 0.025]}}})"));
  const RateModel m = rateModel(p);
  EXPECT_EQ(m.targetReturn.planDefault, "Plan default 7.00%.");
  EXPECT_TRUE(m.inflation.perYear);
  // For a schedule the slider starts at the first year's rate, which is also the one quoted in the
  // text.
  EXPECT_DOUBLE_EQ(m.inflation.rate, 0.031);
  EXPECT_EQ(m.inflation.planDefault,
            "Plan uses a per-year schedule (3.10% in its first retirement year); moving this replaces the schedule "
            "with one constant rate.");
  EXPECT_TRUE(m.accountsWithOwnRate);
  EXPECT_TRUE(m.showAssetClassDefaults);
  EXPECT_DOUBLE_EQ(m.stocks, 0.075);  // the defaults when the plan sets none
  // Both blends come to 0.6 × 7.5 % + 0.4 × 4 % = 6.1 %. If the glide account's allocation won, it
  // would show 7.5 %, so the row tells the two apart.
  const struct {
    const char* id;
    double rate;
    bool approximate;
    const char* detail;
  } want[] = {
      {"mix", 0.6 * 0.075 + 0.4 * 0.04, false, "allocation: 60% S · 40% B"},
      // The glidepath wins over the allocation, as in the engine: midpoint 60 % equity.
      {"glide", 0.6 * 0.075 + 0.4 * 0.04, true,
       "glidepath 80→40% equity over age 60–80 · midpoint rate; engine interpolates by age"},
      {"own", 0.05, false, "direct override"},
  };
  // Three of the five accounts are listed. "same" has a rate of its own, but it equals the plan's
  // 7 %, and "plain" has none.
  ASSERT_EQ(m.overrides.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(m.overrides[i].id, want[i].id);
    // A tolerance is needed because the blend may be added up in another order than here, which
    // can change the last digits.
    EXPECT_NEAR(m.overrides[i].rate, want[i].rate, 1e-12) << want[i].id;
    EXPECT_EQ(m.overrides[i].approximate, want[i].approximate) << want[i].id;
    EXPECT_EQ(m.overrides[i].detail, want[i].detail);
  }
  // Without accounts of their own rate, nothing is listed and no defaults line shows.
  const RateModel plain = rateModel(historyTabPlan());
  EXPECT_TRUE(plain.overrides.empty());
  EXPECT_FALSE(plain.accountsWithOwnRate);
  EXPECT_FALSE(plain.showAssetClassDefaults);
}

}  // namespace
}  // namespace vel::whatif
