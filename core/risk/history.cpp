/*
 * Parses the market history embedded in the program as JSON, checks it against the schema and
 * serves the series by position or by id. Parsing waits for the first request, and later callers
 * share the one result by reference.
 */
#include "risk/history.hpp"

#include <cstddef>
#include <string>

#include "lib/error.hpp"
#include "lib/json.hpp"
#include "schema/runtime.hpp"

namespace vel::risk {
namespace data {
extern const char kHistoricalReturns[];
extern const std::size_t kHistoricalReturnsSize;
}  // namespace data

namespace {

std::vector<HistoricalReturnSeries> parseBuiltIn() {
  // The size is passed along, so the text needs no terminating zero.
  const Json j = parseJsonText(std::string_view(data::kHistoricalReturns, data::kHistoricalReturnsSize));
  schema::Context ctx;
  HistoricalReturns record;
  if (!parseHistoricalReturns(j, record, ctx)) {
    // The published folder's check script and the tests hold the file to the schema.
    throw Error("The built-in market history failed its own checks at " + schema::pathText(ctx.issues[0].path) + ": " +
                ctx.issues[0].message);
  }
  return std::move(record.series);
}

}  // namespace

const std::vector<HistoricalReturnSeries>& historicalSeries() {
  // Initialised once even with concurrent callers. If parsing throws, the static stays
  // uninitialised and the next call tries again.
  static const std::vector<HistoricalReturnSeries> series = parseBuiltIn();
  return series;
}

const HistoricalReturnSeries& historicalSeriesById(std::string_view id) {
  for (const HistoricalReturnSeries& s : historicalSeries())
    if (s.id == id) return s;
  return historicalSeries().front();
}

}  // namespace vel::risk
