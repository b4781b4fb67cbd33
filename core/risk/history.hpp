#pragma once
// The two built-in series of annual market history, 1928-2025 (sources and
// derivation: core/refdata/published/market-history/README.md).
#include <string_view>
#include <vector>

#include "risk/history.gen.hpp"

namespace vel::risk {

// The built-in series in their fixed order; the first ("annual-returns") is the
// default everywhere. Parsed once through the schema on first use.
const std::vector<HistoricalReturnSeries>& historicalSeries();

// The series with that id, or the first series for any other id.
const HistoricalReturnSeries& historicalSeriesById(std::string_view id);

// The allocation the backtest and the bootstrap use when the plan sets none.
inline AssetMix defaultBacktestAllocation() { return AssetMix{.stocks = 0.6, .bonds = 0.4, .cash = 0}; }

}  // namespace vel::risk
