#pragma once
// A list with a small fixed capacity held in place, for values the law bounds (the
// two taxpayers of a return, say), so that a projection computing them every year
// never touches the heap. Going past the capacity is a user-facing error rather
// than a silent truncation.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>

#include "lib/error.hpp"

namespace vel {

template <class T, std::size_t N>
class FixedList {
public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;

  FixedList() = default;
  FixedList(std::initializer_list<T> values) {
    for (const T& v : values) push_back(v);
  }

  size_type size() const { return size_; }
  bool empty() const { return size_ == 0; }
  static constexpr size_type capacity() { return N; }

  T& operator[](size_type i) { return items_[i]; }
  const T& operator[](size_type i) const { return items_[i]; }
  T* data() { return items_.data(); }
  const T* data() const { return items_.data(); }
  iterator begin() { return items_.data(); }
  iterator end() { return items_.data() + size_; }
  const_iterator begin() const { return items_.data(); }
  const_iterator end() const { return items_.data() + size_; }

  void clear() { size_ = 0; }
  void push_back(const T& v) {
    if (size_ == N) tooMany(size_ + 1);
    items_[size_++] = v;
  }
  void assign(size_type n, const T& v) {
    if (n > N) tooMany(n);
    for (size_type i = 0; i < n; ++i) items_[i] = v;
    size_ = n;
  }

  operator std::span<const T>() const { return {items_.data(), size_}; }

  friend bool operator==(const FixedList& a, const FixedList& b) {
    if (a.size_ != b.size_) return false;
    for (size_type i = 0; i < a.size_; ++i)
      if (!(a.items_[i] == b.items_[i])) return false;
    return true;
  }

private:
  [[noreturn]] static void tooMany(size_type n) {
    throw Error("At most " + std::to_string(N) + " entries are allowed here, not " + std::to_string(n) + ".");
  }

  std::array<T, N> items_{};
  size_type size_ = 0;
};

}  // namespace vel
