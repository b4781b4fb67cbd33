// The wasm module's entry points: one call in, JSON text out. The page's facade
// (src/core/) owns the strings on its side and frees ours with vel_free.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bindings/registry.hpp"

// A search's progress goes to the listener the page's facade sets on the module for
// the length of one call (Module.velProgress); it answers false to stop the search.
// The body is JavaScript, which clang-format would break.
// clang-format off
EM_JS(int, vel_report_progress, (double done, double total), {
  const listener = Module['velProgress'];
  return listener && listener(done, total) === false ? 0 : 1;
});
// clang-format on

namespace {
bool reportProgress(int64_t done, int64_t total) {
  return vel_report_progress(static_cast<double>(done), static_cast<double>(total)) != 0;
}
[[maybe_unused]] const bool progressInstalled = (vel::bindings::setProgressReporter(reportProgress), true);
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* vel_call(const char* name, const char* args) {
  const std::string out = vel::bindings::call(name ? name : "", args ? args : "");
  char* buffer = static_cast<char*>(std::malloc(out.size() + 1));
  if (!buffer) return nullptr;
  std::memcpy(buffer, out.c_str(), out.size() + 1);
  return buffer;
}

EMSCRIPTEN_KEEPALIVE void vel_free(char* p) { std::free(p); }
}
