#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "refdata/manifest.hpp"

namespace vel::refdata {
namespace {

TEST(CompareAppVersions, DottedNumbersWithPreReleaseIgnored) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"1.9.1", "1.13.0", -1},  // numeric, not text, comparison
      {"2.0", "2.0.0", 0},
      {"1.13.0-beta", "1.13.0", 0},
      {"1.13.1", "1.13.0", 1},
      {"1.x.5", "1.0.5", 0},  // a part that is not a number counts as 0
      {"", "0", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(compareAppVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(CheckManifestCompatibility, AcceptsWhatThisAppReads) {
  std::vector<std::pair<std::string, int64_t>> shapes;
  for (const auto& d : refDataDomains()) shapes.emplace_back(d, 1);
  EXPECT_TRUE(checkManifestCompatibility("1.9.1", shapes).empty());
  EXPECT_TRUE(checkManifestCompatibility("1.13.0-beta", shapes).empty());
  EXPECT_TRUE(checkManifestCompatibility("1.13.0", {}).empty());  // no shapes: nothing examined
}

TEST(CheckManifestCompatibility, ExplainsEachProblemInOrder) {
  const auto tooOld = checkManifestCompatibility("1.13.1", {});
  ASSERT_EQ(tooOld.size(), 1u);
  EXPECT_EQ(describeCompatibilityProblems(tooOld).value(),
            "This data was published for version 1.13.1 or later, and this app is version 1.13.0. "
            "Update the app, then import it again.");

  const auto two = checkManifestCompatibility("1.0", {{"federal", 2}, {"pensions", 1}});
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].kind, ManifestProblem::Kind::UnimplementedShape);
  EXPECT_EQ(two[1].kind, ManifestProblem::Kind::UnknownDomain);
  EXPECT_EQ(describeCompatibilityProblems(two).value(),
            "The \"federal\" rules in this data are structured in a way this app cannot apply (it declares layout 2; "
            "this app reads 1). This usually means the data was published for a newer version of the app. "
            "This data includes \"pensions\", which this version of the app does not know about. It was published "
            "for a newer version.");
  EXPECT_FALSE(describeCompatibilityProblems({}).has_value());
}

TEST(CheckManifestCompatibility, ThroughTheBoundaryRoundTrips) {
  const Json manifest = parseJsonText(R"({"minAppVersion":"9.0","shapes":{"pensions":1,"rmd":3}})");
  const Json problems = bindings::callValue("checkManifestCompatibility", Json{{"manifest", manifest}});
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0]["kind"], "app-too-old");
  EXPECT_EQ(problems[0]["appVersion"], "1.13.0");
  EXPECT_EQ(problems[2]["implemented"], Json::array({1}));
  const Json text = bindings::callValue("describeCompatibilityProblems", Json{{"problems", problems}});
  EXPECT_EQ(text.get<std::string>().find("This data was published for version 9.0 or later"), 0u);
  EXPECT_TRUE(bindings::callValue("describeCompatibilityProblems", Json{{"problems", Json::array()}}).is_null());
  EXPECT_THROW(
      bindings::callValue("describeCompatibilityProblems", Json{{"problems", Json::array({Json{{"kind", "odd"}}})}}),
      Error);
}

}  // namespace
}  // namespace vel::refdata
