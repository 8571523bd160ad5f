// Staging: a line or area cut into shells, maximal monotone paths and path
// groups, all in one work block.
#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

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
  static constexpr int kPaths = 1024;
  // Room past kPaths for the wide count, which writes eight entries at a
  // time and the ones past the count it keeps at kPaths.
  static constexpr int kSlack = 8;
  int32_t last[kPaths + kSlack];
  int8_t cls[kPaths + kSlack];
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

// The sums the wide count takes over a run's points for its area: the
// terms (x_b - x_a)(y_a + y_b - 2 y_0) of its segments, modulo 2^64, and
// the OR of every point's coordinates biased as RingArea biases them.
// Around a closed ring the terms sum to those of RingArea (the x steps sum
// to zero), and each term is exact in 32-bit factors when the ring lies
// in RingArea's range, which holds exactly when its path ends do: every
// point lies in the box of its path's ends.
struct WideArea {
  uint64_t sum = 0, spread = 0;
};

bool wideCount() {
  static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
                           __builtin_cpu_supports("popcnt");
  return wide;
}

// countPaths for points without Z into a memo, without a branch per path:
// eight segments a step, their classes by the signs of their steps through
// one table, a path ending where the class changes or after a segment that
// does not move (a path of its own), the ends packed into the memo by bit
// selection. Writes past the memo's kPaths land in its slack and count
// only; the memo is then incomplete. The x of every point is ORed into
// endsX (negative exactly when a path end's is, as the x of each point lies
// between those of its path's ends). With area, the sums of WideArea about
// the run's first point.
template <bool Summed>
__attribute__((target("avx2,bmi2,popcnt"))) int countFlat(const HxSimpleIntPoint *pts, int64_t first, int64_t last,
                                                          PathMemo &memo, int64_t &endsX, WideArea *area) {
  if (first == last) {
    endsX |= pts[first].x;
    return 0;
  }
  using u64 = uint64_t;
  constexpr int kStill = HXS_CLASS_STILL;
  // By the nibble (dx > 0, dy > 0, dx < 0, dy < 0) of a segment; the
  // nibbles no step has take any class.
  const __m128i classes = _mm_setr_epi8(kStill, HXS_CLASS_EAST, HXS_CLASS_NORTH, HXS_CLASS_EAST, HXS_CLASS_WEST, 0,
                                        HXS_CLASS_NORTH, 0, HXS_CLASS_SOUTH, HXS_CLASS_SOUTH, 0, 0, HXS_CLASS_WEST, 0, 0, 0);
  const auto classOf = [](const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
    const int c = kClassBySigns[3 * (sign(b.x - a.x) + 1) + sign(b.y - a.y) + 1];
    return c >= 0 ? c : kStill;
  };
  const int start = memo.n;
  int n = start;
  const auto slot = [&]() { return std::min(n, static_cast<int>(PathMemo::kPaths)); };
  const HxSimpleIntPoint &o = pts[first];
  const u64 bx = (u64{1} << 22) - static_cast<u64>(o.x), by = (u64{1} << 22) - static_cast<u64>(o.y);
  const u64 twoY0 = 2 * static_cast<u64>(o.y);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i bias = _mm256_set_epi64x(static_cast<int64_t>(by), static_cast<int64_t>(bx), static_cast<int64_t>(by),
                                         static_cast<int64_t>(bx));
  const __m256i shiftY = _mm256_set1_epi64x(static_cast<int64_t>(twoY0));
  __m256i sums = zero, spreads = zero, xs = zero;
  int prev = classOf(pts[first], pts[first + 1]);
  uint32_t keep = 0xFE;  // no path ends at the run's first point
  int64_t k = first;
  for (; k + 8 <= last; k += 8) {
    // (No lambda here: it would not take the function's target.)
    u64 g = 0, l = 0;
    for (int j = 0; j < 8; j += 2) {
      // Points k + j to k + j + 2: the steps of segments k + j and k + j + 1.
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i_u *>(pts + k + j));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i_u *>(pts + k + j + 1));
      const __m256i d = _mm256_sub_epi64(b, a);
      g |= static_cast<u64>(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(d, zero)))) << (2 * j);
      l |= static_cast<u64>(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(zero, d)))) << (2 * j);
      xs = _mm256_or_si256(xs, a);
      if constexpr (Summed) {
        spreads = _mm256_or_si256(spreads, _mm256_add_epi64(a, bias));
        // y_a + y_b - 2 y_0 into the low half of each x lane, zero in the y lanes.
        const __m256i ys = _mm256_srli_si256(_mm256_sub_epi64(_mm256_add_epi64(a, b), shiftY), 8);
        sums = _mm256_add_epi64(sums, _mm256_mul_epi32(d, ys));
      }
    }
    const u64 nibbles = _pdep_u64(g, 0x0303030303030303u) | _pdep_u64(l, 0x0C0C0C0C0C0C0C0Cu);
    const u64 cls = static_cast<u64>(_mm_cvtsi128_si64(_mm_shuffle_epi8(classes, _mm_cvtsi64_si128(static_cast<int64_t>(nibbles)))));
    const u64 before = cls << 8 | static_cast<u64>(prev);  // the class of the segment before each
    const __m128i c = _mm_cvtsi64_si128(static_cast<int64_t>(cls)), p = _mm_cvtsi64_si128(static_cast<int64_t>(before));
    const uint32_t same = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, p)));
    const uint32_t still = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(p, _mm_set1_epi8(kStill))));
    const uint32_t ends = (~same | still) & keep & 0xFF;  // a path ends at point k + i
    keep = 0xFF;
    const u64 picked = _pdep_u64(ends, 0x0101010101010101u) * 0xFF;
    const u64 where = _pext_u64(0x0706050403020100u, picked), endClasses = _pext_u64(before, picked);
    const int s = slot();
    const __m256i index = _mm256_add_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<int64_t>(where))),
                                           _mm256_set1_epi32(static_cast<int32_t>(k)));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(memo.last + s), index);
    std::memcpy(memo.cls + s, &endClasses, 8);
    n += _mm_popcnt_u32(ends);
    prev = static_cast<int>(cls >> 56);
  }
  alignas(32) u64 lanes[4];
  _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), xs);
  int64_t x = static_cast<int64_t>(lanes[0] | lanes[2]);
  u64 sum = 0, spread = 0;
  if constexpr (Summed) {
    _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), sums);
    sum = lanes[0] + lanes[1] + lanes[2] + lanes[3];
    _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), spreads);
    spread = lanes[0] | lanes[1] | lanes[2] | lanes[3];
  }
  for (; k < last; ++k) {
    const HxSimpleIntPoint &a = pts[k], &b = pts[k + 1];
    const int c = classOf(a, b);
    if (k != first && (c != prev || prev == kStill)) {
      const int s = slot();
      memo.last[s] = static_cast<int32_t>(k);
      memo.cls[s] = static_cast<int8_t>(prev);
      ++n;
    }
    prev = c;
    x |= a.x;
    if constexpr (Summed) {
      spread |= (static_cast<u64>(a.x) + bx) | (static_cast<u64>(a.y) + by);
      sum += (static_cast<u64>(b.x) - static_cast<u64>(a.x)) * (static_cast<u64>(a.y) + static_cast<u64>(b.y) - twoY0);
    }
  }
  {
    const int s = slot();
    memo.last[s] = static_cast<int32_t>(last);
    memo.cls[s] = static_cast<int8_t>(prev);
    ++n;
  }
  const HxSimpleIntPoint &e = pts[last];
  endsX |= x | e.x;
  if constexpr (Summed) {
    area->sum = sum;
    area->spread = spread | (static_cast<u64>(e.x) + bx) | (static_cast<u64>(e.y) + by);
  }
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
  const bool flat = z == nullptr && paths != nullptr && wideCount();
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
        WideArea sums;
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
  // of its path's ends, and the x of those ends went to endsX. Otherwise,
  // and on any error, it is counted again part by part.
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
