// The lock record and the order of the staleness rule; the host's test runs the same
// table against live processes.
#include <gtest/gtest.h>

#include "storage/plan_lock.hpp"

namespace vel::storage {
namespace {

const Json kIdentity =
    parseJsonText(R"({"user": "ann", "host": "desk", "os": "linux", "pid": 4242, "pidStartedAt": 1760000000})");

TEST(PlanLock, RecordKeepsItsKeyOrderAndLeavesOutMissingProcessFields) {
  EXPECT_EQ(
      toJsonText(lockRecord("lid-1", kIdentity, "2026-01-31T09:15:02.123Z")),
      R"({"lockId":"lid-1","user":"ann","host":"desk","platform":"linux","acquiredAt":"2026-01-31T09:15:02.123Z",)"
      R"("pid":4242,"pidStartedAt":1760000000})");
  EXPECT_EQ(
      toJsonText(lockRecord("lid-2", parseJsonText(R"({"user": "unknown", "host": "unknown", "os": "unknown"})"), "t")),
      R"({"lockId":"lid-2","user":"unknown","host":"unknown","platform":"unknown","acquiredAt":"t"})");
  EXPECT_EQ(lockPathFor(R"(C:\plans\a.velplan.json)"), "C:/plans/a.velplan.json.lock");
}

TEST(PlanLock, StalenessTable) {
  using K = LockVerdict::Kind;
  struct Case {
    const char* lock;
    const char* identity;  // null: kIdentity
    K kind;
    std::optional<uint64_t> startedAt;
  };
  const Case cases[] = {
      // Same user and computer, no process recorded: nobody can still hold it.
      {R"({"user": "ann", "host": "desk", "platform": "linux"})", nullptr, K::stale, std::nullopt},
      {R"({"user": "ann", "host": "desk", "platform": "linux", "pid": "12"})", nullptr, K::stale, std::nullopt},
      // With a process: the host is asked, with the start time when there is one.
      {R"({"user": "ann", "host": "desk", "platform": "linux", "pid": 12, "pidStartedAt": 99})", nullptr, K::askHolder,
       99},
      {R"({"user": "ann", "host": "desk", "platform": "linux", "pid": 12, "pidStartedAt": 0})", nullptr, K::askHolder,
       0},
      {R"({"user": "ann", "host": "desk", "platform": "linux", "pid": 12, "pidStartedAt": "99"})", nullptr,
       K::askHolder, std::nullopt},
      // A pid the host could not take as an argument: the question would fail, so live.
      {R"({"user": "ann", "host": "desk", "platform": "linux", "pid": -3})", nullptr, K::live, std::nullopt},
      {R"({"user": "ann", "host": "desk", "platform": "linux", "pid": 1.5})", nullptr, K::live, std::nullopt},
      // Another computer, user or platform, or fields missing: live until released.
      {R"({"user": "ann", "host": "laptop", "platform": "linux"})", nullptr, K::live, std::nullopt},
      {R"({"user": "bob", "host": "desk", "platform": "linux"})", nullptr, K::live, std::nullopt},
      {R"({"user": "ann", "host": "desk", "platform": "windows"})", nullptr, K::live, std::nullopt},
      {R"({"user": "ann", "host": "desk"})", nullptr, K::live, std::nullopt},
      {"[]", nullptr, K::live, std::nullopt},
      // Our own identity unknown: every lock counts as live.
      {R"({"user": "unknown", "host": "unknown", "platform": "unknown"})",
       R"({"user": "unknown", "host": "unknown", "os": "unknown"})", K::live, std::nullopt},
      {R"({"user": "ann", "host": "unknown", "platform": "linux"})",
       R"({"user": "ann", "host": "unknown", "os": "linux"})", K::live, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto v = lockStaleness(parseJsonText(c.lock), c.identity ? parseJsonText(c.identity) : kIdentity);
    EXPECT_EQ(v.kind, c.kind) << c.lock;
    if (c.kind == K::askHolder) {
      EXPECT_EQ(v.pid, 12u) << c.lock;
      EXPECT_EQ(v.startedAt, c.startedAt) << c.lock;
    }
  }
}

}  // namespace
}  // namespace vel::storage
