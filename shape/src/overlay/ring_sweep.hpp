// Many points against one ring in one sweep: whether each lies inside by
// the ray rule of the kernel's point-in-ring tests (left and lower boundary
// inside), at O((n + k) log n) for n segments and k points rather than a
// walk of the ring per point or per height band.
#pragma once

#include <cstdint>

#include "hx_points.h"
#include "hxs_alloc.h"
#include "hxs_verify.h"

namespace hxs::overlay {

// A point given as twice its coordinates, and its answer.
struct SweptPoint {
  __int128 x2, y2;
  bool inside;
};

// Sets inside for each of the k points, which come sorted by y2 >> 1,
// against the ring first..closing (closing repeats the first point). The
// ring must not cross itself, nor wind twice about a point; it may touch
// itself at vertices, as the traced faces of an overlay do. False, with
// the answers unset, where two of its segments overlap along a line (the
// answer then needs the parity of every segment, see insideAtHalf) or no
// workspace could be had.
bool sweepPointsInRing(const HxSimpleIntPoint *first, const HxSimpleIntPoint *closing, SweptPoint *points, int64_t k,
                       const HxsAllocator *allocator);

}  // namespace hxs::overlay
