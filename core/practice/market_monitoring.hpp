#pragma once
// What watching the markets over a past window would have raised: the published history
// of the 10-year Treasury yield, the 10-year real yield and the two consumer price
// indexes, read from the feed's file, and the report of rate alerts, market-implied
// inflation (the breakeven) and consumer-price changes on the year. Every figure is of
// the past; the window's end date is an argument.
#include <optional>
#include <string_view>
#include <vector>

#include "practice/market_feed.gen.hpp"

namespace vel::practice {

inline constexpr std::string_view kFactTenYear = "rates.tenYearTreasury";
inline constexpr std::string_view kFactTenYearReal = "rates.tenYearTreasuryReal";
inline constexpr std::string_view kFactCpiU = "inflation.cpiU";
inline constexpr std::string_view kFactCpiW = "inflation.cpiW";

// The feed file's text; none when it is not JSON, has no list of observations or no
// number of window days. Observations without a text fact and date or a number value
// are left out; of two for one fact and date the later in the file wins, unless both
// carry a retrieval time and the earlier one's is the later.
std::optional<ContextFeedHistory> readFeedHistory(std::string_view text);

// The inflation rates tried when the practice supplies none.
const std::vector<double>& illustrativeInflationAssumptions();

// The report over the `windowDays` ending on `endDate`. Moves and bands are compared in
// hundredths of a point, the precision the yields are published to, so that a move of
// 4.02 − 3.77 counts as the 0.25 it is.
MonitoringReport buildMonitoringReport(const std::vector<FeedObservation>& observations, std::string_view endDate,
                                       int64_t windowDays, const MonitoringThresholds& thresholds = {},
                                       const std::optional<std::vector<double>>& assumptions = std::nullopt);

}  // namespace vel::practice
