#include "plan/model_settings.hpp"

#include <algorithm>
#include <cmath>

namespace vel::plan {
namespace {

// The plan schema's bounds of a yearly rate.
constexpr double kRateLimit = 0.5;

const PerYearRate* perYear(const RateSchedule& s) { return std::get_if<PerYearRate>(&s.value); }

void sortSegments(std::vector<RateSegment>& segments) {
  std::stable_sort(segments.begin(), segments.end(),
                   [](const RateSegment& a, const RateSegment& b) { return a.startOffset < b.startOffset; });
}

}  // namespace

double workingRate(const RateSchedule& schedule) {
  if (const auto* c = std::get_if<ConstantRate>(&schedule.value)) return c->ratePerYear;
  const auto* p = perYear(schedule);
  return p && !p->ratesByYearOffset.empty() ? p->ratesByYearOffset.front() : 0.05;
}

std::vector<RateSegment> rateSegments(const RateSchedule& schedule) {
  std::vector<RateSegment> out;
  const auto* p = perYear(schedule);
  if (!p || p->ratesByYearOffset.empty()) return out;
  const auto& rates = p->ratesByYearOffset;
  out.push_back({0, rates[0]});
  for (size_t i = 1; i < rates.size(); ++i)
    if (std::fabs(rates[i] - rates[i - 1]) > kSegmentRateTolerance) out.push_back({static_cast<int64_t>(i), rates[i]});
  return out;
}

RateSchedule scheduleFromSegments(std::vector<RateSegment> segments, int64_t horizon, const RateSchedule* previous) {
  sortSegments(segments);
  PerYearRate out;
  const int64_t years = std::max<int64_t>(1, horizon);
  out.ratesByYearOffset.reserve(static_cast<size_t>(years));
  for (int64_t year = 0; year < years; ++year) {
    double rate = segments.empty() ? 0 : segments.front().rate;
    for (const RateSegment& s : segments)
      if (s.startOffset <= year) rate = s.rate;
    out.ratesByYearOffset.push_back(rate);
  }
  out.extrapolation = RateExtrapolation::holdLast;
  out.defaultRate = segments.empty() ? 0 : segments.back().rate;
  if (previous)
    if (const auto* p = perYear(*previous)) out.ratesBeforeStart = p->ratesBeforeStart;
  return RateSchedule{out};
}

RateSchedule constantScheduleOf(const RateSchedule& schedule) {
  ConstantRate c;
  c.ratePerYear = workingRate(schedule);
  return RateSchedule{c};
}

RateSchedule perYearScheduleOf(const RateSchedule& schedule, int64_t horizon) {
  if (perYear(schedule)) return schedule;
  return scheduleFromSegments({{0, workingRate(schedule)}}, horizon);
}

namespace {

std::optional<RateSegment> nextSegment(const RateSchedule& schedule, int64_t horizon) {
  auto segments = rateSegments(schedule);
  sortSegments(segments);
  if (segments.empty()) return RateSegment{horizon / 2, std::max(0.0, workingRate(schedule) - 0.01)};
  const RateSegment& last = segments.back();
  if (last.startOffset >= horizon - 1) return std::nullopt;
  const int64_t step = std::max<int64_t>(1, (horizon - last.startOffset) / 2);
  return RateSegment{std::min(horizon - 1, last.startOffset + step), std::max(0.0, last.rate - 0.01)};
}

}  // namespace

bool canAddRateSegment(const RateSchedule& schedule, int64_t horizon) {
  return perYear(schedule) != nullptr && nextSegment(schedule, horizon).has_value();
}

RateSchedule addRateSegment(const RateSchedule& schedule, int64_t horizon) {
  if (!perYear(schedule)) return schedule;
  const auto next = nextSegment(schedule, horizon);
  if (!next) return schedule;
  auto segments = rateSegments(schedule);
  segments.push_back(*next);
  return scheduleFromSegments(std::move(segments), horizon, &schedule);
}

RateSchedule setRateSegmentRate(const RateSchedule& schedule, size_t index, double rate, int64_t horizon) {
  auto segments = rateSegments(schedule);
  if (index >= segments.size() || !std::isfinite(rate)) return schedule;
  segments[index].rate = std::clamp(rate, -kRateLimit, kRateLimit);
  return scheduleFromSegments(std::move(segments), horizon, &schedule);
}

RateSchedule setRateSegmentStart(const RateSchedule& schedule, size_t index, int64_t start, int64_t horizon) {
  auto segments = rateSegments(schedule);
  if (index == 0 || index >= segments.size() || horizon < 2) return schedule;
  segments[index].startOffset = std::clamp<int64_t>(start, 1, horizon - 1);
  sortSegments(segments);
  std::vector<RateSegment> kept;
  for (const RateSegment& s : segments)
    if (kept.empty() || kept.back().startOffset != s.startOffset) kept.push_back(s);
  return scheduleFromSegments(std::move(kept), horizon, &schedule);
}

RateSchedule removeRateSegment(const RateSchedule& schedule, size_t index, int64_t horizon) {
  auto segments = rateSegments(schedule);
  if (segments.size() < 2 || index >= segments.size()) return schedule;
  segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(index));
  // The first segment always starts the schedule.
  segments.front().startOffset = 0;
  return scheduleFromSegments(std::move(segments), horizon, &schedule);
}

// ---- modified-AGI history ----

namespace {
bool hasYear(const std::vector<PriorYearMagi>& rows, int64_t year) {
  return std::any_of(rows.begin(), rows.end(), [year](const PriorYearMagi& r) { return r.year == year; });
}
}  // namespace

int64_t defaultPriorMagiYear(const std::vector<PriorYearMagi>& rows, int64_t startYear) {
  for (int64_t back = 1; back <= 10; ++back)
    if (!hasYear(rows, startYear - back)) return startYear - back;
  return startYear - 1;
}

PriorMagiAddCheck checkPriorMagiAdd(const std::vector<PriorYearMagi>& rows, int64_t startYear, int64_t year,
                                    std::optional<double> amount) {
  PriorMagiAddCheck out;
  if (year >= startYear) {
    out.message = "Year must be before retirement start (" + std::to_string(startYear) + ")";
  } else if (hasYear(rows, year)) {
    out.message = std::to_string(year) + " is already in the table — edit the row above";
  }
  out.allowed = !out.message && amount && std::isfinite(*amount) && *amount >= 0;
  return out;
}

std::vector<PriorYearMagi> addPriorMagi(const std::vector<PriorYearMagi>& rows, int64_t startYear, int64_t year,
                                        std::optional<double> amount) {
  if (!checkPriorMagiAdd(rows, startYear, year, amount).allowed) return rows;
  std::vector<PriorYearMagi> out = rows;
  out.push_back({year, *amount});
  std::stable_sort(out.begin(), out.end(),
                   [](const PriorYearMagi& a, const PriorYearMagi& b) { return a.year < b.year; });
  return out;
}

std::vector<PriorYearMagi> removePriorMagi(const std::vector<PriorYearMagi>& rows, int64_t year) {
  std::vector<PriorYearMagi> out;
  for (const PriorYearMagi& r : rows)
    if (r.year != year) out.push_back(r);
  return out;
}

std::vector<PriorYearMagi> setPriorMagiAmount(const std::vector<PriorYearMagi>& rows, int64_t year, double amount) {
  std::vector<PriorYearMagi> out = rows;
  if (!std::isfinite(amount) || amount < 0) return out;
  for (PriorYearMagi& r : out)
    if (r.year == year) r.magi = amount;
  return out;
}

}  // namespace vel::plan
