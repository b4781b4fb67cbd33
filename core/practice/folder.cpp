/*
 * Works out paths, names, client ids and log text for a folder of client sub-folders as plain
 * string work, touching no disk. parentDir and joinPath cut and extend a path as given, while
 * pathSegments breaks it into names so that the containment checks treat both separators alike.
 * checkWorkspaceFolder turns a listing into a verdict that describeWorkspaceVerdict puts into
 * words. For the log, logPath gives the place, logLine makes one entry and appendLogText returns
 * the whole new text.
 */
#include "practice/folder.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "plan/load.hpp"

namespace vel::practice {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::vector<std::string> pathSegments(std::string_view path) {
  std::vector<std::string> out;
  std::string current;
  for (char c : path) {
    if (isSeparator(c)) {
      // A moved-from string has no promised content, so the clear below is needed before the next
      // name is collected. The empty test drops the gaps left by leading, doubled and trailing
      // separators.
      if (!current.empty()) out.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

namespace {

bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Names a folder listing may hold that say nothing about what the folder is for.
constexpr std::array<std::string_view, 5> kIgnoredEntries = {".DS_Store", "Thumbs.db", "desktop.ini", ".localized",
                                                             ".git"};

}  // namespace

std::string withoutTrailingSeparators(std::string_view path) {
  size_t end = path.size();
  while (end > 0 && isSeparator(path[end - 1])) --end;
  return std::string(path.substr(0, end));
}

std::string baseName(std::string_view path) {
  auto parts = pathSegments(path);
  return parts.empty() ? std::string(path) : parts.back();
}

std::optional<std::string> parentDir(std::string_view path) {
  const size_t at = path.find_last_of("/\\");
  // For "/p/Lee" the cut is at 2 and gives "/p"; for "/p" it is at 0 and there is no parent. A
  // trailing separator counts as the cut, so "/p/Lee/" gives "/p/Lee".
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  return std::string(path.substr(0, at));
}

std::string joinPath(std::string_view folder, std::string_view name) {
  const bool drive = folder.size() >= 3 && isAsciiAlnum(folder[0]) && !(folder[0] >= '0' && folder[0] <= '9') &&
                     folder[1] == ':' && folder[2] == '\\';
  const char sep = drive || folder.find('\\') != std::string_view::npos ? '\\' : '/';
  std::string out(folder);
  if (out.empty() || out.back() != sep) out += sep;
  return out + std::string(name);
}

// Takes the parent twice and compares the result with the practice folder: "/p/Lee/plan.json"
// gives "/p/Lee", whose parent "/p" must match. A plan directly in "/p" gives none. The comparison
// is on text, so "C:\p" and "C:/p" differ here, though not in planPathWithinWorkspace.
std::optional<std::string> clientDirForPlanPath(std::string_view workspace, std::string_view planPath) {
  auto dir = parentDir(planPath);
  if (!dir) return std::nullopt;
  auto above = parentDir(*dir);
  if (!above) return std::nullopt;
  if (withoutTrailingSeparators(*above) != withoutTrailingSeparators(workspace)) return std::nullopt;
  return dir;
}

bool planPathWithinWorkspace(const std::optional<std::string>& workspace, std::string_view planPath) {
  if (!workspace || workspace->empty()) return false;
  // Compared segment by segment, so either separator and trailing ones read alike.
  const auto root = pathSegments(*workspace);
  const auto file = pathSegments(planPath);
  // The file may sit in the root or one folder below it, so with a two-name root it has three or
  // four names. The lower bound also keeps std::equal from reading past the end of file, as it
  // takes its length from root alone.
  if (file.size() < 2 || file.size() < root.size() + 1 || file.size() > root.size() + 2) return false;
  return std::equal(root.begin(), root.end(), file.begin());
}

bool isWithinWorkspace(std::string_view workspace, std::string_view path) {
  const auto root = pathSegments(workspace);
  const auto inner = pathSegments(path);
  return inner.size() > root.size() && std::equal(root.begin(), root.end(), inner.begin());
}

bool isReservedRootDir(std::string_view name) {
  return name == kReservedRootDir || name == kLegacySnapshotsDir || name.starts_with('.');
}

bool isReservedSubdir(std::string_view name) { return name == kSnapshotsSubdir || name == kDocumentsSubdir; }

std::optional<std::string> normaliseClientFolderName(std::string_view wanted) {
  const std::string name = plan::jsTrim(std::string(wanted));
  if (name.empty() || name == "." || name == ".." || isReservedRootDir(name)) return std::nullopt;
  if (name.size() > 255) return std::nullopt;
  // Read as unsigned so the bytes of UTF-8 letters, 0x80 and up, are not taken for negative values
  // below 0x20.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || isSeparator(static_cast<char>(c))) return std::nullopt;
  return name;
}

WorkspaceVerdict checkWorkspaceFolder(const std::vector<std::string>& entries,
                                      const std::vector<std::string>& clientDirs) {
  WorkspaceVerdict out;
  std::vector<std::string> left;
  for (const auto& name : entries)
    if (std::find(kIgnoredEntries.begin(), kIgnoredEntries.end(), name) == kIgnoredEntries.end()) left.push_back(name);
  const bool hasOwnFolder = std::find(entries.begin(), entries.end(), kReservedRootDir) != entries.end();
  // Tested before the leftovers, so other files beside the reserved folder or a client do not turn
  // the folder down.
  if (hasOwnFolder || !clientDirs.empty()) {
    out.ok = true;
    out.kind = VerdictKind::existing_root;
    out.clients = static_cast<int64_t>(clientDirs.size());
    return out;
  }
  if (left.empty()) {
    out.ok = true;
    out.kind = VerdictKind::empty;
    return out;
  }
  out.kind = VerdictKind::not_empty;
  // With eight leftover names the first six are reported in listing order and more is true; with
  // six, all are reported and more is false.
  out.more = left.size() > 6;
  out.found.assign(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(6, left.size())));
  return out;
}

std::string describeWorkspaceVerdict(const WorkspaceVerdict& verdict) {
  switch (verdict.kind) {
    case VerdictKind::empty: return "Empty, and ready to use.";
    case VerdictKind::existing_root:
      if (verdict.clients == 0) return "This is already a Vel client folder.";
      return "This is already a Vel client folder — " +
             (verdict.clients == 1 ? std::string("one client") : std::to_string(verdict.clients) + " clients") +
             " in it.";
    case VerdictKind::not_empty: {
      std::string names;
      for (const auto& n : verdict.found) names += (names.empty() ? "" : ", ") + n;
      return "There is already something in this folder — " + names + (verdict.more ? ", and more" : "") +
             ". Choose an empty folder, or make a new one: Vel keeps a client's plans, notes and meeting snapshots in "
             "here, and mixing them into a folder you already use makes both harder to trust.";
    }
  }
  return "";
}

// A dash is only noted when a run of other characters is met, and written once a kept character
// follows, so a replaced run never leads or trails. "C:\Clients\Lee, Ann" becomes
// "c-clients-lee-ann".
std::string slug(std::string_view text, std::string_view keep) {
  std::string out;
  bool pendingDash = false;
  for (char c : text) {
    if (isAsciiAlnum(c) || keep.find(c) != std::string_view::npos) {
      if (pendingDash && !out.empty()) out += '-';
      pendingDash = false;
      out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    } else {
      pendingDash = true;
    }
  }
  return out;
}

std::string newClientId(std::string_view uuid) { return "velc_" + std::string(uuid); }
std::string legacyClientId(std::string_view folderPath) { return "c_" + slug(folderPath); }
bool isGeneratedClientId(std::string_view id) { return id.starts_with("velc_"); }
bool isLegacyClientId(std::string_view id) { return id.starts_with("c_"); }

// Unlike slug this keeps case, dots, underscores and hyphens, and cuts end dashes afterwards. "
// Ann's PC " is built up as "-Ann-s-PC-" and returned as "Ann-s-PC". An empty host, or one with
// nothing but dashes left, gives "unknown".
std::string logHostName(std::string_view host) {
  std::string out;
  bool pendingDash = false;
  for (char c : host) {
    if (isAsciiAlnum(c) || c == '.' || c == '_' || c == '-') {
      if (pendingDash) out += '-';
      pendingDash = false;
      out += c;
    } else {
      pendingDash = true;
    }
  }
  if (pendingDash) out += '-';
  const size_t first = out.find_first_not_of('-');
  if (first == std::string::npos) return "unknown";
  const size_t last = out.find_last_not_of('-');
  return out.substr(first, last - first + 1);
}

std::string logPath(std::string_view workspace, std::string_view host) {
  return joinPath(joinPath(joinPath(workspace, kReservedRootDir), "logs"), logHostName(host) + ".log");
}

namespace {

std::string escapeControls(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

std::string logLine(std::string_view isoTime, std::string_view user, std::string_view host, std::string_view message) {
  return escapeControls(isoTime) + "  " + escapeControls(user) + "@" + escapeControls(host) + "  " +
         escapeControls(message);
}

std::string appendLogText(std::string_view existing, std::string_view line) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  // The bound is inclusive so that the piece after the last line break is looked at too; it is
  // empty when the text ends in a break and is then dropped. Setting start one past the end stops
  // the loop.
  while (start <= existing.size()) {
    size_t end = existing.find('\n', start);
    if (end == std::string_view::npos) end = existing.size();
    std::string_view one = existing.substr(start, end - start);
    if (!one.empty() && one.back() == '\r') one.remove_suffix(1);
    if (one.find_first_not_of(" \t") != std::string_view::npos) lines.push_back(one);
    start = end + 1;
  }
  lines.push_back(line);
  // The new line is already counted, so a log of 2000 lines becomes 2001 and from is 1, which
  // drops the oldest.
  const size_t from = lines.size() > kLogLinesKept ? lines.size() - kLogLinesKept : 0;
  std::string out;
  for (size_t i = from; i < lines.size(); ++i) {
    out += lines[i];
    out += '\n';
  }
  return out;
}

}  // namespace vel::practice
