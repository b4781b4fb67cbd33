#include "lib/json.hpp"
#include "lib/json_append.hpp"

#include <fmt/format.h>
#include <cmath>
#include <cstdint>

#include "lib/error.hpp"

namespace vel {

namespace {

// Appends Number.prototype.toString of a finite, non-zero double.
void appendFiniteNumber(std::string& out, double value) {
  // Whole numbers below 2^53 are printed by both languages as their integer digits.
  if (std::fabs(value) < 9007199254740992.0 && value == std::floor(value)) {
    char buf[24];
    const char* end = fmt::format_to(buf, "{}", static_cast<int64_t>(value));
    out.append(buf, static_cast<size_t>(end - buf));
    return;
  }

  // Shortest round-trip digits (fmt's default), taken apart and laid out again by
  // JavaScript's rules: value = 0.digits x 10^n.
  char text[40];
  const char* const textEnd = fmt::format_to(text, "{}", value);
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[32];
  int k = 0, intLength = 0;
  bool afterDot = false;
  for (; p < textEnd && *p != 'e' && *p != 'E'; ++p) {
    if (*p == '.') {
      afterDot = true;
      continue;
    }
    digits[k++] = *p;
    if (!afterDot) ++intLength;
  }
  int exponent = 0;
  if (p < textEnd) {
    ++p;
    const bool negativeExponent = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    for (; p < textEnd; ++p) exponent = exponent * 10 + (*p - '0');
    if (negativeExponent) exponent = -exponent;
  }
  int lead = 0;
  while (lead < k && digits[lead] == '0') ++lead;
  int n = intLength + exponent - lead;
  const char* d = digits + lead;
  k -= lead;
  while (k > 0 && d[k - 1] == '0') --k;

  if (negative) out += '-';
  if (k <= n && n <= 21) {
    out.append(d, static_cast<size_t>(k));
    out.append(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out.append(d, static_cast<size_t>(n));
    out += '.';
    out.append(d + n, static_cast<size_t>(k - n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-n), '0');
    out.append(d, static_cast<size_t>(k));
  } else {
    const int e = n - 1;
    out += d[0];
    if (k > 1) {
      out += '.';
      out.append(d + 1, static_cast<size_t>(k - 1));
    }
    out += 'e';
    out += e < 0 ? '-' : '+';
    char buf[8];
    const char* end = fmt::format_to(buf, "{}", e < 0 ? -e : e);
    out.append(buf, static_cast<size_t>(end - buf));
  }
}

void appendNumber(std::string& out, double value) {
  if (!std::isfinite(value)) out += "null";
  else if (value == 0) out += '0';  // also -0, as JavaScript prints it
  else appendFiniteNumber(out, value);
}

}  // namespace

std::string jsNumberText(double value) {
  std::string out;
  appendNumber(out, value);
  return out;
}

void appendJsNumberText(std::string& out, double value) { appendNumber(out, value); }

namespace {

void writeString(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  // Plain characters are copied in runs; only the few that need escaping stop one.
  std::size_t plain = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s, plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
  }
  out.append(s, plain, s.size() - plain);
  out += '"';
}

void writeValue(std::string& out, const Json& v, int indent, int depth) {
  auto newline = [&](int d) {
    out += '\n';
    out.append(static_cast<size_t>(indent * d), ' ');
  };
  switch (v.type()) {
    case Json::value_t::null: out += "null"; break;
    case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
    case Json::value_t::number_integer: {
      const int64_t i = v.get<int64_t>();
      // Beyond 2^53 JavaScript holds the nearest double and prints that.
      if (i > (int64_t{1} << 53) || i < -(int64_t{1} << 53)) appendNumber(out, static_cast<double>(i));
      else out += std::to_string(i);
      break;
    }
    case Json::value_t::number_unsigned: {
      const uint64_t u = v.get<uint64_t>();
      if (u > (uint64_t{1} << 53)) appendNumber(out, static_cast<double>(u));
      else out += std::to_string(u);
      break;
    }
    case Json::value_t::number_float: appendNumber(out, v.get<double>()); break;
    case Json::value_t::string: writeString(out, v.get_ref<const std::string&>()); break;
    case Json::value_t::array: {
      if (v.empty()) {
        out += "[]";
        break;
      }
      out += '[';
      bool first = true;
      for (const auto& item : v) {
        if (!first) out += ',';
        first = false;
        if (indent >= 0) newline(depth + 1);
        writeValue(out, item, indent, depth + 1);
      }
      if (indent >= 0) newline(depth);
      out += ']';
      break;
    }
    case Json::value_t::object: {
      if (v.empty()) {
        out += "{}";
        break;
      }
      out += '{';
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ',';
        first = false;
        if (indent >= 0) newline(depth + 1);
        writeString(out, it.key());
        out += indent >= 0 ? ": " : ":";
        writeValue(out, it.value(), indent, depth + 1);
      }
      if (indent >= 0) newline(depth);
      out += '}';
      break;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded: out += "null"; break;
  }
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) { writeString(out, text); }

std::string toJsonText(const Json& value, int indent) {
  std::string out;
  out.reserve(256);
  writeValue(out, value, indent > 10 ? 10 : indent, 0);
  return out;
}

Json parseJsonText(std::string_view text, int maxDepth) {
  int depth = 0;
  bool tooDeep = false;
  Json::parser_callback_t guard = [&](int d, Json::parse_event_t event, Json&) {
    if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) {
      depth = d;
      if (d >= maxDepth) tooDeep = true;
    }
    return !tooDeep;
  };
  Json result;
  try {
    result = Json::parse(text.begin(), text.end(), guard, /*allow_exceptions=*/true);
  } catch (const Json::parse_error& e) {
    throw Error(fmt::format("The text is not valid JSON ({}).", e.what()));
  } catch (const Json::out_of_range&) {
    // A number beyond the range of a double (1e400): JavaScript would read it as
    // Infinity, which no plan or table can hold.
    throw Error("The text holds a number too large to read.");
  }
  if (tooDeep) throw Error(fmt::format("The JSON is nested more than {} levels deep.", maxDepth));
  return result;
}

}  // namespace vel
