// Candidate segment pairs of two staged shapes: boxes pruned at the shell,
// group and path levels, then a merge of each path pair along a sweep
// coordinate that hands every segment pair whose boxes meet to the callback.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <type_traits>

#include "boxes.hpp"
#include "compare_self.hpp"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "wide.hpp"

namespace {

using hxs::kernel::boxesMeet;
using hxs::kernel::kSweptPaths;
using hxs::kernel::segmentBox;

// Every path is monotone, so the box of its end points holds it.
HxIntEnvelope pathBox(const HxsMonotonePath &p) { return hxs::kernel::endBox(*p.first, *p.last); }

HxIntEnvelope overlap(const HxIntEnvelope &a, const HxIntEnvelope &b) {
  return {std::max(a.xmin, b.xmin), std::max(a.ymin, b.ymin), std::min(a.xmax, b.xmax), std::min(a.ymax, b.ymax)};
}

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

// The first t in [lo, hi) at which pred turns false (hi when it never
// does), for a pred that holds on a prefix. The steps depend only on the
// length, and each moves the base without a branch: the outcomes are not
// predictable.
template <class Pred>
inline __attribute__((always_inline)) int64_t prefixEnd(int64_t lo, int64_t hi, Pred pred) {
  int64_t len = hi - lo;
  if (len <= 0) return lo;
  while (len > 1) {
    const int64_t half = len / 2;
    lo += half & -static_cast<int64_t>(pred(lo + half - 1));
    len -= half;
  }
  return lo + static_cast<int64_t>(pred(lo));
}

// A path seen in ascending order of one coordinate. Every path is monotone
// in x, in y and (classes 4 and 5 with Z) in z, so reading it forwards or
// backwards makes that coordinate non-decreasing. Step is the storage step
// of the ascending order where it is fixed at compile time, 0 where it is
// read at run time.
template <class Value, int Step = 0>
class Sweep {
 public:
  Sweep(const HxsMonotonePath &path, Value value) : segments_(path.last - path.first), value_(value) {
    const bool reversed = value(path.last) < value(path.first);
    start_ = reversed ? path.last : path.first;
    step_ = reversed ? -1 : 1;
  }
  // The same sweep with the step fixed; it must be the one read.
  template <int Fixed>
  Sweep(const Sweep<Value, 0> &s, std::integral_constant<int, Fixed>)
      : start_(s.start()), step_(Fixed), segments_(s.segments()), value_(s.valueOf()) {}
  int64_t segments() const { return segments_; }
  int64_t step() const { return Step != 0 ? Step : step_; }
  HxSimpleIntPoint *start() const { return start_; }
  Value valueOf() const { return value_; }
  // The sweep value of vertex t, counted in ascending order.
  int64_t value(int64_t t) const { return value_(start_ + step() * t); }
  // The storage-order first point of segment t.
  HxSimpleIntPoint *segment(int64_t t) const { return step() > 0 ? start_ + t : start_ - t - 1; }
  // The first segment of [lo, hi) that does not end below v (hi when none).
  int64_t firstReaching(int64_t v, int64_t lo, int64_t hi) const {
    return prefixEnd(lo, hi, [&](int64_t t) { return static_cast<int>(value(t + 1) < v); });
  }
  // Vertex t, counted in ascending order.
  const HxSimpleIntPoint *point(int64_t t) const { return start_ + step() * t; }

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
  // A shape against itself, each pair once: a shell or group paired with
  // itself pairs each of its members only with the later ones.
  bool once = false;
  // Path pairs whose only segment pair with meeting boxes is a joint (see
  // jointOnly) are left out.
  bool skipJoints = false;
};

Axis sweepAxis(const HxsMonotonePath &a, const HxsMonotonePath &b, const HxShape *sa, const HxShape *sb) {
  if (!degenerateClass(a.dirClass)) return a.dirClass % 2 == 0 ? Axis::X : Axis::Y;
  if (!degenerateClass(b.dirClass)) return b.dirClass % 2 == 0 ? Axis::X : Axis::Y;
  // Two paths that stand still in plan are merged by height, which needs
  // both shapes' Z; otherwise every pair is tested in plan.
  return sa->z != nullptr && sb->z != nullptr ? Axis::Z : Axis::X;
}

// Whether a path read in ascending order of the axis runs against storage.
bool reversedOn(Axis axis, const HxsMonotonePath &p, const HxShape *shape) {
  switch (axis) {
    case Axis::X: return p.last->x < p.first->x;
    case Axis::Y: return p.last->y < p.first->y;
    default: return shape->z[p.last - shape->points] < shape->z[p.first - shape->points];
  }
}

struct Run {
  int64_t first, end;  // segments [first, end) in sweep order
};

// prefixEnd for an answer expected near lo or near hi: steps that double
// from that end, then the search inside the last step.
template <class Pred>
int64_t prefixEndNearLo(int64_t lo, int64_t hi, Pred pred) {
  for (int64_t step = 1;; step *= 2) {
    const int64_t t = lo + step - 1;
    if (t >= hi) return prefixEnd(lo, hi, pred);
    if (!pred(t)) return prefixEnd(lo, t, pred);
    lo = t + 1;
  }
}

template <class Pred>
int64_t prefixEndNearHi(int64_t lo, int64_t hi, Pred pred) {
  for (int64_t step = 1;; step *= 2) {
    const int64_t t = hi - step;
    if (t < lo) return prefixEnd(lo, hi, pred);
    if (pred(t)) return prefixEnd(t + 1, hi, pred);
    hi = t;
  }
}

// The segments of a swept path whose boxes meet box o, [first, end) in
// sweep order. Both coordinates are monotone along the path (u rises along
// the sweep, v rises when Rising and falls otherwise), so the segments that
// miss o on either axis lie before or after one run. Paths that meet at a
// vertex (neighbours in a ring, most of all) have it in o, and their runs
// start or end there. Vertex t of the n + 1 in sweep order is start[Step t];
// the axis, the direction and the storage order are fixed at compile time,
// as the searches read a vertex at each step.
template <bool ByX, bool Rising, int Step>
Run runIn(const HxSimpleIntPoint *start, int64_t n, int64_t uLo, int64_t uHi, int64_t vLo, int64_t vHi) {
  const auto u = [&](int64_t t) { return ByX ? start[Step * t].x : start[Step * t].y; };
  const auto v = [&](int64_t t) { return ByX ? start[Step * t].y : start[Step * t].x; };
  // Segment t runs from vertex t to t + 1.
  const auto before = [&](int64_t t) {
    return static_cast<int>(u(t + 1) < uLo) | static_cast<int>(Rising ? v(t + 1) < vLo : v(t + 1) > vHi);
  };
  const auto notAfter = [&](int64_t t) {
    return 1 ^ (static_cast<int>(u(t) > uHi) | static_cast<int>(Rising ? v(t) > vHi : v(t) < vLo));
  };
  const auto inside = [&](int64_t t) {
    return static_cast<bool>(static_cast<int>(u(t) >= uLo) & static_cast<int>(u(t) <= uHi) &
                             static_cast<int>(v(t) >= vLo) & static_cast<int>(v(t) <= vHi));
  };
  if (inside(n)) return {prefixEndNearHi(0, n, before), n};
  if (inside(0)) return {0, prefixEndNearLo(0, n, notAfter)};
  const int64_t first = prefixEnd(0, n, before);
  // A run is empty when its first candidate lies after o already; most
  // are, so the second search is left for the others.
  if (first == n || !notAfter(first)) return {first, first};
  return {first, prefixEnd(first, n, notAfter)};
}

template <bool ByX, bool Rising>
inline __attribute__((always_inline)) Run runIn(const HxSimpleIntPoint *start, bool forward, int64_t n,
                                                const HxIntEnvelope &o) {
  const int64_t uLo = ByX ? o.xmin : o.ymin, uHi = ByX ? o.xmax : o.ymax;
  const int64_t vLo = ByX ? o.ymin : o.xmin, vHi = ByX ? o.ymax : o.xmax;
  return forward ? runIn<ByX, Rising, 1>(start, n, uLo, uHi, vLo, vHi)
                 : runIn<ByX, Rising, -1>(start, n, uLo, uHi, vLo, vHi);
}

// Inlined with the dispatch above into the merge of a path pair, whose
// two searches it chooses: the calls cost a fair part of a search. The
// searches themselves stay out of line, one for each case.
template <class Value>
inline __attribute__((always_inline)) Run runMeeting(const Sweep<Value> &s, Axis axis, const HxIntEnvelope &o) {
  const HxSimpleIntPoint *start = s.point(0), *end = s.point(s.segments());
  const bool forward = end > start;
  if (axis == Axis::X)
    return end->y >= start->y ? runIn<true, true>(start, forward, s.segments(), o)
                              : runIn<true, false>(start, forward, s.segments(), o);
  return end->x >= start->x ? runIn<false, true>(start, forward, s.segments(), o)
                            : runIn<false, false>(start, forward, s.segments(), o);
}

// Every segment pair of the two runs whose sweep ranges meet (closed) and
// whose boxes meet goes to the callback, A's segments in ascending order.
template <class SweepA, class SweepB>
int merge(const Walk &w, const SweepA &a, Run runA, const SweepB &b, Run runB) {
  const int64_t endA = runA.end, endB = runB.end;
  if (runA.first >= endA || runB.first >= endB) return 0;
  const int64_t bLow = b.value(runB.first), bHigh = b.value(endB);
  int64_t i = a.firstReaching(bLow, runA.first, endA);
  if (i == endA) return 0;
  int64_t from = b.firstReaching(a.value(i), runB.first, endB);  // B's first segment not ending below A's current one
  for (; i < endA && a.value(i) <= bHigh; ++i) {
    const int64_t lo = a.value(i), hi = a.value(i + 1);
    while (from < endB && b.value(from + 1) < lo) ++from;
    if (from == endB) return 0;
    HxSimpleIntPoint *segA = a.segment(i);
    const HxIntEnvelope boxA = segmentBox(segA);
    for (int64_t j = from; j < endB && b.value(j) <= hi; ++j) {
      HxSimpleIntPoint *segB = b.segment(j);
      if (!boxesMeet(boxA, segmentBox(segB))) continue;
      w.pair->segA = segA;
      w.pair->segB = segB;
      if (int rc = w.callback(w.pair)) return rc;
    }
  }
  return 0;
}

// Whether some segment of path p may meet box o: false only where none
// does. p is monotone, so each half of it (in storage order, split at its
// middle vertex m) lies in the box of the half's ends, and a segment meets
// o only where its half's box does; that box reaches o on an axis only
// where o reaches m from the half's side, which is all the test asks.
inline __attribute__((always_inline)) bool halvesMeet(const HxsMonotonePath &p, const HxIntEnvelope &o) {
  const HxSimpleIntPoint &m = p.first[(p.last - p.first) / 2];
  const unsigned rightward = p.last->x >= p.first->x, upward = p.last->y >= p.first->y;
  const unsigned toLowX = o.xmin <= m.x, toHighX = o.xmax >= m.x, toLowY = o.ymin <= m.y, toHighY = o.ymax >= m.y;
  // The half before m lies on m's low side where the path rises.
  const unsigned beforeX = rightward ? toLowX : toHighX, afterX = rightward ? toHighX : toLowX;
  const unsigned beforeY = upward ? toLowY : toHighY, afterY = upward ? toHighY : toLowY;
  return ((beforeX & beforeY) | (afterX & afterY)) != 0;
}

// Paths of at least this many segments are tested at their halves before
// their runs are sought: on shorter ones the test costs more than the
// searches it saves.
constexpr int64_t kHalvedPath = 24;

// Two paths swept by x or y. Two segments whose boxes meet each meet the
// overlap of the path boxes, so only the runs of segments that do are
// merged.
template <class Value>
int mergeInPlan(const Walk &w, Axis axis, const HxsMonotonePath &pa, const HxsMonotonePath &pb, Value value) {
  const Sweep a(pa, value), b(pb, value);
  const HxIntEnvelope o = overlap(pathBox(pa), pathBox(pb));
  // Most path pairs whose boxes meet have no segment pair whose boxes do;
  // many long paths show it at their halves, before any search, and most
  // of the others have no segment of A in the overlap.
  if ((a.segments() >= kHalvedPath && !halvesMeet(pa, o)) || (b.segments() >= kHalvedPath && !halvesMeet(pb, o)))
    return 0;
  const Run runA = runMeeting(a, axis, o);
  if (runA.first >= runA.end) return 0;
  // A segment of B that meets one of the run's meets the box of the run,
  // which its end vertices span.
  const HxIntEnvelope reachA = overlap(o, hxs::kernel::endBox(*a.point(runA.first), *a.point(runA.end)));
  const Run runB = runMeeting(b, axis, reachA);
  // The merge reads a vertex of each at every step: with the steps fixed.
  using Forward = std::integral_constant<int, 1>;
  using Backward = std::integral_constant<int, -1>;
  if (a.step() > 0) {
    const Sweep<Value, 1> fa(a, Forward{});
    return b.step() > 0 ? merge(w, fa, runA, Sweep<Value, 1>(b, Forward{}), runB)
                        : merge(w, fa, runA, Sweep<Value, -1>(b, Backward{}), runB);
  }
  const Sweep<Value, -1> ba(a, Backward{});
  return b.step() > 0 ? merge(w, ba, runA, Sweep<Value, 1>(b, Forward{}), runB)
                      : merge(w, ba, runA, Sweep<Value, -1>(b, Backward{}), runB);
}

// Below this many segment pairs two paths are walked pair by pair.
constexpr int64_t kShortWalk = 16;

void segmentBoxes(const HxsMonotonePath &p, HxIntEnvelope *out) {
  for (HxSimpleIntPoint *s = p.first; s != p.last; ++s) *out++ = segmentBox(s);
}

// Short paths: every segment pair is tested, which costs less than setting
// up the merge. The tests of one segment of A gather into a mask before any
// callback, so no branch hangs on an outcome that nothing predicts. Both
// paths are read in ascending order of the axis, as the merge reads them.
inline __attribute__((always_inline)) int walkShort(const Walk &w, Axis axis, const HxsMonotonePath &pa,
                                                    const HxIntEnvelope *boxesA, const HxsMonotonePath &pb,
                                                    const HxIntEnvelope *boxesB) {
  const int64_t na = pa.last - pa.first, nb = pb.last - pb.first;
  const bool revA = reversedOn(axis, pa, w.pair->stagedA->shape);
  const bool revB = reversedOn(axis, pb, w.pair->stagedB->shape);
  for (int64_t t = 0; t < na; ++t) {
    const int64_t i = revA ? na - 1 - t : t;
    uint32_t mask = 0;
    for (int64_t j = 0; j < nb; ++j) mask |= static_cast<uint32_t>(boxesMeet(boxesA[i], boxesB[j])) << j;
    while (mask != 0) {
      const int j = revB ? 31 - __builtin_clz(mask) : __builtin_ctz(mask);
      mask &= ~(uint32_t{1} << j);
      w.pair->segA = pa.first + i;
      w.pair->segB = pb.first + j;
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
    return walkShort(w, axis, pa, boxesA, pb, boxesB);
  }
  switch (axis) {
    case Axis::X: return mergeInPlan(w, axis, pa, pb, XOf{});
    case Axis::Y: return mergeInPlan(w, axis, pa, pb, YOf{});
    default: return merge(w, Sweep(pa, ZOf{sa}), Run{0, na}, Sweep(pb, ZOf{sb}), Run{0, nb});
  }
}

// Whether the segments at the ends of two paths of one shape form a joint:
// segments that follow each other in storage, or the first and last of one
// shell.
bool joint(const HxSimpleIntPoint *p, const HxSimpleIntPoint *q, const HxsStagedShell *shellP,
           const HxsStagedShell *shellQ) {
  if (p + 1 == q || q + 1 == p) return true;
  return shellP == shellQ && ((p == shellP->first && q + 1 == shellP->closing) ||
                              (q == shellP->first && p + 1 == shellP->closing));
}

// Whether the only segment pair of paths a and b whose boxes can meet is a
// joint: an end segment of each whose inner neighbour (if any) misses the
// overlap of the path boxes. The segments of a path whose boxes meet a box
// lie in one run, as x and y are monotone along it, so no other segment
// reaches the overlap, and two segment boxes meet only inside it. For
// paths in plan only; boxA and boxB are their boxes.
// The test of jointOnly for the joint of end segments ja of a and jb of b.
inline bool jointOnlyAt(const HxsMonotonePath &pa, const HxIntEnvelope &boxA, const HxSimpleIntPoint *ja,
                        const HxsMonotonePath &pb, const HxIntEnvelope &boxB, const HxSimpleIntPoint *jb) {
  if (degenerateClass(pa.dirClass) || degenerateClass(pb.dirClass)) return false;
  // An inner neighbour lies in its own path's box, so it meets the overlap
  // exactly when it meets the other path's box.
  const auto alone = [](const HxsMonotonePath &p, const HxSimpleIntPoint *end, const HxIntEnvelope &other) {
    if (p.last - p.first == 1) return true;
    const HxSimpleIntPoint *inner = end == p.first ? end + 1 : end - 1;
    return !boxesMeet(segmentBox(inner), other);
  };
  return alone(pa, ja, boxB) && alone(pb, jb, boxA);
}

bool jointOnly(const Walk &w, const HxsMonotonePath &pa, const HxIntEnvelope &boxA, const HxsMonotonePath &pb,
               const HxIntEnvelope &boxB) {
  const HxsStagedShell *sa = w.pair->shellA, *sb = w.pair->shellB;
  // The end segment of each path at the joint.
  if (joint(pa.last - 1, pb.first, sa, sb)) return jointOnlyAt(pa, boxA, pa.last - 1, pb, boxB, pb.first);
  if (joint(pa.first, pb.last - 1, sa, sb)) return jointOnlyAt(pa, boxA, pa.first, pb, boxB, pb.last - 1);
  return false;
}

// A box that meets no box.
constexpr HxIntEnvelope kNowhere{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};

// Boxes by field, so that one box is tested against all of them without a
// branch per test; the tests run four at a time where the processor has
// AVX2. The fields hold whole vectors of four; the owners fill the slots
// past their last box up to the vector's end with a box that meets nothing.
template <int Slots>
struct BoxFields {
  static_assert(Slots % 4 == 0 && Slots <= 64);
  alignas(32) int64_t xmin[Slots], ymin[Slots], xmax[Slots], ymax[Slots];

  void put(int k, const HxIntEnvelope &box) {
    xmin[k] = box.xmin;
    ymin[k] = box.ymin;
    xmax[k] = box.xmax;
    ymax[k] = box.ymax;
  }
  HxIntEnvelope get(int k) const { return {xmin[k], ymin[k], xmax[k], ymax[k]}; }
  // Bit k set when box k of the first n meets the box, for k from `from`
  // on, rounded down to a whole vector.
  uint64_t meeting(const HxIntEnvelope &box, int n, bool wide, int from = 0) const {
    const uint64_t used = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
    from &= ~3;
    return (wide ? meetingWide(box, n, from) : meetingPlain(box, n, from)) & used;
  }

 private:
  uint64_t meetingPlain(const HxIntEnvelope &box, int n, int from) const {
    uint64_t mask = 0;
    for (int k = from; k < n; ++k) {
      const bool meets = (box.xmax >= xmin[k]) & (box.ymax >= ymin[k]) & (xmax[k] >= box.xmin) & (ymax[k] >= box.ymin);
      mask |= static_cast<uint64_t>(meets) << k;
    }
    return mask;
  }
  __attribute__((target("avx2"))) uint64_t meetingWide(const HxIntEnvelope &box, int n, int from) const {
    const __m256i bxmin = _mm256_set1_epi64x(box.xmin), bymin = _mm256_set1_epi64x(box.ymin);
    const __m256i bxmax = _mm256_set1_epi64x(box.xmax), bymax = _mm256_set1_epi64x(box.ymax);
    uint64_t mask = 0;
    for (int k = from; k < n; k += 4) {
      const __m256i x0 = _mm256_load_si256(reinterpret_cast<const __m256i *>(xmin + k));
      const __m256i y0 = _mm256_load_si256(reinterpret_cast<const __m256i *>(ymin + k));
      const __m256i x1 = _mm256_load_si256(reinterpret_cast<const __m256i *>(xmax + k));
      const __m256i y1 = _mm256_load_si256(reinterpret_cast<const __m256i *>(ymax + k));
      // Apart when one box lies wholly beyond the other on an axis.
      const __m256i apart = _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi64(x0, bxmax), _mm256_cmpgt_epi64(y0, bymax)),
                                            _mm256_or_si256(_mm256_cmpgt_epi64(bxmin, x1), _mm256_cmpgt_epi64(bymin, y1)));
      mask |= static_cast<uint64_t>(~_mm256_movemask_pd(_mm256_castsi256_pd(apart)) & 0xF) << k;
    }
    return mask;
  }
};

// A path of one segment that is not merged by height: its box is its
// segment's, so a pair of two such paths whose boxes meet goes straight to
// the callback.
bool plainSegment(const HxsMonotonePath &p, const HxShape *shape) {
  return p.last - p.first == 1 && !(degenerateClass(p.dirClass) && shape->z != nullptr);
}

// The boxes of a group's paths, made once for all the groups it is paired
// with; `walked` has a bit for each path the walk pairs.
struct GroupBoxes {
  BoxFields<HXS_GROUP_PATHS + 1> boxes;
  uint32_t walked = 0;
  int n = 0;

  void make(const HxsPathGroup &g, int degenerate) {
    n = static_cast<int>(g.end - g.first);
    walked = 0;
    for (int k = 0; k < n; ++k) {
      boxes.put(k, pathBox(g.first[k]));
      walked |= static_cast<uint32_t>(degenerate || !degenerateClass(g.first[k].dirClass)) << k;
    }
    for (int k = n; k % 4 != 0; ++k) boxes.put(k, kNowhere);
  }
  // The walked paths whose boxes meet the box, in group order.
  uint32_t meeting(const HxIntEnvelope &box, bool wide) const {
    return static_cast<uint32_t>(boxes.meeting(box, n, wide)) & walked;
  }
};

// The paths of one group that reach the overlap with the other group, in
// the group's order, with their boxes.
struct Candidates {
  const HxsMonotonePath *path[HXS_GROUP_PATHS];
  BoxFields<HXS_GROUP_PATHS + 1> boxes;
  uint32_t plain = 0;  // bit k set when candidate k is a plain segment
  int n = 0;
  // Slots the segment layout below needs: one per segment of a short
  // candidate, one for a long one.
  int slots = 0;
  // The candidate index of each path of the group, -1 for a path that is
  // none; for a group paired with itself.
  int8_t indexOf[HXS_GROUP_PATHS];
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
    slots = 0;
    used = 0;
    std::fill(std::begin(indexOf), std::end(indexOf), int8_t{-1});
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
  void add(const HxsMonotonePath *p, int inGroup, const HxIntEnvelope &box, bool plainSegment) {
    segAt[n] = kUnmade;
    path[n] = p;
    indexOf[inGroup] = static_cast<int8_t>(n);
    boxes.put(n, box);
    plain |= static_cast<uint32_t>(plainSegment) << n;
    const int64_t segments = p->last - p->first;
    slots += segments > kShortWalk ? 1 : static_cast<int>(segments);
    ++n;
  }
  // Boxes that meet nothing fill the last vector.
  void pad() {
    for (int k = n; k % 4 != 0; ++k) boxes.put(k, kNowhere);
  }
};

// The segments of a group pair's candidates, one slot each: a candidate's
// run of slots in ascending order of one sweep axis, runs in candidate
// order. A long candidate takes one slot with its path's box and is merged.
// Testing a segment of A against every slot at once gives a mask whose bits
// come in the walk's order.
struct SegmentSlots {
  static constexpr int kSlots = 64;
  BoxFields<kSlots> boxes;
  HxSimpleIntPoint *segment[kSlots];  // storage-order first point of the slot's segment
  int8_t owner[kSlots];               // the slot's candidate
  uint64_t run[HXS_GROUP_PATHS];      // slots of candidate k
  uint64_t merged = 0;                // slots that stand for a long candidate
  int n = 0;
  bool made = false;

  void make(const Candidates &c, Axis axis) {
    n = 0;
    merged = 0;
    for (int k = 0; k < c.n; ++k) {
      const HxsMonotonePath &p = *c.path[k];
      const int64_t segments = p.last - p.first;
      const int from = n;
      if (segments > kShortWalk) {
        merged |= uint64_t{1} << n;
        take(n, k, pathBox(p), nullptr);
      } else {
        // Ascending on the axis; the caller sweeps by x or y only.
        const bool reversed = axis == Axis::X ? p.last->x < p.first->x : p.last->y < p.first->y;
        for (int64_t t = 0; t < segments; ++t) {
          HxSimpleIntPoint *s = reversed ? p.last - 1 - t : p.first + t;
          take(n, k, segmentBox(s), s);
        }
      }
      const int len = n - from;
      run[k] = (len == 64 ? ~uint64_t{0} : (uint64_t{1} << len) - 1) << from;
    }
    for (int k = n; k % 4 != 0; ++k) boxes.put(k, kNowhere);
    made = true;
  }

 private:
  void take(int &at, int k, const HxIntEnvelope &box, HxSimpleIntPoint *s) {
    boxes.put(at, box);
    segment[at] = s;
    owner[at] = static_cast<int8_t>(k);
    ++at;
  }
};

// A segment path of A of at most this many segments is tested segment by
// segment against the slots.
constexpr int64_t kSlottedA = 16;

// The pairs of path A with the candidates whose slots meet its segments:
// candidates in order, and for each A's segments and the candidate's in
// ascending order of the axis. `allowed` holds the slots A may be paired
// with; only the vectors that hold them are tested.
int walkSlotted(const Walk &w, const HxsMonotonePath &pa, Axis axis, const SegmentSlots &slots,
                const Candidates &candidates, uint64_t allowed) {
  HxsSegmentPair *pair = w.pair;
  const int64_t na = pa.last - pa.first;
  if (slots.n < 64) allowed &= (uint64_t{1} << slots.n) - 1;
  if (allowed == 0) return 0;
  const int from = __builtin_ctzll(allowed), to = 64 - __builtin_clzll(allowed);
  if (na == 1) {
    for (uint64_t m = slots.boxes.meeting(segmentBox(pa.first), to, w.wide, from) & allowed; m != 0; m &= m - 1) {
      const int s = __builtin_ctzll(m);
      if (slots.merged >> s & 1) {
        if (int rc = walkPaths(w, pa, *candidates.path[slots.owner[s]])) return rc;
        continue;
      }
      pair->segA = pa.first;
      pair->segB = slots.segment[s];
      if (int rc = w.callback(pair)) return rc;
    }
    return 0;
  }
  const bool reversed = reversedOn(axis, pa, pair->stagedA->shape);
  HxSimpleIntPoint *segA[kSlottedA];
  uint64_t meets[kSlottedA];
  uint64_t any = 0;
  for (int64_t t = 0; t < na; ++t) {
    segA[t] = reversed ? pa.last - 1 - t : pa.first + t;
    meets[t] = slots.boxes.meeting(segmentBox(segA[t]), to, w.wide, from) & allowed;
    any |= meets[t];
  }
  while (any != 0) {
    const int s = __builtin_ctzll(any);
    const int k = slots.owner[s];
    const uint64_t run = slots.run[k];
    any &= ~run;
    if (slots.merged >> s & 1) {
      if (int rc = walkPaths(w, pa, *candidates.path[k])) return rc;
      continue;
    }
    for (int64_t t = 0; t < na; ++t) {
      for (uint64_t m = meets[t] & run; m != 0; m &= m - 1) {
        pair->segA = segA[t];
        pair->segB = slots.segment[__builtin_ctzll(m)];
        if (int rc = w.callback(pair)) return rc;
      }
    }
  }
  return 0;
}

// Path A against the candidates whose boxes meet its box, one path pair at
// a time: for A paths that are long, stand still in plan, or meet a group
// pair too large for the slots.
// `leftOut` holds the candidates not to pair with A.
int walkByPath(const Walk &w, const HxsMonotonePath &pa, const HxIntEnvelope &boxA, Candidates &candidates,
               uint32_t leftOut) {
  HxsSegmentPair *pair = w.pair;
  const HxShape *sa = pair->stagedA->shape;
  const HxShape *sb = pair->stagedB->shape;
  const uint32_t plain = plainSegment(pa, sa) ? candidates.plain : 0;
  // Once, `leftOut` holds the candidates up to A: those are not tested.
  const int from = w.once && leftOut != 0 ? 32 - __builtin_clz(leftOut) : 0;
  const uint32_t meets = static_cast<uint32_t>(candidates.boxes.meeting(boxA, candidates.n, w.wide, from)) & ~leftOut;
  const int64_t na = pa.last - pa.first;
  // Paths merged by height take the general walk.
  const bool byHeight = degenerateClass(pa.dirClass) && sa->z != nullptr && sb->z != nullptr;
  HxIntEnvelope boxesA[kShortWalk];
  bool boxedA = false;
  for (uint32_t mask = meets; mask != 0; mask &= mask - 1) {
    const int k = __builtin_ctz(mask);
    const HxsMonotonePath *pb = candidates.path[k];
    if (pb == &pa || (w.skipJoints && jointOnly(w, pa, boxA, *pb, candidates.boxes.get(k)))) continue;
    if (plain >> k & 1) {
      pair->segA = pa.first;
      pair->segB = pb->first;
      if (int rc = w.callback(pair)) return rc;
      continue;
    }
    const int64_t nb = pb->last - pb->first;
    const HxIntEnvelope *boxesB = nullptr;
    if (na * nb <= kShortWalk && !(byHeight && degenerateClass(pb->dirClass))) boxesB = candidates.segmentBoxesOf(k);
    if (boxesB != nullptr) {
      if (!boxedA) segmentBoxes(pa, boxesA);
      boxedA = true;
      if (int rc = walkShort(w, sweepAxis(pa, *pb, sa, sb), pa, boxesA, *pb, boxesB)) return rc;
    } else if (int rc = walkPaths(w, pa, *pb)) {
      return rc;
    }
  }
  return 0;
}

// The walk's working records for one shell pair, made once and reused for
// every group pair.
struct GroupPairWork {
  Candidates candidates;
  SegmentSlots byX, byY;
};

// Kept out of line so that the group scan that calls it stays small.
// `boxesA` holds the boxes of ga's paths.
__attribute__((noinline)) int walkGroups(const Walk &w, const HxsPathGroup &ga, const GroupBoxes &boxesA,
                                         const HxsPathGroup &gb, GroupPairWork &work) {
  const HxShape *sb = w.pair->stagedB->shape;
  // Two paths whose boxes meet do so inside the overlap of their groups'
  // boxes, so only paths that reach it are paired.
  const HxIntEnvelope shared = overlap(ga.box, gb.box);
  const uint32_t pathsA = boxesA.meeting(shared, w.wide);
  if (pathsA == 0) return 0;
  Candidates &candidates = work.candidates;
  candidates.clear();
  if (&ga == &gb) {
    for (uint32_t m = pathsA; m != 0; m &= m - 1) {
      const int k = __builtin_ctz(m);
      candidates.add(gb.first + k, k, boxesA.boxes.get(k), plainSegment(gb.first[k], sb));
    }
  } else {
    for (const HxsMonotonePath *pb = gb.first; pb != gb.end; ++pb) {
      if (!w.degenerate && degenerateClass(pb->dirClass)) continue;
      const HxIntEnvelope box = pathBox(*pb);
      if (boxesMeet(box, shared)) candidates.add(pb, static_cast<int>(pb - gb.first), box, plainSegment(*pb, sb));
    }
  }
  if (candidates.n == 0) return 0;
  candidates.pad();
  const bool slotted = candidates.slots <= SegmentSlots::kSlots;
  work.byX.made = work.byY.made = false;
  for (uint32_t m = pathsA; m != 0; m &= m - 1) {
    const int ka = __builtin_ctz(m);
    const HxsMonotonePath *pa = ga.first + ka;
    const HxIntEnvelope boxA = boxesA.boxes.get(ka);
    // A group paired with itself: A is paired with no path of the group
    // at or before it in a walk of each pair once, else with all but A.
    const int self = &ga == &gb ? candidates.indexOf[pa - ga.first] : -1;
    if (!slotted || degenerateClass(pa->dirClass) || pa->last - pa->first > kSlottedA) {
      const uint32_t leftOut = self >= 0 && w.once ? (uint32_t{2} << self) - 1 : 0;
      if (int rc = walkByPath(w, *pa, boxA, candidates, leftOut)) return rc;
      continue;
    }
    // Classes 0 and 2 sweep by x, 1 and 3 by y.
    const Axis axis = pa->dirClass % 2 == 0 ? Axis::X : Axis::Y;
    SegmentSlots &slots = axis == Axis::X ? work.byX : work.byY;
    // Once, only the slots of the later candidates whose path boxes meet
    // A's: most often none but a joint, so few vectors are tested, and the
    // slots are made only when some are.
    uint32_t near = 0;
    if (w.once) {
      const uint32_t meets = static_cast<uint32_t>(candidates.boxes.meeting(boxA, candidates.n, w.wide, self + 1));
      for (uint32_t c = meets & (self >= 0 ? ~((uint32_t{2} << self) - 1) : ~uint32_t{0}); c != 0; c &= c - 1) {
        const int k = __builtin_ctz(c);
        if (!(w.skipJoints && jointOnly(w, *pa, boxA, *candidates.path[k], candidates.boxes.get(k))))
          near |= uint32_t{1} << k;
      }
      if (near == 0) continue;
    }
    if (!slots.made) slots.make(candidates, axis);
    uint64_t allowed = ~(self >= 0 ? slots.run[self] : 0);
    if (w.once) {
      allowed = 0;
      for (uint32_t c = near; c != 0; c &= c - 1) allowed |= slots.run[__builtin_ctz(c)];
    }
    if (int rc = walkSlotted(w, *pa, axis, slots, candidates, allowed)) return rc;
  }
  return 0;
}

int walkShells(const Walk &w) {
  const HxsStagedShell *shellA = w.pair->shellA;
  const HxsStagedShell *shellB = w.pair->shellB;
  // Held in registers for the scan over B's groups, which most group
  // pairs leave at the box test.
  const HxsPathGroup *const groupsB = shellB->groupsBegin, *const groupsEndB = shellB->groupsEnd;
  const HxIntEnvelope envelopeB = shellB->envelope;
  GroupPairWork work;
  GroupBoxes boxesA;
  for (const HxsPathGroup *ga = shellA->groupsBegin; ga != shellA->groupsEnd; ++ga) {
    const HxIntEnvelope boxA = ga->box;
    if (!boxesMeet(boxA, envelopeB)) continue;
    boxesA.n = -1;  // made at the first group of B that meets ga
    // A shell paired with itself once: each group with itself and the later ones.
    for (const HxsPathGroup *gb = w.once && shellA == shellB ? ga : groupsB; gb != groupsEndB; ++gb) {
      if (!boxesMeet(gb->box, boxA)) continue;
      if (boxesA.n < 0) boxesA.make(*ga, w.degenerate);
      if (int rc = walkGroups(w, *ga, boxesA, *gb, work)) return rc;
    }
  }
  return 0;
}

// A shape of at most kSweptPaths paths (44 bytes of stack each) against
// itself by a sweep over its path boxes in ascending order of xmin: each
// path is paired with the later ones that start within its x range and
// meet it in y, so every pair of paths whose boxes meet comes once, as the
// pairs of the shells and groups would give it. Up to several hundred
// paths the levels above the paths prune less than they cost. *swept is
// false, and nothing is walked, for a path that ends at the largest x.
int sweepWithItself(const Walk &w, HxsStagedShape *staged, bool *swept) {
  struct Entry {
    int64_t xmin;
    int32_t path;
  };
  Entry order[kSweptPaths + 1];
  int64_t xmax[kSweptPaths], ymin[kSweptPaths], ymax[kSweptPaths];
  const HxsMonotonePath *paths = staged->pathsBegin;
  const int total = static_cast<int>(staged->pathsEnd - paths);
  int n = 0;
  for (int k = 0; k < total; ++k)
    if (w.degenerate || !degenerateClass(paths[k].dirClass))
      order[n++] = {std::min(paths[k].first->x, paths[k].last->x), k};
  // Ties in any order: of two paths with one xmin the first finds the other.
  std::sort(order, order + n, [](const Entry &a, const Entry &b) { return a.xmin < b.xmin; });
  int64_t right = INT64_MIN;
  for (int k = 0; k < n; ++k) {
    const HxsMonotonePath &p = paths[order[k].path];
    xmax[k] = std::max(p.first->x, p.last->x);
    ymin[k] = std::min(p.first->y, p.last->y);
    ymax[k] = std::max(p.first->y, p.last->y);
    right = std::max(right, xmax[k]);
  }
  // An entry past the last ends every scan, unless a path reaches it.
  *swept = right < INT64_MAX;
  if (!*swept) return 0;
  order[n] = {INT64_MAX, -1};
  HxsSegmentPair *pair = w.pair;
  int32_t meets[kSweptPaths];
  for (int k = 0; k < n; ++k) {
    // The later paths that meet path k, gathered without a branch on the
    // y test, whose outcome nothing predicts, and apart from the walk of
    // the pairs, which would crowd the scan out of the registers.
    const int64_t right = xmax[k], low = ymin[k], high = ymax[k];
    int found = 0;
    for (int j = k + 1; order[j].xmin <= right; ++j) {
      meets[found] = j;
      found += static_cast<int>(ymax[j] >= low) & static_cast<int>(high >= ymin[j]);
    }
    for (int m = 0; m < found; ++m) {
      const int j = meets[m];
      // The earlier path in storage comes as A.
      const bool kFirst = order[k].path < order[j].path;
      const int ka = kFirst ? k : j, kb = kFirst ? j : k;
      const HxsMonotonePath &pa = paths[order[ka].path], &pb = paths[order[kb].path];
      HxsStagedShell *shellA = staged->shellsBegin + pa.shellOrdinal;
      pair->shellA = shellA;
      pair->shellB = staged->shellsBegin + pb.shellOrdinal;
      // With A first in storage, the two form a joint only where A ends as
      // B starts, or as the first and last paths of one shell; jointOnly
      // takes the first where both hold.
      if (w.skipJoints) {
        const bool follows = pa.last == pb.first;
        if (follows || (pb.last == shellA->closing && pa.first == shellA->first)) {
          const HxIntEnvelope boxA{order[ka].xmin, ymin[ka], xmax[ka], ymax[ka]};
          const HxIntEnvelope boxB{order[kb].xmin, ymin[kb], xmax[kb], ymax[kb]};
          if (follows ? jointOnlyAt(pa, boxA, pa.last - 1, pb, boxB, pb.first)
                      : jointOnlyAt(pa, boxA, pa.first, pb, boxB, pb.last - 1))
            continue;
        }
      }
      if (int rc = walkPaths(w, pa, pb)) return rc;
    }
  }
  return 0;
}

}  // namespace

namespace hxs::kernel {

int compareWithItself(HxsStagedShape *staged, HxsPairCallback callback, int degenerate, void *user, bool skipJoints) {
  HxsSegmentPair pair{};
  pair.stagedA = pair.stagedB = staged;
  pair.user = user;
  Walk w{&pair, callback, degenerate, hxs::kernel::hasAvx2()};
  w.once = true;
  w.skipJoints = skipJoints;
  if (staged->pathsEnd - staged->pathsBegin <= kSweptPaths) {
    bool swept;
    const int rc = sweepWithItself(w, staged, &swept);
    if (swept) return rc;
  }
  for (HxsStagedShell *a = staged->shellsBegin; a != staged->shellsEnd; ++a) {
    if (a->groupsBegin == a->groupsEnd) continue;
    for (HxsStagedShell *b = a; b != staged->shellsEnd; ++b) {
      if (b->groupsBegin == b->groupsEnd || !boxesMeet(a->envelope, b->envelope)) continue;
      pair.shellA = a;
      pair.shellB = b;
      if (int rc = walkShells(w)) return rc;
    }
  }
  return HX_OK;
}

}  // namespace hxs::kernel

int HxsCompareShells(HxsSegmentPair *pair, int degenerate, HxsPairCallback callback, void *user) {
  pair->user = user;
  return walkShells(Walk{pair, callback, degenerate, hxs::kernel::hasAvx2()});
}

int HxsCompareShapes(HxsStagedShape *stagedA, HxsStagedShape *stagedB, HxsPairCallback callback, int degenerate,
                     void *user) {
  HxsSegmentPair pair{};
  pair.stagedA = stagedA;
  pair.stagedB = stagedB;
  pair.user = user;
  const Walk w{&pair, callback, degenerate, hxs::kernel::hasAvx2()};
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
