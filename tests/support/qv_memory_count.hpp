// Counts the coordinate-reference library's live blocks and fails the nth
// allocation on demand. Its hooks can only be installed before that library
// first allocates, so a test installs them first thing in its own process.
#pragma once

#include <cstddef>
#include <cstdlib>

#include "qv_memory.h"

namespace hxtest {

class QvMemoryCount {
 public:
  // True when the hooks are in place (nothing was allocated before).
  static bool install() {
    qv_memsetfunc(nullptr, alloc, realloc, release);
    const long long before = allocations_;
    qv_memdealloc(qv_memalloc(1));
    return allocations_ == before + 1;
  }
  static long long live() { return live_; }
  // Allocations and reallocations so far, failed ones included.
  static long long allocations() { return allocations_; }
  // The nth allocation from now fails; 0 disarms.
  static void failNth(long long nth) { failAt_ = nth > 0 ? allocations_ + nth : 0; }

 private:
  static bool failNow() { return ++allocations_ == failAt_; }
  static void *alloc(void *, size_t size) {
    if (failNow()) return nullptr;
    void *block = std::malloc(size);
    if (block != nullptr) ++live_;
    return block;
  }
  static void *realloc(void *, void *block, size_t size) {
    if (block == nullptr) return alloc(nullptr, size);
    if (failNow()) return nullptr;
    return std::realloc(block, size);
  }
  static void release(void *, void *block) {
    if (block == nullptr) return;
    --live_;
    std::free(block);
  }

  static inline long long allocations_ = 0;
  static inline long long live_ = 0;
  static inline long long failAt_ = 0;
};

}  // namespace hxtest
