// One work block per operation, carved into aligned arrays, from the
// caller's allocator; and the copy of points with their Z and M values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "hx_shape.h"
#include "hxs_alloc.h"
#include "hxs_shape.h"
#include "hxs_verify.h"

namespace hxs::verify {

inline void *libraryAllocate(void *, size_t bytes) { return HxsMalloc(bytes); }
inline void *libraryAllocateUncleared(void *, size_t bytes) { return HxsMallocUncleared(bytes); }
inline void libraryRelease(void *, void *block) { HxsFree(block); }

inline const HxsAllocator *orDefault(const HxsAllocator *a) {
  static const HxsAllocator library{libraryAllocate, libraryRelease, nullptr, libraryAllocateUncleared};
  return a != nullptr ? a : &library;
}

// How an array of a block starts: zero-filled, or unspecified for one that
// its user writes before reading any of it (an allocator that can skip
// clearing then does not clear it).
enum class Start { Cleared, Written };

// Sizes of the arrays of one block, summed in 64 bits with each array
// aligned to 16 bytes; fits() is false once the sum passes what an
// allocator takes.
class Layout {
 public:
  struct Range {
    size_t at, bytes;
  };
  static constexpr int kMaxWritten = 8;

  template <class T>
  size_t add(int64_t count, Start start = Start::Cleared) {
    const size_t at = bytes_;
    if (count < 0 || static_cast<uint64_t>(count) > HXS_ALLOC_MAX_BYTES / sizeof(T)) {
      ok_ = false;
      return at;
    }
    const size_t size = (static_cast<size_t>(count) * sizeof(T) + 15) & ~size_t{15};
    bytes_ += size;
    if (bytes_ > HXS_ALLOC_MAX_BYTES) ok_ = false;
    // Past kMaxWritten arrays a written one is simply cleared as well.
    if (start == Start::Written && size > 0 && written_ < kMaxWritten) ranges_[written_++] = {at, size};
    return at;
  }
  bool fits() const { return ok_; }
  size_t bytes() const { return bytes_ == 0 ? 16 : bytes_; }
  // The arrays written before they are read, in the order of the block.
  const Range *writtenBegin() const { return ranges_; }
  const Range *writtenEnd() const { return ranges_ + written_; }

 private:
  size_t bytes_ = 0;
  bool ok_ = true;
  int written_ = 0;
  Range ranges_[kMaxWritten] = {};
};

// Sanitizer and unoptimised builds fill the arrays that start unspecified
// with a pattern, whatever the allocator, so that reading one before
// writing it gives a wrong answer in the tests rather than a zero that
// happens to do. (Optimised builds keep their assertions, so NDEBUG does
// not tell them apart.)
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
inline constexpr bool kFillWritten = true;
#else
inline constexpr bool kFillWritten = false;
#endif
inline constexpr unsigned char kUnwrittenByte = 0xA5;

// A block owned until the end of scope, zero-filled but for the arrays its
// layout marks as written before they are read.
class WorkBlock {
 public:
  explicit WorkBlock(const HxsAllocator *allocator) : alloc_(orDefault(allocator)) {}
  ~WorkBlock() { release(); }
  WorkBlock(const WorkBlock &) = delete;
  WorkBlock &operator=(const WorkBlock &) = delete;

  bool allocate(const Layout &layout) {
    release();
    if (!layout.fits()) return false;
    const size_t bytes = layout.bytes();
    const bool uncleared = layout.writtenBegin() != layout.writtenEnd() && alloc_->allocateUncleared != nullptr;
    block_ = static_cast<unsigned char *>(uncleared ? alloc_->allocateUncleared(alloc_->context, bytes)
                                                    : alloc_->allocate(alloc_->context, bytes));
    if (block_ == nullptr) return false;

    if (uncleared) {
      // Everything between the written arrays is cleared here instead.
      size_t at = 0;
      for (const Layout::Range *r = layout.writtenBegin(); r != layout.writtenEnd(); ++r) {
        std::memset(block_ + at, 0, r->at - at);
        at = r->at + r->bytes;
      }
      std::memset(block_ + at, 0, bytes - at);
    }
    if constexpr (kFillWritten)
      for (const Layout::Range *r = layout.writtenBegin(); r != layout.writtenEnd(); ++r)
        std::memset(block_ + r->at, kUnwrittenByte, r->bytes);
    return true;
  }
  void release() {
    if (block_ != nullptr) alloc_->release(alloc_->context, block_);
    block_ = nullptr;
  }
  template <class T>
  T *at(size_t offset) const {
    return reinterpret_cast<T *>(block_ + offset);
  }

 private:
  const HxsAllocator *alloc_;
  unsigned char *block_ = nullptr;
};

// A growing array of trivially copyable records from the caller's
// allocator, which has no resize: a full array moves to a block twice its
// size.
template <class T>
class GrowingList {
 public:
  explicit GrowingList(const HxsAllocator *allocator) : alloc_(orDefault(allocator)) {}
  ~GrowingList() { release(); }
  GrowingList(const GrowingList &) = delete;
  GrowingList &operator=(const GrowingList &) = delete;

  // False when the array cannot grow; it then keeps what it held.
  bool push(const T &v) {
    if (size_ == capacity_) {
      const size_t capacity = capacity_ < 16 ? 16 : 2 * capacity_;
      if (capacity > HXS_ALLOC_MAX_BYTES / sizeof(T)) return false;
      T *grown = static_cast<T *>(alloc_->allocate(alloc_->context, capacity * sizeof(T)));
      if (grown == nullptr) return false;
      if (size_ > 0) std::memcpy(static_cast<void *>(grown), data_, size_ * sizeof(T));
      release();
      data_ = grown;
      capacity_ = capacity;
    }
    data_[size_++] = v;
    return true;
  }
  T *begin() const { return data_; }
  T *end() const { return data_ + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }

 private:
  void release() {
    if (data_ != nullptr) alloc_->release(alloc_->context, data_);
    data_ = nullptr;
    capacity_ = 0;
  }
  const HxsAllocator *alloc_;
  T *data_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
};

// Point, Z and M arrays of one run of points: a shape's or a buffer's.
struct PointArrays {
  HxSimpleIntPoint *points = nullptr;
  int64_t *z = nullptr;
  int64_t *m = nullptr;

  static PointArrays of(HxShape *shape) { return {shape->points, shape->z, shape->m}; }
  void copy(int64_t to, const PointArrays &from, int64_t index) const {
    points[to] = from.points[index];
    if (z != nullptr) z[to] = from.z != nullptr ? from.z[index] : 0;
    if (m != nullptr) m[to] = from.m != nullptr ? from.m[index] : -1;
  }
  void set(int64_t to, HxSimpleIntPoint p, int64_t zv, int64_t mv) const {
    points[to] = p;
    if (z != nullptr) z[to] = zv;
    if (m != nullptr) m[to] = mv;
  }
  // Reverses the run [first, last] with its Z and M values.
  void reverse(int64_t first, int64_t last) const {
    for (int64_t i = first, j = last; i < j; ++i, --j) {
      std::swap(points[i], points[j]);
      if (z != nullptr) std::swap(z[i], z[j]);
      if (m != nullptr) std::swap(m[i], m[j]);
    }
  }
};

// Makes the shape's arrays hold n points, keeping its contents; false on
// no memory (the contents then stay as they were).
inline bool reserve(HxShape *shape, int64_t n) {
  if (n <= shape->capacity) return true;
  if (n > INT32_MAX) return false;
  return HxsShapeAllocate(shape, static_cast<int>(n), 0, 0) == 0;
}

}  // namespace hxs::verify
