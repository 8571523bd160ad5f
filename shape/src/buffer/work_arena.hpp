// A workspace for a loop of operations of similar needs (the unions and
// outline checks of one buffer): it hands out zero-filled blocks from one
// block it keeps, so that the loop allocates only while that block grows.
// What does not fit comes from the library allocator and is given back
// when released; the next reset grows the kept block to the need seen.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hxs_alloc.h"
#include "hxs_verify.h"

namespace hxs::buffer {

class WorkArena {
 public:
  WorkArena() = default;
  ~WorkArena() {
    releaseExtra();
    HxsFree(block_);
  }
  WorkArena(const WorkArena &) = delete;
  WorkArena &operator=(const WorkArena &) = delete;

  const HxsAllocator *allocator() const { return &allocator_; }

  // Starts again from the bottom; every block handed out since the last
  // reset must have been released. A kept block smaller than the last
  // round's need is replaced by one with room to spare; when that fails,
  // the arena gives nothing more, so the failure reaches the caller.
  void reset() {
    releaseExtra();
    if (need_ > capacity_) {
      HxsFree(block_);
      block_ = nullptr;
      capacity_ = 0;
      const uint64_t want = need_ + need_ / 2;
      block_ = want <= HXS_ALLOC_MAX_BYTES ? static_cast<unsigned char *>(HxsMalloc(want)) : nullptr;
      if (block_ != nullptr)
        capacity_ = want;
      else
        failed_ = true;
      dirty_ = 0;  // the library allocator's blocks come zero-filled
    }
    used_ = need_ = 0;
  }

 private:
  static constexpr int kMaxExtra = 32;
  static constexpr uint64_t kAlign = 16;

  void *take(size_t bytes) {
    const uint64_t size = std::max(kAlign, (uint64_t{bytes} + kAlign - 1) & ~(kAlign - 1));
    if (failed_) return nullptr;
    need_ += size;
    if (capacity_ - used_ >= size) {
      unsigned char *p = block_ + used_;
      // Only what an earlier block may have written needs clearing.
      if (used_ < dirty_) std::memset(p, 0, std::min<uint64_t>(bytes, dirty_ - used_));
      dirty_ = std::max(dirty_, used_ + bytes);
      used_ += size;
      return p;
    }
    if (extraCount_ == kMaxExtra) return nullptr;
    void *p = HxsMalloc(bytes);
    if (p != nullptr) extra_[extraCount_++] = p;
    return p;
  }

  // A block of the kept one is reclaimed at the next reset.
  void give(void *p) {
    void **end = extra_ + extraCount_;
    void **at = std::find(extra_, end, p);
    if (at == end) return;
    HxsFree(p);
    *at = end[-1];
    --extraCount_;
  }

  void releaseExtra() {
    for (int i = 0; i < extraCount_; ++i) HxsFree(extra_[i]);
    extraCount_ = 0;
  }

  static void *allocateIn(void *self, size_t bytes) { return static_cast<WorkArena *>(self)->take(bytes); }
  static void releaseIn(void *self, void *block) { static_cast<WorkArena *>(self)->give(block); }

  unsigned char *block_ = nullptr;
  uint64_t capacity_ = 0, used_ = 0, need_ = 0;
  uint64_t dirty_ = 0;  // the kept block is zero from here on
  void *extra_[kMaxExtra] = {};
  int extraCount_ = 0;
  bool failed_ = false;
  const HxsAllocator allocator_{allocateIn, releaseIn, this};
};

}  // namespace hxs::buffer
