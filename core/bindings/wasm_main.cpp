// The wasm module's entry points: one call in, JSON text out. The page's facade
// (src/core/) owns the strings on its side and frees ours with vel_free.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>

#include "bindings/registry.hpp"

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
