#include "app/app.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>

#include "app/icon.hpp"
#include "app/manifest.hpp"
#include "app/setup.hpp"
#include "commands/catalog_check.hpp"
#include "commands/dispatcher.hpp"
#include "commands/tasks.hpp"
#include "platform/platform.hpp"
#include "plugins/plugins.hpp"
#include "serve/serve.hpp"

namespace vel::host {

namespace {

constexpr size_t kContextStack = 8u * 1024 * 1024;

std::string joinPath(const std::string& base, std::string_view leaf) {
  if (base.empty()) return {};
  return (std::filesystem::path(base) / leaf).string();
}

void debugLog(const std::string& line) {
#ifndef NDEBUG
  std::fprintf(stderr, "[vel] %s\n", line.c_str());
#else
  (void)line;
#endif
}

// The desktop tests' hooks, each named by an environment variable and off without it:
// VEL_PRINT_TO_PDF=<absolute path> prints pages to that PDF file instead of opening the
// print dialog; VEL_TEST_DRIVER=1 lets the page take typed driver commands
// (src/host/testDriver.ts) so a test reaches controls by name, not by position.
void applyTestHooks(platform::PlatformSettings& settings) {
  if (const char* pdf = std::getenv("VEL_PRINT_TO_PDF"); pdf && *pdf) {
    if (std::filesystem::path(pdf).is_absolute()) settings.printToPdf = pdf;
    else std::fprintf(stderr, "[vel] VEL_PRINT_TO_PDF is not an absolute path; printing opens the dialog\n");
  }
  if (const char* driver = std::getenv("VEL_TEST_DRIVER"); driver && std::string_view(driver) == "1")
    settings.documentStartScripts.emplace_back("window.__velTestDriver = true;");
}

class Host {
public:
  Host(platform::Platform& platform, AppContext context)
      : platform_(platform), context_(std::move(context)), tasks_(4), fetchTasks_(4) {
    platform::Folders base = platform_.folders();
    folders_.config = joinPath(base.config, kIdentifier);
    folders_.localData = joinPath(base.data, kIdentifier);
    folders_.cache = joinPath(base.cache, kIdentifier);
    folders_.log = joinPath(folders_.localData, "logs");
    folders_.home = base.home;
    env_.tasks = &tasks_;
    env_.developmentBuild = kDevelopmentBuild;
    if (kDevelopmentBuild) {
      // The speech service's address is the developer's to give; there is no default.
      if (const char* url = std::getenv("VEL_SPEECH_SERVICE_URL")) env_.speechBaseUrl = url;
      env_.speechKeys = &speechKeys_;
    }
    // Discarded in a shipped build, which therefore links no core for it.
    if constexpr (kDevelopmentBuild) {
      env_.pronunciationCatalogPath = joinPath(std::string(kSourceTree), "src/training/pronunciations.json");
      env_.pronunciationCatalogReads = &pronunciation_catalog_reads;
    }
    PluginFolders pf;
    pf.vars = ScopeVariables{folders_.config, folders_.localData, folders_.cache, folders_.log, folders_.home};
    pf.cookieFile = joinPath(folders_.localData, ".cookies");
    pf.windowStateFile = joinPath(folders_.config, ".window-state.json");
    plugins_ = std::make_unique<PluginHost>(platform_, pf, fetchTasks_, context_.package);
  }

  void build() {
    platform::PlatformSettings settings;
    settings.scheme = std::string(kScheme);
    settings.assetScheme = std::string(kAssetScheme);
    settings.localDataDir = folders_.localData;
    settings.messageChannel = std::string(kMessageChannel);
    settings.documentStartScripts = PluginHost::pageScripts(platform_.pageTransport(settings.messageChannel));
    applyTestHooks(settings);
    platform_.init(settings);
    platform_.setDefaultIcon(context_.defaultIcon, kIconSize, kIconSize);
    platform_.setSchemeHandler(std::string(kScheme), [this](const platform::SchemeRequest& r) {
      return serve_page_request(*context_.assets, r, &random_nonce, &debugLog);
    });
    ScopeVariables vars{folders_.config, folders_.localData, folders_.cache, folders_.log, folders_.home};
    platform_.setSchemeHandler(std::string(kAssetScheme),
                               [vars](const platform::SchemeRequest& r) { return serve_course_media(r, vars); });
    platform_.setMessageHandler([this](platform::Window& caller, const Json& message,
                                       std::shared_ptr<platform::Reply> reply) { onCall(caller, message, reply); });

    // The page asks for the core's module at once; expanding it here, while WebKit
    // starts its processes, keeps that request from holding the main loop.
    const AssetTable* assets = context_.assets;
    tasks_.spawn([assets] { assets->expandInAdvance(".wasm"); });

    platform::WindowSpec main;
    main.label = std::string(kMainLabel);
    main.title = std::string(kMainTitle);
    main.url = std::string(kOrigin) + "/" + std::string(kMainPage);
    main.width = kMainWidth;
    main.height = kMainHeight;
    main.visible = false;
    platform::Window* window = platform_.createWindow(main);
    if (!window) throw std::runtime_error("the main window could not be created");
    plugins_->attachWindow(*window);

    setup_main_window(platform_, joinPath(folders_.config, "window-geometry.json"));
  }

  int runLoop() { return platform_.run(); }

private:
  void onCall(platform::Window& caller, const Json& message, const std::shared_ptr<platform::Reply>& reply) {
    if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
      reply->reject("The host could not read the call.");
      return;
    }
    std::string name = message["cmd"].get<std::string>();
    static const Json noArgs = Json::object();
    const Json& args = message.contains("args") ? message["args"] : noArgs;
    // Plug-in and core-area commands go through the access table; the host's own
    // commands are open to every window.
    if (name.rfind("plugin:", 0) == 0) {
      plugins_->handle(name, args, caller, reply);
      return;
    }
    if (dispatch_command(name, args, &caller, reply, env_)) return;
    reply->reject("Command " + name + " not found");
  }

  platform::Platform& platform_;
  AppContext context_;
  AppFolders folders_;
  TaskRunner tasks_;  // the host's slow commands (the CRM relay)
  // The plug-in's web fetches have workers of their own: stalled fetches never hold
  // up the relay.
  TaskRunner fetchTasks_;
  SpeechKeyStore speechKeys_;
  DispatchEnv env_;
  std::unique_ptr<PluginHost> plugins_;
};

}  // namespace

AppContext generate_context() {
  AppContext c;
  c.assets = &embedded_assets();
  c.defaultIcon = default_window_icon();
  c.package = PackageInfo{std::string(kProductName),
                          std::string(kVersion),
                          kVersionMajor,
                          kVersionMinor,
                          kVersionPatch,
                          std::string(kAuthors),
                          std::string(kDescription),
                          std::string(kPackageName)};
  return c;
}

int run() {
  std::unique_ptr<platform::Platform> platform = platform::createPlatform();

  std::optional<AppContext> context;
  bool contextFailed = false;
  std::string threadError;
  bool started = platform::runOnThreadWithStack(
      kContextStack,
      [&] {
        try {
          context = generate_context();
        } catch (...) { contextFailed = true; }
      },
      threadError);
  if (!started) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", threadError.c_str());
    return kStartupFailure;
  }
  if (contextFailed || !context) {
    std::fprintf(stderr, "error: the generated application context failed during creation\n");
    return kStartupFailure;
  }

  try {
    Host host(*platform, std::move(*context));
    host.build();
    return host.runLoop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error while running the application: %s\n", e.what());
    return kStartupFailure;
  }
}

}  // namespace vel::host
