// The coordinate filter: Douglas-Peucker generalisation of point runs on the
// integer grid, Z and M carried with the points kept.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "buffer_common.hpp"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_buffer.h"
#include "hxs_kernel.h"

namespace {

using hxs::buffer::isSeparator;
using hxs::buffer::kSeparator;
using hxs::buffer::sameXY;

// Largest tolerance taken: beyond it every interior point goes anyway.
constexpr double kMaxTolerance = 9223372036854775808.0;  // 2^63

double square(double v) { return v * v; }

double squaredDistance(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
  return square(static_cast<double>(a.x - b.x)) + square(static_cast<double>(a.y - b.y));
}

// Squared distance from p to the segment a-b: to the grid foot of the
// perpendicular when it lies on the segment, else to the nearer end.
double segmentDistance(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b, const HxSimpleIntPoint &p,
                       bool *footInside) {
  const HxSimpleIntPoint segment[2] = {a, b};
  HxSimpleIntPoint foot;
  *footInside = HxsPerp(segment, &p, &foot) == 1;
  if (*footInside) return squaredDistance(p, foot);
  const double da = squaredDistance(p, a), db = squaredDistance(p, b);
  return da < db ? da : db;
}

// The run's arrays; z and m of either side may be null.
struct Run {
  const HxSimpleIntPoint *points;
  const int64_t *z, *m;
  int n;
};
struct Output {
  HxSimpleIntPoint *points;
  int64_t *z, *m;
};

// The two stacks of point indices live in the output array: the pending
// stack grows up from its start, the kept stack down from its end. An index
// is on at most one stack, so together they never hold more than n.
class Stacks {
 public:
  Stacks(HxSimpleIntPoint *slots, int n) : slots_(slots), pendingTop_(0), keptTop_(n) {}
  void pushPending(int64_t i) { slots_[pendingTop_++].x = i; }
  void pushKept(int64_t i) { slots_[--keptTop_].x = i; }
  bool pendingEmpty() const { return pendingTop_ == 0; }
  int64_t pending() const { return slots_[pendingTop_ - 1].x; }
  int64_t kept() const { return slots_[keptTop_].x; }
  void movePendingToKept() { pushKept(slots_[--pendingTop_].x); }
  int keptCount(int n) const { return n - keptTop_; }
  // The kept indices in run order.
  int64_t keptAt(int k) const { return slots_[keptTop_ + k].x; }

 private:
  HxSimpleIntPoint *slots_;
  int pendingTop_, keptTop_;
};

// Bounds on segmentDistance(a, b, p) that need no division on the grid,
// for the points whose perpendicular foot certainly lies on the segment.
// The grid foot is at most half a unit from the true foot on each axis, so
// the distance to it differs from the true perpendicular distance h by
// less than 0.75.
class SegmentBound {
 public:
  SegmentBound(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b)
      : a_(a), dx_(b.x - a.x), dy_(b.y - a.y), gx_(static_cast<double>(dx_)), gy_(static_cast<double>(dy_)),
        len2_(static_cast<i128>(dx_) * dx_ + static_cast<i128>(dy_) * dy_),
        small_(len2_ != 0 && inSmall(dx_) && inSmall(dy_)),
        flatLen2_(small_ ? gx_ * gx_ + gy_ * gy_ : static_cast<double>(len2_)), len_(std::sqrt(flatLen2_)) {}

  // h, or a negative value when the foot may lie off the segment.
  double perpendicular(const HxSimpleIntPoint &p) const { return toPerpendicular(cross(p)); }

  // h times the segment's length (rounded), or -1 when the foot may lie
  // off the segment. Dividing by the length keeps the order of these,
  // ties included, so a range is ranked on them and only its highest two
  // are divided.
  double cross(const HxSimpleIntPoint &p) const {
    const int64_t ux = p.x - a_.x, uy = p.y - a_.y;
    double cross;
    if (small_ && inSmall(ux) && inSmall(uy)) {
      // Products below 2^50 and their sums are exact in doubles.
      const double fx = static_cast<double>(ux), fy = static_cast<double>(uy);
      const double dot = fx * gx_ + fy * gy_;
      if (dot < 0 || dot > flatLen2_) return -1;
      cross = fx * gy_ - fy * gx_;
    } else {
      if (len2_ == 0) return -1;
      // Coordinates lie in (0, 2^53), so every product fits in 128 bits.
      const i128 dot = static_cast<i128>(ux) * dx_ + static_cast<i128>(uy) * dy_;
      if (dot < 0 || dot > len2_) return -1;
      cross = static_cast<double>(static_cast<i128>(ux) * dy_ - static_cast<i128>(uy) * dx_);
    }
    return std::fabs(cross);
  }
  double toPerpendicular(double cross) const { return cross < 0 ? -1 : cross / len_; }

  // The squared distance lies within these of h.
  static double above(double h) {
    const double r = h * (1 + kRelative) + kFootShift;
    return r * r * (1 + kRelative);
  }
  static double below(double h) {
    const double r = std::max(0.0, h * (1 - kRelative) - kFootShift);
    return r * r * (1 - kRelative);
  }

 private:
  using i128 = __int128;
  static constexpr int64_t kSmall = int64_t{1} << 25;
  // |v| < kSmall, in one comparison.
  static bool inSmall(int64_t v) { return static_cast<uint64_t>(v) + (kSmall - 1) < 2 * kSmall - 1; }
  // Far above the few roundings of the double arithmetic.
  static constexpr double kRelative = 1e-12;
  static constexpr double kFootShift = 0.75;

  HxSimpleIntPoint a_;
  int64_t dx_, dy_;
  double gx_, gy_;  // dx_ and dy_
  i128 len2_;
  bool small_;        // a segment, its differences below kSmall
  double flatLen2_;   // len2_
  double len_;
};

// Douglas-Peucker from the stacks' state until nothing is pending. The
// farthest point is at least as far as the best bound from below, so a
// point whose bound from above is nearer, or not beyond the tolerance,
// is neither the farthest nor tied with it, and needs no grid foot.
void generalise(const HxSimpleIntPoint *p, Stacks &stacks, double tolerance2) {
  // The perpendiculars of a range this short are kept from the first pass
  // over it for the second, times the chord's length.
  constexpr int64_t kHeld = 512;
  double held[kHeld];
  while (!stacks.pendingEmpty()) {
    const int64_t s = stacks.pending(), e = stacks.kept();
    if (e - s < 2) {
      stacks.movePendingToKept();
      continue;
    }
    // A split point next to the range's end leaves nothing to split after
    // it: it is kept at once, and the range before it comes next.
    const auto split = [&](int64_t f) {
      if (e - f < 2)
        stacks.pushKept(f);
      else
        stacks.pushPending(f);
    };
    const SegmentBound bound(p[s], p[e]);
    bool inside;
    if (e - s == 2) {
      // One point: its bound from above is never below its own bound from
      // below, so only the tolerance can spare it the grid foot, from
      // either side.
      const double h = bound.perpendicular(p[s + 1]);
      bool near;
      if (h >= 0 && SegmentBound::above(h) <= tolerance2)
        near = true;
      else if (h >= 0 && SegmentBound::below(h) > tolerance2)
        near = false;
      else
        near = !(segmentDistance(p[s], p[e], p[s + 1], &inside) > tolerance2);
      // Kept or not, it leaves nothing to split: the range is done.
      if (!near) stacks.pushKept(s + 1);
      stacks.movePendingToKept();
      continue;
    }
    const bool hold = e - s - 1 <= kHeld;
    // The bounds grow with h: the best bound from below is that of the
    // largest h. The highest two are found without a branch on each
    // point, as the points come.
    double highest = -1, second = -1;
    int64_t top = -1;
    bool offFoot = false;
    for (int64_t i = s + 1; i < e; ++i) {
      const double c = bound.cross(p[i]);
      if (hold) held[i - s - 1] = c;
      offFoot |= c < 0;
      const double low = c < highest ? c : highest;
      second = second > low ? second : low;
      top = c > highest ? i : top;
      highest = highest < c ? c : highest;
    }
    highest = bound.toPerpendicular(highest);
    second = bound.toPerpendicular(second);
    const double reached = highest >= 0 ? SegmentBound::below(highest) : 0;
    int64_t farthest = -1;
    double worst = tolerance2;
    if (!offFoot && SegmentBound::above(second) < reached) {
      // Every point but the highest is nearer than it: it alone can go
      // beyond the tolerance, and its bounds mostly tell whether it does.
      if (SegmentBound::above(highest) <= tolerance2)
        stacks.movePendingToKept();
      else if (SegmentBound::below(highest) > tolerance2 ||
               segmentDistance(p[s], p[e], p[top], &inside) > tolerance2)
        split(top);
      else
        stacks.movePendingToKept();
      continue;
    }
    // A point whose bound from below passes the farthest distance so far
    // is the farthest now, whatever its own distance: that distance waits
    // until a later point needs comparing with it, which most never do.
    int64_t first = -1;
    const auto settle = [&] {
      worst = segmentDistance(p[s], p[e], p[first], &inside);
      farthest = first;
      first = -1;
    };
    for (int64_t i = s + 1; i < e; ++i) {
      const double h = bound.toPerpendicular(hold ? held[i - s - 1] : bound.cross(p[i]));
      if (h >= 0) {
        if (const double most = SegmentBound::above(h); most <= worst || most < reached) continue;
        if (first < 0 && SegmentBound::below(h) > worst) {
          first = i;
          continue;
        }
        if (first >= 0) {
          settle();
          if (const double most = SegmentBound::above(h); most <= worst || most < reached) continue;
        }
      } else if (first >= 0) {
        settle();
      }
      const double d2 = segmentDistance(p[s], p[e], p[i], &inside);
      if (d2 > worst) {
        worst = d2;
        farthest = i;
      }
    }
    if (first >= 0) farthest = first;
    if (farthest < 0)
      stacks.movePendingToKept();
    else
      split(farthest);
  }
}

// Writes the kept points (from index `from` of the kept stack, count of
// them) and, when closeOn is non-negative, the point of that index again.
int writeKept(const Run &in, const Output &out, const Stacks &stacks, int from, int count, int64_t closeOn) {
  int w = 0;
  const auto put = [&](int64_t i) {
    out.points[w] = in.points[i];
    if (in.z != nullptr && out.z != nullptr) out.z[w] = in.z[i];
    if (in.m != nullptr && out.m != nullptr) out.m[w] = in.m[i];
    ++w;
  };
  // The index of output slot w is read before slot w is written: kept
  // indices lie at or after the slots being filled.
  for (int k = 0; k < count; ++k) put(stacks.keptAt(from + k));
  if (closeOn >= 0) put(closeOn);
  return w;
}

// The worker behind both public filters: the number of points written,
// 0 when the run collapses.
int filter3d(const Run &in, const Output &out, double tolerance, bool ring) {
  const int n = in.n;
  if (n < 2) return 0;
  const double tolerance2 = square(tolerance);
  Stacks stacks(out.points, n);
  if (!ring) {
    stacks.pushKept(n - 1);
    stacks.pushPending(0);
    generalise(in.points, stacks, tolerance2);
    return writeKept(in, out, stacks, 0, stacks.keptCount(n), -1);
  }
  int64_t farthest = -1;
  double worst = tolerance2;
  for (int64_t i = 1; i < n; ++i) {
    const double d2 = squaredDistance(in.points[0], in.points[i]);
    if (d2 > worst) {
      worst = d2;
      farthest = i;
    }
  }
  if (farthest < 0) return 0;
  stacks.pushKept(n - 1);
  stacks.pushPending(0);
  if (farthest != n - 1) stacks.pushPending(farthest);
  generalise(in.points, stacks, tolerance2);
  const int k = stacks.keptCount(n);
  if (k < 4) return 0;
  // The start vertex may itself lie on the chord of its neighbours.
  bool inside;
  const double d2 = segmentDistance(in.points[stacks.keptAt(k - 2)], in.points[stacks.keptAt(1)], in.points[0],
                                    &inside);
  if (inside && d2 <= tolerance2) {
    if (k < 5) return 0;
    return writeKept(in, out, stacks, 1, k - 2, stacks.keptAt(1));
  }
  return writeKept(in, out, stacks, 0, k, -1);
}

// The last point of points[first..end) equal to points[first], or -1.
int closingOf(const HxSimpleIntPoint *points, int first, int end) {
  for (int i = end - 1; i > first; --i)
    if (sameXY(points[i], points[first])) return i;
  return -1;
}

}  // namespace

int HxsFilter(const HxSimpleIntPoint *points, int count, HxSimpleIntPoint *out, double tolerance) {
  if (points == nullptr || out == nullptr || count < 2) return 0;
  return filter3d({points, nullptr, nullptr, count}, {out, nullptr, nullptr}, tolerance, false);
}

int HxsFilterFeat(HxShape *shape, double tolerance) {
  if (shape == nullptr || shape->points == nullptr) return HX_E_NULL_ARGUMENT;
  const int kind = shape->entity & HX_ENTITY_CLASS_MASK;
  if (kind != HX_ENTITY_LINE && kind != HX_ENTITY_SIMPLE_LINE && kind != HX_ENTITY_AREA)
    return HX_E_INVALID_ENTITY_TYPE;
  const bool ring = kind == HX_ENTITY_AREA;
  if (!(tolerance > 0)) tolerance = 0;  // NaN too
  if (tolerance > kMaxTolerance) tolerance = kMaxTolerance;
  const int n = shape->numPoints;
  if (n <= 0) return 0;

  // Everything is filtered into one scratch block and committed only when
  // every run survived: a failure leaves the shape as it was.
  const size_t columns = 2 + (shape->z != nullptr) + (shape->m != nullptr);
  size_t bytes;
  if (!hxs::blockBytes(static_cast<size_t>(n), columns * sizeof(int64_t), &bytes)) return HX_E_NO_MEMORY;
  hxs::Block<unsigned char> block(static_cast<unsigned char *>(HxsMalloc(bytes)));
  if (!block) return HX_E_NO_MEMORY;
  Output out{reinterpret_cast<HxSimpleIntPoint *>(block.get()), nullptr, nullptr};
  int64_t *values = reinterpret_cast<int64_t *>(out.points + n);
  if (shape->z != nullptr) {
    out.z = values;
    values += n;
  }
  if (shape->m != nullptr) out.m = values;

  const HxSimpleIntPoint *p = shape->points;
  int w = 0;
  for (int start = 0; start < n;) {
    int end = start;
    while (end < n && !isSeparator(p[end])) ++end;
    if (start > 0) {
      // The separator before this part; its Z and M come with it.
      out.points[w] = kSeparator;
      if (out.z) out.z[w] = shape->z[start - 1];
      if (out.m) out.m[w] = shape->m[start - 1];
      ++w;
    }
    for (int first = start; first < end;) {
      int last = end - 1;
      if (ring) {
        last = closingOf(p, first, end);
        if (last < 0) return HX_E_INVALID_CLOSURE;
      }
      const Run run{p + first, shape->z ? shape->z + first : nullptr, shape->m ? shape->m + first : nullptr,
                    last - first + 1};
      const Output at{out.points + w, out.z ? out.z + w : nullptr, out.m ? out.m + w : nullptr};
      int kept;
      if (!ring && run.n < 2) {
        // A one-point part of an unverified line has nothing to generalise.
        at.points[0] = run.points[0];
        if (at.z) at.z[0] = run.z[0];
        if (at.m) at.m[0] = run.m[0];
        kept = 1;
      } else {
        // The write position never passes the run's start, so the rest of
        // the block holds the run's length.
        kept = filter3d(run, at, tolerance, ring);
        if (kept < 1) return HX_E_SHAPE_INTEGRITY;
      }
      w += kept;
      first = last + 1;
    }
    start = end + 1;
  }
  std::memcpy(shape->points, out.points, static_cast<size_t>(w) * sizeof *out.points);
  if (out.z) std::memcpy(shape->z, out.z, static_cast<size_t>(w) * sizeof *out.z);
  if (out.m) std::memcpy(shape->m, out.m, static_cast<size_t>(w) * sizeof *out.m);
  return w;
}
