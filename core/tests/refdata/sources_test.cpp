// The sources registry: the built-in file as the page receives it, and the problems a
// damaged registry is refused with. The expected sentences are the ones the page wrote
// when it checked the registry itself.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bindings/registry.hpp"
#include "lib/json.hpp"
#include "refdata/sources.hpp"

namespace vel::refdata {
namespace {

const Json& firstBuiltInRecord() {
  static const Json record = toJson(builtInSourceRegistry().records.at(0));
  return record;
}

TEST(SourcesRegistry, BuiltInRegistryIsSoundWithItsCountsAndOrder) {
  const Json reply = bindings::callValue("sourceRegistry", Json::object());
  EXPECT_EQ(reply.at("problems"), Json::array());
  const Json& records = reply.at("records");
  ASSERT_EQ(records.size(), 160u);
  EXPECT_EQ(records.front().at("id"), "irs-rev-proc-2025-32");
  EXPECT_EQ(records.back().at("id"), "irs-rev-proc-2025-32-full");
  std::map<std::string, int> byCategory;
  int withDataUrl = 0, withVersion = 0, withPublished = 0;
  for (const Json& r : records) {
    ++byCategory[r.at("category").get<std::string>()];
    withDataUrl += r.contains("dataUrl");
    withVersion += r.contains("version");
    withPublished += r.contains("publishedDate");
  }
  const std::map<std::string, int> expected = {{"federal-tax", 27},
                                               {"obbba", 1},
                                               {"ltcg", 8},
                                               {"irmaa", 2},
                                               {"social-security", 16},
                                               {"rmd", 2},
                                               {"estate", 2},
                                               {"state-tax", 64},
                                               {"aca", 5},
                                               {"ltc", 3},
                                               {"cost-of-living", 4},
                                               {"methodology", 1},
                                               {"data-file", 9},
                                               {"retirement-accounts", 11},
                                               {"medicaid", 5}};
  EXPECT_EQ(byCategory, expected);
  EXPECT_EQ(withDataUrl, 14);
  EXPECT_EQ(withVersion, 144);
  EXPECT_EQ(withPublished, 19);
  // Records go out as the file has them: every key kept, nothing added.
  EXPECT_EQ(records.front().at("dataUrl"), "https://www.irs.gov/pub/irs-drop/rp-25-32.pdf");
  EXPECT_EQ(records.front().at("appliesTo").size(), 5u);
}

// One record built from the first built-in one with a field changed (a JSON text) or
// removed (nullopt).
Json recordWith(const std::map<std::string, std::optional<std::string>>& changes) {
  Json r = firstBuiltInRecord();
  for (const auto& [key, value] : changes) {
    if (value) r[key] = parseJsonText(*value);
    else r.erase(key);
  }
  return r;
}

TEST(SourcesRegistry, ProblemsOfDamagedRecords) {
  const std::string first = "Source irs-rev-proc-2025-32: ";
  struct Case {
    const char* name;
    Json records;
    std::vector<std::string> problems;
  };
  const std::vector<Case> cases = {
      {"not a list", Json{{"a", 1}}, {"The sources registry is not a list."}},
      {"empty list", Json::array(), {}},
      {"a sound record", Json::array({recordWith({})}), {}},
      {"second record sound", Json::array({recordWith({}), recordWith({{"id", "\"other\""}})}), {}},
      {"bad address, then the same id with an unknown category",
       Json::array({recordWith({{"url", "\"not an address\""}}), recordWith({{"category", "\"astrology\""}})}),
       {first + "url must be an address.", first + "the id is used twice.", first + "unknown category."}},
      {"no id", Json::array({recordWith({{"id", std::nullopt}})}), {"Source #0: id must be text."}},
      {"numeric id", Json::array({recordWith({{"id", "42"}})}), {"Source #0: id must be text."}},
      {"empty id", Json::array({recordWith({{"id", "\"\""}})}), {"Source : id must be text."}},
      {"blank title, numeric publisher",
       Json::array({recordWith({{"title", "\"   \""}, {"publisher", "7"}})}),
       {first + "title must be text.", first + "publisher must be text."}},
      {"no title", Json::array({recordWith({{"title", std::nullopt}})}), {first + "title must be text."}},
      {"dataUrl ftp",
       Json::array({recordWith({{"dataUrl", "\"ftp://example.com/x\""}})}),
       {first + "dataUrl must be an address."}},
      {"dataUrl null", Json::array({recordWith({{"dataUrl", "null"}})}), {first + "dataUrl must be an address."}},
      {"no dataUrl", Json::array({recordWith({{"dataUrl", std::nullopt}})}), {}},
      {"short retrieved date",
       Json::array({recordWith({{"retrievedDate", "\"2026-5-7\""}})}),
       {first + "retrievedDate must be a date."}},
      {"numeric published date",
       Json::array({recordWith({{"publishedDate", "20260101"}})}),
       {first + "publishedDate must be a date."}},
      {"no published date", Json::array({recordWith({{"publishedDate", std::nullopt}})}), {}},
      {"appliesTo text",
       Json::array({recordWith({{"appliesTo", "\"x\""}})}),
       {first + "appliesTo must be a list of text."}},
      {"appliesTo mixed",
       Json::array({recordWith({{"appliesTo", "[\"a\", 3]"}})}),
       {first + "appliesTo must be a list of text."}},
      {"appliesTo empty", Json::array({recordWith({{"appliesTo", "[]"}})}), {}},
      {"optional texts of the wrong kind",
       Json::array({recordWith({{"version", "3"}, {"notes", "null"}, {"expectedNextUpdate", "true"}})}),
       {first + "version must be text.", first + "expectedNextUpdate must be text.", first + "notes must be text."}},
      {"url number", Json::array({recordWith({{"url", "17"}})}), {first + "url must be an address."}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bindings::callValue("sourceRegistryProblems", {{"records", c.records}}), Json(c.problems)) << c.name;
}

TEST(SourcesRegistry, AnElementThatIsNoRecordFailsEveryRequiredField) {
  std::vector<std::string> expected;
  for (const char* at : {"#0", "#1", "#2"})
    for (const char* text :
         {"id must be text.", "unknown category.", "title must be text.", "publisher must be text.",
          "url must be an address.", "retrievedDate must be a date.", "appliesTo must be a list of text."})
      expected.push_back(std::string("Source ") + at + ": " + text);
  EXPECT_EQ(sourceRegistryProblems(Json::array({5, nullptr, "x"})), expected);
}

TEST(SourcesRegistry, AddressesReadAsABrowserReadsThem) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"https://www.irs.gov/pub/irs-pdf/p590b.pdf", true},
      {"HTTPS://EXAMPLE.COM/A", true},
      {" https://example.org ", true},  // surrounding spaces are ignored
      {"http:example.com", true},       // the slashes may be missing
      {"https://example.org:8443/x", true},
      {"https://user@example.org/", true},
      {"https://", false},  // no host
      {"mailto:a@b.c", false},
      {"https://exa mple.com", false},  // a space in the host
      {"www.irs.gov", false},           // no scheme
      {"ftp://example.com/x", false},
      {"https://example.org:99999/", false},
      {"javascript:alert(1)", false},
  };
  for (const auto& [url, ok] : cases) {
    const Json records = Json::array({recordWith({{"url", toJsonText(Json(url))}})});
    EXPECT_EQ(sourceRegistryProblems(records).empty(), ok) << url;
  }
}

TEST(SourcesRegistry, OnlyTheFifteenCategoriesAreKnown) {
  // Names an object carries in JavaScript ("toString", "constructor") are not categories.
  for (const char* category : {"toString", "constructor", "Federal-Tax", ""})
    EXPECT_EQ(sourceRegistryProblems(Json::array({recordWith({{"category", toJsonText(Json(category))}})})),
              std::vector<std::string>{"Source irs-rev-proc-2025-32: unknown category."})
        << category;
  EXPECT_TRUE(sourceRegistryProblems(Json::array({recordWith({{"category", "\"medicaid\""}})})).empty());
}

TEST(SourcesRegistry, ADamagedRegistryHandsOutNoRecords) {
  const SourceRegistry damaged = checkedSourceRegistry(Json::array({recordWith({}), recordWith({})}));
  EXPECT_TRUE(damaged.records.empty());
  EXPECT_EQ(damaged.problems, std::vector<std::string>{"Source irs-rev-proc-2025-32: the id is used twice."});
  const SourceRegistry sound = checkedSourceRegistry(Json::array({recordWith({})}));
  ASSERT_EQ(sound.records.size(), 1u);
  EXPECT_EQ(toJson(sound.records[0]), firstBuiltInRecord());
}

}  // namespace
}  // namespace vel::refdata
