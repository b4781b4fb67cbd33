#include "lib/json.hpp"
#include "lib/json_append.hpp"

#include <fmt/format.h>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "lib/error.hpp"

namespace vel {

namespace {

// Appends Number.prototype.toString of a finite, non-zero double.
void appendFiniteNumber(std::string& out, double value) {
  // The text is laid out in a buffer and appended once: at most a sign, 21 digits
  // and a point, or 17 digits with "0." and five zeros, or 17 digits and "e-324".
  char buf[40];
  char* p = buf;
  if (value < 0) *p++ = '-';
  const double magnitude = std::fabs(value);
  // Whole numbers below 2^53 are printed by both languages as their integer digits.
  if (magnitude < 9007199254740992.0 && magnitude == std::floor(magnitude)) {
    p = std::to_chars(p, buf + sizeof buf, static_cast<uint64_t>(magnitude)).ptr;
    out.append(buf, static_cast<size_t>(p - buf));
    return;
  }

  // The shortest digits that read back as the same double (Dragonbox, as fmt's "{}"
  // finds them), laid out by JavaScript's rules: value = 0.digits x 10^n.
  const auto decimal = fmt::detail::dragonbox::to_decimal(magnitude);
  char digits[24];
  int k = static_cast<int>(std::to_chars(digits, digits + sizeof digits, decimal.significand).ptr - digits);
  const int n = k + decimal.exponent;
  while (k > 0 && digits[k - 1] == '0') --k;

  auto copy = [&p](const char* from, int count) {
    std::memcpy(p, from, static_cast<size_t>(count));
    p += count;
  };
  auto zeros = [&p](int count) {
    std::memset(p, '0', static_cast<size_t>(count));
    p += count;
  };
  if (k <= n && n <= 21) {
    copy(digits, k);
    zeros(n - k);
  } else if (0 < n && n <= 21) {
    copy(digits, n);
    *p++ = '.';
    copy(digits + n, k - n);
  } else if (-6 < n && n <= 0) {
    *p++ = '0';
    *p++ = '.';
    zeros(-n);
    copy(digits, k);
  } else {
    const int e = n - 1;
    *p++ = digits[0];
    if (k > 1) {
      *p++ = '.';
      copy(digits + 1, k - 1);
    }
    *p++ = 'e';
    *p++ = e < 0 ? '-' : '+';
    p = std::to_chars(p, buf + sizeof buf, e < 0 ? -e : e).ptr;
  }
  out.append(buf, static_cast<size_t>(p - buf));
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
