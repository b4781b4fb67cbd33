// Any bytes at all through the plan loader: it must answer with a plan, issues or
// one readable sentence, and never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lib/error.hpp"
#include "lib/json.hpp"
#include "plan/load.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const vel::Json raw = vel::parseJsonText(text);
    vel::plan::LoadOptions options;
    options.now = "2026-01-01T00:00:00.000Z";
    const auto loaded = vel::plan::loadPlan(raw, options);
    // What loads must serialise and load again.
    (void)vel::plan::loadPlan(vel::plan::toJson(loaded.plan), options);
  } catch (const vel::Error&) {
    // A sentence for the user: the expected answer to bad input.
  }
  return 0;
}
