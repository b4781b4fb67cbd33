// The plan file's two guarantees on a real disk with real processes: a save killed
// half way leaves the previous file whole, and a lock is stale exactly when its
// holder is gone (the core's rule decides when to ask, lock_holder_alive answers).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "commands/dispatcher.hpp"
#include "platform/platform.hpp"
#include "storage/atomic_file.hpp"

namespace vel::host {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class PlanStorage : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vel-plan-storage-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// A child saving over and over is killed at a random moment; whatever moment it was,
// the plan file holds one whole version, never a torn or empty one.
TEST_F(PlanStorage, ASaveKilledHalfWayLeavesTheFileWhole) {
  const fs::path target = dir_ / "Smith.velplan.json";
  const std::string old = "{\"plan\": \"old\"}";
  ASSERT_FALSE(write_file_atomically(target.string(), old));
  const std::string a = "{\"plan\": \"" + std::string(8 << 20, 'a') + "\"}";
  const std::string b = "{\"plan\": \"" + std::string(6 << 20, 'b') + "\"}";
  std::mt19937 random(12345);
  for (int round = 0; round < 12; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i)
        if (write_file_atomically(target.string(), i % 2 ? a : b)) _exit(3);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;
    const std::string now = read(target);
    EXPECT_TRUE(now == old || now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
  }
  // What an interrupted save leaves beside the file is only its own temporaries,
  // which the next open sweeps.
  for (const auto& e : fs::directory_iterator(dir_)) {
    const std::string name = e.path().filename().string();
    if (name != "Smith.velplan.json") { EXPECT_EQ(name.rfind("Smith.velplan.json.tmp-", 0), 0u) << name; }
  }
}

// The core's verdict for a lock, through the command-line driver built beside us.
std::string coreVerdict(const Json& lock, const Json& identity, const fs::path& scratch, Json& reply) {
  const fs::path args = scratch / "args.json";
  std::ofstream(args) << Json{{"lock", lock}, {"identity", identity}}.dump();
  const std::string command = std::string(VEL_CORE_DRIVER) + " lockStaleness < " + args.string();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "no driver";
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  if (pclose(pipe) != 0) return "driver failed: " + out;
  reply = Json::parse(out);
  return reply.at("kind").get<std::string>();
}

// The whole staleness rule: stale, live, or alive by the host's process table.
bool stale(const Json& lock, const Json& identity, const fs::path& scratch) {
  Json reply;
  const std::string kind = coreVerdict(lock, identity, scratch, reply);
  if (kind == "stale") return true;
  if (kind == "live") return false;
  EXPECT_EQ(kind, "askHolder");
  std::optional<uint64_t> started;
  if (!reply.at("startedAt").is_null()) started = reply.at("startedAt").get<uint64_t>();
  return !lock_holder_alive(reply.at("pid").get<uint32_t>(), started);
}

TEST_F(PlanStorage, LockStalenessAgainstLiveAndEndedProcesses) {
  const LockIdentity me = lock_identity();
  ASSERT_NE(me.user, "unknown");
  const Json identity{
      {"user", me.user}, {"host", me.host}, {"os", "linux"}, {"pid", me.pid}, {"pidStartedAt", me.pidStartedAt}};
  auto lockOf = [&](std::optional<uint32_t> pid, std::optional<uint64_t> started, const std::string& host) {
    Json lock{{"lockId", "other-window"},
              {"user", me.user},
              {"host", host},
              {"platform", "linux"},
              {"acquiredAt", "2026-01-31T09:15:02.123Z"}};
    if (pid) lock["pid"] = *pid;
    if (started) lock["pidStartedAt"] = *started;
    return lock;
  };

  // Another running instance of this same program, and one that has ended.
  pid_t running = fork();
  if (running == 0) {
    pause();
    _exit(0);
  }
  pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_GT(running, 0);
  ASSERT_GT(ended, 0);
  waitpid(ended, nullptr, 0);
  const uint32_t live = static_cast<uint32_t>(running);
  const uint64_t liveStart = process_start_time(live).value_or(0);
  ASSERT_NE(liveStart, 0u);

  struct Case {
    const char* what;
    Json lock;
    bool stale;
  };
  const Case cases[] = {
      {"same user and host, no pid", lockOf(std::nullopt, std::nullopt, me.host), true},
      {"running, start time matches", lockOf(live, liveStart, me.host), false},
      {"running, start time off by a second", lockOf(live, liveStart + 1, me.host), true},
      {"running, start time 0", lockOf(live, 0, me.host), false},
      {"running, no start time", lockOf(live, std::nullopt, me.host), false},
      {"ended", lockOf(static_cast<uint32_t>(ended), std::nullopt, me.host), true},
      {"another host, ended process", lockOf(static_cast<uint32_t>(ended), std::nullopt, me.host + "-other"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(stale(c.lock, identity, dir_), c.stale) << c.what;

  // Our own identity unknown: every lock is live.
  const Json unknown{{"user", "unknown"}, {"host", "unknown"}, {"os", "unknown"}};
  EXPECT_FALSE(stale(lockOf(std::nullopt, std::nullopt, me.host), unknown, dir_));

  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);
  EXPECT_TRUE(stale(lockOf(live, liveStart, me.host), identity, dir_)) << "after the holder ended";
}

}  // namespace
}  // namespace vel::host
