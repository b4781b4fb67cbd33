// The wasm module's entry points: one call in, JSON text out. The page's facade
// (src/core/) owns the strings on its side and frees ours with vel_free.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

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

char* replyBuffer(const std::string& out) {
  char* buffer = static_cast<char*>(std::malloc(out.size() + 1));
  if (!buffer) return nullptr;
  std::memcpy(buffer, out.c_str(), out.size() + 1);
  return buffer;
}
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* vel_call(const char* name, const char* args) {
  return replyBuffer(vel::bindings::call(name ? name : "", args ? args : ""));
}

// A call of a function that takes a text besides its arguments (callWithRawText): the
// text is `length` bytes of UTF-8 at `text`, which may hold any byte, zero included.
EMSCRIPTEN_KEEPALIVE char* vel_call_with_text(const char* name, const char* args, const char* text, size_t length) {
  return replyBuffer(vel::bindings::callWithRawText(name ? name : "", args ? args : "",
                                                    text ? std::string_view(text, length) : std::string_view()));
}

EMSCRIPTEN_KEEPALIVE void vel_free(char* p) { std::free(p); }
}
