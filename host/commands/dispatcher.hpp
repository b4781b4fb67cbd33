#pragma once
// The host's own commands, called by name from any window's page.
#include <memory>
#include <string>
#include <string_view>

#include "commands/args.hpp"
#include "commands/crm.hpp"
#include "platform/platform.hpp"

namespace vel::host {

class TaskRunner;

struct DispatchEnv {
  TaskRunner* tasks = nullptr;  // the asynchronous runtime
  CrmOptions crm;               // deadline and reply cap of the CRM relay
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
