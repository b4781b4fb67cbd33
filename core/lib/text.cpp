#include "lib/text.hpp"

#include <fmt/format.h>
#include <cmath>

namespace vel::engine {

namespace {

// Rounds |value| to `digits` decimals on its exact decimal expansion. Forty spare
// digits are enough to tell an exact tie from a near one for any amount we format.
std::string fixedMagnitude(double magnitude, int digits) {
  std::string s = fmt::format("{:.{}f}", magnitude, digits + 40);
  const std::size_t point = s.find('.');
  const std::size_t cut = point + 1 + static_cast<std::size_t>(digits);
  const bool up = s[cut] >= '5';
  s.resize(digits == 0 ? point : cut);
  if (up) {
    int i = static_cast<int>(s.size()) - 1;
    for (; i >= 0; --i) {
      if (s[i] == '.') continue;
      if (s[i] == '9') {
        s[i] = '0';
      } else {
        ++s[i];
        break;
      }
    }
    if (i < 0) s.insert(s.begin(), '1');
  }
  return s;
}

std::string group(const std::string& plain) {
  const std::size_t point = plain.find('.');
  const std::string whole = plain.substr(0, point);
  std::string out;
  const int n = static_cast<int>(whole.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(whole[i]);
  }
  if (point != std::string::npos) out += plain.substr(point);
  return out;
}

bool isZeroText(const std::string& s) {
  for (char c : s)
    if (c >= '1' && c <= '9') return false;
  return true;
}

}  // namespace

std::string toFixed(double value, int digits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (std::fabs(value) >= 1e21) return fmt::format("{}", value);
  std::string body = fixedMagnitude(std::fabs(value), digits);
  // toFixed keeps the sign of a negative value even when it rounds to zero.
  return (value < 0 ? "-" : "") + body;
}

double roundHalfUp(double value) {
  if (!std::isfinite(value)) return value;
  const double lower = std::floor(value);
  return value - lower >= 0.5 ? lower + 1 : lower;
}

std::string groupedFixed(double value, int digits) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-∞" : "∞");
  std::string body = group(fixedMagnitude(std::fabs(value), digits));
  // Intl drops the sign of a value that rounds to zero... except it keeps "-0";
  // the interface never shows negative zero amounts, so neither do we.
  if (value < 0 && !isZeroText(body)) body.insert(body.begin(), '-');
  return body;
}

std::string dollars(double value) {
  // "$" then the rounded number as en-US text, so a negative amount reads "$-1,234".
  const double r = roundHalfUp(value);
  const std::string body = group(fmt::format("{:.0f}", std::fabs(r)));
  return (r < 0 ? "$-" : "$") + body;
}

std::string dollarsPlain(double value) {
  const double r = roundHalfUp(value);
  return (r < 0 ? "$-" : "$") + fmt::format("{:.0f}", std::fabs(r));
}

std::string percent(double fraction, int digits) { return toFixed(fraction * 100, digits); }

}  // namespace vel::engine
