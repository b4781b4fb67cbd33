#include "lib/json.hpp"
#include "lib/json_append.hpp"

#include <fmt/format.h>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lib/error.hpp"

namespace vel {

namespace {

// Writes Number.prototype.toString of a finite, non-zero double at `p`; returns the end.
// At most a sign, 21 digits and a point, or 17 digits with "0." and five zeros, or 17
// digits and "e-324": kJsNumberTextMax characters.
char* writeFiniteNumber(char* p, double value) {
  if (value < 0) *p++ = '-';
  const double magnitude = std::fabs(value);
  // Whole numbers below 2^53 are printed by both languages as their integer digits.
  if (magnitude < 9007199254740992.0 && magnitude == std::floor(magnitude))
    return std::to_chars(p, p + 20, static_cast<uint64_t>(magnitude)).ptr;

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
    p = std::to_chars(p, p + 3, e < 0 ? -e : e).ptr;
  }
  return p;
}

void appendNumber(std::string& out, double value) {
  char buf[kJsNumberTextMax];
  out.append(buf, static_cast<size_t>(writeJsNumberChars(buf, value) - buf));
}

}  // namespace

char* writeJsNumberChars(char* at, double value) {
  if (!std::isfinite(value)) {
    std::memcpy(at, "null", 4);
    return at + 4;
  }
  if (value == 0) {  // also -0, as JavaScript prints it
    *at = '0';
    return at + 1;
  }
  return writeFiniteNumber(at, value);
}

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

template <typename Integer>
void appendInteger(std::string& out, Integer value) {
  char buf[24];
  out.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf));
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
      else appendInteger(out, i);
      break;
    }
    case Json::value_t::number_unsigned: {
      const uint64_t u = v.get<uint64_t>();
      if (u > (uint64_t{1} << 53)) appendNumber(out, static_cast<double>(u));
      else appendInteger(out, u);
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

void appendJsonText(std::string& out, const Json& value) { writeValue(out, value, -1, 0); }

std::string toJsonText(const Json& value, int indent) {
  std::string out;
  out.reserve(256);
  writeValue(out, value, indent > 10 ? 10 : indent, 0);
  return out;
}

namespace {

// Builds the value while nlohmann's parser reads the text. nlohmann's own builder finds
// each key with a search through the object's keys so far (an ordered object is a
// list), which makes one wide object cost time in the square of its keys. An ordered
// object's members also cannot be moved when its list grows (their keys are const), so
// every member read so far, with all it holds, would be copied each time. Here an open
// object's members gather in a list of their own, whose members move, and go into the
// object in one step when it closes; repeated keys are settled then too.
class JsonBuilder final : public nlohmann::json_sax<Json> {
public:
  JsonBuilder(Json& root, int maxDepth) : root_(root), maxDepth_(maxDepth) {}

  bool null() override { return place(Json(nullptr)); }
  bool boolean(bool value) override { return place(Json(value)); }
  bool number_integer(number_integer_t value) override { return place(Json(value)); }
  bool number_unsigned(number_unsigned_t value) override { return place(Json(value)); }
  bool number_float(number_float_t value, const string_t&) override { return place(Json(value)); }
  bool string(string_t& value) override { return place(Json(std::move(value))); }
  bool binary(binary_t& value) override { return place(Json(std::move(value))); }

  bool start_object(std::size_t) override { return open(Json::object()); }
  bool start_array(std::size_t) override { return open(Json::array()); }

  bool key(string_t& name) override {
    auto& members = open_.back().members;
    members.emplace_back(std::move(name), Json());
    member_ = &members.back().second;
    return true;
  }

  bool end_object() override {
    Open& closing = open_.back();
    auto& object = closing.value->get_ref<Json::object_t&>();
    object.reserve(closing.members.size());
    for (auto& [name, value] : closing.members) object.Container::emplace_back(std::move(name), std::move(value));
    settleRepeatedKeys(object);
    open_.pop_back();
    return true;
  }

  bool end_array() override {
    open_.pop_back();
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    errorAt = position;
    errorId = e.id;
    return false;
  }

  bool tooDeep = false;
  std::size_t errorAt = 0;
  int errorId = 0;

private:
  // An open object or array. While one is open nothing is added to those around it,
  // so the place it was put stays where it is until it closes.
  struct Open {
    Json* value;
    std::vector<std::pair<std::string, Json>> members;  // an object's, until it closes
  };

  bool place(Json&& value) {
    if (open_.empty()) root_ = std::move(value);
    else if (open_.back().value->is_array()) open_.back().value->get_ref<Json::array_t&>().push_back(std::move(value));
    else *member_ = std::move(value);
    return true;
  }

  bool open(Json&& container) {
    if (static_cast<int>(open_.size()) >= maxDepth_) {
      tooDeep = true;
      return false;
    }
    Json* placed = nullptr;
    if (open_.empty()) {
      root_ = std::move(container);
      placed = &root_;
    } else if (open_.back().value->is_array()) {
      auto& items = open_.back().value->get_ref<Json::array_t&>();
      items.push_back(std::move(container));
      placed = &items.back();
    } else {
      *member_ = std::move(container);
      placed = member_;
    }
    open_.push_back({placed, {}});
    return true;
  }

  // Small objects (most of them) are compared key by key without allocating; larger
  // ones through a hash set, so the check stays linear.
  static bool hasRepeatedKey(const Json::object_t& members) {
    constexpr std::size_t kSmall = 16;
    if (members.size() < 2) return false;
    if (members.size() <= kSmall) {
      for (auto a = members.begin(); a != members.end(); ++a)
        for (auto b = std::next(a); b != members.end(); ++b)
          if (a->first == b->first) return true;
      return false;
    }
    std::unordered_set<std::string_view> seen;
    seen.reserve(members.size());
    for (const auto& member : members)
      if (!seen.insert(member.first).second) return true;
    return false;
  }

  // A key given twice keeps its first place and its last value, as JSON.parse does.
  static void settleRepeatedKeys(Json::object_t& members) {
    if (!hasRepeatedKey(members)) return;
    Json::object_t settled;
    settled.reserve(members.size());
    std::unordered_map<std::string_view, std::size_t> placedAt;
    for (auto& [name, value] : members) {
      const auto [it, fresh] = placedAt.emplace(name, settled.size());
      if (fresh) settled.Container::emplace_back(name, std::move(value));
      else (settled.begin() + static_cast<std::ptrdiff_t>(it->second))->second = std::move(value);
    }
    members.swap(settled);
  }

  Json& root_;
  int maxDepth_;
  std::vector<Open> open_;
  Json* member_ = nullptr;
};

}  // namespace

Json parseJsonText(std::string_view text, int maxDepth) {
  Json result;
  JsonBuilder builder(result, maxDepth);
  if (Json::sax_parse(text.begin(), text.end(), &builder)) return result;
  if (builder.tooDeep) throw Error(fmt::format("The JSON is nested more than {} levels deep.", maxDepth));
  // A number beyond the range of a double (1e400): JavaScript would read it as
  // Infinity, which no plan or table can hold.
  if (builder.errorId == 406) throw Error("The text holds a number too large to read.");
  // The sentence gives the place, never the text around it: the text may hold a
  // secret, and bytes that are not UTF-8 cannot travel in the reply.
  if (builder.errorAt >= text.size()) throw Error("The text is not valid JSON (it ends too early).");
  throw Error(fmt::format("The text is not valid JSON (at byte {}).", builder.errorAt));
}

}  // namespace vel
