#include "refdata/sources.hpp"

#include <cstddef>
#include <string_view>
#include <unordered_set>

#include "lib/error.hpp"
#include "lib/text.hpp"
#include "schema/runtime.hpp"

namespace vel::refdata {
namespace data {
extern const char kSourcesJson[];
extern const std::size_t kSourcesJsonSize;
}  // namespace data

namespace {

bool sourceAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A host character the WHATWG URL standard forbids in a domain.
bool sourceForbiddenHostChar(unsigned char c) {
  if (c <= 0x20 || c == 0x7F) return true;
  switch (c) {
    case '#':
    case '%':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|': return true;
    default: return false;
  }
}

// Whether a text is an http or https address, as a browser's URL parser reads it:
// surrounding spaces and control characters are ignored, tabs and line breaks anywhere
// are dropped, the scheme's case does not matter and the slashes after it may be
// missing or reversed; the host must be present and free of the characters a domain
// may not hold, and a port must be a number up to 65535.
bool isSourceAddress(const Json& value) {
  if (!value.is_string()) return false;
  const std::string& raw = value.get_ref<const std::string&>();
  size_t begin = 0, end = raw.size();
  while (begin < end && static_cast<unsigned char>(raw[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(raw[end - 1]) <= 0x20) --end;
  std::string text;
  for (size_t i = begin; i < end; ++i)
    if (raw[i] != '\t' && raw[i] != '\n' && raw[i] != '\r') text.push_back(raw[i]);
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || !sourceAsciiAlpha(text[0])) return false;
  const std::string scheme = asciiLower(std::string_view(text).substr(0, colon));
  if (scheme != "http" && scheme != "https") return false;
  size_t at = colon + 1;
  while (at < text.size() && (text[at] == '/' || text[at] == '\\')) ++at;
  const size_t authorityEnd = text.find_first_of("/\\?#", at);
  std::string_view authority =
      std::string_view(text).substr(at, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - at);
  if (const size_t user = authority.rfind('@'); user != std::string_view::npos) authority.remove_prefix(user + 1);
  std::string_view host = authority;
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    std::string_view rest = host.substr(close + 1);
    host = host.substr(0, close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      authority = rest;
    } else {
      authority = {};
    }
    if (host.size() <= 2) return false;
  } else {
    const size_t portColon = host.rfind(':');
    authority = portColon == std::string_view::npos ? std::string_view{} : host.substr(portColon);
    if (portColon != std::string_view::npos) host = host.substr(0, portColon);
    if (host.empty()) return false;
    for (char c : host)
      if (sourceForbiddenHostChar(static_cast<unsigned char>(c))) return false;
  }
  if (!authority.empty()) {
    // authority now holds ":<port>"; an empty port is allowed.
    const std::string_view port = authority.substr(1);
    if (port.size() > 5) return false;
    for (char c : port)
      if (c < '0' || c > '9') return false;
    if (!port.empty() && std::stoi(std::string(port)) > 65535) return false;
  }
  return true;
}

// YYYY-MM-DD by its shape; the registry's dates are written by hand and read as given.
bool isSourceDateText(const Json& value) {
  if (!value.is_string()) return false;
  const std::string& s = value.get_ref<const std::string&>();
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (const int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (const char c = s[static_cast<size_t>(i)]; c < '0' || c > '9') return false;
  return true;
}

bool isNonBlankText(const Json& value) {
  return value.is_string() && !jsTrim(value.get_ref<const std::string&>()).empty();
}

const Json& sourceField(const Json& record, const char* key) {
  static const Json absent;  // null stands for a missing key or a record that is not an object
  if (!record.is_object()) return absent;
  const auto it = record.find(key);
  return it == record.end() ? absent : *it;
}

bool hasSourceField(const Json& record, const char* key) { return record.is_object() && record.contains(key); }

}  // namespace

std::vector<std::string> sourceRegistryProblems(const Json& records) {
  if (!records.is_array()) return {"The sources registry is not a list."};
  std::vector<std::string> problems;
  std::unordered_set<std::string> seen;
  size_t position = 0;
  for (const Json& r : records) {
    const Json& id = sourceField(r, "id");
    const std::string where =
        "Source " + (id.is_string() ? id.get_ref<const std::string&>() : "#" + std::to_string(position));
    auto problem = [&](const std::string& text) { problems.push_back(where + ": " + text); };
    ++position;
    if (!id.is_string() || id.get_ref<const std::string&>().empty()) problem("id must be text.");
    else if (!seen.insert(id.get_ref<const std::string&>()).second) problem("the id is used twice.");
    const Json& category = sourceField(r, "category");
    SourceCategory known{};
    if (!category.is_string() || !fromString(category.get_ref<const std::string&>(), known))
      problem("unknown category.");
    for (const char* key : {"title", "publisher"})
      if (!isNonBlankText(sourceField(r, key))) problem(std::string(key) + " must be text.");
    if (!isSourceAddress(sourceField(r, "url"))) problem("url must be an address.");
    if (hasSourceField(r, "dataUrl") && !isSourceAddress(r.at("dataUrl"))) problem("dataUrl must be an address.");
    if (!isSourceDateText(sourceField(r, "retrievedDate"))) problem("retrievedDate must be a date.");
    if (hasSourceField(r, "publishedDate") && !isSourceDateText(r.at("publishedDate")))
      problem("publishedDate must be a date.");
    const Json& appliesTo = sourceField(r, "appliesTo");
    bool textList = appliesTo.is_array();
    if (textList)
      for (const Json& t : appliesTo) textList = textList && t.is_string();
    if (!textList) problem("appliesTo must be a list of text.");
    for (const char* key : {"version", "expectedNextUpdate", "notes"})
      if (hasSourceField(r, key) && !r.at(key).is_string()) problem(std::string(key) + " must be text.");
  }
  return problems;
}

SourceRegistry checkedSourceRegistry(const Json& records) {
  SourceRegistry out;
  out.problems = sourceRegistryProblems(records);
  if (!out.problems.empty()) return out;
  out.records.reserve(records.size());
  for (const Json& r : records) {
    schema::Context ctx;
    SourceRecord record;
    // The checks above cover every field the record declares, so the parse cannot fail.
    if (!parseSourceRecord(r, record, ctx))
      throw Error("The sources registry is invalid: " + schema::pathText(ctx.issues[0].path) + " " +
                  ctx.issues[0].message);
    out.records.push_back(std::move(record));
  }
  return out;
}

const SourceRegistry& builtInSourceRegistry() {
  static const SourceRegistry registry =
      checkedSourceRegistry(parseJsonText(std::string_view(data::kSourcesJson, data::kSourcesJsonSize)));
  return registry;
}

}  // namespace vel::refdata
