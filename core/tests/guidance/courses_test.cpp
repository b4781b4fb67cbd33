// Course files and the supplemental catalogue: version order, file names, the
// safe-path rules, install records and the catalogue's all-or-nothing validation.
#include <gtest/gtest.h>

#include <string>

#include "guidance/courses.hpp"
#include "lib/error.hpp"

namespace vel::guidance {
namespace {

TEST(CourseVersions, ComparePartByPart) {
  struct Case {
    const char* a;
    const char* b;
    bool newer;
  };
  const Case cases[] = {
      {"1.10", "1.9", true}, {"1.9", "1.10", false}, {"v2", "2.0", false},    {"2.0", "v2", false},
      {"1.0.1", "1", true},  {"1", "1.0.1", false},  {" V3 ", "2.9.9", true}, {"1.2beta", "1.2", false},
      {"1.x", "1.0", false}, {"2", "", true},        {"", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isNewerVersion(c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

TEST(CourseFiles, NamesFollowTheFolderRules) {
  EXPECT_EQ(customCourseFilename("Tax & RMDs — 2026!"), "tax-rmds-2026.md");
  EXPECT_EQ(customCourseFilename("   "), "custom-course.md");
  EXPECT_EQ(customCourseFilename("!!!"), "custom-course.md");
  EXPECT_EQ(customCourseFilename(std::string(70, 'a')), std::string(60, 'a') + ".md");
  EXPECT_EQ(customSeriesFilename(""), "course-series.json");
  EXPECT_EQ(customSeriesFilename("My Couple Track"), "my-couple-track.json");
  EXPECT_EQ(supplementalCourseFilename("Roth Basics", "v1..2 beta"), "roth-basics@v1.2-beta.md");
  EXPECT_EQ(supplementalCourseFilename("x", "..--"), "x@0.md");
  EXPECT_EQ(supplementalCourseFilename("x", "1.0/../../evil"), "x@1.0-.-.-evil.md");
  struct Case {
    const char* path;
    const char* name;
  };
  const Case assets[] = {
      {"pkg/assets/audio/a.mp3", "a.mp3"},
      {"assets/images/My Chart (1).png", "My-Chart-1-.png"},
      {"assets\\images\\..\\.hidden.svg", "hidden.svg"},
      {"assets/images/", "asset"},
      {"assets/images/...", "asset"},
  };
  for (const auto& c : assets) EXPECT_EQ(supplementalAssetName(c.path), c.name) << c.path;
  EXPECT_EQ(supplementalAssetName("assets/images/" + std::string(100, 'b') + ".png").size(), 80u);
}

TEST(CourseFiles, PathsStayUnderThePackageBase) {
  struct Case {
    const char* path;
    bool safe;
    const char* kind;  // nullptr: neither assets folder
  };
  const Case cases[] = {
      {"courses/roth.md", true, nullptr},
      {"pkg/assets/audio/a.mp3", true, "audio"},
      {"assets/images/x.png", true, "images"},
      {"images/x.png", true, nullptr},
      {"myassets/images/x.png", true, nullptr},
      {"assets/images/../x.png", false, "images"},
      {"/etc/passwd", false, nullptr},
      {"//evil.example/x.md", false, nullptr},
      {"a\\b.md", false, nullptr},
      {"https://evil.example/x.md", false, nullptr},
      {"%2e%2e/secret.md", false, nullptr},
      {"%252e%252e/secret.md", false, nullptr},
      {"%2fetc/passwd", false, nullptr},
      {"assets/images/a%5c..%5cb.png", false, "images"},
      {"x.md?redirect=1", false, nullptr},
      {"", false, nullptr},
      // Only letters, digits, ".", "_" and "-" in non-empty segments.
      {"assets/images/my%20chart.png", false, "images"},
      {"assets/images/my chart.png", false, "images"},
      {"courses//roth.md", false, nullptr},
      {"courses/", false, nullptr},
      {"courses/r\xc3\xb6th.md", false, nullptr},
      {"courses/v1.2_final-2.md", true, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(catalogPathIsSafe(c.path), c.safe) << c.path;
    const auto kind = catalogAssetKind(c.path);
    EXPECT_EQ(kind ? kind->c_str() : "(none)", std::string(c.kind ? c.kind : "(none)")) << c.path;
  }
  for (const char* name : {"roth-basics@1.2.md", "x@0.md"}) EXPECT_TRUE(installedCourseFilenameIsSafe(name)) << name;
  for (const char* name : {"../x.md", "sub/x.md", "x.txt", ".md", "..\\x.md", "C:x.md", "%2e%2e%2fx.md", ""})
    EXPECT_FALSE(installedCourseFilenameIsSafe(name)) << name;
}

TEST(CourseInstalls, KeepTheLatestOfEachCourse) {
  const auto installs = readSupplementalInstalls(parseJsonText(R"([
    {"id":"roth","courseVersion":"1.2","sha256":"a","installedAt":"2026-01-01T00:00:00Z","filename":"roth@1.2.md"},
    {"id":"roth","courseVersion":"1.10","sha256":"b","installedAt":"2025-01-01T00:00:00Z","filename":"roth@1.10.md"},
    {"id":"alpha","courseVersion":"1","sha256":"c","installedAt":"2026-01-01T00:00:00Z","filename":"alpha@1-a.md"},
    {"id":"alpha","courseVersion":"1.0","sha256":"d","installedAt":"2026-02-01T00:00:00Z","filename":"alpha@1-b.md"},
    {"id":"alpha","courseVersion":"1","sha256":"e","installedAt":"2026-01-15T00:00:00Z","filename":"alpha@1-c.md"},
    {"id":"evil","courseVersion":"9","sha256":"f","installedAt":"2026-01-01T00:00:00Z","filename":"../../plan.json"},
    {"id":"short","courseVersion":"1","sha256":"g","installedAt":"2026-01-01T00:00:00Z"},
    "not a record"
  ])"));
  ASSERT_EQ(installs.size(), 5u);  // the hostile name and the incomplete records are dropped
  const auto latest = latestCourseInstalls(installs);
  ASSERT_EQ(latest.size(), 2u);
  EXPECT_EQ(latest[0].filename, "alpha@1-b.md");  // equal versions: the later installedAt
  EXPECT_EQ(latest[1].filename, "roth@1.10.md");
  EXPECT_TRUE(readSupplementalInstalls(parseJsonText(R"({"id":"x"})")).empty());
}

TEST(CourseInstalls, StateAgainstTheCatalogueAndTheProgram) {
  CatalogCourse course;
  course.courseVersion = "1.10";
  course.minAppVersion = "2.3";
  SupplementalInstall old{"roth", "1.9", "s", "t", "roth@1.9.md"};
  SupplementalInstall same{"roth", "1.10.0", "s", "t", "roth@1.10.md"};
  struct Case {
    const char* app;
    const SupplementalInstall* installed;
    const char* state;
  };
  const Case cases[] = {
      {"2.2.9", &old, "requires-newer-app"},
      {"2.3", &old, "update-available"},
      {"2.3", &same, "installed"},
      {"3", nullptr, "install"},
  };
  for (const auto& c : cases) {
    const Json state = toJson(courseInstallState(course, c.installed, c.app));
    EXPECT_EQ(state["state"], c.state) << c.app;
  }
  EXPECT_EQ(toJson(courseInstallState(course, &old, "2.3"))["installedVersion"], "1.9");
  EXPECT_EQ(toJson(courseInstallState(course, &old, "1"))["minAppVersion"], "2.3");
}

std::string catalogFailure(const std::string& text) {
  try {
    parseCourseCatalog(parseJsonText(text));
  } catch (const Error& e) { return e.what(); }
  return "(valid)";
}

const char* kCourse =
    R"({"id":"roth","title":"Roth","description":"D","category":"Decide","level":"basic","kind":"how-to",)"
    R"("courseVersion":"1.0","minAppVersion":"1.0","file":"roth.md","sha256":"ab")";

TEST(CourseCatalogue, RejectsTheWholeCatalogueOnAnyFault) {
  const std::string course = kCourse;
  const std::string series =
      R"({"id":"s","title":"S","description":"D","courseVersion":"1","minAppVersion":"1","file":"s.json","sha256":"cd"})";
  struct Case {
    std::string text;
    const char* message;
  };
  const char* format = "Supplemental course catalog is not in a supported format.";
  const char* badCourse = "Supplemental course catalog has an invalid course entry.";
  const Case cases[] = {
      {"[]", format},
      {R"({"schemaVersion":2,"courses":[]})", format},
      {R"({"schemaVersion":1,"courses":{}})", format},
      {R"({"schemaVersion":1,"courses":[{"id":"roth","title":"Roth","description":"D","category":"Decide","level":"basic","kind":"how-to","courseVersion":"1.0","minAppVersion":"1.0","file":"roth.md"}]})",
       badCourse},
      {R"({"schemaVersion":1,"courses":[)" + course + R"(,"sha256":"  "}]})", badCourse},
      {R"({"schemaVersion":1,"courses":[)" + course + R"(,"level":"expert"}]})", badCourse},
      {R"({"schemaVersion":1,"courses":[)" + course + R"(,"audiences":[]}]})", badCourse},
      {R"({"schemaVersion":1,"courses":[)" + course + R"(,"audiences":["agency","team"]}]})", badCourse},
      {R"({"schemaVersion":1,"courses":[)" + course + R"(,"assets":[""]}]})", badCourse},
      {R"({"schemaVersion":1,"courses":[)" + course + R"(}],"series":{}})",
       "Supplemental course catalog has an invalid series list."},
      {R"({"schemaVersion":1,"courses":[)" + course + R"(}],"series":[)" + series + R"(,{"id":"x"}]})",
       "Supplemental course catalog has an invalid series entry."},
      {R"({"schemaVersion":1,"courses":[)" + course + R"(}],"series":[)" + series + "]}", "(valid)"},
  };
  for (const auto& c : cases) EXPECT_EQ(catalogFailure(c.text), c.message) << c.text;
}

TEST(CourseCatalogue, NormalisesAssetsAndAudiences) {
  const auto catalog = parseCourseCatalog(parseJsonText(
      std::string(R"({"schemaVersion":1,"courses":[)") + kCourse +
      R"(,"assets":["assets/images/a.png",{"path":"assets/audio/b.mp3","sha256":"ff"}],"products":["agency","agency"]},)" +
      kCourse + R"(,"id":"two"}]})"));
  ASSERT_EQ(catalog.courses.size(), 2u);
  const Json first = toJson(catalog.courses[0]);
  EXPECT_EQ(
      first["assets"],
      parseJsonText(R"([{"path":"assets/images/a.png","sha256":null},{"path":"assets/audio/b.mp3","sha256":"ff"}])"));
  EXPECT_EQ(first["audiences"], Json::array({"agency"}));
  EXPECT_EQ(toJson(catalog.courses[1])["audiences"], Json::array({"agency", "consumer"}));
  EXPECT_TRUE(catalog.series.empty());
}

}  // namespace
}  // namespace vel::guidance
