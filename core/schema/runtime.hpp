#pragma once
// Runtime support for the code that core/schema/generate.py writes from the YAML
// schema files: the issue list with paths, the containers the generated records
// use, and one small parser per value kind. Generated parsers are built from these
// pieces, so every record of every schema follows the same parse rules.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "lib/json.hpp"

namespace vel::schema {

// ---------------------------------------------------------------------------
// Issues

// One step of a path from the root: an object key or a list position.
using PathItem = std::variant<std::string, int64_t>;
using Path = std::vector<PathItem>;

struct Issue {
  Path path;
  std::string message;
  // The value had the wrong type (or was missing): the enclosing records skip their
  // cross-field rules, since those would read values that are not there.
  bool wrongType = false;
};
using Issues = std::vector<Issue>;

// "a.b.0.c", or "(root)" for the empty path.
std::string pathText(const Path& path);
// The path as a JSON list of keys and positions.
Json pathJson(const Path& path);
// [{"path": [...], "message": "..."}]
Json issuesJson(const Issues& issues);

// Where parsing stands: the issues so far, the current path, the random source for
// generated ids and the log of sections that received one.
class Context {
public:
  // Returns a number in [0, 1). When none is given, ids come from a fixed sequence
  // seeded by `seed`, so parsing stays a pure function of its inputs.
  using RandomSource = std::function<double()>;

  Context() = default;
  explicit Context(RandomSource random) : random_(std::move(random)) {}

  Issues issues;
  // The current time as an ISO timestamp, for steps that stamp records they fill in
  // (a note's missing createdAt, an account's first balance snapshot).
  std::string now = "1970-01-01T00:00:00.000Z";
  // Section labels of generated ids, in the order they were generated (with repeats).
  std::vector<std::string> generatedIdLog;
  uint64_t seed = 0x5eed;

  // Adds an issue at the current path (plus `relative`).
  void issue(std::string message, bool wrongType = false);
  void issueAt(std::initializer_list<PathItem> relative, std::string message, bool wrongType = false);

  size_t mark() const { return issues.size(); }
  bool cleanSince(size_t mark) const { return issues.size() == mark; }
  bool wrongTypeSince(size_t mark) const;
  // Forgets the issues added after `mark` (a forgiving field falling back).
  void rollback(size_t mark) { issues.resize(mark); }

  const Path& path() const { return path_; }
  void push(PathItem item) { path_.push_back(std::move(item)); }
  void pop() { path_.pop_back(); }

  // The UTC date of `now`, "YYYY-MM-DD".
  std::string today() const { return now.substr(0, 10); }

  double random();
  // `count` characters drawn from 0-9a-z.
  std::string randomBase36(int count);
  // prefix + "-" + eight base-36 characters; logs `label` when it is not empty.
  std::string generateId(std::string_view prefix, std::string_view label);

private:
  RandomSource random_;
  Path path_;
};

// Keeps a key or position on the path for the life of the scope.
class PathScope {
public:
  PathScope(Context& ctx, PathItem item) : ctx_(ctx) { ctx_.push(std::move(item)); }
  ~PathScope() { ctx_.pop(); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;

private:
  Context& ctx_;
};

// "string", "number", "boolean", "object", "array", "null": how a JSON value is
// named in type messages.
std::string_view jsonKind(const Json& value);
void wrongType(Context& ctx, std::string_view expected, const Json& got);

// ---------------------------------------------------------------------------
// Containers

// A JSON object with text keys whose order matters (it is written back as read).
template <class T>
struct OrderedMap {
  std::vector<std::pair<std::string, T>> entries;

  T* find(std::string_view key) {
    for (auto& e : entries)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  const T* find(std::string_view key) const {
    for (const auto& e : entries)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  // Replaces the value of `key`, or appends it.
  T& set(std::string key, T value) {
    if (T* found = find(key)) return *found = std::move(value);
    entries.emplace_back(std::move(key), std::move(value));
    return entries.back().second;
  }
  size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  auto begin() { return entries.begin(); }
  auto end() { return entries.end(); }
  auto begin() const { return entries.begin(); }
  auto end() const { return entries.end(); }
  bool operator==(const OrderedMap&) const = default;
};

// A field that may be absent, null, or hold a value (optional and nullable).
template <class T>
class Maybe {
public:
  Maybe() = default;
  Maybe(T value) : state_(State::Value), value_(std::move(value)) {}
  static Maybe null() {
    Maybe m;
    m.state_ = State::Null;
    return m;
  }

  bool isAbsent() const { return state_ == State::Absent; }
  bool isNull() const { return state_ == State::Null; }
  bool hasValue() const { return state_ == State::Value; }
  // The value, or nullptr when absent or null.
  T* value() { return hasValue() ? &*value_ : nullptr; }
  const T* value() const { return hasValue() ? &*value_ : nullptr; }
  T* operator->() { return value(); }
  const T* operator->() const { return value(); }
  explicit operator bool() const { return hasValue(); }

  void setAbsent() {
    state_ = State::Absent;
    value_.reset();
  }
  void setNull() {
    state_ = State::Null;
    value_.reset();
  }
  T& set(T value) {
    state_ = State::Value;
    value_ = std::move(value);
    return *value_;
  }
  bool operator==(const Maybe&) const = default;

private:
  enum class State { Absent, Null, Value };
  State state_ = State::Absent;
  std::optional<T> value_;
};

// ---------------------------------------------------------------------------
// Checks shared with hand-written code

// A real calendar date written "YYYY-MM-DD".
bool isIsoDate(std::string_view text);
// A real date, "T", hh:mm:ss, an optional fraction and "Z" (UTC only).
bool isIsoTimestamp(std::string_view text);
// Whole and within ±(2^53 − 1).
bool isSafeInteger(double value);

// ---------------------------------------------------------------------------
// Value parsers. Each has parse(json, out, ctx) → false when it added an issue,
// and write(value) → Json. The generated code builds one per field.

struct NumberRule {
  std::optional<double> min{}, max{};
  bool exclusiveMin = false, exclusiveMax = false;
  const char* message = nullptr;  // replaces every message of this field
  bool parse(const Json& in, double& out, Context& ctx) const;
};

struct IntegerRule {
  std::optional<double> min{}, max{};
  bool exclusiveMin = false, exclusiveMax = false;
  const char* message = nullptr;
  bool parse(const Json& in, int64_t& out, Context& ctx) const;
};

struct BooleanRule {
  bool parse(const Json& in, bool& out, Context& ctx) const;
};

struct StringRule {
  std::optional<size_t> minLength{}, maxLength{};
  const std::regex* pattern = nullptr;  // must match the whole text
  const char* message = nullptr;
  bool parse(const Json& in, std::string& out, Context& ctx) const;
};

struct DateRule {
  const char* message = nullptr;
  bool parse(const Json& in, std::string& out, Context& ctx) const;
};

struct TimestampRule {
  const char* message = nullptr;
  bool parse(const Json& in, std::string& out, Context& ctx) const;
};

struct AnyRule {
  bool parse(const Json& in, Json& out, Context&) const {
    out = in;
    return true;
  }
};

struct LiteralNumberRule {
  double value;
  bool parse(const Json& in, double& out, Context& ctx) const;
};
struct LiteralStringRule {
  const char* value;
  bool parse(const Json& in, std::string& out, Context& ctx) const;
};
struct LiteralBooleanRule {
  bool value;
  bool parse(const Json& in, bool& out, Context& ctx) const;
};

// Enumerations and records: the generated parseValue overload for the type.
template <class T>
struct NamedRule {
  bool parse(const Json& in, T& out, Context& ctx) const { return parseValue(in, out, ctx); }
};

template <class Item>
struct ListRule {
  Item item{};
  std::optional<size_t> minItems{}, maxItems{};
  const char* message = nullptr;

  template <class T>
  bool parse(const Json& in, std::vector<T>& out, Context& ctx) const {
    if (!in.is_array()) {
      wrongType(ctx, "array", in);
      return false;
    }
    const size_t start = ctx.mark();
    out.clear();
    out.reserve(in.size());
    int64_t index = 0;
    for (const auto& element : in) {
      PathScope at(ctx, index++);
      out.emplace_back();
      item.parse(element, out.back(), ctx);
    }
    if (minItems && in.size() < *minItems)
      ctx.issue(message ? message : "Array must contain at least " + std::to_string(*minItems) + " element(s)");
    if (maxItems && in.size() > *maxItems)
      ctx.issue(message ? message : "Array must contain at most " + std::to_string(*maxItems) + " element(s)");
    return ctx.cleanSince(start);
  }
};

template <class Item>
struct MapRule {
  Item item{};

  template <class T>
  bool parse(const Json& in, OrderedMap<T>& out, Context& ctx) const {
    if (!in.is_object()) {
      wrongType(ctx, "object", in);
      return false;
    }
    const size_t start = ctx.mark();
    out.entries.clear();
    out.entries.reserve(in.size());
    for (auto it = in.begin(); it != in.end(); ++it) {
      PathScope at(ctx, it.key());
      out.entries.emplace_back(it.key(), T{});
      item.parse(it.value(), out.entries.back().second, ctx);
    }
    return ctx.cleanSince(start);
  }
};

// A value that may be null (inside lists and maps; fields handle null themselves).
template <class Item>
struct NullableRule {
  Item item;
  template <class T>
  bool parse(const Json& in, std::optional<T>& out, Context& ctx) const {
    if (in.is_null()) {
      out.reset();
      return true;
    }
    out.emplace();
    return item.parse(in, *out, ctx);
  }
};

// ---------------------------------------------------------------------------
// Fields of a record. `in` is the record's JSON object.

// Required, no default: absent is an issue.
template <class Rule, class T>
void requiredField(const Json& in, const char* key, const Rule& rule, T& out, Context& ctx) {
  PathScope at(ctx, std::string(key));
  auto it = in.find(key);
  if (it == in.end()) {
    ctx.issue("Required", true);
    return;
  }
  rule.parse(*it, out, ctx);
}

// Absent takes the default (already in `out`). A null reaches the rule, which
// refuses it: an explicit null is never replaced by the default.
template <class Rule, class T>
void defaultedField(const Json& in, const char* key, const Rule& rule, T& out, Context& ctx) {
  auto it = in.find(key);
  if (it == in.end()) return;
  PathScope at(ctx, std::string(key));
  rule.parse(*it, out, ctx);
}

// Nullable: std::optional holds null as nullopt. `required` says whether absence is
// an issue (otherwise the default already in `out` stands).
template <class Rule, class T>
void nullableField(const Json& in, const char* key, const Rule& rule, std::optional<T>& out, Context& ctx,
                   bool required) {
  PathScope at(ctx, std::string(key));
  auto it = in.find(key);
  if (it == in.end()) {
    if (required) ctx.issue("Required", true);
    return;
  }
  if (it->is_null()) {
    out.reset();
    return;
  }
  T value{};
  rule.parse(*it, value, ctx);
  out = std::move(value);
}

// Optional: absent stays absent; null is an issue.
template <class Rule, class T>
void optionalField(const Json& in, const char* key, const Rule& rule, std::optional<T>& out, Context& ctx) {
  auto it = in.find(key);
  if (it == in.end()) {
    out.reset();
    return;
  }
  PathScope at(ctx, std::string(key));
  T value{};
  rule.parse(*it, value, ctx);
  out = std::move(value);
}

// Optional and nullable.
template <class Rule, class T>
void maybeField(const Json& in, const char* key, const Rule& rule, Maybe<T>& out, Context& ctx) {
  auto it = in.find(key);
  if (it == in.end()) {
    out.setAbsent();
    return;
  }
  if (it->is_null()) {
    out.setNull();
    return;
  }
  PathScope at(ctx, std::string(key));
  T value{};
  rule.parse(*it, value, ctx);
  out.set(std::move(value));
}

// Forgiving: any issue inside the field is dropped and `fallback` taken instead.
template <class Parse, class T, class Fallback>
void forgiving(Context& ctx, T& out, Parse&& parse, Fallback&& fallback) {
  const size_t start = ctx.mark();
  parse();
  if (!ctx.cleanSince(start)) {
    ctx.rollback(start);
    out = fallback();
  }
}

// Starts a record: the input must be an object.
inline bool expectObject(const Json& in, Context& ctx) {
  if (in.is_object()) return true;
  wrongType(ctx, "object", in);
  return false;
}

// The discriminator of a union; nullptr when absent (the caller may take a default).
const Json* discriminator(const Json& in, const char* key);
void badDiscriminator(Context& ctx, const char* key, std::string_view expected);

// Record ids: a missing, non-text or empty `id` is replaced. Returns true and fills
// `copy` when it did so.
bool fillMissingId(const Json& in, Json& copy, Context& ctx, std::string_view prefix, std::string_view label);

// ---------------------------------------------------------------------------
// Serialising. Generated records and enumerations add their own toJson overloads.

inline Json toJson(double v) { return Json(v); }
inline Json toJson(int64_t v) { return Json(v); }
inline Json toJson(bool v) { return Json(v); }
inline Json toJson(const std::string& v) { return Json(v); }
inline Json toJson(const Json& v) { return v; }
template <class T>
Json toJson(const std::vector<T>& v);
template <class T>
Json toJson(const OrderedMap<T>& v);
template <class T>
Json toJson(const std::optional<T>& v);

template <class T>
Json toJson(const std::vector<T>& v) {
  Json out = Json::array();
  out.get_ref<Json::array_t&>().reserve(v.size());
  for (const auto& e : v) out.push_back(toJson(e));
  return out;
}
// Room for every entry at once: a growing ordered object copies its members.
template <class T>
Json toJson(const OrderedMap<T>& v) {
  Json out = Json::object();
  out.get_ref<Json::object_t&>().reserve(v.entries.size());
  for (const auto& [k, e] : v.entries) out[k] = toJson(e);
  return out;
}
template <class T>
Json toJson(const std::optional<T>& v) {
  return v ? toJson(*v) : Json(nullptr);
}

}  // namespace vel::schema
