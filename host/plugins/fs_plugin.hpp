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

// "read_folder": a folder's entries as "read_dir" lists them and, in the same call, the
// size, time and text of its plain files named in "names" or ending in one of
// "suffixes" (except those in "except"), each opened without following a link. A file
// whose time and size equal those given for its name in "known" is answered without
// its text, as is one too large for a single answer. The folder and every file must be
// admitted by `scopes` (the fs commands' own check) and by `picked` alone (what the user
// chose), so the call never reaches the application's own folders. A file that cannot
// be opened is left out; the page's own calls then report why.
Json read_folder(const Json& args, const std::vector<const CommandScope*>& scopes, const CommandScope& picked,
                 const ScopeVariables& vars);

// Whether run_fs_command has a body for the command.
bool fs_command_known(const std::string& command);

// The practice folder the first start offers to make: "Vel_Clients" in the home folder,
// created with its missing parents when it does not exist. Raises CommandError when the
// home folder is unknown, or the name is taken by a link or by something that is not a
// folder. Returns the folder's path; the caller admits it for the main window.
std::string create_practice_folder(const ScopeVariables& vars);

}  // namespace vel::host
