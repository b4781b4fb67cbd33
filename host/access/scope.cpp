/*
 * Answers whether scopes admit a file path or an address, and remembers the paths the user picked.
 * A path is made canonical, split into components and matched against patterns whose variables
 * were replaced by canonical folders, so both sides have the same form. Addresses are parsed by
 * libcurl and compared part by part. In both checks a matching deny entry beats the allow entries,
 * and no match means refusal. Picks are kept in lists under a mutex, saved as JSON and handed out
 * as an ordinary scope.
 */
#include "access/scope.hpp"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "storage/atomic_file.hpp"

namespace vel::host {

namespace fs = std::filesystem;

std::optional<std::string> resolve_pattern(const std::string& pattern, const ScopeVariables& vars) {
  if (pattern.empty() || pattern[0] != '$') return pattern;
  static const std::pair<const char*, std::string ScopeVariables::*> names[] = {
      {"$APPLOCALDATA", &ScopeVariables::appLocalData},
      {"$APPCONFIG", &ScopeVariables::appData},
      {"$APPDATA", &ScopeVariables::appData},
      {"$APPCACHE", &ScopeVariables::appCache},
      {"$APPLOG", &ScopeVariables::appLog},
      {"$HOME", &ScopeVariables::home},
  };
  for (const auto& [name, member] : names) {
    std::string_view n(name);
    if (pattern.compare(0, n.size(), n) != 0) continue;
    // The name must end at a slash or with the pattern; otherwise "$APPDATAX" would count as
    // "$APPDATA".
    if (pattern.size() > n.size() && pattern[n.size()] != '/') continue;
    const std::string& folder = vars.*member;
    if (folder.empty()) return std::nullopt;
    // The folder itself may sit behind a link; compare like with like.
    auto base = canonical_target(folder);
    if (!base) return std::nullopt;
    return *base + pattern.substr(n.size());
  }
  return std::nullopt;
}

namespace {

// Empty parts are dropped, so "/a//b/" and "/a/b" give the same list, and "/" gives an empty one.
std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// Goes back only to the latest star. For "a*bc" against "abbc" the star first takes nothing; "c"
// then fails against the second "b", so the star takes one character more and the rest fits.
bool matchComponent(std::string_view pat, std::string_view text) {
  // "*" matches any run of characters within the component.
  size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pat.size() && pat[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pat.size() && pat[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

bool matchParts(const std::vector<std::string>& pat, size_t i, const std::vector<std::string>& path, size_t j) {
  if (i == pat.size()) return j == path.size();
  if (pat[i] == "**") {
    bool last = i + 1 == pat.size();
    for (size_t k = j + (last ? 1 : 0); k <= path.size(); ++k)
      if (matchParts(pat, i + 1, path, k)) return true;
    return false;
  }
  if (j == path.size() || !matchComponent(pat[i], path[j])) return false;
  return matchParts(pat, i + 1, path, j + 1);
}

struct Url {
  std::string scheme, host, port, path;
  bool userinfo = false;
};

// A missing path becomes "/", other missing parts become empty. The port is filled only when the
// address spells one out. The host is lower-cased here, so patterns must write hosts in lower
// case.
std::optional<Url> parseUrl(const std::string& text) {
  CURLU* h = curl_url();
  std::optional<Url> out;
  if (curl_url_set(h, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    auto get = [&](CURLUPart p) -> std::optional<std::string> {
      char* v = nullptr;
      if (curl_url_get(h, p, &v, 0) != CURLUE_OK || !v) return std::nullopt;
      std::string s(v);
      curl_free(v);
      return s;
    };
    Url u;
    u.scheme = get(CURLUPART_SCHEME).value_or("");
    u.host = get(CURLUPART_HOST).value_or("");
    u.port = get(CURLUPART_PORT).value_or("");
    u.path = get(CURLUPART_PATH).value_or("/");
    u.userinfo = get(CURLUPART_USER).has_value() || get(CURLUPART_PASSWORD).has_value();
    std::transform(u.host.begin(), u.host.end(), u.host.begin(), [](unsigned char c) { return std::tolower(c); });
    out = u;
  }
  curl_url_cleanup(h);
  return out;
}

bool urlMatches(const std::string& pattern, const std::string& url) {
  if (pattern == "mailto:*") return url.rfind("mailto:", 0) == 0 && url.find_first_of("\r\n") == std::string::npos;
  const std::string https = "https://";
  if (pattern.rfind(https, 0) != 0) return false;
  auto slash = pattern.find('/', https.size());
  std::string host = pattern.substr(https.size(), slash - https.size());
  std::string pathPattern = slash == std::string::npos ? "/" : pattern.substr(slash);
  auto u = parseUrl(url);
  if (!u || u->scheme != "https" || u->host != host || u->userinfo) return false;
  if (!u->port.empty() && u->port != "443") return false;
  if (pathPattern == "/**") return true;
  return u->path == pathPattern;
}

}  // namespace

bool glob_match_path(const std::string& pattern, const std::string& path) {
  if (pattern.empty() || path.empty() || pattern[0] != '/' || path[0] != '/') return false;
  return matchParts(split(pattern), 0, split(path), 0);
}

// weakly_canonical() resolves the part that exists and appends the rest, so a file about to be
// created can be checked too. A file-system error gives no result, which the path checks treat as
// a refusal.
std::optional<std::string> canonical_target(const std::string& path) {
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return std::nullopt;
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(path), ec);
  if (ec) return std::nullopt;
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Copies the split patterns, so the scopes need not outlive construction. Links in the variables'
// folders are resolved here once; later changes to them are not seen.
PathScopes::PathScopes(const std::vector<const CommandScope*>& scopes, const ScopeVariables& vars) {
  // A pattern whose variable is unknown, or that is not absolute, matches nothing.
  auto add = [&](const std::vector<ScopeEntry>& entries, std::vector<std::vector<std::string>>& out) {
    for (const ScopeEntry& e : entries) {
      if (e.kind != ScopeEntry::Kind::Path) continue;
      auto pattern = resolve_pattern(e.pattern, vars);
      if (pattern && !pattern->empty() && (*pattern)[0] == '/') out.push_back(split(*pattern));
    }
  };
  for (const CommandScope* s : scopes) add(s->deny, deny_);
  for (const CommandScope* s : scopes) add(s->allow, allow_);
}

// Expects the output of canonical_target(), as ".." would be compared like an ordinary name. The
// denies of all scopes come before the first allow, so the order of scopes has no effect.
bool PathScopes::admitsCanonical(const std::string& target) const {
  if (target.empty() || target[0] != '/') return false;
  const std::vector<std::string> parts = split(target);
  for (const auto& pattern : deny_)
    if (matchParts(pattern, 0, parts, 0)) return false;
  for (const auto& pattern : allow_)
    if (matchParts(pattern, 0, parts, 0)) return true;
  return false;
}

bool PathScopes::admits(const std::string& path) const {
  auto target = canonical_target(path);
  return target && admitsCanonical(*target);
}

bool path_admitted(const std::string& path, const std::vector<const CommandScope*>& scopes,
                   const ScopeVariables& vars) {
  // The path first: one that cannot be resolved is refused before any pattern is.
  auto target = canonical_target(path);
  return target && PathScopes(scopes, vars).admitsCanonical(*target);
}

bool url_admitted(const std::string& url, const std::vector<const CommandScope*>& scopes) {
  for (const CommandScope* s : scopes)
    for (const ScopeEntry& e : s->deny)
      if (e.kind == ScopeEntry::Kind::Url && urlMatches(e.pattern, url)) return false;
  for (const CommandScope* s : scopes)
    for (const ScopeEntry& e : s->allow)
      if (e.kind == ScopeEntry::Kind::Url && urlMatches(e.pattern, url)) return true;
  return false;
}

namespace {

// Characters that are glob syntax in a picked path are matched literally by
// refusing such paths a pattern of their own (they are still admitted exactly).
bool globSafe(const std::string& p) { return p.find('*') == std::string::npos; }

}  // namespace

// A missing file or invalid JSON leaves the lists empty. An entry that is not a string, contains
// "*" or is not absolute is skipped, and the others still load.
RuntimeScope::RuntimeScope(std::string file) : file_(std::move(file)) {
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (!json.is_object()) return;  // unreadable: start empty, leave the file for inspection
  for (const char* key : {"files", "folders"}) {
    auto it = json.find(key);
    if (it == json.end() || !it->is_array()) continue;
    for (const auto& v : *it)
      if (v.is_string() && globSafe(v.get<std::string>()) && canonical_target(v.get<std::string>()))
        (std::string(key) == "files" ? files_ : folders_).push_back(v.get<std::string>());
  }
}

// The path is resolved before the lock is taken, so file-system work does not hold up snapshot().
// A path already listed returns early, without rewriting the file.
void RuntimeScope::allowFile(const std::string& path) {
  auto c = canonical_target(path);
  if (!c || !globSafe(*c)) return;
  std::lock_guard lock(mutex_);
  if (std::find(files_.begin(), files_.end(), *c) != files_.end()) return;
  files_.push_back(*c);
  save();
}

void RuntimeScope::allowFolder(const std::string& path) {
  auto c = canonical_target(path);
  if (!c || !globSafe(*c)) return;
  std::lock_guard lock(mutex_);
  if (std::find(folders_.begin(), folders_.end(), *c) != folders_.end()) return;
  folders_.push_back(*c);
  save();
}

// Returns a copy, so checks run without the lock and do not see picks made afterwards.
CommandScope RuntimeScope::snapshot() const {
  std::lock_guard lock(mutex_);
  CommandScope s;
  for (const std::string& f : files_) {
    // The file itself, the temporary sibling an atomic save writes first, and the
    // lock file kept beside an open plan.
    s.allow.push_back({ScopeEntry::Kind::Path, f});
    // For "/d/plan" this admits "/d/plan.tmp-7" but nothing in another folder, since "*" stays
    // within one component.
    s.allow.push_back({ScopeEntry::Kind::Path, f + ".tmp-*"});
    s.allow.push_back({ScopeEntry::Kind::Path, f + ".lock"});
  }
  for (const std::string& d : folders_) {
    s.allow.push_back({ScopeEntry::Kind::Path, d});
    s.allow.push_back({ScopeEntry::Kind::Path, d + "/**"});
  }
  return s;
}

// The caller must hold mutex_, as allowFile() and allowFolder() do; locking it again here would
// deadlock. With an empty file name the picks stay in memory only.
void RuntimeScope::save() const {
  if (file_.empty()) return;
  nlohmann::json j{{"files", files_}, {"folders", folders_}};
  std::error_code ec;
  fs::create_directories(fs::path(file_).parent_path(), ec);
  // The picks stay granted for this run either way; only their memory across
  // restarts depends on the file.
  std::error_code failed = write_file_atomically(file_, j.dump(2));
  (void)failed;
}

}  // namespace vel::host
