// A staged shape that releases its work block, and the sorted point
// references staging leaves in a shape's cache.
#pragma once

#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"

namespace hxtest {

struct Staged {
  HxsStagedShape s{};
  int rc;
  explicit Staged(HxShape *shape, const HxIntEnvelope *window = nullptr) {
    s.shape = shape;
    rc = HxsStageShape(&s, window);
  }
  ~Staged() {
    HxsFree(s.workBlock);
    HxsShapeSortStoreFree(s.shape);
  }
  Staged(const Staged &) = delete;
  Staged &operator=(const Staged &) = delete;
  HxsStagedShape *get() { return &s; }
};

}  // namespace hxtest
