// The parse rules every generated record follows, checked on the test schema in
// core/tests/schema/fixture/schema/sample.yaml.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "bindings/registry.hpp"
#include "fixture/fixture.gen.hpp"
#include "lib/json.hpp"
#include "projection/result.gen.hpp"

namespace vel::fixture {
namespace {

Json minimalSample() { return parseJsonText(R"({"id":"s1","name":"A","born":"2024-02-29","owner":null,"low":1})"); }

struct Parsed {
  Sample value;
  schema::Issues issues;
};

Parsed parse(const Json& in) {
  Parsed p;
  schema::Context ctx;
  parseSample(in, p.value, ctx);
  p.issues = ctx.issues;
  return p;
}

std::string issuesText(const schema::Issues& issues) {
  std::string out;
  for (const auto& i : issues) out += schema::pathText(i.path) + ": " + i.message + "\n";
  return out;
}

TEST(GeneratedRecord, FillsDefaultsAndWritesDeclaredKeysInOrder) {
  Json in = minimalSample();
  in["unknownKey"] = 5;  // undeclared keys are dropped
  const auto p = parse(in);
  ASSERT_TRUE(p.issues.empty()) << issuesText(p.issues);
  // Absent optional fields (at, tag, extra) write no key; nullable defaults write null.
  EXPECT_EQ(toJsonText(toJson(p.value)),
            R"({"id":"s1","name":"A","count":1,"ratio":0.5,"flag":false,"born":"2024-02-29","colour":"red",)"
            R"("mood":"calm","note":null,"owner":null,"version":3,"origin":{"x":0,"y":0},"corner":{"x":2,"y":3},)"
            R"("points":[],"rates":[0.1],"gaps":[1,null],"lookup":{},"picks":[],"state":"TX","low":1})");
}

TEST(GeneratedRecord, RoundTripsThroughItsOwnJson) {
  Json in = minimalSample();
  in["at"] = "2026-01-02T03:04:05.123Z";
  in["tag"] = nullptr;
  in["extra"] = parseJsonText(R"({"any":[1,{"thing":true}]})");
  in["lookup"] = parseJsonText(R"({"b":2,"a":1})");
  in["colour"] = "401k";
  const auto first = parse(in);
  ASSERT_TRUE(first.issues.empty()) << issuesText(first.issues);
  const Json written = toJson(first.value);
  EXPECT_EQ(written["tag"], nullptr);                            // optional and nullable: null stays null
  EXPECT_EQ(toJsonText(written["lookup"]), R"({"b":2,"a":1})");  // map order kept
  const auto second = parse(written);
  ASSERT_TRUE(second.issues.empty()) << issuesText(second.issues);
  EXPECT_EQ(second.value, first.value);
  EXPECT_EQ(toJsonText(toJson(second.value)), toJsonText(written));
}

// Each row changes one key of the minimal sample and names the one issue expected.
TEST(GeneratedRecord, ReportsEachFaultWithPathAndMessage) {
  struct Case {
    const char* key;
    const char* value;  // JSON text; nullptr removes the key
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"name", nullptr, "name", "Required"},
      {"name", "\"\"", "name", "String must contain at least 1 character(s)"},
      {"name", "7", "name", "Expected string, received number"},
      {"count", "null", "count", "Expected number, received null"},  // null never takes the default
      {"count", "1.5", "count", "Expected integer, received float"},
      {"count", "11", "count", "Number must be less than or equal to 10"},
      {"count", "-1", "count", "Number must be greater than or equal to 0"},
      {"count", "9007199254740992", "count", "Number must be a safe integer"},
      {"ratio", "0", "ratio", "Number must be greater than 0"},
      {"ratio", "\"0.5\"", "ratio", "Expected number, received string"},
      {"flag", "1", "flag", "Expected boolean, received number"},
      {"born", "\"2023-02-29\"", "born", "Invalid date"},
      {"born", "\"2024-13-01\"", "born", "Invalid date"},
      {"born", "\"2024-2-01\"", "born", "Invalid date"},
      {"at", "\"2026-01-02T03:04:05+02:00\"", "at", "Invalid datetime"},
      {"at", "\"2026-01-02T24:00:00Z\"", "at", "Invalid datetime"},
      {"at", "\"2026-02-30T10:00:00Z\"", "at", "Invalid datetime"},
      {"at", "null", "at", "Expected string, received null"},  // optional is not nullable
      {"colour", "\"blue\"", "colour",
       "Invalid enum value. Expected 'red' | 'green-blue' | '401k' | 'default', received 'blue'"},
      {"owner", nullptr, "owner", "Required"},  // nullable but required
      {"version", "2", "version", "Invalid literal value, expected 3"},
      {"origin", "[]", "origin", "Expected object, received array"},
      {"origin", "{}", "origin.x", "Required"},
      {"points", "[{\"x\":1},{\"x\":1},{\"x\":1},{\"x\":1}]", "points", "Array must contain at most 3 element(s)"},
      {"points", "[{\"x\":1},{\"x\":\"a\"}]", "points.1.x", "Expected number, received string"},
      {"rates", "[]", "rates", "Array must contain at least 1 element(s)"},
      {"rates", "[0.1,0.6]", "rates.1", "Number must be less than or equal to 0.5"},
      {"gaps", "[null,\"x\"]", "gaps.1", "Expected number, received string"},
      {"lookup", "{\"a\":1.5}", "lookup.a", "Expected integer, received float"},
      {"state", "\"tx\"", "state", "Two capitals, please"},
      {"state", "\"TEX\"", "state", "Two capitals, please"},
      {"low", "100.5", "low", "Number must be less than or equal to 100"},
  };
  for (const auto& c : cases) {
    Json in = minimalSample();
    if (c.value) in[c.key] = parseJsonText(c.value);
    else in.erase(c.key);
    const auto p = parse(in);
    ASSERT_EQ(p.issues.size(), 1u) << c.key << "=" << (c.value ? c.value : "absent") << "\n" << issuesText(p.issues);
    EXPECT_EQ(schema::pathText(p.issues[0].path), c.path) << c.key;
    EXPECT_EQ(p.issues[0].message, c.message) << c.key;
  }
}

TEST(GeneratedRecord, CollectsEveryIssue) {
  const auto p = parse(parseJsonText(R"({"id":"s","count":"x","ratio":2,"born":5})"));
  EXPECT_EQ(issuesText(p.issues),
            "name: Required\n"
            "count: Expected number, received string\n"
            "ratio: Number must be less than or equal to 1\n"
            "born: Expected string, received number\n"
            "owner: Required\n"
            "low: Required\n");
}

TEST(GeneratedRecord, ForgivingFieldsFallBackButAbsentTakesTheDefault) {
  struct Case {
    const char* key;
    const char* value;
    const char* expected;  // the field as written after parsing
  };
  const Case cases[] = {
      {"mood", nullptr, "\"calm\""},  // absent: default
      {"mood", "\"busy\"", "\"busy\""},
      {"mood", "\"sleepy\"", "\"busy\""},  // unreadable: fallback
      {"mood", "null", "\"busy\""},
      {"picks", "[\"red\",\"purple\"]", "[]"},  // one bad element empties the whole list
      {"picks", "[\"red\",\"default\"]", "[\"red\",\"default\"]"},
  };
  for (const auto& c : cases) {
    Json in = minimalSample();
    if (c.value) in[c.key] = parseJsonText(c.value);
    const auto p = parse(in);
    ASSERT_TRUE(p.issues.empty()) << c.key << " " << issuesText(p.issues);
    EXPECT_EQ(toJsonText(toJson(p.value)[c.key]), c.expected) << c.key << "=" << (c.value ? c.value : "absent");
  }
}

TEST(GeneratedRecord, RefinementsRunUnlessAFieldHasTheWrongType) {
  Json in = minimalSample();
  in["count"] = 6;
  in["ratio"] = 0.95;
  EXPECT_EQ(issuesText(parse(in).issues), "ratio: Ratio must be at most 0.9 when count exceeds 5\n");

  in["low"] = 500;  // out of range only: the rule still runs
  EXPECT_EQ(issuesText(parse(in).issues),
            "low: Number must be less than or equal to 100\n"
            "ratio: Ratio must be at most 0.9 when count exceeds 5\n");

  in["low"] = "500";  // wrong type: the rule is skipped
  EXPECT_EQ(issuesText(parse(in).issues), "low: Expected number, received string\n");

  in["low"] = 1;
  in["origin"] = parseJsonText(R"({"x":"far"})");  // a wrong type deeper down also stops it
  EXPECT_EQ(issuesText(parse(in).issues), "origin.x: Expected number, received string\n");
}

TEST(GeneratedRecord, GeneratesMissingIdsFromTheRandomSource) {
  schema::Context ctx([] { return 0.5; });  // every draw is 'i' (18 of 36)
  Sample s;
  for (const char* id : {"absent", "", "7"}) {
    Json in = minimalSample();
    if (std::string(id) == "absent") in.erase("id");
    else in["id"] = std::string(id) == "7" ? Json(7) : Json("");
    ASSERT_TRUE(parseSample(in, s, ctx)) << issuesText(ctx.issues);
    EXPECT_EQ(s.id, "smp-iiiiiiii");
  }
  EXPECT_EQ(ctx.generatedIdLog, (std::vector<std::string>{"Samples", "Samples", "Samples"}));

  Json kept = minimalSample();
  ASSERT_TRUE(parseSample(kept, s, ctx));
  EXPECT_EQ(s.id, "s1");
  EXPECT_EQ(ctx.generatedIdLog.size(), 3u);
}

TEST(GeneratedUnion, ChoosesTheVariantByItsDiscriminator) {
  struct Case {
    const char* input;
    const char* output;  // nullptr: expect `issue`
    const char* issue;
  };
  const Case cases[] = {
      {R"({"shapes":[{"id":"a","radius":2}]})", R"({"shapes":[{"kind":"circle","radius":2}],"strict":[]})", nullptr},
      {R"({"shapes":[{"id":"a","kind":"square","side":1}]})", R"({"shapes":[{"kind":"square","side":1}],"strict":[]})",
       nullptr},
      {R"({"shapes":[{"kind":"hexagon"}]})", nullptr,
       "shapes.0.kind: Invalid discriminator value. Expected 'circle' | 'square'\n"},
      {R"({"shapes":[{"kind":"square","side":-1}]})", nullptr,
       "shapes.0.side: Number must be greater than or equal to 0\n"},
      {R"({"shapes":[{"kind":"circle","radius":0}]})", nullptr, "shapes.0.radius: Number must be greater than 0\n"},
      {R"({"strict":[{"n":1}]})", nullptr, "strict.0.kind: Invalid discriminator value. Expected 'a' | 'b'\n"},
      {R"({"strict":[{"kind":"b","n":1},{"kind":"a"}]})", R"({"shapes":[],"strict":[{"kind":"b","n":1},{"kind":"a"}]})",
       nullptr},
      {R"({"shapes":"none"})", nullptr, "shapes: Expected array, received string\n"},
      {R"([])", nullptr, "(root): Expected object, received array\n"},
  };
  for (const auto& c : cases) {
    schema::Context ctx;
    Drawing d;
    parseDrawing(parseJsonText(c.input), d, ctx);
    if (c.output) {
      ASSERT_TRUE(ctx.issues.empty()) << c.input << "\n" << issuesText(ctx.issues);
      Json out = toJson(d);
      for (auto& shape : out["shapes"]) shape.erase("id");  // generated where missing
      EXPECT_EQ(toJsonText(out), c.output) << c.input;
    } else {
      EXPECT_EQ(issuesText(ctx.issues), c.issue) << c.input;
    }
  }
}

TEST(GeneratedExport, AnswersParsedValueOrIssuesThroughTheBoundary) {
  const Json ok = bindings::callValue("drawingFixtureSchema", parseJsonText(R"({"value":{}})"));
  EXPECT_EQ(toJsonText(ok), R"({"ok":true,"value":{"shapes":[],"strict":[]}})");
  const Json bad = bindings::callValue("drawingFixtureSchema", parseJsonText(R"({"value":{"shapes":5}})"));
  EXPECT_EQ(toJsonText(bad),
            R"({"ok":false,"issues":[{"path":["shapes"],"message":"Expected array, received number"}]})");
}

// A label table reaches the core both for a generated enumeration (by enumerator) and
// for one the engine already has (by its value's text); every value has its own words.
TEST(GeneratedEnum, LabelsEveryValueFromItsTable) {
  EXPECT_EQ(label(Colour::red), "Red");
  EXPECT_EQ(label(Colour::_401k), "401(k)");
  EXPECT_EQ(label(Colour::default_), "As set");
  std::set<std::string_view> seen;
  for (int i = 0; i < engine::kBucketCount; ++i) {
    const auto b = static_cast<engine::Bucket>(i);
    const std::string_view words = projection::label(b);
    EXPECT_FALSE(words.empty()) << engine::bucketId(b);
    EXPECT_TRUE(seen.insert(words).second) << words << " names two account kinds";
  }
  EXPECT_EQ(projection::label(engine::Bucket::traditionalIra), "Trad IRA");
}

}  // namespace
}  // namespace vel::fixture
