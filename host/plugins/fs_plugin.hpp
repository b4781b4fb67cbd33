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

// What a folder read is checked against: the folder and every file it opens must be
// admitted by the call's scopes and by `picked` alone (what the user chose), so the read
// never reaches the application's own folders. The patterns are resolved once.
class FolderScopes {
public:
  FolderScopes(const std::vector<const CommandScope*>& scopes, const CommandScope& picked, const ScopeVariables& vars);
  bool admits(const std::string& path) const;

private:
  PathScopes all_, picked_;
};

// What "read_folder" reads of each folder besides its listing.
struct FolderWish {
  std::vector<std::string> names;
  std::vector<std::string> suffixes;
  std::vector<std::string> except;
  bool wanted(const std::string& name) const;
};

// "read_folders": the folders listed in "folders" (each {"path", "known"}) read as
// read_folder reads one, with one "names", "suffixes" and "except" for them all. The
// answer lists them in order: a folder's read_folder answer, or {"error": why} for a
// folder that was refused or could not be listed, which refuses that folder alone.
// Malformed arguments refuse the whole call, when the batch is made.
class FolderBatch {
public:
  explicit FolderBatch(const Json& args);
  size_t size() const { return folders_.size(); }
  // The answer for the i-th folder; never raises.
  Json read(size_t i, const FolderScopes& scopes) const;

private:
  struct Folder {
    std::string path;
    Json known;
  };
  FolderWish wish_;
  std::vector<Folder> folders_;
};

// Every folder of a batch in turn, as "read_folders" answers.
Json read_folders(const Json& args, const std::vector<const CommandScope*>& scopes, const CommandScope& picked,
                  const ScopeVariables& vars);

// Whether run_fs_command has a body for the command.
bool fs_command_known(const std::string& command);

// The practice folder the first start offers to make: "Vel_Clients" in the home folder,
// created with its missing parents when it does not exist. Raises CommandError when the
// home folder is unknown, or the name is taken by a link or by something that is not a
// folder. Returns the folder's path; the caller admits it for the main window.
std::string create_practice_folder(const ScopeVariables& vars);

}  // namespace vel::host
