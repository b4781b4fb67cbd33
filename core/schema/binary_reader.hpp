#pragma once
// Runtime support for the binary readers that core/schema/generate.py writes
// (`--binary`): a record checked and encoded at build time is read back at start
// without a JSON parse. The encoding is written by the same generator, field by field
// in declared order: numbers and integers as 8 little-endian bytes, counts and text
// lengths as 4, a field that may be absent or null behind a one-byte tag.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "lib/error.hpp"

namespace vel::schema {

static_assert(std::endian::native == std::endian::little, "the binary records are little-endian");

class BinaryReader {
public:
  // What a field's tag says it holds.
  enum Tag : uint8_t { kAbsent = 0, kNull = 1, kValue = 2 };

  BinaryReader(const unsigned char* data, std::size_t size) : at_(data), end_(data + size) {}

  double number() { return fixed<double>(); }
  int64_t integer() { return fixed<int64_t>(); }
  bool boolean() { return byte() != 0; }
  uint8_t tag() {
    const uint8_t t = byte();
    if (t > kValue) broken();
    return t;
  }
  uint32_t count() { return fixed<uint32_t>(); }
  // An index below `bound` (an enumeration's value, a union's variant).
  uint32_t index(uint32_t bound) {
    const uint32_t i = count();
    if (i >= bound) broken();
    return i;
  }
  std::string text() {
    const uint32_t n = count();
    need(n);
    std::string out(reinterpret_cast<const char*>(at_), n);
    at_ += n;
    return out;
  }
  bool atEnd() const { return at_ == end_; }

private:
  template <class T>
  T fixed() {
    need(sizeof(T));
    T value;
    std::memcpy(&value, at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }
  uint8_t byte() {
    need(1);
    return *at_++;
  }
  void need(std::size_t n) const {
    if (static_cast<std::size_t>(end_ - at_) < n) broken();
  }
  [[noreturn]] static void broken() { throw Error("A built-in record's binary form is damaged."); }

  const unsigned char* at_;
  const unsigned char* end_;
};

}  // namespace vel::schema
