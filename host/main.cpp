// The process entry: everything happens in `run`; an escaped failure ends the
// process with the start-up failure status.
#include <cstdio>
#include <exception>

#include "app/app.hpp"

namespace {

int entry_main() { return vel::host::run(); }

}  // namespace

int main() {
  try {
    return entry_main();
  } catch (const std::exception& e) { std::fprintf(stderr, "error: %s\n", e.what()); } catch (...) {
    std::fprintf(stderr, "error: start-up ended abnormally\n");
  }
  return vel::host::kStartupFailure;
}
