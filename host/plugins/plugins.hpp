#pragma once
// The five platform plug-ins (opener, dialog, fs, http, window-state) and the core
// areas the interface uses (event, webview, window, app, path), behind the access
// table: every call is checked against the calling window before anything runs.
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "access/access.hpp"
#include "access/scope.hpp"
#include "app/app_info.hpp"
#include "commands/args.hpp"
#include "commands/tasks.hpp"
#include "platform/platform.hpp"

namespace vel::host {

// Sent by the host to the main window's page when the user asks to close it; its
// sender is empty (no page may send events named "vel://…").
inline constexpr std::string_view kCloseRequestedEvent = "vel://close-requested";

struct PluginFolders {
  ScopeVariables vars;  // $APPDATA and friends
  std::string cookieFile;
  std::string windowStateFile;
};

class PluginHost {
public:
  PluginHost(platform::Platform& platform, PluginFolders folders, TaskRunner& tasks, const PackageInfo& package,
             const AccessTable& table = access_table());

  // Runs one "plugin:<area>|<command>" call from `caller`.
  void handle(const std::string& key, const Json& args, platform::Window& caller,
              const std::shared_ptr<platform::Reply>& reply);

  // Scripts every page gets before its own: link clicks to the opener, alert and
  // confirm to host dialogs. `transport` is the platform's page transport.
  static std::vector<std::string> pageScripts(const std::string& transport);

  // Window-state: re-applies the remembered flags to a newly created pop-out, and
  // remembers them when a window closes.
  void attachWindow(platform::Window& window);
  void saveWindowStates();

  RuntimeScope& runtimeScope() { return runtime_; }

private:
  Json runSync(const std::string& area, const std::string& command, const Json& args, platform::Window& caller,
               const AccessDecision& access);
  void runAsync(const std::string& area, const std::string& command, const Json& args, platform::Window& caller,
                const AccessDecision& access, const std::shared_ptr<platform::Reply>& reply);
  bool hasBody(const std::string& area, const std::string& command) const;
  // "read_folders": the folders of one call read on the task threads, answered together.
  void readFolders(const Json& args, std::vector<const CommandScope*> scopes,
                   std::shared_ptr<const CommandScope> picked, const std::shared_ptr<platform::Reply>& reply);

  Json eventCommand(const std::string& command, const Json& args, platform::Window& caller);
  Json windowCommand(const std::string& command, const Json& args, platform::Window& caller);
  Json webviewCommand(const std::string& command, const Json& args, platform::Window& caller);
  Json pathCommand(const std::string& command, const Json& args);
  Json windowStateCommand(const std::string& command, const Json& args);
  void deliver(platform::Window& target, const std::string& event, const Json& payload, const std::string& source);

  platform::Platform& platform_;
  PluginFolders folders_;
  TaskRunner& tasks_;
  PackageInfo package_;
  const AccessTable& table_;
  RuntimeScope runtime_;

  std::mutex mutex_;
  std::map<std::string, std::set<std::string>> listeners_;  // window label → event names
  uint64_t nextListener_ = 1;
  std::map<uint64_t, std::shared_ptr<struct PendingResponse>> responses_;
  uint64_t nextRid_ = 1;
};

}  // namespace vel::host
