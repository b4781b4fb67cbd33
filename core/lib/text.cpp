#include "lib/text.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace vel {

namespace {

// Adds one unit in the last place of a decimal text ("12.39" → "12.40", "99" → "100").
void carryUp(std::string& s) {
  int i = static_cast<int>(s.size()) - 1;
  for (; i >= 0; --i) {
    if (s[static_cast<size_t>(i)] == '.') continue;
    if (s[static_cast<size_t>(i)] == '9') {
      s[static_cast<size_t>(i)] = '0';
    } else {
      ++s[static_cast<size_t>(i)];
      break;
    }
  }
  if (i < 0) s.insert(s.begin(), '1');
}

// Thousands separators in the whole part of a plain decimal text.
std::string group(const std::string& plain) {
  const size_t point = plain.find('.');
  const std::string whole = plain.substr(0, point);
  std::string out;
  const size_t n = whole.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(whole[i]);
  }
  if (point != std::string::npos) out += plain.substr(point);
  return out;
}

// Rounds |value| to `digits` decimals on its exact decimal expansion. Forty spare
// digits are enough to tell an exact tie from a near one for any amount we format.
std::string fixedMagnitude(double magnitude, int digits) {
  std::string s = fmt::format("{:.{}f}", magnitude, digits + 40);
  const size_t point = s.find('.');
  const size_t cut = point + 1 + static_cast<size_t>(digits);
  const bool up = s[cut] >= '5';
  s.resize(digits == 0 ? point : cut);
  if (up) carryUp(s);
  return s;
}

bool isZeroText(const std::string& s) {
  for (char c : s)
    if (c >= '1' && c <= '9') return false;
  return true;
}

// The shortest decimal that reads back as `magnitude` (what JavaScript's
// Number-to-text gives), written out without an exponent.
std::string plainShortest(double magnitude) {
  std::string text = fmt::format("{}", magnitude);
  const size_t e = text.find_first_of("eE");
  int exponent = 0;
  if (e != std::string::npos) {
    exponent = std::stoi(text.substr(e + 1));
    text.resize(e);
  }
  const size_t point = text.find('.');
  std::string digits = text;
  int pointPos = static_cast<int>(text.size());
  if (point != std::string::npos) {
    digits = text.substr(0, point) + text.substr(point + 1);
    pointPos = static_cast<int>(point);
  }
  pointPos += exponent;
  if (pointPos <= 0) return "0." + std::string(static_cast<size_t>(-pointPos), '0') + digits;
  if (pointPos >= static_cast<int>(digits.size()))
    return digits + std::string(static_cast<size_t>(pointPos) - digits.size(), '0');
  return digits.substr(0, static_cast<size_t>(pointPos)) + "." + digits.substr(static_cast<size_t>(pointPos));
}

// |value| rounded to `digits` decimals, halves away from zero, on the shortest
// decimal form of the double (as Intl.NumberFormat does: 1.005 → "1.01").
std::string roundedMagnitude(double magnitude, int digits) {
  std::string exact = plainShortest(magnitude);
  if (exact.find('.') == std::string::npos) exact += '.';
  exact.append(static_cast<size_t>(digits) + 1, '0');
  const size_t point = exact.find('.');
  std::string kept = exact.substr(0, point + 1 + static_cast<size_t>(digits));
  const std::string rest = exact.substr(point + 1 + static_cast<size_t>(digits));
  if (rest[0] >= '5') carryUp(kept);  // one half or more: Intl's halfExpand
  if (!kept.empty() && kept.back() == '.') kept.pop_back();
  return kept;
}

std::string trimFraction(std::string text, int minDigits) {
  const size_t point = text.find('.');
  if (point == std::string::npos) return text;
  size_t keep = text.size();
  while (keep > point + 1 + static_cast<size_t>(minDigits) && text[keep - 1] == '0') --keep;
  text.resize(keep);
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

double roundHalfUp(double value) {
  if (!std::isfinite(value)) return value;
  const double lower = std::floor(value);
  return value - lower >= 0.5 ? lower + 1 : lower;
}

std::string toFixed(double value, int digits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (std::fabs(value) >= 1e21) return fmt::format("{}", value);
  std::string body = fixedMagnitude(std::fabs(value), digits);
  // toFixed keeps the sign of a negative value even when it rounds to zero.
  return (value < 0 ? "-" : "") + body;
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

std::string formatNumber(double value, int minFractionDigits, int maxFractionDigits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-∞" : "∞";
  maxFractionDigits = std::clamp(maxFractionDigits, 0, 20);
  minFractionDigits = std::clamp(minFractionDigits, 0, maxFractionDigits);
  const std::string digits = trimFraction(roundedMagnitude(std::fabs(value), maxFractionDigits), minFractionDigits);
  std::string out = std::signbit(value) ? "-" : "";
  out += group(digits);
  return out;
}

std::string formatMoney(double value, int fractionDigits) {
  if (!std::isfinite(value)) return formatNumber(value);
  fractionDigits = std::clamp(fractionDigits, 0, 20);
  const std::string digits = roundedMagnitude(std::fabs(value), fractionDigits);
  std::string out = std::signbit(value) ? "-$" : "$";
  out += group(digits);
  return out;
}

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

namespace {

// JavaScript's String.prototype.trim: ASCII white space, line terminators and the
// Unicode space separators, plus the byte-order mark.
bool jsTrimWhiteAt(const std::string& s, size_t i, size_t& len) {
  const auto c = static_cast<unsigned char>(s[i]);
  len = 1;
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return true;
  auto bytes = [&](std::initializer_list<unsigned char> b) {
    if (i + b.size() > s.size()) return false;
    size_t k = 0;
    for (unsigned char x : b)
      if (static_cast<unsigned char>(s[i + k++]) != x) return false;
    len = b.size();
    return true;
  };
  if (bytes({0xC2, 0xA0}) || bytes({0xE1, 0x9A, 0x80}) || bytes({0xEF, 0xBB, 0xBF}) || bytes({0xE3, 0x80, 0x80}) ||
      bytes({0xE2, 0x80, 0xA8}) || bytes({0xE2, 0x80, 0xA9}) || bytes({0xE2, 0x80, 0xAF}) || bytes({0xE2, 0x81, 0x9F}))
    return true;
  if (i + 3 <= s.size() && c == 0xE2 && static_cast<unsigned char>(s[i + 1]) == 0x80) {
    const auto d = static_cast<unsigned char>(s[i + 2]);
    if (d >= 0x80 && d <= 0x8A) {
      len = 3;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string jsTrim(const std::string& s) {
  size_t begin = 0, len = 0;
  while (begin < s.size() && jsTrimWhiteAt(s, begin, len)) begin += len;
  size_t end = s.size();
  // Walk back over white space by re-scanning from the start of each code point.
  while (end > begin) {
    size_t p = end - 1;
    while (p > begin && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80) --p;
    if (!jsTrimWhiteAt(s, p, len) || p + len != end) break;
    end = p;
  }
  return s.substr(begin, end - begin);
}

}  // namespace vel
