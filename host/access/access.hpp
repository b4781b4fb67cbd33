#pragma once
// Which window may call which plug-in or core command, and with which scopes.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "access/scope.hpp"

namespace vel::host {

struct CommandGrant {
  std::string window;  // exact window label
  std::optional<uint64_t> scopeId;
};

struct AccessTable {
  std::map<std::string, std::vector<CommandGrant>> allowed;  // key "plugin:<area>|<command>"
  std::map<std::string, std::vector<CommandGrant>> denied;
  std::map<uint64_t, CommandScope> scopes;
  std::map<std::string, CommandScope> globalScopes;  // by plug-in name
};

// The table resolved from the eleven capabilities.
const AccessTable& access_table();

// The window labels the interface may create, each with its capability.
const std::vector<std::string>& pop_out_labels();

struct AccessDecision {
  bool allowed = false;
  std::vector<const CommandScope*> scopes;  // of the matching grants that carry one
};

// Checks one call; `local` says whether the page comes from the embedded assets.
AccessDecision check_access(const AccessTable& table, const std::string& key, const std::string& window, bool local);

std::string not_allowed_message(const std::string& key);

}  // namespace vel::host
