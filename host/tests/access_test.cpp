// The access table per window, scope matching and the file-system plug-in's
// confinement.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "access/access.hpp"
#include "access/scope.hpp"
#include "fakes.hpp"
#include "plugins/fs_plugin.hpp"
#include "serve/serve.hpp"

namespace vel::host {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kAllWindows{"main",   "calculators",       "handrail",        "help-guide",    "notes",
                                           "search", "training-diagrams", "training-editor", "training-guide"};

bool allowed(const std::string& key, const std::string& window) {
  return check_access(access_table(), key, window, true).allowed;
}

TEST(AccessTable, HasTheResolvedShape) {
  const AccessTable& t = access_table();
  // With plugin:fs|lstat for the main window's plan files and plugin:fs|create_practice_folder.
  EXPECT_EQ(t.allowed.size(), 127u);
  EXPECT_TRUE(t.denied.empty());
  EXPECT_EQ(t.scopes.size(), 35u);
  EXPECT_EQ(t.scopes.begin()->first, 1u);
  EXPECT_EQ(t.scopes.rbegin()->first, 35u);
  ASSERT_EQ(t.globalScopes.count("fs"), 1u);
  EXPECT_EQ(t.globalScopes.at("fs").allow.size(), 15u);
  // Grants that occur more than once for the main window.
  auto count = [&](const std::string& key) {
    size_t n = 0;
    for (const auto& g : t.allowed.at(key)) n += g.window == "main";
    return n;
  };
  EXPECT_EQ(count("plugin:event|listen"), 2u);
  EXPECT_EQ(count("plugin:dialog|message"), 3u);
  EXPECT_EQ(count("plugin:dialog|open"), 2u);
  EXPECT_EQ(count("plugin:fs|read_text_file_lines_next"), 2u);
  EXPECT_EQ(count("plugin:fs|read_text_file"), 2u);
  EXPECT_EQ(count("plugin:http|fetch"), 2u);
  EXPECT_EQ(count("plugin:fs|read_text_file_lines"), 1u);
  // Scope ids follow the resolution order: CRM egress 1-5, openers 6, main's files 7-16, HTTP 17-21.
  auto scopeIds = [&](const std::string& key, const std::string& window) {
    std::vector<uint64_t> ids;
    for (const auto& g : t.allowed.at(key))
      if (g.window == window && g.scopeId) ids.push_back(*g.scopeId);
    return ids;
  };
  EXPECT_EQ(scopeIds("plugin:http|fetch", "main"), (std::vector<uint64_t>{1, 17}));
  EXPECT_EQ(scopeIds("plugin:opener|open_url", "main"), (std::vector<uint64_t>{6}));
  EXPECT_EQ(scopeIds("plugin:fs|write_text_file", "main"), (std::vector<uint64_t>{7}));
  EXPECT_EQ(scopeIds("plugin:fs|exists", "main"), (std::vector<uint64_t>{16}));
  EXPECT_EQ(scopeIds("plugin:fs|read_dir", "training-editor"), (std::vector<uint64_t>{22, 30}));
  EXPECT_EQ(scopeIds("plugin:fs|stat", "training-editor"), (std::vector<uint64_t>{29}));
  EXPECT_EQ(scopeIds("plugin:fs|mkdir", "training-editor"), (std::vector<uint64_t>{28, 35}));
}

TEST(AccessTable, WhichWindowMayCallWhat) {
  struct Case {
    const char* key;
    std::vector<std::string> windows;  // exactly these may call it
  };
  const std::vector<std::string> popOutsButGuide{"main",  "calculators", "handrail",          "help-guide",
                                                 "notes", "search",      "training-diagrams", "training-editor"};
  const Case cases[] = {
      {"plugin:window|close", kAllWindows},
      {"plugin:fs|lstat", {"main"}},
      {"plugin:fs|create_practice_folder", {"main"}},
      {"plugin:fs|read_folder", {"main"}},
      {"plugin:fs|read_folders", {"main"}},
      {"plugin:window|title", kAllWindows},
      {"plugin:window|is_maximized", kAllWindows},
      {"plugin:window|set_focus", popOutsButGuide},
      {"plugin:event|listen", kAllWindows},
      {"plugin:event|emit_to", kAllWindows},
      {"plugin:event|emit", {"main"}},
      {"plugin:event|unlisten", {"main"}},
      {"plugin:path|join", {"main", "training-editor"}},
      {"plugin:fs|read_text_file", {"main", "training-editor"}},
      {"plugin:fs|write_file", {"main", "training-editor"}},
      {"plugin:fs|read_file", {"main"}},
      {"plugin:fs|rename", {"main"}},
      {"plugin:dialog|open", {"main"}},
      {"plugin:http|fetch", {"main"}},
      {"plugin:opener|open_url", {"main"}},
      {"plugin:opener|reveal_item_in_dir", {"main"}},
      {"plugin:window-state|save_window_state", {"main"}},
      {"plugin:webview|create_webview_window", {"main"}},
      {"plugin:app|version", {"main"}},
      {"plugin:menu|popup", {"main"}},
      {"plugin:tray|new", {"main"}},
      {"plugin:resources|close", {"main"}},
      // No window may show, hide, move or resize a window.
      {"plugin:window|show", {}},
      {"plugin:window|hide", {}},
      {"plugin:window|set_size", {}},
      {"plugin:window|set_position", {}},
      {"plugin:window|maximize", {}},
      {"plugin:window|set_title", {}},
      {"plugin:window|create", {}},
      {"plugin:fs|copy_file", {}},
  };
  for (const Case& c : cases)
    for (const std::string& w : kAllWindows) {
      bool expected = std::find(c.windows.begin(), c.windows.end(), w) != c.windows.end();
      EXPECT_EQ(allowed(c.key, w), expected) << c.key << " from " << w;
    }
  // A page not served from the embedded assets gets nothing, and an unknown label nothing.
  EXPECT_FALSE(check_access(access_table(), "plugin:window|title", "main", false).allowed);
  EXPECT_FALSE(allowed("plugin:window|title", "settings"));
  EXPECT_FALSE(allowed("plugin:window|title", "Main"));
  EXPECT_EQ(not_allowed_message("plugin:http|fetch"), "Command plugin:http|fetch not allowed by ACL");
}

TEST(ScopeMatching, GlobsOverPathComponents) {
  struct Case {
    const char* pattern;
    const char* path;
    bool match;
  };
  const Case cases[] = {
      {"/a/**", "/a/b", true},
      {"/a/**", "/a/b/c/d.txt", true},
      {"/a/**", "/a", false},
      {"/a", "/a", true},
      {"/a", "/a/b", false},
      {"/a/**", "/ab/c", false},
      {"/a/*.json", "/a/x.json", true},
      {"/a/*.json", "/a/b/x.json", false},
      {"/a/**/x.json", "/a/x.json", true},
      {"/a/**/x.json", "/a/b/c/x.json", true},
      {"/a/f.json.tmp-*", "/a/f.json.tmp-1a2b3c4d", true},
      {"/a/f.json.tmp-*", "/a/g.json.tmp-1a2b3c4d", false},
      {"/a/**", "relative/a/b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(glob_match_path(c.pattern, c.path), c.match) << c.pattern << " " << c.path;
}

class FileScopes : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("vel-scope-" + std::to_string(getpid()));
    fs::remove_all(root_);
    vars_.appData = (root_ / "config/local.velmoor.desktop").string();
    vars_.appLocalData = (root_ / "data/local.velmoor.desktop").string();
    vars_.appCache = (root_ / "cache").string();
    vars_.appLog = (root_ / "data/local.velmoor.desktop/logs").string();
    vars_.home = (root_ / "home").string();
    for (const char* d :
         {"config/local.velmoor.desktop/training-courses/images", "config/local.velmoor.desktop/training-series",
          "config/local.velmoor.desktop/crm-credentials", "data/local.velmoor.desktop/webkit", "home/Documents",
          "outside"})
      fs::create_directories(root_ / d);
    write(root_ / "config/local.velmoor.desktop/crm-credentials/wealthbox.json", "secret");
    write(root_ / "config/local.velmoor.desktop/training-courses/images/a.png", "png");
    write(root_ / "home/Documents/plan.velplan.json", "{}");
    write(root_ / "outside/secret.txt", "secret");
    // A link inside the course folder that leads out of it.
    fs::create_symlink(root_ / "outside", root_ / "config/local.velmoor.desktop/training-courses/escape");
  }
  void TearDown() override { fs::remove_all(root_); }

  static void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

  Json run(const std::string& window, const std::string& command, const Json& args,
           const CommandScope* runtime = nullptr) {
    AccessDecision d = check_access(access_table(), "plugin:fs|" + command, window, true);
    if (!d.allowed) return Json{{"refused", not_allowed_message("plugin:fs|" + command)}};
    std::vector<const CommandScope*> scopes = d.scopes;
    if (window == "main") {
      scopes.push_back(&access_table().globalScopes.at("fs"));
      if (runtime) scopes.push_back(runtime);
    }
    try {
      return Json{{"value", run_fs_command(command, args, scopes, vars_)}};
    } catch (const CommandError& e) { return Json{{"refused", e.what()}}; }
  }
  std::string p(const std::string& rel) const { return (root_ / rel).string(); }

  fs::path root_;
  ScopeVariables vars_;
};

TEST_F(FileScopes, EachWindowReachesOnlyItsFolders) {
  const std::string app = "config/local.velmoor.desktop/";
  struct Case {
    const char* window;
    const char* command;
    std::string path;
    bool admitted;
  };
  const Case cases[] = {
      {"main", "read_text_file", p(app + "crm-credentials/wealthbox.json"), true},
      {"main", "write_text_file", p(app + "working.velplan.json"), true},
      {"main", "exists", p("data/local.velmoor.desktop/.cookies"), true},
      // Least privilege: nothing outside the application's folders until the user picks it.
      {"main", "read_text_file", p("home/Documents/plan.velplan.json"), false},
      {"main", "read_text_file", p("outside/secret.txt"), false},
      {"main", "read_text_file", "/etc/passwd", false},
      {"main", "read_text_file", p(app + "../../outside/secret.txt"), false},
      {"main", "read_text_file", p(app + "training-courses/escape/secret.txt"), false},
      // The web view's own data (local storage) is denied whatever else admits it.
      {"main", "write_text_file", p("data/local.velmoor.desktop/webkit/x"), false},
      {"main", "read_text_file", "relative/path.json", false},
      // The course editor keeps to the course and series folders: no credentials.
      {"training-editor", "write_text_file", p(app + "training-courses/lesson.json"), true},
      {"training-editor", "write_text_file", p(app + "training-series/series.json"), true},
      {"training-editor", "read_dir", p(app + "training-courses"), true},
      // A development build's voice samples are kept under the course clips, within reach.
      {"training-editor", "mkdir", p(app + "training-courses/audio"), true},
      {"training-editor", "mkdir", p(app + "training-courses/audio/voice-samples"), true},
      {"training-editor", "write_text_file", p(app + "training-courses/audio/voice-samples/marin.mp3"), true},
      {"training-editor", "mkdir", p(app + "training-voice-samples"), false},
      {"training-editor", "read_text_file", p(app + "crm-credentials/wealthbox.json"), false},
      {"training-editor", "read_text_file", p(app + "working.velplan.json"), false},
      {"training-editor", "read_text_file", p(app + "training-courses/escape/secret.txt"), false},
      {"training-editor", "read_text_file", p(app + "training-courses/../crm-credentials/wealthbox.json"), false},
      {"training-editor", "stat", p(app + "training-series/series.json"), false},  // no stat scope for series
  };
  for (const Case& c : cases) {
    Json args = std::string(c.command) == "write_text_file" ? Json{{"path", c.path}, {"contents", "x"}}
                                                            : Json{{"path", c.path}};
    Json out = run(c.window, c.command, args);
    if (c.admitted) {
      EXPECT_TRUE(out.contains("value")) << c.window << " " << c.command << " " << c.path << " " << out.dump();
    } else {
      ASSERT_TRUE(out.contains("refused")) << c.window << " " << c.command << " " << c.path;
      EXPECT_EQ(out["refused"], "forbidden path: " + c.path);
    }
  }
  // A refused write leaves nothing behind.
  EXPECT_FALSE(fs::exists(p("data/local.velmoor.desktop/webkit/x")));
  // Pop-outs other than the course editor never reach the file system at all.
  EXPECT_EQ(run("notes", "read_text_file", Json{{"path", p(app + "working.velplan.json")}})["refused"],
            "Command plugin:fs|read_text_file not allowed by ACL");
}

TEST_F(FileScopes, MalformedArgumentsAreRefusedWithASentenceAndChangeNothing) {
  const std::string target = p("config/local.velmoor.desktop/new.json");
  struct Case {
    const char* command;
    Json args;
    const char* fragment;
  };
  const Case cases[] = {
      {"write_text_file", Json::object(), "missing its argument path"},
      {"write_text_file", {{"path", 5}, {"contents", "x"}}, "argument path"},
      {"write_text_file", {{"path", target}}, "missing its argument contents"},
      {"write_file", {{"path", target}, {"data", {1, 300}}}, "argument data"},
      {"write_file", {{"path", target}, {"data", "AQI="}}, "argument data"},
      {"write_file", {{"path", target}, {"dataBase64", "AQI"}}, "argument dataBase64"},
      {"write_file", {{"path", target}, {"dataBase64", {1, 2}}}, "argument dataBase64"},
      {"rename", {{"oldPath", target}}, "missing its argument newPath"},
      {"mkdir", {{"path", target}, {"recursive", "yes"}}, "argument recursive"},
      {"read_text_file", Json::array({target}), "missing its argument path"},
  };
  for (const Case& c : cases) {
    Json out = run("main", c.command, c.args);
    ASSERT_TRUE(out.contains("refused")) << c.command << " " << c.args.dump();
    EXPECT_NE(out["refused"].get<std::string>().find(c.fragment), std::string::npos) << out.dump();
    EXPECT_FALSE(fs::exists(target)) << c.command << " " << c.args.dump();
  }
}

TEST_F(FileScopes, WritesReplaceTheFileAndAppendsKeepWhatWasThere) {
  const std::string target = p("config/local.velmoor.desktop/working.velplan.json");
  auto contents = [&] {
    std::ifstream in(target, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  ASSERT_TRUE(run("main", "write_text_file", {{"path", target}, {"contents", "first, longer"}}).contains("value"));
  ASSERT_TRUE(run("main", "write_text_file", {{"path", target}, {"contents", "plan"}}).contains("value"));
  EXPECT_EQ(contents(), "plan");
  ASSERT_TRUE(run("main", "write_file", {{"path", target}, {"data", {33, 10}}, {"append", true}}).contains("value"));
  EXPECT_EQ(contents(), "plan!\n");
  // Bytes as base64 text, as the page sends them.
  ASSERT_TRUE(run("main", "write_file", {{"path", target}, {"dataBase64", "AP8K"}}).contains("value"));
  EXPECT_EQ(contents(), std::string("\0\xff\n", 3));

  // A folder that is not there: the page hears why, and nothing is created.
  const std::string missing = p("config/local.velmoor.desktop/no-such-folder/x.json");
  Json out = run("main", "write_text_file", {{"path", missing}, {"contents", "x"}, {"append", true}});
  ASSERT_TRUE(out.contains("refused")) << out.dump();
  EXPECT_EQ(out["refused"], "failed to write file at path: " + missing + " with error: No such file or directory");
  EXPECT_FALSE(fs::exists(p("config/local.velmoor.desktop/no-such-folder")));

  // A stored token is written owner-only, also over the wider file a test left above.
  const std::string token = p("config/local.velmoor.desktop/crm-credentials/wealthbox.json");
  fs::permissions(token,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  ASSERT_TRUE(
      run("main", "write_text_file", {{"path", token}, {"contents", "{}"}, {"ownerOnly", true}}).contains("value"));
  EXPECT_EQ(fs::status(token).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A link inside an allowed folder to a file outside every scope, whether that file
// exists or not yet (a dangling link the scope check cannot resolve), and a path
// through a linked folder: every write is refused and nothing outside is created or
// changed.
TEST_F(FileScopes, WritesNeverFollowALinkOutOfTheScope) {
  const std::string app = p("config/local.velmoor.desktop/");
  fs::create_symlink(p("outside/created.txt"), app + "dangling.json");
  fs::create_symlink(p("outside/secret.txt"), app + "pointing.json");
  for (const std::string& path :
       {app + "dangling.json", app + "pointing.json", app + "training-courses/escape/created.txt"}) {
    for (const bool append : {false, true}) {
      const Json text{{"path", path}, {"contents", "x"}, {"append", append}};
      const Json bytes{{"path", path}, {"data", {120}}, {"append", append}};
      EXPECT_TRUE(run("main", "write_text_file", text).contains("refused")) << path << " " << append;
      EXPECT_TRUE(run("main", "write_file", bytes).contains("refused")) << path << " " << append;
    }
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(p("outside/created.txt"))));
  std::ifstream secret(p("outside/secret.txt"));
  std::string kept((std::istreambuf_iterator<char>(secret)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "secret");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(app + "dangling.json")));
}

TEST_F(FileScopes, PickedFilesAndFoldersBecomeReachableAndPersist) {
  const std::string stateFile = p("config/local.velmoor.desktop/.file-access.json");
  {
    RuntimeScope runtime(stateFile);
    runtime.allowFile(p("home/Documents/plan.velplan.json"));
    runtime.allowFolder(p("home/Clients"));
  }
  RuntimeScope reloaded(stateFile);
  CommandScope picked = reloaded.snapshot();
  auto admitted = [&](const std::string& path) {
    return run("main", "exists", Json{{"path", path}}, &picked).contains("value");
  };
  EXPECT_TRUE(admitted(p("home/Documents/plan.velplan.json")));
  EXPECT_TRUE(admitted(p("home/Documents/plan.velplan.json.tmp-0a1b2c3d")));
  EXPECT_TRUE(admitted(p("home/Documents/plan.velplan.json.lock")));
  EXPECT_TRUE(admitted(p("home/Clients/Smith/client.json")));
  EXPECT_FALSE(admitted(p("home/Documents/other.velplan.json")));
  EXPECT_FALSE(admitted(p("home/Clients/../Documents/other.velplan.json")));
  // Picks never widen what a pop-out reaches.
  EXPECT_TRUE(run("training-editor", "exists", Json{{"path", p("home/Documents/plan.velplan.json")}}, &picked)
                  .contains("refused"));
}

TEST_F(FileScopes, CourseMediaServesOnlyItsTwoFolders) {
  auto get = [&](const std::string& path) {
    platform::SchemeRequest r;
    r.path = path;
    return serve_course_media(r, vars_);
  };
  auto ok = get(p("config/local.velmoor.desktop/training-courses/images/a.png"));
  EXPECT_TRUE(ok.error.empty());
  EXPECT_EQ(ok.body, "png");
  EXPECT_EQ(ok.contentType, "image/png");
  for (const std::string& bad :
       {p("config/local.velmoor.desktop/crm-credentials/wealthbox.json"),
        p("config/local.velmoor.desktop/training-courses/images/../../crm-credentials/wealthbox.json"),
        p("config/local.velmoor.desktop/training-courses/images/%2e%2e/%2e%2e/crm-credentials/wealthbox.json"),
        p("config/local.velmoor.desktop/training-courses/escape/secret.txt"), std::string("/etc/passwd")}) {
    auto refused = get(bad);
    EXPECT_FALSE(refused.error.empty()) << bad;
    EXPECT_TRUE(refused.body.empty()) << bad;
  }
}

// An installed App Course keeps its pictures and clips in its own id@version folder
// beside its text, and the voice samples of a development build sit under the clips:
// both are served; the course text, an install still being written and a folder
// name that tries to climb out are not.
TEST_F(FileScopes, CourseMediaServesAppCourseFilesAndVoiceSamples) {
  const std::string courses = "config/local.velmoor.desktop/training-courses/";
  for (const char* d : {"supplemental/assets/retire-101@2/images", "supplemental/assets/retire-101@2/audio",
                        "supplemental/.incoming-retire-101@3/assets/images", "audio/voice-samples"})
    fs::create_directories(root_ / (courses + d));
  write(root_ / (courses + "supplemental/assets/retire-101@2/images/chart.png"), "app png");
  write(root_ / (courses + "supplemental/assets/retire-101@2/audio/step-1.mp3"), "app mp3");
  write(root_ / (courses + "supplemental/retire-101@2.md"), "# course text");
  write(root_ / (courses + "supplemental/installed.json"), "[]");
  write(root_ / (courses + "supplemental/.incoming-retire-101@3/assets/images/new.png"), "incoming");
  write(root_ / (courses + "audio/voice-samples/marin.mp3"), "sample");
  auto get = [&](const std::string& rel) {
    platform::SchemeRequest r;
    r.path = p(courses + rel);
    return serve_course_media(r, vars_);
  };
  const struct {
    const char* rel;
    const char* body;
    const char* type;
  } served[] = {
      {"supplemental/assets/retire-101@2/images/chart.png", "app png", "image/png"},
      {"supplemental/assets/retire-101@2/audio/step-1.mp3", "app mp3", "audio/mpeg"},
      // The page encodes every path segment, "@" included.
      {"supplemental/assets/retire-101%402/images/chart.png", "app png", "image/png"},
      {"audio/voice-samples/marin.mp3", "sample", "audio/mpeg"},
  };
  for (const auto& c : served) {
    auto res = get(c.rel);
    EXPECT_TRUE(res.error.empty()) << c.rel << ": " << res.error;
    EXPECT_EQ(res.body, c.body) << c.rel;
    EXPECT_EQ(res.contentType, c.type) << c.rel;
  }
  for (const char* bad :
       {"supplemental/retire-101@2.md", "supplemental/installed.json",
        "supplemental/.incoming-retire-101@3/assets/images/new.png", "supplemental/assets/retire-101@2/chart.png",
        "supplemental/assets/retire-101@2/images/../../../../crm-credentials/wealthbox.json",
        "supplemental/assets/%2e%2e/%2e%2e/crm-credentials/wealthbox.json"}) {
    auto refused = get(bad);
    EXPECT_FALSE(refused.error.empty()) << bad;
    EXPECT_TRUE(refused.body.empty()) << bad;
  }
}

// The catalog's one-call folder read: what read_dir lists, plus the stat and text of the
// wanted plain files; nothing through a link, nothing outside what the user picked.
TEST_F(FileScopes, ReadFolderAnswersTheListingAndTheWantedFilesOfAPickedFolder) {
  const fs::path clients = root_ / "home/Clients";
  const fs::path smith = clients / "Smith";
  fs::create_directories(smith / "documents");
  write(smith / "client.json", R"({"version":1})");
  write(smith / "plan.velplan.json", "plan text");
  write(smith / "working.velplan.json", "working copy");
  write(smith / "notes.txt", "not wanted");
  fs::create_symlink(root_ / "outside/secret.txt", smith / "escape.velplan.json");
  fs::create_directory_symlink(root_ / "outside", clients / "Linked");
  RuntimeScope runtime(p("config/local.velmoor.desktop/.file-access.json"));
  runtime.allowFolder(clients.string());
  const CommandScope picked = runtime.snapshot();
  auto readFolder = [&](const std::string& window, const Json& args) {
    AccessDecision d = check_access(access_table(), "plugin:fs|read_folder", window, true);
    if (!d.allowed) return Json{{"refused", not_allowed_message("plugin:fs|read_folder")}};
    std::vector<const CommandScope*> scopes = d.scopes;
    scopes.push_back(&access_table().globalScopes.at("fs"));
    scopes.push_back(&picked);
    try {
      return Json{{"value", read_folder(args, scopes, picked, vars_)}};
    } catch (const CommandError& e) { return Json{{"refused", e.what()}}; }
  };
  const Json wanted{{"path", smith.string()},
                    {"names", {"client.json"}},
                    {"suffixes", {".velplan.json"}},
                    {"except", {"working.velplan.json"}}};
  Json out = readFolder("main", wanted);
  ASSERT_TRUE(out.contains("value")) << out.dump();
  // The listing is read_dir's, entry for entry.
  Json listed = run("main", "read_dir", Json{{"path", smith.string()}}, &picked)["value"];
  auto byName = [](Json list) {
    std::sort(list.begin(), list.end(), [](const Json& a, const Json& b) { return a["name"] < b["name"]; });
    return list;
  };
  EXPECT_EQ(byName(out["value"]["entries"]), byName(listed));
  std::map<std::string, Json> files;
  for (const Json& f : out["value"]["files"]) files[f["name"].get<std::string>()] = f;
  // The working copy, other files and the link are not read.
  ASSERT_EQ(files.size(), 2u) << out.dump();
  EXPECT_EQ(files["client.json"]["text"], R"({"version":1})");
  EXPECT_EQ(files["plan.velplan.json"]["text"], "plan text");
  // Size and time as stat gives them, so the page's stat cache compares like with like.
  Json stat = run("main", "stat", Json{{"path", (smith / "plan.velplan.json").string()}}, &picked)["value"];
  EXPECT_EQ(files["plan.velplan.json"]["size"], stat["size"]);
  EXPECT_EQ(files["plan.velplan.json"]["mtime"], stat["mtime"]);

  // A file whose time and size the page already knows comes without its text; a changed one with it.
  Json known = wanted;
  known["known"] = Json{{"plan.velplan.json", {{"mtime", stat["mtime"]}, {"size", stat["size"]}}},
                        {"client.json", {{"mtime", stat["mtime"]}, {"size", 999}}}};
  files.clear();
  const Json second = readFolder("main", known);
  ASSERT_TRUE(second.contains("value")) << second.dump();
  for (const Json& f : second["value"]["files"]) files[f["name"].get<std::string>()] = f;
  EXPECT_FALSE(files["plan.velplan.json"].contains("text"));
  EXPECT_EQ(files["plan.velplan.json"]["size"], stat["size"]);
  EXPECT_EQ(files["client.json"]["text"], R"({"version":1})");

  // Refused: a folder reached through a link out of the pick, the application's own
  // folders (which the other file commands reach), anything before it is picked, a
  // pop-out, and malformed arguments.
  const std::string appFolder = p("config/local.velmoor.desktop/training-courses");
  struct Case {
    const char* window;
    Json args;
    std::string refusal;
  };
  const Case refused[] = {
      {"main",
       {{"path", (clients / "Linked").string()}, {"names", Json::array()}, {"suffixes", Json::array()}},
       "forbidden path: " + (clients / "Linked").string()},
      {"main",
       {{"path", appFolder}, {"names", Json::array()}, {"suffixes", Json::array()}},
       "forbidden path: " + appFolder},
      {"main",
       {{"path", p("home/Documents")}, {"names", Json::array()}, {"suffixes", Json::array()}},
       "forbidden path: " + p("home/Documents")},
      {"notes", wanted, "Command plugin:fs|read_folder not allowed by ACL"},
  };
  for (const Case& c : refused) EXPECT_EQ(readFolder(c.window, c.args)["refused"], c.refusal) << c.args.dump();
  EXPECT_TRUE(run("main", "read_dir", Json{{"path", appFolder}}).contains("value"));
  for (const Json& bad : {Json{{"path", smith.string()}, {"suffixes", Json::array()}},
                          Json{{"path", smith.string()}, {"names", "client.json"}, {"suffixes", Json::array()}},
                          Json{{"path", smith.string()},
                               {"names", Json::array()},
                               {"suffixes", Json::array()},
                               {"known", Json::array()}}}) {
    Json refusal = readFolder("main", bad);
    ASSERT_TRUE(refusal.contains("refused")) << bad.dump();
    EXPECT_NE(refusal["refused"].get<std::string>().find("argument"), std::string::npos) << refusal.dump();
  }
}

// The batch read answers each folder as read_folder answers it alone; a folder refused
// or gone answers with its own error and refuses no other.
TEST_F(FileScopes, ReadFoldersAnswersEachFolderAsReadFolderDoesAlone) {
  const fs::path clients = root_ / "home/Clients";
  for (const char* name : {"Ames", "Lee"}) {
    fs::create_directories(clients / name);
    write(clients / name / "client.json", std::string(R"({"id":")") + name + "\"}");
    write(clients / name / "a.velplan.json", std::string("plan of ") + name);
  }
  fs::create_directory_symlink(root_ / "outside", clients / "Linked");
  RuntimeScope runtime(p("config/local.velmoor.desktop/.file-access.json"));
  runtime.allowFolder(clients.string());
  const CommandScope picked = runtime.snapshot();
  AccessDecision d = check_access(access_table(), "plugin:fs|read_folders", "main", true);
  ASSERT_TRUE(d.allowed);
  EXPECT_FALSE(check_access(access_table(), "plugin:fs|read_folders", "notes", true).allowed);
  std::vector<const CommandScope*> scopes = d.scopes;
  scopes.push_back(&access_table().globalScopes.at("fs"));
  scopes.push_back(&picked);

  const std::string ames = (clients / "Ames").string(), lee = (clients / "Lee").string();
  const std::string linked = (clients / "Linked").string(), gone = (clients / "Gone").string();
  const std::string leePlan = (clients / "Lee" / "a.velplan.json").string();
  const Json stat = run("main", "stat", Json{{"path", leePlan}}, &picked)["value"];
  const Json leeKnown{{"a.velplan.json", {{"mtime", stat["mtime"]}, {"size", stat["size"]}}}};
  Json args{{"names", {"client.json"}}, {"suffixes", {".velplan.json"}}, {"except", Json::array()}};
  args["folders"] = Json::array({Json{{"path", ames}}, Json{{"path", linked}}, Json{{"path", p("home/Documents")}},
                                 Json{{"path", gone}}, Json{{"path", lee}, {"known", leeKnown}}});
  const Json out = read_folders(args, scopes, picked, vars_);
  ASSERT_EQ(out.size(), 5u) << out.dump();

  // The folders read are answered entry for entry as read_folder answers each alone.
  auto alone = [&](const std::string& path, const Json& known) {
    Json one = args;
    one.erase("folders");
    one["path"] = path;
    one["known"] = known;
    return read_folder(one, scopes, picked, vars_);
  };
  EXPECT_EQ(out[0], alone(ames, nullptr));
  EXPECT_EQ(out[4], alone(lee, leeKnown));
  // The known plan comes without its text, the unknown one with it.
  auto file = [](const Json& answer, const std::string& name) {
    for (const Json& f : answer["files"])
      if (f["name"] == name) return f;
    return Json();
  };
  EXPECT_EQ(file(out[0], "a.velplan.json")["text"], "plan of Ames");
  EXPECT_FALSE(file(out[4], "a.velplan.json").contains("text"));
  EXPECT_EQ(file(out[4], "a.velplan.json")["size"], stat["size"]);
  EXPECT_EQ(file(out[4], "client.json")["text"], R"({"id":"Lee"})");
  // Refused alone: a folder reached through a link out of the pick, one outside it, and
  // one gone since the practice folder was listed.
  EXPECT_EQ(out[1], (Json{{"error", "forbidden path: " + linked}}));
  EXPECT_EQ(out[2], (Json{{"error", "forbidden path: " + p("home/Documents")}}));
  ASSERT_TRUE(out[3].contains("error")) << out[3].dump();
  EXPECT_EQ(out[3]["error"].get<std::string>().rfind("failed to read directory at path: " + gone, 0), 0u) << out[3];
  EXPECT_EQ(read_folders(Json{{"names", Json::array()}, {"suffixes", Json::array()}, {"folders", Json::array()}},
                         scopes, picked, vars_),
            Json::array());

  // Malformed arguments refuse the whole call before anything is read.
  auto with = [&](const Json& folders) {
    Json bad = args;
    bad["folders"] = folders;
    return bad;
  };
  Json noFolders = args;
  noFolders.erase("folders");
  Json noNames = args;
  noNames.erase("names");
  for (const Json& bad : {noFolders, noNames, with(ames), with(Json::array({ames})),
                          with(Json::array({Json{{"path", ames}}, Json{{"known", leeKnown}}})),
                          with(Json::array({Json{{"path", lee}, {"known", Json::array()}}}))}) {
    try {
      read_folders(bad, scopes, picked, vars_);
      ADD_FAILURE() << "accepted " << bad.dump();
    } catch (const CommandError& e) {
      EXPECT_NE(std::string(e.what()).find("argument"), std::string::npos) << e.what();
    }
  }
}

// "Create this folder" on the first start: the host makes Vel_Clients in the home folder
// itself (the page may not reach the home folder), and refuses a link or a file there.
TEST(PracticeFolder, MadeInTheHomeFolderAndNeverThroughALink) {
  const fs::path home = fs::temp_directory_path() / ("vel-practice-home-" + std::to_string(getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  ScopeVariables vars;
  vars.home = home.string() + "/";
  const std::string made = create_practice_folder(vars);
  EXPECT_EQ(made, (home / "Vel_Clients").string());
  EXPECT_TRUE(fs::is_directory(made));
  std::ofstream(home / "Vel_Clients" / "kept.txt") << "x";
  EXPECT_EQ(create_practice_folder(vars), made);  // an existing folder is used as it is
  EXPECT_TRUE(fs::exists(home / "Vel_Clients" / "kept.txt"));

  fs::remove_all(home / "Vel_Clients");
  fs::create_directories(home / "elsewhere");
  fs::create_directory_symlink(home / "elsewhere", home / "Vel_Clients");
  EXPECT_THROW(create_practice_folder(vars), CommandError);
  fs::remove(home / "Vel_Clients");
  std::ofstream(home / "Vel_Clients") << "a file";
  EXPECT_THROW(create_practice_folder(vars), CommandError);
  EXPECT_THROW(create_practice_folder(ScopeVariables{}), CommandError);
  fs::remove_all(home);
}

TEST(UrlScopes, AllowListsAndOpeners) {
  const AccessTable& t = access_table();
  auto scopesOf = [&](const char* key) { return check_access(t, key, "main", true).scopes; };
  auto http = scopesOf("plugin:http|fetch");
  auto opener = scopesOf("plugin:opener|open_url");
  struct Case {
    const char* url;
    bool viaHttp;
    bool viaOpener;
  };
  const Case cases[] = {
      {"https://www.irs.gov/pub/irs-pdf/p590b.pdf?x=1", true, false},
      {"https://api.crmworkspace.com/v1/contacts", true, false},
      {"http://www.irs.gov/", false, false},
      {"https://www.irs.gov:8443/", false, false},
      {"https://evil.example/", false, false},
      {"https://www.irs.gov.evil.example/", false, false},
      {"https://user@www.irs.gov/", false, false},
      {"mailto:client@example.com", false, true},
      {"https://calendar.google.com/calendar/render?action=TEMPLATE", false, true},
      {"https://www.carescout.com/cost-of-care", false, true},
      {"https://www.carescout.com/cost-of-care/extra", false, false},
      {"https://www.carescout.com/", false, false},
      {"file:///etc/passwd", false, false},
      {"tel:+15551234567", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(url_admitted(c.url, http), c.viaHttp) << c.url;
    EXPECT_EQ(url_admitted(c.url, opener), c.viaOpener) << c.url;
  }
}

}  // namespace
}  // namespace vel::host
