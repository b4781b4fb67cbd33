#pragma once
// Counts every heap allocation of the program, for the tests and benchmarks that
// check how much a projection allocates. It replaces the global operator new and
// delete, so exactly one source file of a program may include it.
//
// Every form is replaced, arrays, nothrow and over-aligned ones included: a form left
// to the library would pair its own allocation with the release below (or the other
// way round), which AddressSanitizer reports as a mismatch.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace vel::support {
inline std::atomic<int64_t> allocationCount{0};

inline void* countedAllocation(std::size_t size, std::size_t alignment = 0) noexcept {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

inline void* countedAllocationOrThrow(std::size_t size, std::size_t alignment = 0) {
  if (void* p = countedAllocation(size, alignment)) return p;
  throw std::bad_alloc();
}
}  // namespace vel::support

void* operator new(std::size_t size) { return vel::support::countedAllocationOrThrow(size); }
void* operator new[](std::size_t size) { return vel::support::countedAllocationOrThrow(size); }
void* operator new(std::size_t size, std::align_val_t a) {
  return vel::support::countedAllocationOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return vel::support::countedAllocationOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return vel::support::countedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return vel::support::countedAllocation(size); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return vel::support::countedAllocation(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return vel::support::countedAllocation(size, static_cast<std::size_t>(a));
}

// The replaced operators above allocate with malloc, so free is the matching release;
// GCC's -Wmismatched-new-delete cannot see that and warns when inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
