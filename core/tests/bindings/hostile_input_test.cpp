// The boundary under input a careless or hostile caller sends: every call ends within
// a second with one sentence of our own that names the argument, never the value,
// and never with a figure made of an overflow.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "bindings/registry.hpp"
#include "lib/json.hpp"

namespace vel {
namespace {

// A second of processor time for each call (time on the clock would also count the
// waits of a busy machine); the sanitizer build runs some five times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kSecond = 5;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double kSecond = 5;
#else
constexpr double kSecond = 1;
#endif
#else
constexpr double kSecond = 1;
#endif

Json couplePlan() {
  std::ifstream in(std::string(VEL_SOURCE_DIR) + "/bench/plans/couple-40-years.json");
  std::stringstream text;
  text << in.rdbuf();
  return parseJsonText(text.str());
}

std::string wideObject(int keys) {
  std::string text = "{";
  for (int k = 0; k < keys; ++k) text += (k ? ",\"k" : "\"k") + std::to_string(k) + "\":0";
  return text + "}";
}

double processorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

std::string nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(HostileInput, EachCallEndsInOneClearSentenceWithinASecond) {
  const Json plan = couplePlan();
  Json longHorizon = plan;
  longHorizon["retirement"]["horizonYears"] = 500;
  // Notes nested so that the arguments reach the limit of 512 levels and the
  // difference between two plans, which holds them, goes past it.
  Json deepPlan = plan;
  deepPlan["meta"]["notes"] = parseJsonText(nested(509));
  auto text = [](const Json& args) { return toJsonText(args); };
  struct Case {
    const char* fn;
    std::string args;
    const char* error;  // the whole sentence, or its start when it ends in "…"
  };
  const Case cases[] = {
      // One object of 100,000 keys is read in linear time (in the square of its keys it
      // took seconds) before the function refuses it.
      {"awiForYear", wideObject(100000), "The value of year is missing."},
      // Years, ages and counts that would size a loop or a list.
      {"awiFromSeries", text({{"series", Json::object()}, {"earliestYear", 1951}, {"latestYear", 2024}, {"year", 1e9}}),
       "The value of year must be a year from 1800 to 2400."},
      {"projectWageBase", text({{"year", 1e15}, {"baseWageBase", 176100}, {"baseYear", 2025}}),
       "The value of year must be a year from 1800 to 2400."},
      {"cumulativeBenefits", text({{"pia", 2000}, {"claimAge", 67}, {"fra", 67}, {"cola", 0.02}, {"endAge", 1e9}}),
       "The value of endAge must be an age from 0 to 150."},
      {"bestClaimAgeByCumulative", text({{"pia", 2000}, {"fra", 67}, {"cola", 0.02}, {"endAge", 1e9}}),
       "The value of endAge must be an age from 0 to 150."},
      {"monthlyBenefitAtAge", text({{"pia", 2000}, {"claimAge", 67}, {"fra", 1e308}}),
       "The value of fra must be an age from 0 to 150."},
      {"optionalDollarsForYear", text({{"plan", plan}, {"year", 1e9}, {"currentYear", 2026}}),
       "The value of year must be a year from 1800 to 2400."},
      {"optionalDollarsForYear", text({{"plan", plan}, {"year", 2030}, {"currentYear", 1e308}}),
       "The value of currentYear must be a year from 1800 to 2400."},
      {"vehicleCostsForYear", text({{"plan", plan}, {"year", 2030}, {"currentYear", -1e15}}),
       "The value of currentYear must be a year from 1800 to 2400."},
      {"checkEssentialsFloor",
       text({{"plan", plan}, {"result", {{"yearResults", {{{"year", 1e308}, {"budget", 1}}}}}}, {"currentYear", 2026}}),
       "The value of year must be a year from 1800 to 2400."},
      {"mulberry32", text({{"seed", 1}, {"count", 1e12}}), "The value of count must be a count from 0 to 1000000."},
      {"simulate", text({{"plan", plan}, {"options", {{"currentYear", 1e308}}}}),
       "The value of currentYear must be a year from 1800 to 2400."},
      // A plan outside its schema's limits is refused before it is projected.
      {"simulate", text({{"plan", longHorizon}, {"options", {{"currentYear", 2026}}}}),
       "Plan failed schema validation:\n  • retirement.horizonYears — Number must be less than or equal to 60"},
      // An overflow is a failure, not a null answer.
      {"monthlyBenefitAtAge", text({{"pia", 1.7e308}, {"claimAge", 70}, {"fra", 67}}),
       "The result of monthlyBenefitAtAge is not a finite number: an argument lies outside the range the "
       "calculation can handle."},
      // Text that is not JSON: the place is named, never the bytes.
      {"parseNumberInput", "{\"text\":\"a\xff\xfe secret\"}", "The text is not valid JSON (at byte 11)."},
      {"parseNumberInput", "{\"text\":\"secret", "The text is not valid JSON (it ends too early)."},
      {"coreInfo", nested(100000), "The JSON is nested more than 512 levels deep."},
      // A result deeper than a reply may be.
      {"diffPlans", text({{"before", deepPlan}, {"after", plan}}),
       "The result of diffPlans is nested more than 511 levels deep."},
      // Values of the wrong type that a function reads directly: our words, not the library's.
      {"numberTexts", text({{"values", {"secret-token"}}}),
       "The arguments of \"numberTexts\" have the wrong shape: a value that must be a number is not."},
      {"numberTexts", text(Json::object()), "The arguments of \"numberTexts\" lack values."},
  };
  for (const Case& c : cases) {
    const double start = processorSeconds();
    const std::string reply = bindings::call(c.fn, c.args);
    const double seconds = processorSeconds() - start;
    EXPECT_LT(seconds, kSecond) << c.fn;
    const Json envelope = parseJsonText(reply);  // the reply itself is always readable
    ASSERT_EQ(envelope["ok"], false) << c.fn << ": " << reply.substr(0, 200);
    EXPECT_EQ(envelope["error"].get<std::string>(), c.error) << c.fn;
    EXPECT_EQ(reply.find("secret"), std::string::npos) << c.fn;
  }
}

// Values inside the ranges still answer, at the ends of the ranges too.
TEST(HostileInput, RangesAdmitWhatCallersSend) {
  EXPECT_TRUE(parseJsonText(
      bindings::call("cumulativeBenefits", R"({"pia":2000,"claimAge":62,"fra":67,"cola":0.02,"endAge":150})"))["ok"]);
  EXPECT_TRUE(parseJsonText(bindings::call("awiForYear", R"({"year":2400})"))["ok"]);
  EXPECT_TRUE(parseJsonText(bindings::call("mulberry32", R"({"seed":1,"count":0})"))["ok"]);
}

// JSON objects are read in time linear in their keys; a repeated key keeps its first
// place and its last value, as JSON.parse does.
TEST(HostileInput, WideObjectsParseLinearlyAndRepeatedKeysSettle) {
  const double start = processorSeconds();
  const Json wide = parseJsonText(wideObject(100000));
  EXPECT_LT(processorSeconds() - start, kSecond);
  EXPECT_EQ(wide.size(), 100000u);
  EXPECT_EQ(wide.begin().key(), "k0");
  EXPECT_EQ(toJsonText(parseJsonText(R"({"a":1,"b":{"x":1,"x":[2]},"a":3,"c":null})")),
            R"({"a":3,"b":{"x":[2]},"c":null})");
  EXPECT_EQ(toJsonText(parseJsonText(nested(512))), nested(512));
}

// The native driver prints the core's sentence and exits with status 1, also for input
// that is not UTF-8 and for a result too deep to return.
TEST(HostileInput, TheNativeDriverReportsFailuresWithStatusOne) {
  const std::string dir = ::testing::TempDir();
  struct Case {
    const char* fn;
    std::string input;
  };
  const Json plan = couplePlan();
  Json deepPlan = plan;
  deepPlan["meta"]["notes"] = parseJsonText(nested(509));
  const Case cases[] = {
      {"parseNumberInput", "{\"text\":\"\xff\"}"},
      {"diffPlans", toJsonText(Json{{"before", deepPlan}, {"after", plan}})},
      {"noSuchFunction", "{}"},
  };
  for (const Case& c : cases) {
    const std::string input = dir + "/driver-input.json", err = dir + "/driver-error.txt";
    std::ofstream(input, std::ios::binary) << c.input;
    const std::string command = std::string(VEL_DRIVER) + " " + c.fn + " < " + input + " > /dev/null 2> " + err;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.fn;
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.fn;
    std::ifstream printed(err);
    std::string sentence;
    std::getline(printed, sentence);
    EXPECT_FALSE(sentence.empty()) << c.fn;
  }
}

}  // namespace
}  // namespace vel
