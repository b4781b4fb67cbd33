#include "schema/runtime.hpp"

#include <cmath>

namespace vel::schema {

std::string pathText(const Path& path) {
  if (path.empty()) return "(root)";
  std::string out;
  for (const auto& item : path) {
    if (!out.empty()) out += '.';
    if (const auto* key = std::get_if<std::string>(&item)) out += *key;
    else out += std::to_string(std::get<int64_t>(item));
  }
  return out;
}

Json pathJson(const Path& path) {
  Json out = Json::array();
  for (const auto& item : path) {
    if (const auto* key = std::get_if<std::string>(&item)) out.push_back(*key);
    else out.push_back(std::get<int64_t>(item));
  }
  return out;
}

Json issuesJson(const Issues& issues) {
  Json out = Json::array();
  for (const auto& issue : issues) {
    Json one = Json::object();
    one["path"] = pathJson(issue.path);
    one["message"] = issue.message;
    out.push_back(std::move(one));
  }
  return out;
}

void Context::issue(std::string message, bool wrongType) {
  issues.push_back(Issue{path_, std::move(message), wrongType});
}

void Context::issueAt(std::initializer_list<PathItem> relative, std::string message, bool wrongType) {
  Path path = path_;
  path.insert(path.end(), relative.begin(), relative.end());
  issues.push_back(Issue{std::move(path), std::move(message), wrongType});
}

bool Context::wrongTypeSince(size_t mark) const {
  for (size_t i = mark; i < issues.size(); ++i)
    if (issues[i].wrongType) return true;
  return false;
}

double Context::random() {
  if (random_) {
    const double r = random_();
    // A source outside [0, 1) would index past the alphabet; clamp rather than trust it.
    if (!(r >= 0)) return 0;
    if (!(r < 1)) return 0.9999999999999999;
    return r;
  }
  // splitmix64, enough for ids that only need to differ within one plan.
  uint64_t z = (seed += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) / 9007199254740992.0;
}

std::string Context::randomBase36(int count) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out += kDigits[static_cast<int>(std::floor(random() * 36))];
  return out;
}

std::string Context::generateId(std::string_view prefix, std::string_view label) {
  if (!label.empty()) generatedIdLog.emplace_back(label);
  std::string id(prefix);
  id += '-';
  id += randomBase36(8);
  return id;
}

std::string_view jsonKind(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "boolean";
    case Json::value_t::string: return "string";
    case Json::value_t::array: return "array";
    case Json::value_t::object: return "object";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "number";
    default: return "unknown";
  }
}

void wrongType(Context& ctx, std::string_view expected, const Json& got) {
  std::string message = "Expected ";
  message += expected;
  message += ", received ";
  message += jsonKind(got);
  ctx.issue(std::move(message), true);
}

// ---------------------------------------------------------------------------

namespace {

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

bool digitsAt(std::string_view text, size_t pos, size_t count, int& value) {
  if (pos + count > text.size()) return false;
  value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool datePart(std::string_view text) {
  int y = 0, m = 0, d = 0;
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
  if (!digitsAt(text, 0, 4, y) || !digitsAt(text, 5, 2, m) || !digitsAt(text, 8, 2, d)) return false;
  return m >= 1 && m <= 12 && d >= 1 && d <= daysIn(y, m);
}

// Numbers as JavaScript prints them in messages ("1200", "0.5").
std::string num(double v) { return jsNumberText(v); }

bool checkBounds(double v, const std::optional<double>& min, const std::optional<double>& max, bool exMin, bool exMax,
                 const char* message, Context& ctx) {
  bool ok = true;
  if (min && (exMin ? !(v > *min) : !(v >= *min))) {
    ctx.issue(message
                  ? message
                  : (exMin ? "Number must be greater than " : "Number must be greater than or equal to ") + num(*min));
    ok = false;
  }
  if (max && (exMax ? !(v < *max) : !(v <= *max))) {
    ctx.issue(message ? message
                      : (exMax ? "Number must be less than " : "Number must be less than or equal to ") + num(*max));
    ok = false;
  }
  return ok;
}

}  // namespace

bool isIsoDate(std::string_view text) { return text.size() == 10 && datePart(text); }

bool isIsoTimestamp(std::string_view text) {
  // YYYY-MM-DDThh:mm:ss[.fff…]Z
  if (text.size() < 20 || !datePart(text) || text[10] != 'T' || text[13] != ':' || text[16] != ':') return false;
  int h = 0, mi = 0, s = 0;
  if (!digitsAt(text, 11, 2, h) || !digitsAt(text, 14, 2, mi) || !digitsAt(text, 17, 2, s)) return false;
  if (h > 23 || mi > 59 || s > 59) return false;
  size_t pos = 19;
  if (text[pos] == '.') {
    ++pos;
    const size_t digits = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    if (pos == digits) return false;
  }
  return pos + 1 == text.size() && text[pos] == 'Z';
}

bool isSafeInteger(double value) {
  return std::isfinite(value) && std::floor(value) == value && std::fabs(value) <= 9007199254740991.0;
}

bool NumberRule::parse(const Json& in, double& out, Context& ctx) const {
  if (!in.is_number()) {
    wrongType(ctx, "number", in);
    return false;
  }
  out = in.get<double>();
  if (!std::isfinite(out)) {
    ctx.issue(message ? message : "Number must be finite");
    return false;
  }
  return checkBounds(out, min, max, exclusiveMin, exclusiveMax, message, ctx);
}

bool IntegerRule::parse(const Json& in, int64_t& out, Context& ctx) const {
  if (!in.is_number()) {
    wrongType(ctx, "number", in);
    return false;
  }
  const double v = in.get<double>();
  if (!std::isfinite(v) || std::floor(v) != v) {
    ctx.issue(message ? message : "Expected integer, received float");
    out = 0;
    return false;
  }
  if (std::fabs(v) > 9007199254740991.0) {
    ctx.issue(message ? message : "Number must be a safe integer");
    out = 0;
    return false;
  }
  // Whole and within ±2^53, so the conversion is exact (unsigned JSON values too).
  out = in.is_number_integer() ? in.get<int64_t>() : static_cast<int64_t>(v);
  return checkBounds(v, min, max, exclusiveMin, exclusiveMax, message, ctx);
}

bool BooleanRule::parse(const Json& in, bool& out, Context& ctx) const {
  if (!in.is_boolean()) {
    wrongType(ctx, "boolean", in);
    return false;
  }
  out = in.get<bool>();
  return true;
}

namespace {

// Length in UTF-16 code units, as the interface counts characters.
size_t utf16Length(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}

}  // namespace

bool StringRule::parse(const Json& in, std::string& out, Context& ctx) const {
  if (!in.is_string()) {
    wrongType(ctx, "string", in);
    return false;
  }
  out = in.get<std::string>();
  bool ok = true;
  if (minLength || maxLength) {
    const size_t length = utf16Length(out);
    if (minLength && length < *minLength) {
      ctx.issue(message ? message : "String must contain at least " + std::to_string(*minLength) + " character(s)");
      ok = false;
    }
    if (maxLength && length > *maxLength) {
      ctx.issue(message ? message : "String must contain at most " + std::to_string(*maxLength) + " character(s)");
      ok = false;
    }
  }
  if (pattern && !std::regex_match(out, *pattern)) {
    ctx.issue(message ? message : "Invalid");
    ok = false;
  }
  return ok;
}

bool DateRule::parse(const Json& in, std::string& out, Context& ctx) const {
  if (!in.is_string()) {
    wrongType(ctx, "string", in);
    return false;
  }
  out = in.get<std::string>();
  if (isIsoDate(out)) return true;
  ctx.issue(message ? message : "Invalid date");
  return false;
}

bool TimestampRule::parse(const Json& in, std::string& out, Context& ctx) const {
  if (!in.is_string()) {
    wrongType(ctx, "string", in);
    return false;
  }
  out = in.get<std::string>();
  if (isIsoTimestamp(out)) return true;
  ctx.issue(message ? message : "Invalid datetime");
  return false;
}

bool LiteralNumberRule::parse(const Json& in, double& out, Context& ctx) const {
  if (in.is_number() && in.get<double>() == value) {
    out = value;
    return true;
  }
  ctx.issue("Invalid literal value, expected " + num(value), true);
  return false;
}

bool LiteralStringRule::parse(const Json& in, std::string& out, Context& ctx) const {
  if (in.is_string() && in.get_ref<const std::string&>() == value) {
    out = value;
    return true;
  }
  ctx.issue(std::string("Invalid literal value, expected \"") + value + "\"", true);
  return false;
}

bool LiteralBooleanRule::parse(const Json& in, bool& out, Context& ctx) const {
  if (in.is_boolean() && in.get<bool>() == value) {
    out = value;
    return true;
  }
  ctx.issue(std::string("Invalid literal value, expected ") + (value ? "true" : "false"), true);
  return false;
}

const Json* discriminator(const Json& in, const char* key) {
  auto it = in.find(key);
  return it == in.end() ? nullptr : &*it;
}

void badDiscriminator(Context& ctx, const char* key, std::string_view expected) {
  ctx.issueAt({std::string(key)}, "Invalid discriminator value. Expected " + std::string(expected), true);
}

bool fillMissingId(const Json& in, Json& copy, Context& ctx, std::string_view prefix, std::string_view label) {
  if (!in.is_object()) return false;
  auto it = in.find("id");
  if (it != in.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) return false;
  copy = in;
  copy["id"] = ctx.generateId(prefix, label);
  return true;
}

}  // namespace vel::schema
