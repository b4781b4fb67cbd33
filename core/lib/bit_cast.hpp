#pragma once
// std::bit_cast is missing from the wasm toolchain's standard library; both
// compilers provide the builtin it is made of.
namespace vel {

template <class To, class From>
constexpr To bitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "bitCast needs types of the same size");
  return __builtin_bit_cast(To, from);
}

}  // namespace vel
