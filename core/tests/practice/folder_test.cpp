// The practice folder's path rules, the verdict on a folder offered for it, client ids
// and the practice log.
#include <gtest/gtest.h>

#include "practice/folder.hpp"

namespace vel::practice {
namespace {

TEST(PracticePaths, ClientFolderOfAPlan) {
  struct Case {
    const char* root;
    const char* plan;
    std::optional<std::string> dir;
  };
  // A plan has a client folder only when it lies exactly one level below the root. The folder is
  // returned with the plan path's own separators, and extra separators after the root make no
  // difference.
  const Case cases[] = {
      {"/r", "/r/A/p.velplan.json", "/r/A"},
      {"/r/", "/r/A/p.velplan.json", "/r/A"},  // a stored root ending in a separator
      {"/r//", "/r/A/p.velplan.json", "/r/A"},
      {"/r", "/r/p.velplan.json", std::nullopt},  // loose in the practice folder
      {"/r", "/r/A/B/p.velplan.json", std::nullopt},
      {"/r", "/elsewhere/A/p.velplan.json", std::nullopt},
      {"C:\\Clients", "C:\\Clients\\Lee\\p.velplan.json", "C:\\Clients\\Lee"},
      {"C:\\Clients\\", "C:\\Clients\\Lee\\p.velplan.json", "C:\\Clients\\Lee"},
      {"/r", "p.velplan.json", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(clientDirForPlanPath(c.root, c.plan), c.dir) << c.root << " " << c.plan;

  EXPECT_FALSE(planPathWithinWorkspace(std::nullopt, "/r/A/p.velplan.json"));
  // A loose plan counts as within the workspace here, although clientDirForPlanPath gives it no
  // client folder.
  EXPECT_TRUE(planPathWithinWorkspace("/r/", "/r/p.velplan.json"));
  EXPECT_TRUE(planPathWithinWorkspace("/r", "/r/A/p.velplan.json"));
  EXPECT_FALSE(planPathWithinWorkspace("/r", "/r/A/B/p.velplan.json"));
  EXPECT_TRUE(planPathWithinWorkspace("C:\\r", "C:/r/A/p.velplan.json"));
  // "/rest" begins with the same letters as "/r", so a plain prefix comparison without the
  // separator would wrongly accept it.
  EXPECT_FALSE(planPathWithinWorkspace("/r", "/rest/A/p.velplan.json"));
  EXPECT_FALSE(planPathWithinWorkspace("/r", "p.velplan.json"));

  EXPECT_TRUE(isWithinWorkspace("/r/", "/r/A"));
  // Unlike planPathWithinWorkspace, this accepts a path at a greater depth.
  EXPECT_TRUE(isWithinWorkspace("C:\\r", "C:/r/A/x"));
  // The root is not inside itself, even when written with a separator at the end.
  EXPECT_FALSE(isWithinWorkspace("/r", "/r/"));
  EXPECT_FALSE(isWithinWorkspace("/r", "/rest/A"));
}

TEST(PracticePaths, NamesAndJoins) {
  EXPECT_EQ(baseName("/a/b/"), "b");
  EXPECT_EQ(baseName("C:\\a\\b.velplan.json"), "b.velplan.json");
  EXPECT_EQ(baseName("plain"), "plain");
  EXPECT_EQ(parentDir("/a/b"), "/a");
  // A folder directly under "/" has no parent here; the result is empty and not "/".
  EXPECT_EQ(parentDir("/a"), std::nullopt);
  EXPECT_EQ(parentDir("a"), std::nullopt);
  EXPECT_EQ(joinPath("/a", "b"), "/a/b");
  EXPECT_EQ(joinPath("/a/", "b"), "/a/b");
  // The separator follows the base path, and a base that mixes both kinds, like the server share
  // below, gets a backslash. A separator already at the end is not doubled.
  EXPECT_EQ(joinPath("C:\\a", "b"), "C:\\a\\b");
  EXPECT_EQ(joinPath("C:\\", "b"), "C:\\b");
  EXPECT_EQ(joinPath("//server\\share", "b"), "//server\\share\\b");
}

TEST(PracticePaths, ClientFolderNames) {
  struct Case {
    std::string wanted;
    std::optional<std::string> name;
  };
  // Outer spaces are trimmed before the name is judged. The longest name allowed is 255
  // characters, so 256 is refused and not cut short, while ordinary punctuation stays as typed.
  const Case cases[] = {
      {"  Lee  ", "Lee"},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"a/b", std::nullopt},
      {"a\\b", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"_Vel", std::nullopt},
      {"agency-snapshots", std::nullopt},
      {".hidden", std::nullopt},
      {"Lee\nSmith", std::nullopt},  // a control character inside the name
      {"Lee\x7f", std::nullopt},
      {std::string(255, 'a'), std::string(255, 'a')},
      {std::string(256, 'a'), std::nullopt},
      {"O'Neil & Co, Ltd.", "O'Neil & Co, Ltd."},
  };
  for (const auto& c : cases) EXPECT_EQ(normaliseClientFolderName(c.wanted), c.name) << c.wanted;
  EXPECT_TRUE(isReservedSubdir("snapshots"));
  EXPECT_TRUE(isReservedSubdir("documents"));
  // The comparison is case-sensitive.
  EXPECT_FALSE(isReservedSubdir("Documents"));
}

TEST(PracticeFolderVerdict, KindsAndSentences) {
  struct Case {
    std::vector<std::string> entries, clientDirs;
    VerdictKind kind;
    bool ok;
    std::string sentence;
  };
  const std::string tail =
      ". Choose an empty folder, or make a new one: Vel keeps a client's plans, notes and meeting snapshots in here, "
      "and mixing them into a folder you already use makes both harder to trust.";
  // System files and dot entries such as .git do not count, so a folder holding only those is
  // empty. Either _Vel or a client folder makes it an existing root, whatever else lies beside it.
  // Up to six names are listed; the last row has seven once .DS_Store is skipped, so it ends in
  // "and more".
  const Case cases[] = {
      {{}, {}, VerdictKind::empty, true, "Empty, and ready to use."},
      {{".DS_Store", "desktop.ini", "Thumbs.db", ".localized", ".git"},
       {},
       VerdictKind::empty,
       true,
       "Empty, and ready to use."},
      {{"_Vel"}, {}, VerdictKind::existing_root, true, "This is already a Vel client folder."},
      {{"_Vel", "notes.txt"}, {}, VerdictKind::existing_root, true, "This is already a Vel client folder."},
      {{"Lee", "x.txt"},
       {"Lee"},
       VerdictKind::existing_root,
       true,
       "This is already a Vel client folder — one client in it."},
      {{"A", "B"},
       {"A", "B"},
       VerdictKind::existing_root,
       true,
       "This is already a Vel client folder — 2 clients in it."},
      {{"1", "2", "3", "4", "5", "6"},
       {},
       VerdictKind::not_empty,
       false,
       "There is already something in this folder — 1, 2, 3, 4, 5, 6" + tail},
      {{"1", ".DS_Store", "2", "3", "4", "5", "6", "7"},
       {},
       VerdictKind::not_empty,
       false,
       "There is already something in this folder — 1, 2, 3, 4, 5, 6, and more" + tail},
  };
  // The sentence is printed on failure because the rows have no other label.
  for (const auto& c : cases) {
    const auto verdict = checkWorkspaceFolder(c.entries, c.clientDirs);
    EXPECT_EQ(verdict.kind, c.kind) << c.sentence;
    EXPECT_EQ(verdict.ok, c.ok) << c.sentence;
    EXPECT_EQ(describeWorkspaceVerdict(verdict), c.sentence);
  }
}

TEST(PracticeClientIds, FormsAndSlugs) {
  EXPECT_EQ(newClientId("0b7e"), "velc_0b7e");
  // The path is put in lower case and each run of other characters becomes one dash, so the comma
  // and space in "Lee, Sam" leave a single one. The leading slash leaves none.
  EXPECT_EQ(legacyClientId("/Users/ann/Vel Clients/Lee, Sam"), "c_users-ann-vel-clients-lee-sam");
  // The backslash and the non-ASCII letter after it form one run, which gives one dash before
  // "no".
  EXPECT_EQ(legacyClientId("C:\\Clients\\Ōno"), "c_c-clients-no");
  EXPECT_TRUE(isGeneratedClientId("velc_x"));
  EXPECT_TRUE(isLegacyClientId("c_x"));
  // Demo ids belong to neither form, so code that tells ids apart by these two checks has to
  // expect a third kind.
  EXPECT_FALSE(isGeneratedClientId("example_lee"));
  EXPECT_FALSE(isLegacyClientId("example_lee"));
}

TEST(PracticeLog, HostNamesLinesAndTrimming) {
  EXPECT_EQ(logHostName("Ann's MacBook Pro"), "Ann-s-MacBook-Pro");
  EXPECT_EQ(logHostName("desk-01.local"), "desk-01.local");
  // When no usable character is left the name becomes "unknown", so the log path still has a file
  // name.
  EXPECT_EQ(logHostName("ÅÄÖ"), "unknown");
  EXPECT_EQ(logHostName("  "), "unknown");
  EXPECT_EQ(logPath("/r/", "Ann's Mac"), "/r/_Vel/logs/Ann-s-Mac.log");

  // Two spaces separate the time, the user at the host, and the message.
  EXPECT_EQ(logLine("2026-01-02T03:04:05.006Z", "ann", "desk", "Set up /r/Lee — wrote client.json"),
            "2026-01-02T03:04:05.006Z  ann@desk  Set up /r/Lee — wrote client.json");
  // A folder name from a shared drive cannot start a forged line of its own.
  EXPECT_EQ(logLine("t", "ann", "desk", "Set up /r/Lee\n2026-01-01T00:00:00.000Z  eve@x  Archived\r\x01"),
            "t  ann@desk  Set up /r/Lee\\n2026-01-01T00:00:00.000Z  eve@x  Archived\\r\\x01");

  EXPECT_EQ(appendLogText("", "one"), "one\n");
  // Blank lines and carriage returns are dropped from the old text as well, so every line ends in
  // a single newline.
  EXPECT_EQ(appendLogText("a\n\n  \nb\r\n", "c"), "a\nb\nc\n");
  std::string full;
  for (int i = 0; i < 2000; ++i) full += "line " + std::to_string(i) + "\n";
  const std::string after = appendLogText(full, "new");
  EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 2000);
  EXPECT_TRUE(after.starts_with("line 1\n"));
  EXPECT_TRUE(after.ends_with("line 1999\nnew\n"));
}

}  // namespace
}  // namespace vel::practice
