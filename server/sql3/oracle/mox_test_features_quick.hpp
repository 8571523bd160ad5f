// The feature-set intersects test without the full relation test where its
// answer is plain: a candidate whose envelope misses the query's, or that
// no segment of the staged query comes near, lies wholly inside or wholly
// outside the query, and one of its points tells which. The rest go through
// the relation test, with work blocks from a scratch pool of the call.
#pragma once

#include <cstddef>

#include "hx_shape.h"
#include "hxs_kernel.h"
#include "hxs_verify.h"

namespace mox {

enum class Quick { Undecided, Disjoint, Intersects };

// The intersects answer for a staged line or area query and a candidate of
// the same reference, whose measures it caches as the relation test does;
// Undecided when a segment of the query may meet the candidate's envelope,
// or when the shapes are not of a kind this test reads.
Quick quick_intersects(const HxsStagedShape &query, HxShape *candidate);

// Work blocks kept across the candidates of one call: a released block is
// handed out again, zero-filled, to the next request it fits, so that the
// per-candidate stagings and point flags cost no memory-service call once
// the pool has grown. Blocks come from the library's allocator.
class ScratchPool {
 public:
  ScratchPool();
  ~ScratchPool();
  ScratchPool(const ScratchPool &) = delete;
  ScratchPool &operator=(const ScratchPool &) = delete;
  const HxsAllocator *allocator() const { return &allocator_; }

 private:
  struct Slot {
    void *block = nullptr;
    std::size_t capacity = 0;
    bool inUse = false;
  };
  // Live blocks of one relation test at a time: the candidate's staging,
  // the point flags and the odd overlay block; beyond that the library's
  // allocator serves directly.
  static constexpr int kSlots = 6;

  static void *allocate(void *context, std::size_t bytes);
  static void release(void *context, void *block);

  Slot slots_[kSlots];
  HxsAllocator allocator_;
};

}  // namespace mox
