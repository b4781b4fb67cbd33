#include "storage/plan_lock.hpp"

#include <cmath>

#include "storage/plan_file.hpp"

namespace vel::storage {

namespace {

const Json* lockMember(const Json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

bool sameText(const Json* a, const Json* b) {
  return a && b && a->is_string() && b->is_string() && a->get<std::string>() == b->get<std::string>();
}

bool isUnknown(const Json* v) { return !v || !v->is_string() || v->get<std::string>() == "unknown"; }

// A whole number in [0, max]: what the host's unsigned arguments accept.
std::optional<uint64_t> wholeUpTo(const Json* v, double max) {
  if (!v || !v->is_number()) return std::nullopt;
  const double d = v->get<double>();
  if (!(d >= 0) || d > max || std::floor(d) != d) return std::nullopt;
  return static_cast<uint64_t>(d);
}

}  // namespace

std::string lockPathFor(std::string_view planPath) { return normPath(planPath) + ".lock"; }

Json lockRecord(const std::string& lockId, const Json& identity, const std::string& acquiredAt) {
  auto textOr = [&](const char* key) {
    const Json* v = lockMember(identity, key);
    return v && v->is_string() ? v->get<std::string>() : std::string("unknown");
  };
  Json lock = Json::object();
  lock["lockId"] = lockId;
  lock["user"] = textOr("user");
  lock["host"] = textOr("host");
  lock["platform"] = textOr("os");
  lock["acquiredAt"] = acquiredAt;
  if (const Json* pid = lockMember(identity, "pid"); pid && pid->is_number()) lock["pid"] = *pid;
  if (const Json* started = lockMember(identity, "pidStartedAt"); started && started->is_number())
    lock["pidStartedAt"] = *started;
  return lock;
}

LockVerdict lockStaleness(const Json& lock, const Json& identity) {
  LockVerdict verdict;
  // Another user or computer, or an identity we could not learn: live until released.
  if (isUnknown(lockMember(identity, "user")) || isUnknown(lockMember(identity, "host"))) return verdict;
  if (!sameText(lockMember(lock, "user"), lockMember(identity, "user")) ||
      !sameText(lockMember(lock, "host"), lockMember(identity, "host")) ||
      !sameText(lockMember(lock, "platform"), lockMember(identity, "os")))
    return verdict;
  const Json* pid = lockMember(lock, "pid");
  if (!pid || !pid->is_number()) {
    verdict.kind = LockVerdict::Kind::stale;
    return verdict;
  }
  // A pid the host would refuse as an argument: the question fails, and a failed
  // question counts as a live holder.
  const auto whole = wholeUpTo(pid, 4294967295.0);
  if (!whole) return verdict;
  verdict.kind = LockVerdict::Kind::askHolder;
  verdict.pid = static_cast<uint32_t>(*whole);
  if (const Json* started = lockMember(lock, "pidStartedAt"); started && started->is_number()) {
    const auto s = wholeUpTo(started, 18446744073709549568.0);
    if (!s) {
      verdict.kind = LockVerdict::Kind::live;
      return verdict;
    }
    verdict.startedAt = *s;
  }
  return verdict;
}

}  // namespace vel::storage
