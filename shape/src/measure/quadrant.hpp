// The quadrant of a point about a centre, which is also the direction
// class of a move from the centre to the point.
#pragma once

#include "hx_points.h"

namespace hxs::measure {

// 0 to 3 counter-clockwise from +x (0: dx > 0, dy >= 0; 1: dx <= 0,
// dy > 0; 2: dx < 0, dy <= 0; 3: dx >= 0, dy < 0), 4 at the centre.
// From the signs of the differences, taken by comparison: no overflow, and
// no branch, for the directions follow the data.
inline int quadrant(const HxSimpleIntPoint &p, const HxSimpleIntPoint &c) {
  static constexpr signed char kBySigns[3][3] = {{2, 2, 1}, {3, 4, 1}, {3, 0, 0}};  // [dx sign + 1][dy sign + 1]
  const int sx = (p.x > c.x) - (p.x < c.x), sy = (p.y > c.y) - (p.y < c.y);
  return kBySigns[sx + 1][sy + 1];
}

}  // namespace hxs::measure
