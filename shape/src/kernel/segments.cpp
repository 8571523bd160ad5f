// Segment primitives on the integer grid. Decisions are exact: the cross
// products are formed in 64 bits where coordinates lie close, in 128
// beyond, and side tests in doubles where those are exact. An intersection
// point is the exact one rounded half up to the grid while the coordinates
// lie within 2^42 of each other, and a long-double estimate of it beyond.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "boxes.hpp"
#include "exact.hpp"
#include "hxs_kernel.h"
#include "side.hpp"

namespace {

using hxs::kernel::diff;
using hxs::kernel::i128;

using hxs::kernel::Crossing;
using hxs::kernel::crossing;

bool segmentBoxesMeet(const HxSimpleIntPoint *s1, const HxSimpleIntPoint *s2) {
  return hxs::kernel::boxesMeet(hxs::kernel::segmentBox(s1), hxs::kernel::segmentBox(s2));
}

using hxs::kernel::gridValue;

constexpr i128 kLimit53 = static_cast<i128>(1) << 53;

// Coordinates that differ by less than this keep every product of a
// crossing or a foot below 2^41 and the product a grid point divides
// below 2^61: all of it fits 64 bits, which costs a fraction of 128.
constexpr int64_t kSmallSpan = int64_t{1} << 20;

bool small(int64_t v) { return static_cast<uint64_t>(v) + kSmallSpan < 2 * static_cast<uint64_t>(kSmallSpan); }

// a - b when it lies within the small span.
bool smallDiff(int64_t a, int64_t b, int64_t *d) { return !__builtin_sub_overflow(a, b, d) && small(*d); }

// gridValue for |num| < 2^42, |step| < 2^21 and 0 < |den| < 2^42 in 64
// bits: origin + num * step / den rounded half up, and whether the
// unrounded value is below 0.
i128 gridValue(int64_t origin, int64_t num, int64_t step, int64_t den, bool *negative) {
  if (den < 0) num = -num, den = -den;
  const int64_t product = num * step, q = product / den, r = product % den, below = r >> 63;
  const i128 floor = static_cast<i128>(origin) + (q + below);
  *negative = floor < 0;
  return floor + (2 * (r + (den & below)) >= den);
}

template <class Int>
bool within(Int num, Int den) {
  return den > 0 ? num >= 0 && num <= den : num <= 0 && num >= den;
}

// Whether the crossing at parameter num / den along a segment whose longer
// axis spans `span` lies more than a unit beyond an end on that axis: it
// then rounds off the segment's box. For the 64-bit operands of close
// coordinates (below 2^42, span below 2^20), every product fits.
bool farBeyond(int64_t num, int64_t den, int64_t span) {
  // Without branches: the parameters follow the data.
  const int64_t sign = den >> 63;
  num = (num ^ sign) - sign;
  den = (den ^ sign) - sign;
  const int64_t over = std::max(-num, num - den);
  return (over > 0) & (over * span > den);
}

int64_t longerSpan(const HxSimpleIntPoint *s) { return std::max(std::llabs(s[1].x - s[0].x), std::llabs(s[1].y - s[0].y)); }

// HxsLinSect from the crossing of s1 and s2 (see Crossing) and the
// difference of s1's ends, in 64 or 128 bits.
template <class Int>
int linSect(const HxSimpleIntPoint *s1, const HxSimpleIntPoint *s2, Int a, Int b, Int c, Int dx, Int dy,
            HxSimpleIntPoint *out) {
  if (a == 0) return b == 0 && c == 0 && segmentBoxesMeet(s1, s2) ? 2 : 0;
  // A crossing far beyond either segment needs no rounding to be refused.
  const bool inside = within(b, a) && within(c, a);
  if constexpr (std::is_same_v<Int, int64_t>)
    if (!inside && (farBeyond(b, a, longerSpan(s1)) | farBeyond(c, a, longerSpan(s2)))) return 0;
  bool negX, negY;
  const i128 x = gridValue(s1[0].x, b, dx, a, &negX);
  const i128 y = gridValue(s1[0].y, b, dy, a, &negY);
  if (negX || negY || x > INT64_MAX || y > INT64_MAX) return 0;
  const HxSimpleIntPoint p{static_cast<int64_t>(x), static_cast<int64_t>(y)};
  *out = p;
  if (inside) return 1;
  // A crossing just beyond an end still counts when it rounds onto both
  // segments' boxes.
  return hxs::kernel::inBox(p, hxs::kernel::segmentBox(s1)) && hxs::kernel::inBox(p, hxs::kernel::segmentBox(s2))
             ? 1
             : 0;
}

// f(a, b, c, dx, dy) of the crossing of s1 and s2 (see Crossing) and the
// difference of s1's ends: in 64 bits where the coordinates lie close, in
// 128 beyond.
template <class F>
int withCrossing(const HxSimpleIntPoint *s1, const HxSimpleIntPoint *s2, F f) {
  int64_t dx, dy, ex, ey, fx, fy;
  if (smallDiff(s1[1].x, s1[0].x, &dx) && smallDiff(s1[1].y, s1[0].y, &dy) && smallDiff(s2[0].x, s2[1].x, &ex) &&
      smallDiff(s2[0].y, s2[1].y, &ey) && smallDiff(s2[0].x, s1[0].x, &fx) && smallDiff(s2[0].y, s1[0].y, &fy))
    return f(dx * ey - dy * ex, fx * ey - fy * ex, dx * fy - dy * fx, dx, dy);
  const Crossing k = crossing(s1, s2);
  return f(k.a, k.b, k.c, diff(s1[1].x, s1[0].x), diff(s1[1].y, s1[0].y));
}

}  // namespace

int HxsLinSect(const HxSimpleIntPoint *s1, const HxSimpleIntPoint *s2, HxSimpleIntPoint *out) {
  return withCrossing(s1, s2, [&](auto a, auto b, auto c, auto dx, auto dy) {
    return linSect(s1, s2, a, b, c, dx, dy, out);
  });
}

int HxsSectync(const HxSimpleIntPoint *s1, const HxSimpleIntPoint *s2) {
  if (!segmentBoxesMeet(s1, s2)) return 0;
  return withCrossing(s1, s2, [](auto a, auto b, auto c, auto, auto) {
    if (a == 0) return b == 0 && c == 0 ? 2 : 0;
    return within(b, a) && within(c, a) ? 1 : 0;
  });
}

int HxsPointOnLine(const HxSimpleIntPoint *s, const HxSimpleIntPoint *p) {
  if (!hxs::kernel::inBox(*p, hxs::kernel::segmentBox(s))) return 0;
  const int64_t dx = s[1].x - s[0].x, dy = s[1].y - s[0].y;
  if (dx == 0 || dy == 0) return 1;
  if (hxs::kernel::samePlace(*p, s[0]) || hxs::kernel::samePlace(*p, s[1])) return 1;
  // A probe through p at right angles: p is on the segment when the probe
  // crosses it at a point that rounds to p.
  int64_t ux, uy;
  constexpr int64_t kNear = (int64_t{1} << 53) - kSmallSpan;
  if (small(dx) && small(dy) && smallDiff(p->x, s[0].x, &ux) && smallDiff(p->y, s[0].y, &uy) &&
      std::llabs(p->x) <= kNear && std::llabs(p->y) <= kNear) {
    // The probe, p -+ (dy, -dx), lies well inside the range, and it
    // crosses the segment at the foot of the perpendicular from p: the
    // crossing's ratio is twice the foot's over twice its denominator.
    const int64_t r = dx * dx + dy * dy, t = ux * dx + uy * dy;
    bool negX, negY;
    const i128 x = gridValue(s[0].x, t, dx, r, &negX), y = gridValue(s[0].y, t, dy, r, &negY);
    return !negX && !negY && x == p->x && y == p->y ? 1 : 0;
  }
  i128 u = dy, w = dx;
  const auto far = [&](i128 c) { return c > kLimit53 || c < -kLimit53; };
  if (far(p->x - u) || far(p->x + u) || far(p->y + w) || far(p->y - w)) {
    const i128 v = std::min(diff(INT64_C(9007199254740991), p->y), diff(INT64_C(9007199254740991), p->x));
    if (std::llabs(dy) < std::llabs(dx)) {
      u = v * dy / dx;
      w = v;
    } else {
      u = v;
      w = v * dx / dy;
    }
  }
  const i128 px = p->x, py = p->y;
  const i128 ends[4] = {px - u, py + w, px + u, py - w};
  for (i128 c : ends)
    if (c > INT64_MAX || c < INT64_MIN) return 0;
  const HxSimpleIntPoint probe[2] = {{static_cast<int64_t>(ends[0]), static_cast<int64_t>(ends[1])},
                                     {static_cast<int64_t>(ends[2]), static_cast<int64_t>(ends[3])}};
  HxSimpleIntPoint foot;
  return HxsLinSect(s, probe, &foot) == 1 && foot.x == p->x && foot.y == p->y ? 1 : 0;
}

int HxsGetSect(const HxSimpleIntPoint *s1, const HxSimpleIntPoint *s2, HxSimpleIntPoint out[2]) {
  if (hxs::kernel::samePlace(s1[0], s1[1]) || hxs::kernel::samePlace(s2[0], s2[1])) return 0;
  HxSimpleIntPoint p;
  if (HxsLinSect(s1, s2, &p) == 1) {
    out[0] = p;
    return 1;
  }
  // Touches and overlaps: the ends of either segment that lie on the other.
  const struct {
    const HxSimpleIntPoint *segment;
    const HxSimpleIntPoint *point;
  } probes[] = {{s1, &s2[0]}, {s1, &s2[1]}, {s2, &s1[0]}, {s2, &s1[1]}};
  int n = 0;
  for (const auto &probe : probes) {
    if (HxsPointOnLine(probe.segment, probe.point)) out[n++] = *probe.point;
    if (n == 2) break;
  }
  return n;
}

double HxsSideTest(const HxSimpleIntPoint *p, const HxSimpleIntPoint *a, const HxSimpleIntPoint *b) {
  if (double side; hxs::kernel::exactSide(*p, *a, *b, &side)) return side;
  const i128 side = diff(b->x, a->x) * diff(p->y, a->y) - diff(p->x, a->x) * diff(b->y, a->y);
  return static_cast<double>(side);
}

int HxsPerp(const HxSimpleIntPoint *s, const HxSimpleIntPoint *p, HxSimpleIntPoint *out) {
  int64_t ex, ey, px, py;
  if (smallDiff(s[1].x, s[0].x, &ex) && smallDiff(s[1].y, s[0].y, &ey) && smallDiff(p->x, s[0].x, &px) &&
      smallDiff(p->y, s[0].y, &py)) {
    const int64_t r = ex * ex + ey * ey;
    if (r == 0) {
      *out = *p;
    } else {
      const int64_t t = px * ex + py * ey;
      bool negative;
      out->x = static_cast<int64_t>(gridValue(s[0].x, t, ex, r, &negative));
      out->y = static_cast<int64_t>(gridValue(s[0].y, t, ey, r, &negative));
    }
    return hxs::kernel::inBox(*out, hxs::kernel::segmentBox(s)) ? 1 : 0;
  }
  const i128 dx = diff(s[1].x, s[0].x), dy = diff(s[1].y, s[0].y);
  const i128 r = dx * dx + dy * dy;
  if (r == 0) {
    *out = *p;
  } else {
    const i128 t = diff(p->x, s[0].x) * dx + diff(p->y, s[0].y) * dy;
    bool negative;
    out->x = static_cast<int64_t>(gridValue(s[0].x, t, dx, r, &negative));
    out->y = static_cast<int64_t>(gridValue(s[0].y, t, dy, r, &negative));
  }
  return hxs::kernel::inBox(*out, hxs::kernel::segmentBox(s)) ? 1 : 0;
}

void HxsGenParallelLine(const HxSimpleIntPoint *a, const HxSimpleIntPoint *b, double d, HxSimpleIntPoint out[2]) {
  // The right-hand normal of a to b.
  const double nx = static_cast<double>(b->y - a->y), ny = static_cast<double>(a->x - b->x);
  const double len2 = nx * nx + ny * ny;
  if (!(len2 > 0)) return;
  const double f = d / std::sqrt(len2);
  const double vx = nx * f, vy = ny * f;
  const auto rounded = [](double v) { return std::fabs(v) < 0x1p62 ? hxs::kernel::roundHalfAway(v) : std::llround(v); };
  const int64_t ox = rounded(vx), oy = rounded(vy);
  out[0] = {a->x + ox, a->y + oy};
  out[1] = {b->x + ox, b->y + oy};
}

double HxsLineDistance(const HxSimpleIntPoint *a, const HxSimpleIntPoint *b) {
  return hxs::kernel::lineDistance(*a, *b);
}
