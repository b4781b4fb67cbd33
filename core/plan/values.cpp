#include "plan/values.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "lib/error.hpp"
#include "lib/schedule.hpp"

namespace vel::plan {

double timesPerYear(std::string_view frequency, std::optional<double> multiplier, std::optional<double> weekInterval) {
  if (multiplier) return *multiplier;
  if (frequency == "everyNWeeks") return 52 / std::max(1.0, weekInterval.value_or(1));
  return engine::frequencyPerYear(frequency);
}

namespace {

// Days since 1970-01-01 of a civil date; months and days outside their range roll
// over as JavaScript's Date does (31 February is 3 March).
int64_t dayNumber(int64_t y, int64_t m, int64_t d) {
  y += (m - 1) >= 0 ? (m - 1) / 12 : -((12 - m) / 12);
  m = ((m - 1) % 12 + 12) % 12 + 1;
  const int64_t yy = m <= 2 ? y - 1 : y;
  const int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
  const int64_t yoe = yy - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + (d - 1);
}

void civil(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

// "YYYY-MM-DD" split on '-' into numbers; false when any part is not a number.
bool splitDate(std::string_view text, int64_t& y, int64_t& m, int64_t& d) {
  int64_t parts[3] = {0, 0, 0};
  size_t part = 0, digits = 0;
  for (char c : text) {
    if (c == '-' && part < 2 && digits > 0) {
      ++part;
      digits = 0;
    } else if (c >= '0' && c <= '9' && digits < 9) {
      parts[part] = parts[part] * 10 + (c - '0');
      ++digits;
    } else {
      return false;
    }
  }
  if (part != 2 || digits == 0) return false;
  y = parts[0];
  m = parts[1];
  d = parts[2];
  return true;
}

}  // namespace

int64_t scheduleOccurrencesBetween(const Schedule& s, std::string_view fromText, std::string_view toText) {
  int64_t sy, sm, sd, fy, fm, fd, ty, tm, td;
  // A start that is not a date never falls inside the window.
  if (!splitDate(s.startDate, sy, sm, sd) || !splitDate(fromText, fy, fm, fd) || !splitDate(toText, ty, tm, td))
    return 0;
  const int64_t from = dayNumber(fy, fm, fd), to = dayNumber(ty, tm, td);
  int64_t date = s.repeatsAnnually ? dayNumber(fy, sm, sd) : dayNumber(sy, sm, sd);
  if (!s.repeatsAnnually && date > to) return 0;
  const int64_t limit = s.endsAfter ? *s.endsAfter : 100000;
  std::optional<int64_t> end;
  if (s.endDate) {
    int64_t ey, em, ed;
    if (!splitDate(*s.endDate, ey, em, ed)) return 0;  // an unreadable end compares as never reached
    end = dayNumber(ey, em, ed);
  }
  const int64_t every = std::max<int64_t>(1, s.every);
  int64_t count = 0;
  for (int64_t steps = 0; steps < limit && (!end || date <= *end) && date <= to; ++steps) {
    if (date >= from) ++count;
    switch (s.unit) {
      case ScheduleUnit::day: date += every; break;
      case ScheduleUnit::week: date += 7 * every; break;
      case ScheduleUnit::month: {
        int64_t y, m, d;
        civil(date, y, m, d);
        date = dayNumber(y, m + every, d);
        break;
      }
    }
  }
  return count;
}

int64_t scheduleOccurrencesInYear(const Schedule& schedule, int64_t year) {
  const std::string y = std::to_string(year);
  return scheduleOccurrencesBetween(schedule, y + "-01-01", y + "-12-31");
}

double rateAtOffset(const RateSchedule& schedule, int64_t offset) {
  if (const auto* c = std::get_if<ConstantRate>(&schedule.value)) return c->ratePerYear;
  const auto& p = std::get<PerYearRate>(schedule.value);
  if (offset < 0 && p.ratesBeforeStart && !p.ratesBeforeStart->empty()) {
    const auto n = static_cast<int64_t>(p.ratesBeforeStart->size());
    return (*p.ratesBeforeStart)[static_cast<size_t>(std::max<int64_t>(0, n + offset))];
  }
  const auto index = static_cast<size_t>(std::max<int64_t>(0, offset));
  if (index < p.ratesByYearOffset.size()) return p.ratesByYearOffset[index];
  return p.extrapolation == RateExtrapolation::holdLast ? p.ratesByYearOffset.back() : p.defaultRate;
}

}  // namespace vel::plan
