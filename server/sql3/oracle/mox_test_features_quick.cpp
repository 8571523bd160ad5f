// The quick answers of the feature-set intersects test and the call's
// scratch pool of work blocks.
#include "server/sql3/oracle/mox_test_features_quick.hpp"

#include <algorithm>
#include <cstring>

#include "hx_shape_flags.h"
#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "hxs_shape.h"
#include "shape/src/kernel/boxes.hpp"
#include "server/sql3/oracle/mox_relation_search.h"

namespace mox {
namespace {

using P = HxSimpleIntPoint;

using hxs::kernel::boxesMeet;
using hxs::kernel::endBox;

// Whether a segment of the monotone path may meet the box; false only when
// none does. Along the path x and y each run one way, so the segments whose
// x range meets the box's are one run, found by bisection, and the run's
// end points span every point between them.
bool pathMayMeet(const HxsMonotonePath &path, const HxIntEnvelope &box) {
  const P *first = path.first, *last = path.last;
  if (!boxesMeet(endBox(*first, *last), box)) return false;
  // A path without a move in x lies on its spanning segment.
  if (first->x == last->x) return true;
  const bool rising = last->x > first->x;
  // first..last hold the path's points, last included.
  const P *end = last + 1;
  // The first point at or past the box's near side, and the first point
  // beyond its far side, along the path's x direction.
  const P *in = rising ? std::partition_point(first, end, [&](const P &p) { return p.x < box.xmin; })
                       : std::partition_point(first, end, [&](const P &p) { return p.x > box.xmax; });
  const P *out = rising ? std::partition_point(in, end, [&](const P &p) { return p.x <= box.xmax; })
                        : std::partition_point(in, end, [&](const P &p) { return p.x >= box.xmin; });
  // Segments before in - 1 lie wholly before the box in x, segments from
  // out on wholly beyond it.
  const P *lo = in == first ? first : in - 1;
  const P *hi = out == end ? last : out;
  return boxesMeet(endBox(*lo, *hi), box);
}

bool shapeMayMeet(const HxsStagedShape &staged, const HxIntEnvelope &box) {
  for (const HxsStagedShell *shell = staged.shellsBegin; shell != staged.shellsEnd; ++shell) {
    if (!boxesMeet(shell->envelope, box)) continue;
    for (const HxsPathGroup *g = shell->groupsBegin; g != shell->groupsEnd; ++g) {
      if (!boxesMeet(g->box, box)) continue;
      for (const HxsMonotonePath *path = g->first; path != g->end; ++path)
        if (pathMayMeet(*path, box)) return true;
    }
  }
  return false;
}

bool separator(const P &p) { return p.x == -1 && p.y == 0; }

}  // namespace

Quick quick_intersects(const HxsStagedShape &query, HxShape *candidate) {
  const HxShape *q = query.shape;
  if (q == nullptr || query.workBlock == nullptr || candidate->points == nullptr || candidate->numPoints <= 0 ||
      separator(candidate->points[0]))
    return Quick::Undecided;
  switch (candidate->entity & HX_ENTITY_CLASS_MASK) {
    case HX_ENTITY_POINT: case HX_ENTITY_LINE: case HX_ENTITY_SIMPLE_LINE: case HX_ENTITY_AREA: break;
    default: return Quick::Undecided;
  }
  const int queryClass = q->entity & HX_ENTITY_CLASS_MASK;
  if (queryClass != HX_ENTITY_LINE && queryClass != HX_ENTITY_SIMPLE_LINE && queryClass != HX_ENTITY_AREA)
    return Quick::Undecided;
  // Only the envelope is read here: a candidate's length is computed when
  // the relation test needs it.
  if (!HxsShapeIsExtentFlagSet(candidate)) {
    if (HxsNvelop(candidate) != 0) return Quick::Undecided;
    HxsShapeSetExtentFlag(candidate, 1);
  }
  const HxIntEnvelope &box = candidate->envelope;
  if (shapeMayMeet(query, box)) return Quick::Undecided;
  // No segment of the query meets the candidate's envelope, which is
  // connected: the candidate lies in the area's interior or in its exterior
  // as a whole, and off a line entirely.
  if (queryClass != HX_ENTITY_AREA) return Quick::Disjoint;
  return HxsPointInArea(&candidate->points[0], &query) ? Quick::Intersects : Quick::Disjoint;
}

ScratchPool::ScratchPool() : allocator_{allocate, release, this} {}

ScratchPool::~ScratchPool() {
  for (Slot &slot : slots_) HxsFree(slot.block);
}

void *ScratchPool::allocate(void *context, std::size_t bytes) {
  auto *pool = static_cast<ScratchPool *>(context);
  Slot *reuse = nullptr, *spare = nullptr;
  for (Slot &slot : pool->slots_) {
    if (slot.inUse) continue;
    if (slot.block != nullptr && slot.capacity >= bytes) {
      reuse = &slot;
      break;
    }
    if (spare == nullptr || slot.block == nullptr) spare = &slot;
  }
  if (reuse == nullptr) {
    // Every slot busy: a block of its own, freed on release.
    if (spare == nullptr) return HxsMalloc(bytes);
    // A free slot too small, or empty, takes the new block; grown by half
    // again so that slowly rising sizes do not come back each candidate.
    const std::size_t capacity = std::max(bytes, spare->capacity + spare->capacity / 2);
    void *block = HxsMalloc(capacity);
    if (block == nullptr) return nullptr;
    HxsFree(spare->block);
    *spare = {block, capacity, true};
    return block;
  }
  // The library's blocks are zero-filled; so is a reused one.
  std::memset(reuse->block, 0, bytes);
  reuse->inUse = true;
  return reuse->block;
}

void ScratchPool::release(void *context, void *block) {
  if (block == nullptr) return;
  auto *pool = static_cast<ScratchPool *>(context);
  for (Slot &slot : pool->slots_)
    if (slot.block == block) {
      slot.inUse = false;
      return;
    }
  HxsFree(block);
}

}  // namespace mox
