/*
 * Turns the saved window placement from JSON bytes into four doubles and back into text. The
 * parser pushes its events into a reader that tracks the nesting depth, the top-level shape and
 * the field waiting for a value. A refused event ends the parse and keeps the first reason.
 * Completeness is checked only afterwards, once the parse itself has succeeded.
 */
#include "app/geometry.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace vel::host {
namespace {

// Streams the parser's events so that duplicate keys (which a parsed object would
// silently merge) are seen, and only the top level is interpreted.
class GeometryReader : public nlohmann::json_sax<nlohmann::json> {
public:
  std::optional<WinGeometry> result() const {
    if (failed_ || !done_) return std::nullopt;
    // An object must have named all four fields, and an array must have ended with four numbers.
    // An array of three raises no error while it is read, so it is refused here.
    if (isArray_ ? arrayCount_ != 4 : (seen_[0] != 1 || seen_[1] != 1 || seen_[2] != 1 || seen_[3] != 1))
      return std::nullopt;
    return WinGeometry{values_[0], values_[1], values_[2], values_[3]};
  }
  std::string reason;

  // An empty optional stands for a value of the wrong type: refused where a number is wanted,
  // ignored under a skipped key.
  bool null() override { return scalar(std::nullopt, "null"); }
  bool boolean(bool) override { return scalar(std::nullopt, "a boolean"); }
  bool number_integer(number_integer_t v) override { return scalar(static_cast<double>(v), ""); }
  bool number_unsigned(number_unsigned_t v) override { return scalar(static_cast<double>(v), ""); }
  bool number_float(number_float_t v, const string_t&) override { return scalar(v, ""); }
  bool string(string_t&) override { return scalar(std::nullopt, "a string"); }
  bool binary(binary_t&) override { return fail("binary data"); }

  bool start_object(std::size_t) override {
    if (depth_ == 0) {
      isArray_ = false;
    } else if (!enterNested()) {
      return false;
    }
    // The depth rises only after the nesting check, which needs the level of the enclosing
    // container.
    ++depth_;
    return true;
  }
  bool key(string_t& k) override {
    // Keys inside a skipped value do not count, so {"a":{"x":1}} still lacks its x.
    if (depth_ != 1) return true;
    static constexpr std::array<const char*, 4> kNames{"x", "y", "width", "height"};
    currentKey_ = -1;
    for (int i = 0; i < 4; ++i)
      if (k == kNames[i]) {
        if (++seen_[i] > 1) return fail("duplicate field `" + k + "`");
        currentKey_ = i;
      }
    return true;
  }
  bool end_object() override {
    if (--depth_ == 0) done_ = true;
    return true;
  }
  bool start_array(std::size_t) override {
    if (depth_ == 0) {
      isArray_ = true;
    } else if (!enterNested()) {
      return false;
    }
    ++depth_;
    return true;
  }
  bool end_array() override {
    if (--depth_ == 0) done_ = true;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    return fail(e.what());
  }

private:
  // A nested value is only allowed as the value of a skipped key.
  bool enterNested() {
    if (depth_ == 1 && (isArray_ || currentKey_ >= 0))
      return fail("invalid type: nested value, expected struct WinGeometry");
    return true;
  }
  bool scalar(std::optional<double> v, const char* what) {
    if (depth_ == 0) return fail("invalid type, expected struct WinGeometry");
    if (depth_ > 1) return true;
    if (isArray_) {
      if (!v) return fail(std::string("invalid type: ") + what + ", expected f64");
      // Tested before the write, since a fifth element would land past the end of the array.
      if (arrayCount_ >= 4) return fail("invalid length, expected struct WinGeometry with 4 elements");
      values_[arrayCount_++] = *v;
      return finite(*v);
    }
    if (currentKey_ < 0) return true;
    if (!v) return fail(std::string("invalid type: ") + what + ", expected f64");
    values_[currentKey_] = *v;
    // The field has its value; back to -1, which also marks a skipped key.
    currentKey_ = -1;
    return finite(*v);
  }
  // A number too large for a double is no placement anyone saved.
  bool finite(double v) { return std::isfinite(v) ? true : fail("number out of range"); }
  bool fail(std::string why) {
    // The first reason wins, so a later failure cannot hide the cause.
    if (!failed_) reason = std::move(why);
    failed_ = true;
    return false;
  }

  int depth_ = 0;
  bool isArray_ = false;
  bool done_ = false;
  bool failed_ = false;
  int currentKey_ = -1;
  int arrayCount_ = 0;
  std::array<int, 4> seen_{};
  std::array<double, 4> values_{};
};

}  // namespace

std::optional<WinGeometry> parse_win_geometry(std::string_view bytes, std::string* error) {
  GeometryReader reader;
  bool ok = false;
  // The JSON reader would skip a byte-order mark; the format admits none.
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    if (error) *error = "expected value at line 1 column 1";
    return std::nullopt;
  }
  try {
    // The last argument makes the parser refuse anything but white space after the value. An
    // exception leaves ok false, so a half-filled reader is not consulted.
    ok = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &reader, nlohmann::json::input_format_t::json, true);
  } catch (const std::exception& e) { reader.reason = e.what(); }
  auto g = ok ? reader.result() : std::nullopt;
  // No reason was recorded when the syntax was fine but values were lacking, so that case gets the
  // general message.
  if (!g && error) *error = reader.reason.empty() ? "missing field, expected struct WinGeometry" : reader.reason;
  return g;
}

std::string geometry_number_text(double v) {
  char buf[64];
  // Without a precision this gives the shortest text that reads back as the same double.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, ec == std::errc() ? end : buf);
  // 800 becomes 800.0, while 12.5 and 1e+22 stay as they are. The n in the set keeps inf and nan
  // from getting a suffix.
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

std::string serialize_win_geometry(const WinGeometry& g) {
  return "{\"x\":" + geometry_number_text(g.x) + ",\"y\":" + geometry_number_text(g.y) +
         ",\"width\":" + geometry_number_text(g.width) + ",\"height\":" + geometry_number_text(g.height) + "}";
}

}  // namespace vel::host
