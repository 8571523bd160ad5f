// A growing array of trivially copyable records in one block from the
// geometry allocators, so that a failed growth is a status, not a throw,
// and every exit frees it.
#pragma once

#include <cstddef>
#include <type_traits>

#include "hxs_alloc.h"

namespace hxs::overlay {

template <class T>
class GrowingArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  GrowingArray() = default;
  ~GrowingArray() { HxsFree(data_); }
  GrowingArray(const GrowingArray &) = delete;
  GrowingArray &operator=(const GrowingArray &) = delete;

  // Room for at least n records; false when the block cannot grow.
  bool reserve(size_t n) {
    if (n <= capacity_) return true;
    size_t bytes = 0;
    if (!hxs::blockBytes(n, sizeof(T), &bytes)) return false;
    void *grown = HxsRealloc(data_, bytes, capacity_ * sizeof(T));
    if (grown == nullptr) return false;
    data_ = static_cast<T *>(grown);
    capacity_ = n;
    return true;
  }
  bool push(const T &v) {
    if (size_ == capacity_ && !reserve(capacity_ < 16 ? 16 : capacity_ * 2)) return false;
    data_[size_++] = v;
    return true;
  }
  T *begin() { return data_; }
  T *end() { return data_ + size_; }
  T &operator[](size_t i) { return data_[i]; }
  T &back() { return data_[size_ - 1]; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }
  void truncate(size_t n) { size_ = n < size_ ? n : size_; }

 private:
  T *data_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
};

}  // namespace hxs::overlay
