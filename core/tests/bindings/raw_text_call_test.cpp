// A file's text handed to the boundary as it lies (callWithRawText) against the same
// text escaped into the JSON arguments (call): the same reply, byte for byte, for plan
// files whose text holds quotes, backslashes, characters beyond ASCII and control
// characters, whether the file reads or is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bindings/registry.hpp"
#include "lib/json.hpp"
#include "plan/examples.hpp"
#include "storage/firm_defaults.hpp"
#include "storage/plan_file.hpp"

namespace vel {
namespace {

constexpr const char* kNow = "2026-05-01T09:30:00.000Z";

// A plan name with every kind of character the JSON text must escape or carry as it is:
// quotes, backslashes (a Windows path), accented and CJK letters, an emoji (a UTF-16
// surrogate pair on the page), a tab and two control characters escaped as \u00XX.
const std::string kAwkwardName = "Zoë \"Zed\" O'Brien \\\\server\\plans\\ 中文 🙂\tend\x01\x1f";

struct AwkwardFile {
  std::string label;
  std::string text;
};

std::vector<AwkwardFile> awkwardFiles() {
  Json plan = plan::toJson(plan::buildExamplePlan("comprehensive-couple", kNow));
  plan["meta"]["planName"] = kAwkwardName;
  plan["individuals"][0]["name"] = "José \"Pepe\" Núñez";
  const std::string text = storage::buildPlanFileText(plan, kNow, std::string("refdata-2026"), true).text;
  // The same file with Windows line ends and tab indents: control characters outside
  // any string, which JSON reads as white space.
  std::string windows;
  for (char c : text) {
    if (c == '\n') windows += "\r\n\t";
    else windows += c;
  }
  // A raw control character inside a string, and a zero byte, refuse the file.
  std::string rawControl = text;
  rawControl.replace(rawControl.find("\\u0001"), 6, "\x01");
  std::string zeroByte = text;
  zeroByte.insert(zeroByte.find("\"plan\""), std::string(1, '\0'));
  return {{"escaped characters", text},
          {"windows line ends", windows},
          {"raw control character in a string", rawControl},
          {"zero byte", zeroByte},
          {"half a file", text.substr(0, text.size() / 2)},
          {"empty", ""}};
}

Json argsWithout() {
  const auto houseView = storage::readFirmDefaults(parseJsonText(R"({"horizonYears": 30})"), Json(nullptr));
  return Json{{"fileName", "zoë.velplan.json"}, {"now", kNow}, {"seed", 7}, {"defaults", storage::toJson(houseView)}};
}

TEST(RawTextCall, AnswersAsTheTextEscapedIntoTheArguments) {
  int read = 0;
  for (const auto& f : awkwardFiles()) {
    Json escaped = argsWithout();
    escaped["text"] = f.text;
    const std::string viaJson = bindings::call("planCatalogFacts", toJsonText(escaped));
    const std::string asItLies = bindings::callWithRawText("planCatalogFacts", toJsonText(argsWithout()), f.text);
    EXPECT_EQ(asItLies, viaJson) << f.label;
    const Json reply = parseJsonText(asItLies);
    if (!reply["ok"].get<bool>()) continue;
    ++read;
    EXPECT_EQ(reply["value"]["planName"], kAwkwardName) << f.label;
    EXPECT_EQ(reply["value"]["individuals"][0], "José \"Pepe\" Núñez") << f.label;
  }
  EXPECT_EQ(read, 2);
}

TEST(RawTextCall, IgnoresATextArgumentAndRefusesFunctionsWithoutOne) {
  const std::string text = awkwardFiles()[0].text;
  Json decoy = argsWithout();
  decoy["text"] = "{}";
  const Json reply = parseJsonText(bindings::callWithRawText("planCatalogFacts", toJsonText(decoy), text));
  EXPECT_EQ(reply["value"]["planName"], kAwkwardName);

  const struct {
    const char* fn;
    std::string args;
    std::string sentence;
  } refusals[] = {
      {"hashText", "{}", "The core function \"hashText\" takes no text besides its arguments."},
      {"noSuchFunction", "{}", "The core function \"noSuchFunction\" takes no text besides its arguments."},
      {"planCatalogFacts", "[1]", "The arguments must be a JSON object."},
      {"planCatalogFacts", "{\"fileName\": ", ""},
  };
  for (const auto& r : refusals) {
    const Json answer = parseJsonText(bindings::callWithRawText(r.fn, r.args, text));
    EXPECT_FALSE(answer["ok"].get<bool>()) << r.fn << " " << r.args;
    if (!r.sentence.empty()) { EXPECT_EQ(answer["error"], r.sentence) << r.fn; }
  }
  // Called with JSON alone, a text that is not text is refused in our own words.
  Json notText = argsWithout();
  notText["text"] = 5;
  EXPECT_EQ(parseJsonText(bindings::call("planCatalogFacts", toJsonText(notText)))["error"],
            "The value of text must be text.");
}

}  // namespace
}  // namespace vel
