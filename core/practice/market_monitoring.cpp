/*
 * Reads a feed of dated market observations and replays a past window over it to report what would
 * have stood out. `readFeedHistory` turns the file's text into one observation per fact and date.
 * `buildMonitoringReport` sorts a list of observations by date, cuts out the window, and derives
 * from it the yield ranges, rate alerts, inflation exposure and price changes. The report does not
 * merge repeats itself: two ten-year entries for one date would count as two market days, so it
 * relies on the merging done at reading.
 */
#include "practice/market_monitoring.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "practice/sweep_settings.hpp"

namespace vel::practice {
namespace {

constexpr double kMarketDayMs = 86400000.0;

// A yield or a threshold in whole hundredths of a point: the feed publishes two
// decimals, and 4.02 − 3.77 in binary is 0.2499999…, which must count as 0.25.
int64_t marketHundredths(double points) { return std::llround(points * 100.0); }

// Each side is rounded before subtracting, direction is ignored, and reaching the threshold is
// enough: 3.90 against 4.15 is 390 − 415 = −25, which meets a threshold of 0.25. A threshold that
// rounds to zero is met by every pair.
bool movedAtLeast(double a, double b, double threshold) {
  const int64_t gap = marketHundredths(a) - marketHundredths(b);
  return (gap < 0 ? -gap : gap) >= marketHundredths(threshold);
}

// The first two figures are the first and last values as given, so the input must be in date
// order: 4.1, 3.9, 4.3, 4.0 gives 4.1, 4.0, low 3.9, high 4.3. The empty check protects `front`,
// `back` and the two dereferences.
std::optional<MonitoringRange> marketRangeOf(const std::vector<double>& values) {
  if (values.empty()) return std::nullopt;
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return MonitoringRange{values.front(), values.back(), *low, *high};
}

// "YYYY-MM" of the same month a year earlier; none when the period does not start so.
std::optional<std::string> monthAYearEarlier(std::string_view period) {
  // Seven characters are needed for the reads below: "2024-03-15" gives the year 2024, then "2023"
  // joined to "-03", so the day is dropped.
  if (period.size() < 7 || period[4] != '-') return std::nullopt;
  int year = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (period[i] < '0' || period[i] > '9') return std::nullopt;
    year = year * 10 + (period[i] - '0');
  }
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", year - 1);
  return std::string(buf) + std::string(period.substr(4, 3));
}

// Each month's change on the year over every observation of the fact, kept from
// `firstMonth` on.
std::vector<PriceIndexChange> priceIndexChanges(const std::vector<FeedObservation>& sorted, std::string_view fact,
                                                std::string_view firstMonth) {
  // Filled from every date, not from `firstMonth` on, because the month a year earlier usually
  // lies before the window. The input is sorted, so the latest observation of a month overwrites
  // the others.
  std::map<std::string, double> byMonth;
  for (const FeedObservation& o : sorted)
    if (o.fact == fact) byMonth[o.asOf.substr(0, 7)] = o.value;
  std::vector<PriceIndexChange> out;
  // An empty month means an empty window. Without this return every observation would pass the
  // test below, since no text sorts before the empty string.
  if (firstMonth.empty()) return out;
  for (const FeedObservation& o : sorted) {
    if (o.fact != fact || o.asOf.substr(0, 7) < firstMonth) continue;
    std::optional<double> yoy;
    if (const auto earlier = monthAYearEarlier(o.asOf)) {
      const auto it = byMonth.find(*earlier);
      // With no base month, or a base of zero, the row is still listed, just without a change. An
      // index of 309 against 300 gives (1.03 − 1) × 100 = 3.
      if (it != byMonth.end() && it->second != 0) yoy = (o.value / it->second - 1) * 100;
    }
    out.push_back({o.asOf, o.value, yoy});
  }
  return out;
}

}  // namespace

std::optional<ContextFeedHistory> readFeedHistory(std::string_view text) {
  Json parsed;
  try {
    parsed = parseJsonText(text);
  } catch (const std::exception&) { return std::nullopt; }
  if (!parsed.is_object()) return std::nullopt;
  const auto observations = parsed.find("observations");
  const auto windowDays = parsed.find("windowDays");
  if (observations == parsed.end() || !observations->is_array()) return std::nullopt;
  if (windowDays == parsed.end() || !windowDays->is_number()) return std::nullopt;
  ContextFeedHistory out;
  out.windowDays = windowDays->get<double>();
  const auto generatedAt = parsed.find("generatedAt");
  if (generatedAt != parsed.end() && generatedAt->is_string()) out.generatedAt = generatedAt->get<std::string>();
  // Maps a fact and date to a position in `out.observations`. A position stays valid when the
  // vector grows, where a pointer would not.
  std::map<std::pair<std::string, std::string>, std::size_t> seen;
  for (const Json& o : *observations) {
    if (!o.is_object()) continue;
    const auto fact = o.find("fact");
    const auto asOf = o.find("asOf");
    const auto value = o.find("value");
    if (fact == o.end() || !fact->is_string() || asOf == o.end() || !asOf->is_string() || value == o.end() ||
        !value->is_number())
      continue;
    FeedObservation next{fact->get<std::string>(), asOf->get<std::string>(), value->get<double>(), std::nullopt};
    // An infinite or undefined value could not be rounded to hundredths or ranked in a range
    // later.
    if (!std::isfinite(next.value)) continue;
    const auto retrievedAt = o.find("retrievedAt");
    if (retrievedAt != o.end() && retrievedAt->is_string()) next.retrievedAt = retrievedAt->get<std::string>();
    const auto key = std::make_pair(next.fact, next.asOf);
    const auto at = seen.find(key);
    if (at == seen.end()) {
      seen.emplace(key, out.observations.size());
      out.observations.push_back(std::move(next));
      continue;
    }
    FeedObservation& kept = out.observations[at->second];
    // The replacement takes over the slot of the one it replaces, so the recorded position still
    // holds. When both carry the same retrieval time, the one already kept stays.
    if (!kept.retrievedAt || !next.retrievedAt || *next.retrievedAt > *kept.retrievedAt) kept = std::move(next);
  }
  return out;
}

const std::vector<double>& illustrativeInflationAssumptions() {
  static const std::vector<double> rates{2, 2.5, 3, 3.5};
  return rates;
}

MonitoringReport buildMonitoringReport(const std::vector<FeedObservation>& observations, std::string_view endDate,
                                       int64_t windowDays, const MonitoringThresholds& thresholds,
                                       const std::optional<std::vector<double>>& assumptions) {
  MonitoringReport report;
  report.window.days = windowDays;
  report.thresholds = thresholds;
  // An empty list is treated like no list, and the report's basis then says illustrative.
  const bool supplied = assumptions && !assumptions->empty();
  report.inflationExposureBasis = supplied ? InflationExposureBasis::supplied : InflationExposureBasis::illustrative;
  const std::vector<double>& rates = supplied ? *assumptions : illustrativeInflationAssumptions();

  // All observations by date (ties by retrieval time), for the changes on the year.
  std::vector<FeedObservation> sorted = observations;
  // Later steps let the last entry for a date or month win, so the latest retrieved must sort
  // last. An entry with no retrieval time sorts before those that have one, and full ties keep
  // their input order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const FeedObservation& a, const FeedObservation& b) {
    if (a.asOf != b.asOf) return a.asOf < b.asOf;
    return a.retrievedAt.value_or("") < b.retrievedAt.value_or("");
  });

  const std::string end(endDate.substr(0, std::min<std::size_t>(endDate.size(), 10)));
  const auto endMs = isoTimeMs(end);
  std::vector<const FeedObservation*> window;
  // An end date that cannot be read leaves the window empty: no ranges, alerts or price rows, and
  // each inflation rate reported with 0 days.
  if (endMs) {
    const std::string start = isoOfMs(*endMs - static_cast<double>(windowDays) * kMarketDayMs).substr(0, 10);
    // The start is cut to the length of the observation's own date so that monthly entries
    // survive: with a start of 2024-03-15, "2024-03" is compared with "2024-03" and kept, though
    // it sorts before the full date. Both ends are included. The pointers refer into `sorted`,
    // which must not change from here on.
    for (const FeedObservation& o : sorted)
      if (o.asOf >= start.substr(0, o.asOf.size()) && o.asOf <= end) window.push_back(&o);
  }

  std::vector<const FeedObservation*> tenYear;
  std::map<std::string, double> realByDate;
  for (const FeedObservation* o : window) {
    if (o->fact == kFactTenYear) tenYear.push_back(o);
    if (o->fact == kFactTenYearReal) realByDate[o->asOf] = o->value;
  }
  report.window.marketDays = static_cast<int64_t>(tenYear.size());
  if (!tenYear.empty()) {
    report.window.from = tenYear.front()->asOf;
    report.window.to = tenYear.back()->asOf;
  }

  std::vector<double> tenYearValues;
  std::vector<double> breakevens;
  // A date without a real yield adds to the yield range but not to the breakevens. With both, 4.25
  // and 1.95 give (425 − 195) / 100 = 2.3.
  for (const FeedObservation* o : tenYear) {
    tenYearValues.push_back(o->value);
    const auto real = realByDate.find(o->asOf);
    if (real != realByDate.end())
      breakevens.push_back(static_cast<double>(marketHundredths(o->value) - marketHundredths(real->second)) / 100.0);
  }
  report.tenYear = marketRangeOf(tenYearValues);
  report.breakeven = marketRangeOf(breakevens);

  // The anchor moves only on an alert, so a slow drift is caught once it adds up.
  if (!tenYear.empty()) {
    // With a threshold of 0.25, yields of 4.00, 4.10, 4.20 and 4.26 raise one alert, at 4.26
    // against 4.00, though no single step reaches 0.25. The next move is then measured from 4.26.
    const FeedObservation* anchor = tenYear.front();
    for (const FeedObservation* o : tenYear) {
      if (!movedAtLeast(o->value, anchor->value, thresholds.ratePts)) continue;
      report.rateAlerts.push_back({o->asOf, anchor->asOf, anchor->value, o->value});
      anchor = o;
    }
  }

  // Counts days off the assumed rate in either direction: for 2.5 with a threshold of 0.5,
  // breakevens of 2.9, 2.0 and 3.1 count 2 days.
  for (double assumed : rates) {
    int64_t days = 0;
    for (double b : breakevens)
      if (movedAtLeast(b, assumed, thresholds.inflationPts)) ++days;
    report.inflationExposure.push_back({assumed, days});
  }

  // The earliest entry of any fact in the window sets the first month. The calls below take the
  // whole sorted list, as the base months lie a year back.
  const std::string firstMonth = window.empty() ? std::string() : window.front()->asOf.substr(0, 7);
  report.cpiU = priceIndexChanges(sorted, kFactCpiU, firstMonth);
  report.cpiW = priceIndexChanges(sorted, kFactCpiW, firstMonth);
  return report;
}

}  // namespace vel::practice
