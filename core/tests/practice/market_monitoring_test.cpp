// The feed's history as read, and the report of what watching the markets over a past
// window would have raised: rate alerts from a moving anchor, the breakeven against
// inflation assumptions, consumer-price changes on the year, compared in hundredths.
#include <gtest/gtest.h>

#include <tuple>

#include "practice/market_monitoring.hpp"

namespace vel::practice {
namespace {

FeedObservation tenYear(const char* date, double value) { return {std::string(kFactTenYear), date, value, date}; }
FeedObservation real(const char* date, double value) { return {std::string(kFactTenYearReal), date, value, date}; }
FeedObservation cpiW(const char* month, double value) { return {std::string(kFactCpiW), month, value, month}; }

TEST(MonitoringReport, RateAlertsMoveTheAnchorOnlyOnAnAlertAndCountInHundredths) {
  struct Case {
    const char* what;
    std::vector<double> yields;
    std::vector<std::tuple<const char*, const char*, double, double>> alerts;  // date, fromDate, from, to
  };
  const std::vector<Case> cases = {
      {"up past the threshold and back",
       {4.00, 4.10, 4.26, 4.30, 4.00},
       {{"2026-03-03", "2026-03-01", 4.00, 4.26}, {"2026-03-05", "2026-03-03", 4.26, 4.00}}},
      {"exactly a quarter point is an alert", {4.00, 4.25}, {{"2026-03-02", "2026-03-01", 4.00, 4.25}}},
      // 4.02 − 3.77 is 0.2499999… in binary; it is the 0.25 the feed published.
      {"a quarter point that binary makes smaller", {3.77, 4.02}, {{"2026-03-02", "2026-03-01", 3.77, 4.02}}},
      {"a slow drift is caught once it adds up", {4.00, 4.12, 4.24, 4.26}, {{"2026-03-04", "2026-03-01", 4.00, 4.26}}},
      {"moves under the threshold", {4.00, 4.24, 3.76, 4.00}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<FeedObservation> obs;
    static const char* dates[] = {"2026-03-01", "2026-03-02", "2026-03-03", "2026-03-04", "2026-03-05"};
    for (std::size_t i = 0; i < c.yields.size(); ++i) obs.push_back(tenYear(dates[i], c.yields[i]));
    const MonitoringReport r = buildMonitoringReport(obs, "2026-03-31", 366);
    ASSERT_EQ(r.rateAlerts.size(), c.alerts.size());
    for (std::size_t i = 0; i < c.alerts.size(); ++i) {
      const auto& [date, fromDate, from, to] = c.alerts[i];
      EXPECT_EQ(r.rateAlerts[i], (RateAlert{date, fromDate, from, to}));
    }
    EXPECT_EQ(r.window.marketDays, static_cast<int64_t>(c.yields.size()));
    EXPECT_EQ(r.window.from, "2026-03-01");
  }
}

TEST(MonitoringReport, WindowBreakevenExposureAndChangesOnTheYear) {
  // A 183-day window ending 2026-03-31 starts on 2025-09-29; monthly values count from 2025-09.
  std::vector<FeedObservation> obs = {
      tenYear("2025-09-28", 5.00),                            // the day before the window
      tenYear("2025-09-29", 4.30), real("2025-09-29", 1.80),  // breakeven 2.50
      tenYear("2026-01-15", 4.10), real("2026-01-15", 1.88),  // 2.22: 0.28 from 2.5
      tenYear("2026-03-31", 4.02), real("2026-03-31", 1.77),  // 2.25: exactly 0.25 from 2.5 and from 2
      tenYear("2026-04-01", 3.00),                            // after the window
      cpiW("2024-09", 310.0),      cpiW("2024-11", 300.0),   cpiW("2025-08", 320.0),
      cpiW("2025-09", 0.0),        cpiW("2025-10", 322.0),  // no month a year earlier
      cpiW("2025-11", 309.0),      cpiW("2026-09", 330.0),  // a year after a month whose value is 0
  };
  const MonitoringReport r = buildMonitoringReport(obs, "2026-03-31", 183);
  EXPECT_EQ(r.window.from, "2025-09-29");
  EXPECT_EQ(r.window.to, "2026-03-31");
  EXPECT_EQ(r.window.marketDays, 3);
  ASSERT_TRUE(r.tenYear);
  EXPECT_EQ(*r.tenYear, (MonitoringRange{4.30, 4.02, 4.02, 4.30}));
  ASSERT_TRUE(r.breakeven);
  EXPECT_EQ(*r.breakeven, (MonitoringRange{2.50, 2.25, 2.22, 2.50}));
  EXPECT_EQ(r.inflationExposureBasis, InflationExposureBasis::illustrative);
  const std::vector<InflationExposure> exposure = {{2, 2}, {2.5, 2}, {3, 3}, {3.5, 3}};
  EXPECT_EQ(r.inflationExposure, exposure);
  EXPECT_EQ(r.rateAlerts.size(), 1u);  // 4.30 → 4.02 is 0.28

  ASSERT_EQ(r.cpiW.size(), 4u);  // from 2025-09: 2025-08 is before the window's first month
  EXPECT_EQ(r.cpiW[0].period, "2025-09");
  EXPECT_EQ(r.cpiW[0].yoy.value(), -100);
  EXPECT_FALSE(r.cpiW[1].yoy);
  EXPECT_NEAR(r.cpiW[2].yoy.value(), 3.0, 1e-9);
  EXPECT_FALSE(r.cpiW[3].yoy);
  EXPECT_TRUE(r.cpiU.empty());

  const MonitoringReport supplied = buildMonitoringReport(obs, "2026-03-31", 183, {}, std::vector<double>{2.4});
  EXPECT_EQ(supplied.inflationExposureBasis, InflationExposureBasis::supplied);
  EXPECT_EQ(supplied.inflationExposure, (std::vector<InflationExposure>{{2.4, 0}}));

  const MonitoringReport unreadable = buildMonitoringReport(obs, "not a date", 183);
  EXPECT_EQ(unreadable.window.marketDays, 0);
  EXPECT_EQ(unreadable.window.from, "");
  EXPECT_FALSE(unreadable.tenYear);
  EXPECT_TRUE(unreadable.cpiW.empty());
}

TEST(ReadFeedHistory, KeepsWellFormedObservationsOnePerFactAndDate) {
  const auto h = readFeedHistory(R"({"generatedAt": "2026-03-31", "windowDays": 366, "observations": [
      {"fact": "rates.tenYearTreasury", "asOf": "2026-03-02", "value": 4.1},
      {"fact": "rates.tenYearTreasury", "asOf": "2026-03-02", "value": 4.2, "retrievedAt": "2026-03-02T10:00"},
      {"fact": "rates.tenYearTreasury", "asOf": "2026-03-03", "value": 4.3, "retrievedAt": "2026-03-04"},
      {"fact": "rates.tenYearTreasury", "asOf": "2026-03-03", "value": 4.4, "retrievedAt": "2026-03-03"},
      {"fact": "rates.tenYearTreasury", "asOf": "2026-03-04", "value": "4.5"},
      {"fact": 7, "asOf": "2026-03-04", "value": 4.5},
      "not an observation"]})");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->generatedAt, "2026-03-31");
  ASSERT_EQ(h->observations.size(), 2u);
  EXPECT_EQ(h->observations[0].value, 4.2);  // one without a retrieval time: the later in the file
  EXPECT_EQ(h->observations[1].value, 4.3);  // both timed: the later retrieval

  for (const char* bad : {"", "<html>502</html>", "[]", R"({"observations": []})",
                          R"({"windowDays": "366", "observations": []})", R"({"windowDays": 366})"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(readFeedHistory(bad));
  }
  const auto bare = readFeedHistory(R"({"windowDays": 30, "observations": []})");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->generatedAt, "");
}

}  // namespace
}  // namespace vel::practice
