// Candidate segment pairs of two staged shapes: boxes pruned at the shell,
// group and path levels, then a merge of each path pair along a sweep
// coordinate that hands every segment pair whose boxes meet to the callback.
#include <algorithm>
#include <cstdint>

#include "hx_status.h"
#include "boxes.hpp"
#include "hxs_kernel.h"

namespace {

using hxs::kernel::boxesMeet;
using hxs::kernel::segmentBox;

// Every path is monotone, so the box of its end points holds it.
HxIntEnvelope pathBox(const HxsMonotonePath &p) { return hxs::kernel::endBox(*p.first, *p.last); }

bool degenerateClass(int cls) { return cls >= HXS_CLASS_FALLING; }

enum class Axis { X, Y, Z };

// A path seen in ascending order of one coordinate. Every path is monotone
// in x, in y and (classes 4 and 5 with Z) in z, so reading it forwards or
// backwards makes that coordinate non-decreasing.
class Sweep {
 public:
  Sweep(const HxsMonotonePath &path, Axis axis, const HxShape *shape)
      : first_(path.first), segments_(path.last - path.first), axis_(axis), shape_(shape) {
    reversed_ = at(path.last) < at(path.first);
  }
  int64_t segments() const { return segments_; }
  // The sweep value of vertex t, counted in ascending order.
  int64_t value(int64_t t) const { return at(reversed_ ? first_ + segments_ - t : first_ + t); }
  // The storage-order first point of segment t.
  HxSimpleIntPoint *segment(int64_t t) const { return reversed_ ? first_ + segments_ - t - 1 : first_ + t; }

 private:
  int64_t at(const HxSimpleIntPoint *p) const {
    switch (axis_) {
      case Axis::X: return p->x;
      case Axis::Y: return p->y;
      default: return shape_->z[p - shape_->points];
    }
  }
  HxSimpleIntPoint *first_;
  int64_t segments_;
  Axis axis_;
  const HxShape *shape_;
  bool reversed_ = false;
};

struct Walk {
  HxsSegmentPair *pair;
  HxsPairCallback callback;
  int degenerate;
};

Axis sweepAxis(const HxsMonotonePath &a, const HxsMonotonePath &b, const HxShape *sa, const HxShape *sb) {
  if (!degenerateClass(a.dirClass)) return a.dirClass % 2 == 0 ? Axis::X : Axis::Y;
  if (!degenerateClass(b.dirClass)) return b.dirClass % 2 == 0 ? Axis::X : Axis::Y;
  // Two paths that stand still in plan are merged by height, which needs
  // both shapes' Z; otherwise every pair is tested in plan.
  return sa->z != nullptr && sb->z != nullptr ? Axis::Z : Axis::X;
}

// Every segment pair of the two paths whose sweep ranges meet (closed) and
// whose boxes meet goes to the callback.
int walkPaths(const Walk &w, const HxsMonotonePath &pa, const HxsMonotonePath &pb) {
  const HxShape *sa = w.pair->stagedA->shape;
  const HxShape *sb = w.pair->stagedB->shape;
  const Axis axis = sweepAxis(pa, pb, sa, sb);
  const Sweep a(pa, axis, sa);
  const Sweep b(pb, axis, sb);
  const int64_t na = a.segments(), nb = b.segments();
  int64_t from = 0;  // first segment of B that does not end below A's current one
  for (int64_t i = 0; i < na; ++i) {
    const int64_t lo = a.value(i), hi = a.value(i + 1);
    while (from < nb && b.value(from + 1) < lo) ++from;
    if (from == nb) return 0;
    if (b.value(from) > a.value(na)) return 0;
    HxSimpleIntPoint *segA = a.segment(i);
    const HxIntEnvelope boxA = segmentBox(segA);
    for (int64_t j = from; j < nb && b.value(j) <= hi; ++j) {
      HxSimpleIntPoint *segB = b.segment(j);
      if (!boxesMeet(boxA, segmentBox(segB))) continue;
      w.pair->segA = segA;
      w.pair->segB = segB;
      if (int rc = w.callback(w.pair)) return rc;
    }
  }
  return 0;
}

int walkShells(const Walk &w) {
  const HxsStagedShell *shellA = w.pair->shellA;
  const HxsStagedShell *shellB = w.pair->shellB;
  for (const HxsPathGroup *ga = shellA->groupsBegin; ga != shellA->groupsEnd; ++ga) {
    if (!boxesMeet(ga->box, shellB->envelope)) continue;
    for (const HxsPathGroup *gb = shellB->groupsBegin; gb != shellB->groupsEnd; ++gb) {
      if (!boxesMeet(gb->box, ga->box)) continue;
      for (const HxsMonotonePath *pa = ga->first; pa != ga->end; ++pa) {
        if (!w.degenerate && degenerateClass(pa->dirClass)) continue;
        const HxIntEnvelope boxA = pathBox(*pa);
        if (!boxesMeet(boxA, gb->box)) continue;
        for (const HxsMonotonePath *pb = gb->first; pb != gb->end; ++pb) {
          if (pb == pa || (!w.degenerate && degenerateClass(pb->dirClass))) continue;
          if (!boxesMeet(pathBox(*pb), boxA)) continue;
          if (int rc = walkPaths(w, *pa, *pb)) return rc;
        }
      }
    }
  }
  return 0;
}

}  // namespace

int HxsCompareShells(HxsSegmentPair *pair, int degenerate, HxsPairCallback callback, void *user) {
  pair->user = user;
  return walkShells(Walk{pair, callback, degenerate});
}

int HxsCompareShapes(HxsStagedShape *stagedA, HxsStagedShape *stagedB, HxsPairCallback callback, int degenerate,
                     void *user) {
  HxsSegmentPair pair{};
  pair.stagedA = stagedA;
  pair.stagedB = stagedB;
  pair.user = user;
  const Walk w{&pair, callback, degenerate};
  for (HxsStagedShell *a = stagedA->shellsBegin; a != stagedA->shellsEnd; ++a) {
    if (a->groupsBegin == a->groupsEnd) continue;
    for (HxsStagedShell *b = stagedB->shellsBegin; b != stagedB->shellsEnd; ++b) {
      if (b->groupsBegin == b->groupsEnd || !boxesMeet(a->envelope, b->envelope)) continue;
      pair.shellA = a;
      pair.shellB = b;
      if (int rc = walkShells(w)) return rc;
    }
  }
  return HX_OK;
}
