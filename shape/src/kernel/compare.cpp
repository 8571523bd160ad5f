// Candidate segment pairs of two staged shapes: boxes pruned at the shell,
// group and path levels, then a merge of each path pair along a sweep
// coordinate that hands every segment pair whose boxes meet to the callback.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "boxes.hpp"
#include "hx_status.h"
#include "hxs_kernel.h"

namespace {

using hxs::kernel::boxesMeet;
using hxs::kernel::segmentBox;

// Every path is monotone, so the box of its end points holds it.
HxIntEnvelope pathBox(const HxsMonotonePath &p) { return hxs::kernel::endBox(*p.first, *p.last); }

bool degenerateClass(int cls) { return cls >= HXS_CLASS_FALLING; }

enum class Axis { X, Y, Z };

struct XOf {
  int64_t operator()(const HxSimpleIntPoint *p) const { return p->x; }
};
struct YOf {
  int64_t operator()(const HxSimpleIntPoint *p) const { return p->y; }
};
struct ZOf {
  const HxShape *shape;
  int64_t operator()(const HxSimpleIntPoint *p) const { return shape->z[p - shape->points]; }
};

// A path seen in ascending order of one coordinate. Every path is monotone
// in x, in y and (classes 4 and 5 with Z) in z, so reading it forwards or
// backwards makes that coordinate non-decreasing.
template <class Value>
class Sweep {
 public:
  Sweep(const HxsMonotonePath &path, Value value) : segments_(path.last - path.first), value_(value) {
    const bool reversed = value(path.last) < value(path.first);
    start_ = reversed ? path.last : path.first;
    step_ = reversed ? -1 : 1;
  }
  int64_t segments() const { return segments_; }
  // The sweep value of vertex t, counted in ascending order.
  int64_t value(int64_t t) const { return value_(start_ + step_ * t); }
  // The storage-order first point of segment t.
  HxSimpleIntPoint *segment(int64_t t) const { return step_ > 0 ? start_ + t : start_ - t - 1; }
  // The first segment that does not end below v (segments() when none).
  int64_t firstReaching(int64_t v) const {
    int64_t lo = 0, hi = segments_;
    while (lo < hi) {
      const int64_t mid = lo + (hi - lo) / 2;
      if (value(mid + 1) < v)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }

 private:
  HxSimpleIntPoint *start_;
  int64_t step_;
  int64_t segments_;
  Value value_;
};

struct Walk {
  HxsSegmentPair *pair;
  HxsPairCallback callback;
  int degenerate;
  bool wide;  // the candidate box tests run four at a time (AVX2)
};

Axis sweepAxis(const HxsMonotonePath &a, const HxsMonotonePath &b, const HxShape *sa, const HxShape *sb) {
  if (!degenerateClass(a.dirClass)) return a.dirClass % 2 == 0 ? Axis::X : Axis::Y;
  if (!degenerateClass(b.dirClass)) return b.dirClass % 2 == 0 ? Axis::X : Axis::Y;
  // Two paths that stand still in plan are merged by height, which needs
  // both shapes' Z; otherwise every pair is tested in plan.
  return sa->z != nullptr && sb->z != nullptr ? Axis::Z : Axis::X;
}

// Every segment pair of the two paths whose sweep ranges meet (closed) and
// whose boxes meet goes to the callback, A's segments in ascending order.
template <class ValueA, class ValueB>
int merge(const Walk &w, const Sweep<ValueA> &a, const Sweep<ValueB> &b) {
  const int64_t na = a.segments(), nb = b.segments();
  const int64_t bLow = b.value(0), bHigh = b.value(nb);
  int64_t i = a.firstReaching(bLow);
  if (i == na) return 0;
  int64_t from = b.firstReaching(a.value(i));  // B's first segment not ending below A's current one
  for (; i < na && a.value(i) <= bHigh; ++i) {
    const int64_t lo = a.value(i), hi = a.value(i + 1);
    while (from < nb && b.value(from + 1) < lo) ++from;
    if (from == nb) return 0;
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

// Below this many segment pairs two paths are walked pair by pair.
constexpr int64_t kShortWalk = 16;

void segmentBoxes(const HxsMonotonePath &p, HxIntEnvelope *out) {
  for (HxSimpleIntPoint *s = p.first; s != p.last; ++s) *out++ = segmentBox(s);
}

// Short paths: every segment pair is tested, which costs less than setting
// up the merge. The tests of one segment of A gather into a mask before any
// callback, so no branch hangs on an outcome that nothing predicts.
inline __attribute__((always_inline)) int walkShort(const Walk &w, const HxsMonotonePath &pa, const HxIntEnvelope *boxesA, const HxsMonotonePath &pb,
              const HxIntEnvelope *boxesB) {
  const int64_t na = pa.last - pa.first, nb = pb.last - pb.first;
  for (int64_t i = 0; i < na; ++i) {
    uint32_t mask = 0;
    for (int64_t j = 0; j < nb; ++j) mask |= static_cast<uint32_t>(boxesMeet(boxesA[i], boxesB[j])) << j;
    for (; mask != 0; mask &= mask - 1) {
      w.pair->segA = pa.first + i;
      w.pair->segB = pb.first + __builtin_ctz(mask);
      if (int rc = w.callback(w.pair)) return rc;
    }
  }
  return 0;
}

int walkPaths(const Walk &w, const HxsMonotonePath &pa, const HxsMonotonePath &pb) {
  const HxShape *sa = w.pair->stagedA->shape;
  const HxShape *sb = w.pair->stagedB->shape;
  const Axis axis = sweepAxis(pa, pb, sa, sb);
  const int64_t na = pa.last - pa.first, nb = pb.last - pb.first;
  if (axis != Axis::Z && na == 1 && nb == 1) {
    // One segment each: its box is the path's box, which the caller found
    // to meet the other's.
    w.pair->segA = pa.first;
    w.pair->segB = pb.first;
    return w.callback(w.pair);
  }
  if (axis != Axis::Z && na * nb <= kShortWalk) {
    HxIntEnvelope boxesA[kShortWalk], boxesB[kShortWalk];
    segmentBoxes(pa, boxesA);
    segmentBoxes(pb, boxesB);
    return walkShort(w, pa, boxesA, pb, boxesB);
  }
  switch (axis) {
    case Axis::X: return merge(w, Sweep(pa, XOf{}), Sweep(pb, XOf{}));
    case Axis::Y: return merge(w, Sweep(pa, YOf{}), Sweep(pb, YOf{}));
    default: return merge(w, Sweep(pa, ZOf{sa}), Sweep(pb, ZOf{sb}));
  }
}

HxIntEnvelope overlap(const HxIntEnvelope &a, const HxIntEnvelope &b) {
  return {std::max(a.xmin, b.xmin), std::max(a.ymin, b.ymin), std::min(a.xmax, b.xmax), std::min(a.ymax, b.ymax)};
}

// The paths of one group that reach the overlap with the other group, with
// their boxes by field, so that one path is tested against all of them
// without a branch per test. The fields hold one slot more than a group's
// paths, so that the tests run in whole vectors of four.
struct Candidates {
  static constexpr int kSlots = HXS_GROUP_PATHS + 1;
  const HxsMonotonePath *path[HXS_GROUP_PATHS];
  alignas(32) int64_t xmin[kSlots] = {}, ymin[kSlots] = {}, xmax[kSlots] = {}, ymax[kSlots] = {};
  uint32_t plain = 0;  // bit k set when candidate k is a plain segment
  int n = 0;
  // The segment boxes of short candidates, made the first time a path of
  // the other group meets one and kept for the others: candidate k's from
  // segs[segAt[k]] once made; kUnmade before, kLong for a long path or one
  // that found the room taken.
  static constexpr int kSegRoom = 8 * HXS_GROUP_PATHS;
  static constexpr int16_t kUnmade = -1, kLong = -2;
  HxIntEnvelope segs[kSegRoom];
  int16_t segAt[HXS_GROUP_PATHS];
  int used = 0;

  void clear() {
    n = 0;
    plain = 0;
    used = 0;
  }
  // Candidate k's segment boxes, or NULL when it has none kept.
  const HxIntEnvelope *segmentBoxesOf(int k) {
    if (segAt[k] == kUnmade) {
      const HxsMonotonePath &p = *path[k];
      const int64_t segments = p.last - p.first;
      if (segments > kShortWalk || used + segments > kSegRoom) {
        segAt[k] = kLong;
      } else {
        segAt[k] = static_cast<int16_t>(used);
        segmentBoxes(p, segs + used);
        used += static_cast<int>(segments);
      }
    }
    return segAt[k] >= 0 ? segs + segAt[k] : nullptr;
  }
  void add(const HxsMonotonePath *p, const HxIntEnvelope &box, bool plainSegment) {
    segAt[n] = kUnmade;
    path[n] = p;
    xmin[n] = box.xmin;
    ymin[n] = box.ymin;
    xmax[n] = box.xmax;
    ymax[n] = box.ymax;
    plain |= static_cast<uint32_t>(plainSegment) << n;
    ++n;
  }
  // Bit k set when candidate k's box meets the box.
  uint32_t meeting(const HxIntEnvelope &box) const {
    uint32_t mask = 0;
    for (int k = 0; k < n; ++k) {
      const bool meets = (box.xmax >= xmin[k]) & (box.ymax >= ymin[k]) & (xmax[k] >= box.xmin) & (ymax[k] >= box.ymin);
      mask |= static_cast<uint32_t>(meets) << k;
    }
    return mask;
  }
  // The same, four candidates per step; slots past n hold stale values,
  // whose bits are cut off.
  __attribute__((target("avx2"))) uint32_t meetingWide(const HxIntEnvelope &box) const {
    const __m256i bxmin = _mm256_set1_epi64x(box.xmin), bymin = _mm256_set1_epi64x(box.ymin);
    const __m256i bxmax = _mm256_set1_epi64x(box.xmax), bymax = _mm256_set1_epi64x(box.ymax);
    uint32_t mask = 0;
    for (int k = 0; k < n; k += 4) {
      const __m256i x0 = _mm256_load_si256(reinterpret_cast<const __m256i *>(xmin + k));
      const __m256i y0 = _mm256_load_si256(reinterpret_cast<const __m256i *>(ymin + k));
      const __m256i x1 = _mm256_load_si256(reinterpret_cast<const __m256i *>(xmax + k));
      const __m256i y1 = _mm256_load_si256(reinterpret_cast<const __m256i *>(ymax + k));
      // Apart when one box lies wholly beyond the other on an axis.
      const __m256i apart = _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi64(x0, bxmax), _mm256_cmpgt_epi64(y0, bymax)),
                                            _mm256_or_si256(_mm256_cmpgt_epi64(bxmin, x1), _mm256_cmpgt_epi64(bymin, y1)));
      mask |= (~static_cast<uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(apart))) & 0xFu) << k;
    }
    return mask & ((uint32_t{1} << n) - 1);
  }
};

// A path of one segment that is not merged by height: its box is its
// segment's, so a pair of two such paths whose boxes meet goes straight to
// the callback.
bool plainSegment(const HxsMonotonePath &p, const HxShape *shape) {
  return p.last - p.first == 1 && !(degenerateClass(p.dirClass) && shape->z != nullptr);
}

int walkShells(const Walk &w) {
  HxsSegmentPair *pair = w.pair;
  const HxsStagedShell *shellA = pair->shellA;
  const HxsStagedShell *shellB = pair->shellB;
  const HxShape *sa = pair->stagedA->shape;
  const HxShape *sb = pair->stagedB->shape;
  Candidates candidates;
  for (const HxsPathGroup *ga = shellA->groupsBegin; ga != shellA->groupsEnd; ++ga) {
    if (!boxesMeet(ga->box, shellB->envelope)) continue;
    for (const HxsPathGroup *gb = shellB->groupsBegin; gb != shellB->groupsEnd; ++gb) {
      if (!boxesMeet(gb->box, ga->box)) continue;
      // Two paths whose boxes meet do so inside the overlap of their groups'
      // boxes, so only paths that reach it are paired.
      const HxIntEnvelope shared = overlap(ga->box, gb->box);
      candidates.clear();
      for (const HxsMonotonePath *pb = gb->first; pb != gb->end; ++pb) {
        if (!w.degenerate && degenerateClass(pb->dirClass)) continue;
        const HxIntEnvelope box = pathBox(*pb);
        if (boxesMeet(box, shared)) candidates.add(pb, box, plainSegment(*pb, sb));
      }
      if (candidates.n == 0) continue;
      for (const HxsMonotonePath *pa = ga->first; pa != ga->end; ++pa) {
        if (!w.degenerate && degenerateClass(pa->dirClass)) continue;
        const HxIntEnvelope boxA = pathBox(*pa);
        if (!boxesMeet(boxA, shared)) continue;
        const uint32_t plain = plainSegment(*pa, sa) ? candidates.plain : 0;
        const uint32_t meets = w.wide ? candidates.meetingWide(boxA) : candidates.meeting(boxA);
        const int64_t na = pa->last - pa->first;
        // Paths merged by height take the general walk.
        const bool byHeight = degenerateClass(pa->dirClass) && sa->z != nullptr && sb->z != nullptr;
        HxIntEnvelope boxesA[kShortWalk];
        bool boxedA = false;
        for (uint32_t mask = meets; mask != 0; mask &= mask - 1) {
          const int k = __builtin_ctz(mask);
          const HxsMonotonePath *pb = candidates.path[k];
          if (pb == pa) continue;
          if (plain >> k & 1) {
            pair->segA = pa->first;
            pair->segB = pb->first;
            if (int rc = w.callback(pair)) return rc;
            continue;
          }
          const int64_t nb = pb->last - pb->first;
          const HxIntEnvelope *boxesB = nullptr;
          if (na * nb <= kShortWalk && !(byHeight && degenerateClass(pb->dirClass)))
            boxesB = candidates.segmentBoxesOf(k);
          if (boxesB != nullptr) {
            if (!boxedA) segmentBoxes(*pa, boxesA);
            boxedA = true;
            if (int rc = walkShort(w, *pa, boxesA, *pb, boxesB)) return rc;
          } else if (int rc = walkPaths(w, *pa, *pb)) {
            return rc;
          }
        }
      }
    }
  }
  return 0;
}

bool wideBoxTests() {
  static const bool wide = __builtin_cpu_supports("avx2") != 0;
  return wide;
}

}  // namespace

int HxsCompareShells(HxsSegmentPair *pair, int degenerate, HxsPairCallback callback, void *user) {
  pair->user = user;
  return walkShells(Walk{pair, callback, degenerate, wideBoxTests()});
}

int HxsCompareShapes(HxsStagedShape *stagedA, HxsStagedShape *stagedB, HxsPairCallback callback, int degenerate,
                     void *user) {
  HxsSegmentPair pair{};
  pair.stagedA = stagedA;
  pair.stagedB = stagedB;
  pair.user = user;
  const Walk w{&pair, callback, degenerate, wideBoxTests()};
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
