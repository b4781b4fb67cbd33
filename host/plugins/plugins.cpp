/*
 * Answers the pages' "plugin:area|command" calls. handle checks the access table first, then
 * either computes the answer at once in runSync or hands it to runAsync, whose tasks and dialog
 * callbacks settle the reply later. Paths the user picks in the main window are added to runtime_,
 * which that window's later file commands are checked against. mutex_ guards the finished HTTP
 * replies and the event names each window listens for, since tasks and window callbacks both use
 * them. attachWindow ties a window to this state, and its callbacks capture the host, which
 * therefore has to outlive them.
 */
#include "plugins/plugins.hpp"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "access/source_probes.hpp"
#include "app/manifest.hpp"
#include "plugins/fs_plugin.hpp"
#include "plugins/http_plugin.hpp"
#include "storage/atomic_file.hpp"
#include "util/base64.hpp"

namespace vel::host {

namespace fs = std::filesystem;

// A finished fetch kept under its request number until the page reads the body or cancels.
// fetch_send only looks at it, so status and headers can be had before the body.
struct PendingResponse {
  HttpResponse response;
};

namespace {

// The slash added to the origin ends the host part, so an address whose host merely begins with
// the same letters does not count as local.
bool isLocal(const platform::Window& w) {
  std::string prefix = std::string(kOrigin) + "/";
  return w.pageUri().rfind(prefix, 0) == 0;
}

// Events whose names start so come from the host itself; no page may send one.
constexpr std::string_view kHostEventPrefix = "vel://";

void validateEventName(const std::string& name) {
  bool ok = !name.empty();
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '/' || c == ':' || c == '_')) ok = false;
  if (!ok) throw CommandError("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`: " + name);
}

// Accepts "main" as well as {"label": "main"}. Any other shape gives an empty label, which emit_to
// reports as a missing target.
std::string targetLabel(const Json* target) {
  if (!target) return {};
  if (target->is_string()) return target->get<std::string>();
  if (target->is_object() && target->contains("label") && (*target)["label"].is_string())
    return (*target)["label"].get<std::string>();
  return {};
}

// Clamps a number from the page: with bounds 200 and 8000, a width of 100 becomes 200 and 20000
// becomes 8000. A missing, non-numeric or non-finite value gives the fallback, which is not
// clamped itself.
double sane(const Json& options, const char* key, double fallback, double lo, double hi) {
  if (!options.is_object() || !options.contains(key) || !options[key].is_number()) return fallback;
  double v = options[key].get<double>();
  return std::isfinite(v) ? std::fmin(std::fmax(v, lo), hi) : fallback;
}

// A missing file, broken JSON and a top-level value that is not an object all come back as an
// empty object, so callers can look up keys without checking. The false argument makes the parser
// return a discarded value instead of throwing.
Json readJsonFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Json::object();
  std::ostringstream s;
  s << in.rdbuf();
  Json j = Json::parse(s.str(), nullptr, false);
  return j.is_object() ? j : Json::object();
}

// Window state is remembered on a best-effort basis: a failed save keeps the
// last file, and the windows open as they are when it is missing.
void writeJsonFile(const std::string& path, const Json& value) {
  // The error_code overload keeps a folder that cannot be made from throwing; the write below then
  // reports its own failure, which is dropped as well.
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::error_code failed = write_file_atomically(path, value.dump(2));
  (void)failed;
}

// Core window commands the platform has but no capability grants: a call is an
// access refusal, not an unknown command.
const char* kUngrantedWindowCommands[] = {
    "show",          "hide",       "set_size",          "set_position",   "minimize",        "maximize",
    "unmaximize",    "unminimize", "set_title",         "create",         "set_fullscreen",  "set_decorations",
    "set_resizable", "center",     "set_always_on_top", "start_dragging", "toggle_maximize", "set_min_size",
    "set_max_size"};

// The keys handle passes to runAsync; the rest are answered before handle returns. A key added
// here needs its own branch there, because whatever is neither a folder read nor http is treated
// as a dialog.
const char* kAsyncCommands[] = {"plugin:dialog|open", "plugin:dialog|save",    "plugin:dialog|message",
                                "plugin:http|fetch",  "plugin:fs|read_folder", "plugin:fs|read_folders"};

// A batch of folders is read by at most this many tasks at a time, on the plug-ins'
// task threads: for 500 client folders, several read it in a third of one's time.
constexpr size_t kFolderReadsAtOnce = 8;

}  // namespace

// runtime_ is built from the member folders_, not from the parameter, which has been moved from by
// then. That relies on folders_ being declared before runtime_ in the class.
PluginHost::PluginHost(platform::Platform& platform, PluginFolders folders, TaskRunner& tasks,
                       const PackageInfo& package, const AccessTable& table)
    : platform_(platform), folders_(std::move(folders)), tasks_(tasks), package_(package), table_(table),
      runtime_(folders_.vars.appData.empty() ? std::string() : folders_.vars.appData + "/.file-access.json") {}

// This list must match the branches of runSync and runAsync. Several areas treat their last
// command as the fall-through case, for example is_absolute for "path" and get_all_windows for
// "window", so a name added here without a branch would be answered as that last command.
bool PluginHost::hasBody(const std::string& area, const std::string& c) const {
  if (area == "fs") return fs_command_known(c);
  if (area == "dialog") return c == "open" || c == "save" || c == "message";
  if (area == "http")
    return c == "fetch" || c == "fetch_send" || c == "fetch_read_body" || c == "fetch_cancel" ||
           c == "fetch_cancel_body";
  if (area == "opener") return c == "open_url" || c == "reveal_item_in_dir";
  if (area == "window-state") return c == "filename" || c == "save_window_state" || c == "restore_state";
  if (area == "event") return c == "listen" || c == "unlisten" || c == "emit" || c == "emit_to";
  if (area == "webview")
    return c == "create_webview_window" || c == "get_all_webviews" || c == "internal_toggle_devtools";
  if (area == "app")
    return c == "name" || c == "version" || c == "identifier" || c == "host_version" ||
           c == "supports_multiple_windows";
  if (area == "path")
    return c == "resolve_directory" || c == "join" || c == "dirname" || c == "basename" || c == "extname" ||
           c == "normalize" || c == "is_absolute" || c == "resolve";
  if (area == "window")
    return c == "close" || c == "destroy" || c == "set_focus" || c == "is_visible" || c == "is_focused" ||
           c == "is_maximized" || c == "is_minimized" || c == "is_fullscreen" || c == "is_decorated" || c == "title" ||
           c == "scale_factor" || c == "inner_size" || c == "outer_size" || c == "outer_position" ||
           c == "get_all_windows";
  return false;
}

// Splits the key at the bar: in "plugin:fs|read_dir" the bar is at 9, so the area is the 2
// characters from 7 and the command starts at 10. The reply is settled here for refusals and
// synchronous commands, and otherwise by whatever runAsync started.
void PluginHost::handle(const std::string& key, const Json& args, platform::Window& caller,
                        const std::shared_ptr<platform::Reply>& reply) {
  auto bar = key.find('|');
  if (key.rfind("plugin:", 0) != 0 || bar == std::string::npos) {
    reply->reject("Command " + key + " not found");
    return;
  }
  std::string area = key.substr(7, bar - 7);
  std::string command = key.substr(bar + 1);
  AccessDecision access = check_access(table_, key, caller.label(), isLocal(caller));
  if (!access.allowed) {
    // Decides only the wording of the refusal. "plugin:window|show" has no body but is in the list
    // of ungranted commands, so it is reported as not allowed; a made-up name is reported as not
    // found.
    bool known = table_.allowed.count(key) > 0 || hasBody(area, command);
    if (area == "window")
      for (const char* c : kUngrantedWindowCommands) known = known || command == c;
    reply->reject(known ? not_allowed_message(key) : "Command " + key + " not found");
    return;
  }
  // The access table may grant a command that has no body here. Stopping it now keeps it from
  // reaching a fall-through case further on.
  if (!hasBody(area, command)) {
    reply->reject("Command " + key + " not found");
    return;
  }
  try {
    // runAsync can still throw while it checks arguments, before anything is started, and the
    // handlers below turn that into a rejection. Once a task has been spawned, this try no longer
    // covers it.
    for (const char* async : kAsyncCommands)
      if (key == async) {
        runAsync(area, command, args, caller, access, reply);
        return;
      }
    reply->resolve(runSync(area, command, args, caller, access));
  } catch (const CommandError& e) { reply->reject(e.what()); } catch (const std::exception& e) {
    reply->reject("The command " + key + " failed: " + e.what());
  }
}

// Computes an answer on the calling thread. Failures are thrown rather than sent, because handle
// owns the reply and turns them into rejections.
Json PluginHost::runSync(const std::string& area, const std::string& command, const Json& args,
                         platform::Window& caller, const AccessDecision& access) {
  if (area == "fs" && command == "create_practice_folder") {
    // The one folder the page may make outside what the user picked: the suggested
    // practice folder, at a fixed name in the home folder, admitted once it exists.
    if (caller.label() != "main") throw CommandError("Only the main window can create the practice folder.");
    std::string path = create_practice_folder(folders_.vars);
    // Admitted only after the call above has returned, so a folder that could not be made leaves
    // the runtime scope unchanged.
    runtime_.allowFolder(path);
    return path;
  }
  if (area == "fs") {
    std::vector<const CommandScope*> scopes = access.scopes;
    // Declared outside the if because scopes keeps a pointer to it; it has to live until
    // run_fs_command returns.
    CommandScope runtime;
    // Only the main window reaches the application's own folders as a whole and
    // what the user picked; a pop-out keeps to the scopes of its own grants.
    if (caller.label() == "main") {
      if (auto g = table_.globalScopes.find("fs"); g != table_.globalScopes.end()) scopes.push_back(&g->second);
      runtime = runtime_.snapshot();
      scopes.push_back(&runtime);
    }
    return run_fs_command(command, args, scopes, folders_.vars);
  }
  if (area == "http") {
    Args a(args, "plugin:http|" + command);
    uint64_t rid = a.optionalU64("rid").value_or(0);
    // Held for the whole http branch: fetch tasks insert into the map from their own threads, and
    // r below refers into an entry that must not vanish while it is read.
    std::lock_guard lock(mutex_);
    auto it = responses_.find(rid);
    // A request number is handed out only after its exchange has finished, so cancelling just
    // frees the stored reply. An unknown or already read number is no error here, unlike in the
    // two commands below.
    if (command == "fetch_cancel" || command == "fetch_cancel_body") {
      if (it != responses_.end()) responses_.erase(it);
      return nullptr;
    }
    if (it == responses_.end()) throw CommandError("The request " + std::to_string(rid) + " is not known.");
    const HttpResponse& r = it->second->response;
    if (command == "fetch_send") {
      // An array of pairs rather than an object, so repeated headers such as Set-Cookie all
      // survive, in the order they came.
      Json headers = Json::array();
      for (const auto& [k, v] : r.headers) headers.push_back(Json::array({k, v}));
      return Json{{"status", r.status}, {"statusText", ""}, {"url", r.url}, {"headers", headers}, {"rid", rid}};
    }
    // A reply may hold arbitrary bytes, which a JSON string cannot carry, hence base64. The
    // encoding must come before the erase, since r lives in the erased entry.
    Json body = base64_encode(r.body);
    responses_.erase(it);  // the body is read once
    return body;
  }
  if (area == "opener") {
    Args a(args, "plugin:opener|" + command);
    if (command == "open_url") {
      std::string url = a.string("url");
      if (!url_admitted(url, access.scopes)) throw CommandError("Not allowed to open url " + url);
      std::string error;
      if (!platform_.openUri(url, error)) throw CommandError("Failed to open url " + url + ": " + error);
      return nullptr;
    }
    std::string path = a.string("path");
    if (!platform_.revealInFileManager(path)) throw CommandError("Could not show " + path + " in its folder.");
    return nullptr;
  }
  if (area == "window-state") return windowStateCommand(command, args);
  if (area == "event") return eventCommand(command, args, caller);
  if (area == "webview") return webviewCommand(command, args, caller);
  if (area == "window") return windowCommand(command, args, caller);
  if (area == "path") return pathCommand(command, args);
  if (area == "app") {
    if (command == "name") return package_.name;
    if (command == "version") return package_.version;
    if (command == "identifier") return std::string(kIdentifier);
    if (command == "host_version") return package_.version;
    return true;  // supports_multiple_windows
  }
  throw CommandError("Command plugin:" + area + "|" + command + " not found");
}

// Reads a batch with several tasks that share one Run. Each holds it through a shared_ptr, so the
// batch, the scopes and the answers stay alive until the last task ends, long after this method
// has returned.
void PluginHost::readFolders(const Json& args, std::vector<const CommandScope*> scopes,
                             std::shared_ptr<const CommandScope> picked,
                             const std::shared_ptr<platform::Reply>& reply) {
  // Malformed arguments refuse the call here, before any folder is read.
  struct Run {
    // answers is sized from the member batch, so batch has to stay declared before it.
    Run(FolderBatch b, FolderScopes s, std::shared_ptr<platform::Reply> r)
        : batch(std::move(b)), scopes(std::move(s)), reply(std::move(r)), answers(batch.size()) {}
    FolderBatch batch;
    FolderScopes scopes;
    std::shared_ptr<platform::Reply> reply;
    // One slot per folder, sized once. Each task writes only the slots it has drawn, so the vector
    // needs no lock as long as nobody resizes it, and the answers keep the order of the request
    // however the tasks finish.
    std::vector<Json> answers;
    // The next index to draw. It runs past n, as each task stops on a draw that is too high.
    std::atomic<size_t> next{0};
    // Folders finished, not folders drawn: a drawn folder may still be being read when next has
    // already reached n.
    std::atomic<size_t> done{0};
  };
  scopes.push_back(picked.get());
  auto run = std::make_shared<Run>(FolderBatch(args), FolderScopes(scopes, *picked, folders_.vars), reply);
  const size_t n = run->batch.size();
  // With no folder no task would be spawned, and nobody would ever settle the reply.
  if (n == 0) {
    reply->resolve(Json::array());
    return;
  }
  // Each task takes the next folder not yet taken; the one that finishes the last folder answers.
  auto work = [run, n] {
    // With n = 3 and three tasks, one may draw 0 and then 2 while another draws 1; every task ends
    // on a draw of 3 or more. Post-increment on the atomic hands each index to exactly one task.
    for (size_t i = run->next++; i < n; i = run->next++) {
      run->answers[i] = run->batch.read(i, run->scopes);
      // Only one increment can yield n, so the reply is resolved once. By then all slots have been
      // written and are visible to this thread through the atomic, which is what allows the
      // answers to be moved out. It depends on read never raising, since a folder left uncounted
      // would leave the page waiting.
      if (++run->done == n) run->reply->resolve(Json(std::move(run->answers)));
    }
  };
  // A batch of 3 gets 3 tasks and one of 500 gets 8, so no task starts without a folder to draw.
  for (size_t t = 0; t < std::min(kFolderReadsAtOnce, n); ++t) tasks_.spawn(work);
}

// Checks the caller and the arguments on the calling thread, where a throw still reaches handle,
// and leaves only the slow part to a task or dialog. args, caller and access are references that
// may end with the call, so tasks take copies of what they need.
void PluginHost::runAsync(const std::string& area, const std::string& command, const Json& args,
                          platform::Window& caller, const AccessDecision& access,
                          const std::shared_ptr<platform::Reply>& reply) {
  if (area == "fs" && (command == "read_folder" || command == "read_folders")) {
    // The catalog's folder reads: the practice folder the user chose, from the main
    // window, read on the task threads, not on the window's thread. What the user
    // picked is taken now; the access table's scopes live as long as the host.
    if (caller.label() != "main") throw CommandError("Only the main window can read a client folder.");
    std::vector<const CommandScope*> scopes = access.scopes;
    if (auto g = table_.globalScopes.find("fs"); g != table_.globalScopes.end()) scopes.push_back(&g->second);
    // A snapshot shared with the tasks: what the user picks after this point does not change a
    // read already under way.
    auto picked = std::make_shared<const CommandScope>(runtime_.snapshot());
    if (command == "read_folders") {
      readFolders(args, std::move(scopes), std::move(picked), reply);
      return;
    }
    // The copied scopes point into the access table, and the pointer to the picked scope is added
    // inside the task, where the captured shared_ptr keeps its target alive. The lambda is mutable
    // for that push. It catches its own exceptions, because handle's handlers are gone when it
    // runs.
    tasks_.spawn([args, scopes, picked, vars = folders_.vars, reply]() mutable {
      try {
        scopes.push_back(picked.get());
        reply->resolve(read_folder(args, scopes, *picked, vars));
      } catch (const CommandError& e) { reply->reject(e.what()); } catch (const std::exception& e) {
        reply->reject(std::string("The command plugin:fs|read_folder failed: ") + e.what());
      }
    });
    return;
  }
  Args a(args, "plugin:" + area + "|" + command);
  if (area == "http") {
    const Json* config = a.raw("clientConfig");
    // config is dereferenced right after this, so a.missing must not return.
    if (!config || !config->is_object()) a.missing("clientConfig");
    Args c(*config, "plugin:http|fetch");
    HttpRequest req;
    req.url = c.string("url");
    req.method = c.optionalString("method").value_or("GET");
    if (const Json* h = c.raw("headers"); h && h->is_array())
      for (const Json& pair : *h)
        if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string())
          req.headers.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
    // Null or absent data means no body, while an empty string still counts as one. Text is taken
    // as it is; any other value is read as a list of bytes.
    if (const Json* d = c.raw("data"); d && !d->is_null()) {
      req.hasBody = true;
      if (d->is_string()) {
        req.body = d->get<std::string>();
      } else {
        auto bytes = c.bytes("data");
        req.body.assign(bytes.begin(), bytes.end());
      }
    }
    // The sources registry's addresses are reachable for the source check's probe only.
    if (!url_admitted(req.url, access.scopes) && !source_probe_admitted(req.method, req.url, req.headers, req.hasBody))
      throw CommandError(http_refusal_message(req.url));
    // Named for connecting, but http_exchange applies it to the whole exchange. Zero or absent
    // selects the default deadline there.
    req.timeoutMs = static_cast<long>(c.optionalU64("connectTimeout").value_or(0));
    std::string cookies = folders_.cookieFile;
    tasks_.spawn([this, req, cookies, reply] {
      try {
        auto pending = std::make_shared<PendingResponse>();
        pending->response = http_exchange(req, cookies);
        uint64_t rid;
        {
          // The reply is stored before its number goes to the page, so a fetch_send that follows
          // at once finds it.
          std::lock_guard lock(mutex_);
          rid = nextRid_++;
          responses_[rid] = pending;
        }
        reply->resolve(rid);
      } catch (const CommandError& e) { reply->reject(e.what()); }
    });
    return;
  }
  // Dialogs: answered when the user closes them; what the user picks becomes
  // reachable to the main window's file commands.
  const Json* options = a.raw("options");
  // Static so that o can refer to it: both arms of the conditional are lvalues of the same type,
  // and no copy of the options is made.
  static const Json noOptions = Json::object();
  const Json& o = options && options->is_object() ? *options : noOptions;
  Args opt(o, "plugin:dialog|" + command);
  // A message takes its fields from the arguments themselves, while the two file dialogs read
  // theirs from the nested "options" object.
  if (command == "message") {
    platform::MessageDialogSpec spec;
    spec.message = a.string("message");
    spec.title = a.optionalString("title").value_or(std::string(kProductName));
    spec.kind = a.optionalString("kind").value_or("info");
    spec.okLabel = a.optionalString("okLabel").value_or("OK");
    spec.cancelLabel = a.optionalString("cancelLabel").value_or("");
    platform_.messageDialog(&caller, spec, [reply](bool ok) { reply->resolve(ok); });
    return;
  }
  platform::FileDialogSpec spec;
  spec.title = opt.optionalString("title").value_or("");
  spec.defaultPath = opt.optionalString("defaultPath").value_or("");
  spec.directory = opt.optionalBool("directory").value_or(false);
  spec.multiple = opt.optionalBool("multiple").value_or(false);
  if (const Json* filters = opt.raw("filters"); filters && filters->is_array())
    for (const Json& f : *filters) {
      if (!f.is_object()) continue;
      platform::FileFilter filter;
      filter.name = f.value("name", "");
      if (f.contains("extensions") && f["extensions"].is_array())
        for (const Json& e : f["extensions"])
          if (e.is_string()) filter.extensions.push_back(e.get<std::string>());
      spec.filters.push_back(filter);
    }
  // For a pop-out this stays null: it still receives the chosen path, but the path is not opened
  // to file commands.
  RuntimeScope* runtime = caller.label() == "main" ? &runtime_ : nullptr;
  if (command == "open") {
    bool directory = spec.directory, multiple = spec.multiple;
    platform_.openFileDialog(&caller, spec, [reply, runtime, directory, multiple](std::vector<std::string> paths) {
      // Picks are admitted before the reply is resolved, so the page's next file command on the
      // path already passes. A directory dialog admits folders, the other kind single files.
      for (const std::string& p : paths)
        if (runtime) directory ? runtime->allowFolder(p) : runtime->allowFile(p);
      // An empty list means the user cancelled and becomes null. Otherwise the answer is an array
      // when "multiple" was asked for, even for one path, and a plain string when it was not.
      if (paths.empty()) reply->resolve(nullptr);
      else if (multiple) reply->resolve(paths);
      else reply->resolve(paths.front());
    });
    return;
  }
  platform_.saveFileDialog(&caller, spec, [reply, runtime](std::optional<std::string> path) {
    if (path && runtime) runtime->allowFile(*path);
    reply->resolve(path ? Json(*path) : Json(nullptr));
  });
}

// Keeps, per window label, the names its page listens for, and sends an event only to windows that
// have asked for it. The page's own handlers are not known here.
Json PluginHost::eventCommand(const std::string& command, const Json& args, platform::Window& caller) {
  Args a(args, "plugin:event|" + command);
  std::string event = a.string("event");
  validateEventName(event);
  if (command == "listen") {
    std::lock_guard lock(mutex_);
    // unlisten finds the entry by window label and event name, not by the number returned here.
    listeners_[caller.label()].insert(event);
    return nextListener_++;
  }
  if (command == "unlisten") {
    std::lock_guard lock(mutex_);
    listeners_[caller.label()].erase(event);
    return nullptr;
  }
  // Placed after listen and unlisten, so pages may subscribe to the host's events but not forge
  // them.
  if (event.rfind(kHostEventPrefix, 0) == 0) throw CommandError("Only the host sends " + event + ".");
  Json payload = a.optionalJson("payload").value_or(Json(nullptr));
  std::vector<platform::Window*> targets;
  if (command == "emit") {
    targets = platform_.windows();
  } else {
    std::string label = targetLabel(a.raw("target"));
    if (label.empty()) a.missing("target");
    // A label with no open window leaves the target list empty: the command then succeeds without
    // delivering anything.
    if (platform::Window* w = platform_.findWindow(label)) targets.push_back(w);
  }
  for (platform::Window* w : targets) {
    bool listening;
    {
      // Locked for the lookup only, so no script is run in a window while mutex_ is held.
      std::lock_guard lock(mutex_);
      listening = listeners_[w->label()].count(event) > 0;
    }
    if (listening) deliver(*w, event, payload, caller.label());
  }
  return nullptr;
}

// Hands the event to the page as a DOM event whose detail is the JSON text placed straight into
// the script as an object literal. The replace handler swaps invalid UTF-8 for a substitute
// character, where the default would throw.
void PluginHost::deliver(platform::Window& target, const std::string& event, const Json& payload,
                         const std::string& source) {
  Json detail{{"event", event}, {"payload", payload}, {"source", source}};
  target.runScript("window.dispatchEvent(new CustomEvent('vel-host-event', { detail: " +
                   detail.dump(-1, ' ', false, Json::error_handler_t::replace) + " }));");
}

Json PluginHost::windowCommand(const std::string& command, const Json& args, platform::Window& caller) {
  Args a(args, "plugin:window|" + command);
  platform::Window* target = &caller;
  if (auto label = a.optionalString("label"); label && *label != caller.label()) {
    // The main window manages the pop-outs; a pop-out acts only on itself.
    if (caller.label() != "main") throw CommandError("A window can only act on itself.");
    target = platform_.findWindow(*label);
    if (!target) throw CommandError("window not found");
  }
  // The window queries return optionals, and an empty one means the window no longer exists. This
  // unwraps the value or turns that case into an error.
  auto need = [](auto v) {
    if (!v) throw CommandError("The window is gone.");
    return *v;
  };
  if (command == "close") return target->close() ? Json(nullptr) : throw CommandError("The window is gone.");
  if (command == "destroy") return target->destroy() ? Json(nullptr) : throw CommandError("The window is gone.");
  if (command == "set_focus") return target->focus() ? Json(nullptr) : throw CommandError("The window is gone.");
  if (command == "is_visible") return need(target->isVisible());
  if (command == "is_focused") return need(target->isFocused());
  if (command == "is_maximized") return need(target->isMaximized());
  if (command == "is_minimized") return need(target->isMinimized());
  if (command == "is_fullscreen") return need(target->isFullscreen());
  if (command == "is_decorated") return need(target->isDecorated());
  if (command == "title") return need(target->title());
  if (command == "scale_factor") return need(target->scaleFactor());
  if (command == "inner_size" || command == "outer_size") {
    auto s = need(command == "inner_size" ? target->innerSize() : target->outerSize());
    return Json{{"width", s.width}, {"height", s.height}};
  }
  if (command == "outer_position") {
    auto p = need(target->outerPosition());
    return Json{{"x", p.x}, {"y", p.y}};
  }
  Json labels = Json::array();
  for (platform::Window* w : platform_.windows()) labels.push_back(w->label());
  return labels;  // get_all_windows
}

Json PluginHost::webviewCommand(const std::string& command, const Json& args, platform::Window& caller) {
  if (command == "internal_toggle_devtools") return nullptr;  // this build carries no inspector
  if (command == "get_all_webviews") {
    Json out = Json::array();
    for (platform::Window* w : platform_.windows())
      out.push_back(Json{{"label", w->label()}, {"windowLabel", w->label()}});
    return out;
  }
  Args a(args, "plugin:webview|create_webview_window");
  const Json* options = a.raw("options");
  if (!options || !options->is_object()) a.missing("options");
  Args o(*options, "plugin:webview|create_webview_window");
  std::string label = o.string("label");
  // Only labels from this fixed list can be opened, so a page cannot invent windows, nor open a
  // second one under a label in use.
  const auto& labels = pop_out_labels();
  if (std::find(labels.begin(), labels.end(), label) == labels.end())
    throw CommandError("The window " + label + " is not one this program opens.");
  if (platform_.findWindow(label)) throw CommandError("a window with label `" + label + "` already exists");
  // Pop-outs show our own page only: a relative address on the host's scheme.
  std::string url = o.optionalString("url").value_or("index.html?window=" + label);
  // Refuses a full address, one starting with "//", and any scheme: in "mailto:x" the colon comes
  // before any slash, question mark or hash. "index.html?t=a:b" passes, its colon at 14 being
  // after the question mark at 10. The check must precede the stripping of leading slashes, which
  // would hide a "//" start.
  if (url.find("://") != std::string::npos || url.rfind("//", 0) == 0 || url.find(':') < url.find_first_of("/?#"))
    throw CommandError("A window can only show this program's own pages.");
  while (!url.empty() && url.front() == '/') url.erase(0, 1);
  platform::WindowSpec spec;
  spec.label = label;
  spec.title = o.optionalString("title").value_or(std::string(kProductName));
  spec.url = std::string(kOrigin) + "/" + url;
  spec.width = sane(*options, "width", 800, 200, 8000);
  spec.height = sane(*options, "height", 600, 150, 8000);
  // A position counts only when both coordinates are given; with one alone, neither is set.
  if (options->contains("x") && options->contains("y")) {
    spec.x = sane(*options, "x", 0, -16000, 16000);
    spec.y = sane(*options, "y", 0, -16000, 16000);
  }
  // Only a literal false switches one of these three off; an absent key, null or another type
  // leaves it on.
  spec.visible = !(options->contains("visible") && (*options)["visible"] == false);
  spec.resizable = !(options->contains("resizable") && (*options)["resizable"] == false);
  spec.decorations = !(options->contains("decorations") && (*options)["decorations"] == false);
  platform::Window* w = platform_.createWindow(spec);
  if (!w) throw CommandError("The window " + label + " could not be created.");
  // Restores the remembered state and installs the close and event callbacks; without it the new
  // page could not hold its own closing.
  attachWindow(*w);
  (void)caller;
  return nullptr;
}

// Works on the text of paths alone: nothing is looked up on disk, so links are not resolved and
// the path need not exist.
Json PluginHost::pathCommand(const std::string& command, const Json& args) {
  Args a(args, "plugin:path|" + command);
  if (command == "resolve_directory") {
    std::string dir = a.string("directory");
    const ScopeVariables& v = folders_.vars;
    std::string base = dir == "AppData" || dir == "AppConfig" ? v.appData
                       : dir == "AppLocalData"                ? v.appLocalData
                       : dir == "AppCache"                    ? v.appCache
                       : dir == "AppLog"                      ? v.appLog
                       : dir == "Home"                        ? v.home
                       : dir == "Document"                    ? v.home + "/Documents"
                       : dir == "Download"                    ? v.home + "/Downloads"
                       : dir == "Desktop"                     ? v.home + "/Desktop"
                                                              : std::string();
    // Catches an unknown directory name as well as a known one whose folder is not set.
    if (base.empty()) throw CommandError("unknown path: " + dir);
    auto sub = a.optionalString("path");
    return sub && !sub->empty() ? (fs::path(base) / *sub).lexically_normal().string() : base;
  }
  if (command == "join" || command == "resolve") {
    fs::path p;
    // For "/a", "b" and "../c", join gives "/a/b/../c" and resolve gives "/a/c". An absolute part
    // replaces what came before it, so "/a" and "/b" give "/b".
    for (const std::string& part : a.stringList("paths")) p /= part;
    return command == "resolve" ? p.lexically_normal().string() : p.string();
  }
  fs::path p = a.string("path");
  if (command == "dirname") return p.parent_path().string();
  if (command == "basename") return p.filename().string();
  // The extension comes with its dot, which is cut off: "a.tar.gz" gives "gz". A name like
  // ".profile" has no extension and gives an empty string.
  if (command == "extname") {
    std::string e = p.extension().string();
    return e.empty() ? e : e.substr(1);
  }
  if (command == "normalize") return p.lexically_normal().string();
  return p.is_absolute();  // is_absolute
}

Json PluginHost::windowStateCommand(const std::string& command, const Json& args) {
  Args a(args, "plugin:window-state|" + command);
  if (command == "filename") return ".window-state.json";
  if (command == "save_window_state") {
    saveWindowStates();
    return nullptr;
  }
  std::string label = a.string("label");
  if (label == "main") return nullptr;  // the main window's state is never re-applied
  // A window that is not open, or has no stored entry, is left as it is, without an error. Only
  // values that differ from an ordinary window's are applied; "visible" is saved but not used
  // here.
  if (platform::Window* w = platform_.findWindow(label)) {
    Json stored = readJsonFile(folders_.windowStateFile);
    if (stored.contains(label) && stored[label].is_object()) {
      const Json& s = stored[label];
      if (s.value("decorated", true) == false) w->setDecorated(false);
      if (s.value("maximized", false) == true) w->setMaximized(true);
      if (s.value("fullscreen", false) == true) w->setFullscreen(true);
    }
  }
  return nullptr;
}

// Called for each window once it exists. The callbacks keep the label rather than the window and
// look it up when they run, because the window may be gone by then.
void PluginHost::attachWindow(platform::Window& window) {
  std::string label = window.label();
  if (label != "main") windowStateCommand("restore_state", Json{{"label", label}});
  // A page that listens for the close request decides when its window closes: the main
  // window's may have a plan to save, the Training Guide's reports the lesson's end to
  // the main window first. The request goes to the page and the window stays until the
  // page destroys it. A page that never listened closes as usual.
  window.holdCloseWhen([this, label] {
    platform::Window* w = platform_.findWindow(label);
    bool listening;
    {
      std::lock_guard lock(mutex_);
      listening = listeners_[label].count(std::string(kCloseRequestedEvent)) > 0;
    }
    // Returning false lets the close go ahead; true, below, holds the window open while the page
    // deals with the request.
    if (!w || !listening) return false;
    deliver(*w, std::string(kCloseRequestedEvent), nullptr, std::string());
    return true;
  });
  window.onEvent([this, label](platform::WindowEvent e) {
    // Saved at the request, while the window is still there to be asked for its state.
    if (e == platform::WindowEvent::CloseRequested) saveWindowStates();
    // Listeners go with the window. Left behind, they would make a later window with the same
    // label hold its close for a page that never listened.
    if (e == platform::WindowEvent::Destroyed) {
      std::lock_guard lock(mutex_);
      listeners_.erase(label);
    }
  });
}

void PluginHost::saveWindowStates() {
  if (folders_.windowStateFile.empty()) return;
  // Remembered: maximized, visible, decorations and fullscreen; never size or position.
  Json stored = readJsonFile(folders_.windowStateFile);
  // Overwrites the entries of open windows only, so those of closed pop-outs stay in the file. A
  // state the platform cannot tell is stored as that of an ordinary window, except that visible
  // becomes false.
  for (platform::Window* w : platform_.windows())
    stored[w->label()] = Json{{"maximized", w->isMaximized().value_or(false)},
                              {"visible", w->isVisible().value_or(false)},
                              {"decorated", w->isDecorated().value_or(true)},
                              {"fullscreen", w->isFullscreen().value_or(false)}};
  writeJsonFile(folders_.windowStateFile, stored);
}

std::vector<std::string> PluginHost::pageScripts(const std::string& transport) {
  // Each script receives the platform's transport as `post`.
  auto withTransport = [&](const std::string& body) { return "(function(post){" + body + "})(" + transport + ");"; };
  // Both scripts go through the ordinary commands, so access checks and address scopes apply to
  // them as to any other call. Since confirm returns a promise, page code must await it: the
  // promise itself tests as true.
  return {
      // Links that ask for a new window and lead outside go to the desktop's handler.
      withTransport("window.addEventListener('click',function(e){"
                    "if(e.defaultPrevented||e.button!==0||e.metaKey||e.altKey)return;"
                    "var a=e.target&&e.target.closest?e.target.closest('a[href]'):null;if(!a)return;"
                    "if(a.target!=='_blank'&&!e.ctrlKey&&!e.shiftKey)return;"
                    "var u;try{u=new URL(a.href,location.href);}catch(_){return;}"
                    "if(['http:','https:','mailto:','tel:'].indexOf(u.protocol)<0)return;"
                    "e.preventDefault();"
                    "post({cmd:'plugin:opener|open_url',args:{url:u.href}}).then(function(r){"
                    "if(r&&!r.ok)console.warn(r.error);});"
                    "},false);"),
      // alert and confirm become host dialogs; confirm answers a promise of a boolean.
      withTransport("function ask(m,c){return "
                    "post({cmd:'plugin:dialog|message',args:{message:String(m===undefined?'':m),"
                    "title:document.title||'Vel',kind:'info',okLabel:'OK',cancelLabel:c?'Cancel':null}})"
                    ".then(function(r){if(r&&r.ok)return r.value===true;if(r)console.warn(r.error);return false;});}"
                    "window.alert=function(m){ask(m,false);};window.confirm=function(m){return ask(m,true);};"),
  };
}

}  // namespace vel::host
