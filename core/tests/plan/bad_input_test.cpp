// Whatever a damaged or hostile file holds, loading answers with issues or one
// readable sentence: never a crash, a hang or a value that cannot be written back.
#include <gtest/gtest.h>

#include "lib/error.hpp"
#include "plan/load.hpp"
#include "plan_test_util.hpp"

namespace vel::plan {
namespace {

// Loads `text` as a plan file; returns "" on success, else the sentence.
std::string loadText(const std::string& text) {
  // Parsing, loading and writing back all happen inside the try, so an Error from any of them
  // becomes the answer. Any other exception type escapes and fails the test.
  try {
    LoadOptions options;
    // A fixed time keeps the load independent of the clock.
    options.now = "2026-01-01T00:00:00.000Z";
    const auto loaded = loadPlan(parseJsonText(text), options);
    (void)toJsonText(toJson(loaded.plan));
    return "";
  } catch (const Error& e) { return e.what(); }
}

TEST(BadInput, AnyJsonGivesIssuesOrASentence) {
  // The brackets balance, so this is well-formed JSON and its depth is what tests the parser. The
  // object below does the same through keys.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string deepObject = [] {
    std::string s;
    for (int i = 0; i < 5000; ++i) s += "{\"a\":";
    s += "1";
    s += std::string(5000, '}');
    return s;
  }();
  // None of these is a valid plan. Among them are a number too large for a double (1e400), half of
  // a surrogate pair, and raw bytes that are not UTF-8.
  const std::string cases[] = {
      "",
      "null",
      "0",
      "\"plan\"",
      "[]",
      "{}",
      "{\"meta\":[]}",
      deep,
      deepObject,
      "{\"meta\":{\"schemaVersion\":1e308}}",
      "{\"meta\":{\"schemaVersion\":-1e308}}",
      "{\"meta\":{\"schemaVersion\":1e400}}",
      "{\"individuals\":[{\"id\":\"primary\",\"name\":\"\\ud800\"}]}",
      "{\"a\":\"\xff\xfe\"}",
      "{\"meta\":{\"planName\":\"x\",\"createdAt\":123456789012345678901234567890}}",
  };
  for (const auto& text : cases) {
    const std::string answer = loadText(text);
    // An empty answer would mean the text loaded. The message prints only the first 60 characters,
    // as some cases are very long.
    EXPECT_FALSE(answer.empty()) << text.substr(0, 60);
    // rfind with position 0 tests for a prefix: an answer may span several lines only if it is the
    // list of validation issues.
    EXPECT_EQ(answer.find('\n') == std::string::npos || answer.rfind("Plan failed schema validation:", 0) == 0, true)
        << answer;
  }
}

TEST(BadInput, HugeValuesInsideAValidPlan) {
  Json plan = testing::minimalPlan();
  plan["meta"]["planName"] = std::string(10 * 1024 * 1024, 'n');  // 10 MB of name
  plan["retirement"]["horizonYears"] = 1e300;
  // This literal is 2^53 + 1, which a double rounds to 2^53, one above the largest safe integer.
  plan["retirement"]["startYear"] = 9007199254740993.0;
  plan["investments"] =
      Json::array({{{"description", "x"}, {"bucket", "taxable"}, {"balance", 1.7e308}, {"ownedBy", "joint"}}});
  plan["settings"] = {{"screenSections", {{"a", {{"b", "not a boolean"}}}}}};
  const std::string answer = loadText(toJsonText(plan));
  // Comparing the whole report also shows what is accepted: neither the 10 MB name nor the balance
  // of 1.7e308 raises an issue.
  EXPECT_EQ(answer,
            "Plan failed schema validation:\n"
            "  • settings.screenSections.a.b — Expected boolean, received string\n"
            "  • retirement.startYear — Number must be a safe integer\n"
            "  • retirement.horizonYears — Number must be a safe integer");
}

TEST(BadInput, ManyIssuesAreAllCollected) {
  Json plan = testing::minimalPlan();
  Json budget = Json::array();
  // The numeric id raises no issue of its own. Each entry gives four, 80000 in total.
  for (int i = 0; i < 20000; ++i) budget.push_back({{"id", i}, {"amount", "lots"}});
  plan["budget"] = budget;
  schema::Context ctx;
  PlanParse parsed = parsePlanDocument(plan, ctx);
  EXPECT_FALSE(parsed.plan);
  EXPECT_EQ(parsed.issues.size(), 20000u * 4);  // category, description, amount, frequency
  // Takes the text after the last line break. The tail counts 79995 of the 80000 issues, so five
  // are listed in full before it.
  EXPECT_EQ(planIssuesReport(parsed.issues).substr(planIssuesReport(parsed.issues).rfind('\n') + 1),
            "  …and 79995 more");
}

}  // namespace
}  // namespace vel::plan
