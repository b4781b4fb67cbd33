// The host's own commands: names, argument errors, refusals and bodies.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "commands/catalog_check.hpp"
#include "commands/dispatcher.hpp"
#include "commands/tasks.hpp"
#include "fakes.hpp"

namespace vel::host {
namespace {

using testing::CaptureReply;
using testing::FakeWindow;

struct Outcome {
  bool handled;
  std::shared_ptr<CaptureReply> reply;
};

Outcome call(const std::string& name, const Json& args, platform::Window* window, TaskRunner* tasks = nullptr) {
  auto reply = std::make_shared<CaptureReply>();
  DispatchEnv env;
  env.tasks = tasks;
  bool handled = dispatch_command(name, args, window, reply, env);
  if (handled) { EXPECT_TRUE(reply->wait()) << name; }
  return {handled, reply};
}

TEST(HostCommands, RecognisesExactlyTheTwentyTwoNames) {
  EXPECT_EQ(command_names().size(), 22u);
  FakeWindow main("main");
  for (std::string_view n : command_names()) {
    std::string name(n);
    EXPECT_TRUE(call(name, Json::object(), &main).handled) << name;
    std::string upper = name;
    upper[0] = static_cast<char>(std::toupper(upper[0]));
    for (const std::string& variant : {upper, name + " ", " " + name, name + "\n", name + "\t"})
      EXPECT_FALSE(call(variant, Json::object(), &main).handled) << "[" << variant << "]";
  }
  for (const char* other : {"", "get_platform", "plugin:fs|read_file", "GET_PLATFORM_INFO", "show-main-window"})
    EXPECT_FALSE(call(other, Json::object(), &main).handled) << other;
}

// A window that shows a page from anywhere but the application's own scheme reaches
// none of the commands, whatever its label.
TEST(HostCommands, OnlyTheApplicationsOwnPagesCallThem) {
  TaskRunner tasks(1);
  for (const char* uri : {"https://evil.example/index.html", "vel://localhost.evil.example/index.html",
                          "http://localhost/index.html", "about:blank"}) {
    FakeWindow foreign("main", uri);
    for (std::string_view name : command_names()) {
      auto out = call(std::string(name), Json::object(), &foreign, &tasks);
      EXPECT_TRUE(out.handled) << name;
      EXPECT_EQ(out.reply->error, "Command " + std::string(name) + " is only for the application's own pages.")
          << name << " from " << uri;
    }
  }
}

TEST(HostCommands, DevelopmentCommandsReadTheirArgumentsThenRefuse) {
  const std::string narration = "AI narration is only available in a local dev build.";
  const std::string lessons = "Editing built-in lessons is only available in a local dev build.";
  const std::string audio = "Editing built-in lesson audio is only available in a local dev build.";
  const std::string images = "Editing built-in lesson images is only available in a local dev build.";
  struct Case {
    const char* name;
    Json args;
    std::string expected;  // the exact sentence, or a fragment of the argument error
    bool argumentError;
  };
  const Case cases[] = {
      {"dev_save_openai_api_key", {{"apiKey", "sk"}}, narration, false},
      {"dev_write_source_file",
       {{"path", "a"}, {"content", "b"}},
       "Editing source files is only available in a local dev build.",
       false},
      {"dev_write_lesson_file", {{"filename", "a"}, {"content", "b"}}, lessons, false},
      {"dev_delete_lesson_file", {{"filename", "a"}}, lessons, false},
      {"dev_write_lesson_audio_file", {{"filename", "a"}, {"bytes", {1, 2, 255}}}, audio, false},
      {"dev_delete_lesson_audio_file", {{"filename", "a"}}, audio, false},
      {"dev_write_pronunciation_catalog",
       {{"content", "x"}},
       "Editing the pronunciation catalog is only available in a local dev build.",
       false},
      {"dev_read_source_file",
       {{"path", "src/main.tsx"}},
       "Reading source files is only available in a local dev build.",
       false},
      {"dev_list_lesson_audio_files", Json::object(), audio, false},
      {"dev_list_lesson_image_files", Json::object(), images, false},
      {"dev_write_lesson_image_file", {{"filename", "a.png"}, {"bytes", Json::array()}}, images, false},
      {"dev_delete_lesson_image_file", {{"filename", "a.png"}}, images, false},
      {"dev_has_openai_api_key", Json::object(), narration, false},
      {"dev_generate_tts_audio", {{"text", "t"}, {"voice", "v"}, {"instructions", nullptr}}, narration, false},
      {"dev_validate_openai_api_key", {{"apiKey", "k"}}, narration, false},
      // Argument errors come first, in the order of the arguments.
      {"dev_write_lesson_file", {{"content", "b"}}, "missing its argument filename", true},
      {"dev_write_lesson_file", {{"filename", "a"}}, "missing its argument content", true},
      {"dev_write_lesson_file", {{"filename", 7}, {"content", "b"}}, "argument filename", true},
      {"dev_write_source_file", {{"path", nullptr}, {"content", "b"}}, "missing its argument path", true},
      {"dev_write_lesson_audio_file", {{"filename", "a"}, {"bytes", {1, 256}}}, "argument bytes", true},
      {"dev_write_lesson_audio_file", {{"filename", "a"}, {"bytes", {1, -1}}}, "argument bytes", true},
      {"dev_write_lesson_audio_file", {{"filename", "a"}, {"bytes", {1.5}}}, "argument bytes", true},
      {"dev_write_lesson_audio_file", {{"filename", "a"}, {"bytes", "AQI="}}, "argument bytes", true},
      {"dev_generate_tts_audio", {{"text", "t"}, {"voice", "v"}, {"instructions", 3}}, "argument instructions", true},
      {"dev_generate_tts_audio", {{"voice", "v"}}, "missing its argument text", true},
      {"dev_save_openai_api_key", Json::array({"sk"}), "missing its argument apiKey", true},
  };
  FakeWindow editor("training-editor");
  TaskRunner tasks(2);
  for (const Case& c : cases) {
    auto out = call(c.name, c.args, &editor, &tasks);
    ASSERT_TRUE(out.handled) << c.name;
    ASSERT_TRUE(out.reply->error) << c.name << " " << c.args.dump();
    if (c.argumentError) {
      EXPECT_NE(out.reply->error->find(c.expected), std::string::npos) << *out.reply->error;
      EXPECT_EQ(out.reply->error->find("dev build"), std::string::npos) << *out.reply->error;
    } else {
      EXPECT_EQ(*out.reply->error, c.expected) << c.name;
    }
  }
}

// With the switch on, the Course Editor's catalog replaces the source tree's file, once
// the core reads it as a catalog; anything else leaves the file as it was.
TEST(HostCommands, PronunciationCatalogWriteNeedsTheSwitchTheEditorAndAReadableCatalog) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vel-catalog-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "pronunciations.json";
  const std::string before = "[\n  {\n    \"text\": \"RMD\",\n    \"mode\": \"spell-out\"\n  }\n]\n";
  std::ofstream(file) << before;
  const auto contents = [&] {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  DispatchEnv on;
  on.developmentBuild = true;
  on.pronunciationCatalogPath = file.string();
  on.pronunciationCatalogReads = &pronunciation_catalog_reads;
  const auto write = [&](const DispatchEnv& env, platform::Window* window, const Json& args) {
    auto reply = std::make_shared<CaptureReply>();
    EXPECT_TRUE(dispatch_command("dev_write_pronunciation_catalog", args, window, reply, env));
    EXPECT_TRUE(reply->wait());
    return reply;
  };
  FakeWindow editor("training-editor"), main("main");

  const std::string after =
      "[\n  {\n    \"text\": \"IRMAA\",\n    \"mode\": \"phonetic\",\n    \"say\": \"Erma\"\n  }\n]\n";
  struct Refused {
    const char* why;
    const DispatchEnv* env;
    platform::Window* window;
    Json args;
    std::string error;  // a fragment of the rejection
  };
  DispatchEnv off = on;
  off.developmentBuild = false;
  DispatchEnv noFile = on;
  noFile.pronunciationCatalogPath.clear();
  const Refused refused[] = {
      {"switch off", &off, &editor, {{"content", after}}, "only available in a local dev build"},
      {"main window", &on, &main, {{"content", after}}, "Only the Course Editor window"},
      {"no catalog file", &noFile, &editor, {{"content", after}}, "no pronunciation catalog file"},
      {"missing content", &on, &editor, Json::object(), "missing its argument content"},
      {"not JSON", &on, &editor, {{"content", "[{\"text\": "}}, "not a list of pronunciation entries"},
      {"an object", &on, &editor, {{"content", "{\"text\": \"RMD\"}"}}, "not a list of pronunciation entries"},
      {"unknown mode", &on, &editor, {{"content", R"([{"text":"RMD","mode":"shout"}])"}}, "not a list"},
      {"entry without text", &on, &editor, {{"content", R"([{"mode":"spell-out"}])"}}, "not a list"},
      {"far too long", &on, &editor, {{"content", "[" + std::string(2u << 20, ' ') + "]"}}, "not a list"},
  };
  for (const Refused& r : refused) {
    auto reply = write(*r.env, r.window, r.args);
    ASSERT_TRUE(reply->error) << r.why;
    EXPECT_NE(reply->error->find(r.error), std::string::npos) << r.why << ": " << *reply->error;
    EXPECT_EQ(contents(), before) << r.why;
  }

  auto ok = write(on, &editor, {{"content", after}});
  ASSERT_TRUE(ok->value) << ok->error.value_or("");
  EXPECT_TRUE(ok->value->is_null());
  EXPECT_EQ(contents(), after);
  // An empty catalog is a catalog.
  EXPECT_TRUE(write(on, &editor, {{"content", "[]\n"}})->value);
  EXPECT_EQ(contents(), "[]\n");
  // Nothing but the file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

TEST(HostCommands, PlatformInfoIsTheBuildTargetsConstants) {
  FakeWindow notes("notes");
  auto out = call("get_platform_info", Json::object(), &notes);
  ASSERT_TRUE(out.reply->value);
  EXPECT_EQ(out.reply->value->dump(), R"({"os":"linux","arch":"x86_64","family":"unix"})");
}

TEST(HostCommands, ShowAndPrintActOnTheCallingWindow) {
  FakeWindow main("main"), notes("notes");
  auto shown = call("show_main_window", Json::object(), &notes);
  EXPECT_TRUE(shown.reply->value && shown.reply->value->is_null());
  EXPECT_EQ(notes.shown, 1);
  EXPECT_EQ(notes.focused, 1);
  EXPECT_EQ(main.shown, 0);
  auto printed = call("print_webview", Json::object(), &main);
  EXPECT_TRUE(printed.reply->value && printed.reply->value->is_null());
  EXPECT_EQ(main.printed, 1);
  // No calling window with a page: the call is refused with a sentence.
  EXPECT_TRUE(call("show_main_window", Json::object(), nullptr).reply->error);
}

TEST(HostCommands, LockIdentityDescribesThisProcess) {
  FakeWindow main("main");
  auto out = call("lock_identity", Json::object(), &main);
  ASSERT_TRUE(out.reply->value);
  const Json& id = *out.reply->value;
  std::vector<std::string> keys;
  for (auto& [k, v] : id.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"user", "host", "os", "pid", "pidStartedAt"}));
  EXPECT_EQ(id["pid"], getpid());
  EXPECT_EQ(id["os"], "linux");
  struct passwd* pw = getpwuid(geteuid());
  EXPECT_EQ(id["user"], pw ? pw->pw_name : "unknown");
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(id["host"], host);
  // This test process started moments ago.
  uint64_t started = id["pidStartedAt"].get<uint64_t>();
  uint64_t now = static_cast<uint64_t>(time(nullptr));
  EXPECT_LE(started, now + 1);
  EXPECT_GT(started + 3600, now);
}

TEST(HostCommands, LockHolderAliveComparesExecutableAndStartTime) {
  uint32_t self = static_cast<uint32_t>(getpid());
  uint64_t started = *process_start_time(self);
  EXPECT_TRUE(lock_holder_alive(self, std::nullopt));
  EXPECT_TRUE(lock_holder_alive(self, 0));
  EXPECT_TRUE(lock_holder_alive(self, started));
  // The same pid reused by a process that started at another time.
  EXPECT_FALSE(lock_holder_alive(self, started + 7));
  EXPECT_FALSE(lock_holder_alive(0, std::nullopt));
  EXPECT_FALSE(lock_holder_alive(4294967295u, std::nullopt));

  // A child running this same program is alive until it has ended.
  pid_t child = fork();
  if (child == 0) {
    pause();
    _exit(0);
  }
  ASSERT_GT(child, 0);
  EXPECT_TRUE(lock_holder_alive(static_cast<uint32_t>(child), process_start_time(child)));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_FALSE(lock_holder_alive(static_cast<uint32_t>(child), std::nullopt));

  // Another program under a live pid is not a holder of our lock.
  pid_t other = fork();
  if (other == 0) {
    execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(other, 0);
  for (int i = 0; i < 100 && lock_holder_alive(static_cast<uint32_t>(other), std::nullopt); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // until exec has replaced the image
  EXPECT_FALSE(lock_holder_alive(static_cast<uint32_t>(other), std::nullopt));
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
}

TEST(HostCommands, LockHolderAliveArguments) {
  FakeWindow main("main"), notes("notes");
  struct Case {
    Json args;
    platform::Window* window;
    std::optional<bool> answer;
    const char* error;
  };
  uint32_t self = static_cast<uint32_t>(getpid());
  const Case cases[] = {
      {{{"pid", self}}, &main, true, nullptr},
      {{{"pid", self}, {"startedAt", nullptr}}, &main, true, nullptr},
      {{{"pid", static_cast<double>(self)}}, &main, true, nullptr},
      {Json::object(), &main, std::nullopt, "missing its argument pid"},
      {{{"pid", -1}}, &main, std::nullopt, "argument pid"},
      {{{"pid", 4294967296.0}}, &main, std::nullopt, "argument pid"},
      {{{"pid", "12"}}, &main, std::nullopt, "argument pid"},
      {{{"pid", 1.5}}, &main, std::nullopt, "argument pid"},
      {{{"pid", self}, {"startedAt", "0"}}, &main, std::nullopt, "argument startedAt"},
      // Argument errors first; then pop-outs are refused.
      {{{"startedAt", 1}}, &notes, std::nullopt, "missing its argument pid"},
      {{{"pid", self}}, &notes, std::nullopt, "Only the main window"},
  };
  for (const Case& c : cases) {
    auto out = call("lock_holder_alive", c.args, c.window);
    if (c.answer) {
      ASSERT_TRUE(out.reply->value) << c.args.dump() << " " << out.reply->error.value_or("");
      EXPECT_EQ(*out.reply->value, *c.answer) << c.args.dump();
    } else {
      ASSERT_TRUE(out.reply->error) << c.args.dump();
      EXPECT_NE(out.reply->error->find(c.error), std::string::npos) << *out.reply->error;
    }
  }
}

TEST(HostCommands, TokenCountsMatchTheReferenceTokenizer) {
  // Expected counts computed once with js-tiktoken's o200k_base:
  // new Tiktoken(o200k_base).encode(text, 'all').length
  struct Case {
    std::string text;
    uint64_t tokens;
  };
  const Case cases[] = {
      {"", 0},
      {"Hello, world!", 4},
      {"Will the money last through retirement?", 7},
      {"Café crème brûlée, naïve façade — déjà vu.", 13},
      {"Straße in Zürich: Größe 5 µm", 10},
      {"Retire early 🎉🏖️ with family 👨‍👩‍👧‍👦!", 22},
      {"1234567890123456789", 7},
      {"$1,250,000.75 at 4.5% for 30 years", 18},
      {"a    b\t\t\tc\n\n\nd   \n  e", 10},
      {"   leading and trailing   ", 5},
      {"line one\r\nline two\r\n", 6},
      {"They'll say it's fine, but we've checked; I'd REALLY'VE doubted.", 17},
      {"退休计划 — 年金と社会保障", 8},
      {"<|endoftext|>", 1},
      {"Narration<|endofprompt|>then more<|endoftext|>", 6},
      {std::string(300, 'x'), 38},
      {"Roth conversions: 2026–2031, IRMAA tiers & RMDs at 73/75.", 25},
  };
  FakeWindow main("main"), editor("training-editor");
  for (const Case& c : cases) {
    auto out = call("dev_count_tts_tokens", Json{{"text", c.text}}, &main);
    ASSERT_TRUE(out.reply->value) << c.text << " " << out.reply->error.value_or("");
    EXPECT_EQ(out.reply->value->get<uint64_t>(), c.tokens) << c.text;
  }
  EXPECT_TRUE(call("dev_count_tts_tokens", Json{{"text", "hi"}}, &editor).reply->error);
  EXPECT_NE(call("dev_count_tts_tokens", Json::object(), &main).reply->error->find("missing its argument text"),
            std::string::npos);
}

}  // namespace
}  // namespace vel::host
