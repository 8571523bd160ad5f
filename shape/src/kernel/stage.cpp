// Staging: a line or area cut into shells, maximal monotone paths and path
// groups, all in one work block.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "boxes.hpp"
#include "hxs_verify.h"
#include "rings.hpp"
#include "verify_block.hpp"

namespace {

using hxs::kernel::Closure;
using hxs::kernel::RingMemo;

// Direction class by the signs of dx and dy (index 3 (sx + 1) + sy + 1);
// -1 where the segment does not move in plan.
constexpr int8_t kClassBySigns[9] = {HXS_CLASS_WEST,  HXS_CLASS_WEST,  HXS_CLASS_NORTH,  // dx < 0
                                     HXS_CLASS_SOUTH, -1,              HXS_CLASS_NORTH,  // dx = 0
                                     HXS_CLASS_SOUTH, HXS_CLASS_EAST,  HXS_CLASS_EAST};  // dx > 0

int sign(int64_t v) { return (v > 0) - (v < 0); }

// Direction class of the segment from point i to i + 1; z is the shape's Z
// array or NULL. Inlined into each path search, where the caller's z is
// mostly known to be NULL.
[[gnu::always_inline]] inline int segmentClass(const HxSimpleIntPoint *pts, const int64_t *z, int64_t i) {
  const int c = kClassBySigns[3 * (sign(pts[i + 1].x - pts[i].x) + 1) + sign(pts[i + 1].y - pts[i].y) + 1];
  if (c >= 0) return c;
  return z != nullptr && z[i + 1] < z[i] ? HXS_CLASS_FALLING : HXS_CLASS_STILL;
}

// No area summed along the paths.
struct NoArea {
  void add(const HxSimpleIntPoint &, const HxSimpleIntPoint &) {}
  void reach(const HxSimpleIntPoint &) {}
};

// Twice a ring's area, summed by the count as it follows the ring's
// segments that move in plan (the others add nothing): the trapezoid terms
// (x_b - x_a)(y_a + y_b), which around a closed ring sum to minus twice its
// area, in 64 bits modulo 2^64. That is exact when twice the area is below
// 2^63 in magnitude, as it is when the ring has fewer than 2^16 points all
// within 2^22 of the first one in x and in y (each term of the shoelace
// about the first point is then below 2^45). A point lies in range exactly
// when its coordinates biased by 2^22 minus the first point's are below
// 2^23, which one OR over the paths' last points tells: every point lies on
// a path, within the box of the path's ends as the path is monotone, and
// each path starts where the one before ends or at the first point.
class RingArea {
 public:
  static constexpr int64_t kMaxSegments = int64_t{1} << 16;

  // Whether the ring [p, c] may be summed: few enough segments, and its
  // first and middle points in range.
  static bool fits(const HxSimpleIntPoint *pts, int64_t p, int64_t c) {
    constexpr int64_t kCentre = int64_t{1} << 62;
    const HxSimpleIntPoint &o = pts[p], &m = pts[p + (c - p) / 2];
    return c - p < kMaxSegments && o.x >= -kCentre && o.x < kCentre && o.y >= -kCentre && o.y < kCentre &&
           ((u(m.x) - u(o.x) + kNear) | (u(m.y) - u(o.y) + kNear)) < 2 * kNear;
  }

  explicit RingArea(const HxSimpleIntPoint &origin)
      : bx_(kNear - u(origin.x)), by_(kNear - u(origin.y)) {}

  void add(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { sum_ += (u(b.x) - u(a.x)) * (u(a.y) + u(b.y)); }

  // A path ends at b.
  void reach(const HxSimpleIntPoint &b) { spread_ |= (u(b.x) + bx_) | (u(b.y) + by_); }

  // The area, or false when a point lay out of range.
  bool area(double *out) const { return area(sum_, spread_, out); }

  // The same from the sum of the terms and the OR of the biased
  // coordinates.
  static bool area(uint64_t sum, uint64_t spread, double *out) {
    if (spread >= 2 * kNear) return false;
    // The terms sum to minus twice the area.
    *out = static_cast<double>(-static_cast<int64_t>(sum)) * 0.5;
    return true;
  }

 private:
  static constexpr uint64_t kNear = uint64_t{1} << 22;
  // The wide count's sums are taken in the same range.
  static_assert(kNear == hxs::kernel::kFlatNear);
  static uint64_t u(int64_t v) { return static_cast<uint64_t>(v); }
  uint64_t bx_, by_;
  uint64_t spread_ = 0, sum_ = 0;
};

// The first point from j on, not beyond last, at which the segment to the
// next point no longer keeps the path going; four segments a bound check.
// The segments passed go to sum.
template <class Keeps, class Sum>
int64_t runEnd(const HxSimpleIntPoint *pts, int64_t j, int64_t last, Keeps keeps, Sum &sum) {
  const auto step = [&](int64_t k) {
    if (!keeps(pts[k], pts[k + 1])) return false;
    sum.add(pts[k], pts[k + 1]);
    return true;
  };
  for (; j + 4 <= last; j += 4) {
    if (!step(j)) return j;
    if (!step(j + 1)) return j + 1;
    if (!step(j + 2)) return j + 2;
    if (!step(j + 3)) return j + 3;
  }
  while (j < last && step(j)) ++j;
  return j;
}

// The last point of the maximal path that starts at point i, not beyond
// point last; its class in *cls. Without Z a path that does not move in
// plan is one segment long. A path that moves in plan keeps going while
// each segment meets its class's condition, tested directly; its segments
// go to sum.
template <class Sum>
int64_t pathRun(const HxSimpleIntPoint *pts, const int64_t *z, int64_t i, int64_t last, int *cls, Sum &sum) {
  using P = HxSimpleIntPoint;
  const int c = segmentClass(pts, z, i);
  *cls = c;
  if (c <= HXS_CLASS_SOUTH) sum.add(pts[i], pts[i + 1]);
  switch (c) {
    case HXS_CLASS_EAST:
      return runEnd(pts, i + 1, last, [](const P &a, const P &b) { return b.x > a.x && b.y >= a.y; }, sum);
    case HXS_CLASS_NORTH:
      return runEnd(pts, i + 1, last, [](const P &a, const P &b) { return b.x <= a.x && b.y > a.y; }, sum);
    case HXS_CLASS_WEST:
      return runEnd(pts, i + 1, last, [](const P &a, const P &b) { return b.x < a.x && b.y <= a.y; }, sum);
    case HXS_CLASS_SOUTH:
      return runEnd(pts, i + 1, last, [](const P &a, const P &b) { return b.x >= a.x && b.y < a.y; }, sum);
    default: break;
  }
  if (z == nullptr) return i + 1;
  int64_t j = i + 1;
  while (j < last && segmentClass(pts, z, j) == c) ++j;
  return j;
}

// The same, with the path's last point also going to sum.
template <class Sum = NoArea>
int64_t pathEnd(const HxSimpleIntPoint *pts, const int64_t *z, int64_t i, int64_t last, int *cls, Sum &&sum = Sum{}) {
  const int64_t j = pathRun(pts, z, i, last, cls, sum);
  sum.reach(pts[j]);
  return j;
}

using hxs::kernel::boxesMeet;
using hxs::kernel::endBox;
using hxs::kernel::widen;

template <class T>
T *alignedAfter(const void *end) {
  const auto at = reinterpret_cast<uintptr_t>(end);
  return reinterpret_cast<T *>((at + 7) & ~uintptr_t{7});
}

// Bytes of the records that follow the shell array and of the reserve.
constexpr size_t kReserveBytes = 176;

struct Counts {
  int32_t parts = 0, rings = 0, paths = 0;
};

// The paths the count found, in order: their last points and classes, kept
// so that parsing need not find them again. Up to kPaths of them, complete
// when none was left out.
struct PathMemo {
  static constexpr int kPaths = 2048;
  // Room past kPaths for the wide count's writes.
  int32_t last[kPaths + hxs::kernel::kFlatSlack];
  int8_t cls[kPaths + hxs::kernel::kFlatSlack];
  int n = 0;
  bool complete = true;

  void clear() {
    n = 0;
    complete = true;
  }
};

// Counts the paths of the run [first, last] of the points; they go to
// *memo when one is given, their segments to sum. The x of the run's first
// point and of every path's last point are ORed into endsX.
template <class Sum = NoArea>
int countPaths(const HxSimpleIntPoint *pts, const int64_t *z, int64_t first, int64_t last, PathMemo *memo,
               int64_t &endsX, Sum &&sum = Sum{}) {
  int count = 0;
  int64_t x = pts[first].x;
  for (int64_t i = first; i < last; ++count) {
    int cls;
    i = pathEnd(pts, z, i, last, &cls, sum);
    x |= pts[i].x;
    if (memo == nullptr) continue;
    if (memo->n == PathMemo::kPaths) {
      memo->complete = false;
      memo = nullptr;
      continue;
    }
    memo->last[memo->n] = static_cast<int32_t>(i);
    memo->cls[memo->n] = static_cast<int8_t>(cls);
    ++memo->n;
  }
  endsX |= x;
  return count;
}

using hxs::kernel::PathSums;

// countPaths for points without Z into a memo, eight segments a step
// (hxs::kernel::flatPathEnds); the memo is incomplete when the run passes
// its kPaths. With area, the sums of PathSums about the run's first point.
template <bool Summed>
int countFlat(const HxSimpleIntPoint *pts, int64_t first, int64_t last, PathMemo &memo, int64_t &endsX,
              PathSums *area) {
  PathSums sums;
  const int start = memo.n;
  const int n = hxs::kernel::flatPathEnds<true, Summed>(pts, first, last, memo.last, memo.cls, start, PathMemo::kPaths,
                                                        sums);
  endsX |= sums.xs;
  if constexpr (Summed) *area = sums;
  if (n > PathMemo::kPaths) memo.complete = false;
  memo.n = std::min(n, static_cast<int>(PathMemo::kPaths));
  return n - start;
}

// Counts parts, rings and paths; 0, HX_E_FALSE for a ring that does not
// close in its part, HX_E_INVALID_SHAPE for a ring of a part above 1000
// points that closes at its second point under flag 0x80. The rings of an
// area go to *memo when one is given.
int countShape(HxShape *shape, Counts &counts, RingMemo *memo = nullptr, PathMemo *paths = nullptr) {
  const int64_t *z = shape->z;
  const HxSimpleIntPoint *pts = shape->points;
  const bool area = hxs::kernel::isArea(shape);
  const bool ringsAreInclusions = (shape->flags & HX_SHAPE_INCLUSIONS_ARE_RINGS) != 0;
  int64_t endsX = 0;
  // Without Z, into a memo, the count takes eight segments a step.
  const bool flat = z == nullptr && paths != nullptr && hxs::kernel::hasAvx2Bmi2();
  const auto count = [&](int first, int last) {
    return flat ? countFlat<false>(pts, first, last, *paths, endsX, nullptr)
                : countPaths(pts, z, first, last, paths, endsX);
  };
  const auto countPart = [&](int first, int last, int part) {
    ++counts.parts;
    if (!area) {
      ++counts.rings;
      counts.paths += count(first, last);
      return 0;
    }
    return hxs::kernel::forEachRing(shape, first, last, Closure::Staging, HX_E_FALSE, [&](int p, int c, bool large) {
      // A large part's ring may not close at its second point under flag
      // 0x80 (the rule of its sorted-reference search), however found.
      if (large && ringsAreInclusions && c == p + 1) return static_cast<int>(HX_E_INVALID_SHAPE);
      ++counts.rings;
      if (memo == nullptr || memo->n == RingMemo::kRings) {
        counts.paths += count(p, c);
        if (memo != nullptr) memo->complete = false;
        return 0;
      }
      // The area comes with the count where it can, else from its own pass.
      double a;
      if (!RingArea::fits(pts, p, c)) {
        counts.paths += count(p, c);
        a = HxsShellArea(pts + p, pts + c);
      } else if (flat) {
        PathSums sums;
        counts.paths += countFlat<true>(pts, p, c, *paths, endsX, &sums);
        if (!RingArea::area(sums.sum, sums.spread, &a)) a = HxsShellArea(pts + p, pts + c);
      } else {
        RingArea sum(pts[p]);
        counts.paths += countPaths(pts, z, p, c, paths, endsX, sum);
        if (!sum.area(&a)) a = HxsShellArea(pts + p, pts + c);
      }
      memo->put(p, c, part, p == first, a);
      return 0;
    });
  };
  // A shape not marked as of several parts is first counted as the one
  // part of all its points, without a pass of its own for separators. That
  // count holds when no point of it has a negative x, as a separator has:
  // the rings or the line cover every point, every point lies in the box
  // of its path's ends, and the x of those ends (or of every point, in the
  // wide count) went to endsX. Otherwise, and on any error, it is counted
  // again part by part.
  const int n = pts != nullptr ? shape->numPoints : 0;
  if (!(shape->entity & HX_ENTITY_MULTIPART) && n >= 2) {
    counts = Counts{};
    if (countPart(0, n - 1, 0) == 0 && endsX >= 0) return 0;
    if (memo != nullptr) memo->clear();
    if (paths != nullptr) paths->clear();
  }
  counts = Counts{};
  return hxs::kernel::forEachPart(shape, countPart);
}

// Writes the shell records; 0 or HX_E_SHAPE_INTEGRITY. An area's rings and
// parts are taken from the memo of the count when it holds them all.
int parseShells(HxsStagedShape *staged, const RingMemo &memo, int32_t countedParts) {
  HxShape *shape = staged->shape;
  HxSimpleIntPoint *pts = shape->points;
  HxsStagedShell *out = staged->shellsBegin;
  int32_t parts = 0;
  const auto put = [&](int first, int last, double area, int part) {
    *out = HxsStagedShell{};
    out->first = pts + first;
    out->closing = pts + last;
    out->area = area;
    out->envelope = hxs::kernel::emptyEnvelope();
    out->part = part;
    out->ordinal = static_cast<int32_t>(out - staged->shellsBegin);
    ++out;
  };
  const bool area = hxs::kernel::isArea(shape);
  const auto ring = [&](int p, int c, bool opens, int part, double a) {
    // Outer ring counter-clockwise first, holes clockwise after it.
    if (opens ? !(a > 0) : !(a < 0)) return static_cast<int>(HX_E_SHAPE_INTEGRITY);
    put(p, c, a, part);
    return 0;
  };
  const auto finish = [&](int rc) {
    staged->shellsEnd = out;
    staged->numParts = parts;
    staged->numShells = static_cast<int32_t>(out - staged->shellsBegin);
    return rc;
  };
  if (area && memo.complete) {
    // The memo holds every ring with its part: no second reading of the
    // parts.
    parts = countedParts;
    for (int k = 0; k < memo.n; ++k)
      if (int rc = ring(memo.first[k], memo.closing[k], memo.opensPart[k], memo.part[k], memo.area[k]))
        return finish(rc);
    return finish(0);
  }
  return finish(hxs::kernel::forEachPart(shape, [&](int first, int last, int part) {
    ++parts;
    if (!area) {
      put(first, last, 0.0, part);
      return 0;
    }
    return hxs::kernel::forEachRing(shape, first, last, Closure::Staging, HX_E_SHAPE_INTEGRITY,
                                    [&](int p, int c, bool) {
                                      return ring(p, c, p == first, part, HxsShellArea(pts + p, pts + c));
                                    });
  }));
}

// Bundles the paths of each shell, as they come, into groups of up to
// HXS_GROUP_PATHS with the box of their ends, and widens the shell's
// envelope by each group.
class GroupWriter {
 public:
  explicit GroupWriter(HxsPathGroup *out) : out_(out) {}

  void open(HxsStagedShell *shell) {
    shell_ = shell;
    shell->envelope = hxs::kernel::emptyEnvelope();
    shell->groupsBegin = out_;
  }

  // The next path of the shell, of the given box.
  void add(HxsMonotonePath *path, const HxIntEnvelope &box) {
    if (count_ == 0)
      group_ = HxsPathGroup{path, path + 1, box};
    else
      widen(group_.box, box);
    group_.end = path + 1;
    if (++count_ == HXS_GROUP_PATHS) flush();
  }

  void close() {
    if (count_ > 0) flush();
    shell_->groupsEnd = out_;
  }

  HxsPathGroup *end() const { return out_; }

 private:
  void flush() {
    if (out_ == shell_->groupsBegin)
      shell_->envelope = group_.box;
    else
      widen(shell_->envelope, group_.box);
    *out_++ = group_;
    count_ = 0;
  }

  HxsPathGroup *out_;
  HxsStagedShell *shell_ = nullptr;
  HxsPathGroup group_{};
  int count_ = 0;
};

void finishGroups(HxsStagedShape *staged, const GroupWriter &groups) {
  staged->groupsEnd = groups.end();
  staged->numGroups = static_cast<int32_t>(staged->groupsEnd - staged->groupsBegin);
}

// The groups of the paths written, after them.
void parseGroups(HxsStagedShape *staged) {
  GroupWriter groups(alignedAfter<HxsPathGroup>(staged->pathsEnd));
  staged->groupsBegin = groups.end();
  for (HxsStagedShell *shell = staged->shellsBegin; shell != staged->shellsEnd; ++shell) {
    groups.open(shell);
    for (HxsMonotonePath *path = shell->pathsBegin; path != shell->pathsEnd; ++path)
      groups.add(path, endBox(*path->first, *path->last));
    groups.close();
  }
  finishGroups(staged, groups);
}

}  // namespace

int HxsCalcShellPaths(const HxSimpleIntPoint *points, const int64_t *z, int n) {
  int64_t endsX = 0;
  return n >= 1 ? countPaths(points, z, 0, n - 1, nullptr, endsX) : 0;
}

int HxsCalcShapePaths(HxShape *shape, int32_t counts[3]) {
  Counts c;
  const int low = shape->entity & HX_ENTITY_CLASS_MASK;
  const int rc = low == HX_ENTITY_LINE || low == HX_ENTITY_SIMPLE_LINE || low == HX_ENTITY_AREA
                     ? countShape(shape, c)
                     : static_cast<int>(HX_E_FALSE);
  counts[0] = c.parts;
  counts[1] = c.rings;
  counts[2] = c.paths;
  return rc;
}

namespace {

// Writes the path records of every shell, then the groups; the paths are
// taken from the memo of the count when it holds them all. Without a
// window every path is written, so the groups' place after them is known
// and each group is written with its paths.
void parsePaths(HxsStagedShape *staged, const HxIntEnvelope *window, const PathMemo *memo) {
  const HxShape *shape = staged->shape;
  HxSimpleIntPoint *pts = shape->points;
  HxsMonotonePath *out = alignedAfter<HxsMonotonePath>(staged->shellsEnd);
  staged->pathsBegin = out;
  if (window == nullptr && memo != nullptr) {
    GroupWriter groups(alignedAfter<HxsPathGroup>(out + memo->n));
    staged->groupsBegin = groups.end();
    int k = 0;
    for (HxsStagedShell *shell = staged->shellsBegin; shell != staged->shellsEnd; ++shell) {
      shell->pathsBegin = out;
      groups.open(shell);
      const int64_t last = shell->closing - pts;
      for (int64_t i = shell->first - pts; i < last; ++k, ++out) {
        const int64_t j = memo->last[k];
        *out = HxsMonotonePath{pts + i, pts + j, static_cast<int16_t>(memo->cls[k]), shell->ordinal};
        groups.add(out, endBox(pts[i], pts[j]));
        i = j;
      }
      shell->pathsEnd = out;
      groups.close();
    }
    staged->pathsEnd = out;
    staged->numPaths = static_cast<int32_t>(out - staged->pathsBegin);
    finishGroups(staged, groups);
    return;
  }
  const int64_t *z = shape->z;
  int k = 0;  // the next path of the memo
  for (HxsStagedShell *shell = staged->shellsBegin; shell != staged->shellsEnd; ++shell) {
    shell->pathsBegin = out;
    const int64_t last = shell->closing - pts;
    for (int64_t i = shell->first - pts; i < last;) {
      int cls;
      int64_t j;
      if (memo != nullptr) {
        j = memo->last[k];
        cls = memo->cls[k++];
      } else {
        j = pathEnd(pts, z, i, last, &cls);
      }
      // A path outside the window is overwritten by the next one.
      if (window == nullptr || boxesMeet(endBox(pts[i], pts[j]), *window))
        *out++ = HxsMonotonePath{pts + i, pts + j, static_cast<int16_t>(cls), shell->ordinal};
      i = j;
    }
    shell->pathsEnd = out;
  }
  staged->pathsEnd = out;
  staged->numPaths = static_cast<int32_t>(out - staged->pathsBegin);
  parseGroups(staged);
}

}  // namespace

int HxsParsePaths(HxsStagedShape *staged, const HxIntEnvelope *window) {
  parsePaths(staged, window, nullptr);
  return HX_OK;
}

int HxsStageShapeWith(HxsStagedShape *staged, const HxIntEnvelope *window, const HxsAllocator *allocator) {
  staged->workBlock = nullptr;
  HxShape *shape = staged->shape;
  const int low = shape->entity & HX_ENTITY_CLASS_MASK;
  if (low != HX_ENTITY_LINE && low != HX_ENTITY_SIMPLE_LINE && low != HX_ENTITY_AREA) return HX_E_FALSE;

  Counts c;
  RingMemo memo;
  PathMemo pathMemo;
  if (int rc = countShape(shape, c, &memo, &pathMemo)) return rc == HX_E_FALSE ? HX_E_SHAPE_INTEGRITY : rc;
  shape->entity = static_cast<int16_t>(c.parts >= 2 ? shape->entity | HX_ENTITY_MULTIPART
                                                    : shape->entity & ~HX_ENTITY_MULTIPART);

  // Sizes in 64 bits: each array starts on an 8-byte boundary, and a shell
  // of k paths needs at most k / 31 + 1 groups. The allocator refuses what
  // it cannot give.
  const auto align8 = [](uint64_t v) { return (v + 7) & ~uint64_t{7}; };
  const uint64_t shells = static_cast<uint64_t>(std::max(c.rings, c.parts));
  const uint64_t paths = static_cast<uint64_t>(c.paths);
  const uint64_t groups = shells + paths / 30;
  const uint64_t bytes = align8(shells * sizeof(HxsStagedShell)) + align8(paths * sizeof(HxsMonotonePath)) +
                         groups * sizeof(HxsPathGroup) + kReserveBytes;
  const HxsAllocator *source = hxs::verify::orDefault(allocator);
  struct Owned {
    const HxsAllocator *source;
    void *block;
    ~Owned() { source->release(source->context, block); }
  } owned{source, source->allocate(source->context, static_cast<size_t>(bytes))};
  if (owned.block == nullptr) return HX_E_NO_MEMORY;

  staged->shellsBegin = static_cast<HxsStagedShell *>(owned.block);
  if (int rc = parseShells(staged, memo, c.parts)) {
    *staged = HxsStagedShape{shape, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0};
    return rc;
  }
  parsePaths(staged, window, pathMemo.complete ? &pathMemo : nullptr);
  staged->workBlock = owned.block;
  owned.block = nullptr;
  return HX_OK;
}

int HxsStageShape(HxsStagedShape *staged, const HxIntEnvelope *window) {
  return HxsStageShapeWith(staged, window, nullptr);
}

void HxsReverseShell(HxsStagedShell *shell) {
  // The first and closing points stay: they are the same place.
  HxSimpleIntPoint *a = shell->first + 1;
  HxSimpleIntPoint *b = shell->closing - 1;
  for (; a < b; ++a, --b) std::swap(*a, *b);
}
