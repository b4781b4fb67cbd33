#include "commands/dispatcher.hpp"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/manifest.hpp"
#include "commands/speech.hpp"
#include "commands/tasks.hpp"
#include "commands/tokenizer.hpp"
#include "storage/atomic_file.hpp"
#include "util/utf8.hpp"

namespace vel::host {
namespace {

// The build target's constants.
constexpr const char* kOs = "linux";
constexpr const char* kArch = "x86_64";
constexpr const char* kFamily = "unix";

constexpr const char* kNarrationOnlyInDev = "AI narration is only available in a local dev build.";
constexpr const char* kLessonAudioOnlyInDev = "Editing built-in lesson audio is only available in a local dev build.";
constexpr const char* kLessonImagesOnlyInDev = "Editing built-in lesson images is only available in a local dev build.";
constexpr const char* kLessonsOnlyInDev = "Editing built-in lessons is only available in a local dev build.";

void requireWindow(platform::Window* caller) {
  if (!caller || !caller->alive()) throw CommandError("The calling web view is not a window.");
}

// A development-build command: its arguments are read (so their errors come first)
// and the call is refused.
struct Refusal {
  const char* name;
  const char* sentence;
  void (*read)(const Args&);
};

const Refusal kRefusals[] = {
    {"dev_generate_tts_audio", kNarrationOnlyInDev,
     [](const Args& a) {
       a.string("text");
       a.string("voice");
       a.optionalString("instructions");
       a.optionalString("apiKeyOverride");
     }},
    {"dev_validate_openai_api_key", kNarrationOnlyInDev, [](const Args& a) { a.string("apiKey"); }},
    {"dev_has_openai_api_key", kNarrationOnlyInDev, [](const Args&) {}},
    {"dev_read_source_file", "Reading source files is only available in a local dev build.",
     [](const Args& a) { a.string("path"); }},
    {"dev_list_lesson_audio_files", kLessonAudioOnlyInDev, [](const Args&) {}},
    {"dev_list_lesson_image_files", kLessonImagesOnlyInDev, [](const Args&) {}},
    {"dev_write_lesson_image_file", kLessonImagesOnlyInDev,
     [](const Args& a) {
       a.string("filename");
       a.bytes("bytes");
     }},
    {"dev_delete_lesson_image_file", kLessonImagesOnlyInDev, [](const Args& a) { a.string("filename"); }},
    {"dev_save_openai_api_key", kNarrationOnlyInDev, [](const Args& a) { a.string("apiKey"); }},
    {"dev_write_source_file", "Editing source files is only available in a local dev build.",
     [](const Args& a) {
       a.string("path");
       a.string("content");
     }},
    {"dev_write_lesson_file", kLessonsOnlyInDev,
     [](const Args& a) {
       a.string("filename");
       a.string("content");
     }},
    {"dev_delete_lesson_file", kLessonsOnlyInDev, [](const Args& a) { a.string("filename"); }},
    {"dev_write_lesson_audio_file", kLessonAudioOnlyInDev,
     [](const Args& a) {
       a.string("filename");
       a.bytes("bytes");
     }},
    {"dev_delete_lesson_audio_file", kLessonAudioOnlyInDev, [](const Args& a) { a.string("filename"); }},
    {"dev_write_pronunciation_catalog", "Editing the pronunciation catalog is only available in a local dev build.",
     [](const Args& a) { a.string("content"); }},
};

// The windows that may ask for token counts and narration: the main window always
// (the token count works with the switch off), the Course Editor with the switch on.
void requireNarrationCaller(const std::string& name, const std::string& callerLabel, const DispatchEnv& env) {
  if (callerLabel == "main" || (env.developmentBuild && callerLabel == "training-editor")) return;
  throw CommandError("Only the main window can use " + name + ".");
}

std::string trimmedKey(const std::optional<std::string>& key) {
  if (!key) return {};
  const char* ws = " \t\r\n\f\v";
  const auto b = key->find_first_not_of(ws);
  if (b == std::string::npos) return {};
  return key->substr(b, key->find_last_not_of(ws) - b + 1);
}

// One request to the speech service with the switch on; the service's sentence on failure.
std::vector<uint8_t> speak(SpeechRequest request, const DispatchEnv& env) {
  if (env.speechBaseUrl.empty())
    throw CommandError(
        "No speech service address is set for this development build. Start Vel with VEL_SPEECH_SERVICE_URL set to "
        "the service's address (https://…, no path).");
  request.baseUrl = env.speechBaseUrl;
  auto result = speech_request(request);
  if (auto* error = std::get_if<SpeechError>(&result)) throw CommandError(error->sentence);
  return std::move(std::get<std::vector<uint8_t>>(result));
}

// The narration commands with the development switch on. None of them logs a key.
std::optional<Json> runNarrationCommand(const std::string& name, const Args& args, const std::string& callerLabel,
                                        const DispatchEnv& env) {
  if (name == "dev_generate_tts_audio") {
    SpeechRequest request;
    request.input = args.string("text");
    request.voice = args.string("voice");
    request.instructions = args.optionalString("instructions");
    request.key = trimmedKey(args.optionalString("apiKeyOverride"));
    requireNarrationCaller(name, callerLabel, env);
    if (request.key.empty() && env.speechKeys) request.key = trimmedKey(env.speechKeys->get());
    if (request.key.empty()) throw CommandError("No OpenAI API key is available for AI narration.");
    const auto audio = speak(std::move(request), env);
    return Json(audio);
  }
  if (name == "dev_validate_openai_api_key") {
    const auto key = trimmedKey(args.string("apiKey"));
    requireNarrationCaller(name, callerLabel, env);
    if (key.empty()) throw CommandError("Paste an OpenAI API key first.");
    // A short request in the default voice: it proves the key works for narration.
    speak({.baseUrl = {}, .key = key, .voice = "marin", .input = "Key check.", .instructions = std::nullopt}, env);
    return Json(nullptr);
  }
  if (name == "dev_save_openai_api_key") {
    const auto key = trimmedKey(args.string("apiKey"));
    requireNarrationCaller(name, callerLabel, env);
    if (key.empty()) throw CommandError("Paste an OpenAI API key first.");
    if (env.speechKeys) env.speechKeys->set(key);
    return Json(nullptr);
  }
  if (name == "dev_has_openai_api_key") {
    requireNarrationCaller(name, callerLabel, env);
    return Json(env.speechKeys && env.speechKeys->get().has_value());
  }
  return std::nullopt;
}

// The catalog file is a few kilobytes; a text far beyond that is no catalog.
constexpr size_t kMaxCatalogBytes = 1u << 20;

// dev_write_pronunciation_catalog with the switch on: the Course Editor's catalog
// replaces the source tree's file whole, once the core has read it as a catalog.
Json writePronunciationCatalog(const Args& args, const std::string& callerLabel, const DispatchEnv& env) {
  const std::string content = args.string("content");
  if (callerLabel != "training-editor")
    throw CommandError("Only the Course Editor window can use dev_write_pronunciation_catalog.");
  if (env.pronunciationCatalogPath.empty() || !env.pronunciationCatalogReads)
    throw CommandError("This development build has no pronunciation catalog file to write.");
  const Json value = content.size() > kMaxCatalogBytes ? Json(nullptr) : Json::parse(content, nullptr, false);
  if (value.is_discarded() || !env.pronunciationCatalogReads(value))
    throw CommandError("The pronunciation catalog was not saved: its text is not a list of pronunciation entries.");
  if (std::error_code ec = write_file_atomically(env.pronunciationCatalogPath, content, false))
    throw CommandError("Couldn't write the pronunciation catalog: " + ec.message() + ".");
  return nullptr;
}

bool isAsync(std::string_view name) {
  return name == "vel_crm_fetch" || name == "dev_generate_tts_audio" || name == "dev_validate_openai_api_key";
}

Json runCommand(const std::string& name, const Json& json, platform::Window* caller, const std::string& callerLabel,
                const DispatchEnv& env) {
  Args args(json, name);
  if (name == "get_platform_info") return Json{{"os", kOs}, {"arch", kArch}, {"family", kFamily}};
  if (name == "print_webview") {
    requireWindow(caller);
    if (!caller->print()) throw CommandError("The window could not start printing.");
    return nullptr;
  }
  if (name == "show_main_window") {
    requireWindow(caller);
    if (!caller->show()) throw CommandError("The window could not be shown.");
    if (!caller->focus()) throw CommandError("The window could not take the focus.");
    return nullptr;
  }
  if (name == "lock_identity") {
    LockIdentity id = lock_identity();
    return Json{{"user", id.user}, {"host", id.host}, {"os", kOs}, {"pid", id.pid}, {"pidStartedAt", id.pidStartedAt}};
  }
  if (name == "lock_holder_alive") {
    uint32_t pid = args.u32("pid");
    auto startedAt = args.optionalU64("startedAt");
    if (callerLabel != "main") throw CommandError("Only the main window can use lock_holder_alive.");
    return lock_holder_alive(pid, startedAt);
  }
  if (name == "vel_crm_fetch") {
    CrmRequest req{args.string("baseUrl"), args.string("token"), args.string("method"), args.string("path"),
                   args.optionalJson("body")};
    if (callerLabel != "main") throw CommandError("Only the main window can use vel_crm_fetch.");
    CrmReply reply = crm_fetch(req, env.crm);
    return Json{{"status", reply.status}, {"body", reply.body}};
  }
  if (name == "dev_count_tts_tokens") {
    std::string text = args.string("text");
    requireNarrationCaller(name, callerLabel, env);
    return count_tts_tokens(text);
  }
  if (env.developmentBuild) {
    if (auto answer = runNarrationCommand(name, args, callerLabel, env)) return *answer;
    if (name == "dev_write_pronunciation_catalog") return writePronunciationCatalog(args, callerLabel, env);
  }
  for (const Refusal& r : kRefusals)
    if (name == r.name) {
      r.read(args);
      throw CommandError(r.sentence);
    }
  throw CommandError("Command " + name + " not found");
}

void answer(const std::string& name, const Json& args, platform::Window* caller, const std::string& callerLabel,
            platform::Reply& reply, const DispatchEnv& env) {
  try {
    reply.resolve(runCommand(name, args, caller, callerLabel, env));
  } catch (const CommandError& e) { reply.reject(e.what()); } catch (const std::exception& e) {
    reply.reject(std::string("The command ") + name + " failed: " + e.what());
  }
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The executable's file name, as the process table names the process.
std::optional<std::string> executable_name(const std::string& procDir) {
  char buf[4096];
  ssize_t n = readlink((procDir + "/exe").c_str(), buf, sizeof buf - 1);
  if (n <= 0) return std::nullopt;
  std::string path(buf, static_cast<size_t>(n));
  // A running program whose file was replaced since it started still is that program.
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

const std::vector<std::string_view>& command_names() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n{"get_platform_info", "print_webview", "show_main_window",    "lock_identity",
                                    "lock_holder_alive", "vel_crm_fetch", "dev_count_tts_tokens"};
    for (const Refusal& r : kRefusals) n.emplace_back(r.name);
    return n;
  }();
  return names;
}

bool dispatch_command(const std::string& name, const Json& args, platform::Window* caller,
                      std::shared_ptr<platform::Reply> reply, const DispatchEnv& env) {
  const auto& names = command_names();
  if (std::find(names.begin(), names.end(), name) == names.end()) return false;
  // Only the application's own pages, served from its scheme, call the host's
  // commands: a page from anywhere else that a window comes to show is refused.
  const std::string ownPages = std::string(kOrigin) + "/";
  if (!caller || caller->pageUri().rfind(ownPages, 0) != 0) {
    reply->reject("Command " + name + " is only for the application's own pages.");
    return true;
  }
  std::string callerLabel = caller->label();
  if (isAsync(name) && env.tasks) {
    // The window is not touched from the task, only its label.
    env.tasks->spawn([name, args, callerLabel, reply, env] { answer(name, args, nullptr, callerLabel, *reply, env); });
    return true;
  }
  answer(name, args, caller, callerLabel, *reply, env);
  return true;
}

std::optional<uint64_t> process_start_time(uint32_t pid) {
  std::string stat = readWhole("/proc/" + std::to_string(pid) + "/stat");
  auto close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  // After the command name: state is field 3; the start time is field 22.
  for (int i = 3; i <= 22; ++i)
    if (!(fields >> field)) return std::nullopt;
  unsigned long long ticks = std::strtoull(field.c_str(), nullptr, 10);
  std::istringstream procStat(readWhole("/proc/stat"));
  std::string line;
  unsigned long long bootTime = 0;
  while (std::getline(procStat, line))
    if (line.rfind("btime ", 0) == 0) bootTime = std::strtoull(line.c_str() + 6, nullptr, 10);
  long hz = sysconf(_SC_CLK_TCK);
  if (bootTime == 0 || hz <= 0) return std::nullopt;
  return bootTime + ticks / static_cast<unsigned long long>(hz);
}

LockIdentity lock_identity() {
  LockIdentity id{"unknown", "unknown", static_cast<uint32_t>(getpid()), 0};
  struct passwd pw;
  struct passwd* found = nullptr;
  char buf[4096];
  if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name &&
      is_valid_utf8(found->pw_name) && *found->pw_name)
    id.user = found->pw_name;
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0 && *host && is_valid_utf8(host)) id.host = host;
  id.pidStartedAt = process_start_time(id.pid).value_or(0);
  return id;
}

bool lock_holder_alive(uint32_t pid, std::optional<uint64_t> startedAt) {
  if (pid == 0) return false;
  auto theirs = executable_name("/proc/" + std::to_string(pid));
  auto ours = executable_name("/proc/self");
  if (!theirs || !ours || *theirs != *ours) return false;
  if (startedAt && *startedAt != 0) {
    auto started = process_start_time(pid);
    if (!started || *started != *startedAt) return false;
  }
  return true;
}

}  // namespace vel::host
