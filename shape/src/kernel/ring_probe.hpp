// Whether one ring lies inside another, decided at a point of its boundary.
// Rings that do not cross agree on that at every boundary point but where
// they touch, so the point is the midpoint of a segment. A midpoint rounded
// onto the grid may leave the segment by up to a unit and land across an
// edge of the other ring passing that close, making a hole an island (or
// the reverse) depending on the ring's direction; so the midpoint is kept
// exact, in half units when it is not a grid point.
#pragma once

#include <algorithm>
#include <cstdint>

#include "boxes.hpp"
#include "hx_points.h"
#include "hxs_kernel.h"
#include "hxs_verify.h"

namespace hxs::kernel {

struct RingProbe {
  HxSimpleIntPoint at;  // the midpoint, when exact
  __int128 x2, y2;      // twice the midpoint
  bool exact;
};

// The midpoint of the ring's first segment whose midpoint is a grid point,
// else of its first segment that moves (else its first point).
inline RingProbe ringProbe(const HxSimpleIntPoint *pts, int64_t first, int64_t closing) {
  int64_t moving = -1;
  for (int64_t i = first; i < closing; ++i) {
    const int64_t dx = pts[i + 1].x - pts[i].x, dy = pts[i + 1].y - pts[i].y;
    if (dx == 0 && dy == 0) continue;
    if (dx % 2 == 0 && dy % 2 == 0) {
      const HxSimpleIntPoint mid{pts[i].x + dx / 2, pts[i].y + dy / 2};
      return {mid, __int128{mid.x} * 2, __int128{mid.y} * 2, true};
    }
    if (moving < 0) moving = i;
  }
  if (moving < 0) return {pts[first], __int128{pts[first].x} * 2, __int128{pts[first].y} * 2, true};
  const HxSimpleIntPoint &a = pts[moving], &b = pts[moving + 1];
  return {a, __int128{a.x} + b.x, __int128{a.y} + b.y, false};
}

// The ray rule of HxsPointInsideShell (left and lower boundary inside) for
// a point given as twice its coordinates.
inline bool insideAtHalf(__int128 x2, __int128 y2, const HxSimpleIntPoint *first, const HxSimpleIntPoint *closing) {
  bool odd = false;
  for (const HxSimpleIntPoint *s = first; s < closing; ++s) {
    const HxSimpleIntPoint &a = s[0], &b = s[1];
    const HxSimpleIntPoint &lo = a.y < b.y ? a : b, &up = a.y < b.y ? b : a;
    if (y2 < 2 * __int128{lo.y} || y2 >= 2 * __int128{up.y} || x2 < 2 * __int128{std::min(a.x, b.x)}) continue;
    if (x2 >= 2 * __int128{std::max(a.x, b.x)}) {
      odd = !odd;
      continue;
    }
    const __int128 side = (x2 - 2 * __int128{lo.x}) * (up.y - lo.y) - (y2 - 2 * __int128{lo.y}) * (up.x - lo.x);
    if (side >= 0) odd = !odd;
  }
  return odd;
}

// insideAtHalf over a staged ring, skipping the groups and paths whose
// boxes a segment that turns the parity cannot lie in: the same segments
// turn it.
inline bool insideAtHalf(__int128 x2, __int128 y2, const HxsStagedShell &shell) {
  const auto misses = [&](const HxIntEnvelope &b) {
    return y2 < 2 * __int128{b.ymin} || y2 >= 2 * __int128{b.ymax} || x2 < 2 * __int128{b.xmin};
  };
  bool odd = false;
  for (const HxsPathGroup *g = shell.groupsBegin; g != shell.groupsEnd; ++g) {
    if (misses(g->box)) continue;
    for (const HxsMonotonePath *path = g->first; path != g->end; ++path)
      if (!misses(endBox(*path->first, *path->last)) && insideAtHalf(x2, y2, path->first, path->last)) odd = !odd;
  }
  return odd;
}

// The probe inside the ring first..closing.
inline bool probeInside(const RingProbe &p, const HxSimpleIntPoint *first, const HxSimpleIntPoint *closing) {
  return p.exact ? HxsPointInsideShell(&p.at, first, closing) != 0 : insideAtHalf(p.x2, p.y2, first, closing);
}

}  // namespace hxs::kernel
