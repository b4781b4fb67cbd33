#include "lib/format.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "bindings/registry.hpp"
#include "lib/error.hpp"

namespace vel {

namespace {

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
  const bool up = rest[0] >= '5';  // one half or more: Intl's halfExpand
  if (up) {
    // Add one unit in the last kept place, carrying through the digits.
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0; --i) {
      if (kept[static_cast<size_t>(i)] == '.') continue;
      if (kept[static_cast<size_t>(i)] == '9') {
        kept[static_cast<size_t>(i)] = '0';
      } else {
        ++kept[static_cast<size_t>(i)];
        break;
      }
    }
    if (i < 0) kept.insert(kept.begin(), '1');
  }
  if (!kept.empty() && kept.back() == '.') kept.pop_back();
  return kept;
}

std::string grouped(const std::string& digits) {
  const size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  const std::string frac = point == std::string::npos ? "" : digits.substr(point);
  std::string out;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  return out + frac;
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

std::string formatNumber(double value, int minFractionDigits, int maxFractionDigits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-∞" : "∞";
  maxFractionDigits = std::clamp(maxFractionDigits, 0, 20);
  minFractionDigits = std::clamp(minFractionDigits, 0, maxFractionDigits);
  const std::string digits = trimFraction(roundedMagnitude(std::fabs(value), maxFractionDigits), minFractionDigits);
  return (std::signbit(value) ? "-" : "") + grouped(digits);
}

std::string formatMoney(double value, int fractionDigits) {
  if (!std::isfinite(value)) return formatNumber(value);
  fractionDigits = std::clamp(fractionDigits, 0, 20);
  const std::string digits = roundedMagnitude(std::fabs(value), fractionDigits);
  return (std::signbit(value) ? "-$" : "$") + grouped(digits);
}

namespace {

double numberArg(const Json& args, const char* key, double fallback) {
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) return fallback;
  if (!it->is_number()) throw Error(std::string("The argument ") + key + " must be a number.");
  return it->get<double>();
}

int digitsArg(const Json& args, const char* key, int fallback) {
  const double d = numberArg(args, key, fallback);
  if (!(d >= 0 && d <= 20) || std::floor(d) != d) throw Error(std::string("The argument ") + key + " must be 0 to 20.");
  return static_cast<int>(d);
}

// {"values": [n], "minimumFractionDigits"?, "maximumFractionDigits"?} → {"texts"}
Json formatNumberExport(const Json& args) {
  const int lo = digitsArg(args, "minimumFractionDigits", 0);
  const int hi = digitsArg(args, "maximumFractionDigits", std::max(lo, 3));
  Json texts = Json::array();
  for (const auto& v : args.at("values")) texts.push_back(formatNumber(v.get<double>(), lo, hi));
  return Json{{"texts", texts}};
}

// {"values": [n], "fractionDigits"?} → {"texts"}
Json formatMoneyExport(const Json& args) {
  const int digits = digitsArg(args, "fractionDigits", 0);
  Json texts = Json::array();
  for (const auto& v : args.at("values")) texts.push_back(formatMoney(v.get<double>(), digits));
  return Json{{"texts", texts}};
}

}  // namespace

VEL_EXPORT("formatNumber", formatNumberExport);
VEL_EXPORT("formatMoney", formatMoneyExport);

}  // namespace vel
