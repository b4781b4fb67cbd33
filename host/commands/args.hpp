#pragma once
// Reading a command's named JSON arguments, with the host's argument errors.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vel::host {

using Json = nlohmann::ordered_json;

// A call that cannot run: its message is the one sentence the page receives.
class CommandError : public std::runtime_error {
public:
  explicit CommandError(const std::string& sentence) : std::runtime_error(sentence) {}
};

class Args {
public:
  Args(const Json& args, std::string command) : args_(args), command_(std::move(command)) {}

  std::string string(const char* key) const;
  std::optional<std::string> optionalString(const char* key) const;
  uint32_t u32(const char* key) const;
  std::optional<uint64_t> optionalU64(const char* key) const;
  bool boolean(const char* key) const;
  std::optional<bool> optionalBool(const char* key) const;
  std::vector<uint8_t> bytes(const char* key) const;
  std::optional<Json> optionalJson(const char* key) const;
  std::vector<std::string> stringList(const char* key) const;
  const Json* raw(const char* key) const;

  [[noreturn]] void missing(const char* key) const;
  [[noreturn]] void invalid(const char* key, const std::string& expected) const;

private:
  const Json& args_;
  std::string command_;
};

}  // namespace vel::host
