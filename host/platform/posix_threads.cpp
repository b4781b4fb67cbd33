// Threads for the host's start-up and its detached helpers (POSIX; no toolkit).
#include <pthread.h>

#include <cstring>
#include <system_error>
#include <thread>

#include "platform/platform.hpp"

namespace vel::host::platform {

// Runs a callable on a new thread, either waiting for it to end or detaching it at once; both ways
// report a failed start as false.
bool runOnThreadWithStack(size_t stackBytes, const std::function<void()>& work, std::string& error) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, stackBytes);
  pthread_t thread;
  // The new thread deletes this copy after the call; if none was started, the failure branch does.
  auto* fn = new std::function<void()>(work);
  if (rc == 0)
    rc = pthread_create(
        &thread, &attr,
        [](void* p) -> void* {
          auto* f = static_cast<std::function<void()>*>(p);
          (*f)();
          delete f;
          return nullptr;
        },
        fn);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete fn;
    error = std::strerror(rc);
    return false;
  }
  pthread_join(thread, nullptr);
  return true;
}

bool startDetached(std::function<void()> work) {
  try {
    // The catch sees only a failed start; an exception escaping `work` on the new thread ends the
    // process.
    std::thread(std::move(work)).detach();
    return true;
  } catch (const std::system_error&) { return false; }
}

}  // namespace vel::host::platform
