#pragma once
// Progress of a long computation: (done, total) counts.
#include <cstdint>
#include <functional>

namespace vel::risk {

using Progress = std::function<void(int64_t done, int64_t total)>;

}  // namespace vel::risk
