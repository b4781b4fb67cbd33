#pragma once
// Counts every heap allocation of the program, for the tests and benchmarks that
// check how much a projection allocates. It replaces the global operator new, so
// exactly one source file of a program may include it.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace vel::support {
inline std::atomic<int64_t> allocationCount{0};
}  // namespace vel::support

void* operator new(std::size_t size) {
  vel::support::allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The replaced operator new above allocates with malloc, so free is the matching
// release; GCC's -Wmismatched-new-delete cannot see that and warns when inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
