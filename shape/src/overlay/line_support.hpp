// What the line overlay and the line clip share: a growing array of
// trivially copyable records in one block from the geometry allocators (a
// failed growth is a status, not a throw, and every exit frees it), the
// envelope test, grid rounding and the byte copy of an input record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "hx_shape.h"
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

inline bool envelopesMeet(const HxIntEnvelope &a, const HxIntEnvelope &b) {
  return b.xmax >= a.xmin && a.xmax >= b.xmin && b.ymax >= a.ymin && a.ymax >= b.ymin;
}

inline int64_t roundHalfAway(double v) { return static_cast<int64_t>(v >= 0 ? v + 0.5 : v - 0.5); }

inline size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

// Bytes of a shape's point, Z and M arrays.
inline size_t arrayBytes(const HxShape *s) {
  return static_cast<size_t>(s->numPoints) * (sizeof(HxSimpleIntPoint) + 8 * ((s->z != nullptr) + (s->m != nullptr)));
}

// A byte copy of a shape record at at, its arrays right behind it: the copy
// of an input that a result hands back whole. It shares the input's
// coordinate reference.
inline HxShape *copyRecord(unsigned char *at, const HxShape *s) {
  auto *c = reinterpret_cast<HxShape *>(at);
  std::memcpy(c, s, sizeof(HxShape));
  const size_t n = static_cast<size_t>(s->numPoints);
  unsigned char *data = at + sizeof(HxShape);
  c->points = reinterpret_cast<HxSimpleIntPoint *>(data);
  std::memcpy(data, s->points, n * sizeof(HxSimpleIntPoint));
  data += n * sizeof(HxSimpleIntPoint);
  for (int64_t **arr : {&c->z, &c->m}) {
    if (*arr == nullptr) continue;
    std::memcpy(data, *arr, n * 8);
    *arr = reinterpret_cast<int64_t *>(data);
    data += n * 8;
  }
  c->capacity = s->numPoints;
  c->sortStore = nullptr;
  return c;
}

}  // namespace hxs::overlay
