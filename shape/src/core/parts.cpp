// Parts and rings of a shape's point array, and the append of one shape's
// parts to another.
#include <algorithm>
#include <cstring>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "value_arrays.hpp"

namespace {

bool isPointShape(const HxShape *shape) { return (shape->entity & HX_ENTITY_POINT) != 0; }

bool samePlace(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x == b.x && a.y == b.y; }

// The part separator (x = -1, y = 0), inline for the walks over every point.
inline bool separator(const HxSimpleIntPoint &p) { return p.x == -1 && p.y == 0; }

// Both indexes lie inside the shape's point array.
bool validRange(const HxShape *shape, int start, int end) {
  return shape->points != nullptr && start >= 0 && end < shape->numPoints;
}

// The point that closes the ring starting at i, searched within [i, end]:
// the first later repeat when inclusions are rings, else the last repeat.
// i itself when nothing later matches (the ring is broken).
int plainClosingPoint(const HxShape *shape, int i, int end) {
  const HxSimpleIntPoint *pts = shape->points;
  if (shape->flags & HX_SHAPE_INCLUSIONS_ARE_RINGS) {
    for (int j = i + 1; j <= end; ++j)
      if (samePlace(pts[j], pts[i])) return j;
  } else {
    for (int j = end; j > i; --j)
      if (samePlace(pts[j], pts[i])) return j;
  }
  return i;
}

// Finds closing points of the rings of one part, over a sorted reference
// array of the part when it is worth building, else by the plain scan.
class RingCloser {
 public:
  RingCloser(HxShape *shape, int start, int end, bool sorted) : shape_(shape), end_(end) {
    if (sorted && HxsShapeSortPointArray(shape, start, end, &refs_, &count_) != HX_OK) {
      HxsFree(refs_);
      refs_ = nullptr;
      count_ = 0;
    }
  }
  ~RingCloser() { HxsFree(refs_); }
  RingCloser(const RingCloser &) = delete;
  RingCloser &operator=(const RingCloser &) = delete;

  int close(int i) const {
    if (refs_ != nullptr) {
      const POINT_REF key{shape_->points[i].x, shape_->points[i].y, i};
      POINT_REF found;
      if (HxsShapeSearchPointRef(shape_, &key, refs_, count_, &found) == HX_OK) return found.index;
    }
    return plainClosingPoint(shape_, i, end_);
  }

 private:
  HxShape *shape_;
  int end_;
  POINT_REF *refs_ = nullptr;
  int count_ = 0;
};

// Without `wanted`: the number of rings of [start, end], 0 when one is broken.
// With it: the start of that ring (1-based), -1 when a ring up to it is
// broken or there are fewer rings.
int walkRings(HxShape *shape, int start, int end, bool sorted, int wanted) {
  if (start >= end || !validRange(shape, start, end)) return wanted > 0 ? -1 : 0;
  const RingCloser closer(shape, start, end, sorted);
  int count = 0;
  for (int i = start; i < end;) {
    const int j = closer.close(i);
    if (j <= i) return wanted > 0 ? -1 : 0;
    if (++count == wanted) return i;
    i = j + 1;
  }
  return wanted > 0 ? -1 : count;
}

}  // namespace

int HxsIsSeparator(const HxSimpleIntPoint *p) { return separator(*p); }

int HxsShapeGetPartCount(const HxShape *shape) {
  if (shape->entity == HX_ENTITY_NIL) return 0;
  if (isPointShape(shape)) return shape->numPoints;
  if (shape->numPoints < 1 || shape->points == nullptr) return 1;
  int separators = 0;
  for (int i = 0; i < shape->numPoints; ++i) separators += separator(shape->points[i]);
  return 1 + separators;
}

int HxsShapeGetPartOffset(const HxShape *shape, int part) {
  if (part < 1 || shape->entity == HX_ENTITY_NIL) return -1;
  if (isPointShape(shape)) return part <= shape->numPoints ? part - 1 : -1;
  if (shape->points == nullptr) return -1;
  int start = 0, seen = 1;
  for (int i = 0; i < shape->numPoints && seen < part; ++i) {
    if (separator(shape->points[i])) {
      ++seen;
      start = i + 1;
    }
  }
  return seen == part && start < shape->numPoints ? start : -1;
}

int HxsShapeGetPartSize(const HxShape *shape, int start) {
  if (shape->entity == HX_ENTITY_NIL || start < 0 || start >= shape->numPoints) return 0;
  if (isPointShape(shape)) return 1;
  if (shape->points == nullptr) return 0;
  int i = start;
  while (i < shape->numPoints && !separator(shape->points[i])) ++i;
  return i - start;
}

int HxsShapeGetPartCounts(HxShape *shape, int *parts, int *rings) {
  if (parts == nullptr) return HX_E_NULL_ARGUMENT;
  const int partCount = HxsShapeGetPartCount(shape);
  if (rings == nullptr || (shape->entity & HX_ENTITY_AREA) == 0) {
    *parts = partCount;
    if (rings != nullptr) *rings = partCount;
    return HX_OK;
  }
  int total = 0;
  for (int start = 0, part = 0; part < partCount; ++part) {
    const int size = HxsShapeGetPartSize(shape, start);
    // Sorted references pay off in a large part only: many small parts are
    // walked plainly, each in time of its own size.
    const bool sorted = size > HXS_SORTED_WALK_THRESHOLD;
    const int count = size < 2 ? 0 : walkRings(shape, start, start + size - 1, sorted, 0);
    if (count < 1) {
      *parts = *rings = 0;
      return HX_OK;
    }
    total += count;
    start += size + 1;
  }
  *parts = partCount;
  *rings = total;
  return HX_OK;
}

int HxsShapeGetSubPartCount(HxShape *shape, int start, int end) {
  return walkRings(shape, start, end, end - start > HXS_SORTED_WALK_THRESHOLD, 0);
}

int HxsShapeGetSubPartOffset(HxShape *shape, int start, int end, int ring) {
  if (ring < 1) return -1;
  return walkRings(shape, start, end, end - start > HXS_SORTED_WALK_THRESHOLD, ring);
}

int HxsShapeGetSubPartSize(HxShape *shape, int start, int end, const POINT_REF *refs, int count) {
  if (start >= end || !validRange(shape, start, end)) return 0;
  int j;
  if (refs != nullptr && end - start > HXS_SORTED_WALK_THRESHOLD) {
    const POINT_REF key{shape->points[start].x, shape->points[start].y, start};
    POINT_REF found;
    if (HxsShapeSearchPointRef(shape, &key, refs, count, &found) != HX_OK) return HX_E_FALSE;
    j = found.index;
  } else {
    j = plainClosingPoint(shape, start, end);
  }
  return j > start ? j - start + 1 : 0;
}

int HxsShapeAddPart(HxShape *source, HxShape *target) {
  if (HxCoordRefIsEqual(source->coordRef, target->coordRef) == 0) return HX_E_INCOMPATIBLE_COORDREFS;
  if (source->entity == HX_ENTITY_NIL) return HX_OK;
  const int had = target->numPoints;
  if (had > 0 && (target->entity & HX_ENTITY_CLASS_MASK) != (source->entity & HX_ENTITY_CLASS_MASK))
    return HX_E_INCOMPATIBLE_SHAPES;
  const int added = source->numPoints;
  if (added > 0 && source->points == nullptr) return HX_E_NULL_ARGUMENT;
  const int64_t room = 2 * (int64_t{had} + 1 + added);
  if (room > INT32_MAX) return HX_E_NO_MEMORY;
  const bool hadM = target->m != nullptr;
  if (int rc = HxsShapeAllocate(target, static_cast<int>(room), source->z != nullptr ? 1 : 0,
                                source->m != nullptr ? 1 : 0))
    return rc;
  // A new M array comes zero-filled, and 0 is a real measure (the false
  // origin): the target's own points have none. A new Z array keeps its 0s.
  if (!hadM && target->m != nullptr) std::fill_n(target->m, had, hxs::kMissingM);
  int at = had;
  if (had > 0 && !isPointShape(target)) target->points[at++] = HxSimpleIntPoint{-1, 0};
  if (added > 0) {
    // The source may be the target itself: its points lie before `at`.
    std::memmove(target->points + at, source->points, static_cast<size_t>(added) * sizeof(HxSimpleIntPoint));
    hxs::copyValues(target->z ? target->z + at : nullptr, source->z, added, hxs::kMissingZ);
    hxs::copyValues(target->m ? target->m + at : nullptr, source->m, added, hxs::kMissingM);
  }
  if (had == 0) target->entity = source->entity;
  target->numPoints = at + added;
  target->entity = static_cast<int16_t>(target->entity | HX_ENTITY_MULTIPART);
  HxsShapeSetCalcFlags(target, 0);
  return HX_OK;
}
