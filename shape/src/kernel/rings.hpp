// Parts of a shape's point array and the search for the point that closes
// a ring, shared by staging and the measures.
#pragma once

#include <algorithm>

#include "boxes.hpp"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"

namespace hxs::kernel {

inline HxIntEnvelope emptyEnvelope() {
  return {HXS_EMPTY_ENVELOPE_MIN, HXS_EMPTY_ENVELOPE_MIN, HXS_EMPTY_ENVELOPE_MAX, HXS_EMPTY_ENVELOPE_MAX};
}

inline bool isArea(const HxShape *shape) { return (shape->entity & HX_ENTITY_CLASS_MASK) == HX_ENTITY_AREA; }

// Calls f(first, last, part) for each part [first, last] of a line or area
// (a part ends before a separator or at the last point), numbering the
// visited parts from 0. Empty parts and a final part of one point are not
// visited. Stops at and returns the first nonzero result of f.
template <class F>
int forEachPart(const HxShape *shape, F &&f) {
  const HxSimpleIntPoint *pts = shape->points;
  const int n = pts != nullptr ? shape->numPoints : 0;
  int part = 0;
  for (int start = 0; start < n;) {
    int end = start;
    while (end < n && !(pts[end].x == -1 && pts[end].y == 0)) ++end;  // up to a separator
    const bool finalSingle = end == n && end - start == 1;
    if (end > start && !finalSingle) {
      if (int rc = f(start, end - 1, part)) return rc;
      ++part;
    }
    start = end + 1;
  }
  return 0;
}

// How the closing point of a ring starting at p is found within its part.
enum class Closure {
  Staging,  // forward under flag 0x80, else backward; sorted references above 1000 points
  Backward  // the last point of the part at p's place
};

// Points a search looks at one by one before it turns to the sorted
// references of a large part. Most rings close within them (a part's last
// ring closes at its last point), and the references give the same answer,
// so they are built only for the rings that need them.
constexpr int kLinearProbe = 64;

// Finds the closing points of the rings of one part [first, last].
class RingCloser {
 public:
  RingCloser(HxShape *shape, int first, int last, Closure mode)
      : shape_(shape),
        first_(first),
        last_(last),
        forward_(mode == Closure::Staging && (shape->flags & HX_SHAPE_INCLUSIONS_ARE_RINGS)),
        large_(mode == Closure::Staging && last - first + 1 > HXS_SORTED_WALK_THRESHOLD) {}
  ~RingCloser() { HxsFree(refs_); }
  RingCloser(const RingCloser &) = delete;
  RingCloser &operator=(const RingCloser &) = delete;

  // A part above 1000 points, searched through sorted references.
  bool large() const { return large_; }

  // The closing index of the ring at p, or -1 when the part holds none
  // after p.
  int close(int p) {
    if (!large_) return scan(p, last_ - p);
    if (int c = scan(p, kLinearProbe); c >= 0) return c;
    if (refs_ == nullptr && !linearOnly_ &&
        HxsShapeSortPointArray(shape_, first_, last_, &refs_, &count_) != HX_OK)
      dropRefs();
    if (refs_ != nullptr) {
      const HxSimpleIntPoint *pts = shape_->points;
      const POINT_REF key{pts[p].x, pts[p].y, p};
      POINT_REF found;
      if (HxsShapeSearchPointRef(shape_, &key, refs_, count_, &found) == HX_OK)
        return found.index > p && found.index <= last_ ? found.index : -1;
      dropRefs();
    }
    return scan(p, last_ - p);
  }

 private:
  // The rule's search over at most `limit` points: the first later repeat
  // going forward, else the last repeat of the part going backward.
  int scan(int p, int limit) const {
    const HxSimpleIntPoint *pts = shape_->points;
    if (forward_) {
      const int end = p + std::min(limit, last_ - p);
      for (int j = p + 1; j <= end; ++j)
        if (samePlace(pts[j], pts[p])) return j;
    } else {
      const int end = last_ - std::min(limit, last_ - p);
      for (int j = last_; j > end; --j)
        if (samePlace(pts[j], pts[p])) return j;
    }
    return -1;
  }
  // The references could not be built or searched: the rest of the part is
  // searched linearly.
  void dropRefs() {
    HxsFree(refs_);
    refs_ = nullptr;
    count_ = 0;
    linearOnly_ = true;
  }

  HxShape *shape_;
  int first_, last_;
  bool forward_, large_;
  bool linearOnly_ = false;
  POINT_REF *refs_ = nullptr;
  int count_ = 0;
};

// Calls f(p, c, large) for each ring [p, c] of the part [first, last] found
// by the given search; large for a part searched through sorted references.
// Returns the first nonzero result of f, or `broken` when a ring does not
// close inside the part.
template <class F>
int forEachRing(HxShape *shape, int first, int last, Closure mode, int broken, F &&f) {
  RingCloser closer(shape, first, last, mode);
  for (int p = first; p <= last;) {
    const int c = closer.close(p);
    if (c < 0) return broken;
    if (int rc = f(p, c, closer.large())) return rc;
    p = c + 1;
  }
  return 0;
}

}  // namespace hxs::kernel
