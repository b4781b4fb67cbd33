#pragma once
// The searches' context in the tests: the bundled tables, 2026 as the current year.

#include <cstdint>
#include <utility>

#include "decisions/frame.hpp"
#include "refdata/store.hpp"

namespace vel::support {

inline decisions::SearchContext searchContext(decisions::ProgressFn onProgress = nullptr, int64_t year = 2026) {
  return decisions::SearchContext{refdata::bundledRefData(), year, std::move(onProgress)};
}

}  // namespace vel::support
