// A workspace for a loop of operations of similar needs (the unions and
// outline checks of one buffer): it hands out zero-filled blocks from
// chunks it keeps, so that the loop allocates only while its need grows.
// A chunk is never replaced by a larger one: the library allocator clears
// every block it gives, so each byte of the arena is allocated and cleared
// once, and afterwards only what a round wrote is cleared again.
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
    for (int i = 0; i < count_; ++i) HxsFree(chunks_[i].base);
  }
  WorkArena(const WorkArena &) = delete;
  WorkArena &operator=(const WorkArena &) = delete;

  const HxsAllocator *allocator() const { return &allocator_; }

  // Starts again from the first chunk; every block handed out since the
  // last reset must have been released.
  void reset() {
    at_ = 0;
    used_ = 0;
  }

 private:
  static constexpr int kMaxChunks = 40;
  static constexpr uint64_t kAlign = 16;
  static constexpr uint64_t kFirstChunk = 16384;

  struct Chunk {
    unsigned char *base;
    uint64_t capacity;
    uint64_t dirty;  // the chunk is zero from here on
  };

  // The block goes into the current chunk when it fits, else into the next
  // one that has room, else into a new chunk twice the size of the last
  // (or its own size when larger). A new chunk that cannot be had is the
  // caller's allocation failure.
  void *take(size_t bytes) {
    const uint64_t size = std::max(kAlign, (uint64_t{bytes} + kAlign - 1) & ~(kAlign - 1));
    for (;; ++at_, used_ = 0) {
      if (at_ == count_ && !grow(size)) return nullptr;
      Chunk &c = chunks_[at_];
      if (c.capacity - used_ < size) continue;
      unsigned char *p = c.base + used_;
      // Only what an earlier round may have written needs clearing.
      if (used_ < c.dirty) std::memset(p, 0, std::min<uint64_t>(bytes, c.dirty - used_));
      c.dirty = std::max(c.dirty, used_ + bytes);
      used_ += size;
      return p;
    }
  }

  bool grow(uint64_t size) {
    if (count_ == kMaxChunks) return false;
    const uint64_t want = std::max(size, count_ == 0 ? kFirstChunk : 2 * chunks_[count_ - 1].capacity);
    if (want > HXS_ALLOC_MAX_BYTES) return false;
    auto *base = static_cast<unsigned char *>(HxsMalloc(static_cast<size_t>(want)));
    if (base == nullptr) return false;
    // The library allocator's blocks come zero-filled.
    chunks_[count_++] = Chunk{base, want, 0};
    return true;
  }

  // Blocks are reclaimed at the next reset.
  static void *allocateIn(void *self, size_t bytes) { return static_cast<WorkArena *>(self)->take(bytes); }
  static void releaseIn(void *, void *) {}

  Chunk chunks_[kMaxChunks] = {};
  int count_ = 0;
  int at_ = 0;         // the chunk the next block is tried in first
  uint64_t used_ = 0;  // bytes handed out from chunk at_
  const HxsAllocator allocator_{allocateIn, releaseIn, this};
};

}  // namespace hxs::buffer
