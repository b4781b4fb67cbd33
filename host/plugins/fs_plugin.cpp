#include "plugins/fs_plugin.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "storage/atomic_file.hpp"
#include "util/base64.hpp"

namespace vel::host {

namespace fs = std::filesystem;

namespace {

const std::set<std::string> kKnown{"exists",     "mkdir",  "read_dir", "read_text_file", "read_file", "write_text_file",
                                   "write_file", "remove", "rename",   "stat",           "lstat"};

std::string admitted(const Args& args, const char* key, const std::vector<const CommandScope*>& scopes,
                     const ScopeVariables& vars) {
  std::string path = args.string(key);
  if (!path_admitted(path, scopes, vars)) throw CommandError("forbidden path: " + path);
  return path;
}

// A path to write to: its folder resolved (a link among the folders is followed and the
// result checked), its last component taken as it is. The write then replaces that
// name itself and refuses a link there, so no link, not even one whose target does
// not exist yet (which the scope check cannot resolve), carries a write outside the
// scope. The checked path is the one written.
std::string admittedForWriting(const Args& args, const char* key, const std::vector<const CommandScope*>& scopes,
                               const ScopeVariables& vars) {
  const std::string path = admitted(args, key, scopes, vars);
  const fs::path given(path);
  if (!given.has_filename() || given.filename() == "." || given.filename() == "..")
    throw CommandError("forbidden path: " + path);
  std::error_code ec;
  const fs::path folder = fs::canonical(given.parent_path(), ec);
  if (ec) throw CommandError("failed to write file at path: " + path + " with error: " + ec.message());
  const std::string checked = (folder / given.filename()).string();
  if (!path_admitted(checked, scopes, vars)) throw CommandError("forbidden path: " + path);
  return checked;
}

// The current contents of a file about to be appended to, read without following a
// link (the write that follows refuses one too); none when there is no file.
std::string readForAppend(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    throw CommandError("failed to open file at path: " + path + " with error: " + std::strerror(errno));
  }
  std::string contents;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : 0;
      ::close(fd);
      if (err) throw CommandError("failed to read file at path: " + path + " with error: " + std::strerror(err));
      return contents;
    }
    contents.append(buffer, static_cast<size_t>(n));
  }
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CommandError("failed to open file at path: " + path + " with error: " + std::strerror(errno));
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Appending reads the file first: the whole file is replaced either way, so a
// failed write never leaves it half written.
// `createNew`: only while nothing has the name yet (never replaces a file).
// `ownerOnly`: the file is readable and writable by its owner alone (0600), as a stored
// token must be, even when an older copy had wider bits.
void writeAll(const std::string& path, const std::string& bytes, bool append, bool createNew = false,
              bool ownerOnly = false) {
  if (createNew && ownerOnly)
    throw CommandError("failed to write file at path: " + path +
                       " with error: createNew and ownerOnly cannot be combined");
  if (createNew) {
    if (std::error_code failed = write_new_file_atomically(path, bytes))
      throw CommandError("failed to write file at path: " + path + " with error: " + failed.message());
    return;
  }
  std::string contents;
  if (append) contents = readForAppend(path);
  contents += bytes;
  const std::optional<unsigned> mode = ownerOnly ? std::optional<unsigned>(0600) : std::nullopt;
  if (std::error_code failed = write_file_atomically(path, contents, /*followLinks=*/false, mode))
    throw CommandError("failed to write file at path: " + path + " with error: " + failed.message());
}

// A time in whole milliseconds, as every stat answer gives it (the page's stat cache
// compares these numbers for equality, so there is one way to make them).
double millisecondsOf(const timespec& t) { return static_cast<double>(t.tv_sec) * 1000 + t.tv_nsec / 1000000; }

Json statJson(const std::string& path, bool follow) {
  struct stat st;
  int rc = follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (rc != 0) throw CommandError("failed to get metadata of path: " + path + " with error: " + std::strerror(errno));
  auto ms = millisecondsOf;
  return Json{{"isFile", S_ISREG(st.st_mode)},
              {"isDirectory", S_ISDIR(st.st_mode)},
              {"isSymlink", S_ISLNK(st.st_mode)},
              {"size", static_cast<uint64_t>(st.st_size)},
              {"mtime", ms(st.st_mtim)},
              {"atime", ms(st.st_atim)},
              {"readonly", (st.st_mode & S_IWUSR) == 0}};
}

// A folder read in one call answers the text of files up to this size, and of files
// together up to the second; a larger file is answered with its stat alone and the page
// reads it with its own call.
constexpr uint64_t kFolderReadFileLimit = 8u << 20;
constexpr uint64_t kFolderReadTotalLimit = 64u << 20;

// The stat and, unless `skipText`, the whole text of a plain file opened without
// following a link (a link or anything but a plain file gives nothing).
std::optional<Json> readPlainFile(const std::string& path, const std::string& name,
                                  const std::function<bool(const struct stat&)>& skipText) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  Json out{{"name", name}, {"size", static_cast<uint64_t>(st.st_size)}, {"mtime", millisecondsOf(st.st_mtim)}};
  if (!skipText(st)) {
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    bool failed = false;
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failed = true;
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    // A failed read leaves the text out: the page's own read then reports why.
    if (!failed) out["text"] = std::move(text);
  }
  ::close(fd);
  return out;
}

}  // namespace

bool fs_command_known(const std::string& command) {
  return kKnown.count(command) > 0 || command == "create_practice_folder" || command == "read_folder" ||
         command == "read_folders";
}

FolderScopes::FolderScopes(const std::vector<const CommandScope*>& scopes, const CommandScope& picked,
                           const ScopeVariables& vars)
    : all_(scopes, vars), picked_({&picked}, vars) {}

bool FolderScopes::admits(const std::string& path) const {
  auto target = canonical_target(path);
  return target && all_.admitsCanonical(*target) && picked_.admitsCanonical(*target);
}

bool FolderWish::wanted(const std::string& name) const {
  auto has = [](const std::vector<std::string>& list, const std::string& n) {
    return std::find(list.begin(), list.end(), n) != list.end();
  };
  if (has(names, name)) return true;
  if (has(except, name)) return false;
  for (const std::string& s : suffixes)
    if (!s.empty() && name.size() > s.size() && name.ends_with(s)) return true;
  return false;
}

namespace {

FolderWish wishOf(const Args& args) {
  return FolderWish{args.stringList("names"), args.stringList("suffixes"),
                    args.raw("except") ? args.stringList("except") : std::vector<std::string>{}};
}

bool knownShape(const Json* known) { return !known || known->is_null() || known->is_object(); }

// One folder as read_folder answers it; `known` may be null.
Json readOneFolder(const std::string& path, const FolderWish& wish, const Json* known, const FolderScopes& scopes) {
  if (!scopes.admits(path)) throw CommandError("forbidden path: " + path);

  Json entries = Json::array();
  std::vector<std::string> toRead;
  std::error_code ec;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    const auto status = it->symlink_status();
    std::string name = it->path().filename().string();
    entries.push_back(Json{{"name", name},
                           {"isDirectory", fs::is_directory(status)},
                           {"isFile", fs::is_regular_file(status)},
                           {"isSymlink", fs::is_symlink(status)}});
    if (fs::is_regular_file(status) && wish.wanted(name)) toRead.push_back(std::move(name));
  }
  if (ec) throw CommandError("failed to read directory at path: " + path + " with error: " + ec.message());

  const std::string prefix = path.ends_with('/') ? path : path + "/";
  Json files = Json::array();
  uint64_t total = 0;
  for (const std::string& name : toRead) {
    const std::string file = prefix + name;
    if (!scopes.admits(file)) continue;
    auto skipText = [&](const struct stat& st) {
      const uint64_t size = static_cast<uint64_t>(st.st_size);
      if (known && known->is_object()) {
        auto k = known->find(name);
        if (k != known->end() && k->is_object() && k->contains("mtime") && k->contains("size") &&
            (*k)["mtime"].is_number() && (*k)["size"].is_number() &&
            (*k)["mtime"].get<double>() == millisecondsOf(st.st_mtim) && (*k)["size"].get<double>() == size)
          return true;  // unchanged since the page last read it
      }
      if (size > kFolderReadFileLimit || total + size > kFolderReadTotalLimit) return true;
      total += size;
      return false;
    };
    if (auto read = readPlainFile(file, name, skipText)) files.push_back(std::move(*read));
  }
  return Json{{"entries", std::move(entries)}, {"files", std::move(files)}};
}

}  // namespace

Json read_folder(const Json& json, const std::vector<const CommandScope*>& scopes, const CommandScope& picked,
                 const ScopeVariables& vars) {
  Args args(json, "plugin:fs|read_folder");
  const std::string path = args.string("path");
  const FolderWish wish = wishOf(args);
  const Json* known = args.raw("known");
  if (!knownShape(known)) args.invalid("known", "an object of file stats");
  return readOneFolder(path, wish, known, FolderScopes(scopes, picked, vars));
}

FolderBatch::FolderBatch(const Json& json) {
  Args args(json, "plugin:fs|read_folders");
  wish_ = wishOf(args);
  const Json* folders = args.raw("folders");
  if (!folders) args.missing("folders");
  auto malformed = [&] { args.invalid("folders", "a list of folders, each with its path and known file stats"); };
  if (!folders->is_array()) malformed();
  folders_.reserve(folders->size());
  for (const Json& f : *folders) {
    if (!f.is_object() || !f.contains("path") || !f["path"].is_string()) malformed();
    const Json* known = f.contains("known") ? &f["known"] : nullptr;
    if (!knownShape(known)) malformed();
    folders_.push_back({f["path"].get<std::string>(), known ? *known : Json(nullptr)});
  }
}

Json FolderBatch::read(size_t i, const FolderScopes& scopes) const {
  const Folder& f = folders_.at(i);
  try {
    return readOneFolder(f.path, wish_, &f.known, scopes);
  } catch (const CommandError& e) { return Json{{"error", e.what()}}; } catch (const std::exception& e) {
    return Json{{"error", "failed to read directory at path: " + f.path + " with error: " + e.what()}};
  }
}

Json read_folders(const Json& args, const std::vector<const CommandScope*>& scopes, const CommandScope& picked,
                  const ScopeVariables& vars) {
  const FolderBatch batch(args);
  const FolderScopes checked(scopes, picked, vars);
  Json out = Json::array();
  for (size_t i = 0; i < batch.size(); ++i) out.push_back(batch.read(i, checked));
  return out;
}

std::string create_practice_folder(const ScopeVariables& vars) {
  std::string home = vars.home;
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  if (home.empty() || home.front() != '/') throw CommandError("The home folder is not known.");
  const std::string path = home + "/Vel_Clients";
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  if (fs::is_symlink(st)) throw CommandError(path + " is a link, not a folder.");
  if (fs::exists(st) && !fs::is_directory(st)) throw CommandError(path + " exists and is not a folder.");
  if (!fs::exists(st) && (fs::create_directories(path, ec), ec))
    throw CommandError("failed to create directory at path: " + path + " with error: " + ec.message());
  return path;
}

Json run_fs_command(const std::string& command, const Json& json, const std::vector<const CommandScope*>& scopes,
                    const ScopeVariables& vars) {
  Args args(json, "plugin:fs|" + command);
  std::error_code ec;
  if (command == "exists") {
    std::string path = admitted(args, "path", scopes, vars);
    return fs::exists(fs::symlink_status(path, ec));
  }
  if (command == "read_text_file") return readAll(admitted(args, "path", scopes, vars));
  if (command == "read_file") {
    std::string bytes = readAll(admitted(args, "path", scopes, vars));
    Json out = Json::array();
    for (unsigned char c : bytes) out.push_back(c);
    return out;
  }
  if (command == "write_text_file") {
    std::string path = admittedForWriting(args, "path", scopes, vars);
    std::string contents = args.string("contents");
    writeAll(path, contents, args.optionalBool("append").value_or(false),
             args.optionalBool("createNew").value_or(false), args.optionalBool("ownerOnly").value_or(false));
    return nullptr;
  }
  if (command == "write_file") {
    std::string path = admittedForWriting(args, "path", scopes, vars);
    // The page sends a file's bytes as base64 text: as a list of numbers a document
    // passes and parses as several times its own size. The list is still taken.
    std::string data;
    if (const Json* encoded = args.raw("dataBase64"); encoded && !encoded->is_null()) {
      std::optional<std::string> decoded =
          encoded->is_string() ? base64_decode(encoded->get<std::string>()) : std::nullopt;
      if (!decoded) args.invalid("dataBase64", "base64 text");
      data = std::move(*decoded);
    } else {
      std::vector<uint8_t> bytes = args.bytes("data");
      data.assign(bytes.begin(), bytes.end());
    }
    writeAll(path, data, args.optionalBool("append").value_or(false), args.optionalBool("createNew").value_or(false));
    return nullptr;
  }
  if (command == "mkdir") {
    std::string path = admitted(args, "path", scopes, vars);
    bool recursive = args.optionalBool("recursive").value_or(false);
    bool ok = recursive ? (fs::create_directories(path, ec), !ec) : fs::create_directory(path, ec);
    if (ec || (!ok && !recursive))
      throw CommandError("failed to create directory at path: " + path +
                         (ec ? " with error: " + ec.message() : " with error: it already exists"));
    return nullptr;
  }
  if (command == "read_dir") {
    std::string path = admitted(args, "path", scopes, vars);
    Json out = Json::array();
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
      auto status = it->symlink_status();
      out.push_back(Json{{"name", it->path().filename().string()},
                         {"isDirectory", fs::is_directory(status)},
                         {"isFile", fs::is_regular_file(status)},
                         {"isSymlink", fs::is_symlink(status)}});
    }
    if (ec) throw CommandError("failed to read directory at path: " + path + " with error: " + ec.message());
    return out;
  }
  if (command == "stat") return statJson(admitted(args, "path", scopes, vars), true);
  // A path read from inside a file is opened only when it is no symbolic link.
  if (command == "lstat") return statJson(admitted(args, "path", scopes, vars), false);
  if (command == "remove") {
    std::string path = admitted(args, "path", scopes, vars);
    bool recursive = args.optionalBool("recursive").value_or(false);
    if (recursive) fs::remove_all(path, ec);
    else fs::remove(path, ec);
    if (ec) throw CommandError("failed to remove path: " + path + " with error: " + ec.message());
    return nullptr;
  }
  if (command == "rename") {
    std::string from = admitted(args, "oldPath", scopes, vars);
    std::string to = admitted(args, "newPath", scopes, vars);
    fs::rename(from, to, ec);
    if (ec) throw CommandError("failed to rename " + from + " to " + to + " with error: " + ec.message());
    return nullptr;
  }
  throw CommandError("Command plugin:fs|" + command + " not found");
}

}  // namespace vel::host
