#include "storage/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>

namespace vel::host {

namespace fs = std::filesystem;

namespace {

std::error_code lastError() { return {errno, std::system_category()}; }

// Closes the descriptor on every path out; close() itself is checked where it
// matters (after writing the temporary).
class Fd {
public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

private:
  int fd_;
};

std::error_code writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

std::error_code fsyncRetrying(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return lastError();
  }
  return {};
}

// Creates a fresh temporary beside `target`; the name is returned through `tmp`.
int createTemporary(const std::string& target, mode_t mode, std::string& tmp) {
  std::random_device rd;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[9];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(rd()));
    tmp = target + ".tmp-" + suffix;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Writes and flushes the temporary; the caller removes it when this fails.
std::error_code fillTemporary(int rawFd, std::string_view bytes, std::optional<mode_t> keepMode) {
  Fd fd(rawFd);
  // The umask narrowed the open; an existing file's own bits are restored exactly.
  if (keepMode && ::fchmod(fd.get(), *keepMode) != 0) return lastError();
  if (auto ec = writeAll(fd.get(), bytes)) return ec;
  if (auto ec = fsyncRetrying(fd.get())) return ec;
  if (::close(fd.release()) != 0) return lastError();
  return {};
}

// The rename or link is durable only once the folder's entry is on disk.
std::error_code syncFolderOf(const std::string& target) {
  fs::path folder = fs::path(target).parent_path();
  if (folder.empty()) folder = ".";
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return lastError();
  return fsyncRetrying(dir.get());
}

}  // namespace

std::error_code write_file_atomically(const std::string& path, std::string_view bytes, bool followLinks,
                                      std::optional<unsigned> mode) {
  std::error_code ec;
  std::string target = path;
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    if (!followLinks) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    target = fs::canonical(path, ec).string();
    if (ec) return ec;
  }

  std::optional<mode_t> keepMode;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    // A file the user may not write stays as it is, although the folder would let
    // a new one take its place.
    if (::access(target.c_str(), W_OK) != 0) return lastError();
    keepMode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return lastError();
  }
  if (mode) keepMode = static_cast<mode_t>(*mode & 07777);

  std::string tmp;
  int fd = createTemporary(target, keepMode.value_or(0666), tmp);
  if (fd < 0) return lastError();
  if (auto failed = fillTemporary(fd, bytes, keepMode)) {
    ::unlink(tmp.c_str());
    return failed;
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    std::error_code failed = lastError();
    ::unlink(tmp.c_str());
    return failed;
  }

  return syncFolderOf(target);
}

std::error_code write_new_file_atomically(const std::string& path, std::string_view bytes) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(path, ec))) return std::make_error_code(std::errc::file_exists);
  std::string tmp;
  int fd = createTemporary(path, 0666, tmp);
  if (fd < 0) return lastError();
  if (auto failed = fillTemporary(fd, bytes, std::nullopt)) {
    ::unlink(tmp.c_str());
    return failed;
  }
  // link() refuses a name that exists, whatever got there since the check above.
  const int linked = ::link(tmp.c_str(), path.c_str());
  std::error_code failed = linked != 0 ? lastError() : std::error_code{};
  ::unlink(tmp.c_str());
  if (failed) return failed;
  return syncFolderOf(path);
}

}  // namespace vel::host
