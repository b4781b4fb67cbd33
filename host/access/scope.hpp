#pragma once
// What a permitted call may reach: path patterns for files, address patterns for
// HTTP and the opener.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vel::host {

struct ScopeEntry {
  enum class Kind { Path, Url } kind;
  std::string pattern;
};

struct CommandScope {
  std::vector<ScopeEntry> allow;
  std::vector<ScopeEntry> deny;
};

// The folders behind "$APPDATA" and its siblings, for the running user.
struct ScopeVariables {
  std::string appData;  // also $APPCONFIG
  std::string appLocalData;
  std::string appCache;
  std::string appLog;
  std::string home;
};

// The pattern with its leading variable replaced; nullopt for an unknown variable
// or a folder that is not known.
std::optional<std::string> resolve_pattern(const std::string& pattern, const ScopeVariables& vars);

// Glob over "/"-separated components: "*" within one component, "**" any number
// of components (at least one when it ends the pattern).
bool glob_match_path(const std::string& pattern, const std::string& path);

// The absolute path with "." and ".." removed and every symbolic link of its
// existing part resolved; nullopt for a relative or empty path.
std::optional<std::string> canonical_target(const std::string& path);

// Admits a path: refused when a deny entry matches, admitted when an allow entry
// matches, refused otherwise. Patterns and target are compared canonically.
bool path_admitted(const std::string& path, const std::vector<const CommandScope*>& scopes, const ScopeVariables& vars);

// The path entries of some scopes with their variables resolved once, for checking many
// paths against the same scopes: each check then resolves only the path. Admits
// exactly what path_admitted admits.
class PathScopes {
public:
  PathScopes(const std::vector<const CommandScope*>& scopes, const ScopeVariables& vars);
  bool admits(const std::string& path) const;
  // For a path already made canonical (canonical_target).
  bool admitsCanonical(const std::string& target) const;

private:
  std::vector<std::vector<std::string>> deny_, allow_;  // patterns split into components
};

// Admits an address against "https://host/**", "https://host/fixed/path" and
// "mailto:*" patterns.
bool url_admitted(const std::string& url, const std::vector<const CommandScope*>& scopes);

// The files and folders the user picked in the main window's dialogs, kept across
// restarts in a file of the configuration folder.
class RuntimeScope {
public:
  explicit RuntimeScope(std::string file);
  void allowFile(const std::string& path);
  void allowFolder(const std::string& path);
  CommandScope snapshot() const;

private:
  void save() const;
  std::string file_;
  mutable std::mutex mutex_;
  std::vector<std::string> files_;
  std::vector<std::string> folders_;
};

}  // namespace vel::host
