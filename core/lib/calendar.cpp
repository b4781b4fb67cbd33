#include "lib/calendar.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace vel::engine {

namespace {

bool digits(std::string_view s, std::size_t from, std::size_t n, int& out) {
  if (s.size() < from + n) return false;
  int v = 0;
  for (std::size_t i = from; i < from + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
long long daysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

int daysInMonth(int y, int m) {
  static const int table[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : table[m - 1];
}

struct Instant {
  long long days;
  long long minutes;  // minutes into that UTC day, before the offset is applied
};

// "YYYY-MM-DD" optionally followed by "THH:MM[:SS[.fff]]" and "Z" or "±HH:MM".
std::optional<Instant> parseIso(std::string_view s) {
  int y, m, d;
  if (!digits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !digits(s, 5, 2, m) || s[7] != '-' || !digits(s, 8, 2, d))
    return std::nullopt;
  if (m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return std::nullopt;
  Instant at{daysFromCivil(y, m, d), 0};
  if (s.size() == 10) return at;
  if (s[10] != 'T' && s[10] != ' ') return std::nullopt;
  int hh, mm;
  if (!digits(s, 11, 2, hh) || s.size() < 16 || s[13] != ':' || !digits(s, 14, 2, mm)) return std::nullopt;
  std::size_t i = 16;
  if (i < s.size() && s[i] == ':') {
    int ss;
    if (!digits(s, i + 1, 2, ss)) return std::nullopt;
    i += 3;
    if (i < s.size() && s[i] == '.') {
      ++i;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    }
  }
  long long minutes = hh * 60LL + mm;
  if (i < s.size()) {
    if (s[i] == 'Z' && i + 1 == s.size()) {
    } else if ((s[i] == '+' || s[i] == '-') && s.size() == i + 6 && s[i + 3] == ':') {
      int oh, om;
      if (!digits(s, i + 1, 2, oh) || !digits(s, i + 4, 2, om)) return std::nullopt;
      const long long offset = oh * 60LL + om;
      minutes += s[i] == '+' ? -offset : offset;
    } else {
      return std::nullopt;
    }
  }
  at.days += minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
  at.minutes = ((minutes % 1440) + 1440) % 1440;
  return at;
}

int yearOfDays(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return static_cast<int>(y + (m <= 2));
}

// The value of [sign]digits[.digits] without touching the C locale: the text is put
// in JSON's number form and read by the JSON parser, which ignores the locale.
std::optional<double> decimalValue(const std::string& text) {
  std::size_t i = 0;
  std::string out;
  if (text[i] == '+' || text[i] == '-') {
    if (text[i] == '-') out.push_back('-');
    ++i;
  }
  const std::size_t point = text.find('.', i);
  std::string whole = text.substr(i, point == std::string::npos ? std::string::npos : point - i);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  const std::size_t nz = whole.find_first_not_of('0');
  whole = nz == std::string::npos ? "0" : whole.substr(nz);
  out += whole;
  if (!fraction.empty()) out += "." + fraction;
  const Json parsed = Json::parse(out, nullptr, false);
  if (!parsed.is_number()) return std::nullopt;
  const double v = parsed.get<double>();
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

void walk(const Json& v, std::vector<std::string>& path, std::optional<std::string>& found) {
  if (found) return;
  if (v.is_number_float()) {
    if (!std::isfinite(v.get<double>())) {
      if (path.empty()) {
        found = "(root)";
      } else {
        std::string joined;
        for (std::size_t i = 0; i < path.size(); ++i) joined += (i ? "." : "") + path[i];
        found = joined;
      }
    }
  } else if (v.is_array()) {
    for (std::size_t i = 0; i < v.size() && !found; ++i) {
      path.push_back(std::to_string(i));
      walk(v[i], path, found);
      path.pop_back();
    }
  } else if (v.is_object()) {
    for (auto it = v.begin(); it != v.end() && !found; ++it) {
      path.push_back(it.key());
      walk(it.value(), path, found);
      path.pop_back();
    }
  }
}

}  // namespace

std::optional<int> yearOfDate(std::string_view iso) {
  const auto at = parseIso(iso);
  if (!at) return std::nullopt;
  return yearOfDays(at->days);
}

int ageInYear(std::string_view dateOfBirth, int year) { return year - yearOfDate(dateOfBirth).value_or(0); }

std::string utcDateOfMs(double ms) {
  // Howard Hinnant's civil_from_days (proleptic Gregorian).
  const auto days = static_cast<int64_t>(std::floor(ms / 86400000.0));
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", static_cast<long long>(y), static_cast<long long>(m),
                static_cast<long long>(d));
  return buf;
}

std::optional<long long> daysBetweenDates(std::string_view a, std::string_view b) {
  const auto x = parseIso(a.substr(0, 10));
  const auto y = parseIso(b.substr(0, 10));
  if (!x || !y) return std::nullopt;
  return y->days - x->days;
}

std::optional<double> parseNumberInput(std::string_view raw) {
  std::size_t b = 0, e = raw.size();
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (b < e && space(raw[b])) ++b;
  while (e > b && space(raw[e - 1])) --e;
  const std::string_view s = raw.substr(b, e - b);
  if (s.empty()) return std::nullopt;
  std::size_t i = 0;
  auto skipSpaces = [&] {
    while (i < s.size() && s[i] == ' ') ++i;
  };
  auto isDigit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
  std::string cleaned;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) cleaned.push_back(s[i++]);
  skipSpaces();
  if (i < s.size() && s[i] == '$') ++i;
  skipSpaces();
  if (isDigit(i)) {
    // Either plain digits, or 1-3 digits then groups of ",ddd".
    std::size_t run = i;
    while (isDigit(run)) ++run;
    const std::size_t firstLen = run - i;
    const bool grouped = run < s.size() && s[run] == ',';
    if (grouped) {
      if (firstLen > 3) return std::nullopt;
      cleaned.append(s.substr(i, firstLen));
      i = run;
      while (i < s.size() && s[i] == ',') {
        if (!(isDigit(i + 1) && isDigit(i + 2) && isDigit(i + 3)) || isDigit(i + 4)) return std::nullopt;
        cleaned.append(s.substr(i + 1, 3));
        i += 4;
      }
    } else {
      cleaned.append(s.substr(i, firstLen));
      i = run;
    }
    if (i < s.size() && s[i] == '.') {
      cleaned.push_back('.');
      ++i;
      while (isDigit(i)) cleaned.push_back(s[i++]);
    }
  } else if (i < s.size() && s[i] == '.' && isDigit(i + 1)) {
    cleaned.push_back('.');
    ++i;
    while (isDigit(i)) cleaned.push_back(s[i++]);
  } else {
    return std::nullopt;
  }
  skipSpaces();
  if (i < s.size() && s[i] == '%') ++i;
  if (i != s.size()) return std::nullopt;
  if (cleaned.empty() || cleaned == "+" || cleaned == "-") return std::nullopt;
  return decimalValue(cleaned);
}

bool isPlausibleYearRange(double start, double end) {
  return std::isfinite(start) && std::isfinite(end) && start >= 1700 && end <= 2200;
}

double toNumberOr(const Json& value, double fallback) {
  if (value.is_number()) {
    const double v = value.get<double>();
    return std::isfinite(v) ? v : fallback;
  }
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text.empty()) return fallback;
    return parseNumberInput(text).value_or(fallback);
  }
  return fallback;
}

double clampNumberInput(const Json& value, double min, double max, std::optional<double> fallback) {
  const double fb = fallback ? *fallback : std::fmin(std::fmax(0.0, min), max);
  const double v = toNumberOr(value, fb);
  return std::fmin(std::fmax(v, min), max);
}

std::optional<std::string> findNonFiniteNumber(const Json& value) {
  std::vector<std::string> path;
  std::optional<std::string> found;
  walk(value, path, found);
  return found;
}

}  // namespace vel::engine
