#pragma once
// The host's own commands, called by name from any window's page.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "commands/args.hpp"
#include "commands/crm.hpp"
#include "platform/platform.hpp"

namespace vel::host {

class TaskRunner;

// The OpenAI key a development build was given for narration, held in memory for the
// program's run only: it is never written to disk.
class SpeechKeyStore {
public:
  void set(std::string key) {
    std::lock_guard lock(m_);
    key_ = std::move(key);
  }
  std::optional<std::string> get() const {
    std::lock_guard lock(m_);
    return key_;
  }

private:
  mutable std::mutex m_;
  std::optional<std::string> key_;
};

struct DispatchEnv {
  TaskRunner* tasks = nullptr;  // the asynchronous runtime
  CrmOptions crm;               // deadline and reply cap of the CRM relay
  // The development switch (the VEL_DEV_BUILD build option): off, every dev_ command
  // but the token count refuses, and no narration request is ever sent.
  bool developmentBuild = false;
  std::string speechBaseUrl;             // the speech service's address; empty: none configured
  SpeechKeyStore* speechKeys = nullptr;  // the key kept by dev_save_openai_api_key
  // With the switch on, the source tree's pronunciation catalog file that
  // dev_write_pronunciation_catalog replaces, and the check its new text must pass
  // first (the core's own reading of a catalog). Either missing: the command refuses.
  std::string pronunciationCatalogPath;
  bool (*pronunciationCatalogReads)(const Json& value) = nullptr;
};

// The 22 names, exactly as the page sends them.
const std::vector<std::string_view>& command_names();

// Runs one call. False when the name is none of the 22 (nothing else happens);
// otherwise the call is answered through `reply`, now or from a task.
bool dispatch_command(const std::string& name, const Json& args, platform::Window* caller,
                      std::shared_ptr<platform::Reply> reply, const DispatchEnv& env);

struct LockIdentity {
  std::string user;
  std::string host;
  uint32_t pid;
  uint64_t pidStartedAt;
};

LockIdentity lock_identity();
bool lock_holder_alive(uint32_t pid, std::optional<uint64_t> startedAt);

// Start time of a process in whole seconds since 1970, from /proc.
std::optional<uint64_t> process_start_time(uint32_t pid);

}  // namespace vel::host
