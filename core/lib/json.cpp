#include "lib/json.hpp"

#include <cmath>
#include <cstdint>
#include <fmt/format.h>

#include "lib/error.hpp"

namespace vel {

std::string jsNumberText(double value) {
  if (!std::isfinite(value)) return "null";
  if (value == 0) return "0";  // also -0, as JavaScript prints it

  // Shortest round-trip digits (fmt's default), taken apart and laid out again
  // by JavaScript's rules for Number.prototype.toString.
  std::string shortest = fmt::format("{}", value);
  bool negative = false;
  size_t pos = 0;
  if (shortest[0] == '-') { negative = true; pos = 1; }
  std::string intPart, fracPart;
  int exponent = 0;
  size_t ePos = shortest.find_first_of("eE", pos);
  std::string mantissa = shortest.substr(pos, ePos == std::string::npos ? std::string::npos : ePos - pos);
  if (ePos != std::string::npos) exponent = std::stoi(shortest.substr(ePos + 1));
  size_t dot = mantissa.find('.');
  if (dot == std::string::npos) {
    intPart = mantissa;
  } else {
    intPart = mantissa.substr(0, dot);
    fracPart = mantissa.substr(dot + 1);
  }
  std::string digits = intPart + fracPart;
  int n = static_cast<int>(intPart.size()) + exponent;  // value = 0.digits × 10^n
  size_t lead = digits.find_first_not_of('0');
  n -= static_cast<int>(lead);
  digits.erase(0, lead);
  digits.erase(digits.find_last_not_of('0') + 1);
  const int k = static_cast<int>(digits.size());

  std::string out = negative ? "-" : "";
  if (k <= n && n <= 21) {
    out += digits;
    out.append(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, static_cast<size_t>(n));
    out += '.';
    out += digits.substr(static_cast<size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-n), '0');
    out += digits;
  } else {
    const int e = n - 1;
    out += digits[0];
    if (k > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += e < 0 ? '-' : '+';
    out += std::to_string(e < 0 ? -e : e);
  }
  return out;
}

namespace {

void writeString(std::string& out, const std::string& s) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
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
      if (i > (int64_t{1} << 53) || i < -(int64_t{1} << 53)) out += jsNumberText(static_cast<double>(i));
      else out += std::to_string(i);
      break;
    }
    case Json::value_t::number_unsigned: {
      const uint64_t u = v.get<uint64_t>();
      if (u > (uint64_t{1} << 53)) out += jsNumberText(static_cast<double>(u));
      else out += std::to_string(u);
      break;
    }
    case Json::value_t::number_float: out += jsNumberText(v.get<double>()); break;
    case Json::value_t::string: writeString(out, v.get_ref<const std::string&>()); break;
    case Json::value_t::array: {
      if (v.empty()) { out += "[]"; break; }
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
      if (v.empty()) { out += "{}"; break; }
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

std::string toJsonText(const Json& value, int indent) {
  std::string out;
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
