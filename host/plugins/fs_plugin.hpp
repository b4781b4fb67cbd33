#pragma once
// The file-system plug-in's commands, each confined to the scopes that came with
// the call.
#include <string>
#include <vector>

#include "access/scope.hpp"
#include "commands/args.hpp"

namespace vel::host {

// Runs "read_text_file", "write_file", … with their JSON arguments; a path no
// scope admits raises CommandError("forbidden path: <path>") and nothing happens.
Json run_fs_command(const std::string& command, const Json& args, const std::vector<const CommandScope*>& scopes,
                    const ScopeVariables& vars);

// Whether run_fs_command has a body for the command.
bool fs_command_known(const std::string& command);

// The practice folder the first start offers to make: "Vel_Clients" in the home folder,
// created with its missing parents when it does not exist. Raises CommandError when the
// home folder is unknown, or the name is taken by a link or by something that is not a
// folder. Returns the folder's path; the caller admits it for the main window.
std::string create_practice_folder(const ScopeVariables& vars);

}  // namespace vel::host
