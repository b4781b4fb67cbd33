#pragma once
#include <stdexcept>
#include <string>

namespace vel {

// A failure meant for the user: its message is one plain sentence that the
// interface can show as it stands.
class Error : public std::runtime_error {
public:
  explicit Error(const std::string& sentence) : std::runtime_error(sentence) {}
};

}  // namespace vel
