// Replacing a file whole: what lands on disk, and what a failure leaves behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "storage/atomic_file.hpp"

namespace vel::host {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vel-atomic-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_);
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  // Every name in the folder, so a stray temporary shows up.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path dir_;
};

TEST_F(AtomicFile, WritesANewFileAndReplacesAnOldOneWhole) {
  const fs::path target = dir_ / "settings.json";
  ASSERT_FALSE(write_file_atomically(target.string(), "{\"a\":1}"));
  EXPECT_EQ(read(target), "{\"a\":1}");

  // Shorter contents leave no tail of the longer ones; any byte goes through.
  const std::string bytes("x\0\xff\n", 4);
  ASSERT_FALSE(write_file_atomically(target.string(), bytes));
  EXPECT_EQ(read(target), bytes);
  ASSERT_FALSE(write_file_atomically(target.string(), ""));
  EXPECT_EQ(fs::file_size(target), 0u);
  EXPECT_EQ(names(), std::vector<std::string>{"settings.json"});
}

TEST_F(AtomicFile, KeepsTheFilesPermissionsAndWritesThroughALink) {
  const fs::path real = dir_ / "plan.json";
  const fs::path link = dir_ / "current.json";
  put(real, "old");
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(real, link);

  ASSERT_FALSE(write_file_atomically(link.string(), "new"));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(read(real), "new");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(names(), (std::vector<std::string>{"current.json", "plan.json"}));
}

// A stored token is owner-only whether the file is new or an older copy was wider.
TEST_F(AtomicFile, AnOwnerOnlyWriteNarrowsTheBitsOfANewOrAnOldFile) {
  const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
  const fs::path fresh = dir_ / "wealthbox.json";
  ASSERT_FALSE(write_file_atomically(fresh.string(), "{}", false, 0600u));
  EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, ownerOnly);

  const fs::path old = dir_ / "velcrm.json";
  put(old, "old");
  fs::permissions(old, ownerOnly | fs::perms::group_read | fs::perms::others_read);
  ASSERT_FALSE(write_file_atomically(old.string(), "new", false, 0600u));
  EXPECT_EQ(read(old), "new");
  EXPECT_EQ(fs::status(old).permissions() & fs::perms::all, ownerOnly);
  EXPECT_EQ(names(), (std::vector<std::string>{"velcrm.json", "wealthbox.json"}));
}

// Each failure is reported with its cause; the old file is untouched and no
// temporary is left in the folder.
TEST_F(AtomicFile, AFailedWriteReportsItsCauseAndChangesNothing) {
  const fs::path target = dir_ / "window-geometry.json";
  put(target, "old");

  // The folder is missing.
  EXPECT_EQ(write_file_atomically((dir_ / "gone" / "x.json").string(), "new"), std::errc::no_such_file_or_directory);
  // The target is a folder.
  fs::create_directory(dir_ / "folder");
  EXPECT_EQ(write_file_atomically((dir_ / "folder").string(), "new"), std::errc::is_a_directory);
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  fs::remove(dir_ / "folder");

  // The folder, or the file itself, is read-only (the superuser writes regardless,
  // so only others see these).
  if (geteuid() != 0) {
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(write_file_atomically(target.string(), "new"), std::errc::permission_denied);
    fs::permissions(dir_, fs::perms::owner_all);
    fs::permissions(target, fs::perms::owner_read);
    EXPECT_EQ(write_file_atomically(target.string(), "new"), std::errc::permission_denied);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  }

  // The disk refuses the bytes after the temporary exists: a file-size limit makes
  // write() fail with EFBIG, for the superuser too.
  {
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::error_code failed = write_file_atomically(target.string(), "longer than four bytes");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(failed, std::errc::file_too_large);
  }

  EXPECT_EQ(read(target), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"window-geometry.json"});
}

TEST_F(AtomicFile, ANewFileNeverReplacesWhatIsThere) {
  const fs::path target = dir_ / "Lee (returned 2026-05-01).velplan.json";
  ASSERT_FALSE(write_new_file_atomically(target.string(), "first"));
  EXPECT_EQ(read(target), "first");
  EXPECT_EQ(write_new_file_atomically(target.string(), "second"), std::errc::file_exists);
  EXPECT_EQ(read(target), "first");
  // A link at the name counts as taken, even one whose target does not exist.
  fs::create_symlink(dir_ / "nowhere", dir_ / "link.velplan.json");
  EXPECT_EQ(write_new_file_atomically((dir_ / "link.velplan.json").string(), "x"), std::errc::file_exists);
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
  EXPECT_EQ(names(), (std::vector<std::string>{"Lee (returned 2026-05-01).velplan.json", "link.velplan.json"}));
}

}  // namespace
}  // namespace vel::host
