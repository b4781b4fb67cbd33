#pragma once
// A list rebuilt every projection year whose rows carry texts. Clearing it keeps the
// rows it held, so the next year's rows are written over them and their texts reuse
// the storage they already have; after the first years a year allocates nothing.
// `next()` hands out such a used row: the writer sets every member.
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace vel {

template <class T>
class ReusedList {
public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;

  ReusedList() = default;
  ReusedList(std::initializer_list<T> values) : items_(values), size_(values.size()) {}

  size_type size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](size_type i) { return items_[i]; }
  const T& operator[](size_type i) const { return items_[i]; }
  T& back() { return items_[size_ - 1]; }
  const T& back() const { return items_[size_ - 1]; }
  iterator begin() { return items_.data(); }
  iterator end() { return items_.data() + size_; }
  const_iterator begin() const { return items_.data(); }
  const_iterator end() const { return items_.data() + size_; }

  // Keeps the rows (and their texts' storage) for the next year.
  void clear() { size_ = 0; }

  // The next row: one held from an earlier year, or a new default one.
  T& next() {
    if (size_ == items_.size()) items_.emplace_back();
    return items_[size_++];
  }
  void push_back(const T& v) { next() = v; }

  friend bool operator==(const ReusedList& a, const ReusedList& b) {
    if (a.size_ != b.size_) return false;
    for (size_type i = 0; i < a.size_; ++i)
      if (!(a.items_[i] == b.items_[i])) return false;
    return true;
  }

private:
  std::vector<T> items_;
  size_type size_ = 0;
};

}  // namespace vel
