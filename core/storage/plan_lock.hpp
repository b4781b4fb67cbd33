#pragma once
// The advisory lock beside an open plan file: its record and the rule that decides
// whether a lock found on disk still belongs to somebody at work. Whether a process
// still runs is the host's question (`lock_holder_alive`); this rule says when to ask.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/json.hpp"

namespace vel::storage {

// The plan path (backslashes made "/") with ".lock" appended.
std::string lockPathFor(std::string_view planPath);

// The lock record, keys in file order: lockId, user, host, platform (the identity's
// `os`), acquiredAt, and pid and pidStartedAt only when the identity has them as
// numbers. `identity` is the host's `lock_identity` answer.
Json lockRecord(const std::string& lockId, const Json& identity, const std::string& acquiredAt);

// What a lock read from disk means for this program (`identity`): live (another user,
// another computer, or an identity we could not learn), stale (ours, without a
// process to test), or a question for the host about the process that wrote it.
struct LockVerdict {
  enum class Kind { live, stale, askHolder };
  Kind kind = Kind::live;
  uint32_t pid = 0;
  std::optional<uint64_t> startedAt;  // null asks without comparing start times
};
LockVerdict lockStaleness(const Json& lock, const Json& identity);

}  // namespace vel::storage
